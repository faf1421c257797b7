/*
 * Opens the catalogue and loads its language in a background task, then hands the finished object
 * over. The task stores its percentage in a shared atomic that Take polls, so the caller's
 * progress function never runs on the task's thread.
 */
#include "CatalogueAhead.h"

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>

#include "UDB61.h"

TCatalogueAhead::TCatalogueAhead(std::string archive, std::uint8_t language)
    : progress_(std::make_shared<std::atomic<int>>(-1)), archive_(std::move(archive)), language_(language) {
  try {
    result_ = std::async(std::launch::async, [progress = progress_, archive = archive_, language] {
      TResult r;
      try {
        r.db = std::make_unique<TDB61>(archive);
        r.db->OnProgress = [p = progress.get()](std::uint8_t percent) { *p = percent; };
        r.openError = r.db->Open();
        if (r.openError.empty()) r.languageError = r.db->LoadLanguage(language);
        // The callback holds a bare pointer to the progress value, which only lives as long as its
        // shared owners; the catalogue can outlive them, so the callback is removed here.
        r.db->OnProgress = nullptr;
      } catch (...) {
        r.db.reset();  // the load opens it then
      }
      return r;
    });
  } catch (const std::system_error &) {
    // no thread to be had: the load opens the catalogue itself
  }
}

TCatalogueAhead::~TCatalogueAhead() {
  if (result_.valid()) result_.wait();
}

bool TCatalogueAhead::Started() const {
  return result_.valid();
}

bool TCatalogueAhead::Opens(const std::string &archive, std::uint8_t language) const {
  return Started() && archive == archive_ && language == language_;
}

TCatalogueAhead::TResult TCatalogueAhead::Take(const std::function<void(std::uint8_t)> &progress) {
  if (!Started()) return {};
  int shown = -1;
  while (result_.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
    const int now = *progress_;
    if (now != shown && now >= 0) {
      shown = now;
      progress(static_cast<std::uint8_t>(now));
    }
  }
  // get empties the future, so from here on Started and Opens answer false and a second Take
  // returns an empty result.
  return result_.get();
}
