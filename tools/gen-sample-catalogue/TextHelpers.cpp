// Text helpers: Windows-1252 bytes, dotted numbers, the colour and kind words
// of supply names, EANs and id lists.
#include <cstdio>

#include "Builder.h"

namespace gen {

// Small conversions and lookups that turn catalogue values into the text the builder stores; they
// share no state and can be called in any order. This one decodes UTF-8 sequences of up to three
// bytes and writes one byte per character. A code point up to 0xFF becomes that byte and a higher
// one becomes '?', so the result is never longer than the input.
std::string Ansi(const std::string &utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < utf8.size()) {
      // For example C3 A9 gives (3 << 6) | 0x29 = 0xE9, the single byte for é.
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      len = 3;
    }
    out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    i += len;
  }
  return out;
}

std::string IntToDottedStr(std::int64_t n) {
  std::string s = std::to_string(n);
  std::string sign;
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  // The dot for the millions goes in first; the second is counted from the end and so is not
  // shifted by it: 1234567 becomes 1.234567, then 1.234.567.
  if (s.size() > 6) s.insert(s.size() - 6, ".");
  if (s.size() > 3) s.insert(s.size() - 3, ".");
  return sign + s;
}

namespace content {

// The key must match exactly, order and blanks included: "C M Y" gives CMY, but "Y M C" gives an
// empty suffix.
const char *ColourSuffix(const std::string &c) {
  if (c == "B") return "BK";
  if (c == "C") return "C";
  if (c == "M") return "M";
  if (c == "Y") return "Y";
  if (c == "CL") return "CL";
  if (c == "PB") return "PB";
  if (c == "C M Y") return "CMY";
  if (c == "B BL") return "BBL";
  return "";
}

const char *ColourWord(const std::string &c) {
  if (c == "B") return "#40000101";
  if (c == "C") return "#40000102";
  if (c == "M") return "#40000103";
  if (c == "Y") return "#40000104";
  if (c == "CL") return "#40000105";
  if (c == "B BL") return "#40000106";
  if (c == "C M Y") return "#40000107";
  if (c == "PB") return "#40000108";
  return "";
}

const char *ColourEnglish(const std::string &c) {
  if (c == "B") return "black";
  if (c == "C") return "cyan";
  if (c == "M") return "magenta";
  if (c == "Y") return "yellow";
  if (c == "CL") return "colour";
  if (c == "B BL") return "black/blue";
  if (c == "C M Y") return "cyan, magenta, yellow";
  if (c == "PB") return "photo black";
  return "";
}

// Ribbon and Typewriter share one word. A new kind needs a case both here and in KindEnglish, or
// its names come out empty.
std::string KindWord(FK k) {
  switch (k) {
    case FK::Ink:
      return "#40000001";
    case FK::Toner:
      return "#40000002";
    case FK::Label:
      return "#40000006";
    case FK::Ribbon:
      return "#40000005";
    case FK::Fax:
      return "#40000015";
    case FK::Typewriter:
      return "#40000005";
  }
  return "";
}

std::string KindEnglish(FK k) {
  switch (k) {
    case FK::Ink:
      return "Ink cartridge";
    case FK::Toner:
      return "Toner cartridge";
    case FK::Label:
      return "Thermal transfer ribbon";
    case FK::Ribbon:
      return "Ribbon";
    case FK::Fax:
      return "Fax film";
    case FK::Typewriter:
      return "Ribbon";
  }
  return "";
}

// Expects a number that is not negative; the remainder keeps it to twelve digits, padded with
// zeros on the left.
std::string Ean13(std::int64_t twelve) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%012lld", static_cast<long long>(twelve % 1000000000000ll));
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (buf[i] - '0') * (i % 2 == 0 ? 1 : 3);
  // The outer % 10 turns a 10 into 0 when the sum already ends in 0. For 400000000001 the sum is 4
  // + 3 * 1 = 7, so the check digit is 3.
  buf[12] = static_cast<char>('0' + (10 - sum % 10) % 10);
  buf[13] = 0;
  return buf;
}

std::string Lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Join(const std::vector<std::int32_t> &v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(v[i]);
  }
  return s;
}

}  // namespace content
}  // namespace gen
