/*
 * Answers which items belong to a category code or brand, and which item carries a caption text,
 * from lists derived from the item table. Each query first compares the table's size with the one
 * its list was built from, and scans the table again only when they differ. A returned span points
 * into the list itself, so it holds until a later query rebuilds that list.
 */
#include "UItemIndex.h"

#include <algorithm>
#include <optional>
#include <utility>

std::span<const std::int32_t> TItemIndex::Groups::Find(std::int32_t key) const {
  const auto it = std::lower_bound(keys.begin(), keys.end(), key);
  if (it == keys.end() || *it != key) return {};
  const std::size_t k = static_cast<std::size_t>(it - keys.begin());
  // With keys {3, 7} and starts {0, 2, 5}, key 7 gets positions[2] to positions[4]. The closing
  // entry of starts lets the last key read k + 1 too.
  return {positions.data() + starts[k], positions.data() + starts[k + 1]};
}

template <class KeyOf>
void TItemIndex::Build(Groups &groups, const dbItem &items, KeyOf keyOf) {
  // One pass collects (key, position) in table order; counting per key then
  // places each group's positions without sorting them.
  std::vector<std::pair<std::int32_t, std::int32_t>> hits;
  std::unordered_map<std::int32_t, std::int32_t> slot;
  std::int64_t pos = 0;
  recItemView v;
  for (;;) {
    const std::int64_t at = pos;
    if (!items.ReadViewAt(pos, v)) break;
    const std::optional<std::int32_t> key = keyOf(v);
    if (!key) continue;
    hits.emplace_back(*key, static_cast<std::int32_t>(at));
    ++slot[*key];
  }
  groups.keys.clear();
  groups.keys.reserve(slot.size());
  for (const auto &[key, count] : slot) groups.keys.push_back(key);
  std::sort(groups.keys.begin(), groups.keys.end());
  groups.starts.assign(groups.keys.size() + 1, 0);
  std::int32_t offset = 0;
  for (std::size_t k = 0; k < groups.keys.size(); ++k) {
    // Counts become cursors: counts 2 and 3 give starts 0 and 2, and each slot then begins at its
    // group's start. As hits run in table order, the positions within a group come out ascending.
    std::int32_t &count = slot[groups.keys[k]];
    groups.starts[k] = offset;
    offset += count;
    count = groups.starts[k];  // from here on: the next free place of the group
  }
  groups.starts.back() = offset;
  groups.positions.assign(hits.size(), 0);
  for (const auto &[key, at] : hits) groups.positions[static_cast<std::size_t>(slot[key]++)] = at;
  groups.builtFromSize = items.Size();
}

std::span<const std::int32_t> TItemIndex::ProductsOfCategory(const dbItem &items, std::int32_t code) {
  // The initial -1 matches no table size, so the first call builds, even for an empty table.
  if (byCategory_.builtFromSize != items.Size())
    Build(byCategory_, items, [](const recItemView &v) {
      return v.Type == 2 ? std::optional<std::int32_t>(v.Category) : std::nullopt;
    });
  return byCategory_.Find(code);
}

std::span<const std::int32_t> TItemIndex::ItemsOfBrand(const dbItem &items, std::int32_t brand) {
  if (byBrand_.builtFromSize != items.Size())
    Build(byBrand_, items, [](const recItemView &v) { return std::optional<std::int32_t>(v.BrandId); });
  return byBrand_.Find(brand);
}

bool TItemIndex::CaptionKeyId(const dbItem &items, const std::string &key, std::int32_t &id) {
  if (captionsFromSize_ != items.Size()) {
    // emplace keeps a key already present, so leftover keys would hide the ids of the changed
    // table.
    captionKeys_.clear();
    std::int64_t pos = 0;
    recItemView v;
    // The first item of a key is the one a scan from the start meets.
    while (items.ReadViewAt(pos, v))
      if (v.Type == 0) captionKeys_.emplace(std::string(v.LongText), v.Id);
    captionsFromSize_ = items.Size();
  }
  const auto it = captionKeys_.find(key);
  if (it == captionKeys_.end()) return false;
  id = it->second;
  return true;
}
