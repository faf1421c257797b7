#pragma once
// Long lists are built in two steps: each row's texts from the catalogue
// first (on several threads when the list is long: the catalogue's const
// lookups only), then the grid is written once, on the GUI thread, in order.
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "AdvStringGrid.h"

namespace builtrows {

// Calls part(from, to) over [0, count) in slices, on several threads from
// kParallelFrom on. A slice that could not run, or threw, is run again on
// this thread, where its error reaches the caller.
inline constexpr std::size_t kParallelFrom = 4096;
void ForSlices(std::size_t count, const std::function<void(std::size_t from, std::size_t to)> &part);

// Writes the rows that were built after the list's rows, the first into the
// list's empty data row while it has none (the grid's Tag counts the list's
// rows); rows that could not be built leave no trace, and while the list has
// no row its empty data row is emptied again. The grid grows once.
template <class Row>
void Write(TAdvStringGrid *grid, std::vector<std::optional<Row>> &rows, const std::function<void(int, Row &)> &write) {
  std::size_t built = 0;
  for (const std::optional<Row> &r : rows) built += r.has_value();
  if (grid->Tag() == 0 && !rows.empty() && !rows.front()) grid->ClearRow(grid->RowCount() - 1);
  if (built == 0) return;
  int row = grid->Tag() > 0 ? grid->RowCount() : grid->RowCount() - 1;
  grid->SetRowCount(row + static_cast<int>(built));
  for (std::optional<Row> &r : rows)
    if (r) write(row++, *r);
  grid->SetTag(grid->Tag() + static_cast<int>(built));
}

}  // namespace builtrows
