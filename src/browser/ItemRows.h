#pragma once
// The rows of the item lists (search results, news, brand pages). A row's
// texts come from the catalogue alone, so a long list builds them on several
// threads first and the grid is written afterwards, in order, on the GUI
// thread. What rows share (brands, texts, a category's colour column) is read
// once up front: the catalogue's lookups that keep caches run on the GUI
// thread only.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "UDBrecords.h"

class TDB61;

struct TItemRowTexts {
  std::array<std::string, 9> cells;
  // Cell 5: the hub's long text when the item has relations (hasRelation),
  // else the grid's own text; dinCarma, when not empty, goes below it.
  bool hasRelation = false;
  std::string dinCarma;
};

class TItemRowBuilder {
 public:
  // GUI thread: reads what the items' rows share.
  TItemRowBuilder(TDB61 &db, bool ownBrand, std::span<const recItem> items);

  // Any thread. Empty where the row cannot be built (a damaged link list):
  // such a row is left out.
  std::optional<TItemRowTexts> Build(const recItem &item) const;
  // Every item's row, in order; a long list on several threads.
  std::vector<std::optional<TItemRowTexts>> BuildAll(std::span<const recItem> items) const;

 private:
  struct CategoryTexts {
    std::string colourColumn;  // the category's colour-column qualifier
    std::string name;          // the category's own text (printers show it)
  };
  const TDB61 &db_;
  bool ownBrand_;
  std::string compatibleText_, groupText_, suppliesText_;
  std::unordered_map<std::int32_t, std::optional<recBrand>> brands_;
  std::unordered_map<std::int32_t, std::optional<CategoryTexts>> categories_;
};
