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

// Another program (an update of another running copy) renames a new
// catalogue over the archive while this one still works on the old one. What
// this object built from the old tables never goes into the new archive: the
// new one stays byte for byte, and an open that read across the change fails
// (the load routine tries again) so that the next try reads the new one whole.
TEST(SampleCatalogue, ANewCatalogueRenamedOverTheArchiveIsNeverWrittenInto) {
  const std::string oldDir = testsupport::SampleCatalogueDir({"--no-indexes", "--no-lists"});
  const std::string newDir = testsupport::SampleCatalogueDir({"--seed", "7", "--no-lists"});
  const std::string replacement = testsupport::ReadFileBytes(newDir + "db61.zip");
  testsupport::TempDir dir;
  const std::string path = dir.file("db61.zip");
  const auto putNewInPlace = [&] {
    fs::copy_file(newDir + "db61.zip", dir.file("new.zip"), fs::copy_options::overwrite_existing);
    fs::rename(dir.file("new.zip"), path);
  };
  std::int32_t newItems = 0;
  {
    TDB61 fresh(newDir + "db61.zip");
    fresh.StoreBack = false;
    ASSERT_EQ(fresh.Open(), "");
    newItems = fresh.GetStatistics().Items;
  }

  // While the open reads.
  fs::copy_file(oldDir + "db61.zip", path);
  {
    TDB61 db(path);
    bool replaced = false;
    db.OnProgress = [&](std::uint8_t percent) {
      if (percent == 6 && !replaced) {
        replaced = true;
        putNewInPlace();
      }
    };
    const std::string error = db.Open();
    EXPECT_NE(error.find("Error opening database: "), std::string::npos) << error;
    db.WaitForStore();
    EXPECT_TRUE(testsupport::ReadFileBytes(path) == replacement);
    // The next try opens the new catalogue.
    ASSERT_EQ(db.Open(), "");
    EXPECT_EQ(db.GetStatistics().Items, newItems);
  }

  // After the open, before the item names are stored.
  fs::remove(path);
  fs::copy_file(oldDir + "db61.zip", path);
  {
    TDB61 db(path);
    ASSERT_EQ(db.Open(), "");
    db.WaitForStore();
    putNewInPlace();
    EXPECT_NE(db.LoadLanguage(44), "");
    EXPECT_TRUE(testsupport::ReadFileBytes(path) == replacement);
  }
  EXPECT_TRUE(testsupport::ReadFileBytes(path) == replacement);
}

// A catalogue and picture archive on a share, linked into the data folder:
// what the first open builds and the pictures downloaded go into the shared
// files, and the links stay links.
TEST(SampleCatalogue, ArchivesReachedThroughLinksKeepTheirLinks) {
  const std::string source = testsupport::SampleCatalogueDir({"--no-indexes", "--no-lists"});
  testsupport::TempDir share, data;
  fs::copy_file(source + "db61.zip", share.file("db61.zip"));
  fs::copy_file(source + "images.zip", share.file("images.zip"));
  fs::create_symlink(share.file("db61.zip"), data.file("db61.zip"));
  fs::create_symlink(share.file("images.zip"), data.file("images.zip"));
  {
    TDB61 db(data.file("db61.zip"));
    ASSERT_EQ(db.Open(), "");
    ASSERT_EQ(db.LoadLanguage(44), "");
    testsupport::WriteFileBytes(data.file("77.jpg"), "\xFF\xD8\xFF\xE0 seventy-seven \xFF\xD9");
    db.AddImageFile(data.file("77.jpg"));
  }
  EXPECT_TRUE(fs::is_symlink(data.file("db61.zip")));
  EXPECT_TRUE(fs::is_symlink(data.file("images.zip")));
  const auto stored = testsupport::ArchiveEntries(share.file("db61.zip"));
  EXPECT_EQ(stored.count("ixitem.dbz"), 1u);
  EXPECT_EQ(stored.count("44.dbz"), 1u);
  EXPECT_EQ(testsupport::ArchiveEntries(share.file("images.zip")).count("77.jpg"), 1u);
}
