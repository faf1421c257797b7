#pragma once
// The items an item page lists: the supplies that fit a printer, the printers
// a supply fits, its equal, similar and conditionally fitting items, found
// through the item's own relations and through the hubs it shares with others.
// The item page, catalogue-inspect and the benchmarks share this one code.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "UDBrecords.h"

class TDB61;

// Relations by item and by related item, each in table order. Built from the
// relation table in one pass, so a page needs no full scans.
class TRelationIndex {
 public:
  void Build(const dbItem2Item &relations);
  // Table size the index was built from (-1: never built).
  std::int64_t BuiltFromSize() const { return builtFromSize_; }

  // Ordinals (record numbers in table order) of the relations whose Item, or
  // whose Related, is id; ascending.
  std::span<const std::int32_t> ByItem(std::int32_t id) const { return Find(byItem_, id); }
  std::span<const std::int32_t> ByRelated(std::int32_t id) const { return Find(byRelated_, id); }
  const recItem2Item &Record(std::int32_t ordinal) const { return records_[static_cast<std::size_t>(ordinal)]; }
  std::size_t Count() const { return records_.size(); }

 private:
  struct Lookup {
    std::vector<std::int32_t> keys;    // distinct, ascending
    std::vector<std::int32_t> starts;  // keys.size() + 1 offsets into ordinals
    std::vector<std::int32_t> ordinals;
  };
  static void BuildLookup(Lookup &lookup, const std::vector<recItem2Item> &records, bool byRelated);
  static std::span<const std::int32_t> Find(const Lookup &lookup, std::int32_t id);

  std::vector<recItem2Item> records_;
  Lookup byItem_, byRelated_;
  std::int64_t builtFromSize_ = -1;
};

enum TRelatedList : int { rlFit = 0, rlIdent = 1, rlSim = 2, rlConFit = 3 };
inline constexpr int kRelatedListCount = 4;
// Names of the lists in the order above (catalogue-inspect prints them).
inline constexpr std::array<const char *, kRelatedListCount> RelatedListNames = {"fit", "ident", "sim", "confit"};

// One item reached, with the relation that reached it.
struct TRelatedHit {
  std::int32_t ItemId = 0;
  recItem2Item Relation;
};

// Every item the two passes reach, per list, in the order of the passes over
// the table: first the page item's own relations (and the Type 0 / Subtype 1
// relations that point at it), then those through the hubs it shares (its
// relations of Type 2 or 6). Duplicates and missing items included.
std::array<std::vector<TRelatedHit>, kRelatedListCount> CollectRelatedHits(const TRelationIndex &index,
                                                                           std::int32_t pageItemId);

// The same by two plain passes over the whole table from its start: the
// reference the index must agree with (tests and benchmarks).
std::array<std::vector<TRelatedHit>, kRelatedListCount> CollectRelatedHitsByScan(dbItem2Item &relations,
                                                                                 std::int32_t pageItemId);

// The lists as a page shows them before brands are ignored: each item once,
// at its first place; no item without a record; never the page item itself;
// an item reached through a Type 2 relation only when it is of the page
// item's brand.
struct TRelatedItems {
  std::array<std::vector<recItem>, kRelatedListCount> Lists;
};
TRelatedItems FindRelatedItems(const TRelationIndex &index, dbItem &items, const recItem &pageItem);
// The same on the catalogue's own index (built at the first call).
TRelatedItems FindRelatedItems(TDB61 &db, const recItem &pageItem);
