#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Streams.h"

// A large entry read straight from the archive file and decoded in three
// stages on threads of their own, handing blocks on through short queues:
// reading and decrypting, inflating, then the CRC-32 and the copy into the
// target. ZipForge takes this way only where it can check that the result is
// what libzip would give; anything it cannot do or check goes back to libzip.
namespace zippipe {

// An entry as the central directory records it.
struct TRawEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t localOffset = 0;
};

// The central directory of the archive file open as fd, in its order; nothing
// when it is not a plain one (ZIP64, split, damaged).
std::optional<std::vector<TRawEntry>> ReadDirectory(int fd);

// Where the entry's stored bytes start (behind its local header), or -1 when
// the local header is not there or the bytes would run past the file's end.
std::int64_t DataOffset(int fd, const TRawEntry &entry);

struct TDecodeRequest {
  int fd = -1;
  std::int64_t dataOffset = 0;
  const TRawEntry *entry = nullptr;
  bool encrypted = false;
  std::string_view password;
  // The values the last byte of the decrypted header may have for the
  // password to count as right.
  std::vector<unsigned char> checkBytes;
  // Runs on the writing thread after each block is in the target.
  const std::function<void()> *written = nullptr;
};

// Appends the entry's content to target. false when anything is not as the
// directory says (wrong password, damaged data, other size or CRC, no thread
// to be had): target may then hold part of the content.
bool Decode(const TDecodeRequest &request, TStream &target);

}  // namespace zippipe
