#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TDB61;

// The product search behind SeekItems: over the search texts kept beside the
// tables where they can answer the query, else straight over the bytes of the
// item and identifier tables.
namespace seekscan {

struct TSearchTexts;  // USearchTexts.h

struct TQuery {
  std::string text;                // AlphaNumOnly of the text: an exact match equals it
  std::vector<std::string> words;  // every one must occur for a word match; none empty
  std::int32_t brandId = -1;       // only this maker's products; -1 for all
};

// Item-table positions of the matching products, each list in table order.
struct THits {
  std::vector<std::int64_t> exact, similar;
  std::size_t parts = 1;  // the parts the tables or texts were scanned in (1: one pass)
};

// The hits of several parts (anything with exact and similar lists), one part
// after the other.
template <class Part>
THits JoinHits(const std::vector<Part> &parts) {
  THits hits;
  hits.parts = parts.size();
  std::size_t exact = 0, similar = 0;
  for (const Part &p : parts) {
    exact += p.exact.size();
    similar += p.similar.size();
  }
  hits.exact.reserve(exact);
  hits.similar.reserve(similar);
  for (const Part &p : parts) {
    hits.exact.insert(hits.exact.end(), p.exact.begin(), p.exact.end());
    hits.similar.insert(hits.similar.end(), p.similar.begin(), p.similar.end());
  }
  return hits;
}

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
