/*
 * Implements byte streams over memory and over file descriptors. Read and Write may move fewer
 * bytes than asked and say so by their count; ReadBuffer and WriteBuffer turn a short count into
 * an exception. The memory stream keeps its bytes in a vector with a separate position, and its
 * changing methods reset a version number that Version hands out again on demand. The file stream
 * leaves the position to the kernel and owns its descriptor from constructor to destructor.
 */
#include "platform/core/Streams.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "platform/core/SafeFiles.h"

void TStream::ReadBuffer(void *buffer, std::int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void *buffer, std::int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError("Stream write error");
}

std::int64_t TMemoryStream::Read(void *buffer, std::int64_t count) {
  if (count <= 0 || pos_ >= Size()) return 0;
  const std::int64_t n = std::min(count, Size() - pos_);
  std::memcpy(buffer, data_.data() + pos_, static_cast<std::size_t>(n));
  pos_ += n;
  return n;
}

std::int64_t TMemoryStream::Write(const void *buffer, std::int64_t count) {
  if (count <= 0) return 0;
  version_ = 0;
  // Seek may have left the position past the end; resize then fills the gap with zeros. Size 3,
  // position 5 and count 2 give size 7, with bytes 3 and 4 zero.
  if (pos_ + count > Size()) data_.resize(static_cast<std::size_t>(pos_ + count));
  std::memcpy(data_.data() + pos_, buffer, static_cast<std::size_t>(count));
  pos_ += count;
  return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t base = 0;
  if (origin == TSeekOrigin::soCurrent) base = pos_;
  if (origin == TSeekOrigin::soEnd) base = Size();
  // Only the lower bound is enforced: a position past the end is kept, Read gives 0 there and
  // Write grows the stream.
  pos_ = std::max<std::int64_t>(0, base + offset);
  return pos_;
}

void TMemoryStream::SetSize(std::int64_t size) {
  version_ = 0;
  data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, size)));
  pos_ = std::min(pos_, Size());
}

void TMemoryStream::Clear() {
  version_ = 0;
  data_.clear();
  data_.shrink_to_fit();
  pos_ = 0;
}

void TMemoryStream::Assign(std::string_view bytes) {
  version_ = 0;
  data_.assign(bytes.begin(), bytes.end());
  pos_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string &path) {
  TFileStream file(path, fmOpenRead | fmShareDenyNone);
  LoadFromStream(file);
}

void TMemoryStream::LoadFromStream(TStream &source) {
  source.SetPosition(0);
  // The bytes go into a vector of their own first, so a short read throws while the old content is
  // still whole.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(source.Size()));
  source.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  data_ = std::move(bytes);
  pos_ = 0;
  version_ = 0;
}

std::uint64_t TMemoryStream::Version() const {
  static std::atomic<std::uint64_t> last{0};
  if (data_.empty()) return 0;
  // A number is drawn only when asked for after a change, from a counter shared by all streams.
  // fetch_add gives the old value, so the + 1 makes the first number 1 and keeps 0 free for
  // "changed" and "empty".
  if (version_ == 0) version_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return version_;
}

void TMemoryStream::SaveToFile(const std::string &path) const {
  TFileStream file(path, fmCreate);
  file.WriteBuffer(data_.data(), Size());
}

TFileStream::TFileStream(const std::string &path, unsigned mode) : path_(path) {
  int flags = O_CLOEXEC;
  // The creating modes are compared whole before the low two bits are looked at, because 0xFFFF &
  // 3 is 3 and would end as read-only in the switch. The mask also drops share bits such as
  // 0x0040, which have no effect here.
  if (mode == fmCreate) {
    flags |= O_RDWR | O_CREAT | O_TRUNC;
  } else if (mode == fmCreateNew) {
    flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
  } else {
    switch (mode & 3) {
      case fmOpenWrite:
        flags |= O_WRONLY;
        break;
      case fmOpenReadWrite:
        flags |= O_RDWR;
        break;
      default:
        flags |= O_RDONLY;
        break;
    }
  }
  // The flags gathered above play no part in this mode. Failures come as EInOutError from
  // CreatePartFile, not as EFOpenError.
  if (mode == fmCreatePart) {
    fd_ = CreatePartFile(path, 0600);
    return;
  }
  fd_ = ::open(path.c_str(), flags, mode == fmCreateNew ? 0600 : 0644);
  if (fd_ < 0) {
    const char *what = mode == fmCreate || mode == fmCreateNew ? "Cannot create file \"" : "Cannot open file \"";
    throw EFOpenError(std::string(what) + path + "\". " + SysErrorMessage(errno));
  }
}

bool TFileStream::Flush() {
  return ::fsync(fd_) == 0;
}

bool TFileStream::SetMode(unsigned mode) {
  return ::fchmod(fd_, mode) == 0;
}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

std::int64_t TFileStream::Read(void *buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(fd_, static_cast<char *>(buffer) + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both end the loop, and the caller sees just a short count.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void *buffer, std::int64_t count) {
  std::int64_t done = 0;
  while (done < count) {
    const ssize_t n =
        ::write(fd_, static_cast<const char *>(buffer) + done, static_cast<std::size_t>(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  int whence = SEEK_SET;
  if (origin == TSeekOrigin::soCurrent) whence = SEEK_CUR;
  if (origin == TSeekOrigin::soEnd) whence = SEEK_END;
  off_t r = ::lseek(fd_, offset, whence);
  // lseek refuses a target before the start and leaves the position alone, so the stream's rule
  // that such a position becomes 0 is carried out here.
  if (r < 0) r = ::lseek(fd_, 0, SEEK_SET);
  return r;
}

std::int64_t TFileStream::Size() const {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

void TFileStream::SetSize(std::int64_t size) {
  // ftruncate does not move the file position, so after shrinking it can lie past the end, whereas
  // TMemoryStream pulls its position back.
  if (::ftruncate(fd_, std::max<std::int64_t>(0, size)) != 0)
    throw EWriteError("Cannot set the size of \"" + path_ + "\". " + SysErrorMessage(errno));
}
