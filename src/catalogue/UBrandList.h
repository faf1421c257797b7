#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "UDBrecords.h"

// The order in which brands are listed by name: the lookup popup's rows and the
// maker list of the free-text search both come from here, so both agree.

// Brand names compared in upper case (letters a to z) by byte value; names equal
// so are ordered by their own bytes, which keeps the order total.
bool BrandNameLess(std::string_view a, std::string_view b);

// Every brand of the table, sorted with BrandNameLess on Name (stable for equal
// names). Scans the table from its start: moves its read position.
std::vector<recBrand> BrandsSortedByName(dbBrand &brands);

// Every brand's name in upper case (letters a to z), in BrandNameLess order.
std::vector<std::string> BrandNamesFromTable(dbBrand &brands);
