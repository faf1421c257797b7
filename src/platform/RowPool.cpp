#include "RowPool.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace {
constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kChunk = 4u << 20;
constexpr std::size_t kAlign = 16;
}  // namespace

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
  if (bytes > left_) {
    const std::size_t size = std::max(kChunk, (bytes + kHugePage - 1) / kHugePage * kHugePage);
    void *chunk = std::aligned_alloc(kHugePage, size);
    if (!chunk) throw std::bad_alloc();
    madvise(chunk, size, MADV_HUGEPAGE);  // a hint: without it the chunk is plain pages
    chunks_.push_back(chunk);
    next_ = static_cast<char *>(chunk);
    left_ = size;
  }
  void *p = next_;
  next_ += bytes;
  left_ -= bytes;
  ++live_;
  return p;
}

void TRowPool::Give(void *p, std::size_t bytes) {
  if (!p) return;
  bytes = (bytes + kAlign - 1) / kAlign * kAlign;
  free_[bytes].push_back(p);
  if (--live_ == 0) Release();
}

void TRowPool::Release() {
  for (void *chunk : chunks_) std::free(chunk);
  chunks_.clear();
  free_.clear();
  next_ = nullptr;
  left_ = 0;
}
