#include "platform/core/FileLock.h"

#include "platform/core/SafeFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

TFileLock::TFileLock(const std::string &file) {
  Take(file, LOCK_EX);
}

TFileLock::TFileLock(const std::string &file, std::try_to_lock_t) {
  Take(file, LOCK_EX | LOCK_NB);
}

void TFileLock::Take(const std::string &file, int how) {
  // Folders made here are open to every user for reading, whatever the umask
  // (the machine's settings live in one).
  ForceFolders(std::filesystem::path(file).parent_path().string());
  fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  int rc;
  do rc = ::flock(fd_, how);
  while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
  busy_ = rc != 0 && errno == EWOULDBLOCK;
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}
