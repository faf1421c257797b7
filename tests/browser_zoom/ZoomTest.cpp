// The zoom window: opened from the detail panel's zoom link and picture,
// closed by OK and Esc, and never opened for an item without a picture.
#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>

#include "Ansi.h"
#include "SampleWindowTest.h"
#include "TestJpeg.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "UFormSeek.h"
#include "UImage.h"

namespace {

class Zoom : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    SampleWindowTest::SetUp();
    container = new TPanel(main);
    container->resize(260, 500);
    panel = CreateItemPanel(main, container);
  }

  // Loads into a throwaway box, so the search for a product leaves the panel's picture alone.
  bool HasPicture(const recItem &item) {
    TImageScrollBox probe;
    return main->DB->LoadItemPicture(probe, item.PictureId);
  }
  void Show(TFormItem *p, const recItem &item) {
    p->ShowItem(item);
    p->ShowPicture(false);
  }

  struct Seen {
    bool shown = false;
    QString caption, title;
    QSize client;
    QRect frame;
    bool picture = false;
  };
  // Opens by open(); once the zoom window shows, notes what it shows and
  // closes it by close(window). The window must be gone afterwards.
  Seen ZoomBy(const std::function<void()> &open, const std::function<void(TFormImage *)> &close) {
    Seen seen;
    int tries = 0;
    std::function<void()> look = [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *zoom = dynamic_cast<TFormImage *>(w);
        if (!zoom || !zoom->isVisible()) continue;
        seen.shown = true;
        seen.caption = zoom->Caption();
        seen.title = zoom->lblTitle->Caption();
        seen.client = zoom->size();
        seen.frame = zoom->frameGeometry();
        seen.picture = !zoom->img->Empty();
        close(zoom);
        // Whatever close did, a window still open must not hang the test.
        if (zoom->ModalResult() != mrOk) {
          ADD_FAILURE() << "the zoom window stayed open";
          zoom->SetModalResult(mrCancel);
        }
        return;
      }
      if (++tries < 20) QTimer::singleShot(10, look);
    };
    QTimer::singleShot(0, look);
    open();
    while (!seen.shown && tries < 20) QTest::qWait(10);
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TFormImage *>(w), nullptr);
    return seen;
  }
  QString ExpectedTitle(const recItem &item) {
    std::string t = main->DB->Brands.GetRecord(item.BrandId).Name + " " + item.SKU;
    if (!item.Code.empty()) t += " | " + item.Code;
    return AnsiToQString(t);
  }

  TPanel *container = nullptr;
  TFormItem *panel = nullptr;
};

TEST_F(Zoom, LinkAndPictureOpenItOkAndEscCloseIt) {
  // Two products are needed because the title has another form without a Code.
  const recItem coded = FindProduct([&](const recItem &i) { return !i.Code.empty() && HasPicture(i); });
  const recItem plain = FindProduct([&](const recItem &i) { return i.Code.empty() && HasPicture(i); });
  struct Case {
    const char *name;
    recItem item;
    bool byPicture, byEsc;
  };
  const std::vector<Case> cases = {
      {"zoom link, OK", coded, false, false},
      {"picture click, Esc", coded, true, true},
      {"item without Code", plain, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Show(panel, c.item);
    ASSERT_FALSE(panel->lblZoom->isHidden());
    // The cache key changes when a picture is replaced or altered, so an equal key afterwards
    // shows that zooming left the panel's picture alone.
    const qint64 before = panel->img->Picture().cacheKey();
    const Seen seen = ZoomBy(
        [&] { QTest::mouseClick(c.byPicture ? static_cast<QWidget *>(panel->img) : panel->lblZoom, Qt::LeftButton); },
        [&](TFormImage *zoom) {
          if (c.byEsc)
            QTest::keyClick(zoom, Qt::Key_Escape);
          else
            QTest::mouseClick(zoom->pnlClose, Qt::LeftButton);
        });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.caption, "Zoom Image");
    EXPECT_EQ(seen.title, ExpectedTitle(c.item));
    EXPECT_EQ(seen.title.contains(" | "), !c.item.Code.empty());
    EXPECT_EQ(seen.client, QSize(709, 645));
    EXPECT_TRUE(seen.picture);
    EXPECT_EQ(panel->img->Picture().cacheKey(), before);
  }
}

// On a screen lower than the window (800 x 600) it was centred on the main
// window by its full height: its top and title stood above the screen.
TEST_F(Zoom, ItStandsWithinASmallScreen) {
  const QRect desktop = seams::ScreenWorkArea();
  struct Restore {
    QRect area;
    ~Restore() { seams::SetWorkAreaForTests(area); }
  } restore{desktop};
  const QRect area(0, 0, 800, 600);
  seams::SetWorkAreaForTests(area);
  main->SetBounds(0, 0, 800, 600);
  main->show();
  const recItem item = FindProduct([&](const recItem &i) { return HasPicture(i); });
  Show(panel, item);
  const Seen seen = ZoomBy([&] { QTest::mouseClick(panel->lblZoom, Qt::LeftButton); },
                           [&](TFormImage *zoom) { QTest::keyClick(zoom, Qt::Key_Escape); });
  ASSERT_TRUE(seen.shown);
  EXPECT_TRUE(area.contains(seen.frame)) << seen.frame.x() << "," << seen.frame.y() << " " << seen.frame.width()
                                         << "x" << seen.frame.height();
  EXPECT_EQ(seen.client.width(), 709);  // only the height is cut
}

// The picture fills the view across its longer side, centred, however far
// its sides differ; a picture hundreds of times wider than high was fitted
// to no height at all and the window showed nothing.
TEST_F(Zoom, AVeryWideOrTallPictureStaysInSight) {
  TFormImage zoom(main);
  zoom.show();
  QCoreApplication::processEvents();
  const QRect view = zoom.img->rect();
  ASSERT_GT(view.width(), 100);
  ASSERT_GT(view.height(), 100);
  struct Case {
    QSize picture;
    bool fillsTheWidth;
  };
  const Case cases[] = {{{300, 150}, true}, {{150, 300}, false}, {{4000, 3}, true},
                        {{3, 4000}, false}, {{3000, 1}, true},   {{1, 3000}, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.picture.width()) + "x" + std::to_string(c.picture.height()));
    const QByteArray jpeg = testsupport::JpegBytes(c.picture, false);
    ASSERT_TRUE(zoom.img->LoadFromJpeg(jpeg.toStdString()));
    const QRect drawn = zoom.img->DrawRect();
    EXPECT_FALSE(drawn.isEmpty());
    EXPECT_TRUE(view.contains(drawn));
    if (c.fillsTheWidth)
      EXPECT_EQ(drawn.width(), view.width());
    else
      EXPECT_EQ(drawn.height(), view.height());
    EXPECT_LE(std::abs(drawn.center().x() - view.center().x()), 1);
    EXPECT_LE(std::abs(drawn.center().y() - view.center().y()), 1);
  }
}

TEST_F(Zoom, OtherKeysLeaveItOpen) {
  const recItem item = FindProduct([&](const recItem &i) { return HasPicture(i); });
  Show(panel, item);
  bool stayed = false;
  const Seen seen = ZoomBy([&] { panel->lblZoomClick(); },
                           [&](TFormImage *zoom) {
                             QTest::keyClick(zoom, Qt::Key_A);
                             QTest::keyClick(zoom, Qt::Key_Return);
                             // Has to be read before Esc, which sets the result and keeps ZoomBy
                             // from reporting a window left open.
                             stayed = zoom->ModalResult() == mrNone;
                             QTest::keyClick(zoom, Qt::Key_Escape);
                           });
  EXPECT_TRUE(seen.shown);
  EXPECT_TRUE(stayed);
}

// A transfer begun while the window is open (the update check after a load,
// another page's picture) runs its message loop above the window's. OK and
// Esc still close the window at once; it stayed, modal, until that transfer
// ended: up to a minute with a server that holds its answer.
TEST_F(Zoom, OkAndEscCloseItAtOnceWhileATransferBegunUnderItRuns) {
  const recItem item = FindProduct([&](const recItem &i) { return HasPicture(i); });
  for (const bool byEsc : {false, true}) {
    SCOPED_TRACE(byEsc ? "Esc" : "OK");
    Show(panel, item);
    bool closedDuringTransfer = false, inputFree = false;
    const Seen seen = ZoomBy([&] { panel->lblZoomClick(); },
                             [&](TFormImage *zoom) {
                               QEventLoop transfer;
                               QTimer::singleShot(0, [&] {
                                 if (byEsc)
                                   QTest::keyClick(zoom, Qt::Key_Escape);
                                 else
                                   QTest::mouseClick(zoom->pnlClose, Qt::LeftButton);
                                 closedDuringTransfer = !zoom->isVisible();
                                 inputFree = QApplication::activeModalWidget() == nullptr;
                                 transfer.quit();
                               });
                               transfer.exec();
                             });
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(closedDuringTransfer);
    EXPECT_TRUE(inputFree);
  }
}

// Opened by a click on the picture, the window waits inside that click. A
// transfer begun under it keeps the wait going after Esc has closed it, and
// the user may close the page meanwhile; a reload frees it too. The click then
// ended in the panel and picture that had gone with the page (a crash).
TEST_F(Zoom, PageFreedWhileThePicturesClickWaitsEndsTheClickQuietly) {
  const recItem item = FindProduct([&](const recItem &i) { return HasPicture(i); });
  struct Case {
    const char *name;
    std::function<void(const QString &caption)> free;
  };
  const Case cases[] = {
      {"page closed by the user", [&](const QString &caption) { main->ClosePageByCaption(caption); }},
      {"reload", [&](const QString &) { main->tmrInitAppTimer(); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Search("ink");
    auto *page = dynamic_cast<TFormSeek *>(CurrentPage());
    ASSERT_NE(page, nullptr);
    Show(page->FormItem, item);
    const QPointer<TFormItem> panel = page->FormItem;
    const QString caption = TabCaption(CurrentTab());
    bool shown = false;
    int tries = 0;
    std::function<void()> look = [&] {
      for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *zoom = dynamic_cast<TFormImage *>(w);
        if (!zoom || !zoom->isVisible()) continue;
        shown = true;
        QEventLoop transfer;
        QTimer::singleShot(0, [&] {
          QTest::keyClick(zoom, Qt::Key_Escape);
          c.free(caption);
          transfer.quit();
        });
        transfer.exec();
        return;
      }
      if (++tries < 20) QTimer::singleShot(10, look);
    };
    QTimer::singleShot(0, look);
    QTest::mouseClick(panel->img, Qt::LeftButton);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(panel.isNull());
    for (QWidget *w : QApplication::topLevelWidgets()) EXPECT_EQ(dynamic_cast<TFormImage *>(w), nullptr);
  }
}

TEST_F(Zoom, ItemWithoutPictureOpensNothing) {
  const recItem item = FindProduct([&](const recItem &i) { return !HasPicture(i); });
  Show(panel, item);
  // The closing action matters only if a window appears by mistake; mrOk then leaves the check of
  // shown as the one that fails.
  const Seen seen = ZoomBy([&] { panel->lblZoomClick(); }, [](TFormImage *zoom) { zoom->SetModalResult(mrOk); });
  EXPECT_FALSE(seen.shown);
}

TEST_F(Zoom, SearchPagePanelOpensIt) {
  Search("ink");
  auto *page = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(page, nullptr);
  // The product needn't be among the search hits, since it is put into the page's panel directly.
  const recItem item = FindProduct([&](const recItem &i) { return HasPicture(i); });
  Show(page->FormItem, item);
  const Seen seen = ZoomBy([&] { QTest::mouseClick(page->FormItem->img, Qt::LeftButton); },
                           [](TFormImage *zoom) { QTest::mouseClick(zoom->pnlClose, Qt::LeftButton); });
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, ExpectedTitle(item));
}

}  // namespace
