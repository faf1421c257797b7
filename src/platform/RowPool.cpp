#include "RowPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>

namespace {
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kChunk = 4u << 20;
constexpr std::size_t kAlign = 16;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kTouchedFrom = 8u << 20;  // smaller chunks are touched where they are used
std::atomic<std::size_t> heldInAll{0};

// One write per page; a huge page is faulted in whole by its first.
void TouchPages(char *from, std::size_t size) {
  for (std::size_t at = 0; at < size; at += kPage) *static_cast<volatile char *>(from + at) = 0;
}

// Touching only saves the faults later: a thread that cannot be started, for
// want of threads or memory, leaves its slice to this one.
void TouchInParallel(char *chunk, std::size_t size) noexcept {
  const std::size_t threads = std::min<std::size_t>(8, std::max(1u, std::thread::hardware_concurrency()));
  const std::size_t slice = (size / threads + kHugePage - 1) / kHugePage * kHugePage;
  std::vector<std::thread> workers;
  std::size_t from = slice;  // the first slice is this thread's
  try {
    workers.reserve(threads);
    for (; from < size; from += slice)
      workers.emplace_back(TouchPages, chunk + from, std::min(slice, size - from));
  } catch (...) {
  }
  if (from < size) TouchPages(chunk + from, size - from);
  TouchPages(chunk, std::min(slice, size));
  for (std::thread &w : workers) w.join();
}
}  // namespace

std::size_t TRowPool::HeldInAll() {
  return heldInAll;
}

TRowPool::~TRowPool() {
  Release();
}

void *TRowPool::Take(std::size_t bytes) {
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  std::vector<void *> &reuse = free_[bytes];
  if (!reuse.empty()) {
    void *p = reuse.back();
    reuse.pop_back();
    ++live_;
    return p;
  }
  if (bytes > left_) NewChunk(bytes, false);
  void *p = next_;
  next_ += bytes;
  left_ -= bytes;
  ++live_;
  return p;
}

void TRowPool::Reserve(std::size_t bytes) {
  if (bytes > left_) NewChunk(bytes, true);
}

void TRowPool::NewChunk(std::size_t bytes, bool touch) {
  const std::size_t size = std::max(kChunk, (bytes + kHugePage - 1) / kHugePage * kHugePage);
  if (chunks_.size() == chunks_.capacity())
    chunks_.reserve(chunks_.size() * 2 + 4);  // then recording it cannot fail
  // Mapped from the system, not the heap: unmapped again, the memory goes
  // back at once. One huge page more, to start the chunk on a huge page.
  void *mapped = mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (at + kHugePage - 1) / kHugePage * kHugePage;
  if (aligned > at) munmap(mapped, aligned - at);
  if (const std::uintptr_t end = at + size + kHugePage; end > aligned + size)
    munmap(reinterpret_cast<void *>(aligned + size), end - aligned - size);
  void *chunk = reinterpret_cast<void *>(aligned);
  chunks_.push_back({chunk, size});
  heldInAll += size;
  if (touch && size >= kTouchedFrom)
    TouchInParallel(static_cast<char *>(chunk), size);
  else
    madvise(chunk, size, MADV_HUGEPAGE);  // a hint: without it the chunk is plain pages
  next_ = static_cast<char *>(chunk);
  left_ = size;
}

void TRowPool::Give(void *p, std::size_t bytes) {
  if (!p) return;
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  free_[bytes].push_back(p);
  if (--live_ == 0) Release();
}

void TRowPool::Release() {
  for (const auto &[chunk, size] : chunks_) {
    munmap(chunk, size);
    heldInAll -= size;
  }
  chunks_.clear();
  free_.clear();
  next_ = nullptr;
  left_ = 0;
}
