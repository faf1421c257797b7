#include "CellTexts.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {
constexpr std::size_t kFirstChunk = 4096;
constexpr std::size_t kMappedFrom = 256u << 10;  // smaller chunks come from the heap
constexpr std::size_t kSlot = std::size_t{1} << 20;
constexpr std::size_t kMaxSlots = 4096;  // 32-bit offsets
std::atomic<std::size_t> heldInAll{0};
}  // namespace

std::size_t TCellTexts::HeldInAll() {
  return heldInAll;
}

TCellTexts::~TCellTexts() {
  Clear();
}

void TCellTexts::Clear() {
  for (const Chunk &c : chunks_) {
    heldInAll -= c.size;
    if (c.mapped)
      munmap(c.data, c.size);
    else
      std::free(c.data);
  }
  chunks_.clear();
  slots_.clear();
  next_ = nullptr;
  left_ = 0;
  nextOffset_ = 0;
  stored_ = mapped_ = 0;
}

void TCellTexts::Swap(TCellTexts &other) noexcept {
  std::swap(chunks_, other.chunks_);
  std::swap(slots_, other.slots_);
  std::swap(next_, other.next_);
  std::swap(left_, other.left_);
  std::swap(nextOffset_, other.nextOffset_);
  std::swap(stored_, other.stored_);
  std::swap(mapped_, other.mapped_);
}

// Chunks grow from a page to a slot; a text longer than a slot gets a chunk
// of its own over as many slots as it needs. A chunk starts at a slot.
void TCellTexts::NewChunk(std::size_t atLeast) {
  std::size_t size = chunks_.empty() ? kFirstChunk : std::min(kSlot, chunks_.back().size * 2);
  if (size < atLeast) size = (atLeast + kSlot - 1) / kSlot * kSlot;
  const std::size_t slots = (size + kSlot - 1) / kSlot;
  if (slots_.size() + slots > kMaxSlots) throw std::bad_alloc();
  chunks_.reserve(chunks_.size() + 1);
  slots_.reserve(slots_.size() + slots);
  Chunk chunk{nullptr, size, size >= kMappedFrom};
  if (chunk.mapped) {
    // Filled at once as a rule: populated in one go rather than a fault a page.
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    chunk.data = static_cast<char *>(p);
    mapped_ += size;
  } else {
    chunk.data = static_cast<char *>(std::malloc(size));
    if (!chunk.data) throw std::bad_alloc();
  }
  chunks_.push_back(chunk);
  heldInAll += size;
  for (std::size_t s = 0; s < slots; ++s) slots_.push_back(chunk.data + s * kSlot);
  next_ = chunk.data;
  left_ = size;
  nextOffset_ = static_cast<std::uint32_t>((slots_.size() - slots) * kSlot);
}

std::uint32_t TCellTexts::Add(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() > left_) NewChunk(text.size());
  const std::uint32_t at = nextOffset_;
  std::memcpy(next_, text.data(), text.size());
  next_ += text.size();
  left_ -= text.size();
  nextOffset_ += static_cast<std::uint32_t>(text.size());
  stored_ += text.size();
  return at;
}
