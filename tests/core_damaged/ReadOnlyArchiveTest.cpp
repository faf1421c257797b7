/*
 * Checks that a zip archive with mode 0444 keeps its bytes when a catalogue is opened from it,
 * when a picture is added to it and when TZipForge closes it with changes pending. Each test
 * builds its archive in a fresh temporary folder, takes away write permission, keeps the bytes as
 * a reference and compares them again once the work is done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "MiniCatalogue.h"
#include "TestSupport.h"
#include "UDB61.h"

namespace fs = std::filesystem;

namespace {
}  // namespace

// A catalogue archive marked read-only is used from memory and never rewritten,
// not even by a user who may write the folder (or by root).
TEST(ReadOnlyArchive, IsOpenedAndNothingIsStoredIntoIt) {
  testsupport::TempDir dir;
  MiniCatalogue cat;
  cat.AddItem(1000, 2, 145110000, "Printer");
  cat.descriptors = {{50000001, 44, 0, "Black"}};
  const std::string path = dir.file("db61.zip");
  cat.Write(path);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string before = testsupport::ReadFileBytes(path);

  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  EXPECT_EQ(db.LoadLanguage(44), "");
  EXPECT_EQ(db.ItemNames.Items(), std::vector<std::string>{"Printer"});
  EXPECT_EQ(db.Items.GetRecord(1000).LongText, "Printer");
  // LoadLanguage builds item names, which a writable archive would receive as a new entry, so
  // unchanged bytes show that this store did not happen.
  EXPECT_TRUE(testsupport::ReadFileBytes(path) == before);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0444));
}

// The same for the picture archive: the download is dropped, the archive kept.
TEST(ReadOnlyArchive, PictureArchiveKeepsItsEntries) {
  testsupport::TempDir dir;
  MiniCatalogue cat;
  const std::string path = dir.file("db61.zip");
  cat.Write(path);
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  {
    TZipForge images;
    images.FileName = dir.file("images.zip");
    images.OpenArchive(TZipForge::kCreate);
    images.AddFromBuffer("1.jpg", "\xFF\xD8", 2);
    images.CloseArchive();
  }
  ASSERT_EQ(::chmod(dir.file("images.zip").c_str(), 0444), 0);
  const std::string before = testsupport::ReadFileBytes(dir.file("images.zip"));
  std::ofstream(dir.file("2.jpg"), std::ios::binary) << "\xFF\xD8\xFF\xE0 new\xFF\xD9";
  db.AddImageFile(dir.file("2.jpg"));
  EXPECT_FALSE(fs::exists(dir.file("2.jpg")));
  // The picture writer has to finish first, because the count and the archive are settled only
  // then. One rewrite is counted even though the archive keeps its bytes.
  db.WaitForPictures();
  EXPECT_EQ(db.PictureWriter().Rewrites(), 1);
  EXPECT_TRUE(testsupport::ReadFileBytes(dir.file("images.zip")) == before);
}

TEST(ReadOnlyArchive, ClosingChangesIntoItFailsAndAnUnchangedCloseDoesNot) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.zip");
  {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kCreate);
    zip.AddFromBuffer("x", "1", 1);
    zip.CloseArchive();
  }
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string before = testsupport::ReadFileBytes(path);
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenReadWrite);
  EXPECT_NO_THROW(zip.CloseArchive());
  zip.OpenArchive(TZipForge::kOpenReadWrite);
  zip.AddFromBuffer("y", "2", 1);
  EXPECT_THROW(zip.CloseArchive(), EZipError);
  // Opening again after a throwing close needs that close to have let go of the archive; the
  // Active check below states this for the second failure. Deleting x counts as a change just as
  // adding y did.
  zip.OpenArchive(TZipForge::kOpenReadWrite);
  zip.DeleteFiles("x");
  EXPECT_THROW(zip.CloseArchive(), EZipError);
  EXPECT_FALSE(zip.Active());
  EXPECT_TRUE(testsupport::ReadFileBytes(path) == before);
}
