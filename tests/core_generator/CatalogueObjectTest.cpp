// The catalogue object on the sample catalogue: what it builds from a catalogue
// without indexes and lists equals what the generator writes, so either way the
// program sees the same catalogue.
#include <gtest/gtest.h>

#include <memory>

#include "GeneratorRun.h"
#include "TestSupport.h"
#include "UDB61.h"

using gentest::ReadArchive;
using gentest::RunGenerator;

namespace {

TEST(GeneratorWithCatalogueObject, BuiltIndexesAndListsEqualTheWrittenOnes) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--seed", "7", "--no-indexes", "--no-lists"}), 0);
  const std::string path = dir.file("db61.zip");
  // Opening the catalogue and loading a language write the missing indexes and lists into the
  // archive. Both languages are needed, as 44.dbz and 49.dbz are compared below. Each object is
  // gone at the end of its round, before the archive is read again.
  for (std::uint8_t lang : {44, 49}) {
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    ASSERT_EQ(db.LoadLanguage(lang), "");
  }
  auto built = ReadArchive(path);
  auto written = ReadArchive(gentest::SharedCatalogueDir() + "/db61.zip");
  for (const char *name :
       {"ixbrand.dbz", "ixitem.dbz", "ixitem2item.dbz", "ixdescriptor.dbz", "ixidentifier.dbz",
        "ixreselleritem.dbz", "ean.dbz", "refitem.dbz", "44.dbz", "49.dbz"}) {
    // Without this check the subscript below would insert an empty entry for a missing name.
    ASSERT_TRUE(built.count(name)) << name;
    EXPECT_EQ(built[name], written[name]) << name;
  }
}

TEST(GeneratorWithCatalogueObject, OpensAndAnswersTheDocumentedLookups) {
  // The expected ids and texts are fixed records of the sample catalogue, so a change to the
  // generator's data has to be followed here.
  TDB61 db(gentest::SharedCatalogueDir() + "/db61.zip");
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(49), "");
  EXPECT_EQ(db.CaptionTexts[0], "Seiten");
  EXPECT_EQ(db.GetTextByName("ARTIKEL"), "Artikelnummer");
  EXPECT_EQ(db.GetLanguageNames(), "English,Deutsch");
  std::string main;
  // The name given is an alias: the id is returned, and the name of the main brand comes back
  // through the second argument.
  EXPECT_EQ(db.ResolveBrand("MINOLUX", main), 20000746);
  EXPECT_EQ(main, "Kanzo");
  EXPECT_EQ(db.FindBrandId("canon"), 20000264);
  EXPECT_EQ(db.FindBrandId("Print Partner"), 20001003);
  recItem ink = db.Items.GetRecord(10000003);
  EXPECT_EQ(db.GetItemName(ink), "Tintenpatrone schwarz, 220 Seiten 9 ml");
  EXPECT_EQ(db.GetItemEAN(ink), "4000100000036");
  EXPECT_EQ(db.GetItemComSupplies(ink), "16000001");
  EXPECT_EQ(db.GetItemRefs(db.Items.GetRecord(16000002)), "10000003");
  EXPECT_EQ(db.GetQualifierName(99902054, 145221000), "SZ3");
  EXPECT_EQ(db.GetQualifierText("NZ2", 145221000), "Reichweite (Seiten)");
  EXPECT_EQ(db.GetStatistics().Date, 45992.0);
  auto ini = db.OpenIniEntry("POS.INI");
  ASSERT_TRUE(ini);
}

TEST(GeneratorWithCatalogueObject, DamagedVariantsFailToOpenWithAMessage) {
  for (const char *damage : {"wrong-password", "damaged-entry"}) {
    testsupport::TempDir dir;
    ASSERT_EQ(RunGenerator({"--out", dir.str(), "--damage", damage}), 0);
    TDB61 db(dir.file("db61.zip"));
    std::string error = db.Open();
    // Open reports failure by its text, and an empty text means success. Searching backwards from
    // place 0 can only match at the very start, so this tests the prefix.
    EXPECT_EQ(error.rfind("Error opening database: ", 0), 0u) << damage << ": " << error;
  }
  // A cut-off record is dropped, the rest opens.
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--damage", "cut-table"}), 0);
  TDB61 db(dir.file("db61.zip"));
  EXPECT_EQ(db.Open(), "");
  EXPECT_EQ(db.LoadLanguage(44), "");
  // This record lies before the cut and must still be found, though the table's last record is
  // gone.
  EXPECT_EQ(db.Items.GetRecord(10000003).SKU, "CX-510BK");
}

}  // namespace
