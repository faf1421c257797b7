#pragma once
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "UDBrecords.h"

// The search's result lists. A broad search fills tens of thousands of records
// into lists the last results page has just taken away, so the lists start
// empty: made one after the other, their records would keep every other thread
// of the search waiting (about 1 ms, 19 MB of records, for a common word). The
// allocator lets the search grow a list without making the new records; the
// threads that read them make them, each its own part (USeek.cpp).
namespace itemarray {

// While one lives, a list grown on this thread leaves its new records unmade:
// the one that grows it makes every one of them before anything reads the list.
class TUnmadeRecords {
 public:
  TUnmadeRecords() { Active() = true; }
  ~TUnmadeRecords() { Active() = false; }
  TUnmadeRecords(const TUnmadeRecords &) = delete;
  TUnmadeRecords &operator=(const TUnmadeRecords &) = delete;
  static bool &Active() {
    thread_local bool active = false;
    return active;
  }
};

template <class T>
struct TAllocator : std::allocator<T> {
  using value_type = T;
  TAllocator() noexcept = default;
  template <class U>
  TAllocator(const TAllocator<U> &) noexcept {}
  template <class U, class... Args>
  void construct(U *p, Args &&...args) {
    if constexpr (sizeof...(Args) == 0)
      if (TUnmadeRecords::Active()) return;
    ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
  }
  template <class U>
  friend bool operator==(const TAllocator &, const TAllocator<U> &) noexcept {
    return true;
  }
};

}  // namespace itemarray

using TItemArray = std::vector<recItem, itemarray::TAllocator<recItem>>;
