// Two running copies on one data folder fetch the same picture at once: both
// downloads land under the same name there, and the copy that stores first
// takes that file away from the other.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <optional>
#include <utility>

#include "ImageScrollBox.h"
#include "LocalHttpServer.h"
#include "PictureStore.h"
#include "SampleWindowTest.h"
#include "TestJpeg.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "WebCopy.h"
#include "platform/core/FileLock.h"
#include "platform/core/PictureView.h"

namespace {

class SharedPictures : public testsupport::SampleWindowTest {};

// One transfer as the given component makes it, with nothing stored yet.
TWebCopyResult Fetch(TWebCopy &copy, const std::string &url, const std::string &folder) {
  copy.ShowDialog = false;
  const auto done = std::exchange(copy.OnFileDone, nullptr);
  copy.Items().Clear();
  TWebCopyItem &item = copy.Items().Add();
  item.URL = url;
  item.TargetDir = folder;
  copy.Execute();
  copy.OnFileDone = done;
  return copy.Results().empty() ? TWebCopyResult{} : copy.Results().front();
}

}  // namespace

TEST_F(SharedPictures, BothCopiesShowAPictureTheyFetchedAtOnce) {
  UseCatalogueCopy();
  TDB61 &mine = *main->DB;
  TDB61 theirs(main->DataPath + "db61.zip");
  ASSERT_EQ(theirs.Open(), "");
  LocalHttpServer server;
  server.Set("/987020.jpg", 200, testsupport::JpegBytes(QSize(64, 48), true));
  const std::string url = server.Base() + "/987020.jpg";

  // Both item panels' transfers end before either copy stores what it fetched.
  auto *host = new TPanel(main->pnlMain);
  TFormItem *theirPanel = CreateItemPanel(main, host);
  TFormItem *myPanel = CreateItemPanel(main, host);
  const TWebCopyResult theirResult = Fetch(*theirPanel->WebCopy, url, mine.DataFolder());
  const TWebCopyResult myResult = Fetch(*myPanel->WebCopy, url, mine.DataFolder());
  ASSERT_TRUE(theirResult.Ok && myResult.Ok);

  TImageScrollBox probe;
  {
    // A third copy writes the picture archive meanwhile: neither store
    // reaches it yet, so each copy shows what it holds itself.
    std::optional<TFileLock> busy(std::in_place, mine.DataFolder() + "images.zip");
    EXPECT_TRUE(StoreDownloadedPicture(theirs, theirResult));
    EXPECT_TRUE(StoreDownloadedPicture(mine, myResult));
    EXPECT_TRUE(theirs.LoadItemPicture(probe, 987020));
    EXPECT_TRUE(mine.LoadItemPicture(probe, 987020));
  }
  theirs.WaitForPictures();
  mine.WaitForPictures();
  TDB61 later(main->DataPath + "db61.zip");
  EXPECT_TRUE(later.LoadItemPicture(probe, 987020));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(mine.DataFolder() + "987020.jpg")));
}

namespace {

// A view whose file load lets another running copy show the same picture
// first, at the moment this copy's temporary file is written and not yet read.
class OvertakenView : public IPictureView {
 public:
  explicit OvertakenView(std::function<void()> other) : other_(std::move(other)) {}
  bool LoadFromJpeg(const std::string &bytes) override {
    shown = bytes;
    return !bytes.empty();
  }
  bool LoadFromFile(const std::string &path) override {
    if (other_) std::exchange(other_, nullptr)();
    return IPictureView::LoadFromFile(path);
  }
  std::string shown;

 private:
  std::function<void()> other_;
};

}  // namespace

TEST_F(SharedPictures, CopiesStartingTogetherBothShowTheCataloguePictures) {
  UseCatalogueCopy();
  TDB61 theirs(main->DataPath + "db61.zip");
  for (const char *entry : {"home.jpg", "pos.jpg"}) {
    SCOPED_TRACE(entry);
    OvertakenView theirView(nullptr);
    OvertakenView myView([&] { theirs.LoadPictureViaFile(theirView, entry); });
    EXPECT_NO_THROW(main->DB->LoadPictureViaFile(myView, entry));
    EXPECT_FALSE(myView.shown.empty());
    EXPECT_TRUE(myView.shown == theirView.shown) << "each copy shows the picture whole";
  }
}
