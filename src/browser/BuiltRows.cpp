/*
 * Cuts a row range into fixed slices for the thread pool and finishes on the calling thread what
 * the pool left undone.
 */
#include "BuiltRows.h"

#include <algorithm>

#include "platform/core/ThreadPool.h"

namespace builtrows {

namespace {
constexpr std::size_t kSlice = 2048;
}

void ForSlices(std::size_t count, const std::function<void(std::size_t, std::size_t)> &part) {
  if (count < kParallelFrom) {
    part(0, count);
    return;
  }
  // Rounded up: 5000 rows make 3 slices, the last from 4096 to 5000. The flags are char because
  // vector<bool> would pack several threads' flags into one word.
  std::vector<char> done((count + kSlice - 1) / kSlice, 0);
  std::vector<std::function<void()>> tasks;
  for (std::size_t k = 0; k < done.size(); ++k)
    tasks.push_back([&, k] {
      part(k * kSlice, std::min(count, (k + 1) * kSlice));
      done[k] = 1;
    });
  try {
    threadpool::RunAllWide(tasks);
  } catch (...) {
    // A pool that could not run a slice leaves it to this thread.
    for (std::size_t k = 0; k < done.size(); ++k)
      if (!done[k]) part(k * kSlice, std::min(count, (k + 1) * kSlice));
  }
}

}  // namespace builtrows
