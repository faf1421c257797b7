#pragma once
#include <cstddef>
#include <functional>
#include <vector>

// The program's one pool of worker threads, made at first use and kept for the
// life of the process: the catalogue open, the search and the row builders run
// their parts on it (starting threads costs more than a small catalogue's whole
// open).
namespace threadpool {

// The most threads work of a few large parts uses (e.g. the entries of an
// open); 1 does such work on one thread in order.
void SetThreadLimit(std::size_t limit);
// The threads work of that many parts gets under the limit.
std::size_t Threads(std::size_t parts);
// The threads work split into many small parts gets: every core, up to the
// pool's size, whatever the limit.
std::size_t WideThreads(std::size_t parts);

// Runs work count times at once on the pool (on the calling thread alone when
// the pool has no thread), calls wait on the calling thread meanwhile, then
// stop, and returns once every run of work has ended, also when wait throws.
// work keeps its own errors; what wait throws comes out here.
void Run(std::size_t count, const std::function<void()> &work, const std::function<void()> &wait,
         const std::function<void()> &stop);

// Runs the tasks on Threads(tasks.size()) threads; once all have ended, the
// first task (in order) that failed throws its error.
void RunAll(const std::vector<std::function<void()>> &tasks);
// The same on WideThreads(tasks.size()) threads: for work split into many
// small parts that all read memory already loaded.
void RunAllWide(const std::vector<std::function<void()>> &tasks);
// Runs first as RunAllWide, then between once on the thread that ended the
// last of them, then the tasks between gives on the same threads: the threads
// are started once for both steps, and those done early wait for the second
// step awake, unless other work (a task of the first step may use the pool)
// waits for a thread. Errors as RunAll, of either step; a failed first step or
// between runs no second step.
void RunAllWideThen(const std::vector<std::function<void()>> &first,
                    const std::function<std::vector<std::function<void()>>()> &between);

}  // namespace threadpool
