#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>

class TDB61;

// The catalogue opened with its language on a thread of its own while the
// program sets up its window and waits out its start delay; the first load
// takes the opened object over instead of opening it again.
class TCatalogueAhead {
 public:
  // Starts the open of archive; Started() is false when no thread could be had.
  TCatalogueAhead(std::string archive, std::uint8_t language);
  ~TCatalogueAhead();  // waits for an open still running
  TCatalogueAhead(const TCatalogueAhead &) = delete;
  TCatalogueAhead &operator=(const TCatalogueAhead &) = delete;

  bool Started() const;
  bool Opens(const std::string &archive, std::uint8_t language) const;

  struct TResult {
    std::unique_ptr<TDB61> db;  // null when the object could not even be made
    std::string openError;      // what Open gave
    std::string languageError;  // what LoadLanguage gave (not tried after a failed open)
  };
  // Waits for the open; progress(percent) runs on the calling thread whenever
  // the open's progress has moved. Once only.
  TResult Take(const std::function<void(std::uint8_t)> &progress);

 private:
  // The thread holds only the progress: a thread that held the future too
  // would keep its own result, and the catalogue in it, alive for good.
  std::shared_ptr<std::atomic<int>> progress_;
  std::future<TResult> result_;
  std::string archive_;
  std::uint8_t language_;
};
