// Downloaded pictures are stored into "images.zip" behind the caller: shown at
// once, written together, waited for before anything else uses the archive,
// and a failed write leaves the archive as it was.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <random>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "UDB61.h"
#include "platform/core/FileLock.h"
#include "platform/core/ZipForge.h"

namespace fs = std::filesystem;

namespace {

struct FakeView : IPictureView {
  std::string shown;
  bool LoadFromJpeg(const std::string &bytes) override {
    shown = bytes;
    return true;
  }
};

std::string Jpeg(const std::string &content) {
  return "\xFF\xD8\xFF\xE0" + content + "\xFF\xD9";
}

std::vector<std::string> Leftovers(const testsupport::TempDir &dir) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("images.zip.", 0) == 0 && name != "images.zip.lock") names.push_back(name);
  }
  return names;
}

const std::string kOld = Jpeg("stored long ago");

// A data folder with the sample catalogue and a picture archive holding "1.jpg".
class PictureStore : public ::testing::Test {
 protected:
  void SetUp() override { Refill(); }
  void Refill() {
    dir = std::make_unique<testsupport::TempDir>();
    fs::copy_file(fs::path(testsupport::SampleCatalogueDir()) / "db61.zip", dir->path() / "db61.zip");
    TZipForge images;
    images.FileName = File("images.zip");
    images.OpenArchive(TZipForge::kCreate);
    images.AddFromBuffer("1.jpg", kOld.data(), kOld.size());
    images.CloseArchive();
  }
  std::string File(const std::string &name) const { return dir->file(name); }
  // A downloaded picture handed to the catalogue, as the screens do.
  void Download(TDB61 &db, const std::string &name, const std::string &bytes) {
    testsupport::WriteFileBytes(File(name), bytes);
    db.AddImageFile(File(name));
    EXPECT_FALSE(fs::exists(File(name))) << name;
  }
  // Another running copy writing the archive: no write starts meanwhile.
  std::unique_ptr<TFileLock> OtherCopyWrites() { return std::make_unique<TFileLock>(File("images.zip")); }

  std::unique_ptr<testsupport::TempDir> dir;
};

}  // namespace

TEST_F(PictureStore, PicturesArrivingMeanwhileAreShownAtOnceAndWrittenInOneRewrite) {
  TDB61 db(File("db61.zip"));
  auto turn = OtherCopyWrites();
  Download(db, "2.jpg", Jpeg("two"));
  Download(db, "3.jpg", Jpeg("three"));
  Download(db, "1.jpg", Jpeg("one, again"));  // replaces the stored one
  Download(db, "2.jpg", Jpeg("two, again"));  // replaces the queued one
  const std::map<std::string, std::string> expected = {
      {"1.jpg", Jpeg("one, again")}, {"2.jpg", Jpeg("two, again")}, {"3.jpg", Jpeg("three")}};

  // Nothing written yet, and every picture is shown as it arrived.
  EXPECT_EQ(testsupport::ArchiveEntries(File("images.zip")), (std::map<std::string, std::string>{{"1.jpg", kOld}}));
  EXPECT_EQ(db.PictureWriter().Rewrites(), 0);
  for (const auto &[name, bytes] : expected) {
    FakeView view;
    EXPECT_TRUE(db.LoadItemPicture(view, std::stoi(name))) << name;
    EXPECT_EQ(view.shown, bytes) << name;
  }

  turn.reset();
  db.WaitForPictures();
  EXPECT_EQ(db.PictureWriter().Rewrites(), 1);
  EXPECT_EQ(testsupport::ArchiveEntries(File("images.zip")), expected);
  for (const auto &[name, bytes] : expected) {
    FakeView view;
    EXPECT_TRUE(db.LoadItemPicture(view, std::stoi(name))) << name;
    EXPECT_EQ(view.shown, bytes) << name;
  }

  // A later one has a write of its own and keeps the others.
  Download(db, "4.jpg", Jpeg("four"));
  db.WaitForPictures();
  EXPECT_EQ(db.PictureWriter().Rewrites(), 2);
  EXPECT_EQ(testsupport::ArchiveEntries(File("images.zip")).size(), 4u);
  EXPECT_TRUE(Leftovers(*dir).empty());
}

// The first picture stored makes a missing archive, under the archive's lock.
// A picture shown meanwhile is not in that write (it would be shown from
// memory): it is not found, without waiting for the write, and the reader makes
// no empty archive of its own. Once nobody writes, a reader makes it as before.
TEST_F(PictureStore, APictureShownWhileTheFirstWriteMakesTheArchiveDoesNotWaitForIt) {
  fs::remove(File("images.zip"));
  TDB61 db(File("db61.zip"));
  auto turn = OtherCopyWrites();  // as this object's own first write holds it
  Download(db, "2.jpg", Jpeg("two"));
  FakeView view;
  EXPECT_FALSE(db.LoadItemPicture(view, 1));
  EXPECT_FALSE(fs::exists(File("images.zip")));
  EXPECT_TRUE(db.LoadItemPicture(view, 2));
  EXPECT_EQ(view.shown, Jpeg("two"));

  turn.reset();
  db.WaitForPictures();
  EXPECT_EQ(testsupport::ArchiveEntries(File("images.zip")),
            (std::map<std::string, std::string>{{"2.jpg", Jpeg("two")}}));
  fs::remove(File("images.zip"));
  EXPECT_FALSE(db.LoadItemPicture(view, 2));
  EXPECT_TRUE(testsupport::ArchiveEntries(File("images.zip")).empty());
}

// The write is held until somebody waits for it: what was done before that
// wait would find the picture unwritten.
TEST_F(PictureStore, OpenCloseAndTheObjectsEndWaitForTheWrite) {
  // What an open removes: a write cut off by a killed program.
  const std::string cut = testsupport::ReadFileBytes(File("db61.zip")).substr(0, 3000);
  const struct {
    const char *what;
    std::function<void(std::unique_ptr<TDB61> &)> act;
    bool removesLitter;
  } cases[] = {
      {"open", [](std::unique_ptr<TDB61> &db) { EXPECT_EQ(db->Open(), ""); }, true},
      {"close of the picture archive", [](std::unique_ptr<TDB61> &db) { db->CloseImageArchive(); }, false},
      {"end of the object", [](std::unique_ptr<TDB61> &db) { db.reset(); }, false},
  };
  int id = 10;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = std::to_string(++id) + ".jpg";
    testsupport::WriteFileBytes(File("images.zip.a1b2c3"), cut);
    auto db = std::make_unique<TDB61>(File("db61.zip"));
    auto turn = OtherCopyWrites();
    db->PictureWriter().OnWait = [&turn] { turn.reset(); };
    Download(*db, name, Jpeg(name));
    c.act(db);
    EXPECT_EQ(testsupport::ArchiveEntries(File("images.zip")).count(name), 1u);
    EXPECT_EQ(fs::exists(File("images.zip.a1b2c3")), !c.removesLitter);
  }
}

using testsupport::FileSizeLimit;

// The archive stays as it was, nothing is left beside it, and the picture,
// shown until then, is fetched again when next shown.
TEST_F(PictureStore, AFailedWriteLeavesTheArchiveAsItWas) {
  const struct {
    const char *what;
    std::function<std::unique_ptr<FileSizeLimit>(const std::string &archive)> spoil;
  } cases[] = {
      {"read-only archive",
       [](const std::string &archive) {
         ::chmod(archive.c_str(), 0444);
         return nullptr;
       }},
      {"full disk",
       [](const std::string &archive) {
         return std::make_unique<FileSizeLimit>(static_cast<rlim_t>(fs::file_size(archive) + 1000));
       }},
      {"damaged archive",
       [](const std::string &archive) {
         testsupport::WriteFileBytes(archive, "PK\x03\x04 damaged");
         return nullptr;
       }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Refill();
    const std::string archive = File("images.zip");
    ::chmod(archive.c_str(), 0644);
    TDB61 db(File("db61.zip"));
    auto turn = OtherCopyWrites();
    std::string noise(20000, '\0');
    std::mt19937 random(7);  // does not compress, as a real picture
    for (char &b : noise) b = static_cast<char>(random());
    Download(db, "7.jpg", Jpeg(noise));
    FakeView view;
    EXPECT_TRUE(db.LoadItemPicture(view, 7));
    {
      const auto spoilt = c.spoil(archive);
      const std::string before = testsupport::ReadFileBytes(archive);
      turn.reset();
      db.WaitForPictures();
      EXPECT_EQ(db.PictureWriter().Rewrites(), 1);
      EXPECT_TRUE(testsupport::ReadFileBytes(archive) == before);
    }
    EXPECT_TRUE(Leftovers(*dir).empty());
    EXPECT_FALSE(db.LoadItemPicture(view, 7));
  }
}

// A data folder the user may not write into: root may write anywhere, so
// this runs again in a new process as a normal user.
TEST(PictureStoreFolder, AReadOnlyDataFolderKeepsItsArchive) {
  if (!testsupport::RunningAsNormalUserCopy()) {
    EXPECT_EQ(testsupport::RunTestAsNormalUser("PictureStoreFolder.AReadOnlyDataFolderKeepsItsArchive"), 0);
    return;
  }
  testsupport::TempDir dir;
  const std::string archive = dir.file("images.zip");
  {
    TZipForge images;
    images.FileName = archive;
    images.OpenArchive(TZipForge::kCreate);
    images.AddFromBuffer("1.jpg", kOld.data(), kOld.size());
    images.CloseArchive();
  }
  testsupport::WriteFileBytes(dir.file("2.jpg"), Jpeg("two"));
  const std::string before = testsupport::ReadFileBytes(archive);
  ASSERT_EQ(::chmod(dir.str().c_str(), 0555), 0);
  ASSERT_NE(::access(dir.str().c_str(), W_OK), 0);
  {
    TDB61 db(dir.file("db61.zip"));
    db.AddImageFile(dir.file("2.jpg"));
    db.WaitForPictures();
    EXPECT_EQ(db.PictureWriter().Rewrites(), 1);
    FakeView view;
    EXPECT_FALSE(db.LoadItemPicture(view, 2));
    EXPECT_TRUE(db.LoadItemPicture(view, 1));
    EXPECT_EQ(view.shown, kOld);
  }
  EXPECT_TRUE(testsupport::ReadFileBytes(archive) == before);
  ::chmod(dir.str().c_str(), 0755);
}

// A data folder that goes away while the program runs (a network drive or a
// stick taken away) stays gone: neither showing a picture nor storing a
// downloaded one makes it again with an empty picture archive in it, where the
// next start would take it for the data folder.
TEST(PictureStoreFolder, ADataFolderThatWentAwayIsNotMadeAgain) {
  testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directory(data);
  fs::copy_file(fs::path(testsupport::SampleCatalogueDir()) / "images.zip", data / "images.zip");
  TDB61 db((data / "db61.zip").string());
  FakeView view;
  const std::string download = dir.file("5.jpg");
  testsupport::WriteFileBytes(download, Jpeg("five"));

  ASSERT_TRUE(db.LoadItemPicture(view, 900001));

  fs::rename(data, dir.path() / "away");
  EXPECT_FALSE(db.LoadItemPicture(view, 900001));
  EXPECT_FALSE(fs::exists(data));
  db.AddImageFile(download);
  db.WaitForPictures();
  EXPECT_FALSE(fs::exists(data));
  EXPECT_FALSE(db.LoadItemPicture(view, 5));

  // Back again, it is used as before.
  fs::rename(dir.path() / "away", data);
  testsupport::WriteFileBytes(download, Jpeg("five"));
  db.AddImageFile(download);
  db.WaitForPictures();
  EXPECT_TRUE(db.LoadItemPicture(view, 5));
  EXPECT_EQ(view.shown, Jpeg("five"));
  EXPECT_TRUE(db.LoadItemPicture(view, 900001));
}

// A picture entry is read into memory whole: one larger than a download may be
// (a few kilobytes that inflate to gigabytes) is no picture, and is not read.
TEST_F(PictureStore, AnEntryLargerThanAPictureMayBeIsNotShown) {
  const std::string largest = Jpeg(std::string(TDB61::kMaxPictureBytes - 6, 'x'));
  const std::string larger = Jpeg(std::string(TDB61::kMaxPictureBytes - 5, 'x'));
  {
    TZipForge images;
    images.FileName = File("images.zip");
    images.OpenArchive(TZipForge::kOpenReadWrite);
    images.AddFromBuffer("2.jpg", largest.data(), largest.size());
    images.AddFromBuffer("3.jpg", larger.data(), larger.size());
    images.CloseArchive();
  }
  TDB61 db(File("db61.zip"));
  FakeView view;
  EXPECT_TRUE(db.LoadItemPicture(view, 2));
  EXPECT_TRUE(view.shown == largest);
  EXPECT_FALSE(db.LoadItemPicture(view, 3));
  EXPECT_TRUE(view.shown == largest);
}
