#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "AdvStringGrid.h"
#include "MainFixture.h"
#include "Tabs.h"
#include "Timer.h"
#include "UBrandList.h"
#include "UDB61.h"
#include "UGetBrand.h"
#include "USeek.h"

namespace {

// The two popups as the load routine makes them.
struct Popups {
  // The struct keeps nothing itself: both popups go into the main form's pointers, so a test only
  // needs to construct it once before reading them.
  explicit Popups(TFormMain &main) {
    main.BrandLookup = new TFormGetBrand(&main);
    main.BrandLookup->SetCaption("Brands");
    main.BrandLookup->FillBrands();
    main.ResellerLookup = new TFormGetBrand(&main);
    main.ResellerLookup->SetCaption("Reseller");
    main.ResellerLookup->FillResellers();
  }
};

// A filtered row still counts in RowCount, so RowShown has to be asked row by row.
std::vector<std::string> ShownNames(const TFormGetBrand &popup) {
  std::vector<std::string> names;
  for (int r = 0; r < popup.sg->RowCount(); ++r)
    if (popup.RowShown(r)) names.push_back(popup.sg->Cells(0, r));
  return names;
}

// Finds hidden rows too, so a result says nothing about the filter. The comparison is exact in
// case ("eMaxa", not "EMAXA"), and -1 means the name is absent.
int RowOfName(const TFormGetBrand &popup, const std::string &name) {
  for (int r = 0; r < popup.sg->RowCount(); ++r)
    if (popup.sg->Cells(0, r) == name) return r;
  return -1;
}

}  // namespace

TEST(GetBrand, BrandListInTheSearchOrderWithRankSizes) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  ResetSeekBrandList();
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  const std::vector<std::string> expected = BrandNamesFromTable(w->DB->Brands);
  ASSERT_EQ(p.Count, static_cast<int>(expected.size()));
  ASSERT_EQ(p.sg->RowCount(), p.Count);
  std::vector<std::string> upper;
  for (const std::string &name : p.sg->ColTexts(0)) upper.push_back(UpperCase(name));
  EXPECT_EQ(upper, expected);
  // The search takes its maker list from here.
  ASSERT_TRUE(HaveSeekBrandList());
  EXPECT_EQ(SeekBrandList(), upper);
  // Font size by rank; rank and id in the hidden columns.
  const std::vector<std::tuple<std::string, int, std::string>> sizes = {
      {"Canon", 10, "20000264"},  {"Bellmark", 8, "20000499"}, {"Kanzo", 10, "20000746"},
      {"Brixton", 8, "20000513"}, {"eMaxa", 8, "20001560"},    {"Vimora", 10, "20001001"}};
  for (const auto &[name, size, id] : sizes) {
    const int r = RowOfName(p, name);
    ASSERT_GE(r, 0) << name;
    EXPECT_EQ(p.sg->FontSizes(0, r), size) << name;
    EXPECT_EQ(p.sg->Cells(1, r), id) << name;
  }
  for (int r = 0; r < p.sg->RowCount(); ++r)
    EXPECT_EQ(p.sg->FontSizes(0, r), StrToInt(p.sg->Cells(2, r)) < 4 ? 8 : 10) << p.sg->Cells(0, r);
  EXPECT_EQ(p.sg->ColWidth(0), p.sg->width() - 30);
  EXPECT_EQ(p.sg->ColWidth(1), 0);
  EXPECT_EQ(p.sg->ColWidth(2), 0);
  EXPECT_EQ(p.Caption(), "Brands");
  for (TPanel *letter : p.pnlLetters) EXPECT_EQ(letter->Color(), w->Parameter.LetterColor);
}

TEST(GetBrand, ResellerListSortedWithoutRank) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->ResellerLookup;
  EXPECT_EQ(p.sg->ColTexts(0),
            (std::vector<std::string>{"B\xFCrobedarf Nord", "Druckerhaus Weber", "Office Direkt"}));
  EXPECT_EQ(p.sg->ColTexts(1), (std::vector<std::string>{"3", "2", "1"}));
  EXPECT_EQ(p.sg->ColTexts(2), (std::vector<std::string>{"", "", ""}));
}

TEST(GetBrand, LetterFilter) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  const std::vector<std::pair<char, std::vector<std::string>>> cases = {
      {'B', {"Bellmark", "Brandt", "Brixton"}},
      {'E', {"eMaxa", "Epson"}},  // the lower-case initial counts
      {'P', {"Panatek", "Primo", "Primotec", "Print Partner"}},
      {'Q', {}},
  };
  for (const auto &[letter, names] : cases) {
    p.pnlClick(p.pnlLetters[static_cast<std::size_t>(letter - 'A')]);
    EXPECT_EQ(ShownNames(p), names) << letter;
  }
  EXPECT_EQ(ScreenCursor(), crDefault);
}

TEST(GetBrand, TypingFiltersAfterThePause) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  seams::VirtualClock clock;
  const int all = p.Count;
  QTest::keyClicks(p.edtSeek, "ep");
  EXPECT_EQ(p.edtSeek->Text(), "EP");
  clock.Advance(150);
  QTest::keyClicks(p.edtSeek, "s");  // restarts the pause
  clock.Advance(150);
  EXPECT_EQ(static_cast<int>(ShownNames(p).size()), all) << "not filtered before 200 ms after the last key";
  clock.Advance(50);
  EXPECT_EQ(ShownNames(p), std::vector<std::string>{"Epson"});
  EXPECT_FALSE(p.tmr->Enabled());
  EXPECT_EQ(p.sg->Row(), RowOfName(p, "Epson"));
  // Enter chooses only on the whole name.
  QTest::keyClick(p.edtSeek, Qt::Key_Return);
  EXPECT_EQ(p.ModalResult(), mrNone);
  EXPECT_EQ(p.SelectedId, 0);
  QTest::keyClicks(p.edtSeek, "on");
  clock.Advance(200);
  QTest::keyClick(p.edtSeek, Qt::Key_Return);
  EXPECT_EQ(p.ModalResult(), mrOk);
  EXPECT_EQ(p.SelectedId, 20000593);
  EXPECT_EQ(p.SelectedName, "Epson");

  // A substring anywhere in the name, case aside.
  p.edtSeek->SetText("RI");
  clock.Advance(200);
  EXPECT_EQ(ShownNames(p),
            (std::vector<std::string>{"Brixton", "Citrine", "Generic", "HiPrint", "Kyorin", "Primo",
                                      "Primotec", "Print Partner", "Ricona", "Zebrix"}));
  // An empty text shows nothing; a letter shows rows again.
  p.edtSeek->SetText("");
  clock.Advance(200);
  EXPECT_TRUE(ShownNames(p).empty());
  p.pnlClick(p.pnlLetters['T' - 'A']);
  EXPECT_EQ(ShownNames(p), (std::vector<std::string>{"TEC", "Tonerhaus", "Toshiro"}));
}

TEST(GetBrand, ClickChoosesAndCancelChoosesNothing) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  p.pnlClick(p.pnlLetters['C' - 'A']);
  const int canon = RowOfName(p, "Canon");
  QTimer::singleShot(
      0, [&] { QTest::mouseClick(p.sg->viewport(), Qt::LeftButton, {}, p.sg->CellRect(0, canon).center()); });
  EXPECT_EQ(p.ShowModal(), mrOk);
  EXPECT_EQ(p.SelectedId, 20000264);
  EXPECT_FALSE(p.isVisible());
  // The filter stays between showings; Cancel returns no choice.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(ShownNames(p), (std::vector<std::string>{"Canon", "Citrine", "Colorwise", "Cubix"}));
    QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrCancel);
  // OK without a choice gives the id chosen last time.
  QTimer::singleShot(0, [&] { QTest::mouseClick(p.btnOK, Qt::LeftButton); });
  EXPECT_EQ(p.ShowModal(), mrOk);
  EXPECT_EQ(p.SelectedId, 20000264);
}

// A double click chooses like a click: on a name. Below the last name it chose
// the selected row and closed the popup.
TEST(GetBrand, DoubleClickBelowTheLastNameChoosesNothing) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  p.pnlClick(p.pnlLetters['C' - 'A']);
  ASSERT_EQ(ShownNames(p).back(), "Cubix");
  bool stayed = false;
  QTimer::singleShot(0, [&] {
    const QRect last = p.sg->CellRect(0, RowOfName(p, "Cubix"));
    const QPoint below(last.center().x(), last.bottom() + 20);
    ASSERT_LT(below.y(), p.sg->viewport()->height());
    QTest::mouseDClick(p.sg->viewport(), Qt::LeftButton, {}, below);
    stayed = p.ModalResult() == mrNone;
    QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrCancel);
  EXPECT_TRUE(stayed);
}

TEST(GetBrand, BrandAndResellerEntriesOfTheMainWindowOpenTheirPopups) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();  // makes both popups and wires the left panel
  TFormGetBrand &p = *w->BrandLookup;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = p.isVisible();
    const int kyorin = RowOfName(p, "Kyorin");
    QTest::mouseClick(p.sg->viewport(), Qt::LeftButton, {}, p.sg->CellRect(0, kyorin).center());
  });
  ASSERT_TRUE(w->lblBrands->OnClick);
  w->lblBrands->OnClick();
  EXPECT_TRUE(shown);
  EXPECT_EQ(p.SelectedId, 20001164);
  EXPECT_GE(w->FindTabByCaption(QString("Kyorin")), 0) << "the chosen brand's page opened";
  // Cancelling opens nothing.
  const int tabs = w->tabSet->TabCount();
  QTimer::singleShot(0, [&] {
    EXPECT_TRUE(p.isVisible());
    QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(w->lblBrands->OnClick);
  w->lblBrands->OnClick();
  EXPECT_EQ(w->tabSet->TabCount(), tabs);
  // The reseller entry opens the reseller popup.
  bool resellers = false;
  QTimer::singleShot(0, [&] {
    resellers = w->ResellerLookup->isVisible();
    QTest::mouseClick(w->ResellerLookup->btnCancel, Qt::LeftButton);
  });
  ASSERT_TRUE(w->lblReseller->OnClick);
  w->lblReseller->OnClick();
  EXPECT_TRUE(resellers);
  EXPECT_EQ(w->ResellerLookup->SelectedId, 0);
}

TEST(GetBrand, PopupsOpenInsideASmallScreen) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  const QRect desktop = seams::ScreenWorkArea();
  const QRect area(0, 0, 1024, 768);
  seams::SetWorkAreaForTests(area);
  w->SetBounds(0, 0, 1024, 768);
  w->show();
  QCoreApplication::processEvents();
  for (TLabel *label : {w->lblBrands, w->lblReseller}) {
    SCOPED_TRACE(label->objectName().toStdString());
    TFormGetBrand &p = label == w->lblBrands ? *w->BrandLookup : *w->ResellerLookup;
    const QPoint asked = label->mapToGlobal(QPoint(label->x(), label->y()));
    QRect frame;
    QPoint at;
    QTimer::singleShot(0, [&] {
      frame = p.frameGeometry();
      at = p.pos();
      QTest::mouseClick(p.btnCancel, Qt::LeftButton);
    });
    label->OnClick();
    EXPECT_TRUE(area.contains(frame)) << frame.y() << " + " << frame.height();
    EXPECT_EQ(at.x(), asked.x()) << "only moved as far as it must";
    EXPECT_EQ(frame.size(), p.frameGeometry().size());
  }
  w->hide();
  seams::SetWorkAreaForTests(desktop);
}

TEST(GetBrand, HoverUnderlinesTheNameUnderTheMouse) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  p.show();
  QCoreApplication::processEvents();
  const QPoint second = p.sg->CellRect(0, 1).center();
  p.sgMouseMove(second.x(), second.y());
  EXPECT_EQ(p.HoverRow, 1);
  EXPECT_EQ(p.sg->FontStyles(0, 1), TAdvStringGrid::StyleUnderline);
  const QPoint third = p.sg->CellRect(0, 2).center();
  p.sgMouseMove(third.x(), third.y());
  EXPECT_EQ(p.sg->FontStyles(0, 1), 0u);
  EXPECT_EQ(p.sg->FontSizes(0, 1), StrToInt(p.sg->Cells(2, 1)) < 4 ? 8 : 10) << "the size stays";
  p.hide();
}

// OK before any choice opened the page of the empty record: a tab without a
// name whose link offered to add " " to the favourites. It takes the name the
// list shows selected; with no name shown it chooses nothing.
TEST(GetBrand, OkBeforeAnyChoiceTakesTheSelectedNameOrNothing) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  w.Load();
  TFormGetBrand &p = *w->ResellerLookup;
  ASSERT_EQ(p.SelectedId, 0);
  const int tabs = w->tabSet->TabCount();
  // Every name hidden: OK chooses nothing and opens nothing.
  p.edtSeek->SetText("");
  p.tmrTimer();
  ASSERT_TRUE(ShownNames(p).empty());
  QTimer::singleShot(0, [&] { QTest::mouseClick(p.btnOK, Qt::LeftButton); });
  w->lblReseller->OnClick();
  EXPECT_EQ(p.SelectedId, 0);
  EXPECT_EQ(w->tabSet->TabCount(), tabs);
  // The typed part of a name selects it: OK opens that page.
  p.edtSeek->SetText("B\xC3\x9C");  // "BÜ"
  p.tmrTimer();
  ASSERT_EQ(ShownNames(p), std::vector<std::string>{"B\xFCrobedarf Nord"});
  QTimer::singleShot(0, [&] { QTest::mouseClick(p.btnOK, Qt::LeftButton); });
  w->lblReseller->OnClick();
  EXPECT_EQ(p.SelectedId, 3);
  ASSERT_EQ(w->tabSet->TabCount(), tabs + 1);
  EXPECT_EQ(w->tabSet->TabCaption(tabs), QString::fromUtf8("B\xC3\xBCrobedarf Nord"));
}

// The first arrow key in the list chose the next name and closed the popup:
// the keys could reach no other name, and opened one the user never picked.
// Arrows move, Enter chooses; a click still chooses at once.
TEST(GetBrand, ArrowsMoveInTheListAndEnterChooses) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  p.pnlClick(p.pnlLetters['C' - 'A']);
  ASSERT_EQ(ShownNames(p), (std::vector<std::string>{"Canon", "Citrine", "Colorwise", "Cubix"}));
  bool open = false;
  QTimer::singleShot(0, [&] {
    p.sg->setFocus();
    p.sg->SetRow(RowOfName(p, "Canon"));
    QTest::keyClick(p.sg, Qt::Key_Down);
    QTest::keyClick(p.sg, Qt::Key_Down);
    open = p.ModalResult() == mrNone;
    EXPECT_EQ(p.sg->Row(), RowOfName(p, "Colorwise"));
    QTest::keyClick(p.sg, Qt::Key_Return);
    if (p.ModalResult() == mrNone) QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrOk);
  EXPECT_TRUE(open);
  EXPECT_EQ(p.SelectedName, "Colorwise");
  // A click after keys chooses the row clicked.
  QTimer::singleShot(0, [&] {
    QTest::keyClick(p.sg, Qt::Key_Up);
    const int cubix = RowOfName(p, "Cubix");
    QTest::mouseClick(p.sg->viewport(), Qt::LeftButton, {}, p.sg->CellRect(0, cubix).center());
    if (p.ModalResult() == mrNone) QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrOk);
  EXPECT_EQ(p.SelectedName, "Cubix");
  // Enter on a row the letter hid chooses nothing.
  p.pnlClick(p.pnlLetters['E' - 'A']);
  bool stayed = false;
  QTimer::singleShot(0, [&] {
    p.sg->SetRow(RowOfName(p, "Cubix"));
    ASSERT_FALSE(p.RowShown(p.sg->Row()));
    QTest::keyClick(p.sg, Qt::Key_Return);
    stayed = p.ModalResult() == mrNone;
    QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrCancel);
  EXPECT_TRUE(stayed);
}

// OK and Cancel took only Space: Enter on the button that Tab had reached did
// nothing, so the keys that reach a button did not press it.
TEST(GetBrand, EnterPressesTheButtonThatTabReached) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  p.pnlClick(p.pnlLetters['C' - 'A']);
  p.sg->SetRow(RowOfName(p, "Canon"));
  struct Case {
    TButton *button;
    Qt::Key key;
    int result;
  };
  const Case cases[] = {
      {p.btnOK, Qt::Key_Return, mrOk},
      {p.btnCancel, Qt::Key_Return, mrCancel},
      {p.btnCancel, Qt::Key_Enter, mrCancel},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.button->objectName().toStdString() + (c.key == Qt::Key_Enter ? " keypad Enter" : " Enter"));
    bool reached = false, pressed = false;
    QTimer::singleShot(0, [&] {
      p.edtSeek->setFocus();
      for (int i = 0; i < 6 && p.focusWidget() != c.button; ++i) QTest::keyClick(p.focusWidget(), Qt::Key_Tab);
      reached = p.focusWidget() == c.button;
      QTest::keyClick(c.button, c.key);
      pressed = p.ModalResult() != mrNone;
      if (!pressed) p.Close();
    });
    EXPECT_EQ(p.ShowModal(), c.result);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(pressed);
  }
  EXPECT_EQ(p.SelectedName, "Canon");
}

// A name chosen by a click left the keys in the list at the next showing:
// what the user typed went nowhere, and Enter chose the name of last time.
TEST(GetBrand, EveryShowingTakesTheTypedKeysIntoTheSearchField) {
  liststest::MainWindow w;
  ASSERT_TRUE(w.ok()) << "no sample catalogue";
  Popups popups(*w);
  TFormGetBrand &p = *w->BrandLookup;
  seams::VirtualClock clock;
  p.pnlClick(p.pnlLetters['C' - 'A']);
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(p.focusWidget(), p.edtSeek);
    QTest::mouseClick(p.sg->viewport(), Qt::LeftButton, {},
                      p.sg->CellRect(0, RowOfName(p, "Canon")).center());
  });
  ASSERT_EQ(p.ShowModal(), mrOk);
  ASSERT_EQ(p.SelectedName, "Canon");
  QWidget *focused = nullptr;
  QTimer::singleShot(0, [&] {
    focused = p.focusWidget();
    if (focused) QTest::keyClicks(focused, "emaxa");
    clock.Advance(200);
    if (focused) QTest::keyClick(focused, Qt::Key_Return);
    if (p.ModalResult() == mrNone) QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrOk);
  EXPECT_EQ(focused, p.edtSeek);
  EXPECT_EQ(p.SelectedName, "eMaxa");
  // The text of last time is selected: what is typed next replaces it.
  QTimer::singleShot(0, [&] {
    EXPECT_EQ(p.edtSeek->Text(), "EMAXA");
    QTest::keyClicks(p.focusWidget(), "canon");
    clock.Advance(200);
    QTest::keyClick(p.focusWidget(), Qt::Key_Return);
    if (p.ModalResult() == mrNone) QTest::mouseClick(p.btnCancel, Qt::LeftButton);
  });
  EXPECT_EQ(p.ShowModal(), mrOk);
  EXPECT_EQ(p.edtSeek->Text(), "CANON");
  EXPECT_EQ(p.SelectedName, "Canon");
}
