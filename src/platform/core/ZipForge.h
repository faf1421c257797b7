#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Streams.h"

// The archive component of the catalogue: a ZIP file opened for one operation,
// entries found by their exact name, extracted to streams, added from streams.
// Changes are written on CloseArchive into a new file that then takes the old
// one's place, so a close that fails leaves the old archive as it was.

class EZipError : public Exception {
 public:
  using Exception::Exception;
};

namespace zippipe {
struct TRawEntry;
}

// What tells a file from another one put in its place under the same name.
struct TFileStamp {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
  std::int64_t Size = 0;
  std::int64_t ModifiedNs = 0;
  bool operator==(const TFileStamp &) const = default;
  // false when the file cannot be looked at
  static bool Of(const std::string &path, TFileStamp &stamp);
};

enum class TZFCompressionLevel { clNone, clFastest, clNormal, clMax };
enum class TZFCryptoAlgorithm { caNone, caPkzipClassic };
enum TZFShareMode { smShareDenyNone, smShareDenyWrite, smShareExclusive };

struct TZFArchiveItem {
  std::string FileName;  // the stored name, raw bytes
  std::int64_t UncompressedSize = 0;
  std::int64_t CompressedSize = 0;
  std::uint32_t ExternalFileAttributes = 0;
  bool Encrypted = false;
  std::int64_t Index = -1;
};

struct TZFOptions {
  TZFShareMode ShareMode = smShareDenyWrite;  // kept for the callers; file sharing is not locked here
};

class TZipForge {
 public:
  // Attribute masks for FindFirst.
  static constexpr int faArchive = 32;
  static constexpr int faAnyFile = 0x3F;
  // Open modes (the original component's file mode numbers).
  static constexpr unsigned kOpenRead = fmOpenRead | fmShareDenyNone;  // 64
  static constexpr unsigned kOpenReadWrite = fmOpenReadWrite;          // 2
  static constexpr unsigned kCreate = fmCreate;                        // 65535

  TZipForge();
  // Closes an open archive; errors of that close are dropped.
  ~TZipForge();
  TZipForge(const TZipForge &) = delete;
  TZipForge &operator=(const TZipForge &) = delete;

  std::string FileName;
  // When set, the archive is read from these bytes instead (FileName only names
  // it in messages); it opens for reading only.
  std::shared_ptr<const std::string> Bytes;
  // Raw password bytes; the build's archive password unless set otherwise.
  std::string Password;
  TZFOptions Options;
  TZFCompressionLevel CompressionLevel = TZFCompressionLevel::clFastest;
  TZFCryptoAlgorithm EncryptionMethod = TZFCryptoAlgorithm::caPkzipClassic;
  // When set, an open for writing goes on only while the archive is still
  // this file. Whatever the open, a close writes only over the file it
  // opened: another one put in its place meanwhile (an update renamed over
  // it) stays, and the close raises EZipError.
  std::optional<TFileStamp> WriteOver;
  // The file that the last close wrote; none when it wrote nothing.
  const std::optional<TFileStamp> &Written() const { return written_; }
  // An entry of an archive file open for reading that holds at least this
  // many bytes is read past libzip, decrypted, inflated and checked on three
  // threads at once (ZipPipeline.h); the content and every error are libzip's.
  // From about 256 KB on that is quicker than libzip alone; at 1 MB twice as quick.
  static constexpr std::int64_t kStagedFrom = 1 << 20;
  std::int64_t StagedFrom = kStagedFrom;
  // The extractions since the open that took that way.
  int StagedExtractions() const { return staged_; }
  // Every entry is extracted into memory somewhere: one whose stated size is
  // larger is refused before a byte of it is read, and none gives more bytes
  // than its stated size (libzip itself only compares the CRC at the end, so a
  // few kilobytes could inflate to gigabytes first).
  static constexpr std::int64_t kMaxEntrySize = 0x7FFFFFFF;
  std::int64_t MaxEntrySize = kMaxEntrySize;

  // mode: fmOpenRead | fmShareDenyNone (64), fmOpenReadWrite (2) or fmCreate (65535).
  // Reading and writing need an existing archive; create makes a new empty one.
  void OpenArchive(unsigned mode);
  // Writes the changes (if any) and closes. Raises EZipError when writing fails
  // or the file is marked read-only; the archive file is then unchanged and this
  // object closed.
  void CloseArchive();
  bool Active() const { return za_ != nullptr; }

  // The entry whose stored name equals name byte for byte (attributes as masked).
  bool FindFirst(const std::string &name, TZFArchiveItem &item, int attributes = faAnyFile);
  std::vector<std::string> EntryNames();

  // Appends the entry's content at the stream's position. written, when given,
  // runs whenever the target's content has changed: after each block, and
  // after a staged extraction that failed set the target back. It runs on
  // the thread that writes the target, which need not be the caller's, and
  // may touch nothing but the target and its own state.
  void ExtractToStream(const std::string &name, TStream &target, const std::function<void()> &written = nullptr);
  std::string ExtractToString(const std::string &name);
  // Adds the whole source (from position 0) as the entry name, in place of an
  // entry of that name: deflated at CompressionLevel, encrypted with Password.
  void AddFromStream(const std::string &name, TStream &source);
  void AddFromBuffer(const std::string &name, const void *data, std::size_t size);
  // The same for several entries, each deflated on a thread of the pool here,
  // so that CloseArchive only encrypts and writes them. Throws before adding
  // any entry when one cannot be deflated.
  void AddFromStreams(const std::vector<std::pair<std::string, TStream *>> &entries);
  // The same from a file, which libzip reads only when CloseArchive writes: the
  // file must stay until then, and is never held in memory whole.
  void AddFromFile(const std::string &name, const std::string &path);
  void DeleteFiles(const std::string &name);

  // Renames from over the archive at a moment when no copy of the program is
  // writing it: a write holds the folder's lock from its look at the file
  // (still the one it opened?) until its new file has taken the archive's
  // place, so the file renamed here is never written over. False when the
  // rename fails.
  static bool ReplaceArchiveFile(const std::string &from, const std::string &archivePath);

  // Removes what writes of this archive that were cut off (a killed program)
  // left beside it: files "<archive>.XXXXXX" of this user that are empty or a
  // ZIP without its end. Nothing when any copy of the program is writing in
  // the folder now. Gives the number of files removed.
  static int RemoveStaleTemporaries(const std::string &archivePath);

 private:
  void OpenBytes(unsigned mode);
  void RequireOpen(const char *what) const;
  void RequireWritable(const char *what) const;
  std::int64_t Locate(const std::string &name);
  // Adds (or replaces) the entry from src, which it owns from here on.
  void AddSource(const std::string &name, struct zip_source *src);

  void FreeDeflated();
  // The staged extraction of entry idx into target; false leaves target as it
  // was, for libzip to extract the entry (or raise its error).
  bool ExtractInStages(std::int64_t idx, const std::string &name, TStream &target,
                       const std::function<void()> &written);

  struct zip *za_ = nullptr;
  // The file opened: FileName, or for a write the file that a link of that
  // name points to.
  std::string path_;
  std::vector<struct zip *> deflated_;  // read by za_'s entries until it is written
  bool readOnly_ = false;
  bool changed_ = false;
  std::optional<TFileStamp> opened_;   // the file opened for writing
  std::optional<TFileStamp> written_;  // entries added or deleted since the open
  // The archive file once more, for the staged extraction, and its central
  // directory as read there (null when it could not be read plainly).
  int fd_ = -1;
  int staged_ = 0;
  bool directoryRead_ = false;
  std::unique_ptr<std::vector<zippipe::TRawEntry>> directory_;
};

// The archive password of the build as a byte string.
std::string DefaultArchivePassword();
