/*
 * Checks that the indexed product search and the plain table scan give identical answers on
 * generated sample catalogues. Both searches leave their results in the same shared globals, so
 * every run is copied into a value before the next one overwrites it. The catalogues are generated
 * once for the suite, while each test opens its own database objects and starts with the
 * remembered brand list reset. The last tests run the command-line inspector as a separate process
 * and check its output and exit status.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "USeek.h"

namespace {

using Ids = std::vector<int>;

constexpr int kCanon = 20000264, kKanzo = 20000746, kMinolux = 20001590, kEpson = 20000593;

// Returns void because ASSERT_EQ needs that; a failure leaves only this function, and the caller
// carries on.
void Generate(const std::string &folder, const std::vector<std::string> &args) {
  std::vector<std::string> all = {"--out", folder};
  all.insert(all.end(), args.begin(), args.end());
  ASSERT_EQ(testsupport::RunTool("gen-sample-catalogue", all), 0);
}

Ids IdsOf(const TItemArray &list) {
  Ids ids;
  for (const recItem &r : list) ids.push_back(r.Id);
  return ids;
}

struct Result {
  Ids exact, similar;
  int brandId;
  std::string hint;
  // Compares the id lists element by element, so the same hits in another order count as a
  // difference.
  bool operator==(const Result &) const = default;
};

// Takes the search as a parameter so that both variants are read out of the globals in exactly the
// same way.
template <class Seek>
Result Run(Seek seek, TDB61 &db, const std::string &text) {
  seek(db, text);
  return {IdsOf(SeekExact), IdsOf(SeekSimilar), SeekBrandId, SeekHint};
}

Result Fast(TDB61 &db, const std::string &text) {
  return Run(SeekItems, db, text);
}
Result Scan(TDB61 &db, const std::string &text) {
  return Run(SeekItemsByScan, db, text);
}

std::unique_ptr<TDB61> OpenCatalogue(const std::string &folder) {
  auto db = std::make_unique<TDB61>(folder + "/db61.zip");
  // EXPECT instead of ASSERT, since a function that returns a value cannot use the ASSERT macros.
  EXPECT_EQ(db->Open(), "");
  EXPECT_EQ(db->LoadLanguage(44), "");
  return db;
}

// Queries made from the catalogue itself: names, their words, codes and parts
// of them, with and without the maker in front.
std::vector<std::string> QueriesOf(TDB61 &db) {
  std::vector<std::string> queries = {
      "Canon",  "CAN 1100",        "can corvia", "minolux",     "MINOLUX 300", "GE",
      "ge 250", "GEN-5",           "primo",      "Primotec 50", "1100 A",      "ink",
      "black",  "4000100000036",   "4000100",    "XL 920",      "t0711",       "   ",
      "a",      "eps c13t07114010"};
  std::set<std::string> seen(queries.begin(), queries.end());
  // Keeps the first occurrence of each query and drops repeats, so the order stays that of the
  // tables.
  auto add = [&](const std::string &q) {
    if (seen.insert(q).second) queries.push_back(q);
  };
  db.Items.SetPosition(0);
  int n = 0;
  while (!db.Items.Eof()) {
    recItem r;
    if (!db.Items.ReadRecordTo(r)) break;
    // The type test comes first, so n counts products only: the 1st, 6th, 11th and so on are used.
    if (r.Type != 2 || n++ % 5 != 0) continue;
    const recBrand brand = db.Brands.GetRecord(r.BrandId);
    if (r.NameTemplate.empty()) {
      add(r.LongText);
      // For "Printer 1100A" this adds "Printer", and the next line adds the maker followed by
      // "1100A". Without a blank, find gives npos and rfind + 1 wraps to 0, so both take the whole
      // name.
      add(r.LongText.substr(0, r.LongText.find(' ')));
      add(brand.Name + " " + r.LongText.substr(r.LongText.rfind(' ') + 1));
    }
    if (!r.SKU.empty()) {
      add(r.SKU);
      // The front half of the code, rounded down: "PG-40" has 5 characters and gives "PG".
      add(r.SKU.substr(0, r.SKU.size() / 2));
      add(brand.Name + " " + r.SKU);
    }
  }
  db.Identifiers.SetPosition(0);
  int k = 0;
  while (!db.Identifiers.Eof()) {
    recIdentifier c;
    if (!db.Identifiers.ReadRecordTo(c)) break;
    if (k++ % 7 == 0) {
      add(c.Text);
      // Without its first character the query can match only inside the code, not at its start.
      add(c.Text.substr(1));
    }
  }
  return queries;
}

class SampleCatalogue : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    Generate(dir_->str() + "/a", {"--seed", "7", "--items", "2000"});
    Generate(dir_->str() + "/b", {"--seed", "8", "--items", "600"});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // The brand list is kept from the first search on, so a list left by one test would otherwise
  // steer the next.
  void SetUp() override { ResetSeekBrandList(); }
  static testsupport::TempDir *dir_;
};
testsupport::TempDir *SampleCatalogue::dir_ = nullptr;

TEST_F(SampleCatalogue, ShortcutAndScanGiveTheSameLists) {
  auto db = OpenCatalogue(dir_->str() + "/a");
  const std::vector<std::string> queries = QueriesOf(*db);
  ASSERT_GT(queries.size(), 500u);
  std::size_t withItems = 0;
  for (const std::string &q : queries) {
    const Result scan = Scan(*db, q);
    const Result fast = Fast(*db, q);
    EXPECT_EQ(fast, scan) << '"' << q << '"';
    // Adds 1 when either list has an item. The check after the loop needs more than half of the
    // queries to hit, as two empty answers would agree trivially.
    withItems += !scan.exact.empty() || !scan.similar.empty();
  }
  EXPECT_GT(withItems, queries.size() / 2);
}

TEST_F(SampleCatalogue, EachCatalogueObjectGetsItsOwnCopy) {
  auto a = OpenCatalogue(dir_->str() + "/a");
  auto b = OpenCatalogue(dir_->str() + "/b");
  for (const char *q : {"ink", "Canon", "1100 A", "black toner", "CX-510BK"}) {
    EXPECT_EQ(Fast(*a, q), Scan(*a, q)) << q;
    EXPECT_EQ(Fast(*b, q), Scan(*b, q)) << q;
    // Asking the first catalogue again shows that searching the second has not replaced its data.
    EXPECT_EQ(Fast(*a, q), Scan(*a, q)) << q;
  }
  // A catalogue freed and opened again (perhaps at the same address).
  a.reset();
  // The new object reads the other folder, so anything remembered from the freed one would give
  // different items.
  a = OpenCatalogue(dir_->str() + "/b");
  EXPECT_EQ(Fast(*a, "ink"), Scan(*a, "ink"));
}

TEST_F(SampleCatalogue, DoneWhen) {
  auto db = OpenCatalogue(dir_->str() + "/a");
  // A maker alone: its id and no items; an alias gives the main maker's id.
  EXPECT_EQ(Fast(*db, "canon"), (Result{{}, {}, kCanon, ""}));
  EXPECT_EQ(Fast(*db, "Minolux"), (Result{{}, {}, kKanzo, "     (MINOLUX >>> Kanzo)"}));
  // Keeps the alias check above meaningful: the id returned is the main maker's, not the alias's
  // own.
  EXPECT_NE(kMinolux, kKanzo);
  // A maker and a model: only that maker's products.
  for (const char *q : {"CAN 1100", "epson t07", "Minolux faxo"}) {
    SeekItems(*db, q);
    EXPECT_EQ(SeekBrandId, -1) << q;
    EXPECT_FALSE(SeekSimilar.empty() && SeekExact.empty()) << q;
    const int maker = std::string(q).starts_with("CAN")     ? kCanon
                      : std::string(q).starts_with("epson") ? kEpson
                                                            : kKanzo;
    for (const TItemArray *list : {&SeekExact, &SeekSimilar})
      for (const recItem &r : *list) EXPECT_EQ(r.BrandId, maker) << q << " " << r.Id;
  }
  EXPECT_EQ(Fast(*db, "CAN 1100").similar.front(), 10000001);
  // An EAN: an exact hit, never by words.
  EXPECT_EQ(Fast(*db, "4000100000036"), (Result{{10000003}, {}, -1, ""}));
  EXPECT_EQ(Fast(*db, "4000100"), (Result{{}, {}, -1, ""}));
  // Blanks: nothing.
  EXPECT_EQ(Fast(*db, "   "), (Result{{}, {}, -1, ""}));
}

TEST_F(SampleCatalogue, InspectToolPrintsOneLinePerQuery) {
  const std::string in = dir_->file("queries.txt"), out = dir_->file("out.txt");
  {
    std::ofstream f(in, std::ios::binary);
    // The block closes the stream, so the text is on disk before the tool reads it. One line ends
    // in CR LF, and the expected output has no CR; the blank query still gets its line.
    f << "Minolux\nCAN 1100\r\n4000100000036\n   \n";
  }
  ASSERT_EQ(testsupport::RunTool("catalogue-inspect", {dir_->str() + "/a/db61.zip", "--seek"},
                                 {.in = in, .out = out, .err = ""}),
            0);
  std::ifstream f(out, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(f, line);) lines.push_back(line);
  auto db = OpenCatalogue(dir_->str() + "/a");
  const Result can = Fast(*db, "CAN 1100");
  std::string similar;
  for (int id : can.similar) similar += (similar.empty() ? "" : ",") + std::to_string(id);
  // Tab-separated fields: query, exact ids, similar ids, brand id, hint. Empty fields keep their
  // tabs.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Minolux\t\t\t" + std::to_string(kKanzo) + "\t     (MINOLUX >>> Kanzo)",
                       "CAN 1100\t\t" + similar + "\t-1\t",
                       "4000100000036\t10000003\t\t-1\t",
                       "   \t\t\t-1\t",
                   }));
}

TEST_F(SampleCatalogue, InspectToolFailsClearlyOnABadArchive) {
  Generate(dir_->str() + "/bad", {"--damage", "wrong-password"});
  EXPECT_EQ(testsupport::RunTool("catalogue-inspect", {dir_->str() + "/bad/db61.zip", "--seek"}), 1);
  EXPECT_EQ(testsupport::RunTool("catalogue-inspect", {dir_->str() + "/none/db61.zip"}), 1);
  // Status 2 is for missing arguments, 1 for an archive that cannot be opened.
  EXPECT_EQ(testsupport::RunTool("catalogue-inspect", {}), 2);
}

}  // namespace
