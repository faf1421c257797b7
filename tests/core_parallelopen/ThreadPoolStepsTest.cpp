#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <vector>

#include "platform/core/ThreadPool.h"

namespace {

std::vector<std::function<void()>> Tasks(std::size_t n, const std::function<void(std::size_t)> &task) {
  std::vector<std::function<void()>> tasks;
  for (std::size_t i = 0; i < n; ++i) tasks.push_back([task, i] { task(i); });
  return tasks;
}

}  // namespace

// The second step starts once every task of the first has ended, sees what
// they wrote, and every one of its tasks runs once.
TEST(ThreadPoolSteps, SecondStepRunsOnTheWholeFirst) {
  for (const std::size_t firstCount : {0u, 1u, 3u, 64u, 200u}) {
    SCOPED_TRACE(firstCount);
    std::vector<int> firsts(firstCount, 0);
    std::vector<std::atomic<int>> seconds(150);
    std::atomic<int> betweens{0};
    threadpool::RunAllWideThen(Tasks(firstCount, [&](std::size_t i) { firsts[i] = static_cast<int>(i) + 1; }),
                               [&] {
                                 ++betweens;
                                 int sum = 0;
                                 for (const int f : firsts) sum += f;
                                 return Tasks(seconds.size(), [&, sum](std::size_t i) { seconds[i] += sum; });
                               });
    EXPECT_EQ(betweens.load(), 1);
    const int expected = static_cast<int>(firstCount * (firstCount + 1) / 2);
    for (const auto &s : seconds) EXPECT_EQ(s.load(), expected);
  }
}

TEST(ThreadPoolSteps, ErrorsOfEitherStepReachTheCaller) {
  std::atomic<int> seconds{0};
  auto count = [&] { return Tasks(10, [&](std::size_t) { ++seconds; }); };
  auto failAt = [](std::size_t bad) {
    return Tasks(20, [bad](std::size_t i) {
      if (i == bad) throw std::runtime_error("first " + std::to_string(i));
    });
  };
  try {
    threadpool::RunAllWideThen(failAt(7), count);
    FAIL() << "no error";
  } catch (const std::runtime_error &e) {
    EXPECT_STREQ(e.what(), "first 7");
  }
  EXPECT_EQ(seconds.load(), 0) << "no second step after a failed first";

  EXPECT_THROW(threadpool::RunAllWideThen(failAt(99),
                                          []() -> std::vector<std::function<void()>> {
                                            throw std::logic_error("between");
                                          }),
               std::logic_error);
  EXPECT_THROW(threadpool::RunAllWideThen(failAt(99),
                                          [] {
                                            return Tasks(5, [](std::size_t i) {
                                              if (i == 3) throw std::out_of_range("second");
                                            });
                                          }),
               std::out_of_range);
}
