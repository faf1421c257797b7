// The row pool when the heap runs dry in the middle of making a chunk ready:
// the worker threads that touch its pages need memory of their own. Whichever
// allocation fails, the pool either reports it or carries on without the
// threads; it never ends the program and never loses a chunk.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "FailingHeap.h"
#include "RowPool.h"

namespace {

TEST(RowPoolOutOfMemory, AFailedAllocationWhileReservingLeavesAUsablePool) {
  constexpr std::size_t kBig = 32u << 20;  // touched on several threads
  for (long from = 0; from < 12; ++from) {
    SCOPED_TRACE(from);
    TRowPool pool;
    void *first = pool.Take(64);  // a chunk already there
    failheap::allocations = 0;
    failheap::failFrom = from;
    bool reserved = true;
    try {
      pool.Reserve(kBig);
    } catch (const std::bad_alloc &) {
      reserved = false;
    }
    failheap::failFrom = -1;
    // Blocks of the reserved room (or of a new chunk) are there and writable.
    char *block = static_cast<char *>(pool.Take(kBig / 2));
    ASSERT_NE(block, nullptr);
    block[0] = 1;
    block[kBig / 2 - 1] = 1;
    if (reserved) {
      char *next = static_cast<char *>(pool.Take(kBig / 4));
      EXPECT_EQ(next, block + kBig / 2) << "the reserved chunk serves both";
      pool.Give(next, kBig / 4);
    }
    pool.Give(block, kBig / 2);
    pool.Give(first, 64);
  }
}

}  // namespace
