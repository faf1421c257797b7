// The main window as a browser of pages: history, page limit, detached
// windows, the letter column, keys, hover and the title bar style.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <QFontMetrics>
#include <cmath>
#include <functional>
#include <utility>

#include "ExtCtrls.h"
#include "MainWinTestUtil.h"
#include "Tabs.h"
#include "TestFaces.h"
#include "UFormExternal.h"

namespace {
using namespace mainwin;
using History = std::vector<std::int16_t>;

// Builds a main window that is never loaded, only given two plain pages, so the tests know each
// tab index and history entry from the start. Tests add pages with Open and compare History,
// HistoryPos and the tab set after each action.
class MainWindowPages : public ::testing::Test {
 protected:
  // Also called in mid-test by the caption cases of the page limit, after form.reset(), so it must
  // set every member it relies on anew.
  void SetUp() override {
    form = std::make_unique<TFormMain>();
    // Switched off so that nothing it starts can alter the tabs and history prepared below.
    form->tmrStart->SetEnabled(false);
    // As a load leaves it: Home on tab 0, News on tab 1, history [0].
    home = NewPage(*form, "Home");
    form->AddPage(home);
    form->AddPage(NewPage(*form, "News"));
    // Adding the two pages selected them and left entries behind. The history is emptied before
    // tab 0 is selected, so that this selection is recorded as the first visit and gives [0]; News
    // on tab 1 stays unvisited.
    form->History.clear();
    form->HistoryPos = 0;
    form->tabSet->SetTabIndex(0);
  }

  // Under every test face: the window that was open when the face changed,
  // and one made in it.
  void ForEachFaceAndWindow(const std::function<void(const TFormMain *)> &check) {
    // The scoped font is declared before the second window, so that window is built in the face
    // and destroyed before the former font returns. After the loop the fixture's window is back in
    // its own face, which callers check.
    for (const testsupport::TestFace &face : testsupport::TestFaces()) {
      SCOPED_TRACE(face.name);
      const testsupport::ScopedApplicationFont scoped(face.font);
      const auto made = std::make_unique<TFormMain>();
      made->tmrStart->SetEnabled(false);
      for (const TFormMain *window : {form.get(), made.get()}) check(window);
    }
  }

  // Adds the page behind the last tab and selects it, which also records a visit. The window may
  // delete the page later, when the page limit is reached, so a test that goes that far holds it
  // in a QPointer.
  TForm *Open(const QString &caption) {
    TForm *page = NewPage(*form, caption);
    form->AddPage(page);
    return page;
  }

  // Lists tabs of detached pages too, since those are hidden but still counted.
  QStringList Captions() const {
    QStringList out;
    for (int i = 0; i < form->tabSet->TabCount(); ++i) out << form->tabSet->TabCaption(i);
    return out;
  }

  // The tab shown: selected in the tab set, its sheet active, its page inside.
  void ExpectShown(int tab, const TForm *page) {
    EXPECT_EQ(form->tabSet->TabIndex(), tab);
    EXPECT_EQ(form->pc->ActivePageIndex(), tab);
    // Null stands for a page whose pointer the test did not keep, such as News; then just the tab
    // and the sheet are checked.
    if (page) {
      EXPECT_EQ(page->parentWidget(), form->pc->Pages(tab));
    }
  }

  // Clock and messages are declared before the window, so they are in place when it is built and
  // outlive it.
  seams::VirtualClock clock;
  seams::ScriptedMessages messages;
  std::unique_ptr<TFormMain> form;
  // Belongs to the window; after form.reset() it dangles until SetUp has run again.
  TForm *home = nullptr;
};

// An entry is a tab index and HistoryPos an index into the entries. With News unvisited the two
// differ: the brand page is tab 2 but stands at position 1.
TEST_F(MainWindowPages, HistoryRecordsFirstVisitsAndTheButtonsMoveAlongIt) {
  EXPECT_EQ(form->History, History{0});
  TForm *brand = Open("Brand");
  EXPECT_EQ(form->History, (History{0, 2}));
  EXPECT_EQ(form->HistoryPos, 1);
  ExpectShown(2, brand);

  struct Step {
    TImage *TFormMain::*button;
    int pos;
    int tab;
  };
  // Starts at position 1. Back gives position 0 and tab 0, forward position 1 and tab 2; a second
  // back at the start and a forward at the end change nothing.
  const std::vector<Step> steps = {
      {&TFormMain::imgBack, 0, 0},  {&TFormMain::imgForward, 1, 2}, {&TFormMain::imgBack, 0, 0},
      {&TFormMain::imgBack, 0, 0},  {&TFormMain::imgLast, 1, 2},    {&TFormMain::imgForward, 1, 2},
      {&TFormMain::imgFirst, 0, 0},
  };
  for (const Step &s : steps) {
    QTest::mouseClick((*form).*(s.button), Qt::LeftButton);
    EXPECT_EQ(form->HistoryPos, s.pos);
    EXPECT_EQ(form->tabSet->TabIndex(), s.tab);
    // Moving along the history must not record visits, or the way forward would change under the
    // user.
    EXPECT_EQ(form->History, (History{0, 2}));
  }

  // News chosen by its tab is a first visit; the brand tab again is not.
  form->tabSet->SetTabIndex(1);
  EXPECT_EQ(form->History, (History{0, 2, 1}));
  EXPECT_EQ(form->HistoryPos, 2);
  form->tabSet->SetTabIndex(2);
  EXPECT_EQ(form->History, (History{0, 2, 1}));
  // Tab 2 is the entry at position 1, yet the position stays at 2: choosing a known page by its
  // tab does not move it.
  EXPECT_EQ(form->HistoryPos, 2);
  ExpectShown(2, brand);

  form->imgHomeClick();
  ExpectShown(0, home);
  form->imgNewsClick();
  ExpectShown(1, nullptr);
  EXPECT_EQ(form->History, (History{0, 2, 1}));
}

// Home, News and P2 to P14 make 15 tabs, the most that stay open. P15 is the 16th, so tab 2, the
// first behind Home and News, is closed and the later tabs move down by one.
TEST_F(MainWindowPages, SixteenthTabClosesTheOldestClosablePage) {
  QPointer<TForm> first = Open("P2");
  for (int i = 3; i <= 14; ++i) Open(QString("P%1").arg(i));
  ASSERT_EQ(form->tabSet->TabCount(), 15);
  TForm *last = Open("P15");

  // Null without handling deferred deletions first: the page is deleted while the new one is being
  // added.
  EXPECT_TRUE(first.isNull());
  ASSERT_EQ(form->tabSet->TabCount(), 15);
  EXPECT_EQ(form->pc->PageCount(), 15);
  EXPECT_EQ(form->tabSet->TabCaption(2), "P3");
  EXPECT_EQ(form->tabSet->TabCaption(14), "P15");
  ExpectShown(14, last);
  // Before the closing the history is 0, 2, 3 to 15. Entry 2 goes with its page and the higher
  // ones drop by one, giving 0, 2 to 14: 14 entries, the last at position 13. Tab 1 is missing
  // because News was not visited.
  History expected = {0};
  for (int i = 2; i <= 14; ++i) expected.push_back(static_cast<std::int16_t>(i));
  EXPECT_EQ(form->History, expected);
  EXPECT_EQ(form->HistoryPos, 13);
  EXPECT_EQ(form->History[static_cast<std::size_t>(form->HistoryPos)], 14);
}

TEST_F(MainWindowPages, PageLimitClosesEveryTabOfTab2sCaptionButNeverTheNewPage) {
  struct Case {
    const char *name;
    QStringList before;  // captions of tabs 2 to 14
    QString added;       // the 16th tab
    QStringList after;   // captions from tab 2 on
  };
  // Eleven captions, P4 to P14; with the two that each case puts in front they fill tabs 2 to 14.
  QStringList tail;
  for (int i = 4; i <= 14; ++i) tail << QString("P%1").arg(i);
  const std::vector<Case> cases = {
      // Two search pages of the same caption side by side go together.
      {"equal captions", QStringList{"Search", "Search"} + tail, "P15", tail + QStringList{"P15"}},
      // A repeated search: the new page has tab 2's caption and stays.
      {"new page of tab 2's caption", QStringList{"Search", "P3"} + tail, "Search",
       QStringList{"P3"} + tail + QStringList{"Search"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The old window goes before SetUp makes the next one, so two never exist side by side.
    form.reset();
    SetUp();
    for (const QString &caption : c.before) Open(caption);
    ASSERT_EQ(form->tabSet->TabCount(), 15);
    QPointer<TForm> added = Open(c.added);

    ASSERT_FALSE(added.isNull());
    // The first case ends with 14 tabs, as both "Search" pages of the 16 go; the second with 15,
    // as the new "Search" page is spared.
    EXPECT_EQ(Captions(), QStringList({"Home", "News"}) + c.after);
    const int tab = form->tabSet->TabCount() - 1;
    ExpectShown(tab, added);
    // Asked relative to the sheet, because the window itself is not shown here and isVisible()
    // would be false for any page.
    EXPECT_TRUE(added->isVisibleTo(form->pc->Pages(tab)));
    EXPECT_EQ(form->History.back(), tab);
    EXPECT_EQ(form->History[static_cast<std::size_t>(form->HistoryPos)], tab);
    // Every entry still names an open tab, each at most once.
    History sorted = form->History;
    // Once sorted, equal entries stand side by side and the largest is last, so two checks cover
    // the whole list.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_LT(sorted.back(), form->tabSet->TabCount());
  }
}

// Detaching hides the tab and keeps its empty sheet, so the tab indices held in the history stay
// valid while the page lives in its own window.
TEST_F(MainWindowPages, DetachedPageLeavesItsTabAndDocksBackWhenItsWindowCloses) {
  TForm *brand = Open("Brand");
  form->DetachPage(brand);
  auto *window = dynamic_cast<TFormExternal *>(brand->window());
  ASSERT_NE(window, nullptr);
  QPointer<TFormExternal> gone = window;

  EXPECT_EQ(brand->parentWidget(), window->pnl);
  // The tag holds the tab index the page docks back to.
  EXPECT_EQ(brand->Tag(), 2);
  EXPECT_EQ(window->Caption(), "Brand");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->parentWidget(), nullptr);  // stacked and minimised on its own
  EXPECT_EQ(window->width(), 897);
  EXPECT_EQ(window->height(), 580);
  EXPECT_FALSE(form->tabSet->TabVisible(2));
  EXPECT_EQ(form->tabSet->TabCount(), 3);
  EXPECT_EQ(form->pc->PageCount(), 3);
  // With tab 2 hidden the window falls back to its neighbour News, which counts as a first visit
  // and explains the 1 at the end of the history below.
  ExpectShown(1, nullptr);

  window->close();
  // The closed window is deleted by a posted event, so the QPointer turns null only after this.
  FlushDeletes();
  EXPECT_TRUE(gone.isNull());
  EXPECT_TRUE(form->tabSet->TabVisible(2));
  ExpectShown(2, brand);
  EXPECT_EQ(form->History, (History{0, 2, 1}));
}

TEST_F(MainWindowPages, HistoryButtonsBringADetachedPageToTheFrontInsteadOfItsEmptySheet) {
  TForm *brand = Open("Brand");
  TForm *item = Open("Item");
  form->DetachPage(brand);
  auto *window = dynamic_cast<TFormExternal *>(brand->window());
  ASSERT_NE(window, nullptr);
  // Minimised, so that bringing it to the front has to restore it as well.
  window->showMinimized();
  // The brand page was detached while the item page was shown, so no other tab was selected and
  // nothing was recorded.
  ASSERT_EQ(form->History, (History{0, 2, 3}));
  ASSERT_EQ(form->HistoryPos, 2);

  // Back to the brand page's entry: its window comes up, the main window
  // keeps showing the page it showed.
  form->imgNavClick(form->imgBack);
  // The position moves on to the detached page's entry although the tab shown does not; otherwise
  // the next click on back could not reach Home.
  EXPECT_EQ(form->HistoryPos, 1);
  ExpectShown(3, item);
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
  EXPECT_EQ(brand->parentWidget(), window->pnl);

  form->imgNavClick(form->imgBack);
  ExpectShown(0, home);
  form->imgNavClick(form->imgForward);
  // Forward from Home meets the detached page's entry again: position 1, with Home still shown.
  EXPECT_EQ(form->HistoryPos, 1);
  ExpectShown(0, home);
  form->imgNavClick(form->imgLast);
  ExpectShown(3, item);
  EXPECT_EQ(form->History, (History{0, 2, 3}));
}

// Detaches the page that the limit will close and one that only shifts, to see that the first goes
// together with its window and the second keeps a correct way back.
TEST_F(MainWindowPages, PageLimitFreesADetachedPageOnceAndKeepsOthersDockable) {
  QPointer<TForm> oldest = Open("P2");
  form->DetachPage(oldest);
  QPointer<QWidget> oldestWindow = oldest->window();
  Open("P3");
  Open("P4");
  TForm *fifth = Open("P5");
  form->DetachPage(fifth);
  auto *fifthWindow = dynamic_cast<TFormExternal *>(fifth->window());
  ASSERT_NE(fifthWindow, nullptr);
  for (int i = 6; i <= 14; ++i) Open(QString("P%1").arg(i));
  ASSERT_EQ(form->tabSet->TabCount(), 15);
  Open("P15");
  FlushDeletes();

  EXPECT_TRUE(oldest.isNull());
  EXPECT_TRUE(oldestWindow.isNull());
  ASSERT_EQ(form->tabSet->TabCount(), 15);
  // P5 moved from tab 5 to tab 4 and still finds its way back.
  EXPECT_EQ(form->tabSet->TabCaption(4), "P5");
  // Closing tab 2 must lower the tag from 5 to 4 as well, or P5 would dock into the tab of P6.
  EXPECT_EQ(fifth->Tag(), 4);
  fifthWindow->close();
  FlushDeletes();
  ExpectShown(4, fifth);
  EXPECT_TRUE(form->tabSet->TabVisible(4));
}

TEST_F(MainWindowPages, LetterColumnIsOneCentredBlockOfClampedSize) {
  struct Case {
    int height, size, offset;
  };
  // Size is the height divided by 26, rounded down, but at least 15; offset is half of what is
  // left. For 567: 21, then (567 - 546) / 2 = 10. For 300: 11 is raised to 15, and (300 - 390) / 2
  // = -45, so the block sticks out evenly at both ends.
  for (const Case &c : std::vector<Case>{{567, 21, 10}, {800, 30, 10}, {300, 15, -45}}) {
    SCOPED_TRACE(c.height);
    form->pnlAZ->resize(21, c.height);
    // Called directly, because Qt holds back the resize event of a widget that is not shown.
    form->pnlAZResize();
    for (TPanel *letter : form->pnlLetters) {
      // The place follows from the caption, so a letter stored under the wrong index would not
      // hide a wrong position.
      const int n = letter->Caption().at(0).unicode() - 'A';
      EXPECT_EQ(letter->y(), n * c.size + c.offset) << letter->Caption().toStdString();
      EXPECT_EQ(letter->height(), c.size);
    }
  }
  EXPECT_EQ(form->pnlLetters[0]->objectName(), "pnlA");
  EXPECT_EQ(form->pnlLetters[25]->Caption(), "Z");

  // Resizing the window lays the column out again: 567 = 727 - 100 - 40 - 20.
  form->SetClientSize(1080, 727);
  EXPECT_EQ(form->pnlAZ->height(), 567);
  // Z is letter 25: 25 * 21 + 10 = 535.
  EXPECT_EQ(form->pnlLetters[25]->y(), 535);
  // The page area fills pnlMain; the tab row lies over its lower edge.
  EXPECT_EQ(form->pc->geometry(), QRect(0, 0, form->pnlMain->width(), form->pnlMain->height()));
  // QRect's bottom() is y + height - 1, hence the last pixel row of pnlMain.
  EXPECT_EQ(form->tabSet->geometry().bottom(), form->pnlMain->height() - 1);
}

// Pins the design's pixel values; a deliberate change of the layout has to be repeated here.
TEST_F(MainWindowPages, LayoutKeepsItsSizesAndPositions) {
  EXPECT_EQ(form->minimumSize(), QSize(1024, 685));
  EXPECT_EQ(form->pnlTop->height(), 100);
  EXPECT_EQ(form->pnlNav->height(), 40);
  EXPECT_EQ(form->pnlAZ->width(), 21);
  EXPECT_EQ(form->pnlLeft->width(), 130);
  EXPECT_EQ(form->tabSet->height(), 26);
  EXPECT_EQ(form->StatusBar->height(), 20);
  EXPECT_EQ(form->StatusBar->PanelCount(), 2);
  EXPECT_EQ(form->edtSeek->geometry(), QRect(196, 9, 245, 21));
  EXPECT_EQ(form->imgSeek->geometry(), QRect(152, 4, 319, 32));
  EXPECT_EQ(form->imgBack->geometry(), QRect(577, 4, 32, 32));
  EXPECT_EQ(form->imgLast->geometry(), QRect(649, 8, 24, 24));
  // Help keeps its distance to the right edge.
  const int right = form->pnlNav->width() - form->imgHelp->x();
  // Wider than before, so an icon fixed to the left edge would fail the next check.
  form->SetClientSize(1300, 754);
  EXPECT_EQ(form->pnlNav->width() - form->imgHelp->x(), right);
  for (TPanel *entry : {form->pnlNews, form->pnlPOS, form->pnlBrand, form->pnlRes, form->pnlFav})
    EXPECT_EQ(entry->height(), 31);
  EXPECT_EQ(form->imgNews->geometry(), QRect(6, 6, 24, 24));
  EXPECT_EQ(form->lblNews->x(), 40);
  EXPECT_EQ(form->imgHome->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(form->imgSeek->cursor().shape(), Qt::PointingHandCursor);
  // The hand cursor is not given to everything in these rows; these two go without it.
  EXPECT_NE(form->imgGo->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_NE(form->lblBrands->cursor().shape(), Qt::PointingHandCursor);
  // Our own pictures are there.
  for (TImage *icon :
       {form->imgHome, form->imgNews, form->imgPOS, form->imgHelp, form->imgFirst, form->imgBack,
        form->imgForward, form->imgLast, form->imgSeek, form->imgGo, form->imgNavBack})
    EXPECT_FALSE(icon->Empty()) << icon->objectName().toStdString();
}

TEST_F(MainWindowPages, LeftColumnWidensOnlyWhereACaptionWouldBeCut) {
  ForEachFaceAndWindow([](const TFormMain *window) {
    for (const TLabel *l : {window->lblNews, window->lblPOS, window->lblBrands, window->lblReseller,
                            window->lblFavourites}) {
      const QWidget *entry = l->parentWidget();
      EXPECT_EQ(entry->width(), window->pnlLeft->width());
      // right() is x + width - 1, so a value below the entry's width means the label ends inside
      // it.
      EXPECT_LT(l->geometry().right(), entry->width()) << l->Caption().toStdString();
      EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->Caption()));
    }
  });
  EXPECT_EQ(form->pnlLeft->width(), 130) << "the design width once the face is the own one again";
}

// "Home" and "Help" stand level with their icons in any face: at their design
// top a larger desktop font put them a few pixels below the icons' middle.
TEST_F(MainWindowPages, HomeAndHelpStandLevelWithTheirIconsInAnyFace) {
  ForEachFaceAndWindow([](const TFormMain *window) {
    for (const auto &[icon, label] :
         {std::pair{window->imgHome, window->lblHome}, std::pair{window->imgHelp, window->lblHelp}}) {
      SCOPED_TRACE(label->Caption().toStdString());
      // The text line is centred in the label; its top plus the ascent is the baseline, and half a
      // capital's height above that is the middle of the word. With y 14, label and line height
      // 16, ascent 13 and capitals of 10, that is 14 + 0 + 13 - 5 = 22.
      const QFontMetrics metrics(label->font());
      // The middle of the letters without descenders, as the eye sees the word.
      const double letters =
          label->y() + (label->height() - metrics.height()) / 2.0 + metrics.ascent() - metrics.capHeight() / 2.0;
      const double middle = icon->y() + icon->height() / 2.0;
      EXPECT_LE(std::abs(letters - middle), 2.0) << label->y() << " " << label->height();
      // A larger face may move the label up from its design top of 14, not down.
      EXPECT_LE(label->y(), 14);
    }
  });
  EXPECT_EQ(form->lblHome->y(), 14) << "the design's top once the face is the own one again";
  EXPECT_EQ(form->lblHelp->y(), 14);
}

TEST_F(MainWindowPages, HelpStaysClearOfTheHistoryButtonsOnAScreenNarrowerThanTheWindow) {
  const QRect design = form->imgHelp->geometry();
  const int labelGap = form->lblHelp->x() - design.x();
  // The work area is shared by the whole program, so it is kept here and put back right after the
  // fit, before the first ASSERT that could leave the test early.
  const QRect desktop = seams::ScreenWorkArea();
  seams::SetWorkAreaForTests(QRect(0, 0, 800, 600));
  form->FitToWorkArea();
  seams::SetWorkAreaForTests(desktop);
  // Holds only if the fit also lowers the minimum width of 1024, since Qt does not size a widget
  // below its minimum.
  ASSERT_LE(form->width(), 800);
  const int lastRight = form->imgLast->geometry().right();
  EXPECT_GT(form->imgHelp->x(), lastRight);
  EXPECT_EQ(form->lblHelp->x() - form->imgHelp->x(), labelGap);
  EXPECT_LE(form->lblHelp->geometry().right(), form->pnlNav->width());
  // Back at the design width Help stands where it stood.
  form->SetClientSize(1080, 754);
  EXPECT_EQ(form->imgHelp->geometry(), design);
  EXPECT_EQ(form->lblHelp->x() - form->imgHelp->x(), labelGap);
}

TEST_F(MainWindowPages, F2SelectsTheSearchTextAndCtrlFOnlyFocusesIt) {
  // A second edit on the Home page that holds the focus, so each key has to take it away from
  // there.
  auto *other = new TEdit(home);
  form->show();
  form->activateWindow();
  // Keyboard focus needs an active window; without one the checks below would say nothing about
  // the keys.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  form->edtSeek->SetText("hello");

  struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    bool focused;
    QString selected;
  };
  const std::vector<Case> cases = {
      {Qt::Key_F2, Qt::NoModifier, true, "hello"},
      {Qt::Key_F, Qt::ControlModifier, true, ""},
      {Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, false, ""},
      {Qt::Key_F, Qt::NoModifier, false, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    // Clears the selection left by the F2 case, so that what is selected afterwards comes from
    // this key alone.
    form->edtSeek->deselect();
    other->setFocus();
    ASSERT_TRUE(other->hasFocus());
    // Sent to the other edit, not to the window: the shortcuts must work wherever the focus is.
    QTest::keyClick(other, static_cast<Qt::Key>(c.key), c.modifiers);
    EXPECT_EQ(form->edtSeek->hasFocus(), c.focused);
    EXPECT_EQ(form->edtSeek->selectedText(), c.selected);
  }
}

TEST_F(MainWindowPages, HoverUnderlineEndsOneSecondAfterItBegan) {
  form->lblMouseMove(form->lblHome);
  EXPECT_TRUE(form->lblHome->Font().Style() & fsUnderline);
  clock.Advance(600);
  // At 600 ms. Had this restarted the count, the underline would last until 1600 ms and still be
  // there at the check at 1000 ms.
  form->lblMouseMove(form->lblNews);  // does not restart the count
  clock.Advance(400);
  EXPECT_FALSE(form->lblHome->Font().Style() & fsUnderline);
  EXPECT_FALSE(form->lblNews->Font().Style() & fsUnderline);
  // The timer stops with the underline, so the next hover starts a full count of its own.
  EXPECT_FALSE(form->tmrLabelUnderline->Enabled());
  form->lblMouseMove(form->lblHelp);
  EXPECT_TRUE(form->lblHelp->Font().Style() & fsUnderline);
}

TEST_F(MainWindowPages, TitleBarTakesTheRecordsColoursAndItsParentsWidth) {
  form->Parameter.MainColor = RGBColor(0, 0x30, 0x80);
  form->Parameter.GradientEndColor = RGBColor(0xB0, 0xD8, 0xF0);
  QWidget parent;
  parent.resize(600, 200);
  // The label and both icons belong to the local parent, which deletes them at the end of the
  // test.
  auto *label = new TGradientLabel(&parent, "Title");
  auto *print = new TImage(&parent);
  auto *detach = new TImage(&parent);
  form->StyleTitleBar(label, print, detach);
  EXPECT_EQ(label->Color(), form->Parameter.MainColor);
  EXPECT_EQ(label->ColorTo(), form->Parameter.GradientEndColor);
  EXPECT_EQ(label->Font().Color(), clWhite);
  EXPECT_EQ(label->Font().Height(), 18);
  EXPECT_TRUE(label->Font().Style() & fsBold);
  // All three follow from the parent's width of 600: the label is 18 narrower, the print icon
  // starts 59 and the detach icon 33 before the right edge.
  EXPECT_EQ(label->width(), 582);
  EXPECT_EQ(print->x(), 541);
  EXPECT_EQ(detach->x(), 567);

  // The text ends before the print icon: a caption that reaches it is elided
  // and shows whole as the tool tip.
  const int room = print->x() - 4 - label->x() - label->Indent();
  // Read after StyleTitleBar, which changes the font; earlier metrics would give a wrong width.
  const QFontMetrics metrics(label->font());
  // Grows by a narrow letter until one more would pass the room, so this text just fits and the
  // one two letters longer is certainly too wide.
  QString fits;
  while (metrics.horizontalAdvance(fits + "i") <= room) fits += "i";
  label->SetCaption(fits);
  EXPECT_FALSE(label->CaptionElided());
  label->SetCaption(fits + "ii");
  EXPECT_TRUE(label->CaptionElided());
  EXPECT_EQ(label->toolTip().toStdString(), (fits + "ii").toStdString());
}

}  // namespace
