// The check list and the bevelled panel of the settings page and the kiosk.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "BevelPanel.h"
#include "CheckListBox.h"

namespace {

TEST(CheckListBox, TicksCountAndReportEveryChangeButNotTheFilling) {
  TCheckListBox list;
  int clicks = 0;
  list.OnClickCheck = [&] { ++clicks; };
  EXPECT_EQ(list.AddItem(std::string("Caf\xE9")), 0);
  EXPECT_EQ(list.AddItem("Refill"), 1);
  list.SetItemData(1, 20000999);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(list.AnsiItem(0), "Caf\xE9");
  EXPECT_EQ(list.Item(0), QString::fromUtf8("Café"));
  EXPECT_EQ(list.ItemData(1), 20000999);

  list.SetChecked(1, true);
  list.SetChecked(1, true);  // no change, no event
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(list.Checked(1));
  EXPECT_EQ(list.CheckedCount(), 1);
  // The user ticks a line.
  list.item(0)->setCheckState(Qt::Checked);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(list.CheckedCount(), 2);
  // Out of range: unticked, ignored.
  EXPECT_FALSE(list.Checked(5));
  list.SetChecked(5, true);
  EXPECT_EQ(list.ItemData(-1), 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(clicks, 2);
}

TEST(BevelPanel, FramesNarrowTheClientAreaAndChildrenFollow) {
  struct Case {
    TBevelCut outer, inner;
    int width, frame;
  };
  const Case cases[] = {{bvRaised, bvNone, 3, 3}, {bvRaised, bvRaised, 2, 4}, {bvNone, bvNone, 5, 0},
                        {bvNone, bvLowered, 1, 1}};
  for (const Case &c : cases) {
    TBevelPanel panel;
    panel.resize(100, 60);
    auto *child = new QWidget(&panel);
    SetAlign(child, alClient);
    panel.SetBevelOuter(c.outer);
    panel.SetBevelInner(c.inner);
    panel.SetBevelWidth(c.width);
    EXPECT_EQ(panel.FrameWidth(), c.frame);
    EXPECT_EQ(child->geometry(), QRect(c.frame, c.frame, 100 - 2 * c.frame, 60 - 2 * c.frame));
  }
  TBevelPanel panel;
  panel.SetBevelWidth(0);
  EXPECT_EQ(panel.BevelWidth(), 1);
  // It paints without trouble at any size, the caption over the frames.
  panel.SetCaption("<<");
  panel.resize(2, 2);
  EXPECT_FALSE(panel.grab().isNull());
}

}  // namespace
