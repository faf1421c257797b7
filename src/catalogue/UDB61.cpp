#include "UDB61.h"

#include <future>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <utility>

#include "UTools.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty text for a row outside the list, which also covers a list whose entry was missing
// from the archive.
std::string Line(const TLineList &list, std::int32_t row) {
  if (row < 0 || row >= list.Count()) return "";
  return list[row];
}

}  // namespace

TDB61::TDB61(const std::string &archivePath, const std::string &password)
    : archivePath_(archivePath), password_(password) {
  std::string folder = fs::path(archivePath).parent_path().string();
  if (folder.empty()) folder = ".";
  dataFolder_ = AddBackslash(folder);
  pictures_ = std::make_unique<TPictureWriter>(ImageArchivePath(), password_);
}

TDB61::~TDB61() {
  if (relationIndexBuild_.valid()) relationIndexBuild_.wait();
  WaitForStore();
  // Nothing downloaded is lost at a reload or the program's end.
  WaitForPictures();
  CloseArchive();
  CloseImageArchive();
}

void TDB61::PrepareRelationIndex() {
  if (relationIndexBuild_.valid() || relationIndex_.BuiltFromSize() == Relations.Size()) return;
  try {
    relationIndexBuild_ = std::async(std::launch::async, [this] { relationIndex_.Build(Relations); });
  } catch (const std::system_error &) {
    // no thread to be had: the first item page builds it
  }
}

const TRelationIndex &TDB61::RelationIndex() {
  if (relationIndexBuild_.valid()) {
    try {
      relationIndexBuild_.get();
    } catch (...) {
      // built again below, where a failure reaches the caller as before
      relationIndex_ = TRelationIndex();
    }
  }
  if (relationIndex_.BuiltFromSize() != Relations.Size()) relationIndex_.Build(Relations);
  return relationIndex_;
}

std::int64_t TDB61::HalfOfMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return TZipForge::kMaxEntrySize;
  return static_cast<std::int64_t>(pages) / 2 * pageSize;
}

void TDB61::Progress(std::uint8_t percent) {
  if (OnProgress) OnProgress(percent);
}

// ---- archives ----------------------------------------------------------------------

void TDB61::OpenArchive(unsigned mode) {
  // Reading may go on beside a store: the archive read stays whole until the
  // store's new file takes its place in one rename.
  if ((mode & 3) != fmOpenRead || mode == TZipForge::kCreate) WaitForStore();
  DropArchive();
  auto zip = std::make_unique<TZipForge>();
  zip->FileName = archivePath_;
  zip->Bytes = archiveBytes_;
  zip->Password = password_;
  zip->Options.ShareMode = smShareDenyNone;
  zip->MaxEntrySize = std::min(zip->MaxEntrySize, MemoryForEntries);
  if ((mode & 3) != fmOpenRead && mode != TZipForge::kCreate) zip->WriteOver = archiveStamp_;
  zip->OpenArchive(mode);
  archive_ = std::move(zip);
}

void TDB61::CloseArchive() {
  WaitForStore();
  DropArchive();
}

void TDB61::WaitForStore() {
  if (!store_.valid()) return;
  // The store swallows its own errors.
  if (const std::optional<TFileStamp> written = store_.get()) archiveStamp_ = written;
}

void TDB61::DropArchive() {
  if (!archive_) return;
  try {
    archive_->CloseArchive();
    if (archive_->Written()) archiveStamp_ = archive_->Written();
  } catch (...) {
  }
  archive_.reset();
}

bool TDB61::Extract(TStream &target, const std::string &entryName) {
  target.SetPosition(0);
  OpenArchive(TZipForge::kOpenRead);
  try {
    TZFArchiveItem item;
    const bool found = archive_->FindFirst(entryName, item, TZipForge::faAnyFile);
    if (found) archive_->ExtractToStream(entryName, target);
    DropArchive();
    return found;
  } catch (...) {
    DropArchive();
    throw;
  }
}

bool TDB61::ExtractEntry(TStream &target, const std::string &entryName, std::uint8_t progress) {
  const bool found = Extract(target, entryName);
  Progress(progress);
  return found;
}

bool TDB61::LoadStringsEntry(TLineList &list, const std::string &entryName, std::uint8_t progress) {
  list.Clear();
  TMemoryStream ms;
  if (!ExtractEntry(ms, entryName, progress)) return false;
  // One line per item record: no more than the item table can hold.
  list.SetText(ms.View(), MostRowsOf(Items.Size()));
  return true;
}

void TDB61::StoreEntry(TStream &stream, const std::string &entryName) {
  StoreEntries({{entryName, &stream}});
}

// ---- opening -------------------------------------------------------------------------

std::string TDB61::Open() {
  WaitForStore();
  // The open removes what cut-off writes left beside "images.zip"; a running
  // write of this object ends first (another copy's is kept by its folder lock).
  WaitForPictures();
  // The open replaces the tables a relation index build may still be reading;
  // what it built describes tables that are gone.
  if (relationIndexBuild_.valid()) {
    try {
      relationIndexBuild_.get();
    } catch (...) {
    }
  }
  relationIndex_ = TRelationIndex();
  Progress(0);
  if (!archiveBytes_) {
    // A program killed while storing back leaves its unfinished archive beside.
    TZipForge::RemoveStaleTemporaries(archivePath_);
    TZipForge::RemoveStaleTemporaries(ImageArchivePath());
    std::error_code ec;
    if (!fs::is_regular_file(archivePath_, ec))
      return "Error opening database: File " + archivePath_ + " not found.";
    TFileStamp read;
    if (TFileStamp::Of(archivePath_, read))
      archiveStamp_ = read;
    else
      archiveStamp_.reset();
  }
  try {
    Progress(2);
    LoadEntries();
    Progress(97);
    GetStatistics();
    Progress(100);
  } catch (const std::exception &e) {
    CloseArchive();
    return std::string("Error opening database: ") + e.what();
  }
  return "";
}

// ---- language and texts ----------------------------------------------------------------

std::string TDB61::LoadLanguage(std::uint8_t language) {
  try {
    language_ = language;
    // Has to come before the captions and item names below, as both are built from descriptor
    // texts in the selected language.
    Descriptors.SetLanguage(language);
    for (std::size_t i = 0; i < kCaptionIds.size(); ++i) CaptionTexts[i] = GetText(kCaptionIds[i]);

    // The finished name list is kept per language, for example as "44.dbz"; only when it is
    // missing are the names built from the items and stored.
    const std::string entry = IntToStr(language) + ".dbz";
    if (LoadStringsEntry(ItemNames, entry, 100)) return "";

    ItemNames.Clear();
    Items.SetPosition(0);
    while (!Items.Eof()) {
      Items.ReadRecord();
      // Exactly one line per item in table order, even for an empty name, because GetItemName
      // finds its line by the item's row.
      ItemNames.Add(BuildItemName(Items.Rec));
    }
    scratch_.Clear();
    scratch_.WriteString(ItemNames.Text());
    // Not being able to open the archive for writing is reported; a failed
    // write after that only means the list is built again next time.
    try {
      OpenArchive(TZipForge::kOpenReadWrite);
    } catch (const std::exception &e) {
      CloseArchive();
      return e.what();
    }
    try {
      archive_->AddFromStream(entry, scratch_);
    } catch (...) {
    }
    CloseArchive();
  } catch (const std::exception &e) {
    CloseArchive();
    return e.what();
  }
  return "";
}

std::string TDB61::BuildItemName(const recItem &item) {
  // Templates and yield suffixes apply to type 2 alone; other items are named by the descriptor
  // with their own id.
  if (item.Type != 2) return Descriptors.GetText(item.Id);
  std::string name = item.NameTemplate.empty() ? item.LongText : ResolveTemplate(item.NameTemplate);
  const std::string suffix = SupplySuffix(item);
  // The suffix can begin with a blank when NZ2 is 0: with only NZ5 = 12 it is " 12 ml", and "Ink"
  // becomes "Ink, 12 ml".
  if (!suffix.empty()) name += ", " + Trim(suffix);
  return name;
}

std::string TDB61::ResolveTemplate(std::string text) {
  // A descriptor whose text holds its own reference would let the text grow
  // faster than the scan moves on; no real name comes near the longest text a
  // table can hold, so the resolving stops there.
  constexpr std::size_t kLongestName = 65535;
  std::size_t i = 0;
  while (i < text.size() && text.size() <= kLongestName) {
    if (text[i] == '#') {
      // A reference is '#' with up to 8 characters that together form a number, such as
      // "#50078892". If they do not, the '#' stays as ordinary text.
      const std::string digits = text.substr(i + 1, 8);
      std::int32_t id = 0;
      if (!digits.empty() && TryStrToInt(digits, id)) {
        const std::string t = GetText(id);
        // Replaces every occurrence of this reference at once, then moves past the text inserted
        // here, so that the scan does not go through it again.
        text = ReplaceAll(text, "#" + digits, t);
        i += t.size();
        continue;
      }
    }
    ++i;
  }
  return text;
}

std::string TDB61::SupplySuffix(const recItem &item) {
  // Only categories whose nine digits start with 1452 get a suffix, and a ready text in SZ2
  // replaces the computed one.
  if (item.Category < 145200000 || item.Category > 145299999) return "";
  if (!item.SZ2.empty()) return item.SZ2;
  std::string s;
  // The amounts are strung together, not chosen between: NZ2 = 500 and NZ3 = 5 give "500", the
  // unit text and "/5%", and NZ5 may follow. NZ3 counts only together with NZ2.
  if (item.NZ2 != 0) {
    s += IntToDottedStr(item.NZ2) + " " + GetText(99900156);
    if (item.NZ3 != 0) s += "/" + IntToStr(item.NZ3) + "%";
  }
  if (item.NZ4 != 0) s += " " + IntToStr(item.NZ4) + " " + GetText(99900344);
  if (item.NZ5 != 0) s += " " + IntToStr(item.NZ5) + " ml";
  if (item.NZ6 != 0) s += " " + IntToStr(item.NZ6) + " " + GetText(99900521);
  return s;
}

std::string TDB61::GetText(std::int32_t id) {
  if (id < 0) return "";
  return Descriptors.GetText(id);
}

std::string TDB61::GetTextByName(const std::string &key) {
  std::int32_t id = 0;
  if (key.empty() || !itemIndex_.CaptionKeyId(Items, key, id)) return "";
  return GetText(id);
}

std::string TDB61::GetLanguageNames() {
  LanguageNames.Clear();
  Languages.SetPosition(0);
  while (!Languages.Eof()) {
    Languages.ReadRecord();
    LanguageNames.Add(Languages.Rec.Name);
  }
  return LanguageNames.CommaText();
}

recStatistics TDB61::GetStatistics() {
  Statistics.SetPosition(0);
  Statistics.ReadRecord();
  return Statistics.Rec;
}

std::string TDB61::GetItemName(const recItem &item) const {
  return Line(ItemNames, item.Row);
}
std::string TDB61::GetItemEAN(const recItem &item) const {
  return Line(EanLines, item.Row);
}
std::string TDB61::GetItemRefs(const recItem &item) const {
  return Line(RefLines, item.Row);
}
std::string TDB61::GetItemComSupplies(const recItem &item) const {
  return Line(ComSuppliesLines, item.Row);
}

std::int32_t TDB61::GetQualifierId(const std::string &name, std::int32_t category) {
  auto &known = qualifierIds_.For(Qualifiers.Size());
  const auto [it, fresh] = known.try_emplace({name, category}, 0);
  if (!fresh) return it->second;
  Qualifiers.SetPosition(0);
  while (!Qualifiers.Eof()) {
    Qualifiers.ReadRecord();
    const recQualifier &q = Qualifiers.Rec;
    if (q.From <= category && category <= q.To && q.Name == name) return it->second = q.Value;
  }
  return 0;
}

std::string TDB61::GetQualifierText(const std::string &name, std::int32_t category) {
  const std::int32_t id = GetQualifierId(name, category);
  return id == 0 ? std::string() : GetText(id);
}

std::string TDB61::GetQualifierName(std::int32_t value, std::int32_t category) {
  auto &known = qualifierNames_.For(Qualifiers.Size());
  const auto [it, fresh] = known.try_emplace({value, category});
  if (!fresh) return it->second;
  Qualifiers.SetPosition(0);
  while (!Qualifiers.Eof()) {
    Qualifiers.ReadRecord();
    const recQualifier &q = Qualifiers.Rec;
    if (q.From <= category && category <= q.To && q.Value == value && !q.Name.empty()) return it->second = q.Name;
  }
  return "";
}

const recBrand &TDB61::BrandOf(std::int32_t id) {
  auto &known = brands_.For(Brands.Size(), Brands.Index.Size());
  const auto it = known.find(id);
  if (it != known.end()) return it->second;
  return known.emplace(id, Brands.GetRecord(id)).first->second;
}

std::int32_t TDB61::FindBrandId(const std::string &name) {
  std::string mainName;
  return ResolveBrand(name, mainName);
}

// Finds the brand by name regardless of case and follows an alias to its main brand. The result is
// -1 for an unknown or empty name; mainName is filled only when an alias was followed.
std::int32_t TDB61::ResolveBrand(const std::string &name, std::string &mainName) {
  mainName.clear();
  if (name.empty()) return -1;
  const std::string wanted = UpperCase(name);
  std::int32_t current = -1;
  Brands.SetPosition(0);
  while (!Brands.Eof()) {
    Brands.ReadRecord();
    if (UpperCase(Brands.Rec.Name) == wanted) {
      current = Brands.Rec.Id;
      break;
    }
  }
  if (current == -1) return -1;
  // A brand without relations stands for itself.
  if (!Relations.Locate(current)) return current;
  for (;;) {
    const recItem2Item &r = Relations.Rec;
    // Reads on from the located record while the item stays the same, which relies on an item's
    // relations being stored together. Once an alias was followed, current is the main brand, so
    // the next record ends the loop unless it belongs to that brand.
    if (r.Item != current) break;
    if (r.Type == 5 && r.Subtype == 6) {
      current = r.Related;
      mainName = Brands.GetRecord(current).Name;
    }
    // Tested after the record was used, so the last relation of the table still counts.
    if (Relations.Eof()) break;
    Relations.ReadRecord();
  }
  return current;
}

// ---- pictures and files ----------------------------------------------------------------

void TDB61::LoadPicture(IPictureView &view, const std::string &entryName) {
  entryName_ = entryName;
  scratch_.Clear();
  if (!Extract(scratch_, entryName))
    throw Exception("Picture \"" + entryName + "\" not found in the catalogue");
  if (!view.LoadFromJpeg(scratch_.ToString()))
    throw Exception("Picture \"" + entryName + "\" is not a readable JPEG picture");
}

void TDB61::LoadPictureViaFile(IPictureView &view, const std::string &entryName) {
  entryName_ = entryName;
  scratch_.Clear();
  if (!Extract(scratch_, entryName))
    throw Exception("Picture \"" + entryName + "\" not found in the catalogue");
  // A name of this call's own: the temporary folder is shared with other
  // running copies, which show the same pictures at the same moments (the
  // start), and never written through a name someone else placed there.
  std::string file = TempFolder() + "pic891.XXXXXX.jpg";
  const int fd = ::mkostemps(file.data(), 4, O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot create file \"" + file + "\". " + SysErrorMessage(errno));
  const std::string_view bytes = scratch_.View();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) {
    EraseFile(file);
    throw EInOutError("Cannot write file \"" + file + "\"");
  }
  const bool loaded = view.LoadFromFile(file);
  EraseFile(file);
  if (!loaded) throw Exception("Picture \"" + entryName + "\" is not a readable JPEG picture");
}

bool TDB61::ExtractToFile(const std::string &entryName, const std::string &path) {
  TMemoryStream ms;
  if (!Extract(ms, entryName)) return false;
  // Another copy may be reading the file right now (the layout, the help):
  // it keeps the old one or gets the new one whole, never a part of it.
  WriteFileReplacing(path, ms.ToString(), 0644);
  return true;
}

std::unique_ptr<TIniFile> TDB61::OpenIniEntry(const std::string &entryName) {
  entryName_ = entryName;
  // Only ever a file directly in the data folder.
  const std::string path = dataFolder_ + fs::path(entryName).filename().string();
  TMemoryStream ms;
  if (!Extract(ms, entryName)) {
    // A catalogue without the entry gives an empty layout, not an older file's.
    EraseFile(path);
    return std::make_unique<TIniFile>(TIniFile::FromBytes({}));
  }
  // Read from the entry itself, not back from the file: a data folder this
  // user cannot write (another user's install) keeps the file an older
  // catalogue left, and another copy may replace the file meanwhile.
  try {
    WriteFileReplacing(path, ms.ToString(), 0644);
  } catch (const EInOutError &) {
  }
  return std::make_unique<TIniFile>(TIniFile::FromBytes(ms.View()));
}

std::string TDB61::ShowHelp() {
  const std::string name = "Help" + IntToStr(language_) + ".pdf";
  const std::string file = dataFolder_ + name;
  const std::string english = dataFolder_ + "Help44.pdf";
  const std::string fault = "The help cannot be shown: ";
  // The desktop may know no program for PDF files.
  const auto open = [&fault](const std::string &path) {
    return ShellOpen(path) ? std::string() : fault + "no program to open \"" + path + "\" was found.";
  };
  std::error_code ec;
  if (fs::exists(file, ec)) return open(file);
  std::string failed;
  try {
    if (!ExtractToFile(name, file)) ExtractToFile("Help44.pdf", file);
  } catch (const std::exception &e) {
    failed = e.what();
  } catch (...) {
    failed = "\"" + name + "\" cannot be read from the catalogue.";
  }
  if (fs::exists(file, ec)) return open(file);
  if (fs::exists(english, ec)) return open(english);
  if (!failed.empty()) return fault + failed;
  return fault + "the catalogue holds no help file (\"" + name + "\"" +
         (name == "Help44.pdf" ? "" : " or \"Help44.pdf\"") + ").";
}
