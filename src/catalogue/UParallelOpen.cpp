#include "UParallelOpen.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/ZipForge.h"

namespace parallelopen {

namespace {

// The catalogue has a handful of large entries; more threads only add handles.
std::atomic<std::size_t> threadLimit{8};

std::size_t ThreadCount(std::size_t jobs) {
  const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
  return std::min({cores, threadLimit.load(), jobs});
}

// Runs work on up to count threads and waits for them; the calling thread does
// it alone when no thread can be started. stop() is called before the threads
// are waited for, also when wait throws.
void OnThreads(std::size_t count, const std::function<void()> &work, const std::function<void()> &wait,
               const std::function<void()> &stop) {
  std::vector<std::jthread> threads;
  try {
    for (std::size_t i = 0; i < count; ++i) threads.emplace_back(work);
  } catch (const std::system_error &) {
  }
  if (threads.empty()) work();
  struct StopFirst {
    const std::function<void()> &stop;
    ~StopFirst() { stop(); }
  } guard{stop};
  wait();
}

}  // namespace

void ExtractEntries(const std::string &archivePath, const std::string &password, std::vector<TEntryJob> &jobs,
                    const std::function<void(const TEntryJob &)> &done) {
  std::mutex mutex;
  std::condition_variable finishedOne;
  std::vector<char> finished(jobs.size(), 0);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stopping{false};

  const auto work = [&] {
    std::unique_ptr<TZipForge> zip;
    for (;;) {
      if (stopping) return;
      const std::size_t i = next++;
      if (i >= jobs.size()) return;
      TEntryJob &job = jobs[i];
      try {
        if (!zip) {
          auto opened = std::make_unique<TZipForge>();
          opened->FileName = archivePath;
          opened->Password = password;
          opened->Options.ShareMode = smShareDenyNone;
          opened->OpenArchive(TZipForge::kOpenRead);
          zip = std::move(opened);
        }
        job.target->SetPosition(0);
        TZFArchiveItem item;
        job.found = zip->FindFirst(job.name, item, TZipForge::faAnyFile);
        if (job.found) zip->ExtractToStream(job.name, *job.target);
      } catch (...) {
        job.error = std::current_exception();
        zip.reset();  // the next entry opens the archive afresh
      }
      {
        const std::lock_guard lock(mutex);
        finished[i] = 1;
      }
      finishedOne.notify_all();
    }
  };
  std::size_t failed = jobs.size();
  const auto wait = [&] {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      {
        std::unique_lock lock(mutex);
        finishedOne.wait(lock, [&] { return finished[i] != 0; });
      }
      if (jobs[i].error) {
        failed = i;
        std::rethrow_exception(jobs[i].error);
      }
      done(jobs[i]);
    }
  };
  try {
    OnThreads(ThreadCount(jobs.size()), work, wait, [&] { stopping = true; });
  } catch (...) {
    // As an open one entry after the other: nothing read past the failure.
    for (std::size_t i = failed + 1; i < jobs.size(); ++i) {
      jobs[i].target->Clear();
      jobs[i].found = false;
    }
    throw;
  }
}

void SetThreadLimit(std::size_t limit) {
  threadLimit = std::max<std::size_t>(1, limit);
}

void RunAll(const std::vector<std::function<void()>> &tasks) {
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
  OnThreads(ThreadCount(tasks.size()), work, [] {}, [] {});
  for (const auto &e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace parallelopen
