#include "platform/core/ZipForge.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "build_config.h"
#include "platform/core/SysUtils.h"
#include "platform/core/ThreadPool.h"
#include "platform/core/ZipPipeline.h"

namespace {

// libzip words a system error with the C library's text, which is in the
// charset of the user's locale; the messages here carry UTF-8 file names.
std::string LibzipText(const char *text) {
  return LocaleTextToUtf8(text ? text : "");
}

std::string ZipErrorText(int ze) {
  zip_error_t err;
  zip_error_init_with_code(&err, ze);
  std::string text = LibzipText(zip_error_strerror(&err));
  zip_error_fini(&err);
  return text;
}

std::string EntryErrorText(const std::string &name, zip_error_t *err) {
  const int code = zip_error_code_zip(err);
  switch (code) {
    case ZIP_ER_WRONGPASSWD:
      return "Wrong password for entry \"" + name + "\"";
    case ZIP_ER_NOPASSWD:
      return "Entry \"" + name + "\" needs a password";
    case ZIP_ER_CRC:
      return "Entry \"" + name + "\" is damaged (CRC error)";
    case ZIP_ER_INVAL:
      // libzip's word for a seek past the file's end
      return "Entry \"" + name + "\" is damaged (its data lies outside the archive)";
    case ZIP_ER_ZLIB:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_EOF:
    case ZIP_ER_READ:
      return "Entry \"" + name + "\" is damaged (" + LibzipText(zip_error_strerror(err)) + ")";
    default:
      return "Cannot read entry \"" + name + "\": " + LibzipText(zip_error_strerror(err));
  }
}

// An empty ZIP archive: only the end-of-central-directory record. libzip removes
// an archive without entries on close, but an empty picture archive must exist.
void WriteEmptyArchive(const std::string &path) {
  static const unsigned char eocd[22] = {0x50, 0x4B, 0x05, 0x06};
  const std::string temp = path + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(eocd), sizeof eocd);
    out.flush();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      throw EZipError("Cannot write archive \"" + path + "\"");
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw EZipError("Cannot write archive \"" + path + "\": " + ec.message());
  }
}

// A file marked read-only is left as it is, also for root (as the read-only
// attribute is on the catalogue's home system): libzip would write a new file
// beside it and rename that over it.
bool IsReadOnlyFile(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

// libzip writes a changed archive into "<archive>.XXXXXX" (six letters or
// digits) beside it and renames that over the archive. Every copy of the
// program holds a shared lock on the archive's folder while it writes, so a
// copy that gets the lock exclusively knows that no such file is still being
// written. flock on the folder rather than on the archive: the rename gives
// the archive a new inode, the folder keeps its own.
class FolderLock {
 public:
  // folder as FolderOf gives it: "" is the working folder.
  FolderLock(const std::string &folder, int operation) {
    fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    int rc;
    do {
      rc = ::flock(fd_, operation);
    } while (rc != 0 && errno == EINTR);
    held_ = rc == 0;
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // releases the lock
  }
  FolderLock(const FolderLock &) = delete;
  FolderLock &operator=(const FolderLock &) = delete;
  bool Held() const { return held_; }
  int Fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool held_ = false;
};

std::string NameOf(const std::string &path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsTemporaryName(const std::string &name, const std::string &archiveName) {
  if (name.size() != archiveName.size() + 7 || name.compare(0, archiveName.size(), archiveName) != 0 ||
      name[archiveName.size()] != '.')
    return false;
  for (std::size_t i = archiveName.size() + 1; i < name.size(); ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  }
  return true;
}

// A write that was cut off: empty, or the start of a ZIP file without its end.
// A whole archive under such a name may be somebody's copy and is kept.
bool IsCutOffWrite(int dirFd, const std::string &name) {
  const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  char head[4] = {};
  bool cut = false;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
    if (st.st_size == 0) {
      cut = true;
    } else if (::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
               std::memcmp(head, "PK\x03\x04", 4) == 0) {
      int ze = 0;
      const int zipFd = ::dup(fd);
      // On success the archive owns zipFd; on failure it stays ours.
      zip_t *za = zipFd < 0 ? nullptr : zip_fdopen(zipFd, ZIP_CHECKCONS, &ze);
      if (za) {
        zip_discard(za);
      } else if (zipFd >= 0) {
        ::close(zipFd);
        cut = true;
      }
    }
  }
  ::close(fd);
  return cut;
}

// A write goes where a link of the archive's name points: libzip renames its
// new file over the name, which would put a copy in the link's place.
std::string WrittenPath(const std::string &name) {
  std::error_code ec;
  if (!std::filesystem::is_symlink(name, ec)) return name;
  const std::filesystem::path target = std::filesystem::canonical(name, ec);
  return ec ? name : target.string();
}

std::string ReplacedText(const std::string &path) {
  return "Cannot write archive \"" + path + "\": it was replaced by another file";
}

}  // namespace

bool TFileStamp::Of(const std::string &path, TFileStamp &stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  stamp.Device = st.st_dev;
  stamp.Inode = st.st_ino;
  stamp.Size = st.st_size;
  stamp.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

int TZipForge::RemoveStaleTemporaries(const std::string &linkOrArchive) {
  const std::string archivePath = WrittenPath(linkOrArchive);
  const std::string archiveName = NameOf(archivePath);
  if (archiveName.empty()) return 0;
  // Another copy writes in this folder now: its file must stay, so all stay.
  FolderLock lock(FolderOf(archivePath), LOCK_EX | LOCK_NB);
  if (!lock.Held()) return 0;
  const int listFd = ::dup(lock.Fd());
  if (listFd < 0) return 0;
  DIR *dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return 0;
  }
  std::vector<std::string> stale;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (IsTemporaryName(name, archiveName) && IsCutOffWrite(lock.Fd(), name)) stale.push_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string &name : stale) removed += ::unlinkat(lock.Fd(), name.c_str(), 0) == 0;
  return removed;
}

bool TZipForge::ReplaceArchiveFile(const std::string &from, const std::string &archivePath) {
  const FolderLock noWrite(FolderOf(archivePath), LOCK_EX);
  return std::rename(from.c_str(), archivePath.c_str()) == 0;
}

std::string DefaultArchivePassword() {
  return std::string(reinterpret_cast<const char *>(build_config::kArchivePassword.data()),
                     build_config::kArchivePassword.size());
}

TZipForge::TZipForge() : Password(DefaultArchivePassword()) {}

TZipForge::~TZipForge() {
  try {
    CloseArchive();
  } catch (...) {
  }
}

void TZipForge::OpenArchive(unsigned mode) {
  if (za_) throw EZipError("Archive \"" + FileName + "\" is already open");
  if (Bytes) {
    OpenBytes(mode);
    return;
  }
  if (FileName.empty()) throw EZipError("No archive file name given");
  int flags = 0;
  readOnly_ = false;
  changed_ = false;
  opened_.reset();
  written_.reset();
  if (mode == fmCreate) {
    flags = ZIP_CREATE | ZIP_TRUNCATE;
  } else if ((mode & 3) == fmOpenRead) {
    flags = ZIP_RDONLY;
    readOnly_ = true;
  }
  path_ = readOnly_ ? FileName : WrittenPath(FileName);
  std::error_code ec;
  if (mode != fmCreate && !std::filesystem::is_regular_file(path_, ec))
    throw EZipError("Archive file \"" + FileName + "\" not found");
  int ze = 0;
  zip_t *za = nullptr;
  // A reading is sized and read through one descriptor. By its name libzip
  // takes the size of the file there first and opens it after: a store's
  // rename in between gave it the new file at the old one's size ("Not a zip
  // archive"). A file this cannot open is left to libzip, for its message.
  int own = -1;
  if (readOnly_) {
    if (const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC); fd >= 0) {
      own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
      za = zip_fdopen(fd, 0, &ze);
      if (!za) {
        ::close(fd);
        if (own >= 0) ::close(own);
        throw EZipError("Cannot open archive \"" + FileName + "\": " + ZipErrorText(ze));
      }
    }
  }
  if (!za) za = zip_open(path_.c_str(), flags, &ze);
  if (!za) throw EZipError("Cannot open archive \"" + FileName + "\": " + ZipErrorText(ze));
  if (!Password.empty() && zip_set_default_password(za, Password.c_str()) != 0) {
    zip_discard(za);
    if (own >= 0) ::close(own);
    throw EZipError("Cannot set the archive password");
  }
  if (mode != fmCreate && !readOnly_) {
    TFileStamp now;
    if (TFileStamp::Of(path_, now)) opened_ = now;
    if (WriteOver && !(opened_ && *opened_ == *WriteOver)) {
      zip_discard(za);
      throw EZipError(ReplacedText(FileName));
    }
  }
  za_ = za;
  // The staged extraction reads the file libzip reads. Opened by name (when the
  // descriptor could not be shared) one put in its place in between differs
  // in its directory or in the entry's CRC, and the extraction leaves the
  // entry to libzip.
  if (readOnly_) fd_ = own >= 0 ? own : ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (mode == fmCreate) {
    // Create means a new empty file now, not only at the first close with entries.
    try {
      const FolderLock writing(FolderOf(path_), LOCK_SH);
      WriteEmptyArchive(path_);
    } catch (...) {
      zip_discard(za_);
      za_ = nullptr;
      throw;
    }
  }
}

void TZipForge::OpenBytes(unsigned mode) {
  if ((mode & 3) != fmOpenRead || mode == fmCreate)
    throw EZipError("Archive \"" + FileName + "\" is held in memory and opens for reading only");
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t *src = zip_source_buffer_create(Bytes->data(), Bytes->size(), 0, &err);
  zip_t *za = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!za) {
    const std::string text = LibzipText(zip_error_strerror(&err));
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    throw EZipError("Cannot open archive \"" + FileName + "\": " + text);
  }
  zip_error_fini(&err);
  if (!Password.empty() && zip_set_default_password(za, Password.c_str()) != 0) {
    zip_discard(za);
    throw EZipError("Cannot set the archive password");
  }
  za_ = za;
  readOnly_ = true;
  changed_ = false;
}

void TZipForge::CloseArchive() {
  if (!za_) return;
  zip_t *za = za_;
  za_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  directoryRead_ = false;
  directory_.reset();
  staged_ = 0;
  // Once za is written or dropped, nothing reads the deflated entries.
  struct FreeAfter {
    TZipForge &zip;
    ~FreeAfter() { zip.FreeDeflated(); }
  } freeAfter{*this};
  if (readOnly_ || !changed_) {
    zip_discard(za);
    return;
  }
  if (IsReadOnlyFile(path_)) {
    zip_discard(za);
    throw EZipError("Cannot write archive \"" + FileName + "\": the file is read-only");
  }
  // Deleted entries still count in zip_get_num_entries; they have no name.
  zip_int64_t live = 0;
  const zip_int64_t total = zip_get_num_entries(za, 0);
  for (zip_int64_t i = 0; i < total; ++i)
    live += zip_get_name(za, static_cast<zip_uint64_t>(i), 0) != nullptr;
  const FolderLock writing(FolderOf(path_), LOCK_SH);
  // libzip writes the entries it read from the file it opened.
  if (opened_) {
    TFileStamp now;
    if (!TFileStamp::Of(path_, now) || !(now == *opened_)) {
      zip_discard(za);
      throw EZipError(ReplacedText(FileName));
    }
  }
  const auto wrote = [this] {
    TFileStamp now;
    if (TFileStamp::Of(path_, now)) written_ = now;
  };
  if (live == 0) {
    // Nothing left to keep: libzip would delete the file.
    const bool hadEntries = zip_get_num_entries(za, ZIP_FL_UNCHANGED) > 0;
    zip_discard(za);
    if (hadEntries) {
      WriteEmptyArchive(path_);
      wrote();
    }
    return;
  }
  if (zip_close(za) != 0) {
    const std::string text = LibzipText(zip_error_strerror(zip_get_error(za)));
    zip_discard(za);
    throw EZipError("Cannot write archive \"" + FileName + "\": " + text);
  }
  wrote();
}

void TZipForge::RequireOpen(const char *what) const {
  if (!za_) throw EZipError(std::string(what) + ": archive \"" + FileName + "\" is not open");
}

void TZipForge::RequireWritable(const char *what) const {
  RequireOpen(what);
  if (readOnly_)
    throw EZipError(std::string(what) + ": archive \"" + FileName + "\" is open for reading only");
}

std::int64_t TZipForge::Locate(const std::string &name) {
  const zip_int64_t n = zip_get_num_entries(za_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char *stored = zip_get_name(za_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (stored && name == stored) return i;
  }
  return -1;
}

bool TZipForge::FindFirst(const std::string &name, TZFArchiveItem &item, int attributes) {
  RequireOpen("FindFirst");
  const std::int64_t idx = Locate(name);
  if (idx < 0) return false;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(za_, static_cast<zip_uint64_t>(idx), ZIP_FL_ENC_RAW, &st) != 0) return false;
  zip_uint8_t opsys = 0;
  zip_uint32_t attr = 0;
  zip_file_get_external_attributes(za_, static_cast<zip_uint64_t>(idx), 0, &opsys, &attr);
  const int dosAttr = static_cast<int>(attr & 0x3F);
  if (dosAttr != 0 && (dosAttr & attributes) == 0) return false;
  item.FileName = name;
  item.UncompressedSize = (st.valid & ZIP_STAT_SIZE) ? static_cast<std::int64_t>(st.size) : 0;
  item.CompressedSize = (st.valid & ZIP_STAT_COMP_SIZE) ? static_cast<std::int64_t>(st.comp_size) : 0;
  item.ExternalFileAttributes = attr;
  item.Encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
  item.Index = idx;
  return true;
}

std::vector<std::string> TZipForge::EntryNames() {
  RequireOpen("EntryNames");
  std::vector<std::string> names;
  const zip_int64_t n = zip_get_num_entries(za_, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    const char *stored = zip_get_name(za_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (stored) names.emplace_back(stored);
  }
  return names;
}

void TZipForge::ExtractToStream(const std::string &name, TStream &target, const std::function<void()> &written) {
  RequireOpen("Extract");
  const std::int64_t idx = Locate(name);
  if (idx < 0) throw EZipError("Entry \"" + name + "\" not found in archive \"" + FileName + "\"");
  zip_stat_t st;
  zip_stat_init(&st);
  std::uint64_t stated = static_cast<std::uint64_t>(std::max<std::int64_t>(MaxEntrySize, 0));
  if (zip_stat_index(za_, static_cast<zip_uint64_t>(idx), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
    if (st.size > stated)
      throw EZipError("Entry \"" + name + "\" is too large (" + std::to_string(st.size) + " bytes, at most " +
                      std::to_string(stated) + ")");
    stated = st.size;
  }
  if (ExtractInStages(idx, name, target, written)) return;
  zip_file_t *zf = zip_fopen_index(za_, static_cast<zip_uint64_t>(idx), 0);
  if (!zf) throw EZipError(EntryErrorText(name, zip_get_error(za_)));
  // Growing a large table step by step leaves its earlier copies behind in the
  // heap; the size from the directory is only a hint (a damaged one is capped).
  if (auto *memory = dynamic_cast<TMemoryStream *>(&target); memory && stated <= (1u << 29))
    memory->Reserve(memory->Position() + static_cast<std::int64_t>(stated));
  char block[1 << 16];
  std::uint64_t read = 0;
  for (;;) {
    const zip_int64_t n = zip_fread(zf, block, sizeof block);
    if (n < 0) {
      const std::string text = EntryErrorText(name, zip_file_get_error(zf));
      zip_fclose(zf);
      throw EZipError(text);
    }
    if (n == 0) break;
    read += static_cast<std::uint64_t>(n);
    if (read > stated) {
      zip_fclose(zf);
      throw EZipError("Entry \"" + name + "\" is damaged (more data than its stated size of " +
                      std::to_string(stated) + " bytes)");
    }
    try {
      target.WriteBuffer(block, n);
      if (written) written();
    } catch (...) {
      zip_fclose(zf);
      throw;
    }
  }
  const int rc = zip_fclose(zf);
  if (rc != 0) {
    zip_error_t err;
    zip_error_init_with_code(&err, rc);
    const std::string text = EntryErrorText(name, &err);
    zip_error_fini(&err);
    throw EZipError(text);
  }
}

bool TZipForge::ExtractInStages(std::int64_t idx, const std::string &name, TStream &target,
                                const std::function<void()> &written) {
  // A memory stream written at its end can be set back when the stages fail.
  auto *memory = dynamic_cast<TMemoryStream *>(&target);
  if (fd_ < 0 || !memory || memory->Position() != memory->Size()) return false;
  const auto index = static_cast<zip_uint64_t>(idx);
  zip_stat_t st;
  zip_stat_init(&st);
  constexpr zip_uint64_t kNeeded =
      ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_CRC | ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
  if (zip_stat_index(za_, index, 0, &st) != 0 || (st.valid & kNeeded) != kNeeded) return false;
  if (st.size < static_cast<zip_uint64_t>(std::max<std::int64_t>(StagedFrom, 1)) || st.size > (1u << 29) ||
      (st.comp_method != ZIP_CM_STORE && st.comp_method != ZIP_CM_DEFLATE))
    return false;
  const bool encrypted = st.encryption_method == ZIP_EM_TRAD_PKWARE;
  if ((!encrypted && st.encryption_method != ZIP_EM_NONE) || (encrypted && Password.empty())) return false;
  if (!directoryRead_) {
    directoryRead_ = true;
    if (auto entries = zippipe::ReadDirectory(fd_))
      directory_ = std::make_unique<std::vector<zippipe::TRawEntry>>(std::move(*entries));
  }
  // The directory read here must be the one libzip read, entry for entry.
  if (!directory_ || directory_->size() != static_cast<std::size_t>(zip_get_num_entries(za_, 0)) ||
      index >= directory_->size())
    return false;
  const zippipe::TRawEntry &entry = (*directory_)[index];
  const bool flaggedEncrypted = (entry.flags & 1) != 0, strong = (entry.flags & 0x40) != 0;
  if (entry.name != name || entry.size != st.size || entry.compressedSize != st.comp_size || entry.crc != st.crc ||
      entry.method != st.comp_method || flaggedEncrypted != encrypted || strong)
    return false;
  zippipe::TDecodeRequest request;
  request.fd = fd_;
  request.dataOffset = zippipe::DataOffset(fd_, entry);
  if (request.dataOffset < 0) return false;
  request.entry = &entry;
  request.encrypted = encrypted;
  request.password = Password.c_str();  // as libzip takes it: up to a NUL
  request.written = written ? &written : nullptr;
  if (encrypted) {
    // The password checks as libzip checks it: against the high byte of the
    // CRC, or of the entry's time as libzip gives it, in local time.
    request.checkBytes.push_back(static_cast<unsigned char>(st.crc >> 24));
    if (st.valid & ZIP_STAT_MTIME) {
      struct tm local {};
      const time_t mtime = st.mtime;
      if (::localtime_r(&mtime, &local))
        request.checkBytes.push_back(static_cast<unsigned char>(((local.tm_hour << 11) + (local.tm_min << 5)) >> 8));
    }
  }
  const std::int64_t start = memory->Position();
  memory->Reserve(start + static_cast<std::int64_t>(st.size));
  if (zippipe::Decode(request, *memory)) {
    ++staged_;
    return true;
  }
  memory->SetSize(start);
  memory->SetPosition(start);
  if (written) written();
  return false;
}

std::string TZipForge::ExtractToString(const std::string &name) {
  TMemoryStream ms;
  ExtractToStream(name, ms);
  return ms.ToString();
}

void TZipForge::AddFromStream(const std::string &name, TStream &source) {
  source.SetPosition(0);
  std::string bytes(static_cast<std::size_t>(source.Size()), '\0');
  source.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  AddFromBuffer(name, bytes.data(), bytes.size());
}

void TZipForge::AddFromBuffer(const std::string &name, const void *data, std::size_t size) {
  RequireWritable("Add");
  // The source must live until the close writes it: give libzip its own copy.
  // libzip does not take ownership of an empty buffer, so an empty entry gets none.
  void *copy = nullptr;
  if (size) {
    copy = std::malloc(size);
    if (!copy) throw EZipError("Out of memory adding entry \"" + name + "\"");
    std::memcpy(copy, data, size);
  }
  zip_source_t *src = zip_source_buffer(za_, copy, size, copy ? 1 : 0);
  if (!src) {
    std::free(copy);
    throw EZipError("Cannot add entry \"" + name + "\": " + LibzipText(zip_strerror(za_)));
  }
  AddSource(name, src);
}

namespace {

// An archive in memory holding bytes as its one entry, deflated as asked, open
// for reading; null and error set when that fails. bytes need not outlive it.
zip_t *DeflatedAlone(std::string_view bytes, zip_int32_t method, zip_uint32_t level, std::string &error) {
  zip_error_t ze;
  zip_error_init(&ze);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &ze);
  zip_t *writer = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &ze) : nullptr;
  if (!writer) {
    error = LibzipText(zip_error_strerror(&ze));
    if (buffer) zip_source_free(buffer);
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_source_keep(buffer);  // the written bytes outlive the writer
  // Read only by the writer's close below: no copy of bytes is needed.
  zip_source_t *src = zip_source_buffer(writer, bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0);
  const zip_int64_t idx = src ? zip_file_add(writer, "entry", src, 0) : -1;
  if (src && idx < 0) zip_source_free(src);
  const bool added = idx >= 0 && zip_set_file_compression(writer, static_cast<zip_uint64_t>(idx), method, level) == 0;
  if (!added || zip_close(writer) != 0) {
    error = LibzipText(zip_strerror(writer));
    zip_discard(writer);
    zip_source_free(buffer);
    zip_error_fini(&ze);
    return nullptr;
  }
  zip_t *reader = zip_open_from_source(buffer, ZIP_RDONLY, &ze);
  if (!reader) {
    error = LibzipText(zip_error_strerror(&ze));
    zip_source_free(buffer);
  }
  zip_error_fini(&ze);
  return reader;
}

}  // namespace

void TZipForge::AddFromStreams(const std::vector<std::pair<std::string, TStream *>> &entries) {
  RequireWritable("Add");
  const zip_uint32_t level = CompressionLevel == TZFCompressionLevel::clFastest ? 1
                             : CompressionLevel == TZFCompressionLevel::clMax   ? 9
                                                                                : 6;
  if (CompressionLevel == TZFCompressionLevel::clNone) {
    for (const auto &[name, stream] : entries) AddFromStream(name, *stream);
    return;
  }
  std::vector<zip_t *> deflated(entries.size(), nullptr);
  std::vector<std::string> errors(entries.size());
  std::vector<std::function<void()>> tasks;
  for (std::size_t i = 0; i < entries.size(); ++i)
    tasks.push_back([&, i] {
      TStream &source = *entries[i].second;
      if (const auto *memory = dynamic_cast<const TMemoryStream *>(&source)) {
        deflated[i] = DeflatedAlone(memory->View(), ZIP_CM_DEFLATE, level, errors[i]);
        return;
      }
      source.SetPosition(0);
      std::string bytes(static_cast<std::size_t>(source.Size()), '\0');
      source.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
      deflated[i] = DeflatedAlone(bytes, ZIP_CM_DEFLATE, level, errors[i]);
    });
  try {
    threadpool::RunAll(tasks);
  } catch (...) {
    for (zip_t *z : deflated)
      if (z) zip_discard(z);
    throw;
  }
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (!deflated[i]) {
      for (zip_t *z : deflated)
        if (z) zip_discard(z);
      throw EZipError("Cannot add entry \"" + entries[i].first + "\": " + errors[i]);
    }
  // Kept until the archive is written: its new entries read from them.
  deflated_.insert(deflated_.end(), deflated.begin(), deflated.end());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Taken as deflated: the write copies these bytes, encrypting them only.
    zip_source_t *src = zip_source_zip(za_, deflated[i], 0, ZIP_FL_COMPRESSED, 0, -1);
    if (!src) throw EZipError("Cannot add entry \"" + entries[i].first + "\": " + LibzipText(zip_strerror(za_)));
    AddSource(entries[i].first, src);
  }
}

void TZipForge::FreeDeflated() {
  for (zip_t *z : deflated_) zip_discard(z);
  deflated_.clear();
}

void TZipForge::AddFromFile(const std::string &name, const std::string &path) {
  RequireWritable("Add");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    throw EZipError("Cannot add \"" + path + "\": no such file");
  zip_source_t *src = zip_source_file(za_, path.c_str(), 0, -1);
  if (!src) throw EZipError("Cannot add \"" + path + "\": " + LibzipText(zip_strerror(za_)));
  AddSource(name, src);
}

void TZipForge::AddSource(const std::string &name, zip_source_t *src) {
  changed_ = true;
  // A replaced entry would keep its old settings: drop it and add afresh.
  const std::int64_t old = Locate(name);
  if (old >= 0 && zip_delete(za_, static_cast<zip_uint64_t>(old)) != 0) {
    zip_source_free(src);
    throw EZipError("Cannot replace entry \"" + name + "\": " + LibzipText(zip_strerror(za_)));
  }
  const zip_int64_t idx = zip_file_add(za_, name.c_str(), src, ZIP_FL_ENC_CP437);
  if (idx < 0) {
    zip_source_free(src);
    throw EZipError("Cannot add entry \"" + name + "\": " + LibzipText(zip_strerror(za_)));
  }
  const auto u = static_cast<zip_uint64_t>(idx);
  const zip_uint32_t level = CompressionLevel == TZFCompressionLevel::clFastest ? 1
                             : CompressionLevel == TZFCompressionLevel::clMax   ? 9
                                                                                : 6;
  const zip_int32_t method = CompressionLevel == TZFCompressionLevel::clNone ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
  bool ok = zip_set_file_compression(za_, u, method, method == ZIP_CM_STORE ? 0 : level) == 0;
  if (ok && EncryptionMethod == TZFCryptoAlgorithm::caPkzipClassic && !Password.empty())
    ok = zip_file_set_encryption(za_, u, ZIP_EM_TRAD_PKWARE, Password.c_str()) == 0;
  if (ok) ok = zip_file_set_external_attributes(za_, u, 0, ZIP_OPSYS_DOS, faArchive) == 0;
  if (!ok) {
    const std::string text = LibzipText(zip_strerror(za_));
    zip_delete(za_, u);
    throw EZipError("Cannot add entry \"" + name + "\": " + text);
  }
}

void TZipForge::DeleteFiles(const std::string &name) {
  RequireWritable("Delete");
  const std::int64_t idx = Locate(name);
  if (idx >= 0 && zip_delete(za_, static_cast<zip_uint64_t>(idx)) == 0) changed_ = true;
}
