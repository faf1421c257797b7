#pragma once
// The bytes of a grid's cell texts, one store per grid: a long list's cells
// are a few dozen bytes each, and a heap block apiece would cost as much
// again and scatter them over pages that stay with the process after the list
// is gone. Texts are appended; a cell keeps its text's offset and length.
// Large chunks are mapped from the system and unmapped when the store is
// cleared, so a closed list's memory goes back.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class TCellTexts {
 public:
  TCellTexts() = default;
  TCellTexts(const TCellTexts &) = delete;
  TCellTexts &operator=(const TCellTexts &) = delete;
  ~TCellTexts();

  // Where the text now lies; throws std::bad_alloc when there is no room.
  std::uint32_t Add(std::string_view text);
  std::string_view View(std::uint32_t offset, std::uint32_t length) const {
    if (length == 0) return {};
    return std::string_view(slots_[offset >> kSlotBits] + (offset & kSlotMask), length);
  }
  std::size_t Stored() const { return stored_; }  // bytes added since the last Clear
  std::size_t Mapped() const { return mapped_; }  // bytes of chunks held
  void Clear();
  // Bytes of chunks every store of the program holds now.
  static std::size_t HeldInAll();
  void Swap(TCellTexts &other) noexcept;

 private:
  static constexpr unsigned kSlotBits = 20;  // offsets: a slot of 1 MB, then the place in it
  static constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
  struct Chunk {
    char *data;
    std::size_t size;
    bool mapped;
  };
  void NewChunk(std::size_t atLeast);

  std::vector<Chunk> chunks_;
  std::vector<char *> slots_;  // each slot's first byte
  char *next_ = nullptr;
  std::size_t left_ = 0;
  std::uint32_t nextOffset_ = 0;
  std::size_t stored_ = 0, mapped_ = 0;
};
