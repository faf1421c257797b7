#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "UDB61.h"

namespace fs = std::filesystem;

namespace {

// The sample-catalogue generator of the build tree, 300 products.
void Generate(const std::string &out, std::vector<std::string> args) {
  args.insert(args.begin(), {"--out", out, "--items", "300"});
  testsupport::RunSampleGenerator(args);
}

}  // namespace

TEST(SampleCatalogue, OpensInEveryLanguageAndBuildsWhatIsMissing) {
  testsupport::TempDir dir;
  ASSERT_NO_THROW(Generate(dir.str(), {"--no-indexes", "--no-lists"}));
  std::string names44;
  {
    TDB61 db(dir.file("db61.zip"));
    ASSERT_EQ(db.Open(), "");
    ASSERT_EQ(db.LoadLanguage(44), "");
    names44 = db.ItemNames.Text();
    EXPECT_FALSE(db.GetTextByName("ARTIKEL").empty());
    EXPECT_EQ(db.GetLanguageNames(), "English,Deutsch");
    EXPECT_GT(db.GetStatistics().Items, 0);
  }
  // Built and stored: the second object reads the same lists.
  TDB61 db(dir.file("db61.zip"));
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(44), "");
  EXPECT_EQ(db.ItemNames.Text(), names44);
  ASSERT_EQ(db.LoadLanguage(49), "");
  EXPECT_EQ(db.ItemNames.Count(), db.EanLines.Count());
  // Every item finds itself through the index.
  db.Items.SetPosition(0);
  int n = 0;
  while (!db.Items.Eof()) {
    db.Items.ReadRecord();
    ASSERT_EQ(db.Items.GetRecord(db.Items.Rec.Id).Id, db.Items.Rec.Id);
    ASSERT_EQ(db.Items.Rec.Row, n);
    ++n;
  }
  EXPECT_EQ(n, db.ItemNames.Count());
}

TEST(SampleCatalogue, DamagedVariantsGiveTheOpenFailureTextOrOpenSafely) {
  struct Case {
    const char *damage;
    const char *expected;  // start of Open's text; "" means it opens
  };
  for (const Case &c : {Case{"wrong-password", "Error opening database: Wrong password"},
                        Case{"damaged-entry", "Error opening database: Entry \"item.dbz\" is damaged"},
                        Case{"cut-table", ""}}) {
    testsupport::TempDir dir;
    ASSERT_NO_THROW(Generate(dir.str(), {"--damage", c.damage}));
    TDB61 db(dir.file("db61.zip"));
    const std::string text = db.Open();
    // One wrong password in 256 passes the one-byte check and reads as damaged data.
    const bool passedCheck = std::string(c.damage) == "wrong-password" &&
                             text.rfind("Error opening database: Entry \"", 0) == 0 &&
                             text.find("is damaged") != std::string::npos;
    EXPECT_TRUE(text.rfind(c.expected, 0) == 0 || passedCheck) << c.damage << ": " << text;
    if (text.empty()) {
      EXPECT_EQ(db.LoadLanguage(44), "") << c.damage;
      db.Items.SetPosition(0);
      while (!db.Items.Eof()) {
        db.Items.ReadRecord();
        EXPECT_NE(db.Items.Rec.Id, 0) << c.damage;  // the cut record is gone, not read as empty
      }
    }
  }
}
