/*
 * Builds small trees of panels and labels, gives them alignments, anchors or bevels, and compares
 * the resulting geometry with rectangles worked out by hand. Panel() creates and names the aligned
 * children, and CheckAll() finds them by that name below a root; the rectangles are relative to
 * the direct parent. Two tests share a main window frame that the fixture builds afresh for each,
 * while the others build their own trees. Positions depend on the order in which children are
 * aligned, so adding or moving a Panel() call can shift the expected numbers.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "Forms.h"
#include "StdCtrls.h"

namespace {

// The size is set before the alignment, which then keeps only the part that matters: the height
// for alTop and alBottom, the width for alLeft and alRight. The other measure is a placeholder
// that the layout overwrites. The parent owns the panel.
TPanel *Panel(QWidget *parent, const char *name, TAlign align, int w, int h) {
  auto *p = new TPanel(parent);
  p->setObjectName(name);
  p->resize(w, h);
  SetAlign(p, align);
  return p;
}

struct Expect {
  const char *name;
  QRect rect;
};

// The search goes down through nested children, so names must be unique below the root. A missing
// name ends this function but not the calling test, which goes on after the call.
void CheckAll(QWidget *root, const std::vector<Expect> &expected) {
  for (const Expect &e : expected) {
    auto *w = root->findChild<QWidget *>(e.name);
    ASSERT_NE(w, nullptr) << e.name;
    EXPECT_EQ(w->geometry(), e.rect) << e.name;
  }
}

// The main window's frame: two top bars, a status bar, two left columns and the
// page area in the rest.
class MainLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    form.SetClientSize(1080, 754);
    Panel(&form, "pnlTop", alTop, 10, 100);
    Panel(&form, "pnlNav", alTop, 10, 40);
    Panel(&form, "StatusBar", alBottom, 10, 20);
    Panel(&form, "pnlAZ", alLeft, 21, 10);
    left = Panel(&form, "pnlLeft", alLeft, 130, 10);
    Panel(&form, "pnlMain", alClient, 10, 10);
    // Five rows of 31 pixels end at 155. The next panel has height 0, so it and the one after it
    // both start at 155; it still holds its place in the order and pushes the last one down once
    // it grows.
    for (const char *n : {"pnlNews", "pnlPOS", "pnlBrand", "pnlRes", "pnlFav"}) Panel(left, n, alTop, 5, 31);
    Panel(left, "pnlFavR", alTop, 5, 0);
    Panel(left, "pnlFavB", alTop, 5, 40);
  }
  TForm form;
  // Owned by the form through Qt's parent link, so the fixture does not delete it.
  TPanel *left = nullptr;
};

// The middle band is 754 - 100 - 40 - 20 = 594 high, and the page area is 1080 - 21 - 130 = 929
// wide. These must hold without a show event, since code may read sizes before the window appears.
TEST_F(MainLayout, LaysOutLiteralSizesBeforeTheWindowIsShown) {
  ASSERT_FALSE(form.isVisible());
  CheckAll(&form, {{"pnlTop", {0, 0, 1080, 100}},
                   {"pnlNav", {0, 100, 1080, 40}},
                   {"StatusBar", {0, 734, 1080, 20}},
                   {"pnlAZ", {0, 140, 21, 594}},
                   {"pnlLeft", {21, 140, 130, 594}},
                   {"pnlMain", {151, 140, 929, 594}},
                   {"pnlNews", {0, 0, 130, 31}},
                   {"pnlPOS", {0, 31, 130, 31}},
                   {"pnlFav", {0, 124, 130, 31}},
                   {"pnlFavR", {0, 155, 130, 0}},
                   {"pnlFavB", {0, 155, 130, 40}}});
}

TEST_F(MainLayout, FollowsResizeHidingAndHeightChanges) {
  form.show();
  form.SetClientSize(1200, 800);
  // Hiding a row closes its gap: pnlFav moves up by 31, from 124 to 93. pnlFavR then starts at 124
  // with height 55, which puts pnlFavB at 179.
  SetVisible(form.findChild<QWidget *>("pnlRes"), false);
  SetHeight(form.findChild<QWidget *>("pnlFavR"), 3 * 17 + 4);
  SetVisible(form.findChild<QWidget *>("pnlTop"), false);
  CheckAll(&form, {{"pnlNav", {0, 0, 1200, 40}},
                   {"StatusBar", {0, 780, 1200, 20}},
                   {"pnlLeft", {21, 40, 130, 740}},
                   {"pnlMain", {151, 40, 1049, 740}},
                   {"pnlFav", {0, 93, 130, 31}},
                   {"pnlFavR", {0, 124, 130, 55}},
                   {"pnlFavB", {0, 179, 130, 40}}});
  // A size set through Qt on a shown control is followed as well.
  form.findChild<QWidget *>("pnlNav")->resize(1200, 60);
  // The bar grew from 40 to 60, so the page area starts at 60 and is 800 - 60 - 20 = 720 high.
  EXPECT_EQ(form.findChild<QWidget *>("pnlMain")->geometry(), QRect(151, 60, 1049, 720));
}

TEST(Align, BottomStacksUpwardAndRightStacksLeftwardInTheOrderSet) {
  // The loading screen: from the bottom up a progress bar, a log, and the panel.
  TForm screen;
  screen.SetClientSize(441, 251);
  Panel(&screen, "progressBar", alBottom, 1, 16);
  Panel(&screen, "lbLog", alBottom, 1, 59);
  // Aligned before r1 and r2 exist, yet it ends up with what they leave: 441 - 30 - 20 = 391 wide.
  // The client area is therefore given out after the edges, whatever the order of the calls.
  TPanel *main = Panel(&screen, "pnlMain", alClient, 1, 1);
  Panel(main, "lbl", alBottom, 1, 23);
  Panel(main, "imgAppLogo", alClient, 1, 1);
  Panel(&screen, "r1", alRight, 30, 1);
  Panel(&screen, "r2", alRight, 20, 1);
  CheckAll(&screen, {{"progressBar", {0, 235, 441, 16}},
                     {"lbLog", {0, 176, 441, 59}},
                     {"r1", {411, 0, 30, 176}},
                     {"r2", {391, 0, 20, 176}},
                     {"pnlMain", {0, 0, 391, 176}},
                     {"lbl", {0, 153, 391, 23}},
                     {"imgAppLogo", {0, 0, 391, 153}}});
  // Growing the screen by 30 pixels moves the bottom rows, not their heights.
  screen.SetClientSize(441, 281);
  // The label sits in the nested panel, which grows from 176 to 206, so its top becomes 206 - 23 =
  // 183.
  CheckAll(&screen, {{"progressBar", {0, 265, 441, 16}}, {"lbl", {0, 183, 391, 23}}});
}

TEST(Align, AnchorsKeepDistancesToTheRightAndBottomEdges) {
  TPanel nav;
  nav.resize(1080, 40);
  auto *help = new TLabel(&nav, "Help");
  help->move(976, 14);
  // Placed first, anchored second: the distance to keep is the one this position has in a parent
  // 1080 wide.
  SetAnchors(help, akTop | akRight);
  auto *stretch = new TPanel(&nav);
  SetBounds(stretch, 10, 5, 100, 30);
  SetAnchors(stretch, akLeft | akTop | akRight | akBottom);
  auto *fixed = new TPanel(&nav);
  SetBounds(fixed, 28, 8, 24, 24);
  // The parent grows by 120 and 10. The label moves to 976 + 120 = 1096, the stretched panel
  // becomes 220 by 40, and the panel without SetAnchors stays where it is.
  SetBounds(&nav, 0, 0, 1200, 50);
  EXPECT_EQ(help->pos(), QPoint(1096, 14));
  EXPECT_EQ(stretch->geometry(), QRect(10, 5, 220, 40));
  EXPECT_EQ(fixed->geometry(), QRect(28, 8, 24, 24));
}

TEST(Align, RaisedBevelNarrowsTheClientAreaByOnePixel) {
  TPanel outer;
  outer.resize(100, 50);
  outer.SetBevelOuter(bvRaised);
  auto *inner = Panel(&outer, "inner", alClient, 1, 1);
  EXPECT_EQ(inner->geometry(), QRect(1, 1, 98, 48));
  // Changing the bevel must lay the child out again by itself; nothing else here asks for it.
  outer.SetBevelOuter(bvNone);
  EXPECT_EQ(inner->geometry(), QRect(0, 0, 100, 50));
}

TEST(Align, ResizeEventRunsAfterChildrenAndOncePerSizeChange) {
  // The page area is not aligned: the panel's resize event sizes it, while the
  // tab row aligned to the bottom lies over it.
  TPanel main;
  auto *pc = new TPanel(&main);
  auto *tabs = Panel(&main, "tabSet", alBottom, 1, 26);
  int calls = 0;
  QRect tabsSeen;
  // Records where the tab row stands at the moment of the event. Seeing 594 - 26 = 568 there
  // proves that aligned children were placed before the handler ran.
  main.OnResize = [&] {
    ++calls;
    tabsSeen = tabs->geometry();
    SetBounds(pc, 0, 0, main.width(), main.height());
  };
  SetBounds(&main, 0, 0, 929, 594);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(tabsSeen, QRect(0, 568, 929, 26));
  EXPECT_EQ(pc->geometry(), QRect(0, 0, 929, 594));
  SetBounds(&main, 5, 5, 929, 594);  // moved, same size
  // Even an explicit new layout must not raise the event while the size is unchanged, so the count
  // stays at 1.
  RealignControls(&main);
  EXPECT_EQ(calls, 1);
}

TEST(Align, ChildMovedToAnotherParentIsLaidOutThere) {
  TPanel a, b;
  a.resize(100, 100);
  b.resize(300, 200);
  auto *c = Panel(&a, "c", alClient, 1, 1);
  EXPECT_EQ(c->geometry(), QRect(0, 0, 100, 100));
  // The alignment travels with the control, and the new parent applies it without a further call.
  c->setParent(&b);
  EXPECT_EQ(c->geometry(), QRect(0, 0, 300, 200));
}

TEST(Align, LabelFitsItsTextAndWrapsAtItsWidth) {
  TPanel p;
  auto *lbl = new TLabel(&p, "Home");
  const QSize one = lbl->size();
  EXPECT_GT(one.width(), 0);
  lbl->SetCaption("Home and much more text");
  EXPECT_GT(lbl->width(), one.width());
  // A font changed through the label's own font object must also resize the label.
  lbl->Font().SetHeight(26);
  EXPECT_GT(lbl->height(), one.height());
  auto *wrapped = new TLabel(&p);
  wrapped->SetWordWrap(true);
  SetBounds(wrapped, 0, 0, 60, 10);
  wrapped->SetCaption("many words that cannot stand on one short line");
  EXPECT_EQ(wrapped->width(), 60);
  // Wrapping keeps the given width of 60 and replaces the height of 10. More than two line heights
  // shows that the text really took several lines.
  EXPECT_GT(wrapped->height(), 2 * QFontMetrics(wrapped->font()).height());
}

}  // namespace
