#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/Streams.h"

// Records of the catalogue tables. Texts are single-byte Windows-1252 bytes.

struct recBrand {
  std::int32_t Id = 0;
  std::int32_t PictureId = 0;
  std::uint8_t Rank = 0;
  std::string Name;
  std::string Kind;  // "OEM", "COM" or "GRP": three characters as stored
  std::string Text;
  std::string Address;
};

struct recItem {
  std::int32_t Id = 0;
  std::int32_t Row = -1;
  std::uint8_t Type = 2;
  std::int32_t BrandId = 0;
  std::int32_t Category = 0;
  std::int32_t PictureId = 0;
  std::string SKU;
  std::string Code;
  std::string NameTemplate;
  std::string LinkedIds;
  std::string LongText;
  std::string SZ1, SZ2, SZ3, SZ4, SZ5, SZ6;
  std::int32_t NZ1 = 0, NZ2 = 0, NZ3 = 0, NZ4 = 0, NZ5 = 0, NZ6 = 0;
  char BOOL1 = 'F', BOOL2 = 'F', BOOL3 = 'F', BOOL4 = 'F', BOOL5 = 'F', BOOL6 = 'F';
  double Date = 0;
};

// An item record read in place: its texts are views of the table's bytes,
// valid while the table is unchanged. Scans test these and decode into recItem
// only the records they keep; the empty view matches the empty record (but
// for Date, which a view leaves 0).
struct recItemView {
  std::int32_t Id = 0;
  std::int32_t Row = -1;
  std::uint8_t Type = 2;
  std::int32_t BrandId = 0;
  std::int32_t Category = 0;
  std::int32_t PictureId = 0;
  std::string_view SKU, Code, NameTemplate, LinkedIds, LongText;
  std::string_view SZ1, SZ2, SZ3, SZ4, SZ5, SZ6;
  std::int32_t NZ1 = 0, NZ2 = 0, NZ3 = 0, NZ4 = 0, NZ5 = 0, NZ6 = 0;
  char BOOL1 = 'F', BOOL2 = 'F', BOOL3 = 'F', BOOL4 = 'F', BOOL5 = 'F', BOOL6 = 'F';
  double Date = 0;
};

struct recItem2Item {
  std::int32_t Item = 0;
  std::int32_t Related = 0;
  std::uint8_t Type = 0;
  std::uint8_t Subtype = 0;
  std::array<std::uint8_t, 2> Spare{};
};

struct recDescriptor {
  std::int32_t Id = 0;
  std::uint8_t Language = 0;
  std::uint8_t Spare = 0;
  std::string Text;
};

struct recIdentifier {
  std::int32_t ItemId = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Flag = 0;
  std::string Text;
};

struct recQualifier {
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int32_t Value = 0;
  std::string Name;
};

struct recReseller {
  std::int32_t Id = 0;
  std::int32_t PictureId = 0;
  std::string Name;
  std::string Address;
};

struct recResellerItem {
  std::int32_t ResellerId = 0;
  std::int32_t ItemId = 0;
  std::string ArticleNo;
  char Store = ' ';
};

struct recLanguage {
  std::uint8_t Number = 0;
  std::string Name;
};

struct recStatistics {
  std::string Text;
  double Date = 0;
  std::int32_t Items = 0;
  std::int32_t Links = 0;
  std::int32_t Groups = 0;
  std::int32_t OemBrands = 0;
  std::int32_t CompatibleBrands = 0;
  std::int32_t Resellers = 0;
};

// Row labels of identifier kinds 0..6.
inline constexpr std::array<const char *, 7> IdentifierKindNames = {"SKU",     "Code", "EAN", "old",
                                                                    "Part no", "SKU",  "Text"};

// The key an index entry holds for each indexed record type (the entry's other
// half is the record's offset in its table).
inline std::int32_t IndexKey(const recBrand &r) {
  return r.Id;
}
inline std::int32_t IndexKey(const recItem &r) {
  return r.Id;
}
inline std::int32_t IndexKey(const recItem2Item &r) {
  return r.Item;
}
inline std::int32_t IndexKey(const recDescriptor &r) {
  return r.Id;
}
inline std::int32_t IndexKey(const recIdentifier &r) {
  return r.ItemId;
}
inline std::int32_t IndexKey(const recResellerItem &r) {
  return r.ItemId;
}

// Brand and item indexes have an entry per record; the other indexed tables one
// per run of equal keys.
// The fewest bytes an item record takes (every text empty): a per-row list
// has a line per item record, so no more lines than this many bytes of the
// item table could hold.
inline constexpr std::int64_t kSmallestItemRecord = 71;
inline std::size_t MostRowsOf(std::int64_t itemTableBytes) {
  return itemTableBytes > 0 ? static_cast<std::size_t>(itemTableBytes / kSmallestItemRecord) : 0;
}

template <class R>
inline constexpr bool kPerRecordIndex = std::is_same_v<R, recBrand> || std::is_same_v<R, recItem>;

// ---- table objects -------------------------------------------------------------
//
// Each table object holds the bytes of one table entry in Stream and decodes one
// record at a time at the stream's position into Rec, its current record. There
// is one read position per table: one scan at a time.
//
// A record cut off at the end of the table (or a length that runs past it) ends
// the table: the read gives the empty record and leaves the position at the end.
// Nothing is ever read outside the bytes.

class dbDB {
 public:
  TMemoryStream Stream;

  std::int64_t Position() const { return Stream.Position(); }
  void SetPosition(std::int64_t pos) { Stream.SetPosition(pos); }
  std::int64_t Size() const { return Stream.Size(); }
  bool Eof() const { return Stream.Position() >= Stream.Size(); }

  // Position of the record for key by binary search over the 8-byte entries
  // (key, position) of index, or -1. Gives up after 1000 probes (unsorted index).
  static std::int32_t FindPosition(TMemoryStream &index, std::int32_t key);
  // The same without moving the index's position (for readers on other threads).
  static std::int32_t PeekPosition(const TMemoryStream &index, std::int32_t key);

  // str8 / str16 at the read position; a cut-off text gives "" and the end.
  std::string ReadShortString();
  std::string ReadLongString();
};

// A table object with its record type: the shared reads.
template <class R>
class dbTable : public dbDB {
 public:
  R Rec;
  // Reads the record at the read position into Rec.
  void ReadRecord() { ReadRecordTo(Rec); }
  // Reads the record at the read position into r; false (r empty, position at
  // the end) when no whole record is left.
  bool ReadRecordTo(R &r);
  // The same at pos, which moves on, leaving the table's position and Rec as
  // they are: several readers may scan one table at once this way.
  bool ReadRecordAt(std::int64_t &pos, R &r) const;
  // Sets r to the table's empty record.
  static void ClearRecord(R &r);
  void ClearRecord() { ClearRecord(Rec); }
  // Length of the whole records from the start; a cut-off tail is not counted.
  std::int64_t WholeRecordsSize() const;
  // Drops a cut-off record at the end, so a scan never meets it.
  void DropCutOffTail() { Stream.SetSize(WholeRecordsSize()); }
};

// A table with an index stream beside it.
template <class R>
class dbIndexedTable : public dbTable<R> {
 public:
  TMemoryStream Index;
  // Writes Index from the table: an entry per record (brands, items) or per run
  // of equal keys (the others). The read position is left at the end.
  void BuildIndex();
  // Runs of equal keys: true and the run's first record in Rec when key has records.
  bool Locate(std::int32_t key);
  // Where Locate would read key's run, or -1; moves nothing.
  std::int64_t RunStart(std::int32_t key) const;

 protected:
  // Whether the record at pos carries key: an index entry pointing elsewhere
  // (into another record, past the table) stands for no record.
  bool HoldsKey(std::int64_t pos, std::int32_t key) const;
  // The record for id through the index, or the empty record; position and Rec
  // stay as they were.
  R GetIndexedRecord(std::int32_t id);
};

class dbBrand : public dbIndexedTable<recBrand> {
 public:
  recBrand GetRecord(std::int32_t id) { return GetIndexedRecord(id); }
};

class dbItem : public dbIndexedTable<recItem> {
 public:
  recItem GetRecord(std::int32_t id) { return GetIndexedRecord(id); }
  // As ReadRecordAt, into a view: nothing is copied.
  bool ReadViewAt(std::int64_t &pos, recItemView &v) const;
  // The record GetRecord gives for id, as a view; moves nothing.
  recItemView GetView(std::int32_t id) const;
};

class dbItem2Item : public dbIndexedTable<recItem2Item> {
 public:
  // "item2itemVV.dbz": held, never read.
  TMemoryStream StreamVV;
};

class dbDescriptor : public dbIndexedTable<recDescriptor> {
 public:
  void SetLanguage(std::uint8_t language);
  std::uint8_t Language() const { return language_; }
  // The text of id in the current language; "" when it has none. The last
  // answer is cached. Moves the read position.
  std::string GetText(std::int32_t id);

 private:
  std::uint8_t language_ = 0;
  std::optional<std::int32_t> cacheId_;
  std::string cacheText_;
};

class dbIdentifier : public dbIndexedTable<recIdentifier> {};
class dbResellerItem : public dbIndexedTable<recResellerItem> {};
class dbQualifier : public dbTable<recQualifier> {};

class dbReseller : public dbTable<recReseller> {
 public:
  // By a scan from the start; the empty record when none.
  recReseller GetRecord(std::int32_t id);
};

class dbLanguage : public dbTable<recLanguage> {
 public:
  recLanguage GetRecord(std::uint8_t number);
  // Exact, case-sensitive.
  recLanguage GetRecordByName(const std::string &name);
};

class dbStatistics : public dbTable<recStatistics> {};

// Table and index entry names of the catalogue archive.
namespace dbnames {
inline constexpr const char kBrand[] = "brand.dbz";
inline constexpr const char kItem[] = "item.dbz";
inline constexpr const char kItem2Item[] = "item2item.dbz";
inline constexpr const char kItem2ItemVV[] = "item2itemVV.dbz";
inline constexpr const char kDescriptor[] = "descriptor.dbz";
inline constexpr const char kIdentifier[] = "identifier.dbz";
inline constexpr const char kQualifier[] = "qualifier.dbz";
inline constexpr const char kReseller[] = "reseller.dbz";
inline constexpr const char kResellerItem[] = "reselleritem.dbz";
inline constexpr const char kLanguage[] = "language.dbz";
inline constexpr const char kStatistics[] = "statistics.dbz";
inline constexpr const char kIxBrand[] = "ixbrand.dbz";
inline constexpr const char kIxItem[] = "ixitem.dbz";
inline constexpr const char kIxItem2Item[] = "ixitem2item.dbz";
inline constexpr const char kIxDescriptor[] = "ixdescriptor.dbz";
inline constexpr const char kIxIdentifier[] = "ixidentifier.dbz";
inline constexpr const char kIxResellerItem[] = "ixreselleritem.dbz";
inline constexpr const char kComSupplies[] = "comsupplies.dbz";
inline constexpr const char kEan[] = "ean.dbz";
inline constexpr const char kRefItem[] = "refitem.dbz";
}  // namespace dbnames
