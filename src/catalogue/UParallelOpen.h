#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Streams.h"

// The work of opening a catalogue spread over a few threads.
namespace parallelopen {

struct TEntryJob {
  std::string name;
  TMemoryStream *target = nullptr;
  bool found = false;
  std::exception_ptr error;
};

// Extracts each job's entry (exact name) into its target from position 0, on
// several threads with a read-only handle of the archive each (the file, or
// archiveBytes when set). done(job) runs on
// the calling thread for every job in order as soon as it is extracted; the
// first job (in order) that failed throws its error there instead, and the
// targets of the jobs after it are left empty.
void ExtractEntries(const std::string &archivePath, const std::shared_ptr<const std::string> &archiveBytes,
                    const std::string &password, std::vector<TEntryJob> &jobs,
                    const std::function<void(const TEntryJob &)> &done);

// The most threads an open uses; 1 does the work on one thread in order.
void SetThreadLimit(std::size_t limit);

// Runs the tasks on several threads; once all have ended, the first task (in
// order) that failed throws its error.
void RunAll(const std::vector<std::function<void()>> &tasks);
// The same on every core (up to the pool's size), whatever the thread limit:
// for work split into many small parts that all read memory already loaded.
void RunAllWide(const std::vector<std::function<void()>> &tasks);

}  // namespace parallelopen
