// A handler that fails must not unwind through Qt's event delivery: the grid
// shows the error as every other control does and goes on.
#include <gtest/gtest.h>

#include <QTest>
#include <stdexcept>

#include "AdvStringGrid.h"
#include "Seams.h"
#include "platform/core/SysUtils.h"

namespace {

TEST(GridEvents, AFailingHandlerIsShownAndTheGridGoesOn) {
  TAdvStringGrid g;
  g.resize(300, 200);
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetFixedRows(1);
  g.SetCells(0, 1, "a");
  g.SetCells(0, 2, "b");
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));

  seams::ScriptedMessages messages;
  int clicks = 0;
  g.OnClick = [&](TAdvStringGrid *) {
    ++clicks;
    StrToInt("");  // what a click on an empty list of ids does
  };
  g.OnSelectionChanged = [&](TAdvStringGrid *, int, int, int, int) {
    throw std::runtime_error("selection failed");
  };

  const QRect cell = g.CellRect(0, 2);
  ASSERT_FALSE(cell.isEmpty());
  EXPECT_NO_THROW(QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center()));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(g.Row(), 2);
  ASSERT_EQ(messages.Shown().size(), 2u);
  EXPECT_EQ(messages.Shown()[0].text, "selection failed");
  EXPECT_EQ(messages.Shown()[0].type, mtError);

  // A second click still reaches the handler.
  EXPECT_NO_THROW(QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, cell.center()));
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(messages.Shown().size(), 3u);
}

}  // namespace
