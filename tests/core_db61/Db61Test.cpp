/*
 * Drives TDB61 against a small catalogue archive that each test writes into its own temporary
 * folder. Catalogue holds plain records, Build encodes them into named entries and Write zips
 * those, so a test changes records or extra first, writes, then opens. Open has to succeed before
 * LoadLanguage, which fills the item names. What Open builds is stored beside the readers, so a
 * test that inspects the archive afterwards first waits, closes or lets the database object go.
 * Expected lists have one line per item row, which ties most results to the order of the items.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <fcntl.h>
#include <unistd.h>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace fs = std::filesystem;
using dbwriter::TTableWriter;

namespace {

// Picture view that takes anything starting like a JPEG.
struct FakeView : IPictureView {
  std::string shown;
  int loads = 0;
  // The count goes up before the check, so refused bytes count as a load too and zero means the
  // view was never asked. A refusal leaves the shown picture as it was.
  bool LoadFromJpeg(const std::string &bytes) override {
    ++loads;
    if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xD8") != 0) return false;
    shown = bytes;
    return true;
  }
};
// The blank after the third escape is needed: a hex escape runs on as long as hex digits follow,
// and the letter a is one.
const std::string kJpeg = "\xFF\xD8\xFF a small picture \xFF\xD9";

// The row has to equal the item's place in the items vector, because the per-row lists are indexed
// by it: item 1003 has row 5 and its EAN stands in EanLines[5].
recItem Product(std::int32_t id, std::int32_t row, std::int32_t category, const std::string &name) {
  recItem it;
  it.Id = id;
  it.Row = row;
  it.Type = 2;
  it.BrandId = 1;
  it.Category = category;
  it.LongText = name;
  it.Date = 45000;
  return it;
}

// A small catalogue, written with the same encoders as the generator.
struct Catalogue {
  std::vector<recBrand> brands;
  std::vector<recItem> items;
  std::vector<recItem2Item> relations;
  std::vector<recDescriptor> descriptors;
  std::vector<recIdentifier> identifiers;
  std::vector<recQualifier> qualifiers;
  std::vector<recReseller> resellers;
  std::vector<recResellerItem> resellerItems;
  std::vector<recLanguage> languages;
  // These totals are not derived from the records: 10 items are stated while the catalogue holds
  // seven, so a test can tell that the stored record was read and nothing was counted.
  recStatistics statistics{"cat", 46000.5, 10, 20, 3, 4, 5, 2};
  // When false, the index entries are left out and Open has to build them; when true, the same
  // encoder supplies the bytes to compare with.
  bool withIndexes = false;
  std::map<std::string, std::string> extra;  // further entries (lists, pictures, INI, help)

  Catalogue() {
    brands = {{1, 11, 10, "Canon", "OEM", "", "Street\r\nTown"},
              {2, 0, 2, "Kanon", "OEM", "", ""},  // an alias of Canon
              {3, 0, 0, "Vimora", "COM", "", ""},
              {4, 0, 0, "canon ink", "COM", "", ""}};
    // A caption key: GetTextByName finds the item by its text ARTIKEL and returns the descriptor
    // with the item's id, so "Article" for language 44 and "Artikel" for 49.
    items.push_back([] {
      recItem k;
      k.Id = 99800001;
      k.Row = 0;
      k.Type = 0;
      k.LongText = "ARTIKEL";
      return k;
    }());
    items.push_back([] {
      recItem c;
      c.Id = 145210000;
      c.Row = 1;
      c.Type = 1;
      c.Category = 2001;
      return c;
    }());
    // Its three numbers become the name's suffix: 1500 is written as "1.500 pages", 5 as "/5%" and
    // 12 as " 12 ml". The unit words come from descriptors, so they depend on the language.
    recItem a = Product(1000, 2, 145210000, "Cartridge");
    a.NZ2 = 1500;
    a.NZ3 = 5;
    a.NZ5 = 12;
    items.push_back(a);
    recItem b = Product(1001, 3, 145210000, "");
    // In language 44 the first reference gives Black, the second has no English text and leaves
    // nothing between its two blanks, the third is no number and stays as typed, and the last
    // gives Black again. LongText is empty here, so the name comes from the template.
    b.NameTemplate = "#50000001 #50000002 #5000000x #50000001";
    b.SZ2 = "  XL  ";
    items.push_back(b);
    items.push_back(Product(1002, 4, 145110000, "Printer P-100"));  // printers get no suffix
    recItem d = Product(1003, 5, 145220000, "Toner");
    d.NZ4 = 3;
    d.NZ6 = 2;
    items.push_back(d);
    items.push_back(Product(1004, 6, 145230000, "Plain"));

    // The list is deliberately free in its order, since Build sorts it by id; there 145210000
    // comes after 99999999. Id 50000002 has a text in language 49 only, which shows what a missing
    // translation does to a name.
    descriptors = {{50000001, 44, 0, "Black"},   {50000001, 49, 0, "Schwarz"}, {50000002, 49, 0, "nur"},
                   {99800001, 44, 0, "Article"}, {99800001, 49, 0, "Artikel"}, {99900156, 44, 0, "pages"},
                   {99900344, 44, 0, "pcs"},     {99900521, 44, 0, "rolls"},   {145210000, 44, 0, "Inks"},
                   {145210000, 49, 0, "Tinten"}, {99902054, 44, 0, "Colour"},  {99999999, 44, 0, "last"}};
    // Only the second value 2 with third value 0 yields an EAN line. Item 1000 has such a record
    // with an empty code, and its "111" has third value 1, so its line stays empty; 1001 and 1003
    // get their codes.
    identifiers = {{1000, 0, 0, "C-1000"},        {1000, 2, 1, "111"}, {1000, 2, 0, ""},
                   {1001, 2, 0, "4000000000012"}, {1003, 1, 0, "X"},   {1003, 2, 0, "4000000000036"}};
    // Reference lines collect the targets of relations whose fourth value is 5. Item 1000 has 12
    // and 345 of that kind and 99 of another, hence "12,345"; item 1003 gets "7". Brands share the
    // table: the record from 2 to 1 makes Kanon an alias of Canon.
    relations = {{1, 100, 0, 1, {}},    {2, 1, 5, 6, {}},       {1000, 12, 0, 5, {}}, {1000, 99, 0, 4, {}},
                 {1000, 345, 0, 5, {}}, {1002, 1000, 0, 1, {}}, {1003, 7, 0, 5, {}}};
    // Each range includes both its ends. Ranges may overlap, and the unnamed one covers all of
    // 1452xxxxx and stands before BOOL2, so a lookup that stopped at the first matching range
    // would return an empty name for 145225000.
    qualifiers = {{145200000, 145299999, 99902054, "SZ3"},
                  {145210000, 145219999, 99902032, "BOOL1"},
                  {145200000, 145299999, 99902032, ""},
                  {145220000, 145229999, 99902032, "BOOL2"}};
    resellers = {{7, 0, "Shop", "Road 1"}};
    resellerItems = {{7, 1000, "A-1", 'S'}, {7, 5555, "missing", 'X'}};
    languages = {{44, "English"}, {49, "Deutsch"}, {46, "Svenska spr\xE5k"}};
  }

  // Table and index come from one writer fed once, so the index belongs to exactly these bytes. A
  // null index name marks a table that has no index entry, whatever withIndexes says.
  template <class R>
  void Put(std::map<std::string, std::string> &out, const char *table, const char *index,
           const std::vector<R> &records) const {
    TTableWriter<R> w;
    for (const auto &r : records) w.Add(r);
    out[table] = w.Table();
    if (index && withIndexes) out[index] = w.Index();
  }

  std::map<std::string, std::string> Build() const {
    std::map<std::string, std::string> e;
    Put(e, dbnames::kBrand, dbnames::kIxBrand, brands);
    Put(e, dbnames::kItem, dbnames::kIxItem, items);
    Put(e, dbnames::kItem2Item, dbnames::kIxItem2Item, relations);
    e[dbnames::kItem2ItemVV] = "vv";
    // The file is sorted by id; the texts of one id keep their order.
    auto sorted = descriptors;
    // Stability matters because one id has a text per language: 50000001 keeps its English record
    // ahead of its German one.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const recDescriptor &a, const recDescriptor &b) { return a.Id < b.Id; });
    Put(e, dbnames::kDescriptor, dbnames::kIxDescriptor, sorted);
    Put(e, dbnames::kIdentifier, dbnames::kIxIdentifier, identifiers);
    Put<recQualifier>(e, dbnames::kQualifier, nullptr, qualifiers);
    Put<recReseller>(e, dbnames::kReseller, nullptr, resellers);
    Put(e, dbnames::kResellerItem, dbnames::kIxResellerItem, resellerItems);
    Put<recLanguage>(e, dbnames::kLanguage, nullptr, languages);
    // The record type must be spelled out here, as it cannot be deduced from a braced list.
    Put<recStatistics>(e, dbnames::kStatistics, nullptr, {statistics});
    // These entries go in last and by assignment, so one with a table's name replaces that table's
    // bytes.
    for (const auto &[k, v] : extra) e[k] = v;
    return e;
  }

  // The archive is started empty, so writing again to a path that an earlier open has extended
  // drops the indexes and lists stored there. The tests that loop over cases rely on this.
  void Write(const std::string &path) const {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    for (const auto &[name, bytes] : Build()) zip.AddFromBuffer(name, bytes.data(), bytes.size());
    zip.CloseArchive();
  }
};

using testsupport::FileSizeLimit;

// The path is built from the folder, so dir has to stay declared before it. Each test gets a fresh
// fixture, which lets it change cat freely.
class Db61 : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string path = dir.file("db61.zip");
  Catalogue cat;
};

}  // namespace

TEST_F(Db61, OpenBuildsMissingIndexesAndListsStoresThemAndReportsProgress) {
  cat.Write(path);
  const auto withoutIndexes = testsupport::ArchiveEntries(path);
  std::vector<int> progress;
  {
    TDB61 db(path);
    db.OnProgress = [&](std::uint8_t p) { progress.push_back(p); };
    ASSERT_EQ(db.Open(), "");
    // The list is compared exactly, so a step added, dropped or moved in Open has to be reflected
    // here.
    EXPECT_EQ(progress, (std::vector<int>{0,  2,  6,  15, 30, 31, 33, 36, 39, 41, 48, 49, 50,
                                          55, 60, 70, 75, 80, 85, 87, 89, 93, 95, 97, 100}));
    EXPECT_EQ(db.EanLines.Items(),
              (std::vector<std::string>{"", "", "", "4000000000012", "", "4000000000036", ""}));
    EXPECT_EQ(db.RefLines.Items(), (std::vector<std::string>{"", "", "12,345", "", "", "7", ""}));
    EXPECT_EQ(db.Items.GetRecord(1003).Row, 5);
    EXPECT_EQ(db.Brands.GetRecord(2).Name, "Kanon");
    EXPECT_EQ(db.Relations.StreamVV.ToString(), "vv");
  }
  // Everything built is now in the archive, byte for byte what the writer makes.
  Catalogue indexed = cat;
  indexed.withIndexes = true;
  const auto expected = indexed.Build();
  auto stored = testsupport::ArchiveEntries(path);
  for (const char *ix : {dbnames::kIxBrand, dbnames::kIxItem, dbnames::kIxItem2Item, dbnames::kIxDescriptor,
                         dbnames::kIxIdentifier, dbnames::kIxResellerItem}) {
    ASSERT_TRUE(stored.count(ix)) << ix;
    EXPECT_EQ(stored[ix], expected.at(ix)) << ix;
  }
  // Seven items give seven line ends; only rows 3 and 5 have text. An item without an EAN still
  // needs its empty line, or every later row would read its neighbour's code.
  EXPECT_EQ(stored[dbnames::kEan], "\r\n\r\n\r\n4000000000012\r\n\r\n4000000000036\r\n\r\n");
  // The eight new entries are the six indexes checked above, the EAN list and the reference list.
  EXPECT_EQ(stored.size(), withoutIndexes.size() + 8);

  // The next open only reads: the archive file is not rewritten.
  const std::string before = testsupport::ReadFileBytes(path);
  TDB61 again(path);
  ASSERT_EQ(again.Open(), "");
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
  EXPECT_EQ(again.RefLines.Items(), (std::vector<std::string>{"", "", "12,345", "", "", "7", ""}));
}

// What an open built is stored while its users already read: every later
// write, and the close before the archive is replaced, waits for that store,
// so neither loses the other's entries.
TEST_F(Db61, WritesAfterAnOpenKeepWhatItStores) {
  cat.extra["help.pdf"] = "%PDF help";
  // Each round meets the pending store in another way: 0 writes a further entry, 1 opens for
  // writing and closes unchanged, 2 only closes.
  for (const int step : {0, 1, 2}) {
    SCOPED_TRACE(step);
    cat.Write(path);
    // Counted before Open, because the store that follows changes the number.
    const std::size_t entries = testsupport::ArchiveEntries(path).size();
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    TMemoryStream read;
    ASSERT_TRUE(db.ExtractEntry(read, "help.pdf", 0));  // reading goes on beside the store
    EXPECT_EQ(read.ToString(), "%PDF help");
    if (step == 0) {
      TMemoryStream extra;
      extra.WriteString("later");
      db.StoreEntry(extra, "later.dbz");
    } else if (step == 1) {
      db.OpenArchive(TZipForge::kOpenReadWrite);
      db.CloseArchive();
    } else {
      db.CloseArchive();  // as before the archive is replaced
    }
    auto stored = testsupport::ArchiveEntries(path);
    // Build makes 11 entries and the help file is the twelfth; the open adds 8, so rounds 1 and 2
    // end with 20 and round 0, with its later.dbz, with 21.
    EXPECT_EQ(stored.size(), entries + 8 + (step == 0));
    EXPECT_EQ(stored[dbnames::kEan], "\r\n\r\n\r\n4000000000012\r\n\r\n4000000000036\r\n\r\n");
    if (step == 0) {
      EXPECT_EQ(stored["later.dbz"], "later");
    }
    // A second open of the same object waits as well, and finds all stored.
    ASSERT_EQ(db.Open(), "");
    const std::string before = testsupport::ReadFileBytes(path);
    // The reference bytes are taken before this wait, so anything the second open still had to
    // store would show up as a difference.
    db.WaitForStore();
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);
  }
}

TEST_F(Db61, AnArchiveThatCannotBeWrittenStillOpens) {
  cat.Write(path);
  const std::string before = testsupport::ReadFileBytes(path);
  TDB61 db(path);
  {
    // Half the archive's size is too little for a rewritten copy, so storing the indexes and the
    // item names fails while reading goes on. The limit ends with the block.
    FileSizeLimit limit(before.size() / 2);
    ASSERT_EQ(db.Open(), "");
    EXPECT_EQ(db.LoadLanguage(44), "");
  }
  EXPECT_EQ(testsupport::ReadFileBytes(path), before);
  // From here on the answers come from what Open and LoadLanguage built in memory, since none of
  // it reached the archive.
  EXPECT_EQ(db.Items.GetRecord(1002).LongText, "Printer P-100");
  ASSERT_TRUE(db.Identifiers.Locate(1003));
  EXPECT_EQ(db.EanLines[5], "4000000000036");
  EXPECT_EQ(db.ItemNames.Count(), 7);
  EXPECT_EQ(db.GetText(145210000), "Inks");
}

TEST_F(Db61, EmptyEntries) {
  // An empty index is rebuilt; an empty list is a list without lines, kept.
  cat.withIndexes = true;
  cat.extra[dbnames::kEan] = "";
  cat.extra[dbnames::kRefItem] = "9\r\n";
  cat.extra[dbnames::kComSupplies] = "a\r\n\r\nc";
  cat.Write(path);
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    // Only this index is emptied, after Write has put in all of them, so the rebuild concerns the
    // item table alone.
    zip.AddFromBuffer(dbnames::kIxItem, "", 0);
    zip.CloseArchive();
  }
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  // Seven items at 8 bytes each make 56 bytes; the same size must turn up in the stored entry
  // below.
  EXPECT_EQ(db.Items.Index.Size(), 7 * 8);
  EXPECT_EQ(db.EanLines.Count(), 0);
  // A line end closes a line and does not begin another, so "9" with its line end is one line. The
  // list above without a final line end still has three: "a", an empty one and "c".
  EXPECT_EQ(db.RefLines.Items(), std::vector<std::string>{"9"});
  EXPECT_EQ(db.ComSuppliesLines.Count(), 3);
  db.WaitForStore();
  auto stored = testsupport::ArchiveEntries(path);
  EXPECT_EQ(stored[dbnames::kIxItem].size(), 7u * 8);
  EXPECT_EQ(stored[dbnames::kEan], "");

  // The empty item selects no line of any list.
  const recItem none = db.Items.GetRecord(424242);
  EXPECT_EQ(db.GetItemComSupplies(none), "");
  EXPECT_EQ(db.GetItemRefs(none), "");
  recItem far = none;
  // Rows 0 to 2 exist, so 3 is the first one beyond the list and must give an empty text. Row 2
  // then returns "c" although the record still has no item behind it: the row alone selects the
  // line.
  far.Row = 3;
  EXPECT_EQ(db.GetItemComSupplies(far), "");
  far.Row = 2;
  EXPECT_EQ(db.GetItemComSupplies(far), "c");
}

TEST_F(Db61, FailuresGiveTheirTextsAndNeverCrash) {
  std::vector<int> progress;
  {
    // Nothing has been written at this path yet. The progress value 0 is reported before the
    // missing file ends the open, and no further step follows.
    TDB61 db(path);
    db.OnProgress = [&](std::uint8_t p) { progress.push_back(p); };
    EXPECT_EQ(db.Open(), "Error opening database: File " + path + " not found.");
    EXPECT_EQ(progress, std::vector<int>{0});
  }

  cat.Write(path);
  const std::string good = testsupport::ReadFileBytes(path);
  {
    TDB61 db(path, "wrong password");
    const std::string err = db.Open();
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix and leaves the rest of the message open.
    EXPECT_EQ(err.rfind("Error opening database: ", 0), 0u) << err;
    // Classic encryption checks one byte of the password: one wrong password in
    // 256 passes that check and then fails as damaged data.
    EXPECT_TRUE(err.find("Wrong password") != std::string::npos ||
                err.find("is damaged") != std::string::npos)
        << err;
  }
  {
    testsupport::WriteFileBytes(path, "PK\x03\x04 this is no archive");
    TDB61 db(path);
    const std::string err = db.Open();
    EXPECT_EQ(err.rfind("Error opening database: Cannot open archive", 0), 0u) << err;
  }
  {
    // A zip's end record takes 22 bytes when it has no comment, so cutting 30 removes it and a bit
    // of what stands before it.
    testsupport::WriteFileBytes(path, good.substr(0, good.size() - 30));  // the directory at the end is cut
    TDB61 db(path);
    EXPECT_EQ(db.Open().rfind("Error opening database: ", 0), 0u);
  }
  {
    // Damage inside the item table's deflated data.
    Catalogue big = cat;
    // The extra items make the table's compressed data long enough for the damage to fall inside
    // it, and the multiplied numbers vary the names so that they compress less well. Rows go on at
    // 7, after the seven items already there.
    for (int i = 0; i < 300; ++i)
      big.items.push_back(Product(5000 + i, 7 + i, 145210000, "N" + std::to_string(i * 7919)));
    big.Write(path);
    std::string bytes = testsupport::ReadFileBytes(path);
    // Entry names stand uncompressed in front of their data, so the name leads to the place to
    // damage. XOR with a value other than zero changes each of the 20 bytes, whatever it was.
    const std::size_t at = bytes.find("item.dbz");
    ASSERT_NE(at, std::string::npos);
    for (std::size_t i = at + 200; i < at + 220; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x33);
    testsupport::WriteFileBytes(path, bytes);
    TDB61 db(path);
    const std::string err = db.Open();
    EXPECT_EQ(err.rfind("Error opening database: Entry \"item.dbz\" is damaged", 0), 0u) << err;
  }
}

TEST_F(Db61, RetryOnTheSameObjectStartsAfresh) {
  TDB61 db(path);
  // There is no file yet, so the first open fails and leaves the object in the state that the
  // retry has to cope with.
  EXPECT_NE(db.Open(), "");
  cat.withIndexes = true;
  cat.Write(path);
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.Open(), "");  // a second full open does not append to the tables
  EXPECT_EQ(db.EanLines.Count(), 7);
  // Reads the table from its start to its end: tables filled twice would give 14 records here, not
  // 7.
  db.Items.SetPosition(0);
  int n = 0;
  while (!db.Items.Eof()) {
    db.Items.ReadRecord();
    ++n;
  }
  EXPECT_EQ(n, 7);
}

TEST_F(Db61, ACutOffTableEndsAtItsLastWholeRecord) {
  auto entries = cat.Build();
  std::string &items = entries[dbnames::kItem];
  // Five bytes less leave the record of item 1004, the last one, incomplete. Its lookup then gives
  // the empty record with id 0, and the lists end at six lines.
  items.resize(items.size() - 5);
  {
    // The archive is put together by hand because Catalogue::Write would call Build again and
    // store the whole table.
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    for (const auto &[name, bytes] : entries) zip.AddFromBuffer(name, bytes.data(), bytes.size());
    zip.CloseArchive();
  }
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(44), "");
  EXPECT_EQ(db.EanLines.Count(), 6);
  EXPECT_EQ(db.ItemNames.Count(), 6);
  EXPECT_EQ(db.Items.GetRecord(1004).Id, 0);
  EXPECT_EQ(db.Items.GetRecord(1003).Id, 1003);
}

TEST_F(Db61, LanguageBuildsItemNamesOnceAndStoresThem) {
  cat.Write(path);
  {
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    ASSERT_EQ(db.LoadLanguage(44), "");
    EXPECT_EQ(db.CurrentLanguage(), 44);
    EXPECT_EQ(db.CaptionTexts[0], "pages");
    EXPECT_EQ(db.CaptionTexts[1], "pcs");
    EXPECT_EQ(db.CaptionTexts[3], "");
    const std::vector<std::string> names = {
        "Article",                          // caption key: its descriptor
        "Inks",                             // category: its descriptor
        "Cartridge, 1.500 pages/5% 12 ml",  // numbers in the supply suffix
        "Black  #5000000x Black, XL",       // template, unknown text, non-digits, trimmed SZ2
        "Printer P-100",                    // a printer: no suffix
        "Toner, 3 pcs 2 rolls",             // a leading blank of the suffix is trimmed
        "Plain",                            // a supply without numbers
    };
    EXPECT_EQ(db.ItemNames.Items(), names);
    EXPECT_EQ(db.GetItemName(db.Items.GetRecord(1003)), "Toner, 3 pcs 2 rolls");
    // No item has id 7, so the lookup hands over the empty record, and that has no name.
    EXPECT_EQ(db.GetItemName(db.Items.GetRecord(7)), "");
  }
  // The language number names the entry. Nine characters are the seven of "Article" and its line
  // end.
  EXPECT_EQ(testsupport::ArchiveEntries(path)["44.dbz"].substr(0, 9), "Article\r\n");
  {
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    std::vector<int> progress;
    // Set only after Open, so the list holds the steps of LoadLanguage alone: the stored names
    // need a single step to 100.
    db.OnProgress = [&](std::uint8_t p) { progress.push_back(p); };
    const std::string before = testsupport::ReadFileBytes(path);
    ASSERT_EQ(db.LoadLanguage(44), "");
    EXPECT_EQ(testsupport::ReadFileBytes(path), before);  // loaded, not built again
    EXPECT_EQ(progress, std::vector<int>{100});
    EXPECT_EQ(db.ItemNames.Count(), 7);
  }
  {
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    ASSERT_EQ(db.LoadLanguage(49), "");
    // Here the second reference finds its German text, where the English name had only a gap.
    EXPECT_EQ(db.ItemNames[3], "Schwarz nur #5000000x Schwarz, XL");
    EXPECT_EQ(db.ItemNames[2], "Cartridge, 1.500 /5% 12 ml");  // unit text missing in German
    EXPECT_EQ(db.GetTextByName("ARTIKEL"), "Artikel");
  }
  // The archive going away between open and language switch is reported.
  {
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    fs::remove(path);
    EXPECT_NE(db.LoadLanguage(33), "");
    EXPECT_EQ(db.ItemNames.Count(), 0);
  }
}

TEST_F(Db61, TextsAndLookups) {
  cat.Write(path);
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(44), "");
  EXPECT_EQ(db.GetText(-1), "");
  EXPECT_EQ(db.GetText(99999999), "last");
  EXPECT_EQ(db.GetTextByName("ARTIKEL"), "Article");
  // Names of caption keys are matched with their case, unlike the brand names further down.
  EXPECT_EQ(db.GetTextByName("artikel"), "");
  EXPECT_EQ(db.GetTextByName(""), "");
  EXPECT_EQ(db.GetTextByName("NOREC"), "");
  // A name that contains a blank is put in quotes, so the commas still separate the languages
  // clearly.
  EXPECT_EQ(db.GetLanguageNames(), "English,Deutsch,\"Svenska spr\xE5k\"");
  const recStatistics s = db.GetStatistics();
  EXPECT_EQ(s.Items, 10);
  EXPECT_EQ(s.Resellers, 2);
  EXPECT_DOUBLE_EQ(s.Date, 46000.5);
  EXPECT_EQ(db.Statistics.Rec.Groups, 3);

  EXPECT_EQ(db.GetQualifierId("SZ3", 145210000), 99902054);
  EXPECT_EQ(db.GetQualifierId("SZ3", 145110000), 0);
  // 145299999 is the last category of the SZ3 range and still belongs to it. The text is that of
  // descriptor 99902054 in the loaded language.
  EXPECT_EQ(db.GetQualifierText("SZ3", 145299999), "Colour");
  EXPECT_EQ(db.GetQualifierText("SZ4", 145210000), "");
  EXPECT_EQ(db.GetQualifierName(99902032, 145215000), "BOOL1");
  EXPECT_EQ(db.GetQualifierName(99902032, 145225000), "BOOL2");  // the unnamed range is skipped
  // Only the unnamed range covers this category, so no name is left to return.
  EXPECT_EQ(db.GetQualifierName(99902032, 145230000), "");
  EXPECT_EQ(db.GetQualifierName(99902054, 145200000), "SZ3");

  std::string main;
  struct Case {
    const char *name;
    std::int32_t id;
    const char *mainName;
  };
  // Brands match by their whole name without regard to case: "Cano" finds nothing although Canon
  // starts with it. An alias gives the id of its main brand, so "kanon" returns 1 and not its own
  // 2.
  for (const Case &c : std::vector<Case>{{"Canon", 1, ""},
                                         {"CANON", 1, ""},
                                         {"kanon", 1, "Canon"},  // alias in the table's last relation
                                         {"Vimora", 3, ""},
                                         {"Canon Ink", 4, ""},
                                         {"Cano", -1, ""},
                                         {"", -1, ""}}) {
    // The same string is passed in every round, so ResolveBrand has to clear it: after "kanon" it
    // holds "Canon", and the next brand expects it empty.
    EXPECT_EQ(db.ResolveBrand(c.name, main), c.id) << c.name;
    EXPECT_EQ(main, c.mainName) << c.name;
    EXPECT_EQ(db.FindBrandId(c.name), c.id) << c.name;
  }
}

TEST_F(Db61, PicturesFromBothArchives) {
  cat.extra["applogo.jpg"] = kJpeg;
  cat.extra["bad.jpg"] = "GIF89a";
  cat.Write(path);
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");

  FakeView view;
  db.LoadPicture(view, "applogo.jpg");
  EXPECT_EQ(view.shown, kJpeg);
  EXPECT_THROW(db.LoadPicture(view, "missing.jpg"), Exception);
  EXPECT_THROW(db.LoadPicture(view, "bad.jpg"), Exception);
  // Its temporary files are gone afterwards, also after a picture that fails.
  const auto temporaries = [] {
    int n = 0;
    for (const auto &entry : fs::directory_iterator(TempFolder()))
      if (entry.path().filename().string().starts_with("pic891.")) ++n;
    return n;
  };
  const int before = temporaries();
  FakeView viaFile;
  db.LoadPictureViaFile(viaFile, "applogo.jpg");
  EXPECT_EQ(viaFile.shown, kJpeg);
  EXPECT_THROW(db.LoadPictureViaFile(viaFile, "bad.jpg"), Exception);
  EXPECT_EQ(temporaries(), before);
  // A link planted under a temporary name is neither written through nor
  // taken away (it may be another running copy's file).
  testsupport::WriteFileBytes(dir.file("victim"), "keep me");
  fs::create_symlink(dir.file("victim"), TempFolder() + "pic891.jpg");
  db.LoadPictureViaFile(viaFile, "applogo.jpg");
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("victim")), "keep me");
  // symlink_status looks at the link itself; a status that follows links would describe the victim
  // file.
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(TempFolder() + "pic891.jpg")));
  fs::remove(TempFolder() + "pic891.jpg");

  // No picture archive yet: it is created empty, the picture is not there.
  FakeView item;
  EXPECT_FALSE(db.LoadItemPicture(item, 11));
  EXPECT_TRUE(fs::exists(dir.file("images.zip")));
  // The view is not even asked when the archive has no such picture.
  EXPECT_EQ(item.loads, 0);

  testsupport::WriteFileBytes(dir.file("11.jpg"), kJpeg);
  db.AddImageFile(dir.file("11.jpg"));
  EXPECT_FALSE(fs::exists(dir.file("11.jpg")));
  // There is no wait between adding and loading, so a picture has to be available at once, whether
  // or not the archive has been rewritten by then.
  EXPECT_TRUE(db.LoadItemPicture(item, 11));
  EXPECT_EQ(item.shown, kJpeg);
  testsupport::WriteFileBytes(dir.file("12.jpg"), "not a picture");
  db.AddImageFile(dir.file("12.jpg"));  // erased, never stored
  EXPECT_FALSE(fs::exists(dir.file("12.jpg")));
  EXPECT_FALSE(db.LoadItemPicture(item, 12));
  EXPECT_EQ(item.shown, kJpeg);         // the view keeps what it showed
  db.AddImageFile(dir.file("13.jpg"));  // a download that never arrived
  // The archive may be read only after the pending writes are done. Of the three names added, 11
  // alone must be in it.
  db.WaitForPictures();
  const auto stored = testsupport::ArchiveEntries(dir.file("images.zip"));
  EXPECT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.count("11.jpg"), 1u);

  // A damaged picture archive is no error for the item picture.
  testsupport::WriteFileBytes(dir.file("images.zip"), "damaged");
  EXPECT_FALSE(db.LoadItemPicture(item, 11));
  testsupport::WriteFileBytes(dir.file("14.jpg"), kJpeg);
  db.AddImageFile(dir.file("14.jpg"));
  EXPECT_FALSE(fs::exists(dir.file("14.jpg")));
  db.WaitForPictures();
  // The new picture is dropped, and the damaged file is neither repaired nor replaced by an empty
  // archive.
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("images.zip")), "damaged");
}

TEST_F(Db61, IniEntryAndHelp) {
  cat.extra["POS.INI"] = "[pnlPrinter]\r\nTop=12\r\nLeft=abc\r\n";
  cat.extra["Help44.pdf"] = "%PDF english";
  cat.extra["Help49.pdf"] = "%PDF deutsch";
  cat.Write(path);
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  {
    // An older layout with another section lies in the folder, so finding [pnlPrinter] and no
    // [old] proves that the catalogue's entry was used.
    testsupport::WriteFileBytes(dir.file("POS.INI"), "[old]\r\nTop=1\r\n");
    std::unique_ptr<TIniFile> ini = db.OpenIniEntry("POS.INI");
    // Section and key are found whatever their case. Left=abc below is no number, so the caller's
    // default 5 comes back.
    EXPECT_EQ(ini->ReadInteger("PNLPRINTER", "top", 0), 12);
    EXPECT_EQ(ini->ReadInteger("pnlPrinter", "Left", 5), 5);
    EXPECT_FALSE(ini->SectionExists("old"));
    EXPECT_TRUE(fs::exists(dir.file("POS.INI")));
    // A missing entry still gives an object that can be asked, with nothing in it, and no null
    // pointer.
    EXPECT_FALSE(db.OpenIniEntry("none.ini")->SectionExists("old"));
  }

  std::vector<std::string> opened;
  // The handler is global, so it is kept here and put back at the end; the replacement records the
  // path and starts no viewer. It refers to the local list, so it must not outlive this test.
  auto keep = ShellOpenHandler;
  ShellOpenHandler = [&](const std::string &p) {
    opened.push_back(p);
    return true;
  };
  db.LoadLanguage(33);  // no French help in the archive
  db.ShowHelp();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], dir.file("Help33.pdf"));
  // The file takes the name of the requested language, 33, but its content is the English help,
  // the fallback for a language without its own.
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("Help33.pdf")), "%PDF english");

  TDB61 de(path);
  ASSERT_EQ(de.Open(), "");
  de.LoadLanguage(49);
  de.ShowHelp();
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("Help49.pdf")), "%PDF deutsch");
  testsupport::WriteFileBytes(dir.file("Help49.pdf"), "%PDF already here");
  de.ShowHelp();  // a file in the data folder is opened as it is
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("Help49.pdf")), "%PDF already here");
  EXPECT_EQ(opened.size(), 3u);
  ShellOpenHandler = keep;
}

// A data folder this user cannot write (another user's install) still gives the
// catalogue's layout, never the file an older catalogue left there: the kiosk
// did not start at all. Root may write anywhere, so this runs again in a new
// process as a normal user.
TEST_F(Db61, LayoutInAFolderThisUserCannotWriteIsTheCataloguesOwn) {
  // The first process only starts the copy and checks that it ended with 0; the cases below run in
  // that copy. The name passed on has to match this test's suite and name exactly.
  if (!testsupport::RunningAsNormalUserCopy()) {
    EXPECT_EQ(testsupport::RunTestAsNormalUser("Db61.LayoutInAFolderThisUserCannotWriteIsTheCataloguesOwn"), 0);
    return;
  }
  struct Case {
    const char *name;
    bool inCatalogue;
    int top;
  };
  const Case cases[] = {{"entry in the catalogue", true, 300}, {"entry missing", false, -1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The previous round left the folder without write permission, and the new archive and old
    // layout must be written before it is taken away again.
    ASSERT_EQ(::chmod(dir.str().c_str(), 0755), 0);
    cat.extra.erase("POS.INI");
    if (c.inCatalogue) cat.extra["POS.INI"] = "[pnlHP]\r\nTop=300\r\n";
    cat.Write(path);
    testsupport::WriteFileBytes(dir.file("POS.INI"), "[pnlHP]\r\nTop=1\r\n");
    ASSERT_EQ(::chmod(dir.str().c_str(), 0555), 0);
    // Root would get 0 here, so this makes sure that the case really runs without the right to
    // write.
    ASSERT_NE(::access(dir.str().c_str(), W_OK), 0);
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    // The old file's Top=1 fits neither case: 300 can only come from the catalogue, and -1 is the
    // default for a value that was not found.
    EXPECT_EQ(db.OpenIniEntry("POS.INI")->ReadInteger("pnlHP", "Top", -1), c.top);
  }
  // Files can be removed from a folder only with write permission on it, which the clean-up of the
  // temporary folder needs.
  ASSERT_EQ(::chmod(dir.str().c_str(), 0755), 0);
}

// Another copy that reads the layout or help while this one extracts it gets
// the old file or the new one whole: the new one takes the name in one rename.
TEST_F(Db61, ExtractedFilesReplaceTheOldOneWholeAndLeaveNothingBeside) {
  // The filler makes the two layouts differ in length, the old one being longer, so a mixture of
  // both would not equal either.
  const std::string layout = "[pnlPrinter]\r\nTop=12\r\n" + std::string(200, ';') + "\r\n[pnlHP]\r\nTop=3\r\n";
  cat.extra["POS.INI"] = layout;
  cat.extra["Help44.pdf"] = "%PDF english";
  cat.Write(path);
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  const std::string old = "[pnlPrinter]\r\nTop=1\r\n" + std::string(300, ';') + "\r\n[old]\r\nTop=1\r\n";
  testsupport::WriteFileBytes(dir.file("POS.INI"), old);
  // A reader that has the old file open at that moment.
  const int reader = ::open(dir.file("POS.INI").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::unique_ptr<TIniFile> ini = db.OpenIniEntry("POS.INI");
  EXPECT_EQ(ini->ReadInteger("pnlHP", "Top", 0), 3);
  // Ten bytes more than the old layout are asked for, so a file that had grown would be noticed as
  // well.
  std::string seen(old.size() + 10, '\0');
  const ssize_t got = ::pread(reader, seen.data(), seen.size(), 0);
  ::close(reader);
  ASSERT_GE(got, 0);
  seen.resize(static_cast<std::size_t>(got));
  EXPECT_TRUE(seen == old) << "the reader's file changed under it";
  EXPECT_TRUE(testsupport::ReadFileBytes(dir.file("POS.INI")) == layout);

  auto keep = ShellOpenHandler;
  ShellOpenHandler = [](const std::string &) { return true; };
  db.LoadLanguage(44);
  db.ShowHelp();
  ShellOpenHandler = keep;
  EXPECT_EQ(testsupport::ReadFileBytes(dir.file("Help44.pdf")), "%PDF english");
  std::set<std::string> names;
  for (const auto &e : fs::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  // An exact set, so a leftover temporary file fails the test whatever its name.
  EXPECT_EQ(names, (std::set<std::string>{"db61.zip", "POS.INI", "Help44.pdf"}));
  // Both files must end up with mode 0644, so that other users can read them although only the
  // owner may write.
  for (const char *name : {"POS.INI", "Help44.pdf"})
    EXPECT_EQ(fs::status(dir.file(name)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
        << name;
}
