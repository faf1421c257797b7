#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDB61;

// The product scan behind SeekItems, straight over the bytes of the item and
// identifier tables: no copy of the names is made or kept, so the first search
// after an open is as fast as any other and the open holds no more memory.
namespace seekscan {

struct TQuery {
  std::string text;                // AlphaNumOnly of the text: an exact match equals it
  std::vector<std::string> words;  // every one must occur for a word match; none empty
  std::int32_t brandId = -1;       // only this maker's products; -1 for all
};

// Item-table positions of the matching products, each list in table order.
struct THits {
  std::vector<std::int64_t> exact, similar;
  std::size_t parts = 1;  // the parts the tables were scanned in (1: one pass)
};

// The hits of q, as one merged pass over both tables from their starts gives
// them. A large catalogue is scanned in parts on several threads, where the
// tables' indexes mark where a part starts; the parts check that they join up
// (every record read once, ids in order) and the whole catalogue is scanned in
// one pass when they do not (a damaged or unsorted catalogue).
// Most queries are answered from the search texts kept beside the tables
// (USearchTexts.h), the rest straight from the tables.
THits FindProducts(const TDB61 &db, const TQuery &q);
// The search texts of db for q, when they can answer it; null when not.
std::shared_ptr<const struct TSearchTexts> TextsFor(const TDB61 &db, const TQuery &q);
// The same answer always straight from the tables.
THits ScanTables(const TDB61 &db, const TQuery &q);

// Fewest item records per part; a smaller table is scanned on the calling
// thread. Tests lower it to split a small catalogue. Gives the previous value.
std::size_t SetRecordsPerPart(std::size_t records);

}  // namespace seekscan
