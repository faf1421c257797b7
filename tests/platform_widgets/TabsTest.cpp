/*
 * Checks a tab row and a page control, first each alone and then joined as a small main window.
 * Selecting a tab calls OnChange before the index moves, and the handler may refuse through its
 * flag, so the tests record the old and new index of each call. The Hosting fixture relies on tab
 * i belonging to sheet i: selecting a tab activates its sheet, and detaching a page hides the tab
 * and does not delete it, which keeps the index valid for docking back.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Forms.h"
#include "StdCtrls.h"
#include "Tabs.h"

namespace {

// One recorded event: the index selected at the time of the call and the one asked for. The
// defaulted comparison lets whole vectors be checked at once.
struct Change {
  int from;
  int to;
  bool operator==(const Change &) const = default;
};

class TabSet : public ::testing::Test {
 protected:
  void SetUp() override {
    tabs.resize(600, 26);
    for (const char *c : {"Home", "News", "Brand", "Item"}) tabs.AddTab(QString(c));
    tabs.OnChange = [this](TAdvTabSet *sender, int newTab, bool &allow) {
      EXPECT_EQ(sender, &tabs);
      changes.push_back({tabs.TabIndex(), newTab});  // still the old selection
      // Tests list in veto the tabs that may not be selected; with the set empty every change is
      // allowed.
      allow = !veto.contains(newTab);
    };
  }
  TAdvTabSet tabs;
  std::vector<Change> changes;
  QSet<int> veto;
};

TEST_F(TabSet, ChangeEventComesBeforeTheSelectionByCodeAndByClick) {
  EXPECT_EQ(tabs.TabIndex(), -1);
  EXPECT_TRUE(tabs.SetTabIndex(0));
  EXPECT_TRUE(tabs.SetTabIndex(2));
  // The result tells whether the wanted tab is selected in the end, so asking for the current one
  // succeeds even though nothing changes.
  EXPECT_TRUE(tabs.SetTabIndex(2));  // already selected: no event
  tabs.show();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(1).center());
  EXPECT_EQ(tabs.TabIndex(), 1);
  EXPECT_EQ(changes, (std::vector<Change>{{-1, 0}, {0, 2}, {2, 1}}));
  EXPECT_FALSE(tabs.SetTabIndex(7));
  // -1 is reported while nothing is selected but cannot be set: like 7, it is refused and the
  // selection stays.
  EXPECT_FALSE(tabs.SetTabIndex(-1));
  EXPECT_EQ(tabs.TabIndex(), 1);
}

TEST_F(TabSet, RefusedChangeKeepsTheSelection) {
  tabs.SetTabIndex(0);
  veto = {3};
  EXPECT_FALSE(tabs.SetTabIndex(3));
  tabs.show();
  QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.TabRect(3).center());
  EXPECT_EQ(tabs.TabIndex(), 0);
  // The first selection, the refused call and the refused click all reached the handler.
  EXPECT_EQ(changes.size(), 3u);
}

TEST_F(TabSet, HiddenTabKeepsItsIndexAndLeavesTheRow) {
  tabs.SetTabIndex(1);
  const QRect itemBefore = tabs.TabRect(3);
  tabs.SetTabVisible(2, false);
  EXPECT_EQ(tabs.TabCount(), 4);
  EXPECT_FALSE(tabs.TabVisible(2));
  EXPECT_EQ(tabs.TabCaption(2), "Brand");
  EXPECT_TRUE(tabs.TabRect(2).isNull());
  EXPECT_LT(tabs.TabRect(3).left(), itemBefore.left());  // the row closes up
  // Gives the tab's own index, not its place in the visible row, where this tab is now third.
  EXPECT_EQ(tabs.TabAt(tabs.TabRect(3).center()), 3);
  // A hidden tab can still be selected by code (a page docked again).
  EXPECT_TRUE(tabs.SetTabIndex(2));
  tabs.SetTabVisible(2, true);
  EXPECT_EQ(tabs.TabIndex(), 2);
}

TEST_F(TabSet, HidingTheSelectedTabSelectsANeighbourThroughTheEvent) {
  tabs.SetTabIndex(2);
  changes.clear();
  // Prefers the next visible tab, 3. When that one is hidden too, the search goes back, skips the
  // hidden 2 and ends at 1.
  tabs.SetTabVisible(2, false);
  EXPECT_EQ(tabs.TabIndex(), 3);
  tabs.SetTabVisible(3, false);
  EXPECT_EQ(tabs.TabIndex(), 1);  // nothing visible after it: the one before
  EXPECT_EQ(changes, (std::vector<Change>{{2, 3}, {3, 1}}));
}

TEST_F(TabSet, DeletingTabsKeepsTheSelectedTabSelected) {
  tabs.SetTabIndex(3);
  changes.clear();
  // The selected tab moves from index 3 to 2, so the number changes while the selection stays on
  // "Item".
  tabs.DeleteTab(2);  // before the selection
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_EQ(tabs.TabCaption(2), "Item");
  tabs.DeleteTab(2);  // the selected, last tab
  EXPECT_EQ(tabs.TabIndex(), 1);
  tabs.AddTab(QString("Search"));
  EXPECT_EQ(tabs.TabIndex(), 1);
  tabs.ClearTabs();
  EXPECT_EQ(tabs.TabIndex(), -1);
  EXPECT_EQ(tabs.TabCount(), 0);
  // Deleting, adding and clearing do not call OnChange even when the selected index changes.
  // Hiding the selected tab does.
  EXPECT_TRUE(changes.empty());
}

TEST_F(TabSet, TabsClosedByTheChangeEventLeaveTheNewTabSelected) {
  // A page limit: selecting the newest tab closes the oldest closable one.
  tabs.SetTabIndex(0);
  tabs.OnChange = [this](TAdvTabSet *, int newTab, bool &allow) {
    changes.push_back({tabs.TabIndex(), newTab});
    // Runs in the middle of SetTabIndex(3). Removing tab 2 moves "Item" from 3 to 2, so the
    // pending selection has to follow the tab and not the number.
    if (tabs.TabCount() >= 4) tabs.DeleteTab(2);
    allow = true;
  };
  EXPECT_TRUE(tabs.SetTabIndex(3));
  EXPECT_EQ(tabs.TabCount(), 3);
  EXPECT_EQ(tabs.TabIndex(), 2);
  EXPECT_EQ(tabs.TabCaption(tabs.TabIndex()), "Item");
  // A handler that closes the tab being selected leaves the selection alone.
  tabs.SetTabIndex(0);
  tabs.OnChange = [this](TAdvTabSet *, int newTab, bool &) { tabs.DeleteTab(newTab); };
  // The target vanishes while it is being selected, so the call fails, index 0 stays and two tabs
  // remain.
  EXPECT_FALSE(tabs.SetTabIndex(1));
  EXPECT_EQ(tabs.TabIndex(), 0);
  EXPECT_EQ(tabs.TabCount(), 2);
}

TEST(PageControl, ShowsOneSheetAndLeavesTheTabStripFree) {
  TPageControl pc;
  SetBounds(&pc, 0, 0, 929, 594);
  TTabSheet *a = pc.AddSheet();
  TTabSheet *b = pc.AddSheet();
  EXPECT_EQ(pc.ActivePage(), nullptr);
  pc.SetActivePageIndex(1);
  // The tab strip takes 26 pixels of the height: 594 - 26 = 568.
  EXPECT_EQ(b->geometry(), QRect(0, 0, 929, 594 - 26));
  // isVisibleTo is used because the control itself is never shown, so isVisible would be false for
  // both sheets.
  EXPECT_FALSE(a->isVisibleTo(&pc));
  EXPECT_TRUE(b->isVisibleTo(&pc));
  QPointer<TForm> page = new TForm;
  page->HostIn(b);
  EXPECT_EQ(page->geometry(), QRect(0, 0, 929, 568));
  // The new size has to pass through the sheet to the hosted page: 600 - 26 = 574.
  SetBounds(&pc, 0, 0, 1000, 600);
  EXPECT_EQ(page->geometry(), QRect(0, 0, 1000, 574));
  // Freeing a sheet frees the page in it; later sheets move down.
  pc.DeleteSheet(1);
  EXPECT_TRUE(page.isNull());
  EXPECT_EQ(pc.PageCount(), 1);
  // The deleted sheet was the active one, and the remaining sheet does not take its place by
  // itself.
  EXPECT_EQ(pc.ActivePage(), nullptr);
  EXPECT_EQ(a->PageIndex(), 0);
  delete a;  // freed from outside: forgotten
  EXPECT_EQ(pc.PageCount(), 0);
}

// The main window's page hosting in small: a tab per page, a sheet per tab,
// pages detached into a window of their own and docked back when it closes.
class Hosting : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new TForm;
    main->SetClientSize(800, 600);
    pc = new TPageControl(main);
    SetAlign(pc, alClient);
    tabs = new TAdvTabSet(main);
    // Activates the sheet before the tab index changes, so the sheet with number t must already
    // exist when a tab is selected.
    tabs->OnChange = [this](TAdvTabSet *, int t, bool &allow) {
      pc->SetActivePageIndex(t);
      history.push_back(t);
      allow = true;
    };
    main->show();
  }
  // Frees the whole widget tree. A test that deletes the window itself must set main to null,
  // which makes this delete do nothing.
  void TearDown() override { delete main; }

  // The sheet and the tab are both appended, which keeps their indexes equal, and both come before
  // the selection because OnChange activates the sheet by that index.
  TForm *AddPage(const QString &caption) {
    auto *page = new TForm(main);
    page->SetCaption(caption);
    TTabSheet *sheet = pc->AddSheet();
    tabs->AddTab(caption);
    tabs->SetTabIndex(tabs->TabCount() - 1);
    page->HostIn(sheet);
    pc->SetActivePage(sheet);
    return page;
  }

  TForm *Detach(TForm *page) {
    auto *ext = new TForm(main);
    // Leaves the window without a parent widget, although it was created with main and is still
    // freed together with it.
    ext->SetStandAlone(true);
    ext->SetClientSize(897, 580);
    auto *pnl = new TPanel(ext);
    pnl->setObjectName("pnl");
    SetAlign(pnl, alClient);
    page->HostIn(pnl);
    // Remembers the page's tab for docking back. It has to be read before the tab is hidden below,
    // as hiding moves the selection to a neighbour.
    page->SetTag(tabs->TabIndex());
    ext->SetCaption(page->Caption());
    // Docks the page back: finds it in the panel, puts it into the sheet noted in its tag, then
    // shows and selects the tab. It leaves the close action alone, so the window is only hidden.
    ext->OnClose = [this, pnl](TCloseAction &) {
      auto *p = pnl->findChild<TForm *>();
      const int i = p->Tag();
      p->HostIn(pc->Pages(i));
      pc->SetActivePageIndex(i);
      tabs->SetTabVisible(i, true);
      tabs->SetTabIndex(i);
    };
    // Selects a neighbouring tab through OnChange, which also activates that tab's sheet in the
    // main window.
    tabs->SetTabVisible(tabs->TabIndex(), false);
    ext->Show();
    return ext;
  }

  TForm *main = nullptr;
  TPageControl *pc = nullptr;
  TAdvTabSet *tabs = nullptr;
  std::vector<int> history;
};

TEST_F(Hosting, PageIsHostedBorderlessAndFillsItsSheet) {
  TForm *home = AddPage("Home");
  EXPECT_TRUE(home->Hosted());
  EXPECT_EQ(home->window(), main);
  EXPECT_EQ(home->parentWidget(), pc->Pages(0));
  EXPECT_EQ(home->geometry(), QRect(QPoint(0, 0), pc->Pages(0)->size()));
  EXPECT_TRUE(home->isVisible());
  AddPage("News");
  EXPECT_EQ(pc->ActivePageIndex(), 1);
  EXPECT_EQ(history, (std::vector<int>{0, 1}));
}

TEST_F(Hosting, DetachedPageGetsAWindowAndComesBackToItsTabOnClose) {
  AddPage("Home");
  AddPage("News");
  TForm *brand = AddPage("Brand X");
  QPointer<TForm> ext = Detach(brand);
  // The page lives in a stand-alone window; its tab is hidden but keeps index 2.
  EXPECT_TRUE(ext->isWindow());
  EXPECT_EQ(ext->parentWidget(), nullptr);
  EXPECT_EQ(brand->window(), ext.data());
  EXPECT_EQ(brand->geometry(), QRect(0, 0, 897, 580));
  EXPECT_EQ(ext->Caption(), "Brand X");
  EXPECT_FALSE(tabs->TabVisible(2));
  EXPECT_EQ(tabs->TabCaption(2), "Brand X");
  EXPECT_EQ(pc->Pages(2)->findChild<TForm *>(), nullptr);  // the sheet stays, empty
  // Tab 2 was the last one, so hiding it selects the tab before it.
  EXPECT_EQ(tabs->TabIndex(), 1);

  ext->Close();
  EXPECT_FALSE(ext->isVisible());  // closing hides it
  EXPECT_FALSE(ext.isNull());
  EXPECT_EQ(brand->parentWidget(), pc->Pages(2));
  EXPECT_EQ(brand->geometry(), QRect(QPoint(0, 0), pc->Pages(2)->size()));
  EXPECT_TRUE(tabs->TabVisible(2));
  EXPECT_EQ(tabs->TabIndex(), 2);
  EXPECT_EQ(pc->ActivePageIndex(), 2);
  EXPECT_TRUE(brand->isVisible());

  // Detached again, the window is freed together with the main window.
  QPointer<TForm> ext2 = Detach(brand);
  QPointer<TForm> page(brand);
  // Takes the detached window along, and with it the page hosted there, although neither is inside
  // the main window on screen.
  delete main;
  main = nullptr;
  EXPECT_TRUE(ext2.isNull());
  EXPECT_TRUE(page.isNull());
}

}  // namespace
