#pragma once
// Where the screens' item scans find their records without reading the whole
// item table: the products of a category code, the items of a brand and the
// caption keys. Each part is built at its first use by one scan of the table
// and again when the table changed size; every list keeps table order, so a
// walk over it meets the records a scan from the start would keep, in the
// order the scan would meet them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "UDBrecords.h"

class TItemIndex {
 public:
  // Record positions, ascending, of the items of Type 2 whose Category is code.
  std::span<const std::int32_t> ProductsOfCategory(const dbItem &items, std::int32_t code);
  // Record positions, ascending, of the items (any Type) whose BrandId is brand.
  std::span<const std::int32_t> ItemsOfBrand(const dbItem &items, std::int32_t brand);
  // Id of the first item of Type 0 whose LongText is key; false when none.
  bool CaptionKeyId(const dbItem &items, const std::string &key, std::int32_t &id);

 private:
  // Positions grouped by a key, each group in table order.
  struct Groups {
    std::int64_t builtFromSize = -1;
    std::vector<std::int32_t> keys;    // distinct, ascending
    std::vector<std::int32_t> starts;  // keys.size() + 1 offsets into positions
    std::vector<std::int32_t> positions;  // record positions (the stored indexes hold 32 bits too)
    std::span<const std::int32_t> Find(std::int32_t key) const;
  };
  template <class KeyOf>
  static void Build(Groups &groups, const dbItem &items, KeyOf keyOf);

  Groups byCategory_, byBrand_;
  std::int64_t captionsFromSize_ = -1;
  std::unordered_map<std::string, std::int32_t> captionKeys_;
};
