#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "UDB61Pictures.h"
#include "UDBrecords.h"
#include "UItemIndex.h"
#include "ULineList.h"
#include "URelatedItems.h"
#include "USearchTexts.h"
#include "platform/core/Classes.h"
#include "platform/core/IniFile.h"
#include "platform/core/PictureView.h"
#include "platform/core/Streams.h"
#include "platform/core/ZipForge.h"

// Progress of TDB61::Open, in percent.
using TProgressEvent = std::function<void(std::uint8_t percent)>;

// The catalogue object: reads "db61.zip" into memory (tables, indexes, per-row
// lists), answers texts and lookups, and reads pictures from "db61.zip" and
// "images.zip". Archives are opened and closed around each operation.
class TDB61 {
 public:
  // archivePath: full path of "db61.zip". password: of both archives.
  explicit TDB61(const std::string &archivePath, const std::string &password = DefaultArchivePassword());
  ~TDB61();
  TDB61(const TDB61 &) = delete;
  TDB61 &operator=(const TDB61 &) = delete;

  // ---- opening ----
  // Loads every table, index and list; "" on success, else the error text.
  std::string Open();
  TProgressEvent OnProgress;
  // Table entries that the last Open did not find (a missing table reads as
  // empty, which a catalogue in use tolerates but a new one must not have).
  const std::vector<std::string> &MissingTables() const { return missingTables_; }
  // False: Open builds what is missing in memory only and writes nothing back
  // (checking a file that is not the catalogue in use yet).
  bool StoreBack = true;
  // Reads the catalogue from these bytes (a whole "db61.zip") instead of the
  // file; nothing is ever written back to them (checking a catalogue in memory).
  void UseArchiveBytes(std::shared_ptr<const std::string> bytes) { archiveBytes_ = std::move(bytes); }
  // The entries of an open together, as the archive states their sizes, may
  // take this many bytes of memory at most (and no single extracted entry
  // more): half of the computer's memory. A damaged or hostile archive is
  // refused with a message before it is read, instead of taking all of it.
  std::int64_t MemoryForEntries = HalfOfMemory();
  static std::int64_t HalfOfMemory();

  // Archive access for one operation. Modes: TZipForge::kOpenRead (64),
  // kOpenReadWrite (2), kCreate (65535). Close ignores every error. An open
  // for writing, and every close, first waits for what the last Open still
  // stores back, so that nothing writes or replaces the archive meanwhile.
  void OpenArchive(unsigned mode);
  void CloseArchive();
  // Waits until what the last Open built is stored back (or failed to be).
  void WaitForStore();
  // "images.zip" in the data folder, created empty first when missing; a read
  // fails (EZipError) rather than wait while a write is making it. The close
  // first waits for the pictures still being stored (WaitForPictures).
  void OpenImageArchive(unsigned mode);
  void CloseImageArchive();

  // Extracts the entry (exact name) into target from position 0; then reports
  // progress (found or not). True when the entry exists.
  bool ExtractEntry(TStream &target, const std::string &entryName, std::uint8_t progress);
  // Empties the list and loads it from the entry's text lines; true when found.
  bool LoadStringsEntry(TLineList &list, const std::string &entryName, std::uint8_t progress);
  // Adds the whole stream as the entry, replacing one of that name. Best effort:
  // every error is swallowed.
  void StoreEntry(TStream &stream, const std::string &entryName);

  // ---- language, texts, lookups ----
  // Caption texts and item names of the language; "" on success, else the message.
  std::string LoadLanguage(std::uint8_t language);
  std::uint8_t CurrentLanguage() const { return language_; }
  // Descriptor text in the current language; "" for an id below 0.
  std::string GetText(std::int32_t id);
  // Text of the caption key (the first item of Type 0 whose LongText is the key).
  std::string GetTextByName(const std::string &key);
  // Names of "language.dbz" as comma text.
  std::string GetLanguageNames();
  // The one statistics record (also left as Statistics.Rec).
  recStatistics GetStatistics();

  // Line Row of the per-row lists; "" for a Row outside the list.
  std::string GetItemName(const recItem &item) const;
  std::string GetItemEAN(const recItem &item) const;
  std::string GetItemRefs(const recItem &item) const;
  std::string GetItemComSupplies(const recItem &item) const;

  // Attribute captions by column name ("NZ1" .. "BOOL6") and category code.
  // Answers are kept per catalogue: lists ask them row after row.
  std::int32_t GetQualifierId(const std::string &name, std::int32_t category);
  std::string GetQualifierText(const std::string &name, std::int32_t category);
  std::string GetQualifierName(std::int32_t value, std::int32_t category);

  // Brand by name (letters a to z in any case), following alias relations; -1 when none.
  std::int32_t FindBrandId(const std::string &name);
  // As FindBrandId; mainName is the name of the brand an alias led to, else "".
  std::int32_t ResolveBrand(const std::string &name, std::string &mainName);

  // ---- pictures and files ----
  // JPEG entry of "db61.zip" into the view; a missing entry or a bad picture throws.
  void LoadPicture(IPictureView &view, const std::string &entryName);
  // The same through a file "pic891.XXXXXX.jpg" of its own in TempFolder(),
  // erased afterwards.
  void LoadPictureViaFile(IPictureView &view, const std::string &entryName);
  // Entry "<pictureId>.jpg" of "images.zip", or the picture of that name
  // still being stored; false on any failure (view unchanged).
  bool LoadItemPicture(IPictureView &view, std::int32_t pictureId);
  // Moves a downloaded file into "images.zip" under its file name when it is a
  // whole JPEG picture of at most kMaxPictureBytes that decodes (anything else,
  // such as a proxy's HTML page or a cut picture, is never stored, so it is
  // fetched again next time); the file is erased in every case;
  // failures are swallowed. The picture is read here and written into the
  // archive behind the caller (UDB61Pictures.h), with the others that arrive
  // meanwhile; LoadItemPicture finds it at once. Running copies take turns:
  // the archive is locked from its open to its close.
  void AddImageFile(const std::string &path);
  // The same with the file's bytes as this program received them: another
  // running copy on the data folder may have taken the file or put its own there.
  void AddImage(const std::string &path, std::string bytes);
  // Until every picture AddImageFile took is written into "images.zip" (or
  // its write failed). Open, CloseImageArchive and the destructor wait so.
  void WaitForPictures();
  // What stores the pictures: its counters and seams, for tests.
  TPictureWriter &PictureWriter() { return *pictures_; }
  // The largest picture that is stored; picture downloads stop past it.
  static constexpr std::int64_t kMaxPictureBytes = 4 << 20;
  // Whether bytes decode as a JPEG picture; the screens give their decoder.
  // Unset, only the JPEG start marker is looked at.
  std::function<bool(const std::string &bytes)> PictureDecodes;
  // Extracts the entry into the data folder and reads it as an INI file.
  std::unique_ptr<TIniFile> OpenIniEntry(const std::string &entryName);
  // Opens "Help<language>.pdf" (extracted to the data folder; English when missing).
  // Empty when the desktop took the file, else why no help opened (for the user).
  std::string ShowHelp();

  const std::string &ArchivePath() const { return archivePath_; }
  // Folder of the archive with a trailing separator.
  const std::string &DataFolder() const { return dataFolder_; }

  // ---- tables (screens scan them directly) ----
  dbBrand Brands;
  dbItem Items;
  dbItem2Item Relations;
  dbDescriptor Descriptors;
  dbIdentifier Identifiers;
  dbQualifier Qualifiers;
  dbReseller Resellers;
  dbResellerItem ResellerItems;
  dbLanguage Languages;
  dbStatistics Statistics;
  // What the search compares, taken from Items and Identifiers at the first
  // search and again once they changed (USearchTexts.h).
  mutable seekscan::TSearchTextsSlot SearchTexts;

  // Relations by item and by related item, built at the first call and again
  // when the relation table changed size.
  const TRelationIndex &RelationIndex();
  // Record positions in table order (built as RelationIndex): the products of
  // exactly this category code, and the items of a brand.
  std::span<const std::int32_t> ProductsOfCategory(std::int32_t code) {
    return itemIndex_.ProductsOfCategory(Items, code);
  }
  std::span<const std::int32_t> ItemsOfBrand(std::int32_t brand) { return itemIndex_.ItemsOfBrand(Items, brand); }
  // Brands.GetRecord(id), kept per catalogue for lists that ask it row after
  // row; valid until the brand table changes.
  const recBrand &BrandOf(std::int32_t id);
  // Starts building the relation index on a thread of its own, so that the
  // first item page finds it ready; RelationIndex waits for it. Call once the
  // catalogue is open (the tables are only read from then on).
  void PrepareRelationIndex();

  // ---- per-row lists ----
  TStringList LanguageNames;
  TLineList ItemNames;
  TLineList EanLines;
  TLineList RefLines;
  TLineList ComSuppliesLines;

  // Descriptor ids of the 24 caption texts, in loading order, and their texts.
  static constexpr std::array<std::int32_t, 24> kCaptionIds = {
      99900156, 99900344, 99900521, 99901371, 99900495, 99900491, 99900127, 99900104,
      50072460, 99900124, 99900962, 99901911, 99900178, 99900697, 99900332, 50074233,
      50074235, 50074234, 50074237, 50074238, 50074239, 50074240, 50074241, 50074242};
  std::array<std::string, 24> CaptionTexts;

 private:
  void Progress(std::uint8_t percent);
  // Extraction without a progress report (pictures, files).
  bool Extract(TStream &target, const std::string &entryName);
  bool ExtractToFile(const std::string &entryName, const std::string &path);
  // The entries of an open (UDB61Open.cpp): extracted on several threads,
  // what is missing built and stored back in one write.
  void LoadEntries();
  void BuildEanLines();
  void BuildRefLines();
  // The item's line of each list.
  std::string EanLineOf(const recItem &item) const;
  std::string RefLineOf(const recItem &item) const;
  void StoreEntries(const std::vector<std::pair<std::string, TStream *>> &entries);
  // An entry whose bytes the store writes into the stream it is given.
  using TMadeEntry = std::pair<std::string, std::function<void(TMemoryStream &)>>;
  // StoreEntries on a thread of its own, from copies of the streams, then the
  // made entries; on the calling thread when no thread can be had.
  void StoreEntriesBehind(const std::vector<std::pair<std::string, TStream *>> &entries,
                          std::vector<TMadeEntry> made = {});
  // Closes the archive without waiting for a store (after reading).
  void DropArchive();
  std::string BuildItemName(const recItem &item);
  std::string ResolveTemplate(std::string text);
  std::string SupplySuffix(const recItem &item);

  std::string archivePath_;
  std::string dataFolder_;
  std::string password_;
  std::uint8_t language_ = 0;
  TMemoryStream scratch_;
  std::string entryName_;
  std::vector<std::string> missingTables_;
  std::unique_ptr<TZipForge> archive_;
  // the store of the last Open, running behind it; the file it wrote
  std::future<std::optional<TFileStamp>> store_;
  // The archive file that the last Open read (or that this object wrote since):
  // its writes go only over that file, never into another one put in its place.
  std::optional<TFileStamp> archiveStamp_;
  std::shared_ptr<const std::string> archiveBytes_;
  std::unique_ptr<TZipForge> imageArchive_;
  std::unique_ptr<TPictureWriter> pictures_;
  std::string ImageArchivePath() const { return dataFolder_ + "images.zip"; }
  // Closes the picture archive without waiting for the pictures being stored.
  void DropImageArchive();
  // Reads the file into bytes; true when it is a picture that may be stored.
  bool ReadStorablePicture(const std::string &path, std::string &bytes) const;
  bool IsStorablePicture(const std::string &bytes) const;
  TRelationIndex relationIndex_;
  TItemIndex itemIndex_;
  // Lookup answers, dropped when their table (or its index) changed size.
  template <class Key, class Value>
  struct Answers {
    std::pair<std::int64_t, std::int64_t> fromSize{-1, -1};
    std::map<Key, Value> values;
    std::map<Key, Value> &For(std::int64_t tableSize, std::int64_t indexSize = 0) {
      if (fromSize != std::pair(tableSize, indexSize)) values.clear();
      fromSize = {tableSize, indexSize};
      return values;
    }
  };
  Answers<std::pair<std::int32_t, std::int32_t>, std::string> qualifierNames_;
  Answers<std::pair<std::string, std::int32_t>, std::int32_t> qualifierIds_;
  Answers<std::int32_t, recBrand> brands_;
  std::future<void> relationIndexBuild_;
};
