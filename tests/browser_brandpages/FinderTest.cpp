// The finder popup, driven as a user would: a letter of the main window's
// strip, a maker, its series or a category, an item; Back, Esc, the brand
// link, an alias, and a click on a favourite brand.
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <functional>

#include "BrandFixture.h"
#include "Main.h"
#include "Tabs.h"
#include "UDB61.h"
#include "UFormIndex.h"
#include "UFormWizard.h"
#include "UTools.h"

namespace brandpagestest {
namespace {

using Texts = std::vector<std::string>;

class Finder : public BrandPagesTest {
 protected:
  void SetUp() override {
    BrandPagesTest::SetUp();
    if (HasFatalFailure()) return;
    for (auto [name, rank] : {std::pair{"Zeta", 10}, std::pair{"Zulu", 1}}) {
      recBrand b;
      b.Id = NextId();
      b.Name = name;
      b.Kind = "OEM";
      b.Rank = static_cast<std::uint8_t>(rank);
      AddBrand(b);
    }
  }
  TFormWizard *Letter(char letter) {
    TPanel *panel = main->pnlLetters[static_cast<std::size_t>(letter - 'A')];
    EXPECT_TRUE(panel->OnClick);
    panel->OnClick();
    return main->FormWizard;
  }
  static void Choose(TAdvStringGrid *grid, const std::string &text) {
    for (int r = 0; r < grid->RowCount(); ++r)
      if (StripTags(grid->Cells(0, r)) == text) {
        grid->SetRow(r);
        return;
      }
    ADD_FAILURE() << "no row " << text;
  }
  // The maker gets more series than the page shows.
  void AddManySeries() {
    for (int i = 0; i < 40; ++i) {
      recItem series;
      series.Id = NextId();
      series.Type = 1;
      series.Category = 2007;
      series.BrandId = Maker.Id;
      series.LongText = "Line " + std::to_string(10 + i);
      AddItem(series);
    }
  }
  static int TreeRow(TFormWizard *w, const std::string &code) {
    for (int r = 0; r < w->FormIndex->sg->RowCount(); ++r)
      if (w->FormIndex->sg->Cells(0, r) == code) return r;
    return -1;
  }
};

TEST_F(Finder, LetterMakerSeriesCategoryItemAndBack) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), main->pnlLeft->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(w->height(), main->pnlLeft->height());
  EXPECT_EQ(w->PageIndex(), 0);
  EXPECT_EQ(w->pnlLetter->Caption(), "Z");
  // Ranks as numbers, then names; the size follows the rank.
  EXPECT_EQ(TextsOf(w->sg), (Texts{"Zulu", "Zebrix", "Zorvat", "Zapfill", "Zeta"}));
  EXPECT_EQ(w->sg->FontSizes(0, 0), 14);
  EXPECT_EQ(w->sg->RowHeight(0), 23);
  EXPECT_EQ(w->sg->FontSizes(0, 1), 12);
  EXPECT_EQ(w->sg->FontSizes(0, 4), 8);
  EXPECT_EQ(w->sg->ColWidth(1), 0);

  Choose(w->sg, "Zorvat");
  w->sgClick();
  EXPECT_EQ(w->PageIndex(), 1);
  EXPECT_EQ(w->ChosenBrandId, Maker.Id);
  EXPECT_EQ(w->lblTitle->Caption(), "Zorvat");
  EXPECT_EQ(w->lblCat->Caption(), "Zorvat catalogue");
  EXPECT_EQ(TextsOf(w->sgBrand), (Texts{"Quanta Series"}));
  EXPECT_FALSE(w->FormIndex->FlatMode);
  EXPECT_GE(TreeRow(w, "145203000"), 0);

  Choose(w->sgBrand, "Quanta Series");
  w->sgBrandMouseUp();
  EXPECT_EQ(w->PageIndex(), 2);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser", "Quanta Q-200 colour"}));

  w->imgBackClick();
  EXPECT_EQ(w->PageIndex(), 1);
  // A tree row: exactly its code; printers by name.
  w->FormIndex->sgClick(TreeRow(w, "145110000"));
  EXPECT_EQ(w->PageIndex(), 2);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser"}));
  w->imgBackClick();
  // A node without products of its own stays on the page.
  w->FormIndex->sgClick(TreeRow(w, "145100000"));
  EXPECT_EQ(w->PageIndex(), 1);
  // Supplies by their SKU, not by the icon markup in front of it.
  for (auto [sku, colour] : {std::pair{"ZY-1", "Y"}, std::pair{"ZB-2", "B"}}) {
    recItem p;
    p.Id = NextId();
    p.BrandId = Maker.Id;
    p.Category = 145222000;
    p.SKU = sku;
    p.SZ3 = colour;
    AddItem(p);
  }
  w->CategorySelected(145222000);
  EXPECT_EQ(w->PageIndex(), 2);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{" ZB-2", " ZY-1"}));
  EXPECT_EQ(w->sgItem->Cells(0, 0), "<a href=\"\"></a><img src=\"idx:0\"> ZB-2");

  // An item opens its page and closes the finder.
  w->CategorySelected(145110000);
  Choose(w->sgItem, "Quanta Q-100 laser");
  w->sgItemMouseUp();
  EXPECT_FALSE(w->isVisible());
  EXPECT_GE(main->FindTabByCaption(QString("Zorvat Quanta Q-100 laser")), 0);

  // Back from page 1 of a letter returns to the letter, and closes there.
  w = Letter('Z');
  EXPECT_EQ(w->lblTitle->Caption(), "") << "not the brand of the last opening";
  Choose(w->sg, "Zorvat");
  w->sgClick();
  w->imgBackClick();
  EXPECT_EQ(w->PageIndex(), 0);
  EXPECT_TRUE(w->isVisible());
  w->imgBackClick();
  EXPECT_FALSE(w->isVisible());

  // Esc in a list closes it.
  w = Letter('Z');
  ASSERT_TRUE(w->isVisible());
  QTest::keyClick(w->sg, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

// Back from a category's items, the same category can be clicked again: the
// tree reports only a row that differs from the one chosen last.
TEST_F(Finder, BackFromTheItemsLetsTheSameCategoryBeChosenAgain) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  Choose(w->sg, "Zorvat");
  w->sgClick();
  ASSERT_EQ(w->PageIndex(), 1);
  const int row = TreeRow(w, "145110000");
  ASSERT_GE(row, 0);
  const auto click = [&] {
    TAdvStringGrid *tree = w->FormIndex->sg;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->CellRect(3, row).center());
  };
  click();
  ASSERT_EQ(w->PageIndex(), 2);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser"}));
  w->imgBackClick();
  ASSERT_EQ(w->PageIndex(), 1);
  click();
  EXPECT_EQ(w->PageIndex(), 2);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser"}));
}

// The series and item lists open what the user released the left button on:
// a right click, or a click into the space below the last row, leaves the
// finder where it is (the selected row used to open).
TEST_F(Finder, OnlyALeftClickOnARowOpensASeriesOrAnItem) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  Choose(w->sg, "Zorvat");
  w->sgClick();
  ASSERT_EQ(w->PageIndex(), 1);
  const auto click = [](TAdvStringGrid *grid, Qt::MouseButton button, QPoint at) {
    QTest::mouseClick(grid->viewport(), button, {}, at);
  };
  ASSERT_EQ(TextsOf(w->sgBrand), (Texts{"Quanta Series"}));
  const QPoint series = w->sgBrand->CellRect(0, 0).center();
  click(w->sgBrand, Qt::RightButton, series);
  EXPECT_EQ(w->PageIndex(), 1);
  click(w->sgBrand, Qt::LeftButton, series);
  ASSERT_EQ(w->PageIndex(), 2);
  ASSERT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser", "Quanta Q-200 colour"}));

  const int tabs = TabCount();
  const QRect last = w->sgItem->CellRect(0, 1);
  ASSERT_LT(last.bottom() + 10, w->sgItem->viewport()->height());
  for (auto [button, at] : {std::pair{Qt::RightButton, w->sgItem->CellRect(0, 0).center()},
                            std::pair{Qt::LeftButton, QPoint(last.center().x(), last.bottom() + 10)}}) {
    click(w->sgItem, button, at);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->PageIndex(), 2);
    EXPECT_EQ(TabCount(), tabs);
  }
  click(w->sgItem, Qt::LeftButton, last.center());
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(TabCount(), tabs + 1);
  EXPECT_EQ(TabCaption(CurrentTab()), "Zorvat Quanta Q-200 colour");
}

// The first arrow key on the letter page opened the brand below: a maker
// further down could not be reached, and no series or item opened without
// the mouse. Arrows move (the row they reach is underlined as under the
// mouse), Enter chooses, and each page's list takes the keys.
TEST_F(Finder, ArrowsMoveInAListAndEnterChooses) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(TextsOf(w->sg), (Texts{"Zulu", "Zebrix", "Zorvat", "Zapfill", "Zeta"}));
  ASSERT_EQ(w->focusWidget(), w->sg);
  w->sg->SetRow(0);
  QTest::keyClick(w->sg, Qt::Key_Down);
  QTest::keyClick(w->sg, Qt::Key_Down);
  EXPECT_EQ(w->PageIndex(), 0);
  EXPECT_EQ(w->sg->Row(), 2);
  EXPECT_EQ(w->sg->FontStyles(0, 2), TAdvStringGrid::StyleUnderline);
  EXPECT_EQ(w->sg->FontStyles(0, 1), 0u);
  QTest::keyClick(w->sg, Qt::Key_Return);
  ASSERT_EQ(w->PageIndex(), 1);
  EXPECT_EQ(w->ChosenBrandId, Maker.Id);

  ASSERT_EQ(w->focusWidget(), w->sgBrand);
  QTest::keyClick(w->sgBrand, Qt::Key_Return);
  ASSERT_EQ(w->PageIndex(), 2);
  ASSERT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser", "Quanta Q-200 colour"}));
  ASSERT_EQ(w->focusWidget(), w->sgItem);
  w->sgItem->SetRow(0);
  QTest::keyClick(w->sgItem, Qt::Key_Down);
  EXPECT_TRUE(w->isVisible());
  const int tabs = TabCount();
  QTest::keyClick(w->sgItem, Qt::Key_Enter);
  EXPECT_FALSE(w->isVisible());
  ASSERT_EQ(TabCount(), tabs + 1);
  EXPECT_EQ(TabCaption(CurrentTab()), "Zorvat Quanta Q-200 colour");

  // A maker without series: the tree takes the keys.
  w->ShowBrand(Compatible.Id);
  ASSERT_EQ(w->PageIndex(), 1);
  EXPECT_EQ(w->focusWidget(), w->FormIndex->sg);
}

// The underline of the last row lost its style only in the list the mouse or
// the keys were in next: back on the letter page two makers were underlined.
TEST_F(Finder, OneRowUnderlinedWhateverTheListsVisited) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  w->sg->SetRow(1);
  QTest::keyClick(w->sg, Qt::Key_Down);
  ASSERT_EQ(w->sg->FontStyles(0, 2), TAdvStringGrid::StyleUnderline);
  QTest::keyClick(w->sg, Qt::Key_Return);
  ASSERT_EQ(w->PageIndex(), 1);
  const QPoint series = w->sgBrand->CellRect(0, 0).center();
  w->sgMouseMove(w->sgBrand, series.x(), series.y());
  EXPECT_EQ(w->sgBrand->FontStyles(0, 0), TAdvStringGrid::StyleUnderline);
  w->imgBackClick();
  ASSERT_EQ(w->PageIndex(), 0);
  QTest::keyClick(w->sg, Qt::Key_Down);
  ASSERT_EQ(w->sg->Row(), 3);
  std::vector<int> underlined;
  for (int r = 0; r < w->sg->RowCount(); ++r)
    if (w->sg->FontStyles(0, r) & TAdvStringGrid::StyleUnderline) underlined.push_back(r);
  EXPECT_EQ(underlined, std::vector<int>{3});
  EXPECT_EQ(w->sgBrand->FontStyles(0, 0), 0u);
}

// A double click on a maker opened it with its first half; the second half
// went to the series list that took its place and opened the series under
// the mouse (and one on a series opened the item below it). A list acts only
// on a click that began in it.
TEST_F(Finder, DoubleClickOpensOnePageOnly) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  const auto secondHalf = [](TAdvStringGrid *grid, QPoint at) {
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &dbl);
    QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(grid->viewport(), &release);
  };
  int zorvat = -1;
  for (int r = 0; r < w->sg->RowCount(); ++r)
    if (w->sg->Cells(0, r) == "Zorvat") zorvat = r;
  ASSERT_GE(zorvat, 0);
  QTest::mouseClick(w->sg->viewport(), Qt::LeftButton, {}, w->sg->CellRect(0, zorvat).center());
  ASSERT_EQ(w->PageIndex(), 1);
  secondHalf(w->sgBrand, w->sgBrand->CellRect(0, 0).center());
  EXPECT_EQ(w->PageIndex(), 1);

  QTest::mouseClick(w->sgBrand->viewport(), Qt::LeftButton, {}, w->sgBrand->CellRect(0, 0).center());
  ASSERT_EQ(w->PageIndex(), 2);
  const int tabs = TabCount();
  secondHalf(w->sgItem, w->sgItem->CellRect(0, 0).center());
  EXPECT_EQ(w->PageIndex(), 2);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(TabCount(), tabs);
  // A click of its own still opens the item.
  QTest::mouseClick(w->sgItem->viewport(), Qt::LeftButton, {}, w->sgItem->CellRect(0, 0).center());
  EXPECT_EQ(TabCount(), tabs + 1);
}

TEST_F(Finder, FavouriteBrandOpensItsPageOneAndBackCloses) {
  main->AddFavouriteBrands(std::to_string(Compatible.Id));
  int row = -1;
  for (int r = 0; r < main->sgFavBrand->RowCount(); ++r)
    if (main->sgFavBrand->Cells(1, r) == std::to_string(Compatible.Id)) row = r;
  ASSERT_GE(row, 0);
  main->sgFavBrand->SetRow(row);
  main->sgFavBrandClick();
  TFormWizard *w = main->FormWizard;
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->pos(), main->pc->mapToGlobal(QPoint(0, 0)));
  EXPECT_EQ(w->PageIndex(), 1);
  EXPECT_EQ(w->StartPage, 1);
  EXPECT_EQ(w->pnlLetter->Caption(), "Z");
  // A compatible brand gets the two-level tree.
  EXPECT_TRUE(w->FormIndex->FlatMode);
  w->imgBackClick();
  EXPECT_FALSE(w->isVisible());

}

TEST_F(Finder, FavouriteWhoseBrandLeftTheCatalogueIsNotShownUntilItComesBack) {
  const std::int32_t gone = NextId();
  main->AddFavouriteBrands(std::to_string(gone));
  EXPECT_FALSE(main->IsFavouriteBrand(gone));
  for (int r = 0; r < main->sgFavBrand->RowCount(); ++r) EXPECT_FALSE(main->sgFavBrand->Cells(0, r).empty());
  EXPECT_NE(ReadSetting("favourite brand").find(std::to_string(gone)), std::string::npos);
  // A later catalogue that has it: the load builds the list from the setting.
  recBrand back;
  back.Id = gone;
  back.Name = "Zebulon";
  back.Kind = "OEM";
  AddBrand(back);
  main->AddFavouriteBrands(ReadSetting("favourite brand"));
  EXPECT_TRUE(main->IsFavouriteBrand(gone));
}

TEST_F(Finder, ClosesWhenAnotherWindowTakesTheFocus) {
  main->show();
  TFormWizard *w = Letter('Z');
  ASSERT_TRUE(w->isVisible());
  w->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  // The main window, as a click there makes it (its activation arrives as an event).
  main->activateWindow();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), main);
  EXPECT_FALSE(w->isVisible());
}

// A double click on a letter or a favourite brand: its first click opens the
// finder, its second press gives the main window the focus, which closes the
// finder; the release that ends the double click opens it again, as a click
// does. The second press came as a double click, which opened nothing, so the
// finder flashed up and was gone.
TEST_F(Finder, ADoubleClickOnALetterOrAFavouriteLeavesItOpen) {
  main->show();
  QCoreApplication::processEvents();
  // The first favourite in sight.
  ASSERT_FALSE(main->sgFavBrand->Cells(0, 0).empty());
  const std::string favourite = StripTags(main->sgFavBrand->Cells(0, 0));
  TPanel *letter = main->pnlLetters[static_cast<std::size_t>('Z' - 'A')];
  struct Case {
    const char *name;
    QWidget *target;
    QPoint at;
    int page;
    std::string letter;
  };
  const Case cases[] = {
      {"letter", letter, letter->rect().center(), 0, "Z"},
      {"favourite brand", main->sgFavBrand->viewport(), main->sgFavBrand->CellRect(0, 0).center(), 1,
       favourite.substr(0, 1)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QTest::mouseClick(c.target, Qt::LeftButton, {}, c.at);
    TFormWizard *w = main->FormWizard;
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The second press: the main window takes the focus, then the double click.
    main->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->isVisible());
    const QPoint global = c.target->mapToGlobal(c.at);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, c.at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.target, &dbl);
    QMouseEvent release(QEvent::MouseButtonRelease, c.at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c.target, &release);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->PageIndex(), c.page);
    EXPECT_EQ(w->pnlLetter->Caption().toStdString(), c.letter);
    w->Close();
  }
}

TEST_F(Finder, WheelOverTheSeriesOrTheTreeScrollsThePage) {
  AddManySeries();
  TFormWizard *w = main->Wizard();
  w->ShowBrand(Maker.Id);
  w->Show();
  QCoreApplication::processEvents();
  QScrollBar *bar = w->sb->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 3 * 17);
  const auto wheel = [](QWidget *over, int delta) {
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(over, &event);
  };
  const int row = w->sgBrand->DefaultRowHeight();
  wheel(w->sgBrand->viewport(), -120);
  EXPECT_EQ(bar->value(), row);
  wheel(w->sgBrand->viewport(), -120);
  EXPECT_EQ(bar->value(), 2 * row);
  wheel(w->FormIndex->sg->viewport(), 120);
  EXPECT_EQ(bar->value(), row) << "from inside the tree too";
  wheel(w->FormIndex->sg->viewport(), -120);
  EXPECT_EQ(bar->value(), 2 * row);
}

// A page scrolled down at one opening is shown from its top at the next, for
// the same maker or another: the series list and the tree below it scrolled
// as one page and kept the place the last maker was left at.
TEST_F(Finder, EachOpeningShowsTheMakersPageFromItsTop) {
  AddManySeries();
  const std::string makerLetter = Maker.Name.substr(0, 1);
  struct Case {
    const char *name;
    std::function<void(TFormWizard *)> reopen;
  };
  const std::vector<Case> cases = {
      {"the same favourite again", [&](TFormWizard *w) { w->ShowBrand(Maker.Id); }},
      {"another favourite", [&](TFormWizard *w) { w->ShowBrand(kCanon); }},
      {"a letter, then the maker", [&](TFormWizard *w) {
         w->ShowLetter(makerLetter);
         Choose(w->sg, Maker.Name);
         w->sgClick();
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TFormWizard *w = main->Wizard();
    w->ShowBrand(Maker.Id);
    w->Show();
    QCoreApplication::processEvents();
    QScrollBar *bar = w->sb->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    w->Close();
    c.reopen(w);
    w->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(w->PageIndex(), 1);
    EXPECT_EQ(bar->value(), 0);
    w->Close();
  }
}

TEST_F(Finder, SeriesStandAboveAHalfHeightTreeElseTheTreeFillsThePage) {
  TFormWizard *w = main->Wizard();
  w->ShowBrand(kCanon);
  w->Show();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->sgBrand->RowCount(), 3);
  EXPECT_EQ(w->pnlIndex->y(), w->sgBrand->height());
  EXPECT_EQ(w->pnlIndex->height(), w->Height() / 2);
  EXPECT_EQ(w->FormIndex->height(), w->pnlIndex->height());
  // Colorwise has no series: one empty row, and the tree takes the rest.
  w->ShowBrand(20001002);
  QCoreApplication::processEvents();
  EXPECT_EQ(w->sgBrand->RowCount(), 1);
  EXPECT_EQ(w->sgBrand->Cells(0, 0), "");
  EXPECT_EQ(w->pnlIndex->y() + w->pnlIndex->height(), w->sb->viewport()->height());
  EXPECT_GT(w->FormIndex->sg->RowCount(), 1);
}

TEST_F(Finder, AliasShowsItsMainBrandAndTheLinkOpensIt) {
  main->Wizard()->ShowBrand(20001590);  // Minolux, an alias of Kanzo
  TFormWizard *w = main->FormWizard;
  EXPECT_EQ(w->ItemBrandId, 20000746);
  EXPECT_EQ(w->lblTitle->Caption(), "Minolux");
  EXPECT_GE(TreeRow(w, "145150000"), 0) << "Kanzo's categories";
  w->CategorySelected(145150000);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{"Faxo 300"}));
  w->lblCatClick();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(TabCaption(CurrentTab()), "Kanzo");
}


// Each arrow key in the tree chose the category it reached and went on to the
// item page: the keys could not go past the next row. They move, and Enter
// chooses the category, whose items then take the keys (the same Enter opens
// no item).
TEST_F(Finder, ArrowsMoveThroughTheTreeAndEnterChoosesACategory) {
  TFormWizard *w = Letter('Z');
  ASSERT_NE(w, nullptr);
  Choose(w->sg, "Zorvat");
  w->sgClick();
  ASSERT_EQ(w->PageIndex(), 1);
  TAdvStringGrid *tree = w->FormIndex->sg;
  const int printers = TreeRow(w, "145110000");
  ASSERT_GT(printers, TreeRow(w, "145100000"));
  ASSERT_GT(tree->RowHeight(printers), 0);
  tree->setFocus();
  tree->SetRow(TreeRow(w, "145100000"));
  for (int i = 0; i < tree->RowCount() && tree->Row() < printers; ++i) QTest::keyClick(tree, Qt::Key_Down);
  EXPECT_EQ(tree->Row(), printers);
  EXPECT_EQ(w->PageIndex(), 1);
  EXPECT_EQ(w->focusWidget(), tree);
  const int tabs = TabCount();
  QTest::keyClick(tree, Qt::Key_Return);
  ASSERT_EQ(w->PageIndex(), 2);
  EXPECT_EQ(TextsOf(w->sgItem), (Texts{"Quanta Q-100 laser"}));
  EXPECT_EQ(w->focusWidget(), w->sgItem);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(TabCount(), tabs);
  // Esc still closes the finder from the tree.
  w->imgBackClick();
  ASSERT_EQ(w->PageIndex(), 1);
  QTest::keyClick(tree, Qt::Key_Escape);
  EXPECT_FALSE(w->isVisible());
}

}  // namespace
}  // namespace brandpagestest
