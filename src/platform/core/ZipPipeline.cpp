#include "platform/core/ZipPipeline.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/core/PkwareCipher.h"

namespace zippipe {

namespace {

std::uint16_t U16(const unsigned char *p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const unsigned char *p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The whole count at offset, or false.
bool ReadAt(int fd, void *buffer, std::size_t count, std::uint64_t offset) {
  auto *p = static_cast<unsigned char *>(buffer);
  while (count > 0) {
    const ssize_t n = ::pread(fd, p, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<std::size_t>(n);
    offset += static_cast<std::uint64_t>(n);
  }
  return true;
}

std::int64_t FileSize(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : -1;
}

constexpr std::uint32_t kEndSignature = 0x06054b50, kCentralSignature = 0x02014b50, kLocalSignature = 0x04034b50,
                        kZip64LocatorSignature = 0x07064b50;

}  // namespace

std::optional<std::vector<TRawEntry>> ReadDirectory(int fd) {
  const std::int64_t size = FileSize(fd);
  if (size < 22) return std::nullopt;
  // The end record is the last 22 bytes but for a comment of up to 64 KB; a
  // ZIP64 locator may stand in front of it. libzip searches the same stretch.
  const std::size_t tail = static_cast<std::size_t>(std::min<std::int64_t>(size, 20 + 22 + 0xFFFF));
  std::vector<unsigned char> end(tail);
  if (!ReadAt(fd, end.data(), tail, static_cast<std::uint64_t>(size) - tail)) return std::nullopt;
  std::size_t at = tail - 22;
  for (;;) {
    if (U32(&end[at]) == kEndSignature && at + 22 + U16(&end[at + 20]) == tail) break;
    if (at == 0) return std::nullopt;
    --at;
  }
  // libzip may take another end record of that stretch, or the ZIP64 one a
  // locator points at: its directory need not be the one found here, and
  // the entry it reads need not be the one read here.
  for (std::size_t i = 0; i + 4 <= tail; ++i)
    if (i != at && U32(&end[i]) == kEndSignature) return std::nullopt;
  if (at >= 20 && U32(&end[at - 20]) == kZip64LocatorSignature) return std::nullopt;
  const unsigned char *e = &end[at];
  const std::uint16_t disk = U16(e + 4), cdDisk = U16(e + 6), onDisk = U16(e + 8), count = U16(e + 10);
  const std::uint32_t cdSize = U32(e + 12), cdOffset = U32(e + 16);
  if (disk != 0 || cdDisk != 0 || onDisk != count || count == 0xFFFF || cdSize == 0xFFFFFFFF ||
      cdOffset == 0xFFFFFFFF)
    return std::nullopt;
  const std::uint64_t endOffset = static_cast<std::uint64_t>(size) - tail + at;
  if (static_cast<std::uint64_t>(cdOffset) + cdSize > endOffset) return std::nullopt;
  std::vector<unsigned char> cd(cdSize);
  if (cdSize && !ReadAt(fd, cd.data(), cdSize, cdOffset)) return std::nullopt;
  std::vector<TRawEntry> entries;
  entries.reserve(count);
  std::size_t p = 0;
  for (std::uint16_t i = 0; i < count; ++i) {
    if (p + 46 > cd.size() || U32(&cd[p]) != kCentralSignature) return std::nullopt;
    const unsigned char *r = &cd[p];
    const std::size_t nameLen = U16(r + 28), extraLen = U16(r + 30), commentLen = U16(r + 32);
    if (p + 46 + nameLen + extraLen + commentLen > cd.size()) return std::nullopt;
    TRawEntry entry;
    entry.flags = U16(r + 8);
    entry.method = U16(r + 10);
    entry.crc = U32(r + 16);
    const std::uint32_t compressed = U32(r + 20), plain = U32(r + 24), local = U32(r + 42);
    // Sizes or offsets in a ZIP64 field: left to libzip.
    if (compressed == 0xFFFFFFFF || plain == 0xFFFFFFFF || local == 0xFFFFFFFF || U16(r + 34) != 0)
      return std::nullopt;
    entry.compressedSize = compressed;
    entry.size = plain;
    entry.localOffset = local;
    entry.name.assign(reinterpret_cast<const char *>(r + 46), nameLen);
    entries.push_back(std::move(entry));
    p += 46 + nameLen + extraLen + commentLen;
  }
  return entries;
}

std::int64_t DataOffset(int fd, const TRawEntry &entry) {
  unsigned char header[30];
  if (!ReadAt(fd, header, sizeof header, entry.localOffset) || U32(header) != kLocalSignature) return -1;
  const std::uint64_t start = entry.localOffset + 30 + U16(header + 26) + U16(header + 28);
  const std::int64_t size = FileSize(fd);
  if (size < 0 || start + entry.compressedSize > static_cast<std::uint64_t>(size)) return -1;
  return static_cast<std::int64_t>(start);
}

namespace {

constexpr std::size_t kInBlock = 128 * 1024, kOutBlock = 256 * 1024, kBlocksInFlight = 6;

// Blocks handed on from one stage to the next; a fixed set of buffers goes
// round, so a stage that runs ahead waits for the next one to catch up.
// The buffers are mapped apart from the heap: freed, they go back to the
// system at once, where heap blocks of that size would stay with the process
// (the threads of each extraction would leave them in arenas of their own).
class TMappedBytes {
 public:
  explicit TMappedBytes(std::size_t size) : size_(size) {
    void *p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    bytes_ = static_cast<unsigned char *>(p);
  }
  ~TMappedBytes() { ::munmap(bytes_, size_); }
  TMappedBytes(const TMappedBytes &) = delete;
  TMappedBytes &operator=(const TMappedBytes &) = delete;
  unsigned char *Data() const { return bytes_; }

 private:
  unsigned char *bytes_ = nullptr;
  std::size_t size_;
};

class TBlockQueue {
 public:
  TBlockQueue(std::size_t blockSize, std::atomic<bool> &failed, std::mutex &mutex, std::condition_variable &changed)
      : failed_(failed), mutex_(mutex), changed_(changed), memory_(blockSize * kBlocksInFlight) {
    blocks_.resize(kBlocksInFlight);
    for (std::size_t i = 0; i < kBlocksInFlight; ++i) {
      blocks_[i].bytes = memory_.Data() + i * blockSize;  // every byte is written before it is read
      blocks_[i].capacity = blockSize;
      free_.push_back(i);
    }
  }
  struct Block {
    unsigned char *bytes = nullptr;
    std::size_t capacity = 0;
    std::size_t size = 0;
  };
  // An empty block to fill; -1 once the decoding failed.
  int Take() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || !free_.empty(); });
    if (failed_) return -1;
    const int i = static_cast<int>(free_.front());
    free_.pop_front();
    return i;
  }
  void Hand(int i) {
    {
      const std::lock_guard lock(mutex_);
      full_.push_back(static_cast<std::size_t>(i));
    }
    changed_.notify_all();
  }
  void Finish() {
    {
      const std::lock_guard lock(mutex_);
      finished_ = true;
    }
    changed_.notify_all();
  }
  // The next filled block; -1 at the end or once the decoding failed.
  int Next() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return failed_ || !full_.empty() || finished_; });
    if (failed_ || full_.empty()) return -1;
    const int i = static_cast<int>(full_.front());
    full_.pop_front();
    return i;
  }
  void Give(int i) {
    {
      const std::lock_guard lock(mutex_);
      free_.push_back(static_cast<std::size_t>(i));
    }
    changed_.notify_all();
  }
  Block &operator[](int i) { return blocks_[static_cast<std::size_t>(i)]; }

 private:
  std::atomic<bool> &failed_;
  std::mutex &mutex_;
  std::condition_variable &changed_;
  TMappedBytes memory_;
  std::vector<Block> blocks_;
  std::deque<std::size_t> free_, full_;
  bool finished_ = false;
};

class TDecoder {
 public:
  explicit TDecoder(const TDecodeRequest &r)
      : r_(r), in_(kInBlock, failed_, mutex_, changed_), out_(kOutBlock, failed_, mutex_, changed_) {}

  bool Run(TStream &target) {
    std::thread reader, writer;
    try {
      reader = std::thread([this] { Guard([this] { Read(); }); });
      writer = std::thread([this, &target] { Guard([this, &target] { Write(target); }); });
    } catch (...) {  // no thread, or no memory for one: a joinable reader must not be left behind
      Fail();
    }
    if (!failed_) Guard([this] { r_.entry->method == 8 ? Inflate() : Copy(); });
    if (reader.joinable()) reader.join();
    if (writer.joinable()) writer.join();
    return !failed_ && whole_;
  }

 private:
  template <class F>
  void Guard(F f) {
    try {
      f();
    } catch (...) {
      Fail();
    }
  }
  void Fail() {
    {
      const std::lock_guard lock(mutex_);
      failed_ = true;
    }
    changed_.notify_all();
  }

  // The stored bytes, decrypted, into the first queue.
  void Read() {
    std::uint64_t offset = static_cast<std::uint64_t>(r_.dataOffset);
    std::uint64_t left = r_.entry->compressedSize;
    std::optional<TPkwareCipher> cipher;
    if (r_.encrypted) {
      unsigned char header[TPkwareCipher::kHeaderSize];
      if (left < sizeof header || !ReadAt(r_.fd, header, sizeof header, offset)) return Fail();
      cipher.emplace(r_.password);
      cipher->Decrypt(header, sizeof header);
      const unsigned char check = header[sizeof header - 1];
      if (std::find(r_.checkBytes.begin(), r_.checkBytes.end(), check) == r_.checkBytes.end()) return Fail();
      offset += sizeof header;
      left -= sizeof header;
    }
    while (left > 0) {
      const int i = in_.Take();
      if (i < 0) return;
      auto &block = in_[i];
      block.size = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.capacity));
      if (!ReadAt(r_.fd, block.bytes, block.size, offset)) return Fail();
      if (cipher) cipher->Decrypt(block.bytes, block.size);
      offset += block.size;
      left -= block.size;
      in_.Hand(i);
    }
    in_.Finish();
  }

  // Raw deflate from the first queue into the second: the stream must end
  // exactly with the stored bytes and give no more than the directory's size.
  void Inflate() {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Fail();
    struct End {
      z_stream &z;
      ~End() { inflateEnd(&z); }
    } end{z};
    int outBlock = -1;
    std::uint64_t produced = 0;
    bool ended = false;
    for (;;) {
      const int inBlock = in_.Next();
      if (inBlock < 0) break;
      if (ended) {  // bytes behind the end of the deflate stream
        in_.Give(inBlock);
        return Fail();
      }
      z.next_in = in_[inBlock].bytes;
      z.avail_in = static_cast<uInt>(in_[inBlock].size);
      // A call that filled the output may have more to give without input.
      bool filled = false;
      while (!ended && (z.avail_in > 0 || filled)) {
        if (outBlock < 0) {
          outBlock = out_.Take();
          if (outBlock < 0) return;
          out_[outBlock].size = 0;
        }
        auto &out = out_[outBlock];
        z.next_out = out.bytes + out.size;
        z.avail_out = static_cast<uInt>(out.capacity - out.size);
        const int rc = inflate(&z, Z_NO_FLUSH);
        const std::size_t made = out.capacity - out.size - z.avail_out;
        out.size += made;
        produced += made;
        filled = z.avail_out == 0;
        if (produced > r_.entry->size) return Fail();
        if (rc == Z_STREAM_END) {
          ended = true;
        } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && made == 0 && z.avail_in == 0)) {
          return Fail();
        }
        if (out.size == out.capacity || ended) {
          out_.Hand(outBlock);
          outBlock = -1;
        }
      }
      if (z.avail_in > 0) {
        in_.Give(inBlock);
        return Fail();
      }
      in_.Give(inBlock);
    }
    if (failed_ || !ended) return Fail();
    out_.Finish();
  }

  void Copy() {
    for (;;) {
      const int inBlock = in_.Next();
      if (inBlock < 0) break;
      const int outBlock = out_.Take();
      if (outBlock < 0) return;
      auto &in = in_[inBlock];
      auto &out = out_[outBlock];
      std::memcpy(out.bytes, in.bytes, in.size);
      out.size = in.size;
      in_.Give(inBlock);
      out_.Hand(outBlock);
    }
    if (failed_) return;
    out_.Finish();
  }

  // The CRC-32 of the content and its copy into the target.
  void Write(TStream &target) {
    uLong crc = crc32(0L, Z_NULL, 0);
    std::uint64_t written = 0;
    for (;;) {
      const int i = out_.Next();
      if (i < 0) break;
      const auto &block = out_[i];
      crc = crc32(crc, block.bytes, static_cast<uInt>(block.size));
      target.WriteBuffer(block.bytes, static_cast<std::int64_t>(block.size));
      if (r_.written) (*r_.written)();
      written += block.size;
      out_.Give(i);
    }
    if (failed_) return;
    if (written != r_.entry->size || crc != r_.entry->crc) return Fail();
    whole_ = true;
  }

  const TDecodeRequest &r_;
  std::atomic<bool> failed_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  TBlockQueue in_, out_;
  bool whole_ = false;  // set by the writer before it ends
};

}  // namespace

bool Decode(const TDecodeRequest &request, TStream &target) {
  if (!request.entry || (request.entry->method != 0 && request.entry->method != 8)) return false;
  TDecoder decoder(request);
  return decoder.Run(target);
}

}  // namespace zippipe
