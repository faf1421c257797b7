#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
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

// A task of the first step may itself use the pool while every thread of the
// pool is in the first step: those done wait for the second step only while
// no other work waits for a thread.
TEST(ThreadPoolSteps, AFirstTaskMayUseThePoolWhenEveryThreadRunsTheSteps) {
  const std::size_t threads = threadpool::WideThreads(1000);
  std::atomic<std::size_t> started{0};
  std::atomic<int> inner{0}, seconds{0};
  threadpool::RunAllWideThen(
      Tasks(threads,
            [&](std::size_t i) {
              // Every thread holds a task of the first step before any ends.
              ++started;
              while (started.load() < threads) std::this_thread::yield();
              if (i == 0) threadpool::RunAllWide(Tasks(4, [&](std::size_t) { ++inner; }));
            }),
      [&] { return Tasks(20, [&](std::size_t) { ++seconds; }); });
  EXPECT_EQ(inner.load(), 4);
  EXPECT_EQ(seconds.load(), 20);
}
