// The main window from the keyboard alone.
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "AdvStringGrid.h"
#include "PagesFixture.h"
#include "StdCtrls.h"
#include "UFormSeek.h"

using namespace pagestest;

namespace {

// Whether the widget and every panel it lies in have a size: a list of no
// rows (an empty favourites list, a result list without hits) has none.
bool HasRoom(const QWidget *w) {
  for (; w && !w->isWindow(); w = w->parentWidget())
    if (w->width() <= 0 || w->height() <= 0) return false;
  return w != nullptr;
}

}  // namespace

// Tab went through the empty favourite resellers' list and the empty list of
// exact hits: the focus vanished from the screen for a step each way.
TEST_F(PagesTest, TabAndBacktabStopOnlyWhereSomethingIsShown) {
  main->show();
  QApplication::processEvents();
  Search("ink");  // similar hits only
  QApplication::processEvents();
  ASSERT_EQ(main->sgFavRes->height(), 0);  // the sample settings hold no favourite reseller
  for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
    main->edtSeek->setFocus();
    int grids = 0;
    for (int i = 0; i < 12; ++i) {
      QTest::keyClick(QApplication::focusWidget(), key);
      QWidget *focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      EXPECT_TRUE(HasRoom(focus)) << key << " step " << i << ": " << qPrintable(focus->objectName());
      if (qobject_cast<TAdvStringGrid *>(focus)) ++grids;
    }
    EXPECT_GT(grids, 2) << key;  // the brands, the hits and the details are still reached
  }
}

// Every Tab stop shows where the keyboard is: a field, or a list whose current
// row is on the screen (it has a frame there). The item page's scroll box took
// a stop of its own that showed nothing, and the details' current row was
// their hidden first row.
TEST_F(PagesTest, EveryTabStopShowsWhereTheKeyboardIs) {
  main->show();
  QApplication::processEvents();
  const recItem supply = main->DB->Items.GetRecord(10000089);
  ASSERT_EQ(supply.Id, 10000089);
  const recItem category = main->DB->Items.GetRecord(supply.Category);
  struct Case {
    const char *name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"item page", [&] { main->OpenItemPage(supply); }},
      {"category page", [&] { main->OpenCategoryPage(category); }},
      {"search page", [&] { Search("ink"); }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    QApplication::processEvents();
    clock->Advance(400);  // the page's first focus
    QApplication::processEvents();
    main->edtSeek->setFocus();
    for (int i = 0; i < 14; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget *focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      const std::string name = focus->objectName().toStdString() + " (" + focus->metaObject()->className() + ")";
      if (qobject_cast<QLineEdit *>(focus)) continue;
      const auto *grid = qobject_cast<TAdvStringGrid *>(focus);
      ASSERT_NE(grid, nullptr) << "step " << i << ": " << name;
      bool shown = false;
      for (int col = 0; col < grid->ColCount() && !shown; ++col) shown = !grid->CellRect(col, grid->Row()).isEmpty();
      EXPECT_TRUE(shown) << "step " << i << ": " << name << " row " << grid->Row();
    }
  }
}

// Tab into a list taller than its page's scroll box showed the middle of the
// list: the current row (the first, or the one the keys had reached) lay out
// of sight until the next arrow key.
TEST_F(PagesTest, TabIntoALongListShowsItsCurrentRow) {
  main->show();
  QApplication::processEvents();
  Search("cartridge");
  QApplication::processEvents();
  clock->Advance(400);  // the page's focus
  QApplication::processEvents();
  auto *page = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(page, nullptr);
  TAdvStringGrid *list = page->sgSimilar;
  QWidget *box = page->sb->viewport();
  ASSERT_GT(list->height(), 2 * box->height());
  for (const int pages : {0, 3}) {
    SCOPED_TRACE(pages);
    list->setFocus();
    for (int i = 0; i < pages; ++i) QTest::keyClick(list, Qt::Key_PageDown);
    const int row = list->Row();
    EXPECT_EQ(row > 1, pages > 0);
    // Once round the window's Tab stops, back into the list.
    for (int i = 0; i < 10; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      if (QApplication::focusWidget() == list) break;
    }
    ASSERT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->Row(), row);
    QRect cell;
    for (int col = 0; col < list->ColCount() && cell.isEmpty(); ++col) cell = list->CellRect(col, row);
    ASSERT_FALSE(cell.isEmpty());
    const QRect shown(list->viewport()->mapTo(box, cell.topLeft()), cell.size());
    EXPECT_GE(shown.top(), 0) << "row " << row;
    EXPECT_LE(shown.bottom(), box->height()) << "row " << row;
  }
}
