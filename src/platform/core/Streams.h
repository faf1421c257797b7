#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SysUtils.h"

// Byte streams in the manner the catalogue code expects: a position, a size,
// reads that stop at the end, writes that grow the stream.

class EStreamError : public Exception {
 public:
  using Exception::Exception;
};
// A file that cannot be opened or created.
class EFOpenError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
// ReadBuffer / WriteBuffer that could not move the whole count.
class EReadError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
 public:
  using EStreamError::EStreamError;
};

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  // Reads up to count bytes at the position; gives the number read (0 at the end).
  virtual std::int64_t Read(void *buffer, std::int64_t count) = 0;
  // Writes count bytes at the position; gives the number written.
  virtual std::int64_t Write(const void *buffer, std::int64_t count) = 0;
  // Moves the position; gives the new position. A position before 0 becomes 0.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;
  virtual std::int64_t Size() const = 0;
  virtual void SetSize(std::int64_t size) = 0;

  std::int64_t Position() const { return const_cast<TStream *>(this)->Seek(0, TSeekOrigin::soCurrent); }
  void SetPosition(std::int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }

  // Whole-count variants: raise EReadError / EWriteError when short.
  void ReadBuffer(void *buffer, std::int64_t count);
  void WriteBuffer(const void *buffer, std::int64_t count);
  void WriteString(std::string_view bytes) {
    WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  }
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

  std::int64_t Read(void *buffer, std::int64_t count) override;
  std::int64_t Write(const void *buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  void SetSize(std::int64_t size) override;

  // The bytes; valid until the next call that changes the size.
  const unsigned char *Memory() const { return data_.data(); }
  // Bytes written through this pointer count as a change only when they are
  // written before the next Version().
  unsigned char *Memory() {
    version_ = 0;
    return data_.data();
  }
  std::string_view View() const { return {reinterpret_cast<const char *>(data_.data()), data_.size()}; }
  std::string ToString() const { return std::string(View()); }

  void Clear();
  // Room for size bytes in all, so that writing up to there moves nothing.
  void Reserve(std::int64_t size) {
    if (size > 0) data_.reserve(static_cast<std::size_t>(size));
  }
  // Replaces the content by the whole file / writes the whole content; position 0 afterwards.
  void LoadFromFile(const std::string &path);
  void SaveToFile(const std::string &path) const;
  void LoadFromStream(TStream &source);
  void Assign(std::string_view bytes);

  // A number that stays the same while the bytes do, and that no other content
  // of any stream ever had: what was worked out from the bytes can be kept
  // beside it. 0 for empty content. Not to be called while another thread
  // changes or asks the stream.
  std::uint64_t Version() const;

 private:
  std::vector<unsigned char> data_;
  std::int64_t pos_ = 0;
  mutable std::uint64_t version_ = 0;  // 0: changed since it was last given
};

// File modes in the manner of the original platform.
inline constexpr unsigned fmOpenRead = 0x0000;
inline constexpr unsigned fmOpenWrite = 0x0001;
inline constexpr unsigned fmOpenReadWrite = 0x0002;
inline constexpr unsigned fmShareDenyNone = 0x0040;
inline constexpr unsigned fmCreate = 0xFFFF;
// A new file only (mode 0600): a symlink or any file under the name is an error.
inline constexpr unsigned fmCreateNew = 0xFFFE;
// The part file of a copy (CreatePartFile): new, locked while open; a part
// file that a killed copy left is replaced.
inline constexpr unsigned fmCreatePart = 0xFFFD;

class TFileStream : public TStream {
 public:
  // fmCreate creates or truncates; the others open an existing file.
  TFileStream(const std::string &path, unsigned mode);
  ~TFileStream() override;
  TFileStream(const TFileStream &) = delete;
  TFileStream &operator=(const TFileStream &) = delete;

  std::int64_t Read(void *buffer, std::int64_t count) override;
  std::int64_t Write(const void *buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() const override;
  void SetSize(std::int64_t size) override;
  const std::string &FileName() const { return path_; }
  // Flushes the written bytes to the disk; false on failure (errno tells).
  bool Flush();
  // Permission bits of the open file; false on failure.
  bool SetMode(unsigned mode);

 private:
  std::string path_;
  int fd_ = -1;
};
