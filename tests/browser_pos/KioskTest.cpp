// The kiosk as a customer meets it: layout and scaling, the press feedback and
// the timers on the virtual clock, both routes to a result, the on-screen
// keyboard and arrows, the picture shown, and the close requests it refuses.
#include <QBuffer>
#include <QCloseEvent>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cctype>
#include <fstream>
#include <functional>
#include <set>

#include "KioskFixture.h"
#include "LocalHttpServer.h"
#include "StalledServer.h"
#include "QuickTaps.h"
#include "ResultButtonText.h"
#include "TestJpeg.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "UTools.h"
#include "platform/core/Streams.h"

namespace kiosktest {
namespace {

using Kiosk = KioskTest;

// Each section overrides only the values it gives properly. pnlHP takes Top 300 and keeps 170, 195
// and 80; the Canon section matches despite its capitals, keeps Left 374 because "wide" is no
// number, and takes Width 150. A Top for the timer leaves its interval at 65000.
TEST_F(Kiosk, LayoutFromPosIniKeepsOwnValuesForMissingAndBadKeys) {
  // The test stores an entry in the archive, so it works on a private copy and leaves the shared
  // sample catalogue as it was.
  UseCatalogueCopy();
  TMemoryStream ini;
  ini.WriteString(
      "[pnlHP]\r\nTop=300\r\n[PNLCANON]\r\nLeft=wide\r\nWidth=150\r\n[pnlCalendar]\r\nTop=10\r\n"
      "[tmrNoInput]\r\nTop=1\r\n[qq]\r\nLeft=20\r\n");
  // Writing leaves the stream at its end, so it is rewound before its content is stored.
  ini.SetPosition(0);
  main->DB->StoreEntry(ini, "POS.INI");
  Choose(true, true);
  // At this size the scale is one, which is why the geometry of pnlHP can be compared with the
  // same numbers as its design bounds.
  seams::SetScreenSizeForTests(QSize(800, 600));
  Start();
  EXPECT_EQ(kiosk->DesignBounds(Control("pnlHP")), QRect(170, 300, 195, 80));
  EXPECT_EQ(kiosk->DesignBounds(Control("pnlCanon")), QRect(374, 382, 150, 80));
  EXPECT_EQ(kiosk->DesignBounds(Control("qq")), QRect(20, 8, 34, 34));
  EXPECT_EQ(Control("pnlHP")->geometry(), QRect(170, 300, 195, 80));
  EXPECT_EQ(kiosk->tmrNoInput->Interval(), 65000);
}

TEST_F(Kiosk, LayoutValuesBeyondAnyScreenAreHeldBeforeTheyAreScaled) {
  UseCatalogueCopy();
  TMemoryStream ini;
  ini.WriteString(
      "[pnlHP]\r\nTop=2147483647\r\nLeft=-2147483648\r\nWidth=2147483647\r\nHeight=-5\r\n");
  ini.SetPosition(0);
  main->DB->StoreEntry(ini, "POS.INI");
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(1024, 768));
  Start();
  EXPECT_EQ(kiosk->DesignBounds(Control("pnlHP")), QRect(-32767, 32767, 32767, 0));
  // Scaled by 1.28: far off the screen, on the side the file asked for.
  const QRect placed = Control("pnlHP")->geometry();
  EXPECT_GT(placed.top(), 768);
  EXPECT_LT(placed.left(), 0);
}

// Going from 800x600 to 1024x768 is a factor of 1.28 both ways. Bounds and bevel are expected cut
// to whole pixels: 470 becomes 601.6 and so 601, and a bevel of 3 becomes 3.84 and stays 3. Font
// and row height are expected rounded: 21 gives 26.88 and so 27, 27 gives 34.56 and so 35.
TEST_F(Kiosk, ScalesToTheScreen) {
  struct Case {
    QSize screen;
    QRect printer;
    int bevel, pressed, font, rowHeight;
  };
  const Case cases[] = {
      {QSize(800, 600), QRect(10, 470, 370, 80), 3, 1, 21, 27},
      {QSize(1024, 768), QRect(12, 601, 473, 102), 3, 1, 27, 35},
  };
  Choose(true, true);
  // Both sizes run on the same kiosk, so Start has to apply the new screen size to controls that
  // are already laid out.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.screen.width());
    seams::SetScreenSizeForTests(c.screen);
    Start();
    EXPECT_EQ(kiosk->size(), c.screen);
    auto *printer = Control<TBevelPanel>("pnlPrinter");
    EXPECT_EQ(printer->geometry(), c.printer);
    EXPECT_EQ(printer->BevelWidth(), c.bevel);
    EXPECT_EQ(printer->font().pixelSize(), c.font);
    EXPECT_EQ(kiosk->sgItem->DefaultRowHeight(), c.rowHeight);
    // A press thins the bevel to 1 at once, and a timer puts the scaled width back, so the clock
    // must move 40 ms before the second check.
    kiosk->PressFeedback(printer);
    EXPECT_EQ(printer->BevelWidth(), c.pressed);
    clock->Advance(40);
    EXPECT_EQ(printer->BevelWidth(), c.bevel);
    // Every panel of the start page lies inside the window.
    for (const char *name : {"pnlPrinter", "pnlCartridge"})
      EXPECT_TRUE(kiosk->rect().contains(Control(name)->geometry())) << name;
  }
}

// A screen narrower or lower than the design (an upright touch screen) gets
// a kiosk of its own size: the design's least size cut its right side off.
TEST_F(Kiosk, FillsAScreenSmallerThanTheDesign) {
  Choose(true, true);
  for (const QSize screen : {QSize(768, 1024), QSize(640, 480)}) {
    SCOPED_TRACE(screen.width());
    seams::SetScreenSizeForTests(screen);
    Start();
    EXPECT_EQ(kiosk->size(), screen);
    for (const char *name : {"pnlPrinter", "pnlCartridge"})
      EXPECT_TRUE(kiosk->rect().contains(Control(name)->geometry())) << name;
    kiosk->tmrNoInputTimer();
  }
}

TEST_F(Kiosk, NoInputForSixtyFiveSecondsReturnsToTheStartPage) {
  Choose(true, true);
  Start();
  Tap("pnlPrinter");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgBrand);
  Tap("pnlOther");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgBrandAll);
  // One second short of the 65000 ms limit, so the page must still be there.
  clock->Advance(64000);
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgBrandAll);
  // Typing on a keyboard keeps the kiosk alive like a touch.
  QTest::keyClick(kiosk->edtBrand, Qt::Key_E);
  EXPECT_EQ(kiosk->edtBrand->Text(), "E");
  clock->Advance(64000);
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgBrandAll);
  // Now 65 seconds have passed since the key press, and 129 since the last tap. The page surviving
  // until here shows that the key restarted the whole period.
  clock->Advance(1000);
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgStart);
  // Every back button goes to the start page, not one page back.
  Tap("pnlCartridge");
  Tap("pnlBrother");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
  Tap("pnlBackItem");
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgStart);
}

TEST_F(Kiosk, PrinterRouteShowsTheFittingSuppliesAndTheirPictures) {
  // Without a connection a picture missing from the catalogue cannot be downloaded, so such a
  // result has to stay without one.
  connection = csNotConnected;
  Choose(true, true);
  Start();
  Tap("pnlPrinter");
  EXPECT_EQ(Control<TBevelPanel>("pnlBrand")->Caption().toStdString(), main->DB->GetText(50078893));
  Tap("pnlHP");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
  TAdvStringGrid *list = kiosk->sgItem;
  const recBrand hp = main->DB->Brands.GetRecord(20000728);
  EXPECT_EQ(kiosk->pnlItem->Caption().toStdString(),
            ReplaceAll(main->DB->GetText(50078894), "%s", hp.Name));
  const int row = FirstShownRow(list);
  ASSERT_GT(row, 0);
  // The lists use a width or height of 0 to hide a column or row; FirstShownRow relies on the same
  // rule.
  EXPECT_EQ(list->ColWidth(1), 0);  // no code column for printers
  kiosk->sgItemClick(row);
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgResult);
  ASSERT_FALSE(kiosk->Results.empty());
  EXPECT_FALSE(kiosk->pnlNotFound->isVisibleTo(kiosk));
  EXPECT_TRUE(kiosk->pnlImg->isVisibleTo(kiosk));

  // Each result once, and the picture beside a result is always its own: a
  // result without picture (offline) shows none, not the previous one's.
  QSet<std::int32_t> ids;
  for (const recItem &r : kiosk->Results) EXPECT_FALSE(ids.contains(r.Id)) << r.Id, ids.insert(r.Id);
  // Clicks through all results and remembers the last one of each kind. An index stays -1 when its
  // kind does not occur, and the comparison below is then skipped for results without a picture.
  int withPicture = -1, without = -1;
  for (int i = 0; i < static_cast<int>(kiosk->Results.size()); ++i) {
    kiosk->resultItemClick(i);
    (kiosk->imgResultItem->Empty() ? without : withPicture) = i;
  }
  ASSERT_GE(withPicture, 0);
  if (without >= 0) {
    // The result with a picture is chosen first on purpose: only then would a picture left over
    // from the previous choice show up at the next one.
    kiosk->resultItemClick(withPicture);
    EXPECT_FALSE(kiosk->imgResultItem->Empty());
    kiosk->resultItemClick(without);
    EXPECT_TRUE(kiosk->imgResultItem->Empty());
  }
  // The caption is the item's code, or its SKU when the code is empty.
  EXPECT_EQ(kiosk->pnlResCode->Caption().toStdString(),
            kiosk->CurrentItem.Code.empty() ? kiosk->CurrentItem.SKU : kiosk->CurrentItem.Code);
}

// A screen that changes its size while a result page is shown (another
// resolution, another monitor) lays the same page out anew: the results of the
// chosen printer or cartridge, not of the result that was selected.
TEST_F(Kiosk, AResizedResultPageKeepsItsResults) {
  for (const char *route : {"pnlPrinter", "pnlCartridge"}) {
    SCOPED_TRACE(route);
    OpenPage();
    Choose(true, true, {"Colorwise"});
    seams::SetScreenSizeForTests(QSize(1024, 768));
    Start();
    kiosk->show();
    Tap(route);
    Tap("pnlHP");
    for (int row = 1; row < kiosk->sgItem->RowCount() && kiosk->Results.size() < 2; ++row)
      kiosk->sgItemClick(row);
    ASSERT_GE(kiosk->Results.size(), 2u);
    ASSERT_EQ(kiosk->ButtonHeight, 64);
    const auto ids = [&] {
      std::vector<std::int32_t> v;
      for (const recItem &r : kiosk->Results) v.push_back(r.Id);
      return v;
    };
    const std::vector<std::int32_t> before = ids();
    const std::string notFound = kiosk->pnlNotFound->Caption().toStdString();
    kiosk->resultItemClick(static_cast<int>(before.size()) - 1);
    kiosk->resize(800, 600);
    ASSERT_EQ(kiosk->ButtonHeight, 50);
    EXPECT_EQ(ids(), before);
    EXPECT_EQ(kiosk->pnlNotFound->Caption().toStdString(), notFound);
    // The first result is selected and shown again.
    EXPECT_EQ(kiosk->CurrentItem.Id, before[0]);
    kiosk->hide();
  }
}

// The same on the list pages: the rows take the new height, and what the
// text field filtered away stays away.
TEST_F(Kiosk, AResizedListKeepsItsFilter) {
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(1024, 768));
  Start();
  kiosk->show();
  Tap("pnlCartridge");
  Tap("pnlOther");
  struct Page {
    TAdvStringGrid *grid;
    TEdit *edit;
    int column;
  };
  const auto check = [&](const Page &p) {
    // Two letters that begin an entry (a letter and a digit would be two words).
    std::string word;
    for (int r = 1; r < p.grid->RowCount() && word.empty(); ++r) {
      const std::string cell = AlphaNumOnly(p.grid->Cells(p.column, r));
      if (cell.size() >= 2 && std::isalpha(static_cast<unsigned char>(cell[0])) &&
          std::isalpha(static_cast<unsigned char>(cell[1])))
        word = cell.substr(0, 2);
    }
    ASSERT_EQ(word.size(), 2u);
    for (char c : word) Tap(kiosk->Key(c));
    const int oldHeight = p.grid->DefaultRowHeight();
    kiosk->resize(kiosk->width() == 800 ? 1024 : 800, kiosk->height() == 600 ? 768 : 600);
    ASSERT_NE(p.grid->DefaultRowHeight(), oldHeight);
    EXPECT_EQ(p.edit->AnsiText(), word);
    EXPECT_EQ(p.grid->RowHeight(0), 0);
    int kept = 0;
    for (int r = 1; r < p.grid->RowCount(); ++r) {
      const bool match = AlphaNumOnly(p.grid->Cells(p.column, r)).find(word) != std::string::npos;
      EXPECT_EQ(p.grid->RowHeight(r), match ? p.grid->DefaultRowHeight() : 0) << p.grid->Cells(p.column, r);
      kept += match;
    }
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, p.grid->RowCount() - 1);
  };
  check({kiosk->sgBrand, kiosk->edtBrand, 1});
  kiosk->sgBrandClick(FirstShownRow(kiosk->sgBrand));
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
  if (kiosk->sgItem->RowCount() < 3) {
    // A maker with more cartridges than one, so that the filter leaves some out.
    kiosk->pnlBrandClick(kiosk->pnlHP);
  }
  ASSERT_GT(kiosk->sgItem->RowCount(), 3);
  check({kiosk->sgItem, kiosk->edtItem, 1});
  kiosk->hide();
}

TEST_F(Kiosk, CartridgeRouteFindsTheCartridgeAndItsEquivalents) {
  Choose(true, true, {"Refillo", "Tonerhaus"});
  Start();
  EXPECT_FALSE(kiosk->ShowDetails);  // OEM and more than one compatible brand
  Tap("pnlCartridge");
  EXPECT_EQ(kiosk->pnlBrand2->Caption().toStdString(), main->DB->GetText(50078892));
  Tap("pnlHP");
  TAdvStringGrid *list = kiosk->sgItem;
  // Codes in bold in column 1, the list sorted by them.
  std::string previous;
  // Looks for the first row whose click gives more than one result. Clicking stops there, so
  // Results and CurrentItem still belong to that row after the loop, while the remaining rows are
  // only checked for order and bold type.
  int chosen = -1;
  for (int r = 1; r < list->RowCount(); ++r) {
    EXPECT_GE(list->Cells(1, r), previous);
    previous = list->Cells(1, r);
    EXPECT_TRUE(list->FontStyles(1, r) & fsBold);
    if (chosen < 0) {
      kiosk->sgItemClick(r);
      if (kiosk->Results.size() > 1) chosen = r;
    }
  }
  ASSERT_GT(chosen, 0) << "no HP cartridge with an equivalent";
  // Exactly one: the chosen cartridge must be neither left out of its own results nor listed again
  // among the equivalents.
  EXPECT_EQ(std::count_if(kiosk->Results.begin(), kiosk->Results.end(),
                          [&](const recItem &r) { return r.Id == kiosk->CurrentItem.Id; }),
            1) << "the chosen cartridge itself is offered";
  for (const recItem &r : kiosk->Results) {
    const recBrand b = main->DB->Brands.GetRecord(r.BrandId);
    EXPECT_TRUE(r.BrandId == 20000728 || b.Name == "Refillo" || b.Name == "Tonerhaus") << b.Name;
  }
  EXPECT_FALSE(kiosk->pnlImg->isVisibleTo(kiosk));
}

TEST_F(Kiosk, SelectionBlinksAndFeedbackNeverWaitsInsideTheClick) {
  ShowFirstPrinterOf("pnlHP");
  ASSERT_FALSE(kiosk->Results.empty());
  TBevelPanel *selected = kiosk->SelectedResult;
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->objectName(), "pnl0");
  EXPECT_EQ(selected->BevelOuter(), bvNone);
  EXPECT_EQ(selected->BevelInner(), bvNone);
  clock->Advance(850);
  EXPECT_EQ(selected->BevelInner(), bvRaised);
  clock->Advance(850);
  EXPECT_EQ(selected->BevelInner(), bvNone);
  // The press handlers neither slept nor pumped messages.
  for (const auto &wait : clock->Waits()) EXPECT_FALSE(wait.handledMessages) << wait.ms;
  // A new result page frees the old buttons later, never inside the handler.
  QPointer<TBevelPanel> old = selected;
  kiosk->ShowResult();
  EXPECT_FALSE(old.isNull());
  EXPECT_TRUE(old->objectName().isEmpty());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(old.isNull());
}

TEST_F(Kiosk, OnScreenKeyboardFiltersAndArrowsShowEveryRow) {
  Choose(true, true);
  Start();
  Tap("pnlPrinter");
  Tap("pnlOther");
  TAdvStringGrid *brands = kiosk->sgBrand;
  const int rows = brands->RowCount();
  ASSERT_GT(rows, 3);
  // Two letters from a listed name, typed on the keys.
  const std::string word = AlphaNumOnly(brands->Cells(1, rows / 2)).substr(1, 2);
  ASSERT_EQ(word.size(), 2u);
  for (char c : word) Tap(kiosk->Key(c));
  EXPECT_EQ(kiosk->edtBrand->Text().toStdString(), word);
  int kept = 0;
  for (int r = 1; r < rows; ++r) {
    const bool shown = brands->RowHeight(r) > 0;
    // Filtering keeps the row count and hides rows by height, so a row must have a height exactly
    // when its name, reduced to letters and digits, contains the typed word.
    EXPECT_EQ(shown, AlphaNumOnly(brands->Cells(1, r)).find(word) != std::string::npos) << brands->Cells(1, r);
    kept += shown ? 1 : 0;
  }
  EXPECT_GT(kept, 0);
  Tap("pnlKeyBack");
  Tap("pnlKeyBack");
  EXPECT_EQ(kiosk->edtBrand->Text(), "");
  for (int r = 1; r < rows; ++r) EXPECT_GT(brands->RowHeight(r), 0);
  // Letters and digits typed are split into words.
  kiosk->edtBrand->SetText("lj1");
  EXPECT_EQ(kiosk->edtBrand->Text(), "LJ 1");
  Tap("pnlKeyBack");
  // One press removes the digit together with the space that was put in before it, so no trailing
  // blank is left.
  EXPECT_EQ(kiosk->edtBrand->Text(), "LJ");
  kiosk->edtBrand->SetText("");

  // Down until the end: every row is shown fully at some point.
  const int room = brands->maximumViewportSize().height();
  ASSERT_LT(room, (rows - 1) * brands->DefaultRowHeight()) << "the list needs more rows than fit";
  EXPECT_TRUE(kiosk->pnlBrandSD->isVisibleTo(kiosk));
  QSet<int> seen;
  // Before each press, collects the rows that fit completely from the top row down. The loop ends
  // when the arrow no longer moves the list; the row count is only an upper bound that keeps a
  // faulty arrow from looping forever.
  for (int press = 0; press < rows; ++press) {
    const int top = brands->TopRow();
    for (int r = top, used = 0; r < rows && used + brands->RowHeight(r) <= room; ++r) {
      used += brands->RowHeight(r);
      seen.insert(r);
    }
    Tap(kiosk->imgBrandSD);
    if (brands->TopRow() == top) break;
  }
  // Row 0 is the header, so the data rows seen must number one less than the row count.
  EXPECT_EQ(seen.size(), rows - 1);
  EXPECT_FALSE(seen.contains(0));
  Tap(kiosk->imgBrandSU);
  EXPECT_LT(brands->TopRow(), rows - 1);
  for (int press = 0; press < rows; ++press) Tap(kiosk->imgBrandSU);
  EXPECT_EQ(brands->TopRow(), 1);
}

// A tap near the edge of a key or arrow, on its bevel (7 pixels wide on a
// 1920 x 1080 screen), presses it as a tap in its middle does; on an arrow it
// did nothing, only the picture inside the bevel took taps.
TEST_F(Kiosk, ATapOnTheBevelPressesTheKeyOrArrow) {
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(1920, 1080));
  Start();
  Tap("pnlPrinter");
  Tap("pnlOther");
  TAdvStringGrid *brands = kiosk->sgBrand;
  ASSERT_TRUE(kiosk->pnlBrandSD->isVisibleTo(kiosk));
  const int bevel = kiosk->pnlBrandSD->BevelWidth();
  ASSERT_GT(bevel, 3);
  const auto tapEdge = [&](TBevelPanel *panel, QPoint at) {
    ASSERT_FALSE(panel->contentsRect().contains(at));
    QTest::mouseClick(panel, Qt::LeftButton, {}, at);
    clock->Advance(1000);
  };
  tapEdge(kiosk->pnlBrandSD, QPoint(1, kiosk->pnlBrandSD->height() / 2));
  const int down = brands->TopRow();
  EXPECT_GT(down, 1);
  tapEdge(kiosk->pnlBrandSU, QPoint(kiosk->pnlBrandSU->width() / 2, kiosk->pnlBrandSU->height() - 2));
  EXPECT_EQ(brands->TopRow(), 1);
  tapEdge(kiosk->Key('E'), QPoint(1, 1));
  EXPECT_EQ(kiosk->edtBrand->Text(), "E");
}

// A tap on the row cut off at the foot of a list chooses it: the press scrolls
// it into view under the finger, and the release that followed on the row
// now there was no click, so the tap did nothing but scroll.
TEST_F(Kiosk, ATapOnTheHalfShownLastRowChoosesIt) {
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(1024, 768));
  Start();
  kiosk->show();
  Tap("pnlPrinter");
  Tap("pnlOther");
  TAdvStringGrid *brands = kiosk->sgBrand;
  const int room = brands->viewport()->height();
  int cut = -1;
  for (int r = brands->TopRow(); r < brands->RowCount(); ++r) {
    const QRect cell = brands->CellRect(1, r);
    if (cell.top() < room && cell.bottom() >= room) cut = r;
  }
  ASSERT_GT(cut, 0) << "no row is cut off at the foot";
  const QRect cell = brands->CellRect(1, cut);
  const std::string id = brands->Cells(0, cut);
  QTest::mouseClick(brands->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), (cell.top() + room) / 2));
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
  EXPECT_EQ(std::to_string(kiosk->ChosenBrand.Id), id);
}

TEST_F(Kiosk, EveryQuickTapOnAKeyOrArrowActsOnce) {
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(800, 600));
  Start();
  kiosk->show();
  Tap("pnlPrinter");
  Tap("pnlOther");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgBrandAll);
  // Taps 50 ms apart, well inside the double-click time.
  testsupport::QuickTaps(kiosk->Key('7'), 1, 50);
  testsupport::QuickTaps(kiosk->Key('0'), 3, 50);
  EXPECT_EQ(kiosk->edtBrand->Text(), "7000");
  testsupport::QuickTaps(kiosk->pnlKeyBack, 2, 50);
  EXPECT_EQ(kiosk->edtBrand->Text(), "70");
  testsupport::QuickTaps(kiosk->pnlKeyBack, 2, 50);
  EXPECT_EQ(kiosk->edtBrand->Text(), "");

  // Two quick presses on the down arrow go as far as two slow ones (on a list
  // cut to three rows, so that there are pages enough).
  TAdvStringGrid *brands = kiosk->sgBrand;
  brands->resize(brands->width(), 3 * brands->DefaultRowHeight() + 2);
  Tap(kiosk->imgBrandSD);
  const int onePage = brands->TopRow();
  Tap(kiosk->imgBrandSD);
  const int twoPages = brands->TopRow();
  ASSERT_GT(twoPages, onePage);
  ASSERT_GT(onePage, 1);
  brands->SetTopRow(1);
  testsupport::QuickTaps(kiosk->imgBrandSD, 2, 50);
  EXPECT_EQ(brands->TopRow(), twoPages);
  kiosk->hide();
}

// A double tap is one tap for the control that was there when it began: the
// second tap never lands on the control that the first one brought up.
TEST_F(Kiosk, ADoubleTapActsOnlyOnWhatWasTapped) {
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(1024, 768));
  Start();
  kiosk->show();
  // The start page's route lies under the brand page's maker panels.
  testsupport::QuickTaps(kiosk->pnlPrinter, 2, 80);
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgBrand);
  Tap("pnlHP");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
  // Back lies over the start page's route.
  testsupport::QuickTaps(kiosk->pnlBackItem, 2, 80);
  EXPECT_EQ(kiosk->ActivePage(), TFormPOS::pgStart);
  // A key tapped quickly still counts every tap.
  Tap("pnlPrinter");
  Tap("pnlOther");
  testsupport::QuickTaps(kiosk->Key('E'), 2, 80);
  EXPECT_EQ(kiosk->edtBrand->Text(), "EE");
  kiosk->hide();
}

// Down to the end and back on both lists: every page is a full one, the last
// included, and every kept row is shown whole on the way.
TEST_F(Kiosk, ArrowsStopAtAFullLastPage) {
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(1024, 768));
  Start();
  Tap("pnlPrinter");
  Tap("pnlHP");
  struct List {
    TAdvStringGrid *grid;
    TImage *up, *down;
    int column;
  };
  const List lists[] = {{kiosk->sgBrand, kiosk->imgBrandSU, kiosk->imgBrandSD, 1},
                        {kiosk->sgItem, kiosk->imgItemSU, kiosk->imgItemSD, 2}};
  const int fit = kiosk->sgBrand->maximumViewportSize().height() / kiosk->sgBrand->DefaultRowHeight();
  ASSERT_EQ(fit, 12);
  struct Case {
    int entries;
    bool everyOtherFiltered;
  };
  const Case cases[] = {{fit - 1, false}, {fit, false}, {fit + 1, false}, {3 * fit + 5, false}, {4 * fit, true}};
  for (const List &l : lists) {
    TAdvStringGrid *g = l.grid;
    const int room = g->maximumViewportSize().height();
    ASSERT_EQ(room / g->DefaultRowHeight(), fit);
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << g->objectName().toStdString() << " " << c.entries << " entries"
                                      << (c.everyOtherFiltered ? ", every other filtered away" : ""));
      g->SetRowCount(c.entries + 1);
      for (int r = 1; r <= c.entries; ++r) {
        g->SetCells(0, r, std::to_string(r));
        g->SetCells(l.column, r, (c.everyOtherFiltered && r % 2 == 0 ? "SKIP " : "KEEP ") + std::to_string(r));
      }
      kiosk->FilterGrid(g, c.everyOtherFiltered ? "KEEP" : "", l.column);
      std::vector<int> kept;
      for (int r = 1; r <= c.entries; ++r)
        if (g->RowHeight(r) > 0) kept.push_back(r);
      const int page = std::min<int>(fit, static_cast<int>(kept.size()));
      // The top row that shows the last kept rows as one full page (row 1
      // when they all fit).
      const int lastTop = kept[kept.size() - static_cast<std::size_t>(page)];
      // Kept rows shown whole from the top row.
      const auto shown = [&] {
        std::vector<int> rows;
        for (int r = g->TopRow(), used = 0; r < g->RowCount() && used + g->RowHeight(r) <= room; ++r)
          if (g->RowHeight(r) > 0) used += g->RowHeight(r), rows.push_back(r);
        return rows;
      };
      std::set<int> seen;
      for (int press = 0; press <= c.entries; ++press) {
        const std::vector<int> rows = shown();
        EXPECT_EQ(static_cast<int>(rows.size()), page) << "top row " << g->TopRow();
        seen.insert(rows.begin(), rows.end());
        const int before = g->TopRow();
        Tap(l.down);
        if (g->TopRow() == before) break;
      }
      EXPECT_EQ(g->TopRow(), lastTop);
      EXPECT_EQ(seen.size(), kept.size());
      for (int press = 0; press <= c.entries && g->TopRow() > 1; ++press) {
        Tap(l.up);
        EXPECT_EQ(static_cast<int>(shown().size()), page) << "top row " << g->TopRow();
      }
      EXPECT_EQ(g->TopRow(), 1);
    }
  }
}

// A result label is read whole inside its button: one line at its place in the
// keys' font when it fits, else wrapped (smaller only when it must), never
// into the blank at the right edge; the sample's own labels as well.
TEST_F(Kiosk, ResultLabelsStayWholeInsideTheirButtons) {
  Choose(true, true, {"Refillo"});
  for (const QSize screen : {QSize(1024, 768), QSize(1920, 1080)}) {
    SCOPED_TRACE(screen.width());
    seams::SetScreenSizeForTests(screen);
    Start();
    Tap("pnlCartridge");
    Tap("pnlHP");
    ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
    const QFont font = kiosk->Key('A')->font();
    QSize picture;
    // Every button of every cartridge's result page keeps its right edge blank.
    for (int r = 1; r < kiosk->sgItem->RowCount(); ++r) {
      kiosk->sgItemClick(r);
      for (int i = 0; i < static_cast<int>(kiosk->Results.size()); ++i) {
        // Buttons of earlier pages are freed later, and lose their names first.
        auto *button = kiosk->sbResult->findChild<QWidget *>(QString("pnl%1").arg(i), Qt::FindDirectChildrenOnly);
        ASSERT_NE(button, nullptr);
        auto *img = button->findChild<TImage *>(QString("img%1").arg(i));
        ASSERT_NE(img, nullptr);
        const QImage &pic = img->Picture();
        picture = pic.size();
        const QRgb blank = pic.pixel(pic.width() - 2, pic.height() / 2);
        for (int x = pic.width() - static_cast<int>(kiosk->ButtonHeight * 0.2); x < pic.width() - 1; ++x)
          for (int y = 1; y < pic.height() - 1; ++y)
            ASSERT_EQ(pic.pixel(x, y), blank) << "text at x " << x << " of button " << i << ", row " << r;
      }
    }
    ASSERT_FALSE(picture.isEmpty());
    const int k = kiosk->ButtonHeight;

    const int right = static_cast<int>(k * 0.2);
    const QPoint first(static_cast<int>(k * 1.3), (picture.height() + font.pixelSize()) / 4);
    const int width = picture.width() - right - first.x();
    const QFontMetrics keyMetrics(font);
    // Words added until the label is about that many lines wide.
    const auto label = [&](double lines) {
      QString text = "Refillo RF-510BK";
      for (int n = 0; keyMetrics.horizontalAdvance(text) < lines * width; ++n)
        text += QString(" word%1,").arg(n);
      return text;
    };
    struct Case {
      const char *what;
      QString text;
      bool keyFont, elided;
    };
    const Case cases[] = {
        {"short", "Refillo RF-510BK Ink cartridge black", true, false},
        {"two lines", label(1.3), true, false},
        {"three lines", label(2.5), false, false},
        {"one long word", QString(static_cast<int>(2.5 * width / keyMetrics.horizontalAdvance('W')), 'W'), false,
         false},
        {"far too long", label(12), false, true},
    };
    for (const Case &c : cases) {
      SCOPED_TRACE(c.what);
      const pos::TButtonText t = pos::LayOutButtonText(c.text, font, picture, first, right);
      ASSERT_FALSE(t.Lines.isEmpty());
      EXPECT_EQ(t.Font.pixelSize() == font.pixelSize(), c.keyFont) << t.Font.pixelSize();
      EXPECT_EQ(t.Elided, c.elided);
      if (c.text.size() < 40) {
        EXPECT_EQ(t.Lines, QStringList{c.text});
        EXPECT_EQ(t.Box.topLeft(), first);
      }
      const QFontMetrics fm(t.Font);
      EXPECT_LE(t.Box.x() + t.Box.width(), picture.width() - right);
      EXPECT_GE(t.Box.y(), 0);
      EXPECT_LE(t.Box.y() + static_cast<int>(t.Lines.size() - 1) * t.LineStep + fm.height(), picture.height());
      for (const QString &line : t.Lines) EXPECT_LE(fm.horizontalAdvance(line), t.Box.width()) << line.toStdString();
      if (!c.elided) EXPECT_EQ(t.Lines.join("").remove(' '), QString(c.text).remove(' '));
      else EXPECT_TRUE(t.Lines.last().endsWith(QChar(0x2026)));
    }
  }
}

// On 800 x 600 the result box holds nine buttons of 50: a shorter list is
// centred in it without arrows, a longer one fills it and the arrows move it by
// whole boxes, never past its last button or above its first.
TEST_F(Kiosk, ResultsAreCentredOrScrolledByWholeBoxes) {
  std::vector<std::int32_t> printers;
  for (const int count : {12, 3}) {
    const std::string box = "BOX" + std::to_string(count);
    const recItem printer = AddProduct(145131000, box, "Box printer " + std::to_string(count));
    printers.push_back(printer.Id);
    for (int i = 0; i < count; ++i)
      AddRelation(AddProduct(145221000, box + "-" + std::to_string(i), "Ink cartridge").Id, printer.Id, 0, 1);
  }
  Choose(true, true);
  seams::SetScreenSizeForTests(QSize(800, 600));
  Start();
  struct Case {
    std::size_t results;
    int top, height;
    bool arrows;
    std::vector<int> firstButtonTops;  // after down, down, up
  };
  const Case cases[] = {{12, 68, 483, true, {-150, -150, 0}}, {3, 234, 150, false, {0, 0, 0}}};
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const Case &c = cases[n];
    SCOPED_TRACE(c.results);
    ShowResultsOfHPPrinter(printers[n]);
    ASSERT_EQ(kiosk->Results.size(), c.results);
    EXPECT_EQ(kiosk->sbResult->geometry(), QRect(306, c.top, 413, c.height));
    EXPECT_EQ(kiosk->pnlResultSU->isVisibleTo(kiosk), c.arrows);
    EXPECT_EQ(kiosk->pnlResultSD->isVisibleTo(kiosk), c.arrows);
    EXPECT_EQ(kiosk->pnlResultSU->y(), c.top);
    QWidget *first = kiosk->sbResult->findChild<QWidget *>("pnl0", Qt::FindDirectChildrenOnly);
    ASSERT_NE(first, nullptr);
    std::vector<int> tops;
    for (TImage *arrow : {kiosk->imgResultSD, kiosk->imgResultSD, kiosk->imgResultSU}) {
      Tap(arrow);
      tops.push_back(first->y());
    }
    EXPECT_EQ(tops, c.firstButtonTops);
    Tap("pnlBackResult");
  }
}

// The grey frame round a result's colour swatches lies close round them on
// every side, as wide as the screen's scale makes it; its right and bottom
// sides stood two pixels off the swatches, its left and top side touched them.
TEST_F(Kiosk, ColourSwatchesSitInsideAnEvenFrame) {
  const recItem printer = AddProduct(145131000, "SWATCHPRINTER", "Swatch printer");
  const recItem supply = AddProduct(145221000, "SW-3", "Ink cartridge tricolour", "C M Y");
  AddRelation(supply.Id, printer.Id, 0, 1);
  Choose(true, true);
  struct Case {
    QSize screen;
    int m, inner, bottom, t;  // swatches from m to inner - 1 across, m to bottom - 1 down; frame width t
  };
  // 800 x 600: the buttons 50 high, 44 inside the bevel; three swatches of 10
  // from x 10 to 39, y 10 to 33. 1920 x 1080: 90 high, 76 inside, 18 each.
  const Case cases[] = {{QSize(800, 600), 10, 40, 34, 1}, {QSize(1920, 1080), 18, 72, 58, 2}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.screen.width());
    seams::SetScreenSizeForTests(c.screen);
    Start();
    ShowResultsOfHPPrinter(printer.Id);
    ASSERT_EQ(kiosk->Results.size(), 1u);
    // The buttons of the page before are freed later, and lose their names first.
    auto *button = kiosk->sbResult->findChild<QWidget *>("pnl0", Qt::FindDirectChildrenOnly);
    ASSERT_NE(button, nullptr);
    auto *img = button->findChild<TImage *>("img0");
    ASSERT_NE(img, nullptr);
    const QImage &pic = img->Picture();
    const QRgb grey = qRgb(0x80, 0x80, 0x80);
    const QRgb panel = pic.pixel(c.m - c.t - 1, pic.height() / 2);
    ASSERT_NE(panel, grey);
    const int midY = (c.m + c.bottom) / 2, midX = (c.m + c.inner) / 2;
    // Across the middle and down it: panel, frame, swatches, frame, panel.
    const auto check = [&](const char *axis, int inner, const std::function<QRgb(int)> &at) {
      for (int v = c.m - c.t - 1; v <= inner + c.t; ++v) {
        const bool frame = v < c.m ? v >= c.m - c.t : v >= inner && v < inner + c.t;
        const bool outside = v < c.m - c.t || v >= inner + c.t;
        if (frame) EXPECT_EQ(at(v), grey) << axis << " " << v;
        else if (outside) EXPECT_EQ(at(v), panel) << axis << " " << v;
        else EXPECT_TRUE(at(v) != grey && at(v) != panel) << axis << " " << v;
      }
    };
    check("x", c.inner, [&](int x) { return pic.pixel(x, midY); });
    check("y", c.bottom, [&](int y) { return pic.pixel(midX, y); });
    kiosk->tmrNoInputTimer();
  }
}

// A maker's long name (Windows-1252 letters and all) is read from its start in
// the panels that repeat it: the list heading and the no-result text wrap at
// blanks inside their panels and, where the lines run out, end in "...";
// centred on one line they lost both ends.
TEST_F(Kiosk, LongNamesWrapInsideTheirPanels) {
  recBrand maker{};
  maker.Id = 20999999;
  maker.Name = "M\xFCller B\xFCrotechnik Gr\xF6\xDF" "e \x80 Caf\xE9 Extralanger Herstellername f\xFCr Drucker GmbH";
  maker.Kind = "OEM";
  AddBrand(maker);
  recItem printer{};
  printer.Id = NextId();
  printer.Type = 2;
  printer.BrandId = maker.Id;
  printer.Category = 145131000;
  printer.SKU = "P1";
  printer.Row = -1;
  AddItem(printer, "Drucker \xC4\xD6\xDC mit einem langen Namen");
  Choose(true, true);
  for (const QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(768, 1024)}) {
    SCOPED_TRACE(screen.width());
    seams::SetScreenSizeForTests(screen);
    Start();
    Tap("pnlPrinter");
    Tap("pnlOther");
    int row = -1;
    for (int r = 1; r < kiosk->sgBrand->RowCount(); ++r)
      if (kiosk->sgBrand->Cells(0, r) == std::to_string(maker.Id)) row = r;
    ASSERT_GT(row, 0);
    kiosk->sgBrandClick(row);
    ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
    kiosk->sgItemClick(FirstShownRow(kiosk->sgItem));  // nothing fits this printer
    ASSERT_TRUE(kiosk->pnlNotFound->isVisibleTo(kiosk));
    for (TBevelPanel *panel : {kiosk->pnlItem, kiosk->pnlNotFound}) {
      SCOPED_TRACE(panel->objectName().toStdString());
      const TBevelPanel::TCaptionLayout layout = panel->CaptionLayout();
      const QStringList &lines = layout.Lines;
      ASSERT_FALSE(lines.isEmpty());
      const QFontMetrics fm(layout.Font);
      const QRect room = panel->contentsRect();
      EXPECT_LE(static_cast<int>(lines.size() - 1) * fm.lineSpacing() + fm.height(), room.height());
      for (const QString &line : lines) EXPECT_LE(fm.horizontalAdvance(line), room.width()) << line.toStdString();
      // Drawn so: no letter runs into the panel's left or right edge.
      const QImage drawn = panel->grab().toImage();
      for (const int x : {room.left(), room.right()})
        for (int y = room.top(); y <= room.bottom(); ++y)
          ASSERT_EQ(drawn.pixel(x, y), drawn.pixel(room.left(), room.top())) << "x " << x << " y " << y;
      const QString whole = panel->Caption();
      const QString shown = lines.join(' ');
      if (shown.endsWith(QChar(0x2026)))
        EXPECT_TRUE(whole.startsWith(shown.chopped(1).trimmed())) << shown.toStdString();
      else
        EXPECT_EQ(shown, whole);
    }
    // The no-result text has the room for the whole name.
    EXPECT_EQ(kiosk->pnlNotFound->CaptionLayout().Lines.join(' '), kiosk->pnlNotFound->Caption());
    EXPECT_GT(kiosk->pnlNotFound->CaptionLayout().Lines.size(), 1);
    // A caption that fits stays one line, in the panel's font.
    const TBevelPanel::TCaptionLayout back = kiosk->pnlBackResult->CaptionLayout();
    EXPECT_EQ(back.Lines, QStringList{kiosk->pnlBackResult->Caption()});
    EXPECT_EQ(back.Font, kiosk->pnlBackResult->font());
    kiosk->tmrNoInputTimer();
  }
}

// On every screen, the upright one too (its fonts follow the height, its
// panels the width), no panel breaks a word of its caption: a maker's name or
// "Other brands" that is too wide comes in a smaller font, whole.
TEST_F(Kiosk, NoCaptionBreaksAWordOnAnyScreen) {
  Choose(true, true);
  for (const QSize screen : {QSize(800, 600), QSize(768, 1024), QSize(1280, 1024), QSize(1920, 1080)}) {
    SCOPED_TRACE(screen.width());
    seams::SetScreenSizeForTests(screen);
    Start();
    Tap("pnlCartridge");
    for (QWidget *w : kiosk->findChildren<QWidget *>()) {
      auto *panel = dynamic_cast<TBevelPanel *>(w);
      if (!panel || panel->Caption().isEmpty()) continue;
      SCOPED_TRACE(panel->objectName().toStdString());
      const TBevelPanel::TCaptionLayout layout = panel->CaptionLayout();
      EXPECT_EQ(layout.Lines.join(QChar(0x20)).toStdString(), panel->Caption().simplified().toStdString());
      const QFontMetrics fm(layout.Font);
      const QRect room = panel->contentsRect();
      for (const QString &line : layout.Lines)
        EXPECT_LE(fm.horizontalAdvance(line), room.width()) << line.toStdString();
      EXPECT_LE(static_cast<int>(layout.Lines.size() - 1) * fm.lineSpacing() + fm.height(), room.height());
    }
    kiosk->tmrNoInputTimer();
  }
}

TEST_F(Kiosk, OnlyTheOperatorCloses) {
  Choose(true, true);
  Start();
  kiosk->show();
  ASSERT_TRUE(kiosk->isVisible());
  EXPECT_FALSE(kiosk->close());
  // A key goes to whichever control has the focus, so the refusal is tried on the window, an edit
  // field and a list.
  for (QWidget *target : std::initializer_list<QWidget *>{kiosk, kiosk->edtBrand, kiosk->sgItem}) {
    QTest::keyClick(target, Qt::Key_Escape);
    QTest::keyClick(target, Qt::Key_F4, Qt::AltModifier);
  }
  EXPECT_TRUE(kiosk->isVisible());
  EXPECT_EQ(kiosk->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_EQ(kiosk->edtItem->contextMenuPolicy(), Qt::PreventContextMenu);
  EXPECT_FALSE(kiosk->edtItem->testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(kiosk->tmrNoInput->Enabled());

  // Ctrl+Shift+F12 is the operator's way out. It is sent to an edit field, so it must work from
  // there too, and it has to stop both timers as well as hide the window.
  QTest::keyClick(kiosk->edtBrand, Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_FALSE(kiosk->isVisible());
  EXPECT_FALSE(kiosk->tmrNoInput->Enabled());
  EXPECT_FALSE(kiosk->tmrResultBlink->Enabled());
}

// The program ends with its main window (an update closes it from its poll):
// a running kiosk goes with it instead of keeping the program alive with no
// window once the operator closes it.
TEST_F(Kiosk, ClosingTheMainWindowEndsTheKiosk) {
  Choose(true, true);
  page->SaveSettings();
  bool closedWhileShown = false, stillShown = false;
  QTimer::singleShot(0, main, [&] {
    closedWhileShown = kiosk->isVisible();
    main->Close();
    QTimer::singleShot(0, kiosk, [&] {
      stillShown = kiosk->isVisible();
      if (stillShown) kiosk->OperatorClose();
    });
  });
  page->btnGoClick();  // returns when the kiosk's modal display ends
  EXPECT_TRUE(closedWhileShown);
  EXPECT_FALSE(stillShown);
  EXPECT_FALSE(kiosk->isVisible());
  EXPECT_FALSE(main->isVisible());
  EXPECT_FALSE(kiosk->tmrNoInput->Enabled());
}

// The same kiosk is started twice, and the second Start must replace the brands and hubs of the
// first, not add to them.
TEST_F(Kiosk, ASecondStartOffersTheNewChoice) {
  Choose(true, true);
  Start();
  const auto brandNames = [&] {
    std::vector<std::string> names;
    for (int r = 1; r < kiosk->sgBrand->RowCount(); ++r) names.push_back(kiosk->sgBrand->Cells(1, r));
    return names;
  };
  const auto first = brandNames();
  EXPECT_TRUE(kiosk->CompatibleBrandIds.empty());
  EXPECT_TRUE(kiosk->CompatibleHubs.empty());
  EXPECT_EQ(std::count(first.begin(), first.end(), "Refillo"), 0);

  // Staff change the settings: no OEM, one compatible brand.
  Choose(true, false, {"Refillo"});
  Start();
  // With at(), an empty list of brands ends the test with an exception instead of reading past the
  // end.
  const recBrand refillo = main->DB->Brands.GetRecord(kiosk->CompatibleBrandIds.at(0));
  EXPECT_EQ(refillo.Name, "Refillo");
  const auto second = brandNames();
  // One entry exactly: the brand was absent after the first Start and must not be listed twice
  // now.
  EXPECT_EQ(std::count(second.begin(), second.end(), "Refillo"), 1);
  EXPECT_FALSE(kiosk->CompatibleHubs.empty());
  EXPECT_TRUE(kiosk->ShowDetails);
  // The printers offered now are only those a Refillo product reaches.
  Tap("pnlPrinter");
  Tap("pnlHP");
  const int row = FirstShownRow(kiosk->sgItem);
  ASSERT_GT(row, 0);
  kiosk->sgItemClick(row);
  ASSERT_FALSE(kiosk->Results.empty());
  for (const recItem &r : kiosk->Results) EXPECT_EQ(r.BrandId, refillo.Id);
}

TEST_F(Kiosk, ADownloadForAResultNoLongerSelectedIsStoredButNotShown) {
  UseCatalogueCopy();
  ShowFirstPrinterOf("pnlHP");
  ASSERT_GE(kiosk->Results.size(), 2u);
  kiosk->resultItemClick(1);
  const recItem selected = kiosk->CurrentItem;
  const std::int32_t otherPicture = 987654;  // not in images.zip
  // The file as a finished download of another result's picture leaves it.
  std::string jpeg;
  {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    img.save(&buf, "JPG");
    jpeg = bytes.toStdString();
  }
  const std::string path = main->DataPath + std::to_string(otherPicture) + ".jpg";
  { std::ofstream(path, std::ios::binary) << jpeg; }
  recItem other = selected;
  other.PictureId = otherPicture;
  TWebCopyItem item;
  item.URL = kiosk->PictureUrl(other);
  TWebCopyResult result;
  result.Ok = true;
  result.TargetPath = path;
  const bool hadPicture = !kiosk->imgResultItem->Empty();
  const QImage before = kiosk->imgResultItem->Picture();
  kiosk->WebCopyFileDone(item, result);
  EXPECT_EQ(kiosk->CurrentItem.Id, selected.Id);
  EXPECT_EQ(!kiosk->imgResultItem->Empty(), hadPicture);
  EXPECT_EQ(kiosk->imgResultItem->Picture(), before);
  TImageScrollBox probe;
  EXPECT_TRUE(main->DB->LoadItemPicture(probe, otherPicture));

  // A failed transfer stores nothing and leaves a file of that name alone.
  other.PictureId = otherPicture + 1;
  const std::string lying = main->DataPath + std::to_string(other.PictureId) + ".jpg";
  { std::ofstream(lying, std::ios::binary) << jpeg; }
  item.URL = kiosk->PictureUrl(other);
  TWebCopyResult failed;
  failed.HttpStatus = 404;
  failed.Error = "HTTP status 404";
  failed.TargetPath = lying;
  kiosk->WebCopyFileDone(item, failed);
  EXPECT_TRUE(std::filesystem::exists(lying));
  EXPECT_FALSE(main->DB->LoadItemPicture(probe, other.PictureId));
}

// A customer who taps another result while the picture server holds the
// previous one's answer (or sends a byte now and then) sees the new result's
// picture as soon as it arrives, not after the stalled transfer gives up.
TEST_F(Kiosk, AStalledPictureOfAResultLeftGivesWayToTheSelectedOne) {
  UseCatalogueCopy();
  ShowFirstPrinterOf("pnlHP");
  ASSERT_GE(kiosk->Results.size(), 2u);
  // Neither picture is in images.zip.
  kiosk->Results[0].PictureId = 987050;
  kiosk->Results[1].PictureId = 987051;
  StalledServer stalled;
  ASSERT_TRUE(stalled.Listen());
  LocalHttpServer server;
  server.Set("/987051.jpg", 200, testsupport::JpegBytes(QSize(64, 48), true));
  bool requestedBeforeTheGuard = false;
  server.OnRequest = [&](const LocalHttpServer::Request &) { requestedBeforeTheGuard = !stalled.GuardFired(); };
  stalled.OnConnection([&] {
    main->Parameter.PictureUrl.assign(server.Base() + "/");
    kiosk->resultItemClick(1);
  });

  main->Parameter.PictureUrl.assign(stalled.Base());
  kiosk->resultItemClick(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !server.Paths().isEmpty(); }));
  EXPECT_EQ(server.Paths(), (QList<QByteArray>{"/987051.jpg"}));
  EXPECT_TRUE(requestedBeforeTheGuard);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !kiosk->imgResultItem->Empty(); }));
  EXPECT_EQ(kiosk->CurrentItem.PictureId, 987051);
  EXPECT_FALSE(stalled.GuardFired());
  TImageScrollBox probe;
  EXPECT_TRUE(main->DB->LoadItemPicture(probe, 987051));
  EXPECT_FALSE(main->DB->LoadItemPicture(probe, 987050));
  EXPECT_TRUE(QTest::qWaitFor([&] { return kiosk->WebCopy->Items().Count() == 0; }));
}

}  // namespace
}  // namespace kiosktest
