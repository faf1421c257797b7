#pragma once
// The texts that list-grid cells are built from: links, bold links, colour
// icons, and the colour codes of supplies. Pure functions over catalogue bytes
// (Windows-1252); the main window's list-grid methods use them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "UDBrecords.h"

namespace listcells {

inline constexpr int kColorCount = 28;
// Icon indexes that also mark DIN numbers, Carma numbers and the parent engine.
inline constexpr int kIconDin = 24, kIconCarma = 25, kIconKey = 26;

// The colour codes; a code's position is its icon index in ilColors.
extern const std::array<const char *, kColorCount> ColorCodes;

// "<a href=\"N\">T</a>"
std::string Link(std::int32_t id, const std::string &text);
// "<a href=\"N\"><b>T</a></b>": the link closes before the bold.
std::string BoldLink(std::int32_t id, const std::string &text);
// "<img src=\"idx:K\">"
std::string Icon(int index);

// Icon indexes of a colour-code text: a few single codes by a shortcut, else
// every code that occurs as a blank-delimited word, once, in table order.
std::vector<std::uint8_t> ColourCodeIndexes(const std::string &codes);
// Icon tags of ColourCodeIndexes, nothing between them.
std::string ColourIcons(const std::string &codes);

// Unchanged unless the text starts with "<"; then the part between the first
// ">" and the next "</" (empty when either is missing): the text of a link cell.
std::string StripOuterTag(const std::string &text);
// The same without a copy: a view into text.
std::string_view OuterTagContent(std::string_view text);

// The ids of a comma list (blanks also separate, quotes allowed). An entry that
// is no integer throws EConvertError.
std::vector<std::int32_t> CommaIds(const std::string &ids);

// Links for a comma list of item ids: icons of SZ3, a blank, a link with the
// Code (SKU when the Code is empty) and two blanks per id. An id missing from
// the table gives the empty record (href 0, empty text).
std::string ItemLinks(const std::string &ids, dbItem &items);
// Links for the reference line of an item: a blank, a link with "SKU|Code"
// (only the SKU when the Code is empty) and two blanks per id; no icons.
std::string ConsumableLinks(const std::string &refLine, dbItem &items);

// Label of an identifier row by its kind; "" for a kind outside the table.
std::string IdentifierKindLabel(int kind);

// Format with one text argument: the first "%s" takes the argument, "%%" gives
// "%"; anything else (a later "%s" too) is copied. Catalogue texts are formats
// of this kind; they never reach printf.
std::string FormatOne(const std::string &format, const std::string &argument);

}  // namespace listcells
