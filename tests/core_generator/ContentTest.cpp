// The sample catalogue read back with the program's own table objects: it
// decodes completely, keeps the sort orders the program relies on, and holds
// the content facts that other tests use.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "GeneratorRun.h"
#include "TestSupport.h"
#include "UDBrecords.h"
#include "build_config.h"

using gentest::ReadArchive;
using gentest::RunGenerator;

namespace {

using Entries = std::map<std::string, std::string>;

// Copies one unpacked archive entry into the table's stream. A missing table entry throws
// std::out_of_range through at(), which ends the test, while a missing index entry is passed over
// and leaves the index as it was. The requires test lets the same function serve tables that have
// no Index member.
template <class T>
void Load(T &table, const Entries &e, const std::string &name, const std::string &index = "") {
  table.Stream.Assign(e.at(name));
  if constexpr (requires { table.Index; }) {
    if (!index.empty() && e.count(index)) table.Index.Assign(e.at(index));
  }
}

// Reads from position 0 to the end through the table's own cursor, so whatever position the caller
// had set is lost. Reading also stops at the first record ReadRecordTo refuses, which means a
// damaged table gives a shorter vector and no error. Whole decoding is therefore checked
// separately through the table sizes.
template <class T, class R = decltype(T::Rec)>
std::vector<R> All(T &table) {
  std::vector<R> out;
  table.SetPosition(0);
  R r;
  while (!table.Eof() && table.ReadRecordTo(r)) out.push_back(r);
  return out;
}

// Splits at CR LF and keeps empty lines between others, because the line number is what ties a
// line to an item. A closing CR LF adds no extra line: "a\r\n\r\nb\r\n" gives "a", "" and "b".
// Without a closing CR LF the rest of the text becomes the last line.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return out;
}

// Weights the first twelve digits 1, 3, 1, 3 and so on from the left and compares the amount
// missing to the next ten with the last digit. For 4000100000036 the sum is 4 + 1 + 3 * 3 = 14, so
// the check digit is 10 - 4 = 6. The outer remainder turns 10 into 0 when the sum is already a
// multiple of ten.
bool ValidEan13(const std::string &s) {
  if (s.size() != 13 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (s[i] - '0') * (i % 2 ? 3 : 1);
  return (10 - sum % 10) % 10 == s[12] - '0';
}

// One generated catalogue folder with its two archives unpacked in memory and a table object over
// each table entry. The raw entries stay in db because the per-row lists, the stored indexes and
// POS.INI are read from there as plain text. The lookups below move cursors and set the language
// of these tables, so an object is not constant between calls.
struct Catalogue {
  Entries db, images;
  dbBrand brand;
  dbItem item;
  dbItem2Item relation;
  dbDescriptor descriptor;
  dbIdentifier identifier;
  dbQualifier qualifier;
  dbReseller reseller;
  dbResellerItem resellerItem;
  dbLanguage language;
  dbStatistics statistics;

  // Both archives must already exist in the folder. Tables loaded here without an index name are
  // only read from front to back by the tests.
  explicit Catalogue(const std::string &dir) {
    db = ReadArchive(dir + "/db61.zip");
    images = ReadArchive(dir + "/images.zip");
    Load(brand, db, "brand.dbz", "ixbrand.dbz");
    Load(item, db, "item.dbz", "ixitem.dbz");
    Load(relation, db, "item2item.dbz", "ixitem2item.dbz");
    Load(descriptor, db, "descriptor.dbz", "ixdescriptor.dbz");
    Load(identifier, db, "identifier.dbz", "ixidentifier.dbz");
    Load(qualifier, db, "qualifier.dbz");
    Load(reseller, db, "reseller.dbz");
    Load(resellerItem, db, "reselleritem.dbz", "ixreselleritem.dbz");
    Load(language, db, "language.dbz");
    Load(statistics, db, "statistics.dbz");
  }
  // The language stays set on the descriptor table after the call. Each call sets its own first,
  // so calls for different languages can be mixed in any order. The tests take an empty result to
  // mean that the text does not exist in that language.
  std::string Text(std::int32_t id, std::uint8_t lang) {
    descriptor.SetLanguage(lang);
    return descriptor.GetText(id);
  }
  recItem Item(std::int32_t id) { return item.GetRecord(id); }
  // Uses the item's Row as a zero-based line number in a per-row list. A negative Row or one past
  // the end gives "", which looks the same as an empty line, so a test that expects "" relies on
  // the separate check that each list has one line per item. The whole list is split again at each
  // call.
  std::string Line(const std::string &list, const recItem &it) {
    auto lines = Lines(db.at(list));
    return it.Row >= 0 && static_cast<size_t>(it.Row) < lines.size() ? lines[static_cast<size_t>(it.Row)]
                                                                     : "";
  }
  // Pictures are looked up by entry name alone: id 123 needs an entry "123.jpg". The picture's
  // content is not examined.
  bool HasPicture(std::int32_t id) { return images.count(std::to_string(id) + ".jpg") != 0; }
};

// Built at the first call and then kept for the whole test program, so the generator output is
// unpacked once for the tests that use it. Cursor, language and index state carry over from one
// test to the next: position a table before reading it and put back anything replaced.
Catalogue &Shared() {
  static Catalogue cat(gentest::SharedCatalogueDir());
  return cat;
}

TEST(GeneratorContent, EveryTableDecodesWholeAndInItsSortOrder) {
  auto &c = Shared();
  // Compares with a strict less-than, so neighbours with equal keys pass. That is needed for
  // tables such as relations, where one item has several records; the uniqueness of item ids is
  // checked on its own further down.
  auto sortedBy = [](const auto &v, auto key) {
    return std::is_sorted(v.begin(), v.end(), [&](const auto &a, const auto &b) { return key(a) < key(b); });
  };
  auto brands = All(c.brand);
  auto items = All(c.item);
  auto relations = All(c.relation);
  auto descriptors = All(c.descriptor);
  auto identifiers = All(c.identifier);
  auto resellerItems = All(c.resellerItem);
  // Equal sizes mean that the records fill the stream exactly, with no partial record left at the
  // end. All would not show such a remainder, since it simply stops there.
  EXPECT_EQ(c.brand.WholeRecordsSize(), c.brand.Size());
  EXPECT_EQ(c.item.WholeRecordsSize(), c.item.Size());
  // Relation records have a fixed length of 12 bytes, so a remainder of zero is enough here.
  EXPECT_EQ(c.relation.Size() % 12, 0);
  EXPECT_EQ(c.descriptor.WholeRecordsSize(), c.descriptor.Size());
  EXPECT_EQ(c.identifier.WholeRecordsSize(), c.identifier.Size());
  EXPECT_EQ(c.resellerItem.WholeRecordsSize(), c.resellerItem.Size());
  EXPECT_EQ(c.qualifier.WholeRecordsSize(), c.qualifier.Size());
  EXPECT_EQ(c.reseller.WholeRecordsSize(), c.reseller.Size());
  EXPECT_EQ(c.language.WholeRecordsSize(), c.language.Size());
  EXPECT_EQ(c.statistics.WholeRecordsSize(), c.statistics.Size());

  EXPECT_TRUE(sortedBy(brands, [](const recBrand &r) { return r.Id; }));
  EXPECT_TRUE(sortedBy(items, [](const recItem &r) { return r.Id; }));
  EXPECT_TRUE(sortedBy(relations, [](const recItem2Item &r) { return r.Item; }));
  EXPECT_TRUE(sortedBy(descriptors, [](const recDescriptor &r) { return r.Id; }));
  EXPECT_TRUE(sortedBy(identifiers, [](const recIdentifier &r) { return r.ItemId; }));
  EXPECT_TRUE(sortedBy(resellerItems, [](const recResellerItem &r) { return r.ItemId; }));
  // Row must equal the item's position in the table, because Line uses it to pick the matching
  // line of the per-row lists. One shifted Row would pair an item with its neighbour's text.
  for (size_t i = 0; i < items.size(); ++i) ASSERT_EQ(items[i].Row, static_cast<std::int32_t>(i));
  // The table is sorted, so comparing neighbours is enough to find any duplicate id.
  for (size_t i = 1; i < items.size(); ++i) ASSERT_NE(items[i].Id, items[i - 1].Id);

  // Per-row lists have one line per item.
  for (const char *list : {"44.dbz", "49.dbz", "ean.dbz", "refitem.dbz", "comsupplies.dbz"})
    EXPECT_EQ(Lines(c.db.at(list)).size(), items.size()) << list;
}

TEST(GeneratorContent, StoredIndexesEqualTheOnesTheTableBuilds) {
  auto &c = Shared();
  auto check = [&](auto &table, const char *ix) {
    // Keeps a copy of the stored index, empties the table's index and lets the table build it
    // again from its records. The comparison is byte for byte.
    std::string stored = c.db.at(ix);
    table.Index.Clear();
    table.BuildIndex();
    EXPECT_EQ(std::string(table.Index.View()), stored) << ix;
    // The catalogue is shared, so the stored index is put back for later tests. EXPECT_EQ does not
    // leave the lambda, so this also happens after a mismatch.
    table.Index.Assign(stored);
  };
  check(c.brand, "ixbrand.dbz");
  check(c.item, "ixitem.dbz");
  check(c.relation, "ixitem2item.dbz");
  check(c.descriptor, "ixdescriptor.dbz");
  check(c.identifier, "ixidentifier.dbz");
  check(c.resellerItem, "ixreselleritem.dbz");
}

TEST(GeneratorContent, BrandsTheProgramNames) {
  auto &c = Shared();
  struct Case {
    std::int32_t id;
    const char *name;
    const char *kind;
    int rank;
  };
  const Case cases[] = {
      {20000229, "Brandt", "OEM", 10},  {20000264, "Canon", "OEM", 10},
      {20000593, "Epson", "OEM", 10},   {20000728, "HiPrint", "OEM", 10},
      {20000886, "Lexmark", "OEM", 10}, {20001214, "Xerox", "OEM", 5},
      {20000271, "Generic", "GRP", 0},  {20000512, "Universal", "GRP", 1},
      {20001289, "GE", "OEM", 1},       {20000861, "NEC", "OEM", 2},
      {20001099, "TEC", "OEM", 1},      {20001484, "Primo", "OEM", 2},
      {20001485, "Primotec", "OEM", 1}, {20001560, "eMaxa", "OEM", 0},
      {20001590, "Minolux", "OEM", 1},  {20001003, "Print Partner", "COM", 2},
      {20000499, "Bellmark", "OEM", 3},
  };
  // The Id is compared as well as the contents, so that a lookup ending at some other record is
  // noticed.
  for (const auto &k : cases) {
    recBrand b = c.brand.GetRecord(k.id);
    EXPECT_EQ(b.Id, k.id);
    EXPECT_EQ(b.Name, k.name) << k.id;
    EXPECT_EQ(b.Kind, k.kind) << k.id;
    EXPECT_EQ(b.Rank, k.rank) << k.id;
  }
  const std::int32_t favourites[] = {20000229, 20000264, 20000499, 20000513, 20000593, 20000728, 20000746,
                                     20000849, 20001164, 20000984, 20000861, 20000886, 20001018, 20001074,
                                     20001076, 20001099, 20001122, 20001214, 20001237, 20001240, 20001289,
                                     20000920, 20001434, 20001453, 20001484, 20001535};
  // A brand that is absent would not come back with the id that was asked for, so comparing the
  // ids proves that it exists.
  for (auto id : favourites) EXPECT_EQ(c.brand.GetRecord(id).Id, id);
  // The own brand is a build setting. With a value of zero or less there is none, and the check is
  // left out.
  if (build_config::kParamOwnBrand > 0) {
    recBrand own = c.brand.GetRecord(build_config::kParamOwnBrand);
    EXPECT_EQ(own.Kind, "COM");
    EXPECT_FALSE(own.Name.empty());
  }
  // Collects the ranks that occur. Only the presence of the listed ranks is required below, so a
  // further rank would not fail the test.
  std::set<int> ranks;
  int com = 0;
  for (const auto &b : All(c.brand)) {
    ranks.insert(b.Rank);
    com += b.Kind == "COM";
    // Every brand has its brand link item.
    recItem link = c.Item(b.Id);
    EXPECT_EQ(link.Type, 1) << b.Id;
    EXPECT_EQ(link.Category, 2005) << b.Id;
  }
  EXPECT_GE(com, 4);
  for (int r : {0, 1, 2, 3, 5, 10}) EXPECT_TRUE(ranks.count(r)) << r;
  // Logos: in the picture archive, missing there, none.
  EXPECT_TRUE(c.HasPicture(c.brand.GetRecord(20000264).PictureId));
  // This brand names a picture that the archive does not hold, which is a different case from
  // PictureId 0 below, where no picture is named at all.
  recBrand kanzo = c.brand.GetRecord(20000746);
  EXPECT_GT(kanzo.PictureId, 0);
  EXPECT_FALSE(c.HasPicture(kanzo.PictureId));
  EXPECT_EQ(c.brand.GetRecord(20000513).PictureId, 0);
  // At least one address must span several lines, with CR LF inside the field.
  EXPECT_NE(c.brand.GetRecord(20000229).Address.find("\r\n"), std::string::npos);
}

TEST(GeneratorContent, AliasIsTheLastRelationAndTheLastIdentifierIsAnEan) {
  auto &c = Shared();
  auto relations = All(c.relation);
  ASSERT_FALSE(relations.empty());
  EXPECT_EQ(relations.back().Item, 20001590);
  EXPECT_EQ(relations.back().Related, 20000746);
  EXPECT_EQ(relations.back().Type, 5);
  EXPECT_EQ(relations.back().Subtype, 6);
  // Finds the same relation through Locate, which leaves the record in Rec. This checks the lookup
  // at the very end of the table, where the sequential read above has just found it.
  ASSERT_TRUE(c.relation.Locate(20001590));
  EXPECT_EQ(c.relation.Rec.Related, 20000746);

  auto ids = All(c.identifier);
  ASSERT_GE(ids.size(), 2u);
  EXPECT_EQ(ids.back().Kind, 2);
  EXPECT_EQ(ids.back().Flag, 0);
  // The last two identifiers belong to one item and only the final one is of kind 2, so a reader
  // has to pass another kind before it reaches the EAN at the end of the table.
  EXPECT_EQ(ids[ids.size() - 2].ItemId, ids.back().ItemId);
  EXPECT_NE(ids[ids.size() - 2].Kind, 2);
  // Its item's EAN line is that EAN.
  recItem last = c.Item(ids.back().ItemId);
  EXPECT_EQ(c.Line("ean.dbz", last), ids.back().Text);

  std::set<int> kinds;
  for (const auto &d : ids) {
    kinds.insert(d.Kind);
    if (d.Kind == 2) {
      EXPECT_TRUE(ValidEan13(d.Text)) << d.Text;
    }
  }
  // Compares the whole set, so an unexpected kind fails the test just as a missing one does.
  EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST(GeneratorContent, EveryScreenCaptionHasBothLanguages) {
  auto &c = Shared();
  const std::int32_t ids[] = {99900156, 99900344, 99900521, 99901371, 99900495, 99900491, 99900127, 99900104,
                              50072460, 99900124, 99900962, 99901911, 99900178, 99900697, 99900332, 50074233,
                              50074234, 50074235, 50074237, 50074238, 50074239, 50074240, 50074241, 50074242,
                              99900126, 50074232, 99900165, 99900115, 99900958, 99900665, 99900307, 99901271,
                              50077173, 50078646, 50078647, 50078648, 50078890, 50078891, 50078892, 50078893,
                              50078894, 50078895, 50079418, 50079568, 99901151, 99902032, 99902054};
  for (auto id : ids) {
    EXPECT_FALSE(c.Text(id, 44).empty()) << id;
    EXPECT_FALSE(c.Text(id, 49).empty()) << id;
  }
  EXPECT_EQ(c.Text(99900156, 44), "pages");
  EXPECT_EQ(c.Text(99900156, 49), "Seiten");
  // The escape ends before the h, which is not a hexadecimal digit, so the literal starts with the
  // single byte C4. The table text is compared as raw bytes; the same word in UTF-8 would not
  // match.
  EXPECT_EQ(c.Text(50074235, 49), "\xC4hnliche Artikel");  // Windows-1252
  // Formats carry their one place.
  for (auto id : {99900958, 50074239, 50074240, 50074241, 50074242, 50078894, 50078895, 99901151})
    EXPECT_NE(c.Text(id, 44).find("%s"), std::string::npos) << id;
  EXPECT_NE(c.Text(50074238, 49).find("%d"), std::string::npos);
  // A text in one language only.
  EXPECT_FALSE(c.Text(40000012, 44).empty());
  EXPECT_TRUE(c.Text(40000012, 49).empty());

  // Caption keys: items of Type 0 whose Id is their descriptor.
  const char *keys[] = {"ARTIKEL",   "STORE", "NOREC",   "ITEMGROUP", "GROUPREL",
                        "KATEGORIE", "SEEK",  "KATALOG", "MEHR"};
  // Maps each caption key to its item id. If a key occurred twice, the later item in the table
  // would win.
  std::map<std::string, std::int32_t> found;
  for (const auto &it : All(c.item))
    if (it.Type == 0) found[it.LongText] = it.Id;
  for (const char *k : keys) {
    // Must stay an ASSERT: found[k] would otherwise insert a missing key with id 0, and the
    // following checks would look up the text of id 0. It also covers the direct uses of NOREC and
    // ITEMGROUP after the loop.
    ASSERT_TRUE(found.count(k)) << k;
    EXPECT_FALSE(c.Text(found[k], 44).empty()) << k;
    EXPECT_FALSE(c.Text(found[k], 49).empty()) << k;
  }
  EXPECT_NE(c.Text(found["NOREC"], 44).find("%s"), std::string::npos);
  EXPECT_NE(c.Text(found["ITEMGROUP"], 49).find("%s"), std::string::npos);
  // Names of relation types and subtypes.
  for (std::int32_t id :
       {1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 2002, 2003, 2004, 2005, 2006, 2007}) {
    EXPECT_EQ(c.Item(id).Type, 1) << id;
    EXPECT_FALSE(c.Item(id).LongText.empty()) << id;
  }
}

TEST(GeneratorContent, CategoriesAndProductsFitTogether) {
  auto &c = Shared();
  auto items = All(c.item);
  // The categories are gathered in a complete pass before any product is checked, so the result
  // does not depend on whether a category's item comes before or after its products in the table.
  std::set<std::int32_t> categories, ids;
  for (const auto &it : items) {
    ids.insert(it.Id);
    if (it.Type == 1 && it.Category == 2001) {
      categories.insert(it.Id);
      EXPECT_FALSE(c.Text(it.Id, 44).empty()) << it.Id;
      EXPECT_FALSE(c.Text(it.Id, 49).empty()) << it.Id;
    }
  }
  for (std::int32_t code : {145100000, 145140000, 145141000, 145144000, 145180000, 145200000, 145203000,
                            145221111, 145230000, 145240000})
    EXPECT_TRUE(categories.count(code)) << code;
  std::set<std::string> colours;
  int templates = 0, plain = 0, news = 0, compatibles = 0;
  for (const auto &it : items) {
    if (it.Type != 2) continue;
    EXPECT_TRUE(categories.count(it.Category)) << it.Id;
    // Only products with a category code from 145200000 upwards add their SZ3 to the colours;
    // lower codes are left out.
    if (it.Category >= 145200000) colours.insert(it.SZ3);
    (it.NameTemplate.empty() ? plain : templates) += 1;
    // The three flags are joined before the addition, so a product with several of them set still
    // counts once.
    news += it.BOOL1 == 'T' || it.BOOL2 == 'T' || it.BOOL3 == 'T';
    compatibles += c.brand.GetRecord(it.BrandId).Kind == "COM";
  }
  for (const char *col : {"B", "C M Y", "CL", "B BL"}) EXPECT_TRUE(colours.count(col)) << col;
  // Every category has products of its own except these nodes.
  std::set<std::int32_t> used, empty;
  for (const auto &it : items)
    if (it.Type == 2) used.insert(it.Category);
  for (auto code : categories)
    if (!used.count(code)) empty.insert(code);
  // The set is compared exactly: a listed node that gains a product fails here, and so does any
  // other category that loses its last one.
  EXPECT_EQ(empty, (std::set<std::int32_t>{145100000, 145200000, 145210000, 145220000, 145230000, 145240000,
                                           145300000}));
  EXPECT_GT(templates, 0);
  EXPECT_GT(plain, 0);
  EXPECT_GT(news, 0);
  EXPECT_GT(compatibles, 0);
  // Every relation joins existing items or brands.
  for (const auto &r : All(c.relation)) {
    // Either end of a relation may be an item or a brand. A brand lookup counts as a hit only when
    // the record returned carries the id that was asked for.
    EXPECT_TRUE(ids.count(r.Item) || c.brand.GetRecord(r.Item).Id == r.Item) << r.Item;
    EXPECT_TRUE(ids.count(r.Related) || c.brand.GetRecord(r.Related).Id == r.Related) << r.Related;
  }
}

TEST(GeneratorContent, HandMadeProductsAndTheirLists) {
  auto &c = Shared();
  recItem printer = c.Item(10000001);
  EXPECT_EQ(printer.BrandId, 20000264);
  EXPECT_EQ(printer.Category, 145130000);
  EXPECT_EQ(printer.LongText, "Corvia 1100A");
  EXPECT_TRUE(c.HasPicture(printer.PictureId));
  EXPECT_EQ(c.Line("44.dbz", printer), "Corvia 1100A");
  EXPECT_EQ(c.Line("comsupplies.dbz", printer), "16000001,16000005,16000006");
  EXPECT_EQ(printer.LinkedIds, "10000003,10000004,10000005,10000006");
  recItem noPicture = c.Item(10000002);
  EXPECT_GT(noPicture.PictureId, 0);
  // The product has a PictureId but the archive has no such entry, so this is the missing-file
  // case. The pack further down has PictureId 0, the case without any picture.
  EXPECT_FALSE(c.HasPicture(noPicture.PictureId));

  recItem ink = c.Item(10000003);
  EXPECT_EQ(ink.SKU, "CX-510BK");
  EXPECT_EQ(ink.Code, "2970A001");
  EXPECT_EQ(ink.SZ3, "B");
  EXPECT_EQ(c.Line("44.dbz", ink), "Ink cartridge black, 220 pages 9 ml");
  EXPECT_EQ(c.Line("49.dbz", ink), "Tintenpatrone schwarz, 220 Seiten 9 ml");
  EXPECT_EQ(c.Line("ean.dbz", ink), "4000100000036");
  EXPECT_EQ(c.Line("comsupplies.dbz", ink), "16000001");

  recItem pack = c.Item(10000005);
  EXPECT_EQ(pack.SZ2, "3 x 13 ml");
  EXPECT_EQ(pack.PictureId, 0);
  EXPECT_EQ(c.Line("44.dbz", pack), "Value pack Ink cartridge cyan, magenta, yellow, 3 x 13 ml");
  EXPECT_EQ(c.Line("49.dbz", pack), "Tintenpatrone cyan, magenta, gelb, 3 x 13 ml");
  // An empty line is expected, not a missing one: the list still has a line for this item, which
  // keeps the lines after it in step.
  EXPECT_EQ(c.Line("ean.dbz", pack), "");
  EXPECT_EQ(c.Item(10000006).Date, 36540.0);

  recItem toner = c.Item(10000022);
  EXPECT_TRUE(toner.NameTemplate.empty());
  EXPECT_EQ(c.Line("44.dbz", toner), "Return programme toner cartridge black, 3.500 pages/5%");
  EXPECT_EQ(c.Item(10000013).LongText, "Stelvio 700, Duplex");
  EXPECT_EQ(c.Item(10000014).Code, "c13t07114010");
  EXPECT_EQ(c.Item(10000039).SZ3, "B BL");
  EXPECT_EQ(c.Line("44.dbz", c.Item(10000042)), "Correction ribbon");  // no suffix

  recItem lonely = c.Item(10000065);
  EXPECT_EQ(lonely.LongText, "Cubo 1");
  EXPECT_FALSE(c.relation.Locate(10000065));
  // Locate only searches by the item a relation starts from, so relations that point to this
  // product need a pass over the whole table. Together the two checks show that it stands alone in
  // both directions.
  for (const auto &r : All(c.relation)) EXPECT_NE(r.Related, 10000065);

  recItem kit = c.Item(10000067);
  EXPECT_EQ(kit.Category, 145203000);
  EXPECT_TRUE(c.HasPicture(kit.PictureId));
  EXPECT_EQ(c.Line("44.dbz", kit), "Maintenance kit, 50.000 pages");
  // Two hubs for one printer, in this order; a drum that fits with restrictions.
  std::vector<std::int32_t> hubs;
  // Locate goes to the item's first relation, and the loop then reads on until the Item changes,
  // which works because the table is sorted by Item. Eof is tested before each read. The comma
  // expression discards the result of ReadRecord and yields true, so the loop condition then
  // judges the newly read record.
  for (bool more = c.relation.Locate(10000002); more && c.relation.Rec.Item == 10000002;
       more = !c.relation.Eof() && (c.relation.ReadRecord(), true)) {
    if (c.relation.Rec.Type == 6) hubs.push_back(c.relation.Rec.Related);
  }
  // The vectors are compared in order: 5000002 has to come first although its id is the higher
  // one, so sorting the hubs by id would fail here.
  EXPECT_EQ(hubs, (std::vector<std::int32_t>{5000002, 5000001}));
  EXPECT_EQ(c.Item(5000001).SZ2, "9000");
  ASSERT_TRUE(c.relation.Locate(10000027));
  EXPECT_EQ(c.relation.Rec.Related, 5000006);
  EXPECT_EQ(c.relation.Rec.Type, 6);
  EXPECT_EQ(c.relation.Rec.Subtype, 2);

  recItem com = c.Item(16000002);
  EXPECT_EQ(c.brand.GetRecord(com.BrandId).Kind, "COM");
  EXPECT_EQ(com.LinkedIds, "10000003");
  EXPECT_EQ(c.Line("refitem.dbz", com), "10000003");
  EXPECT_EQ(com.BOOL2, 'T');
}

TEST(GeneratorContent, QualifiersResellersStatisticsAndFiles) {
  auto &c = Shared();
  auto quals = All(c.qualifier);
  // Gives the name from the first qualifier whose range From..To, both ends included, covers the
  // category and whose Value matches. A match with an empty name is passed over and the search
  // goes on. "" means that nothing fits, as for 99902054 with category 145130000.
  auto column = [&](std::int32_t value, std::int32_t code) {
    for (const auto &q : quals)
      if (q.From <= code && code <= q.To && q.Value == value && !q.Name.empty()) return q.Name;
    return std::string();
  };
  EXPECT_EQ(column(99902054, 145221000), "SZ3");
  EXPECT_EQ(column(99902054, 145130000), "");
  EXPECT_EQ(column(99902032, 145130000), "BOOL1");
  EXPECT_EQ(column(99902032, 145211000), "BOOL3");
  EXPECT_EQ(column(99902032, 145241000), "BOOL1");
  EXPECT_EQ(column(99902032, 145310000), "BOOL2");
  EXPECT_EQ(column(99902032, 145231000), "");

  auto resellers = All(c.reseller);
  // An ASSERT, because the next lines index the first three resellers directly.
  ASSERT_EQ(resellers.size(), 3u);
  EXPECT_TRUE(c.HasPicture(resellers[0].PictureId));
  EXPECT_EQ(resellers[1].PictureId, 0);
  EXPECT_FALSE(c.HasPicture(resellers[2].PictureId));
  bool missingItem = false, emptyArticle = false;
  for (const auto &ri : All(c.resellerItem)) {
    // A lookup that finds no item returns a record with Id 0. The catalogue must contain such a
    // reseller line, and also one with an empty article number, as edge cases for its readers.
    missingItem = missingItem || (c.Item(ri.ItemId).Id == 0 && ri.ArticleNo == "OD-MISSING");
    emptyArticle = emptyArticle || ri.ArticleNo.empty();
  }
  EXPECT_TRUE(missingItem);
  EXPECT_TRUE(emptyArticle);

  auto langs = All(c.language);
  ASSERT_EQ(langs.size(), 2u);
  EXPECT_EQ(langs[0].Number, 44);
  EXPECT_EQ(langs[1].Number, 49);
  auto stats = All(c.statistics);
  ASSERT_EQ(stats.size(), 1u);
  EXPECT_EQ(stats[0].Date, 45992.0);
  int products = 0;
  for (const auto &it : All(c.item)) products += it.Type == 2;
  // The stored totals are compared with counts taken from the tables themselves. Links is the
  // stream size divided by the 12 bytes of a relation record, so 1200 bytes would mean 100 links.
  EXPECT_EQ(stats[0].Items, products);
  EXPECT_EQ(stats[0].Links, static_cast<std::int32_t>(c.relation.Size() / 12));
  EXPECT_EQ(stats[0].Resellers, 3);

  const std::string &ini = c.db.at("POS.INI");
  for (const char *s : {"[pnlPrinter]", "[pnlCalendar]", "[tmrNoInput]", "Width=wide"})
    EXPECT_NE(ini.find(s), std::string::npos) << s;
}

TEST(GeneratorContent, VariantsChangeTheCompatibleMakers) {
  struct Case {
    const char *variant;
    std::set<std::int32_t> expected;
  };
  // Without a configured own brand, 20001002 is the one compatible maker expected in the
  // one-compatible variant.
  const std::int32_t own = build_config::kParamOwnBrand > 0 ? build_config::kParamOwnBrand : 20001002;
  const Case cases[] = {{"no-compatibles", {}}, {"one-compatible", {own}}};
  for (const auto &k : cases) {
    // Declared inside the loop, so each variant is written to a fresh folder and cannot pick up
    // archives of the one before.
    testsupport::TempDir dir;
    ASSERT_EQ(RunGenerator({"--out", dir.str(), "--variant", k.variant}), 0);
    Catalogue c(dir.str());
    std::set<std::int32_t> com;
    for (const auto &b : All(c.brand))
      if (b.Kind == "COM") com.insert(b.Id);
    EXPECT_EQ(com, k.expected) << k.variant;
    for (const auto &it : All(c.item)) {
      if (it.Type == 2 && !com.count(it.BrandId)) {
        EXPECT_NE(c.brand.GetRecord(it.BrandId).Kind, "COM") << it.Id;
      }
    }
    // The hand-made products stay as they are.
    EXPECT_EQ(c.Item(10000003).SKU, "CX-510BK");
    // Compared with the shared catalogue, which is generated without a variant, so the switch must
    // not shift the picture ids of these products.
    EXPECT_EQ(c.Item(10000003).PictureId, Shared().Item(10000003).PictureId);
  }
}

TEST(GeneratorContent, LargerCatalogueHasAHubAndAGroupOfMoreThan500) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--items", "8000"}), 0);
  Catalogue c(dir.str());
  // Counts start at zero for a hub not seen before. If hub 5000001 had no members, the lookup
  // below would give 0 and fail the comparison.
  std::map<std::int32_t, int> hubMembers;
  int office = 0;
  for (const auto &r : All(c.relation)) {
    if (r.Type == 6 && (r.Subtype == 3 || r.Subtype == 4 || r.Subtype == 5 || r.Subtype == 8))
      ++hubMembers[r.Related];
    office += r.Related == 7000001;
  }
  EXPECT_GT(hubMembers[5000001], 500);
  EXPECT_GT(office, 500);
  EXPECT_EQ(c.Item(5000001).Category, 2006);
  EXPECT_EQ(c.Item(7000001).Category, 2002);
}

}  // namespace

namespace {

// Relations by the products they start from; ids from..to only.
std::vector<std::tuple<int, int, int, int>> RelationsFrom(Catalogue &c, std::int32_t from, std::int32_t to) {
  // Keeps the order of the table. Comparing two of these lists with == therefore also compares the
  // order of the relations, not just which ones exist.
  std::vector<std::tuple<int, int, int, int>> out;
  for (const auto &r : All(c.relation))
    if (r.Item >= from && r.Item <= to) out.emplace_back(r.Item, r.Related, r.Type, r.Subtype);
  return out;
}

TEST(GeneratorContent, RandomFamiliesHaveAboutThreeRelationsPerProductHandMadeOnesKeepTheirs) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--items", "8000", "--seed", "3"}), 0);
  Catalogue big(dir.str());
  // Copied by value, because the vector returned by All is gone at the end of this statement.
  const recStatistics s = All(big.statistics).front();
  EXPECT_GT(s.Links, 3 * s.Items);
  EXPECT_LT(s.Links, 4 * s.Items);
  // Counts direct fits whose target lies in the printer categories. The integer division keeps the
  // leading four digits: 145130000 / 100000 gives 1451, so codes from 145100000 to 145199999
  // count.
  int printerFits = 0;
  for (const auto &r : All(big.relation))
    printerFits += r.Type == 0 && r.Subtype == 1 && big.Item(r.Related).Category / 100000 == 1451;
  EXPECT_GT(printerFits, s.Items / 2);

  // The hand-made products relate as in the small catalogue of another seed,
  // and each of their supplies fits one printer directly at most.
  std::map<int, int> fits;
  // Adds 0 for relations of other kinds, which still creates the map entry. Products with
  // relations but no direct fit are thus checked too, with a count of 0.
  for (const auto &[item, related, type, subtype] : RelationsFrom(big, 10000001, 10000070))
    fits[item] += type == 0 && subtype == 1;
  for (const auto &[item, related, type, subtype] : RelationsFrom(big, 16000001, 16000006))
    fits[item] += type == 0 && subtype == 1;
  int fitting = 0;
  for (const auto &[item, n] : fits) {
    EXPECT_LE(n, 1) << item;
    fitting += n;
  }
  // The total guards against the limit above being met merely because fits have disappeared.
  EXPECT_EQ(fitting, 28);
  // The two catalogues differ in seed and size, 3 with 8000 items against 7 with the default, so
  // equality shows that neither affects the relations starting from these ids.
  EXPECT_EQ(RelationsFrom(big, 10000001, 10000070), RelationsFrom(Shared(), 10000001, 10000070));
  EXPECT_EQ(RelationsFrom(big, 16000001, 16000006), RelationsFrom(Shared(), 16000001, 16000006));
}

}  // namespace
