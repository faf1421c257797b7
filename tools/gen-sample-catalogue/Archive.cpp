// Writes "db61.zip" and "images.zip" from the catalogue with the table encoders
// and the archive component of the program, then applies the damage asked for.
#include "Archive.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "Pictures.h"
#include "UDBrecords.h"
#include "UDBwriter.h"
#include "platform/core/ZipForge.h"

namespace gen {
namespace {

struct Entry {
  std::string name;
  std::string bytes;
};

// Byte vectors from the picture encoder become strings here, because an entry holds its content as
// a string. Zero bytes survive, since the length comes from the iterators.
std::string Bytes(const std::vector<std::uint8_t> &v) {
  return std::string(v.begin(), v.end());
}

// The old file is removed first and the error code is ignored, so a missing file is no failure.
// Entries are stored in the order of the vector, and one password serves the whole archive.
void WriteZip(const std::string &path, const std::vector<Entry> &entries, const std::string &password) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
  TZipForge zip;
  zip.FileName = path;
  zip.Password = password;
  zip.OpenArchive(TZipForge::kCreate);
  for (const auto &e : entries) zip.AddFromBuffer(e.name, e.bytes.data(), e.bytes.size());
  zip.CloseArchive();
}

// Each byte passes through unsigned char first; a negative char would otherwise spread its sign
// over the higher bytes. The bytes 50 4B 05 06 give 0x06054b50. The caller must make sure that at
// + 3 lies inside the string.
std::uint32_t Le32(const std::string &b, size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t Le16(const std::string &b, size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1])
                                                                            << 8);
}

// Spoils the stored data of one entry in place, leaving the archive's directory
// intact: the entry is listed but cannot be extracted.
void SpoilEntry(const std::string &path, const std::string &name) {
  std::string b;
  {
    std::ifstream in(path, std::ios::binary);
    b.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The end record of a zip takes 22 bytes without its comment. The check also keeps the unsigned
  // subtraction below from wrapping on a shorter file.
  if (b.size() < 22) throw std::runtime_error("archive too short to damage");
  // The search runs backwards from the last possible place, because an archive comment may follow
  // the end record. It also stops at offset 0 without a match, hence the second look at the
  // signature.
  size_t eocd = b.size() - 22;
  while (eocd > 0 && Le32(b, eocd) != 0x06054b50u) --eocd;
  if (Le32(b, eocd) != 0x06054b50u) throw std::runtime_error("no end of central directory");
  // The end record holds the number of entries at offset 10 and the start of the central directory
  // at offset 16.
  size_t count = Le16(b, eocd + 10);
  size_t at = Le32(b, eocd + 16);
  // A directory record has 46 fixed bytes before its name. Testing for them keeps the field reads
  // below, and the start of the name comparison, inside the string.
  for (size_t i = 0; i < count && at + 46 <= b.size(); ++i) {
    if (Le32(b, at) != 0x02014b50u) break;
    size_t nlen = Le16(b, at + 28), xlen = Le16(b, at + 30), clen = Le16(b, at + 32);
    std::uint32_t csize = Le32(b, at + 20);
    size_t local = Le32(b, at + 42);
    if (b.compare(at + 46, nlen, name) == 0 && nlen == name.size()) {
      // The local header has 30 fixed bytes, then a name and an extra field. Their lengths are
      // read from the local header itself, as its extra field may differ in length from the
      // directory's.
      size_t data = local + 30 + Le16(b, local + 26) + Le16(b, local + 28);
      // Behind the 12-byte encryption header, in the middle of the data.
      size_t from = data + 12 + (csize > 44 ? (csize - 12) / 2 - 16 : 0);
      // At most 32 bytes are flipped, and none behind the entry's data. With csize 1012 the offset
      // is 12 + 500 - 16 = 496, so bytes 496 to 527 change. The limit of 44 keeps (csize - 12) / 2
      // - 16 from wrapping below zero.
      for (size_t k = 0; k < 32 && from + k < data + csize; ++k)
        b[from + k] = static_cast<char>(b[from + k] ^ 0x5A);
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      // The length stays the same, so every offset in the directory still holds.
      out.write(b.data(), static_cast<std::streamsize>(b.size()));
      return;
    }
    at += 46 + nlen + xlen + clen;
  }
  throw std::runtime_error("entry to damage not found: " + name);
}

// A table writer holding these records, in their order.
template <class R>
dbwriter::TTableWriter<R> WriterOf(const std::vector<R> &records) {
  dbwriter::TTableWriter<R> writer;
  for (const R &r : records) writer.Add(r);
  return writer;
}

}  // namespace

const char *DamagedEntryName() {
  return dbnames::kItem;
}

// All tables are encoded in memory first, then both archives are written, and damage to a stored
// entry comes last because it needs the finished file.
void WriteArchives(const Catalogue &cat, const std::string &folder, const WriteOptions &opt) {
  const auto brands = WriterOf(cat.brands);
  dbwriter::TTableWriter<recItem> items;
  std::size_t lastItemStart = 0;
  for (const auto &i : cat.items) {
    // Taken before each Add, so after the loop it is the offset at which the last item record
    // begins.
    lastItemStart = items.Table().size();
    items.Add(i);
  }
  const auto relations = WriterOf(cat.relations);
  const auto descriptors = WriterOf(cat.descriptors);
  const auto identifiers = WriterOf(cat.identifiers);
  const auto qualifiers = WriterOf(cat.qualifiers);
  const auto resellers = WriterOf(cat.resellers);
  const auto resellerItems = WriterOf(cat.resellerItems);
  const auto languages = WriterOf(cat.languages);
  dbwriter::TTableWriter<recStatistics> statistics;
  statistics.Add(cat.statistics);

  // A copy is cut, not the writer's own table, so the item index written below still describes the
  // full table.
  std::string itemTable = items.Table();
  if (opt.damage == Damage::CutTable) {
    // Cut the last item record in its middle.
    std::size_t lastLen = itemTable.size() - lastItemStart;
    // A last record of 80 bytes starting at 1000 leaves a table of 1040 bytes.
    itemTable.resize(lastItemStart + lastLen / 2);
  }

  std::vector<Entry> db = {
      {dbnames::kBrand, brands.Table()},
      {dbnames::kItem, itemTable},
      {dbnames::kItem2Item, relations.Table()},
      {dbnames::kItem2ItemVV, std::string(cat.relationsVV.begin(), cat.relationsVV.end())},
      {dbnames::kDescriptor, descriptors.Table()},
      {dbnames::kIdentifier, identifiers.Table()},
      {dbnames::kQualifier, qualifiers.Table()},
      {dbnames::kReseller, resellers.Table()},
      {dbnames::kResellerItem, resellerItems.Table()},
      {dbnames::kLanguage, languages.Table()},
      {dbnames::kStatistics, statistics.Table()},
  };
  // The qualifier, reseller, language and statistics tables get no index entry, whatever the
  // option says.
  if (opt.indexes) {
    db.push_back({dbnames::kIxBrand, brands.Index()});
    db.push_back({dbnames::kIxItem, items.Index()});
    db.push_back({dbnames::kIxItem2Item, relations.Index()});
    db.push_back({dbnames::kIxDescriptor, descriptors.Index()});
    db.push_back({dbnames::kIxIdentifier, identifiers.Index()});
    db.push_back({dbnames::kIxResellerItem, resellerItems.Index()});
  }
  db.push_back({dbnames::kComSupplies, dbwriter::EncodeLines(cat.comSupplies)});
  if (opt.lists) {
    db.push_back({dbnames::kEan, dbwriter::EncodeLines(BuildEanList(cat))});
    db.push_back({dbnames::kRefItem, dbwriter::EncodeLines(BuildRefList(cat))});
    for (const auto &l : cat.languages)
      db.push_back({std::to_string(l.Number) + ".dbz", dbwriter::EncodeLines(BuildNameList(cat, l.Number))});
  }
  for (const auto &p : cat.archivePictures) db.push_back({p.entry, Bytes(DrawJpeg(p))});
  db.push_back({"POS.INI", cat.posIni});
  for (const auto &[lang, pdf] : cat.helpPdfs) db.push_back({"Help" + std::to_string(lang) + ".pdf", pdf});

  std::vector<Entry> images;
  for (const auto &p : cat.imagePictures) images.push_back({p.entry, Bytes(DrawJpeg(p))});

  std::filesystem::create_directories(folder);
  std::string password = opt.password.empty() ? DefaultArchivePassword() : opt.password;
  if (opt.damage == Damage::WrongPassword) {
    // Same length, every byte changed, still no zero byte.
    for (char &c : password) c = static_cast<char>(c == '\x7F' ? '\x01' : c + 1 == 0 ? 1 : c + 1);
  }
  const std::string dbPath = (std::filesystem::path(folder) / "db61.zip").string();
  WriteZip(dbPath, db, password);
  WriteZip((std::filesystem::path(folder) / "images.zip").string(), images, password);
  if (opt.damage == Damage::DamagedEntry) SpoilEntry(dbPath, DamagedEntryName());
}

}  // namespace gen
