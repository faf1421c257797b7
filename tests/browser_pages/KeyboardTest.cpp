// The main window from the keyboard alone.
#include <QApplication>
#include <QTest>

#include "AdvStringGrid.h"
#include "PagesFixture.h"
#include "StdCtrls.h"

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
