#pragma once
// What the product search asks and what it finds, shared by its ways of
// finding it (USeekScan.h, USearchTexts.h) and the reading of the records (USeekFill.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace seekscan {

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

}  // namespace seekscan
