#include "CatalogueAhead.h"

#include <atomic>
#include <chrono>
#include <future>
#include <system_error>

#include "UDB61.h"

struct TCatalogueAhead::TState {
  std::atomic<int> progress{-1};
  std::future<TResult> result;
};

TCatalogueAhead::TCatalogueAhead(std::string archive, std::uint8_t language)
    : state_(std::make_shared<TState>()), archive_(std::move(archive)), language_(language) {
  try {
    state_->result = std::async(std::launch::async, [state = state_, archive = archive_, language] {
      TResult r;
      try {
        r.db = std::make_unique<TDB61>(archive);
        r.db->OnProgress = [s = state.get()](std::uint8_t percent) { s->progress = percent; };
        r.openError = r.db->Open();
        if (r.openError.empty()) r.languageError = r.db->LoadLanguage(language);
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
  if (state_->result.valid()) state_->result.wait();
}

bool TCatalogueAhead::Started() const {
  return state_->result.valid();
}

bool TCatalogueAhead::Opens(const std::string &archive, std::uint8_t language) const {
  return Started() && archive == archive_ && language == language_;
}

TCatalogueAhead::TResult TCatalogueAhead::Take(const std::function<void(std::uint8_t)> &progress) {
  if (!Started()) return {};
  int shown = -1;
  while (state_->result.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready) {
    const int now = state_->progress;
    if (now != shown && now >= 0) {
      shown = now;
      progress(static_cast<std::uint8_t>(now));
    }
  }
  return state_->result.get();
}
