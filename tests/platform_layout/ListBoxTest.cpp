// A list box filled during a long step shows each new line at the next
// repaint, without waiting for the event loop.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "StdCtrls.h"

namespace {

TEST(ListBoxLines, ANewLineIsDrawnAtTheNextRepaintWithoutTheEventLoop) {
  TListBox list;
  list.resize(200, 60);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QCoreApplication::processEvents();
  const QImage empty = list.viewport()->grab().toImage();

  list.InsertItem(0, "Initializing database");
  // No event handled in between: a long load step repaints at once.
  const QImage one = list.viewport()->grab().toImage();
  EXPECT_NE(one, empty);
  list.InsertItem(0, "Initializing favourites");
  EXPECT_NE(list.viewport()->grab().toImage(), one);
  EXPECT_EQ(list.Item(0), "Initializing favourites");
}

}  // namespace
