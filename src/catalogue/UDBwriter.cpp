/*
 * Turns catalogue records into bytes at the end of a caller's string. There are no field tags or
 * separators, so the order of calls inside an Encode is the file layout, and a reader must take
 * the fields in that same order. The Encode functions are built from the small Append functions,
 * which write numbers low byte first. Since existing content is kept, the string's size before a
 * call is the new record's offset, which TTableWriter::Add notes for its index entry.
 */
#include "UDBwriter.h"

#include <cstring>

namespace dbwriter {

void AppendInt32(std::string &out, std::int32_t value) {
  // Shifting the unsigned form gives the same bytes on any host: 258 becomes 02 01 00 00, and -1
  // becomes four FF.
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void AppendUInt8(std::string &out, std::uint8_t value) {
  out.push_back(static_cast<char>(value));
}

void AppendFloat64(std::string &out, double value) {
  std::uint64_t u;
  // Copies the bit pattern, not the numeric value; 1.0 ends up as six 00 bytes, then F0 3F.
  std::memcpy(&u, &value, sizeof u);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void AppendChars(std::string &out, std::string_view text, std::size_t n) {
  const std::string_view cut = text.substr(0, n);
  out.append(cut);
  // cut is never longer than n, so the subtraction can't wrap below zero.
  out.append(n - cut.size(), ' ');
}

void AppendStr8(std::string &out, std::string_view text) {
  // Cutting before the cast keeps length and text in step: 300 characters store FF and 255 bytes,
  // where a bare cast would store 44.
  const std::string_view cut = text.substr(0, 255);
  AppendUInt8(out, static_cast<std::uint8_t>(cut.size()));
  out.append(cut);
}

void AppendStr16(std::string &out, std::string_view text) {
  const std::string_view cut = text.substr(0, 65535);
  const auto n = static_cast<std::uint16_t>(cut.size());
  out.push_back(static_cast<char>(n & 0xFF));
  out.push_back(static_cast<char>(n >> 8));
  out.append(cut);
}

void Encode(std::string &out, const recBrand &r) {
  AppendInt32(out, r.Id);
  AppendInt32(out, r.PictureId);
  AppendUInt8(out, r.Rank);
  AppendStr8(out, r.Name);
  // Kind carries no length byte, so it must fill exactly three bytes or the fields after it would
  // shift.
  AppendChars(out, r.Kind, 3);
  AppendStr8(out, r.Text);
  AppendStr16(out, r.Address);
}

void Encode(std::string &out, const recItem &r) {
  AppendInt32(out, r.Id);
  AppendInt32(out, r.Row);
  AppendUInt8(out, r.Type);
  AppendInt32(out, r.BrandId);
  AppendInt32(out, r.Category);
  AppendInt32(out, r.PictureId);
  AppendStr8(out, r.SKU);
  AppendStr8(out, r.Code);
  AppendStr8(out, r.NameTemplate);
  AppendStr8(out, r.LinkedIds);
  AppendStr16(out, r.LongText);
  // Pointers keep the braced list from copying the six strings.
  for (const std::string *s : {&r.SZ1, &r.SZ2, &r.SZ3, &r.SZ4, &r.SZ5, &r.SZ6}) AppendStr8(out, *s);
  for (std::int32_t n : {r.NZ1, r.NZ2, r.NZ3, r.NZ4, r.NZ5, r.NZ6}) AppendInt32(out, n);
  for (char c : {r.BOOL1, r.BOOL2, r.BOOL3, r.BOOL4, r.BOOL5, r.BOOL6}) out.push_back(c);
  AppendFloat64(out, r.Date);
}

// Without texts, this record is always 12 bytes.
void Encode(std::string &out, const recItem2Item &r) {
  AppendInt32(out, r.Item);
  AppendInt32(out, r.Related);
  AppendUInt8(out, r.Type);
  AppendUInt8(out, r.Subtype);
  AppendUInt8(out, r.Spare[0]);
  AppendUInt8(out, r.Spare[1]);
}

void Encode(std::string &out, const recDescriptor &r) {
  AppendInt32(out, r.Id);
  AppendUInt8(out, r.Language);
  AppendUInt8(out, r.Spare);
  // The 16-bit length lets a description pass 255 bytes.
  AppendStr16(out, r.Text);
}

void Encode(std::string &out, const recIdentifier &r) {
  AppendInt32(out, r.ItemId);
  AppendUInt8(out, r.Kind);
  AppendUInt8(out, r.Flag);
  AppendStr8(out, r.Text);
}

void Encode(std::string &out, const recQualifier &r) {
  AppendInt32(out, r.From);
  AppendInt32(out, r.To);
  AppendInt32(out, r.Value);
  AppendStr8(out, r.Name);
}

void Encode(std::string &out, const recReseller &r) {
  AppendInt32(out, r.Id);
  AppendInt32(out, r.PictureId);
  AppendStr8(out, r.Name);
  AppendStr8(out, r.Address);
}

void Encode(std::string &out, const recResellerItem &r) {
  AppendInt32(out, r.ResellerId);
  AppendInt32(out, r.ItemId);
  AppendStr8(out, r.ArticleNo);
  out.push_back(r.Store);
}

void Encode(std::string &out, const recLanguage &r) {
  AppendUInt8(out, r.Number);
  AppendStr8(out, r.Name);
}

void Encode(std::string &out, const recStatistics &r) {
  AppendStr8(out, r.Text);
  AppendFloat64(out, r.Date);
  for (std::int32_t n : {r.Items, r.Links, r.Groups, r.OemBrands, r.CompatibleBrands, r.Resellers})
    AppendInt32(out, n);
}

void AppendIndexEntry(std::string &out, std::int32_t key, std::int32_t position) {
  AppendInt32(out, key);
  AppendInt32(out, position);
}

// An empty line still yields its CR LF, so it counts when read back; no lines give an empty
// string.
std::string EncodeLines(const std::vector<std::string> &lines) {
  std::string out;
  for (const auto &line : lines) {
    out += line;
    out += "\r\n";
  }
  return out;
}

}  // namespace dbwriter
