/*
 * Measures a regular file through an open descriptor, so a folder or an unreadable file gives -1
 * too.
 */
#include "ZelUtilities.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::int64_t FileSizeOf(const std::string &fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  ::close(fd);
  return ok ? static_cast<std::int64_t>(st.st_size) : -1;
}
