// The check list and the bevelled panel of the settings page and the kiosk.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "BevelPanel.h"
#include "CheckListBox.h"
#include "QuickTaps.h"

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
    // The frames are drawn exactly over the margins, on all four sides: light
    // at the top and left, dark at the bottom and right of a raised one.
    delete child;
    panel.SetColor(clBlack);
    panel.SetBevelInner(bvNone);
    const QImage drawn = panel.grab().toImage();
    const int w = c.outer != bvNone ? c.width : 0;
    const QRgb light = c.outer == bvLowered ? qRgb(128, 128, 128) : qRgb(255, 255, 255);
    const QRgb dark = c.outer == bvLowered ? qRgb(255, 255, 255) : qRgb(128, 128, 128);
    for (int x = 0; x < 100; ++x)
      EXPECT_EQ(drawn.pixel(x, 30), x < w ? light : x >= 100 - w ? dark : qRgb(0, 0, 0)) << "x " << x;
    for (int y = 0; y < 60; ++y)
      EXPECT_EQ(drawn.pixel(50, y), y < w ? light : y >= 60 - w ? dark : qRgb(0, 0, 0)) << "y " << y;
  }
  TBevelPanel panel;
  panel.SetBevelWidth(0);
  EXPECT_EQ(panel.BevelWidth(), 1);
  // It paints without trouble at any size, the caption over the frames.
  panel.SetCaption("<<");
  panel.resize(2, 2);
  EXPECT_FALSE(panel.grab().isNull());
}

TEST(TouchControls, EveryPressOfAQuickSeriesClicksOnce) {
  QWidget window;
  window.resize(300, 100);
  auto *plain = new TPanel(&window);
  auto *panel = new TBevelPanel(&window);
  auto *image = new TTouchImage(&window);
  plain->setGeometry(0, 0, 90, 90);
  panel->setGeometry(100, 0, 90, 90);
  image->setGeometry(200, 0, 90, 90);
  int plainClicks = 0, panelClicks = 0, imageClicks = 0, doubles = 0;
  plain->OnClick = [&] { ++plainClicks; };
  plain->OnDblClick = [&] { ++doubles; };
  panel->OnClick = [&] { ++panelClicks; };
  panel->OnDblClick = [&] { ++doubles; };
  image->OnClick = [&] { ++imageClicks; };
  window.show();

  // The taps arrive as a double click: a plain panel sees one click and one double click.
  testsupport::QuickTaps(plain, 2, 50);
  EXPECT_EQ(plainClicks, 1);
  EXPECT_EQ(doubles, 1);
  struct Case {
    int taps, gapMs;
  };
  for (const Case c : {Case{2, 50}, Case{4, 200}, Case{3, 10}}) {
    SCOPED_TRACE(c.gapMs);
    panelClicks = imageClicks = doubles = 0;
    testsupport::QuickTaps(panel, c.taps, c.gapMs);
    testsupport::QuickTaps(image, c.taps, c.gapMs);
    EXPECT_EQ(panelClicks, c.taps);
    EXPECT_EQ(imageClicks, c.taps);
    EXPECT_EQ(doubles, 0);
  }
}

}  // namespace
