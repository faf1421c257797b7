// The picture archive "images.zip": pictures read on the screen's thread,
// downloaded ones stored behind it by TPictureWriter.
#include "UDB61Pictures.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <utility>

#include "UDB61.h"
#include "UTools.h"
#include "platform/core/FileLock.h"
#include "platform/core/ZipForge.h"

namespace fs = std::filesystem;

namespace {

// A data folder that went away (a network drive or a stick taken away) is not
// made again: the lock file and an empty archive would give it back, and the
// next start would take it for the data folder.
bool FolderOfExists(const std::string &file) {
  const fs::path folder = fs::path(file).parent_path();
  std::error_code ec;
  return folder.empty() || fs::is_directory(folder, ec);
}

// One rewrite of the archive with the pictures added (each in place of an
// entry of its name). An archive that cannot be opened or written stays as it
// was: libzip writes the new one beside it and renames it over only when whole.
void WritePictures(const std::string &path, const std::string &password,
                   const std::map<std::string, std::shared_ptr<const std::string>> &pictures) {
  TZipForge zip;
  zip.FileName = path;
  zip.Password = password;
  std::error_code ec;
  const bool missing = !fs::exists(path, ec) && !ec;
  if (missing && !FolderOfExists(path)) throw EZipError("Folder of \"" + path + "\" not found");
  zip.OpenArchive(missing ? TZipForge::kCreate : TZipForge::kOpenReadWrite);
  for (const auto &[name, bytes] : pictures) zip.AddFromBuffer(name, bytes->data(), bytes->size());
  zip.CloseArchive();
}

}  // namespace

// ---- TPictureWriter -------------------------------------------------------------------

TPictureWriter::TPictureWriter(std::string archivePath, std::string password)
    : archivePath_(std::move(archivePath)), password_(std::move(password)) {}

TPictureWriter::~TPictureWriter() {
  Wait();
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  queuedOrStopping_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void TPictureWriter::Add(const std::string &entryName, std::string bytes) {
  auto picture = std::make_shared<const std::string>(std::move(bytes));
  std::unique_lock lock(mutex_);
  queued_[entryName] = std::move(picture);
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { Run(); });
    } catch (...) {
      // No thread to be had (none left, or no memory for its start): written
      // here, as before. Left queued, it would wait for good.
      lock.unlock();
      WriteQueued();
      return;
    }
  }
  lock.unlock();
  queuedOrStopping_.notify_one();
}

std::shared_ptr<const std::string> TPictureWriter::Find(const std::string &entryName) const {
  const std::lock_guard lock(mutex_);
  // A picture queued again while its first copy is written is the newer one.
  if (const auto it = queued_.find(entryName); it != queued_.end()) return it->second;
  if (const auto it = writing_.find(entryName); it != writing_.end()) return it->second;
  return nullptr;
}

void TPictureWriter::Wait() {
  std::unique_lock lock(mutex_);
  if (Idle()) return;
  if (OnWait) {
    lock.unlock();
    OnWait();
    lock.lock();
  }
  written_.wait(lock, [this] { return Idle(); });
}

int TPictureWriter::Rewrites() const {
  const std::lock_guard lock(mutex_);
  return rewrites_;
}

void TPictureWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    queuedOrStopping_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
    if (queued_.empty()) return;
    lock.unlock();
    WriteQueued();
    lock.lock();
  }
}

void TPictureWriter::WriteQueued() {
  // Running copies take turns on the archive. What arrives while this one
  // waits for its turn goes into this write.
  std::optional<TFileLock> turn;
  try {
    if (FolderOfExists(archivePath_)) turn.emplace(archivePath_);
  } catch (...) {
    // no lock file to be had: written unlocked rather than not at all
  }
  {
    const std::lock_guard lock(mutex_);
    writing_ = std::move(queued_);
    queued_.clear();
    ++rewrites_;
  }
  // writing_ changes only under the mutex, and only here: read without it.
  try {
    WritePictures(archivePath_, password_, writing_);
  } catch (...) {
    // The archive stays as it was; the pictures are fetched again when next shown.
  }
  // The turn is given back before the write counts as done: whoever waited
  // for it may then take the archive at once (a read only tries).
  turn.reset();
  {
    const std::lock_guard lock(mutex_);
    writing_.clear();
  }
  written_.notify_all();
}

// ---- the catalogue's picture archive --------------------------------------------------

void TDB61::OpenImageArchive(unsigned mode) {
  DropImageArchive();
  auto zip = std::make_unique<TZipForge>();
  zip->FileName = ImageArchivePath();
  zip->Password = password_;
  std::error_code ec;
  if (!fs::exists(zip->FileName, ec)) {
    if (!FolderOfExists(zip->FileName)) throw EZipError("Folder of \"" + zip->FileName + "\" not found");
    // Under the lock, and looked at again: an empty archive must not take the
    // place of one that another running copy has just written. A read does
    // not wait for a write that holds it: that write makes the archive, and a
    // picture not in it yet is as good as missing (this object's own
    // downloads are shown from memory).
    std::optional<TFileLock> lock;
    if (mode == TZipForge::kOpenRead)
      lock.emplace(zip->FileName, std::try_to_lock);
    else
      lock.emplace(zip->FileName);
    if (lock->Busy()) throw EZipError("Archive \"" + zip->FileName + "\" is being written");
    if (!fs::exists(zip->FileName, ec)) {
      zip->OpenArchive(TZipForge::kCreate);
      zip->CloseArchive();
    }
  }
  zip->OpenArchive(mode);
  imageArchive_ = std::move(zip);
}

void TDB61::CloseImageArchive() {
  WaitForPictures();
  DropImageArchive();
}

void TDB61::DropImageArchive() {
  if (!imageArchive_) return;
  try {
    imageArchive_->CloseArchive();
  } catch (...) {
  }
  imageArchive_.reset();
}

void TDB61::WaitForPictures() {
  pictures_->Wait();
}

bool TDB61::LoadItemPicture(IPictureView &view, std::int32_t pictureId) {
  try {
    entryName_ = IntToStr(pictureId) + ".jpg";
    // Downloaded, its write still to come or running: shown from what arrived.
    if (const std::shared_ptr<const std::string> waiting = pictures_->Find(entryName_))
      return view.LoadFromJpeg(*waiting);
    OpenImageArchive(TZipForge::kOpenRead);
    TZFArchiveItem item;
    if (!imageArchive_->FindFirst(entryName_, item, TZipForge::faAnyFile)) {
      DropImageArchive();
      return false;
    }
    scratch_.Clear();
    // No picture is larger than a download may be.
    imageArchive_->MaxEntrySize = kMaxPictureBytes;
    imageArchive_->ExtractToStream(entryName_, scratch_);
    DropImageArchive();
    return view.LoadFromJpeg(scratch_.ToString());
  } catch (...) {
    DropImageArchive();
    return false;
  }
}

bool TDB61::ReadStorablePicture(const std::string &path, std::string &bytes) const {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= kMaxPictureBytes;
  if (ok) {
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ok = done == bytes.size();
  }
  ::close(fd);
  return ok && IsStorablePicture(bytes);
}

bool TDB61::IsStorablePicture(const std::string &bytes) const {
  if (bytes.size() < 5 || bytes.size() > static_cast<std::size_t>(kMaxPictureBytes)) return false;
  const auto at = [&bytes](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Every JPEG starts with the start-of-image marker and the next marker's FF.
  if (at(0) != 0xFF || at(1) != 0xD8 || at(2) != 0xFF) return false;
  // A whole one ends with the end-of-image marker. The decoder fills a cut
  // picture's missing part with grey and reports no failure, so without this
  // a half picture would be kept for good.
  if (at(bytes.size() - 2) != 0xFF || at(bytes.size() - 1) != 0xD9) return false;
  try {
    return !PictureDecodes || PictureDecodes(bytes);
  } catch (...) {
    return false;
  }
}

void TDB61::AddImageFile(const std::string &path) {
  try {
    // The bytes checked are the bytes stored: the file is done with here, and a
    // later download under its name cannot change or lose what is queued.
    std::string bytes;
    if (ReadStorablePicture(path, bytes)) pictures_->Add(fs::path(path).filename().string(), std::move(bytes));
  } catch (...) {
  }
  EraseFile(path);
}

void TDB61::AddImage(const std::string &path, std::string bytes) {
  try {
    if (IsStorablePicture(bytes)) pictures_->Add(fs::path(path).filename().string(), std::move(bytes));
  } catch (...) {
  }
  EraseFile(path);
}
