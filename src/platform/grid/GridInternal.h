#pragma once
// What the grid's own files share: the cell insets and how handlers are called.
#include <cstddef>
#include <utility>

#include "Seams.h"

namespace gridinternal {

constexpr std::size_t kPooledFrom = 256;    // rows from here on keep their cells in the row pool
constexpr std::size_t kMaxLayouts = 50000;  // then the layout store starts again
constexpr int kMarginX = 2;                 // text inset from the cell's left edge
constexpr int kMarginY = 2;
constexpr int kCheckSize = 13;
constexpr int kCheckGap = 2;

// Calls a copy of the handler: a handler may replace or free what holds it.
// Inside SafeCall, as every event handler: an exception never unwinds through
// Qt's event delivery, it is shown and the program goes on.
template <typename F, typename... A>
void Raise(const F &handler, A &&...args) {
  if (!handler) return;
  F copy = handler;
  SafeCall([&] { copy(std::forward<A>(args)...); });
}

// Memory freed by a long list (its cells, the texts built for it) goes back
// to the system instead of staying with the heap for later.
void GiveBackFreedMemory() noexcept;
// From the first long list on, the heap of each thread gives back free room
// at its end beyond a few MB when memory is freed. By default the heap lets
// that limit grow with the largest block freed, up to 64 MB a thread, and
// the texts of a long list are built on several threads. Blocks below 32 MB
// come from the heap (reused by the next sort or sizing).
void KeepHeapsTrimmed() noexcept;

}  // namespace gridinternal
