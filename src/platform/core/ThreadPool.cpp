#include "ThreadPool.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace threadpool {

namespace {

// The catalogue has a handful of large entries; more threads only add handles.
constexpr std::size_t kMostThreads = 8;
std::atomic<std::size_t> threadLimit{kMostThreads};
// A scan of every record (the search) is split over every core, up to this many.
constexpr std::size_t kMostPoolThreads = 16;

void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

// Taken once: the C library reads it from a file each time (three system
// calls), and every start of the threads asks.
std::size_t Cores() {
  static const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
  return cores;
}

// A task is a function and its argument, so that posting one allocates nothing.
class Pool {
 public:
  struct Task {
    void (*run)(void *);
    void *argument;
  };

  explicit Pool(std::size_t size) {
    queue_.reserve(size * 4);
    try {
      for (std::size_t i = 0; i < size; ++i) threads_.emplace_back([this] { Loop(); });
    } catch (const std::system_error &) {
    }
  }
  std::size_t Size() const { return threads_.size(); }
  Pool *inherited = nullptr;  // a forked parent's pool
  void Post(Task task) {
    {
      const std::lock_guard lock(mutex_);
      queue_.push_back(task);
      queued_.fetch_add(1, std::memory_order_relaxed);
    }
    wake_.notify_one();
  }
  // Whether a task waits for a thread.
  bool AnyQueued() const { return queued_.load(std::memory_order_relaxed) != 0; }

 private:
  void Loop() {
    for (;;) {
      Task task{};
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return !queue_.empty(); });
        task = queue_.front();
        queue_.erase(queue_.begin());
        queued_.fetch_sub(1, std::memory_order_relaxed);
      }
      task.run(task.argument);
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<Task> queue_;  // a handful at a time
  std::atomic<std::size_t> queued_{0};
  std::vector<std::thread> threads_;
};

// The pool is never destroyed: its threads wait until the process ends, and a
// forked child, which has none of its parent's threads, never joins them. The
// child makes a pool of its own; the parent's stays reachable behind it.
Pool &SharedPool() {
  static std::mutex mutex;
  static Pool *pool = nullptr;
  static pid_t owner = 0;
  const std::lock_guard lock(mutex);
  if (!pool || owner != ::getpid()) {
    Pool *const inherited = pool;
    pool = new Pool(std::max(kMostThreads, std::min(Cores(), kMostPoolThreads)));
    pool->inherited = inherited;
    owner = ::getpid();
  }
  return *pool;
}

// Runs of one work on the pool, and the count of those not ended yet.
struct Runs {
  const std::function<void()> &work;
  std::mutex mutex;
  std::condition_variable ended;
  std::size_t running = 0;

  static void RunOne(void *argument) {
    auto &runs = *static_cast<Runs *>(argument);
    try {
      runs.work();
    } catch (...) {  // work keeps its errors for the caller
    }
    const std::lock_guard lock(runs.mutex);
    if (--runs.running == 0) runs.ended.notify_all();
  }
  void WaitForAll() {
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return running == 0; });
  }
};

}  // namespace

void Run(std::size_t count, const std::function<void()> &work, const std::function<void()> &wait,
         const std::function<void()> &stop) {
  Pool &pool = SharedPool();
  if (pool.Size() == 0) {
    work();
    wait();
    stop();
    return;
  }
  Runs runs{work, {}, {}, 0};
  struct StopAndWait {
    const std::function<void()> &stop;
    Runs &runs;
    ~StopAndWait() {
      stop();
      runs.WaitForAll();
    }
  } guard{stop, runs};
  for (std::size_t i = 0; i < count; ++i) {
    {
      const std::lock_guard lock(runs.mutex);
      ++runs.running;
    }
    try {
      pool.Post({&Runs::RunOne, &runs});
    } catch (...) {
      const std::lock_guard lock(runs.mutex);
      --runs.running;
      throw;
    }
  }
  wait();
}

void SetThreadLimit(std::size_t limit) {
  threadLimit = std::max<std::size_t>(1, limit);
}

std::size_t Threads(std::size_t parts) {
  return std::min({Cores(), threadLimit.load(), parts});
}

std::size_t WideThreads(std::size_t parts) {
  return std::min({Cores(), SharedPool().Size(), parts});
}

namespace {

void RunOnThreads(const std::vector<std::function<void()>> &tasks, std::size_t threads) {
  std::vector<std::exception_ptr> errors(tasks.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < tasks.size(); i = next++) {
      try {
        tasks[i]();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  Run(threads, work, [] {}, [] {});
  for (const auto &e : errors)
    if (e) std::rethrow_exception(e);
}

// Waits, awake, until flag is set (true); a waiter that has waited long gives
// its core up between looks, and its thread back to the pool (false) once a
// task waits for one: that task may be what the flag waits for.
bool AwaitFlag(const std::atomic<bool> &flag, const Pool &pool) {
  for (unsigned spins = 0; !flag.load(std::memory_order_acquire); ++spins) {
    if (spins < 4096) {
      CpuRelax();
    } else {
      if (pool.AnyQueued()) return false;
      std::this_thread::yield();
    }
  }
  return true;
}

}  // namespace

void RunAllWideThen(const std::vector<std::function<void()>> &first,
                    const std::function<std::vector<std::function<void()>>()> &between) {
  std::vector<std::exception_ptr> errors(first.size());
  std::exception_ptr betweenError;
  std::vector<std::function<void()>> second;
  std::vector<std::exception_ptr> secondErrors;
  std::atomic<std::size_t> next{0}, ended{0}, nextSecond{0};
  std::atomic<bool> ready{false};
  const Pool &pool = SharedPool();
  auto makeSecond = [&] {
    if (std::none_of(errors.begin(), errors.end(), [](const std::exception_ptr &e) { return e != nullptr; })) {
      try {
        second = between();
        secondErrors.resize(second.size());
      } catch (...) {
        betweenError = std::current_exception();
        second.clear();
      }
    }
    ready.store(true, std::memory_order_release);
  };
  if (first.empty()) makeSecond();
  const auto work = [&] {
    for (std::size_t i = next++; i < first.size(); i = next++) {
      try {
        first[i]();
      } catch (...) {
        errors[i] = std::current_exception();
      }
      if (ended.fetch_add(1, std::memory_order_acq_rel) + 1 == first.size()) makeSecond();
    }
    // The thread that ends the first step always takes part in the second.
    if (!AwaitFlag(ready, pool)) return;
    for (std::size_t i = nextSecond++; i < second.size(); i = nextSecond++) {
      try {
        second[i]();
      } catch (...) {
        secondErrors[i] = std::current_exception();
      }
    }
  };
  Run(WideThreads(std::max(first.size(), std::size_t{1})), work, [] {}, [] {});
  for (const auto &e : errors)
    if (e) std::rethrow_exception(e);
  if (betweenError) std::rethrow_exception(betweenError);
  for (const auto &e : secondErrors)
    if (e) std::rethrow_exception(e);
}

void RunAll(const std::vector<std::function<void()>> &tasks) {
  RunOnThreads(tasks, Threads(tasks.size()));
}

void RunAllWide(const std::vector<std::function<void()>> &tasks) {
  RunOnThreads(tasks, WideThreads(tasks.size()));
}

}  // namespace threadpool
