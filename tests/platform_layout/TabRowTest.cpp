// The tab row with more pages than it holds: captions stay readable, the row
// scrolls, and the selected tab stays in view.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>

#include "Tabs.h"

namespace {

// The captions the main window's tab row meets: two fixed pages, then pages
// named after searches, brands and items.
QStringList Captions(int count) {
  QStringList out{"Home", "News"};
  for (int i = 2; i < count; ++i)
    out << (i % 3 == 0   ? QString("Search 'ink %1'").arg(i)
            : i % 3 == 1 ? QString("Kanzo DX-%1 printer").arg(i)
                         : QString("Toner %1 black").arg(i));
  return out;
}

struct Row {
  TAdvTabSet tabs;
  explicit Row(int count, int width = 800) {
    tabs.resize(width, 26);
    for (const QString &c : Captions(count)) tabs.AddTab(c);
    tabs.SetTabIndex(count - 1);
  }
  // What a reader sees of the caption's first word in tab i.
  bool FirstWordReadable(int i) const {
    const QString first = tabs.TabCaption(i).section(' ', 0, 0);
    return tabs.ShownCaption(i).startsWith(first);
  }
};

TEST(TabRow, CaptionsStayReadableAsTabsGrowInNumber) {
  struct Case {
    int count, width;
    bool scrolls;
  } cases[] = {{4, 800, false}, {8, 900, false}, {15, 800, true}, {16, 800, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.count);
    Row row(c.count, c.width);
    EXPECT_EQ(row.tabs.ScrollButtonRect(true).isEmpty(), !c.scrolls);
    int shown = 0;
    for (int i = 0; i < c.count; ++i) {
      if (row.tabs.TabRect(i).isEmpty()) continue;
      ++shown;
      EXPECT_TRUE(row.FirstWordReadable(i)) << row.tabs.ShownCaption(i).toStdString();
      // What is drawn there is what a click there selects.
      EXPECT_EQ(row.tabs.TabAt(row.tabs.TabRect(i).center()), i);
    }
    if (!c.scrolls) {
      EXPECT_EQ(shown, c.count);
    }
    // The selected (last) tab is wholly in view, left of the scroll buttons.
    const QRect selected = row.tabs.TabRect(c.count - 1);
    ASSERT_FALSE(selected.isEmpty());
    if (c.scrolls) {
      EXPECT_LT(selected.right(), row.tabs.ScrollButtonRect(false).left());
    }
  }
}

TEST(TabRow, LongCaptionsShareTheRowBeforeItScrolls) {
  TAdvTabSet tabs;
  tabs.resize(800, 26);
  for (int i = 0; i < 6; ++i) tabs.AddTab(QString("Search 'toner cartridge black extra large %1'").arg(i));
  EXPECT_TRUE(tabs.ScrollButtonRect(true).isEmpty());
  int right = 0;
  for (int i = 0; i < 6; ++i) {
    const QRect r = tabs.TabRect(i);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_NE(tabs.ShownCaption(i), tabs.TabCaption(i));  // cut, yet readable
    // More than the first word, in any face the row's least width holds it.
    EXPECT_TRUE(tabs.ShownCaption(i).startsWith("Search 't")) << tabs.ShownCaption(i).toStdString();
    EXPECT_GT(r.left(), right - 1);
    right = r.right();
  }
  EXPECT_LT(right, 800);
}

TEST(TabRow, SelectingATabOutOfViewScrollsToItAndTheButtonsScrollByATab) {
  Row row(15);
  ASSERT_TRUE(row.tabs.TabRect(1).isEmpty());  // "News" lies scrolled off at the left

  row.tabs.SetTabIndex(1);
  ASSERT_FALSE(row.tabs.TabRect(1).isEmpty());
  EXPECT_EQ(row.tabs.ShownCaption(1), "News");
  EXPECT_TRUE(row.tabs.TabRect(14).isEmpty());

  // A click on a scroll button selects nothing and moves the row one tab on.
  row.tabs.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row.tabs));
  const int firstShown = row.tabs.TabAt(QPoint(3, 10));
  QTest::mouseClick(&row.tabs, Qt::LeftButton, {}, row.tabs.ScrollButtonRect(true).center());
  EXPECT_EQ(row.tabs.TabIndex(), 1);
  EXPECT_EQ(row.tabs.TabAt(QPoint(3, 10)), firstShown + 1);
  for (int i = 0; i < 20; ++i) row.tabs.ScrollBy(true);
  EXPECT_FALSE(row.tabs.TabRect(14).isEmpty());
  QTest::mouseClick(&row.tabs, Qt::LeftButton, {}, row.tabs.ScrollButtonRect(false).center());
  EXPECT_EQ(row.tabs.TabIndex(), 1);

  // A narrower row keeps the selected tab in view.
  row.tabs.SetTabIndex(8);
  row.tabs.resize(300, 26);
  EXPECT_FALSE(row.tabs.TabRect(8).isEmpty());
  EXPECT_TRUE(row.FirstWordReadable(8));
}

}  // namespace
