/*
 * Builds the HTML fragments of list cells and reads ids and colour codes out of catalogue texts.
 * ItemLinks and ConsumableLinks split an id list with CommaIds, fetch each record and string the
 * results of Link together. ColourIcons goes from codes to table positions to Icon tags. Nothing
 * is kept between calls; the tables are constant.
 */
#include "ListCells.h"

#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

namespace listcells {

// Positions are repeated in kShortcuts and in kIconDin, kIconCarma and kIconKey, so an entry
// inserted before them shifts what they mean.
const std::array<const char *, kColorCount> ColorCodes = {
    "B",  "BL", "BR", "BU", "CL", "C", "F", "PC", "PM", "PR", "PB",  "PY",    "G",   "GY",
    "GR", "M",  "O",  "P",  "PU", "R", "S", "T",  "W",  "Y",  "DIN", "CARMA", "KEY", "PGY"};

std::string Link(std::int32_t id, const std::string &text) {
  return "<a href=\"" + std::to_string(id) + "\">" + text + "</a>";
}

std::string BoldLink(std::int32_t id, const std::string &text) {
  return "<a href=\"" + std::to_string(id) + "\"><b>" + text + "</a></b>";
}

std::string Icon(int index) {
  return "<img src=\"idx:" + std::to_string(index) + "\">";
}

std::vector<std::uint8_t> ColourCodeIndexes(const std::string &codes) {
  std::vector<std::uint8_t> result;
  if (codes.empty()) return result;
  // The common single colours without a scan.
  static const std::array<std::pair<const char *, std::uint8_t>, 6> kShortcuts = {
      {{"B", 0}, {"C", 5}, {"M", 15}, {"Y", 23}, {"CL", 4}, {"F", 6}}};
  // Only a text that is exactly one of these codes matches; "C M" goes on to the scan.
  for (const auto &[code, index] : kShortcuts) {
    if (codes == code) {
      result.push_back(index);
      return result;
    }
  }
  // The blanks around text and code keep "B" from matching inside "BL": "Y BL" gives 1 and 23, in
  // table order and without 0.
  const std::string padded = " " + codes + " ";
  for (int i = 0; i < kColorCount; ++i) {
    const std::string word = std::string(" ") + ColorCodes[i] + " ";
    if (padded.find(word) != std::string::npos) result.push_back(static_cast<std::uint8_t>(i));
  }
  return result;
}

std::string ColourIcons(const std::string &codes) {
  std::string result;
  for (std::uint8_t k : ColourCodeIndexes(codes)) result += Icon(k);
  return result;
}

std::string StripOuterTag(const std::string &text) {
  return std::string(OuterTagContent(text));
}

std::string_view OuterTagContent(std::string_view text) {
  if (text.empty() || text[0] != '<') return text;
  const auto open = text.find('>');
  if (open == std::string_view::npos) return {};
  // The next "</" counts, not the matching end tag: a BoldLink of "X" gives "<b>X". The view is
  // valid only while the caller's text lives.
  const auto close = text.find("</", open + 1);
  if (close == std::string_view::npos) return {};
  return text.substr(open + 1, close - open - 1);
}

std::vector<std::int32_t> CommaIds(const std::string &ids) {
  std::vector<std::int32_t> result;
  if (ids.empty()) return result;
  TStringList list;
  list.SetCommaText(ids);
  result.reserve(list.Count());
  for (const std::string &entry : list) result.push_back(StrToInt(entry));
  return result;
}

std::string ItemLinks(const std::string &ids, dbItem &items) {
  std::string result;
  // The whole list is converted before the first record is read, so one bad entry throws before
  // there is any link.
  for (std::int32_t id : CommaIds(ids)) {
    const recItem item = items.GetRecord(id);
    result += ColourIcons(item.SZ3) + " " + Link(item.Id, item.Code.empty() ? item.SKU : item.Code) + "  ";
  }
  return result;
}

std::string ConsumableLinks(const std::string &refLine, dbItem &items) {
  std::string result;
  for (std::int32_t id : CommaIds(refLine)) {
    const recItem item = items.GetRecord(id);
    result += " " + Link(item.Id, item.Code.empty() ? item.SKU : item.SKU + "|" + item.Code) + "  ";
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
    // A "%" at the very end has no partner and is copied as it stands.
    if (format[i] == '%' && i + 1 < format.size()) {
      // Only the first "%s" takes the argument: a long text with many of them
      // must not multiply a long search text.
      if (format[i + 1] == 's' && !filled) {
        // The argument is appended without being scanned: "50%% of %s" with "a%s" gives "50% of
        // a%s".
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
