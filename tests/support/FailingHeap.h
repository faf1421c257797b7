#pragma once
// The program's operator new for a test of running out of memory: include
// this in one file of a test program only. While failheap::failFrom is 0 or
// more, the allocations from that one on (failheap::allocations counts them)
// throw std::bad_alloc. With failheap::stray set, every block handed out is
// filled with stray bytes first, as reused memory holds, so that an object
// left unmade shows.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace failheap {
inline std::atomic<long> failFrom{-1};
inline std::atomic<long> allocations{0};
inline std::atomic<bool> stray{false};
}  // namespace failheap

void *operator new(std::size_t size) {
  const long from = failheap::failFrom.load();
  if (from >= 0 && failheap::allocations.fetch_add(1) >= from) throw std::bad_alloc();
  if (void *p = std::malloc(size ? size : 1)) {
    if (failheap::stray.load(std::memory_order_relaxed)) std::memset(p, 0xA5, size);
    return p;
  }
  throw std::bad_alloc();
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc &) {
    return nullptr;
  }
}
// Not inlined, where the compiler would take free for the wrong partner of new.
__attribute__((noinline)) void operator delete(void *p) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void *p, std::size_t) noexcept {
  std::free(p);
}
__attribute__((noinline)) void operator delete(void *p, const std::nothrow_t &) noexcept {
  std::free(p);
}
