// A page taken out of its tab: the detach icon of its window leaves every
// other page alone, and closing the window brings it back to its own tab.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "AdvStringGrid.h"
#include "ExtCtrls.h"
#include "Printers.h"
#include "SampleWindowTest.h"
#include "UFormExternal.h"
#include "UFormSeek.h"
#include "UNews.h"

namespace {

class Detach : public testsupport::SampleWindowTest {
 protected:
  void ClickDetachIcon(TForm *page) {
    auto *icon = page->findChild<TImage *>("imgExt");
    ASSERT_NE(icon, nullptr);
    ASSERT_TRUE(icon->isVisible());
    QTest::mouseClick(icon, Qt::LeftButton, {}, QPoint(12, 12));
  }
  // A shown main window whose search page for "ink" is detached.
  void DetachASearchPage(QPointer<TForm> &seek) {
    main->show();
    Search("ink");
    seek = CurrentPage();
    ASSERT_FALSE(seek.isNull());
    ClickDetachIcon(seek);
    ASSERT_EQ(DetachedWindows(), 1);
  }
  // Detached windows that are shown.
  static int DetachedWindows() {
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
      if (dynamic_cast<TFormExternal *>(w) && w->isVisible()) ++n;
    return n;
  }
};

TEST_F(Detach, DetachingTwiceLeavesOtherPagesAloneAndDockingReturnsToTheOwnTab) {
  Search("ink");
  auto *seek = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(seek, nullptr);
  const int own = CurrentTab();
  ASSERT_GE(own, 2);

  ClickDetachIcon(seek);
  auto *window = dynamic_cast<TFormExternal *>(seek->window());
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(main->tabSet->TabVisible(own));
  EXPECT_EQ(DetachedWindows(), 1);

  // The main window now shows another page, News say; the icon in the
  // detached window must not take that one.
  main->imgNewsClick();
  ASSERT_EQ(CurrentTab(), 1);
  ClickDetachIcon(seek);
  EXPECT_EQ(seek->window(), window);
  EXPECT_EQ(DetachedWindows(), 1);
  EXPECT_TRUE(main->tabSet->TabVisible(1));
  EXPECT_EQ(main->FormNews->parentWidget(), main->pc->Pages(1));
  EXPECT_EQ(CurrentTab(), 1);

  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(seek->parentWidget(), main->pc->Pages(own));
  EXPECT_TRUE(main->tabSet->TabVisible(own));
  EXPECT_EQ(CurrentTab(), own);
  EXPECT_EQ(main->pc->ActivePageIndex(), own);

  // News is still reachable and still in its own sheet.
  main->imgNewsClick();
  EXPECT_EQ(main->pc->ActivePageIndex(), 1);
  EXPECT_EQ(main->FormNews->parentWidget(), main->pc->Pages(1));
}

// Printed from a detached window, the print dialog stands over that window.
// It stood over the main window, which came up over the page being printed
// and stayed in front of it once the dialog had gone.
TEST_F(Detach, ThePrintDialogStandsOverTheWindowItIsAskedFrom) {
  QPointer<TForm> seek;
  ASSERT_NO_FATAL_FAILURE(DetachASearchPage(seek));
  QWidget *window = seek->window();
  seams::ScriptedPrintDialog script;
  script.Cancel();
  script.Cancel();
  auto *print = seek->findChild<TImage *>("imgPrint");
  ASSERT_NE(print, nullptr);

  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::mouseClick(print, Qt::LeftButton, {}, QPoint(12, 12));
  ASSERT_EQ(script.Asked(), 1);
  EXPECT_EQ(script.Parent(), window);

  // Docked again, the page prints from the main window.
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(seek->window(), main);
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main));
  QTest::mouseClick(print, Qt::LeftButton, {}, QPoint(12, 12));
  ASSERT_EQ(script.Asked(), 2);
  EXPECT_EQ(script.Parent(), main);
}

// A link clicked in a detached page when the tabs are full: the new page
// closes the oldest, which is that page, its window going under the click.
TEST_F(Detach, ALinkInTheDetachedOldestPageAtThePageLimitOpensItsPage) {
  QPointer<TForm> seek;
  ASSERT_NO_FATAL_FAILURE(DetachASearchPage(seek));
  ASSERT_EQ(seek->Tag(), 2);
  auto *grid = seek->findChild<TAdvStringGrid *>("sgSimilar");
  ASSERT_NE(grid, nullptr);
  const QRect cell = grid->CellRect(2, 1);
  QPoint link(-1, -1);
  std::string href;
  for (int x = cell.left(); x < cell.right() && href.empty(); x += 2)
    for (int y = cell.top(); y < cell.bottom() && href.empty(); y += 2)
      if (href = grid->AnchorAt(x, y); !href.empty()) link = QPoint(x, y);
  ASSERT_FALSE(href.empty());
  const std::int32_t linked = std::stoi(href);  // not opened before the click
  for (std::int32_t id = 10000000; TabCount() < 15 && id < 10100000; ++id) {
    const recItem item = main->DB->Items.GetRecord(id);
    if (item.Type == 2 && id != linked) main->OpenItemPage(item);
  }
  ASSERT_EQ(TabCount(), 15);
  QPointer<QWidget> window = seek->window();

  // Through the window, as the window system delivers a click.
  QWidget *top = grid->viewport()->window();
  QWindow *handle = top->windowHandle();
  ASSERT_NE(handle, nullptr);
  const QPoint local = handle->mapFromGlobal(grid->viewport()->mapToGlobal(link));
  const QPointF global = handle->mapToGlobal(local);
  const int t = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval + 1000;
  qt_handleMouseEvent(handle, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
  qt_handleMouseEvent(handle, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, t + 5);
  QApplication::processEvents();
  QTest::lastMouseTimestamp = t + QTest::mouseDoubleClickInterval;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  EXPECT_TRUE(seek.isNull());
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(TabCount(), 15);
  EXPECT_EQ(DetachedWindows(), 0);
  // The linked page is open and shown, in the main window.
  EXPECT_EQ(CurrentTab(), TabCount() - 1);
  EXPECT_EQ(main->pc->ActivePageIndex(), CurrentTab());
  ASSERT_NE(CurrentPage(), nullptr);
  EXPECT_EQ(CurrentPage()->window(), main);
}

// The program ends with its main window: detached pages close with it. They
// stayed on the screen, and kept the program running, after the main window
// had gone (closed by the user or by an update's log-off signal).
TEST_F(Detach, ClosingTheMainWindowClosesEveryDetachedWindow) {
  main->show();
  Search("ink");
  TForm *seek = CurrentPage();
  ASSERT_NE(seek, nullptr);
  ClickDetachIcon(seek);
  Search("toner");
  ClickDetachIcon(CurrentPage());
  ASSERT_EQ(DetachedWindows(), 2);

  main->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(main->isVisible());
  EXPECT_EQ(DetachedWindows(), 0);
  for (QWidget *w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
}

// The log-off poll closes the main window while a detached page's print
// dialog is open: the page's handler is still running under the dialog, so
// the page must outlive it (it was deleted under it).
TEST_F(Detach, AMainWindowClosedDuringADetachedPagesPrintDialogFreesThePageAfterItsHandler) {
  QPointer<TForm> seek;
  ASSERT_NO_FATAL_FAILURE(DetachASearchPage(seek));

  seams::ScriptedPrintDialog script;
  bool aliveAfterClose = false;
  script.Answer([&](TPrinter &) {
    main->close();
    aliveAfterClose = !seek.isNull();
    return false;
  });
  auto *print = seek->findChild<TImage *>("imgPrint");
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(print, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(script.Asked(), 1);
  EXPECT_TRUE(aliveAfterClose);
  EXPECT_EQ(DetachedWindows(), 0);

  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seek.isNull());
}

// The same close while the dialog runs its own loop, as a real one does, and
// the user then confirms: the window and its page are gone before the job
// would start (the dialog's redraw lets their deferred deletion run), so
// nothing is printed from them. It printed from the freed page.
TEST_F(Detach, AMainWindowClosedDuringADetachedPagesPrintDialogPrintsNothingFromThePage) {
  auto recording = std::make_unique<TRecordingPrinter>(5000, 6000);
  TRecordingPrinter *printer = recording.get();
  SetPrinter(std::move(recording));
  struct Restore {
    ~Restore() { SetPrinter(nullptr); }
  } restore;
  QPointer<TForm> seek;
  ASSERT_NO_FATAL_FAILURE(DetachASearchPage(seek));

  seams::ScriptedPrintDialog script;
  script.Answer([&](TPrinter &) {
    QEventLoop dialogLoop;
    QTimer::singleShot(0, &dialogLoop, [&] {
      main->close();
      dialogLoop.quit();
    });
    dialogLoop.exec();
    return true;
  });
  auto *print = seek->findChild<TImage *>("imgPrint");
  ASSERT_NE(print, nullptr);
  QTest::mouseClick(print, Qt::LeftButton, {}, QPoint(12, 12));
  EXPECT_EQ(script.Asked(), 1);
  EXPECT_TRUE(printer->Jobs().empty());
  EXPECT_EQ(DetachedWindows(), 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(seek.isNull());
}

}  // namespace
