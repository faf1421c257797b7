/*
 * Answers which items are related to a given one, from a copy of the relation table held in
 * memory. Build sorts the record ordinals by Item and by Related; CollectRelatedHits reads the
 * runs of the page item and then of its hubs, and FindRelatedItems filters those hits and fetches
 * the item records. Ordinals ascend within a run, so merging runs gives back table order, which
 * decides the order of the lists. CollectRelatedHitsByScan applies the same rules to the table
 * itself.
 */
#include "URelatedItems.h"

#include <algorithm>
#include <unordered_set>

#include "UDB61.h"

// A second call replaces everything, so spans from ByItem or ByRelated and references from Record
// do not outlive it.
void TRelationIndex::Build(const dbItem2Item &relations) {
  records_.clear();
  // Through a position of its own: the table's read position and Rec stay,
  // and the build may run beside other readers of the table.
  records_.reserve(static_cast<std::size_t>(relations.Size() / 12));
  std::int64_t pos = 0;
  recItem2Item r;
  while (relations.ReadRecordAt(pos, r)) records_.push_back(r);
  // Both lookups hold ordinals into records_, so they come after the last record is in.
  BuildLookup(byItem_, records_, false);
  BuildLookup(byRelated_, records_, true);
  builtFromSize_ = relations.Size();
}

// Items 7, 3, 7 give keys 3, 7, ordinals 1, 0, 2 and starts 0, 1, 3: the run of keys[k] is
// ordinals[starts[k]] up to, not including, ordinals[starts[k + 1]].
void TRelationIndex::BuildLookup(Lookup &lookup, const std::vector<recItem2Item> &records, bool byRelated) {
  const std::size_t n = records.size();
  // Ordinals by key, each key's run in table order: a stable sort of the
  // ordinals (two radix passes of 16 bits), none when the keys already ascend,
  // as relations by Item do in a sound table.
  std::vector<std::uint32_t> keys(n);
  bool ascending = true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t key = byRelated ? records[i].Related : records[i].Item;
    keys[i] = static_cast<std::uint32_t>(key) ^ 0x80000000u;  // signed order as unsigned
    // Equal neighbours still count as ascending: the plain order 0 .. n - 1 already keeps them in
    // table order.
    if (i > 0 && keys[i] < keys[i - 1]) ascending = false;
  }
  std::vector<std::int32_t> &order = lookup.ordinals;
  order.resize(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::int32_t>(i);
  if (!ascending) {
    std::vector<std::int32_t> moved(n);
    std::vector<std::uint32_t> count(65537);
    // Low half first: the pass over the high half is stable, so keys with equal high halves keep
    // their order by low half.
    for (const int shift : {0, 16}) {
      std::fill(count.begin(), count.end(), 0u);
      // Counted one slot up, hence 65537 slots: after the running sum, count[d] is the number of
      // smaller digits, the first place for d. Digits 5, 2, 5 go to places 1, 0, 2.
      for (std::size_t i = 0; i < n; ++i) ++count[((keys[static_cast<std::size_t>(order[i])] >> shift) & 0xFFFFu) + 1];
      for (std::size_t b = 1; b < count.size(); ++b) count[b] += count[b - 1];
      for (std::size_t i = 0; i < n; ++i)
        moved[count[(keys[static_cast<std::size_t>(order[i])] >> shift) & 0xFFFFu]++] = order[i];
      order.swap(moved);
    }
  }
  lookup.keys.clear();
  lookup.starts.clear();
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint32_t key = keys[static_cast<std::size_t>(order[i])];
    if (i == 0 || key != keys[static_cast<std::size_t>(order[i - 1])]) {
      lookup.keys.push_back(static_cast<std::int32_t>(key ^ 0x80000000u));
      lookup.starts.push_back(static_cast<std::int32_t>(i));
    }
  }
  // The closing offset lets Find read starts[k + 1] for the last key too.
  lookup.starts.push_back(static_cast<std::int32_t>(n));
}

// The span points into the lookup's own ordinals; an unknown id gives an empty one.
std::span<const std::int32_t> TRelationIndex::Find(const Lookup &lookup, std::int32_t id) {
  const auto it = std::lower_bound(lookup.keys.begin(), lookup.keys.end(), id);
  if (it == lookup.keys.end() || *it != id) return {};
  const std::size_t k = static_cast<std::size_t>(it - lookup.keys.begin());
  const std::int32_t *base = lookup.ordinals.data();
  return {base + lookup.starts[k], base + lookup.starts[k + 1]};
}

std::array<std::vector<TRelatedHit>, kRelatedListCount> CollectRelatedHits(const TRelationIndex &index,
                                                                           std::int32_t pageItemId) {
  std::array<std::vector<TRelatedHit>, kRelatedListCount> lists;
  const auto add = [&lists](TRelatedList list, std::int32_t id, const recItem2Item &r) {
    lists[list].push_back({id, r});
  };

  // Pass 1 meets the page item's relations and the fits that point at it in
  // table order: merge both runs by ordinal.
  const std::span<const std::int32_t> own = index.ByItem(pageItemId);
  const std::span<const std::int32_t> toPage = index.ByRelated(pageItemId);
  std::vector<std::int32_t> first;
  first.reserve(own.size() + toPage.size());
  std::merge(own.begin(), own.end(), toPage.begin(), toPage.end(), std::back_inserter(first));
  // A relation of the page item to itself stands in both runs; the merge puts its two equal
  // ordinals side by side.
  first.erase(std::unique(first.begin(), first.end()), first.end());
  std::vector<recItem2Item> hubs;
  for (const std::int32_t ordinal : first) {
    const recItem2Item &r = index.Record(ordinal);
    if (r.Item == pageItemId) {
      // Tested before the subtypes: a hub relation lists nothing in this pass, whatever its
      // Subtype.
      if (r.Type == 2 || r.Type == 6) {
        hubs.push_back(r);
      } else if (r.Subtype == 2) {
        add(rlConFit, r.Related, r);
      } else if (r.Subtype == 3 || r.Subtype == 5) {
        add(rlIdent, r.Related, r);
      } else if (r.Subtype == 4) {
        add(rlSim, r.Related, r);
      }
    } else if (r.Related == pageItemId && r.Type == 0 && r.Subtype == 1) {
      add(rlFit, r.Item, r);
    }
  }

  // Pass 2: the relations to each shared hub, again in table order; a
  // relation meets the hub relations in the order they were found.
  std::vector<std::int32_t> hubIds;
  for (const recItem2Item &m : hubs) hubIds.push_back(m.Related);
  std::sort(hubIds.begin(), hubIds.end());
  // Each hub's run is read once, while hubs keeps every relation, so two relations to one hub can
  // each give a hit. A record has one Related, so the runs of different hubs share no ordinal.
  hubIds.erase(std::unique(hubIds.begin(), hubIds.end()), hubIds.end());
  std::vector<std::int32_t> second;
  for (const std::int32_t hub : hubIds) {
    const std::span<const std::int32_t> run = index.ByRelated(hub);
    const std::size_t middle = second.size();
    second.insert(second.end(), run.begin(), run.end());
    // Both halves ascend already: 2, 9 followed by 4 becomes 2, 4, 9.
    std::inplace_merge(second.begin(), second.begin() + static_cast<std::ptrdiff_t>(middle), second.end());
  }
  for (const std::int32_t ordinal : second) {
    const recItem2Item &r = index.Record(ordinal);
    for (const recItem2Item &m : hubs) {
      if (m.Related != r.Related) continue;
      // One side must have Subtype 8 and the other 1 or 2, which picks the list. With page item 10
      // at hub 50 by Subtype 8, a relation of item 20 to hub 50 with Subtype 1 puts 20 in rlFit.
      if (m.Subtype == 8) {
        if (r.Subtype == 1)
          add(rlFit, r.Item, r);
        else if (r.Subtype == 2)
          add(rlConFit, r.Item, r);
      } else if ((m.Subtype == 1 || m.Subtype == 2) && r.Subtype == 8) {
        add(m.Subtype == 1 ? rlFit : rlConFit, r.Item, r);
      }
    }
  }
  return lists;
}

std::array<std::vector<TRelatedHit>, kRelatedListCount> CollectRelatedHitsByScan(dbItem2Item &relations,
                                                                                 std::int32_t pageItemId) {
  std::array<std::vector<TRelatedHit>, kRelatedListCount> lists;
  const auto add = [&lists](TRelatedList list, std::int32_t id, const recItem2Item &r) {
    lists[list].push_back({id, r});
  };
  // Both passes move the table's shared read position, so it is put back at the end.
  const std::int64_t keep = relations.Position();
  std::vector<recItem2Item> hubs;
  recItem2Item r;
  relations.SetPosition(0);
  while (relations.ReadRecordTo(r)) {
    if (r.Item == pageItemId && (r.Type == 2 || r.Type == 6))
      hubs.push_back(r);
    else if (r.Item == pageItemId && r.Subtype == 2)
      add(rlConFit, r.Related, r);
    else if (r.Item == pageItemId && (r.Subtype == 3 || r.Subtype == 5))
      add(rlIdent, r.Related, r);
    else if (r.Item == pageItemId && r.Subtype == 4)
      add(rlSim, r.Related, r);
    else if (r.Item != pageItemId && r.Related == pageItemId && r.Type == 0 && r.Subtype == 1)
      add(rlFit, r.Item, r);
  }
  // A second read is needed because a hub relation may stand after the relations it has to meet.
  relations.SetPosition(0);
  while (relations.ReadRecordTo(r)) {
    for (const recItem2Item &m : hubs) {
      if (m.Related != r.Related) continue;
      // At most one of these three conditions holds for a pair, so a pair adds one hit at most.
      if (m.Subtype == 8 && r.Subtype == 1) add(rlFit, r.Item, r);
      if (m.Subtype == 8 && r.Subtype == 2) add(rlConFit, r.Item, r);
      if ((m.Subtype == 1 || m.Subtype == 2) && r.Subtype == 8) add(m.Subtype == 1 ? rlFit : rlConFit, r.Item, r);
    }
  }
  relations.SetPosition(keep);
  return lists;
}

TRelatedItems FindRelatedItems(const TRelationIndex &index, dbItem &items, const recItem &pageItem) {
  TRelatedItems result;
  const auto hits = CollectRelatedHits(index, pageItem.Id);
  for (int list = 0; list < kRelatedListCount; ++list) {
    // One set per list: an item may still appear in several lists.
    std::unordered_set<std::int32_t> listed;
    for (const TRelatedHit &hit : hits[static_cast<std::size_t>(list)]) {
      if (hit.ItemId == pageItem.Id || listed.count(hit.ItemId)) continue;
      // A relation to an item without a record lists nothing.
      if (items.RunStart(hit.ItemId) < 0) continue;
      const recItem item = items.GetRecord(hit.ItemId);
      if (hit.Relation.Type == 2 && item.BrandId != pageItem.BrandId) continue;
      // Marked only once accepted: an item refused here for its brand can still be listed by a
      // later hit whose relation is not of Type 2.
      listed.insert(hit.ItemId);
      result.Lists[static_cast<std::size_t>(list)].push_back(item);
    }
  }
  return result;
}

TRelatedItems FindRelatedItems(TDB61 &db, const recItem &pageItem) {
  return FindRelatedItems(db.RelationIndex(), db.Items, pageItem);
}
