// The transfer queue worked from the message loop: Start returns at once, and
// every item's end is reported later, in queue order, with the same rules for
// what lands under the target name.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "WebCopy.h"

namespace {

// Runs TWebCopy through Start instead of Execute, so the test itself has to keep the message loop
// going. The first test queues five items, checks that a second Start or an Execute is refused
// while the run is busy, then handles events until Busy drops and compares the callback log with
// Results and the folder. The second deletes the component right after Start and checks that
// neither a callback nor a file turns up.
TEST(WebCopyStart, ReturnsAtOnceAndReportsEachItemFromTheMessageLoop) {
  LocalHttpServer server;
  server.Set("/1.jpg", 200, "first picture");
  server.Set("/2.jpg", 404, "no such picture");
  // Only 100 of the 5000 bytes arrive, so this item must fail although its status is 200.
  server.Set("/3.jpg", LocalHttpServer::Answer{200, QByteArray(5000, 'x'), 100, {}});
  server.Set("/4.jpg", LocalHttpServer::Answer{302, "", -1, "/1.jpg"});
  testsupport::TempDir dir;
  TWebCopy copy;
  copy.ShowDialog = false;
  std::vector<std::pair<int, bool>> done;
  copy.OnFileDone = [&](int index, const TWebCopyItem &, const TWebCopyResult &r) { done.emplace_back(index, r.Ok); };
  for (const char *name : {"/1.jpg", "/2.jpg", "/3.jpg", "nothing", "/4.jpg"}) {
    TWebCopyItem &item = copy.Items().Add();
    item.URL = name[0] == '/' ? server.Base() + name : std::string("no address");
    item.TargetDir = dir.str();
  }
  ASSERT_TRUE(copy.Start());
  EXPECT_TRUE(done.empty());
  EXPECT_TRUE(copy.Busy());
  EXPECT_FALSE(copy.Start());
  EXPECT_FALSE(copy.Execute());
  // Items added now belong to the next run.
  copy.Items().Add().URL = server.Base() + "/1.jpg";

  QElapsedTimer waited;
  // The limit of 20 seconds turns a run that never ends into a failed assertion instead of a hang.
  waited.start();
  while (copy.Busy() && waited.elapsed() < 20000) QTest::qWait(10);
  ASSERT_FALSE(copy.Busy());
  EXPECT_EQ(done, (std::vector<std::pair<int, bool>>{{0, true}, {1, false}, {2, false}, {3, false}, {4, true}}));
  // Five and not six: the item added after Start has no result in this run.
  ASSERT_EQ(copy.Results().size(), 5u);
  EXPECT_EQ(copy.Results()[1].HttpStatus, 404);
  QFile first(QString::fromStdString(dir.file("1.jpg")));
  ASSERT_TRUE(first.open(QIODevice::ReadOnly));
  EXPECT_EQ(first.readAll(), "first picture");
  // Hidden files are listed too, so a leftover with a dot name would show.
  EXPECT_EQ(QDir(QString::fromStdString(dir.str())).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"1.jpg", "4.jpg"}));
}

TEST(WebCopyStart, AComponentFreedMidTransferReportsNothing) {
  LocalHttpServer server;
  server.Set("/slow.jpg", 200, QByteArray(100, 'y'));
  testsupport::TempDir dir;
  bool reported = false;
  auto *copy = new TWebCopy;
  copy->OnFileDone = [&](int, const TWebCopyItem &, const TWebCopyResult &) { reported = true; };
  TWebCopyItem &item = copy->Items().Add();
  item.URL = server.Base() + "/slow.jpg";
  item.TargetDir = dir.str();
  ASSERT_TRUE(copy->Start());
  delete copy;
  // Handling events for 200 ms gives a late callback the chance to fire.
  QTest::qWait(200);
  EXPECT_FALSE(reported);
  EXPECT_TRUE(QDir(QString::fromStdString(dir.str())).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

}  // namespace
