#include "platform/core/FileLock.h"

#include "platform/core/SafeFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

TFileLock::TFileLock(const std::string &file) {
  // Folders made here are open to every user for reading, whatever the umask
  // (the machine's settings live in one).
  ForceFolders(std::filesystem::path(file).parent_path().string());
  fd_ = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd_ < 0) return;
  int rc;
  do rc = ::flock(fd_, LOCK_EX);
  while (rc != 0 && errno == EINTR);
  held_ = rc == 0;
}

TFileLock::~TFileLock() {
  if (fd_ >= 0) ::close(fd_);
}
