#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UBrandList.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "USeek.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/ZipForge.h"

namespace {

using Ids = std::vector<int>;

enum : std::uint8_t { kSku = 0, kCode = 1, kEan = 2, kPartNo = 4 };

struct Product {
  int id;
  int brand;
  const char *name;
  std::vector<std::pair<std::uint8_t, const char *>> codes;
  std::uint8_t type = 2;
  const char *nameTemplate = "";
};

// A small catalogue: makers with abbreviations, short names, common beginnings,
// an alias with another main name, and products with names and codes.
class SeekCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    const std::string path = dir_->file("db61.zip");
    WriteArchive(path);
    db_ = new TDB61(path);
    ASSERT_EQ(db_->Open(), "");
    ASSERT_EQ(db_->LoadLanguage(44), "");
  }
  static void TearDownTestSuite() {
    delete db_;
    delete dir_;
    db_ = nullptr;
    dir_ = nullptr;
  }
  void SetUp() override { ResetSeekBrandList(); }

  static void WriteArchive(const std::string &path) {
    dbwriter::TTableWriter<recBrand> brands;
    const std::vector<std::pair<int, const char *>> makers = {
        {10, "Canon"},     {11, "Epson"},     {12, "Lexmark"},        {13, "Xerox"},           {14, "GE"},
        {15, "Gestetner"}, {16, "Konica"},    {17, "Konica Minolta"}, {18, "Hewlett-Packard"}, {19, "HP"},
        {21, "Cantor"},    {22, "A.B. Dick"}, {30, "Tonerix"}};
    for (auto [id, name] : makers) {
      recBrand b;
      b.Id = id;
      b.Name = name;
      b.Kind = id == 30 ? "COM" : "OEM";
      brands.Add(b);
    }
    // HP is an alias of Hewlett-Packard.
    dbwriter::TTableWriter<recItem2Item> relations;
    relations.Add(recItem2Item{19, 18, 5, 6, {}});

    const std::vector<Product> products = {
        {50, 10, "Canon", {}, 1},
        {51, 10, "PIXMA series", {{kSku, "PIXMA"}}, 1},
        {100, 10, "PIXMA 1100", {{kSku, "PG-40"}, {kEan, "4960999123456"}}},
        {101, 10, "Printer 1100A", {}},
        {102, 11, "Stylus 1100", {{kSku, "T0711"}}},
        {103, 13, "Phaser 6100", {}},
        {104, 14, "Lamp 5", {}},
        {105, 15, "Copier 5", {}},
        {106, 16, "Pagepro 1350", {}},
        {107, 17, "Magicolor 1350", {}},
        {108, 18, "LaserJet 1100", {{kSku, "C4092A"}, {kCode, "92A"}}},
        {109, 30, "Black Toner 92A", {{kPartNo, "TX-92A black toner"}}},
        {110, 12, "Optra 1100", {{kSku, "OPT-1100"}}, 2, "#12345678"},
        {111, 21, "Plotter 5", {}},
        {112, 22, "Duplicator 360", {}},
        {114, 30, "Geo Label 5", {{kSku, "GL-5"}, {kEan, "5012345678900"}}},
    };
    dbwriter::TTableWriter<recItem> items;
    dbwriter::TTableWriter<recIdentifier> codes;
    codes.Add(recIdentifier{7, kSku, 0, "1100"});  // a code of an item that does not exist
    int row = 0;
    for (const Product &p : products) {
      recItem it;
      it.Id = p.id;
      it.Row = row++;
      it.Type = p.type;
      it.BrandId = p.brand;
      it.Category = p.type == 2 ? 145110000 : 2005;
      it.LongText = p.name;
      it.NameTemplate = p.nameTemplate;
      items.Add(it);
      for (auto [kind, text] : p.codes) codes.Add(recIdentifier{p.id, kind, 0, text});
    }
    dbwriter::TTableWriter<recLanguage> languages;
    languages.Add(recLanguage{44, "English"});
    dbwriter::TTableWriter<recStatistics> statistics;
    statistics.Add(recStatistics{});

    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    auto add = [&](const char *name, const std::string &bytes) {
      zip.AddFromBuffer(name, bytes.data(), bytes.size());
    };
    add(dbnames::kBrand, brands.Table());
    add(dbnames::kItem, items.Table());
    add(dbnames::kItem2Item, relations.Table());
    add(dbnames::kIdentifier, codes.Table());
    add(dbnames::kLanguage, languages.Table());
    add(dbnames::kStatistics, statistics.Table());
    zip.CloseArchive();
  }

  static Ids IdsOf(const TItemArray &list) {
    Ids ids;
    for (const recItem &r : list) ids.push_back(r.Id);
    return ids;
  }

  static testsupport::TempDir *dir_;
  static TDB61 *db_;
};

testsupport::TempDir *SeekCatalogue::dir_ = nullptr;
TDB61 *SeekCatalogue::db_ = nullptr;

TEST_F(SeekCatalogue, Queries) {
  const std::string hpHint = "     (HP >>> Hewlett-Packard)";
  const struct {
    const char *text;
    Ids exact, similar;
    int brandId;
    std::string hint;
  } cases[] = {
      // a maker alone, in any case, gives its id and no items
      {"canon", {}, {}, 10, ""},
      {"CAN", {}, {}, 10, ""},
      {"Lex", {}, {}, 12, ""},
      {"GE", {}, {}, 14, ""},
      {"konica minolta", {}, {}, 17, ""},
      {"A.B. Dick", {}, {}, 22, ""},
      // an alias gives the main maker's id and the hint
      {"hp", {}, {}, 18, hpHint},
      {"Hewlett-Packard", {}, {}, 18, ""},
      // a maker and a model: only that maker's products; the id is -1 afterwards
      {"can 1100", {}, {100, 101}, -1, ""},
      {"CAN1100", {}, {100, 101}, -1, ""},
      {"eps 1100", {}, {102}, -1, ""},
      {"xer6100", {}, {103}, -1, ""},
      {"cantor 5", {}, {111}, -1, ""},  // "CAN" before a letter is no abbreviation
      {"hp 1100", {}, {108}, -1, hpHint},
      {"hp c4092a", {108}, {}, -1, hpHint},
      {"konica minolta 1350", {}, {107}, -1, ""},
      {"konica 1350", {}, {106}, -1, ""},
      {"a.b. dick 360", {}, {112}, -1, ""},
      // "GE" before a model, and before a letter
      {"GE 5", {}, {104}, -1, ""},
      {"ge5", {}, {104}, -1, ""},
      {"GEO 5", {}, {114}, -1, ""},
      {"Gestetner 5", {}, {105}, -1, ""},
      // names and codes, exact and by words
      {"PIXMA 1100", {100}, {}, -1, ""},
      {"pixma", {}, {100}, -1, ""},
      {"1100 pixma", {}, {100}, -1, ""},
      {"ixm", {}, {100}, -1, ""},
      {"1100 A", {}, {100, 101, 108}, -1, ""},
      {"pg-40", {100}, {}, -1, ""},
      {"pg", {}, {100}, -1, ""},
      {"92A", {108}, {109}, -1, ""},
      {"opt 1100", {110}, {}, -1, ""},  // named by a template: found by its code only
      {"optra", {}, {}, -1, ""},
      // EANs only whole
      {"4960999123456", {100}, {}, -1, ""},
      {"4960999", {}, {}, -1, ""},
      {"5012345678900", {114}, {}, -1, ""},  // the table's last record
      // a product matching by name and by code is listed once
      {"Black Toner 92A", {109}, {}, -1, ""},
      {"toner black", {}, {109}, -1, ""},
      // punctuation runs the normaliser leaves as double blanks are no words
      {"pixma,,,,,,,,,,,,,,11", {}, {100}, -1, ""},
      // nothing
      {"   ", {}, {}, -1, ""},
      {"", {}, {}, -1, ""},
      {"zzz", {}, {}, -1, ""},
  };
  for (const auto &c : cases) {
    SeekExact.push_back(recItem{});  // the previous results never survive
    SeekItems(*db_, c.text);
    EXPECT_EQ(IdsOf(SeekExact), c.exact) << '"' << c.text << '"';
    EXPECT_EQ(IdsOf(SeekSimilar), c.similar) << '"' << c.text << '"';
    EXPECT_EQ(SeekBrandId, c.brandId) << '"' << c.text << '"';
    EXPECT_EQ(SeekHint, c.hint) << '"' << c.text << '"';
    // The scan of the tables gives the same.
    SeekItemsByScan(*db_, c.text);
    EXPECT_EQ(IdsOf(SeekExact), c.exact) << "scan: \"" << c.text << '"';
    EXPECT_EQ(IdsOf(SeekSimilar), c.similar) << "scan: \"" << c.text << '"';
    EXPECT_EQ(SeekBrandId, c.brandId) << "scan: \"" << c.text << '"';
  }
}

TEST_F(SeekCatalogue, BrandListTakenAtFirstCallAndKept) {
  EXPECT_FALSE(HaveSeekBrandList());
  SeekItems(*db_, "pixma");
  ASSERT_TRUE(HaveSeekBrandList());
  EXPECT_EQ(SeekBrandList(), BrandNamesFromTable(db_->Brands));
  EXPECT_EQ(SeekBrandList().front(), "A.B. DICK");
  EXPECT_EQ(SeekBrandList().back(), "XEROX");

  // A handed-over list is used as it is: without "CANON" in it the abbreviation
  // still expands, but no maker is found and the words are searched everywhere.
  SetSeekBrandList({"Xerox"});
  SeekItems(*db_, "canon");
  EXPECT_EQ(SeekBrandId, -1);
  SeekItems(*db_, "xerox");
  EXPECT_EQ(SeekBrandId, 13);
  SeekItems(*db_, "cantor");
  EXPECT_EQ(SeekSimilar.size(), 0u);
  EXPECT_EQ(SeekBrandList(), (std::vector<std::string>{"XEROX"}));
}

TEST_F(SeekCatalogue, BusyCursorAroundTheSearch) {
  std::vector<bool> calls;
  auto previous = SetBusyCursorHook([&](bool busy) { calls.push_back(busy); });
  SeekItems(*db_, "1100");
  SeekItems(*db_, "canon");
  SetBusyCursorHook(previous);
  EXPECT_EQ(calls, (std::vector<bool>{true, false, true, false}));
}

TEST_F(SeekCatalogue, ResultsCarryWholeRecords) {
  SeekItems(*db_, "Printer 1100A");
  ASSERT_EQ(SeekExact.size(), 1u);
  EXPECT_EQ(SeekExact[0].Id, 101);
  EXPECT_EQ(SeekExact[0].BrandId, 10);
  EXPECT_EQ(SeekExact[0].LongText, "Printer 1100A");
  EXPECT_EQ(SeekExact[0].Row, 3);
}

}  // namespace
