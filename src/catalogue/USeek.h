#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "UDBrecords.h"
#include "UItemArray.h"

class TDB61;

// Free-text search of the main window's search field: a maker's name at the
// start of the text narrows the search to that maker; the rest is compared with
// every product's name and codes.

// Results of the last SeekItems, replaced by every call.
extern TItemArray SeekExact;      // name or a code equals the text, in table order
extern TItemArray SeekSimilar;    // name or a code holds every word, in table order
extern std::int32_t SeekBrandId;  // the maker's id when the text was a maker alone; else -1
extern std::string SeekHint;      // "     (ALIAS >>> Main)" when the maker is an alias

// Searches the catalogue db for text (the search field without surrounding
// blanks) and fills the four results. Never throws for any text; shows the busy
// cursor (platform/core/BusyCursor.h) while it runs. May move the read positions of the
// item, identifier, brand and relation tables of db: keep no scan of them open
// across the call.
//
// The products are found in the search texts kept beside the tables, taken at
// the first search (USearchTexts.h), or straight in the table bytes for a query
// those cannot answer (USeekScan.h); on several threads for a large catalogue.
void SeekItems(TDB61 &db, const std::string &text);

// The same results by one merged pass over the item and identifier tables with
// the tables' own record reads (the reference form of SeekItems).
void SeekItemsByScan(TDB61 &db, const std::string &text);

// The maker list of the search: every brand name in upper case, in BrandNameLess
// order (UBrandList.h). SeekItems takes it from db's brand table at its first
// call unless one was handed over, and keeps it for the run (a reload of the
// catalogue does not change it). The lookup popup hands over the names of its
// list as it shows them: they are upper-cased here, their order is kept.
void SetSeekBrandList(std::vector<std::string> names);
// Forgets the list: the next SeekItems takes it from the brand table again.
void ResetSeekBrandList();
bool HaveSeekBrandList();
const std::vector<std::string> &SeekBrandList();

// True when text is empty or starts with a blank or a digit 0 to 9.
bool IsWordBoundary(std::string_view text);

struct TBrandSplit {
  std::string Brand;  // the matching entry of the brand list, or ""
  std::string Rest;   // the normalised text behind it (usually starting with a blank)
};

// The maker's name at the start of text (abbreviations "CAN", "EPS", "LEX" and
// "XER" expanded) and the rest, trying brandList (sorted, upper case) from its end.
TBrandSplit SplitBrand(const std::string &text, const std::vector<std::string> &brandList);
