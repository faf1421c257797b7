// Long lists build their rows in slices on several threads: every row is
// built exactly once, and an error in a slice still reaches the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "BuiltRows.h"

TEST(BuiltRows, EverySliceRunsOnceWhateverTheLength) {
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, builtrows::kParallelFrom - 1, builtrows::kParallelFrom,
                            std::size_t{10001}, std::size_t{65536}}) {
    std::vector<std::atomic<int>> seen(count);
    builtrows::ForSlices(count, [&](std::size_t from, std::size_t to) {
      ASSERT_LE(from, to);
      ASSERT_LE(to, count);
      for (std::size_t i = from; i < to; ++i) ++seen[i];
    });
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << "count " << count << " row " << i;
  }
}

TEST(BuiltRows, AnErrorInASliceReachesTheCaller) {
  for (std::size_t count : {std::size_t{100}, std::size_t{50000}}) {
    std::atomic<int> rows{0};
    EXPECT_THROW(builtrows::ForSlices(count,
                                      [&](std::size_t from, std::size_t to) {
                                        if (from <= count / 2 && count / 2 < to) throw std::runtime_error("damaged");
                                        rows += static_cast<int>(to - from);
                                      }),
                 std::runtime_error)
        << count;
    if (count >= builtrows::kParallelFrom) {
      EXPECT_GT(rows.load(), 0);  // the other slices ran
    }
  }
}
