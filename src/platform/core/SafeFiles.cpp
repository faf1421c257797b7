/*
 * Creates and replaces files by opening a name first and then asking the descriptor what it got,
 * so a name swapped in between is noticed. Part files are guarded by a lock on the open file:
 * CreatePartFile takes it on the new file, and the clean-up of a leftover must win the same lock
 * before it unlinks. Replacement goes through a temporary file whose order is fixed: write, set
 * mode, sync, close, rename, sync the folder. ForceFolders and SyncFolderOf answer with a bool,
 * while the functions that go through Fail throw.
 */
#include "platform/core/SafeFiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/core/SysUtils.h"

namespace {
// The error number is a parameter because close and unlink may overwrite errno; a caller that
// cleans up first saves it and passes the saved value.
[[noreturn]] void Fail(const std::string &what, const std::string &path, int err) {
  throw EInOutError(what + " \"" + path + "\". " + SysErrorMessage(err));
}
}  // namespace

int CreateNewFile(const std::string &path, unsigned mode) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) Fail("Cannot create file", path, errno);
  return fd;
}

namespace {
// The descriptor still stands for the name (nobody removed or replaced it).
bool NamesFile(int fd, const std::string &path) {
  // lstat looks at the name itself, so a symlink to the same file does not match. Device and inode
  // are compared together because an inode number is unique only within one file system.
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

// Removes a part file that a killed copy left; throws when it is anything else.
void RemoveLeftPartFile(const std::string &path) {
  // O_NONBLOCK: a planted FIFO must not hang the caller before fstat refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // With O_NOFOLLOW a symlink under the name gives ELOOP; it is reported as EEXIST, since what
  // matters to the user is that the name is taken.
  if (fd < 0) Fail("Cannot create file", path, errno == ELOOP ? EEXIST : errno);
  struct stat st {};
  // The reason is collected rather than thrown at once, so that every outcome passes the one close
  // below. The lock lasts until that close, so it still covers the unlink.
  std::string refusal;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    refusal = "Another file is in its place";
  else if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !NamesFile(fd, path))
    refusal = "Another copy is writing it";
  else if (::unlink(path.c_str()) != 0 && errno != ENOENT)
    refusal = SysErrorMessage(errno);
  ::close(fd);
  if (!refusal.empty()) throw EInOutError("Cannot create file \"" + path + "\". " + refusal);
}
}  // namespace

int CreatePartFile(const std::string &path, unsigned mode) {
  for (int attempt = 0;; ++attempt) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      // One retry only: the first EEXIST clears a leftover, a second means that someone took the
      // name again, and that is an error instead of an endless contest.
      if (errno != EEXIST || attempt > 0) Fail("Cannot create file", path, errno);
      RemoveLeftPartFile(path);
      continue;
    }
    // Another copy that took the name for a leftover before the lock was held
    // has removed this file: it is no longer the one under the name. A file
    // system without locks is written unlocked rather than not at all.
    const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (taken || !NamesFile(fd, path)) {
      ::close(fd);
      throw EInOutError("Cannot create file \"" + path + "\". Another copy is writing it");
    }
    return fd;
  }
}

void TouchOwnFile(const std::string &path) {
  // O_NONBLOCK: a planted FIFO must not hang the caller before fstat refuses it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) Fail("Cannot create file", path, errno);
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    throw EInOutError("Cannot create file \"" + path + "\". Another file is in its place");
  }
  // Truncating a file that is already empty need not change its time, so futimens with a null
  // pointer sets it to now.
  const bool ok = ::ftruncate(fd, 0) == 0 && ::futimens(fd, nullptr) == 0;
  const int err = errno;
  ::close(fd);
  if (!ok) Fail("Cannot write file", path, err);
}

void CheckReplaceable(const std::string &path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return;
    Fail("Cannot write file", path, errno);
  }
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    throw EInOutError("Cannot write file \"" + path + "\". Another file is in its place");
}

bool WriteWhole(int fd, const char *data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    // A write may take fewer bytes than asked. With size 10 and a first result of 4, done is 4 and
    // the next call offers the remaining 6 bytes from data + 4.
    const ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A result of 0 sets no errno, so one is supplied for callers that build their message from
      // it.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void WriteFileReplacing(const std::string &path, const std::string &bytes, unsigned mode) {
  CheckReplaceable(path);
  // The temporary name is in the same folder because rename cannot cross file systems. mkostemp
  // replaces the six X in the string itself, so temp afterwards holds the real name.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("Cannot create file", path, errno);
  // mkostemp makes the file private, so the wanted mode is set here, unaffected by the umask. The
  // sync comes before the rename; otherwise a power cut could leave the new name on data that
  // never reached the disk.
  bool ok = WriteWhole(fd, bytes.data(), bytes.size()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  int err = errno;
  // close can report a late write error. It counts only when nothing failed before, so that the
  // first error is the one reported.
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    Fail("Cannot write file", path, err);
  }
  // The result is ignored: the new content is already under its name, and some file systems cannot
  // sync a folder.
  SyncFolderOf(path);
}

bool SyncFolderOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  // "name" gives ".", "/name" gives "/", and "/a/name" gives "/a".
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string MakePrivateFolder(const std::string &parent, const std::string &prefix) {
  std::string folder = parent;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += prefix + "XXXXXX";
  std::vector<char> name(folder.begin(), folder.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) Fail("Cannot create folder", folder, errno);
  return std::string(name.data()) + "/";
}

bool ForceFolders(const std::string &path, unsigned mode) {
  if (path.empty() || path[0] != '/') return false;
  std::size_t pos = 1;
  for (;;) {
    const std::size_t slash = path.find('/', pos);
    const std::string part = path.substr(0, slash);
    // For "/a/b" this tries "/a", then "/a/b". Only a folder made here gets the chmod, so existing
    // ones keep their permissions. Failures of mkdir are passed over, as the usual one is that the
    // folder exists; the stat at the end decides.
    if (!part.empty() && ::mkdir(part.c_str(), mode) == 0) ::chmod(part.c_str(), mode);
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
