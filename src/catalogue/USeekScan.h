#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "USeekQuery.h"

class TDB61;

// The product search behind SeekItems: over the search texts kept beside the
// tables where they can answer the query, else straight over the bytes of the
// item and identifier tables.
namespace seekscan {

struct TSearchTexts;  // USearchTexts.h

// The hits of q, as one merged pass over both tables from their starts gives
// them. A large catalogue is scanned in parts on several threads, where the
// tables' indexes mark where a part starts; the parts check that they join up
// (every record read once, ids in order) and the whole catalogue is scanned in
// one pass when they do not (a damaged or unsorted catalogue). The search
// texts are taken the same way, once for the tables as they are.
THits FindProducts(const TDB61 &db, const TQuery &q);
// The search texts of db for q, when they can answer it; null when not.
std::shared_ptr<const TSearchTexts> TextsFor(const TDB61 &db, const TQuery &q);
// The same answer always straight from the tables.
THits ScanTables(const TDB61 &db, const TQuery &q);

// Fewest item records per part; a smaller table is scanned on the calling
// thread. Tests lower it to split a small catalogue. Gives the previous value.
std::size_t SetRecordsPerPart(std::size_t records);

}  // namespace seekscan
