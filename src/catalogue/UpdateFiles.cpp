/*
 * Checks a downloaded catalogue or program file and returns the reason it fails as text, with an
 * empty string for a pass. A program file is taken apart from front to back: the ELF image, the
 * parameter record right behind it, then the ZIP archive up to the end of the file. The offsets of
 * the last two come from the image size found first, so the order of the tests matters.
 * MakeProgramUpdateRunnable repeats none of the content checks and expects them to have passed.
 */
#include "UpdateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>

#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UTools.h"
#include "platform/core/ElfImage.h"
#include "platform/core/ProgramLayout.h"

namespace {

// Reads size bytes at offset; empty when the file is shorter or unreadable.
std::optional<std::string> ReadAt(const std::string &path, std::int64_t offset, std::size_t size) {
  // O_NOFOLLOW makes the open fail when the last path component is a symbolic link, in line with
  // the lstat test in RegularFileSize.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::nullopt;
  std::string bytes(size, '\0');
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended early; done then stays short of size and the partial bytes are
    // dropped after the close.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != size) return std::nullopt;
  return bytes;
}

std::optional<std::int64_t> RegularFileSize(const std::string &path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_size);
}

}  // namespace

std::string CatalogueFileFault(const std::string &path) {
  if (!RegularFileSize(path)) return "the file is missing";
  TDB61 candidate(path);
  candidate.StoreBack = false;
  const std::string error = candidate.Open();
  if (!error.empty()) return error;
  if (!candidate.MissingTables().empty()) return "the table " + candidate.MissingTables().front() + " is missing";
  return "";
}

std::string ProgramUpdateFault(const std::string &path, const std::string &productName,
                               const std::string &version) {
  const auto size = RegularFileSize(path);
  if (!size) return "the file is missing";
  const auto bare = elfimage::BareImageSize(path);
  if (!bare) return "it is no program file";
  if (!elfimage::SectionContent(path, elfimage::kVersionSection)) return "it is no program file of this product";
  // Another version would be installed again at every offer, or take an older
  // one's place.
  if (const std::string stamped = GetFileVersionText(path); PadVersion(stamped) != PadVersion(version))
    return "it is version " + stamped + ", not the " + version + " offered";
  // A distributable: image, parameter record and a catalogue archive.
  if (*size < programlayout::SetupThreshold(*bare)) return "it is no distributable (too short)";
  const auto stored = ReadAt(path, *bare, kParameterRecordSize);
  if (!stored) return "its parameter record cannot be read";
  std::array<unsigned char, kParameterRecordSize> bytes{};
  // ReadAt returned exactly kParameterRecordSize bytes or nothing, so the copy fills the array
  // without running past it.
  std::copy(stored->begin(), stored->end(), bytes.begin());
  const TApplicationParameter record = DecodeParamRecord(bytes);
  if (record.ProductName.str() != productName)
    return "it is a distributable of \"" + record.ProductName.str() + "\", not of \"" + productName + "\"";
  // A catalogue archive cut short has no end record.
  constexpr std::int64_t kEndSearch = 22 + 65535;
  // A ZIP end record has 22 fixed bytes and a comment of up to 65535, so it begins within the last
  // 65557 bytes: a 1,000,000-byte file is searched from 934,443, or from the end of the parameter
  // record if that lies later.
  const std::int64_t from = std::max<std::int64_t>(*bare + static_cast<std::int64_t>(kParameterRecordSize),
                                                   *size - kEndSearch);
  const auto tail = ReadAt(path, from, static_cast<std::size_t>(*size - from));
  if (!tail || tail->rfind(std::string("PK\x05\x06", 4)) == std::string::npos)
    return "its catalogue archive is incomplete";
  return "";
}

std::string MakeProgramUpdateRunnable(const std::string &path) {
  // The type, owner and mode calls below work on this descriptor, so they concern one and the same
  // file even if the path is replaced meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return SysErrorMessage(errno);
  struct stat st {};
  std::string error;
  if (::fstat(fd, &st) != 0)
    error = SysErrorMessage(errno);
  else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
    error = "the file is not one this program downloaded";
  else if (::fchmod(fd, 0755) != 0)
    error = SysErrorMessage(errno);
  ::close(fd);
  return error;
}
