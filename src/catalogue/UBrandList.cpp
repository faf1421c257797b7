/*
 * Reads the brand table from start to end and orders its records by name, ignoring the case of the
 * letters a to z. Both list functions share one comparison, so their orders match; the upper-case
 * names are derived after the sorting.
 */
#include "UBrandList.h"

#include <algorithm>

#include "platform/core/SysUtils.h"

namespace {
// Works on unsigned bytes so that characters above 127 sort after the ASCII letters; they are not
// converted.
unsigned char UpperByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 'a' + 'A') : u;
}
}  // namespace

bool BrandNameLess(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = UpperByte(a[i]), y = UpperByte(b[i]);
    if (x != y) return x < y;
  }
  // A name that begins another comes first: "Star" before "Starline".
  if (a.size() != b.size()) return a.size() < b.size();
  // Same name but for the case of its letters.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::vector<recBrand> BrandsSortedByName(dbBrand &brands) {
  std::vector<recBrand> list;
  brands.SetPosition(0);
  while (!brands.Eof()) {
    recBrand r;
    // A failed read ends the scan, and the brands read so far are still returned.
    if (!brands.ReadRecordTo(r)) break;
    list.push_back(std::move(r));
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const recBrand &a, const recBrand &b) { return BrandNameLess(a.Name, b.Name); });
  return list;
}

std::vector<std::string> BrandNamesFromTable(dbBrand &brands) {
  std::vector<std::string> names;
  for (const recBrand &b : BrandsSortedByName(brands)) names.push_back(UpperCase(b.Name));
  return names;
}
