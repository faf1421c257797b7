#include "ListCells.h"

#include <charconv>

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

namespace listcells {

const std::array<const char *, kColorCount> ColorCodes = {
    "B",  "BL", "BR", "BU", "CL", "C", "F", "PC", "PM", "PR", "PB",  "PY",    "G",   "GY",
    "GR", "M",  "O",  "P",  "PU", "R", "S", "T",  "W",  "Y",  "DIN", "CARMA", "KEY", "PGY"};

namespace {

std::string Anchor(std::int32_t id, std::string_view open, std::string_view text, std::string_view close) {
  char number[12];
  const auto end = std::to_chars(number, number + sizeof number, id).ptr;
  std::string s;
  s.reserve(9 + static_cast<std::size_t>(end - number) + open.size() + text.size() + close.size());
  s += "<a href=\"";
  s.append(number, end);
  s += open;
  s += text;
  s += close;
  return s;
}

}  // namespace

std::string Link(std::int32_t id, std::string_view text) {
  return Anchor(id, "\">", text, "</a>");
}

std::string BoldLink(std::int32_t id, std::string_view text) {
  return Anchor(id, "\"><b>", text, "</a></b>");
}

std::string Icon(int index) {
  return "<img src=\"idx:" + std::to_string(index) + "\">";
}

namespace {

// Calls take(K) for each icon index of the codes, in table order.
template <class Take>
void ForEachColourCode(std::string_view codes, Take take) {
  if (codes.empty()) return;
  // The common single colours without a scan.
  static const std::array<std::pair<const char *, std::uint8_t>, 6> kShortcuts = {
      {{"B", 0}, {"C", 5}, {"M", 15}, {"Y", 23}, {"CL", 4}, {"F", 6}}};
  for (const auto &[code, index] : kShortcuts) {
    if (codes == code) {
      take(index);
      return;
    }
  }
  static const std::array<std::string, kColorCount> kWords = [] {
    std::array<std::string, kColorCount> words;
    for (int i = 0; i < kColorCount; ++i) words[static_cast<std::size_t>(i)] = std::string(" ") + ColorCodes[static_cast<std::size_t>(i)] + " ";
    return words;
  }();
  std::string padded;
  padded.reserve(codes.size() + 2);
  padded += ' ';
  padded.append(codes);
  padded += ' ';
  for (int i = 0; i < kColorCount; ++i)
    if (padded.find(kWords[static_cast<std::size_t>(i)]) != std::string::npos) take(static_cast<std::uint8_t>(i));
}

}  // namespace

std::vector<std::uint8_t> ColourCodeIndexes(std::string_view codes) {
  std::vector<std::uint8_t> result;
  ForEachColourCode(codes, [&result](std::uint8_t k) { result.push_back(k); });
  return result;
}

std::string ColourIcons(std::string_view codes) {
  std::string result;
  ForEachColourCode(codes, [&result](std::uint8_t k) { result += Icon(k); });
  return result;
}

std::string StripOuterTag(const std::string &text) {
  return std::string(OuterTagContent(text));
}

std::string_view OuterTagContent(std::string_view text) {
  if (text.empty() || text[0] != '<') return text;
  const auto open = text.find('>');
  if (open == std::string_view::npos) return {};
  const auto close = text.find("</", open + 1);
  if (close == std::string_view::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

namespace {

// The usual list, "12,345,6789": entries of one to nine digits between single
// commas. Its ids without the general split; false for anything else.
bool PlainCommaIds(const std::string &ids, std::vector<std::int32_t> &result) {
  std::int32_t value = 0;
  int digits = 0;
  for (const char c : ids) {
    if (c >= '0' && c <= '9') {
      if (++digits > 9) return false;
      value = value * 10 + (c - '0');
    } else if (c == ',' && digits > 0) {
      result.push_back(value);
      value = 0;
      digits = 0;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  result.push_back(value);
  return true;
}

}  // namespace

std::vector<std::int32_t> CommaIds(const std::string &ids) {
  std::vector<std::int32_t> result;
  if (ids.empty()) return result;
  if (PlainCommaIds(ids, result)) return result;
  result.clear();
  TStringList list;
  list.SetCommaText(ids);
  result.reserve(list.Count());
  for (const std::string &entry : list) result.push_back(StrToInt(entry));
  return result;
}

std::string ItemLinks(const std::string &ids, const dbItem &items) {
  std::string result;
  for (std::int32_t id : CommaIds(ids)) {
    const recItemView item = items.GetView(id);
    result += ColourIcons(item.SZ3);
    result += ' ';
    result += Link(item.Id, item.Code.empty() ? item.SKU : item.Code);
    result += "  ";
  }
  return result;
}

std::string ConsumableLinks(const std::string &refLine, const dbItem &items) {
  std::string result;
  for (std::int32_t id : CommaIds(refLine)) {
    const recItemView item = items.GetView(id);
    result += " " + Link(item.Id, item.Code.empty() ? std::string(item.SKU) : std::string(item.SKU) + "|" + std::string(item.Code)) + "  ";
  }
  return result;
}

std::string IdentifierKindLabel(int kind) {
  if (kind < 0 || kind >= static_cast<int>(IdentifierKindNames.size())) return std::string();
  return IdentifierKindNames[static_cast<std::size_t>(kind)];
}

std::string FormatOne(const std::string &format, const std::string &argument) {
  std::string result;
  result.reserve(format.size() + argument.size());
  bool filled = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      // Only the first "%s" takes the argument: a long text with many of them
      // must not multiply a long search text.
      if (format[i + 1] == 's' && !filled) {
        result += argument;
        filled = true;
        ++i;
        continue;
      }
      if (format[i + 1] == '%') {
        result += '%';
        ++i;
        continue;
      }
    }
    result += format[i];
  }
  return result;
}

}  // namespace listcells
