// The item page: lists from the relations with the tree's narrowing, the row
// limit, ignored brands and their message, clicks, and the empty page.
#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ListCells.h"
#include "SampleWindowTest.h"
#include "TestFaces.h"
#include "UFormIndex.h"
#include "UFormItem.h"
#include "UFormItemMore.h"
#include "URelatedItems.h"
#include "UTools.h"

namespace {

using testsupport::AppendItem;
using testsupport::AppendRelation;

constexpr std::int32_t kSamplePrinter = 10000088;

// Reads back the item ids a user can see in a list. The header in row 0, rows hidden by a height
// of 0 and rows with a blank id cell are passed over; the last would make stoi throw.
std::vector<std::int32_t> ShownIds(const TAdvStringGrid *grid) {
  std::vector<std::int32_t> ids;
  for (int r = 1; r < grid->RowCount(); ++r)
    if (grid->RowHeight(r) > 0 && !grid->Cells(1, r).empty()) ids.push_back(std::stoi(grid->Cells(1, r)));
  return ids;
}

class ItemPage : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    SampleWindowTest::SetUp();
    // Ignored brands are a stored setting: each test starts without any.
    while (main->IgnoredBrands && main->IgnoredBrands->Count() > 0)
      main->RemoveIgnoredBrand(std::stoi((*main->IgnoredBrands)[0]));
    TDB61 &db = *main->DB;
    // The scan starts from the first record, wherever earlier reads left the table. It keeps the
    // first OEM brand and the first two COM brands.
    db.Brands.SetPosition(0);
    recBrand b;
    while (db.Brands.ReadRecordTo(b)) {
      if (b.Kind == "OEM" && oem == 0) oem = b.Id;
      // The own brand is left out even when it is COM, because it gets no offer to be ignored and
      // would break the tests that ignore com.
      if (b.Kind != "COM" || b.Id == main->Parameter.OwnBrand) continue;
      if (com == 0)
        com = b.Id;
      else if (com2 == 0)
        com2 = b.Id;
    }
    // Zero means no such brand was found, and the tests cannot build their items without all
    // three.
    ASSERT_NE(oem, 0);
    ASSERT_NE(com, 0);
    ASSERT_NE(com2, 0);
  }

  // Appends an item with the next free test id and returns what AppendItem gives back. The id is
  // also put in the SKU and the name, which makes them differ between items.
  recItem Item(std::int32_t brand, std::int32_t category, char bool2 = 'F') {
    recItem it;
    it.Id = nextId++;
    it.Type = 2;
    it.BrandId = brand;
    it.Category = category;
    it.SKU = "T" + std::to_string(it.Id);
    it.BOOL2 = bool2;
    return AppendItem(*main->DB, it, "Test item " + std::to_string(it.Id));
  }
  // The order of the two items matters. With subtype 1 the first item is listed in the fit list on
  // the page of the second. With subtypes 3 to 5 the second item is listed on the page of the
  // first: 3 and 5 in the ident list, 4 in the sim list.
  void Relate(const recItem &a, const recItem &b, std::uint8_t type, std::uint8_t subtype) {
    AppendRelation(*main->DB, a.Id, b.Id, type, subtype);
  }
  TFormItemMore *Open(const recItem &item) {
    main->OpenItemPage(item);
    auto *page = dynamic_cast<TFormItemMore *>(CurrentPage());
    // A fatal assertion cannot be used in a function that returns a value, so each caller checks
    // the pointer again before using it.
    EXPECT_NE(page, nullptr);
    return page;
  }
  std::string Text(std::int32_t id) { return main->DB->GetText(id); }
  std::string BrandName(std::int32_t id) { return main->DB->Brands.GetRecord(id).Name; }

  std::int32_t oem = 0, com = 0, com2 = 0;
  // The test framework builds a new fixture object for each test, so the ids start again from
  // kFirstTestId every time.
  std::int32_t nextId = testsupport::kFirstTestId;
};

TEST_F(ItemPage, PrinterListsNarrowToTheTreesCategories) {
  const recItem printer = main->DB->Items.GetRecord(kSamplePrinter);
  TFormItemMore *page = Open(printer);
  ASSERT_NE(page, nullptr);
  // The expected lists are worked out directly from the catalogue, apart from the page, and are
  // then filtered by each tree row's range.
  const TRelatedItems related = FindRelatedItems(*main->DB, printer);
  ASSERT_GT(related.Lists[rlFit].size(), 5u);
  EXPECT_FALSE(page->pnlFit->isHidden());
  EXPECT_TRUE(page->pnlIgnoredItems->isHidden());
  EXPECT_EQ(page->FormItem->Item.Id, kSamplePrinter);
  EXPECT_EQ(page->lblFit->Caption().toStdString(), Text(50074233));

  TAdvStringGrid *tree = page->FormIndex->sg;
  ASSERT_GT(tree->RowCount(), 1);
  // Both arrays must keep the order of related.Lists, because one index picks the list, its grid
  // and its panel.
  const std::array<TAdvStringGrid *, 4> grids = {page->sgFit, page->sgIdent, page->sgSim, page->sgConFit};
  const std::array<TPanel *, 4> panels = {page->pnlFit, page->pnlIdent, page->pnlSim, page->pnlConFit};
  // Each tree row narrows all four lists to its range, the first one at once.
  for (int row = 0; row < tree->RowCount(); ++row) {
    if (row > 0) page->FormIndex->sgClick(row);
    const TCategoryRange range = CategoryRange(std::stoi(tree->Cells(0, row)));
    for (int l = 0; l < kRelatedListCount; ++l) {
      std::set<std::int32_t> expected;
      for (const recItem &x : related.Lists[static_cast<std::size_t>(l)])
        if (range.Contains(x.Category)) expected.insert(x.Id);
      const std::vector<std::int32_t> shown = ShownIds(grids[static_cast<std::size_t>(l)]);
      EXPECT_EQ(std::set<std::int32_t>(shown.begin(), shown.end()), expected) << row << " " << l;
      // The sets above hide duplicates, so the plain count is compared as well.
      EXPECT_EQ(shown.size(), expected.size()) << "each item once";
      EXPECT_EQ(panels[static_cast<std::size_t>(l)]->isHidden(), expected.empty()) << row << " " << l;
    }
  }

  // Rows group by their mark: own brand, OEM, special brands, compatible.
  TAdvStringGrid *fit = page->sgFit;
  // Starts empty, which sorts before any text, so the first row passes the order check.
  std::string previous;
  bool anyCompatible = false;
  for (int r = 1; r < fit->RowCount(); ++r) {
    // Column 9 holds the text the rows are sorted by; equal neighbours are rows of the same group.
    EXPECT_LE(previous, fit->Cells(9, r));
    previous = fit->Cells(9, r);
    if (fit->Cells(0, r) == "compatible") {
      anyCompatible = true;
      EXPECT_EQ(fit->RowColor(r), page->CompatibleColour);
    }
  }
  // Guards the colour check above, which would pass unnoticed if the list had no compatible item.
  EXPECT_TRUE(anyCompatible);
  for (int c : {1, 8, 9}) EXPECT_EQ(fit->ColWidth(c), 0);
}

TEST_F(ItemPage, FiveHundredRowsThenTheNotice) {
  const recItem printer = Item(oem, 145110000);
  std::vector<recItem> supplies;
  for (int i = 0; i < 501; ++i) supplies.push_back(Item(com, i == 500 ? 145230000 : 145210000, 'T'));
  for (const recItem &s : supplies) Relate(s, printer, 0, 1);
  TFormItemMore *page = Open(printer);
  ASSERT_NE(page, nullptr);
  TAdvStringGrid *fit = page->sgFit;
  EXPECT_EQ(fit->RowCount(), 1 + 500 + 1);
  EXPECT_EQ(fit->Cells(6, fit->RowCount() - 1), "There are more than 500 records.");
  EXPECT_EQ(fit->Colors(6, fit->RowCount() - 1), TFormItemMore::kNoticeColour);
  // The 501st item has no row, but the tree offers its category.
  EXPECT_GE(page->CategoryCodes.IndexOf("145230000"), 0);
  bool inTree = false;
  for (int r = 0; r < page->FormIndex->sg->RowCount(); ++r) inTree |= page->FormIndex->sg->Cells(0, r) == "145230000";
  EXPECT_TRUE(inTree);

  // The notice stays under every choice of the tree (the first one made at
  // the opening too), also where no shown row is in the category.
  TAdvStringGrid *tree = page->FormIndex->sg;
  for (int row = -1; row < tree->RowCount(); ++row) {
    if (row >= 0) page->FormIndex->sgClick(row);
    SCOPED_TRACE(row < 0 ? std::string("at the opening") : tree->Cells(0, row));
    const int notice = fit->RowCount() - 1;
    EXPECT_GT(fit->RowHeight(notice), 0);
    EXPECT_FALSE(page->pnlFit->isHidden());
  }
}

// Whatever is hidden or shown in which order, each shown list is as tall as
// its rows plus the margin, and a scroll bar of its own is there only when its
// columns are wider than it is.
// Tab reached the category tree on the left last, after the lists in the
// middle and the item panel on the right: it comes first, after the main
// window's own controls, and the item panel ends the page.
TEST_F(ItemPage, TabStartsAtTheTreeOnTheLeft) {
  const recItem supply = FindProduct([](const recItem &it) { return it.SKU == "CX-530PB"; });
  main->resize(1024, 768);
  main->show();
  TFormItemMore *page = Open(supply);
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  main->sgFavBrand->setFocus();
  std::vector<QWidget *> chain;
  for (int i = 0; i < 12 && QApplication::focusWidget() != main->edtSeek; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    chain.push_back(QApplication::focusWidget());
  }
  ASSERT_GE(chain.size(), 3u);
  EXPECT_EQ(chain.front(), page->FormIndex->sg);
  // The first list in the scroll box; the box itself is no stop, which
  // showed nothing.
  EXPECT_NE(qobject_cast<TAdvStringGrid *>(chain[1]), nullptr);
  EXPECT_TRUE(page->sb->isAncestorOf(chain[1]));
  EXPECT_EQ(chain[chain.size() - 2], page->FormItem->sg);
  EXPECT_EQ(chain.back(), main->edtSeek);
  EXPECT_EQ(page->focusPolicy(), Qt::NoFocus);
}

TEST_F(ItemPage, ListsFitTheirRowsAfterAnyOrderOfChoices) {
  const recItem supply = FindProduct([](const recItem &it) { return it.SKU == "CX-530PB"; });
  recBrand colorwise;
  TDB61 &db = *main->DB;
  db.Brands.SetPosition(0);
  while (db.Brands.ReadRecordTo(colorwise) && colorwise.Name != "Colorwise") {
  }
  ASSERT_EQ(colorwise.Name, "Colorwise");
  main->AddIgnoredBrand(colorwise.Id);
  for (const QSize size : {QSize(1024, 768), QSize(1920, 1080), QSize(800, 600)}) {
    SCOPED_TRACE(size.width());
    main->ClosePageByCaption(main->ItemPageCaption(supply));
    main->resize(size);
    main->show();
    TFormItemMore *page = Open(supply);
    ASSERT_NE(page, nullptr);
    const auto check = [&](const char *when) {
      for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
      for (TAdvStringGrid *g : {page->sgFit, page->sgIdent, page->sgSim, page->sgConFit}) {
        QWidget *panel = g->parentWidget();
        if (panel->isHidden()) continue;
        SCOPED_TRACE(std::string(when) + " " + g->objectName().toStdString());
        const bool bar = g->horizontalScrollBar()->isVisible();
        // The margin: the grid's top (below the heading, as tall as its face
        // needs) and 10 below.
        EXPECT_EQ(panel->height(), g->y() + SumOfRowHeights(g) + 10 + (bar ? g->HorizontalScrollBarHeight() : 0));
        EXPECT_FALSE(g->verticalScrollBar()->isVisible());
        long columns = 0;
        for (int c = 0; c < g->ColCount(); ++c) columns += g->ColWidth(c);
        EXPECT_EQ(bar, columns > g->viewport()->width());
      }
    };
    check("opened");
    TAdvStringGrid *tree = page->FormIndex->sg;
    std::vector<int> rows;
    for (int r = 0; r < tree->RowCount(); ++r) rows.push_back(r);
    for (const bool reversed : {false, true}) {
      if (reversed) std::reverse(rows.begin(), rows.end());
      for (int r : rows) {
        page->FormIndex->sgClick(r);
        check(tree->Cells(0, r).c_str());
      }
    }
    page->lblIgnoredItemsClick();
    check("message");
    main->resize(size.width() - 200, size.height());
    check("narrower");
    for (int r : rows) {
      page->FormIndex->sgClick(r);
      check(tree->Cells(0, r).c_str());
    }
  }
}

// The ignore link shows its whole caption at the panel's right edge, and the
// title stops before the icons, whole as the tool tip.
TEST_F(ItemPage, IgnoreLinkAndTitleAreNotCutOff) {
  const recItem printer = Item(oem, 145110000);
  const recItem x = Item(com, 145210000, 'T');
  Relate(x, printer, 0, 1);
  recItem longName = Item(oem, 145210000);
  longName = AppendItem(*main->DB, longName, std::string(200, 'W'));
  Relate(longName, printer, 0, 1);
  main->resize(1024, 768);
  main->show();
  for (const recItem &item : {printer, longName}) {
    TFormItemMore *page = Open(item);
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    const bool isLong = item.Id == longName.Id;
    EXPECT_EQ(page->lblTitle->CaptionElided(), isLong);
    EXPECT_EQ(page->lblTitle->toolTip(), isLong ? page->lblTitle->Caption() : QString());
  }
  TFormItemMore *page = Open(printer);
  const int detailWidth = page->pnlItem->width();
  // In a wider or larger face as well: the link then needs more room than a
  // narrow list has and takes a second line.
  for (const testsupport::TestFace &face : testsupport::TestFaces()) {
    SCOPED_TRACE(face.name);
    page->setFont(face.font);
    for (int width : {1024, 700, 0}) {
      // 0: the detail panel dragged wide, which leaves the lists little room.
      const bool narrow = width == 0;
      main->resize(narrow ? 700 : width, 768);
      ::SetWidth(page->pnlItem, narrow ? detailWidth + 300 : detailWidth);
      QCoreApplication::processEvents();
      page->sgFit->SelectRows(1, 1);
      for (int r = 1; r < page->sgFit->RowCount(); ++r)
        if (page->sgFit->Cells(1, r) == std::to_string(x.Id)) page->sgFit->SelectRows(r, 1);
      page->ShownItemId = 0;
      page->sgClick(page->sgFit);
      for (int click = 0; click < 2; ++click) {
        QLabel *link = page->lblIgnFit;
        ASSERT_FALSE(link->text().isEmpty());
        const QFontMetrics metrics = link->fontMetrics();
        const int oneLine = metrics.horizontalAdvance(link->text());
        // One line where the panel has room for it beside the list's margins,
        // else whole words on as many lines as it takes, every one shown.
        if (oneLine <= page->pnlFit->width() - 2 * page->sgFit->x()) {
          EXPECT_GE(link->width(), oneLine) << link->text().toStdString();
          EXPECT_LT(link->height(), 2 * metrics.lineSpacing()) << "one line";
        } else {
          int word = 0;
          for (const QString &w : link->text().split(' ')) word = std::max(word, metrics.horizontalAdvance(w));
          EXPECT_GE(link->width(), word) << link->text().toStdString();
          EXPECT_GE(link->height(), link->heightForWidth(link->width())) << "every line shown";
        }
        EXPECT_GE(link->height(), metrics.height());
        EXPECT_GE(link->x(), 0);
        EXPECT_LE(link->x() + link->width(), page->pnlFit->width()) << width;
        // The heading gives way to the link: shortened, whole as its tool tip.
        TLabel *heading = page->lblFit;
        EXPECT_LE(heading->x() + heading->width(), link->x()) << width;
        EXPECT_GE(heading->height(), heading->fontMetrics().height()) << "not cut at the foot";
        EXPECT_EQ(heading->Caption().toStdString(), Text(50074233));
        const bool cut = heading->fontMetrics().horizontalAdvance(heading->Caption()) > heading->width();
        EXPECT_EQ(heading->CaptionElided(), cut) << width;
        EXPECT_EQ(heading->toolTip(), cut ? heading->Caption() : QString()) << width;
        if (narrow && click == 1) {
          EXPECT_TRUE(cut) << "the longer link leaves a narrow list's heading too little room";
        }
        // The list starts below both, its rows all shown.
        EXPECT_GT(page->sgFit->y(), link->geometry().bottom()) << width;
        EXPECT_GT(page->sgFit->y(), heading->geometry().bottom()) << width;
        EXPECT_EQ(page->sgFit->verticalScrollBar()->maximum(), 0) << width;
        page->lblIgnClick(page->lblIgnFit);
      }
    }
  }
}

// Ignore links and tree choices in any order: a list shows exactly its rows in
// the chosen category, less the brands its link hid while they stay ignored.
TEST_F(ItemPage, IgnoreLinksAndCategoryChoicesInAnyOrder) {
  const recItem printer = Item(oem, 145110000);
  std::vector<recItem> fits;
  for (const std::int32_t brand : {oem, com, com2})
    for (const std::int32_t category : {145210000, 145220000})
      for (int i = 0; i < 2; ++i) fits.push_back(Item(brand, category, brand == oem ? 'F' : 'T'));
  for (const recItem &x : fits) Relate(x, printer, 0, 1);

  enum Kind { Click, Choose, Ignore };
  struct Step {
    Kind kind;
    std::int32_t arg;  // Click: a brand (its first row); Choose: a tree code, 0 the first row
  };
  const std::vector<std::pair<const char *, std::vector<Step>>> cases = {
      {"another row selected by the choice", {{Click, 0}, {Choose, 145210000}, {Ignore, 0}}},
      {"hidden through later choices", {{Click, 1}, {Ignore, 0}, {Choose, 145220000}, {Choose, 145200000}}},
      {"two brands, then shown again", {{Click, 0}, {Ignore, 0}, {Click, 1}, {Ignore, 0}, {Choose, 145210000},
                                       {Ignore, 0}, {Choose, 145200000}}},
  };
  const std::array<std::int32_t, 2> brands = {com, com2};
  for (const auto &[name, steps] : cases) {
    SCOPED_TRACE(name);
    while (main->IgnoredBrands->Count() > 0) main->RemoveIgnoredBrand(std::stoi((*main->IgnoredBrands)[0]));
    main->ClosePageByCaption(main->ItemPageCaption(printer));
    TFormItemMore *page = Open(printer);
    ASSERT_NE(page, nullptr);
    TAdvStringGrid *fit = page->sgFit;
    TCategoryRange range = CategoryRange(std::stoi(page->FormIndex->sg->Cells(0, 0)));
    std::set<std::int32_t> hidden;
    std::int32_t clicked = 0;
    for (const Step &step : steps) {
      if (step.kind == Click) {
        clicked = brands[static_cast<std::size_t>(step.arg)];
        int row = -1;
        for (int r = fit->RowCount() - 1; r >= 1; --r)
          if (fit->RowHeight(r) > 0 && main->DB->Items.GetRecord(std::stoi(fit->Cells(1, r))).BrandId == clicked)
            row = r;
        ASSERT_GE(row, 1);
        fit->SelectRows(row, 1);
        page->sgClick(fit);
      } else if (step.kind == Choose) {
        for (int r = 0; r < page->FormIndex->sg->RowCount(); ++r)
          if (page->FormIndex->sg->Cells(0, r) == std::to_string(step.arg)) page->FormIndex->sgClick(r);
        range = CategoryRange(step.arg);
      } else {
        page->lblIgnClick(page->lblIgnFit);
        if (hidden.count(clicked))
          hidden.erase(clicked);
        else
          hidden.insert(clicked);
        EXPECT_EQ(page->lblIgnFit->Caption().toStdString(),
                  (hidden.count(clicked) ? "Show " + BrandName(clicked) + " again" : "Ignore " + BrandName(clicked)));
      }
      std::set<std::int32_t> expected;
      for (const recItem &x : fits)
        if (range.Contains(x.Category) && !hidden.count(x.BrandId)) expected.insert(x.Id);
      const std::vector<std::int32_t> shown = ShownIds(fit);
      EXPECT_EQ(std::set<std::int32_t>(shown.begin(), shown.end()), expected);
      EXPECT_EQ(fit->Tag(), static_cast<int>(expected.size()));
      EXPECT_GT(fit->RowHeight(fit->Selection().Top), 0) << "the selection is on a shown row";
    }
  }
}

// Nothing fills the article-number column on this page: it stays hidden,
// also with a reseller chosen.
TEST_F(ItemPage, ArticleColumnHiddenWhileEmpty) {
  const recItem printer = Item(oem, 145110000);
  Relate(Item(com, 145210000, 'T'), printer, 0, 1);
  for (const std::uint16_t reseller : {std::uint16_t(65535), std::uint16_t(1)}) {
    main->Reseller = reseller;
    main->ClosePageByCaption(main->ItemPageCaption(printer));
    TFormItemMore *page = Open(printer);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->sgFit->ColWidth(2), 0) << reseller;
    EXPECT_GT(page->sgFit->ColWidth(3), 0);
  }
}

TEST_F(ItemPage, FirstFocusAndWheelMoveTheScrollBox) {
  const recItem printer = Item(oem, 145110000);
  // Sixty rows make the page taller than the 700 pixel window, so the scroll box has somewhere to
  // go.
  for (int i = 0; i < 60; ++i) Relate(Item(com, 145210000, 'T'), printer, 0, 1);
  main->resize(1000, 700);
  main->show();
  TFormItemMore *page = Open(printer);
  ASSERT_NE(page, nullptr);
  // The pending layout work has to run before the scroll bar has its real range.
  QCoreApplication::processEvents();
  EXPECT_TRUE(page->tmrSetFirstFocus->Enabled());
  QScrollBar *bar = page->sb->verticalScrollBar();
  // The 30 pixel step checked below must not be cut short by the end of the range.
  ASSERT_GT(bar->maximum(), 60);
  // A wheel turn over a list moves the page, not the list.
  bool handled = false;
  page->sgFit->OnMouseWheelDown(page->sgFit, {}, QPoint(5, 5), handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(bar->value(), 30);
  // Moves the list away from its first row; together with the scroll position of 30 this makes the
  // reset by the timer visible.
  page->sgFit->SetRow(7);
  // Called directly instead of waiting for the timer. It switches the timer off, so the reset
  // happens once.
  page->tmrSetFirstFocusTimer();
  EXPECT_FALSE(page->tmrSetFirstFocus->Enabled());
  EXPECT_EQ(page->sgFit->Row(), 1);
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(ItemPage, IgnoredBrandsAreCountedOnceAndShownOnRequest) {
  const recItem supply = Item(oem, 145210000);
  const recItem printer = Item(oem, 145110000);
  const recItem twice = Item(com, 145210000, 'T');
  const recItem other = Item(com, 145220000, 'T');
  const recItem kept = Item(com2, 145210000, 'T');
  Relate(printer, supply, 0, 1);
  // The same item is related twice, once for each list, but must add just one to the count.
  Relate(supply, twice, 0, 3);
  Relate(supply, twice, 0, 4);
  Relate(supply, other, 0, 5);
  Relate(supply, kept, 0, 3);
  main->AddIgnoredBrand(com);

  TFormItemMore *page = Open(supply);
  ASSERT_NE(page, nullptr);
  // The two are twice and other, although three relations lead to them. The OEM printer and the
  // com2 item are not ignored.
  EXPECT_EQ(page->IgnoredCount, 2);
  EXPECT_FALSE(page->pnlIgnoredItems->isHidden());
  EXPECT_EQ(page->lblIgnoredItems->Caption().toStdString(),
            "2 items of ignored brands are hidden. Click here to show them.");
  EXPECT_EQ(ShownIds(page->sgIdent), std::vector<std::int32_t>({kept.Id}));
  // The only item of this list is of the ignored brand, so nothing is left to show and the panel
  // goes.
  EXPECT_TRUE(page->pnlSim->isHidden());

  // A category chosen in the tree, then the message: the lists show all
  // again and the tree's shading goes with the choice.
  TFormIndex *tree = page->FormIndex;
  int keptRow = -1;
  for (int r = 0; r < tree->sg->RowCount(); ++r)
    if (tree->sg->Cells(0, r) == "145210000") keptRow = r;
  ASSERT_GE(keptRow, 0);
  tree->sgClick(keptRow);
  EXPECT_EQ(tree->sg->RowColor(keptRow), tree->sg->SelectionColor());
  page->lblIgnoredItemsClick();
  EXPECT_TRUE(page->pnlIgnoredItems->isHidden());
  // All of kept, twice and other are back, including other from 145220000, which shows that the
  // tree's narrowing was dropped too.
  EXPECT_EQ(ShownIds(page->sgIdent).size(), 3u);
  EXPECT_EQ(ShownIds(page->sgSim), std::vector<std::int32_t>({twice.Id}));
  EXPECT_EQ(tree->SelectedRow, -1);
  for (int r = 0; r < tree->sg->RowCount(); ++r) EXPECT_NE(tree->sg->RowColor(r), tree->sg->SelectionColor());
  // This works as a new choice only because the message cleared the old one; a repeated click on
  // the chosen row does nothing. Within 145210000 are kept and twice, while other falls outside.
  tree->sgClick(keptRow);
  EXPECT_EQ(ShownIds(page->sgIdent).size(), 2u);
}

TEST_F(ItemPage, ClickShowsTheItemAndOffersToIgnoreACompatibleBrand) {
  const recItem supply = Item(oem, 145210000);
  const recItem printer = Item(oem, 145110000);
  const recItem a = Item(com, 145210000, 'T');
  const recItem b = Item(com, 145210000, 'T');
  const recItem c = Item(com2, 145210000, 'T');
  Relate(printer, supply, 0, 1);
  for (const recItem &x : {a, b, c}) Relate(supply, x, 0, 3);
  Relate(supply, a, 0, 4);
  TFormItemMore *page = Open(supply);
  ASSERT_NE(page, nullptr);
  // The similar list's link names the same brand first.
  page->sgSim->SelectRows(1, 1);
  page->sgClick(page->sgSim);
  EXPECT_EQ(page->lblIgnSim->Caption().toStdString(), "Ignore " + BrandName(com));
  page->sgFit->SelectRows(1, 1);
  page->sgClick(page->sgFit);
  TAdvStringGrid *ident = page->sgIdent;
  int rowA = -1;
  for (int r = 1; r < ident->RowCount(); ++r)
    if (ident->Cells(1, r) == std::to_string(a.Id)) rowA = r;
  ASSERT_GE(rowA, 1);
  ident->SelectRows(rowA, 1);
  page->sgClick(ident);
  EXPECT_EQ(page->FormItem->Item.Id, a.Id);
  EXPECT_EQ(page->ShownItemId, a.Id);
  EXPECT_EQ(page->lblIgnIdent->Caption().toStdString(), "Ignore " + BrandName(com));
  EXPECT_TRUE(page->lblIgnFit->Caption().isEmpty());

  page->lblIgnClick(page->lblIgnIdent);
  EXPECT_TRUE(main->IsIgnoredBrand(com));
  EXPECT_EQ(ShownIds(ident), std::vector<std::int32_t>({c.Id}));
  EXPECT_EQ(page->lblIgnIdent->Caption().toStdString(), "Show " + BrandName(com) + " again");
  EXPECT_EQ(page->lblIgnSim->Caption(), page->lblIgnIdent->Caption()) << "every link naming the brand";
  // Shown again: the rows come back at once; ignored again: gone again.
  page->lblIgnClick(page->lblIgnIdent);
  EXPECT_FALSE(main->IsIgnoredBrand(com));
  EXPECT_EQ(ShownIds(ident).size(), 3u);
  page->lblIgnClick(page->lblIgnIdent);
  EXPECT_EQ(ShownIds(ident), std::vector<std::int32_t>({c.Id}));

  // The printer's own brand is no compatible one: nothing to ignore.
  page->sgFit->SelectRows(1, 1);
  page->sgClick(page->sgFit);
  EXPECT_EQ(page->FormItem->Item.Id, printer.Id);
  EXPECT_TRUE(page->lblIgnFit->Caption().isEmpty());

  // The next open counts the ignored items.
  main->ClosePageByCaption(main->ItemPageCaption(supply));
  page = Open(supply);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->IgnoredCount, 2);
  EXPECT_FALSE(page->pnlIgnoredItems->isHidden());
}

// A click on a list's header row selects nothing, so it shows nothing: the
// detail panel stayed on the page item until then, and jumped to the list's
// first row.
TEST_F(ItemPage, ClickOnAListsHeaderLeavesTheDetailPanelAsItWas) {
  const recItem supply = Item(oem, 145210000);
  const recItem printer = Item(oem, 145110000);
  Relate(printer, supply, 0, 1);
  main->show();
  TFormItemMore *page = Open(supply);
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  TAdvStringGrid *fit = page->sgFit;
  ASSERT_TRUE(fit->isVisible());
  ASSERT_EQ(page->FormItem->Item.Id, supply.Id);
  QTest::mouseClick(fit->viewport(), Qt::LeftButton, {}, fit->CellRect(4, 0).center());
  EXPECT_EQ(page->FormItem->Item.Id, supply.Id);
  // A click on the row shows its item.
  QTest::mouseClick(fit->viewport(), Qt::LeftButton, {}, fit->CellRect(4, 1).center());
  EXPECT_EQ(page->FormItem->Item.Id, printer.Id);
}

// A message longer than the page is wide wraps within the page, and its panel
// grows to show every line; a short one keeps the panel's own height.
TEST_F(ItemPage, IgnoredItemsMessageShowsWholeAtAnyWidth) {
  recItem it;
  it.Id = nextId++;
  it.Type = 2;
  it.BrandId = oem;
  it.Category = 145210000;
  it.SKU = std::string(40, 'W') + " " + std::string(40, 'W') + " " + std::string(40, 'W');
  const recItem lonely = AppendItem(*main->DB, it, "Test item");
  TFormItemMore *page = Open(lonely);
  ASSERT_NE(page, nullptr);
  TLabel *label = page->lblIgnoredItems;
  const auto wholeShown = [&] {
    const int room = page->pnlIgnoredItems->width() - label->x();
    EXPECT_LE(label->x() + label->width(), page->pnlIgnoredItems->width()) << "the text ends inside the page";
    EXPECT_GE(label->height(), label->heightForWidth(label->width())) << "every line of it";
    EXPECT_LE(label->y() + label->height(), page->pnlIgnoredItems->height());
    return room;
  };
  ASSERT_GT(label->fontMetrics().horizontalAdvance(label->Caption()), page->pnlIgnoredItems->width());
  wholeShown();
  EXPECT_GT(page->pnlIgnoredItems->height(), 23);
  // Wider: fewer lines, a lower panel, never below its own height.
  const int before = page->pnlIgnoredItems->height();
  main->SetClientSize(1900, 754);
  QCoreApplication::processEvents();
  wholeShown();
  EXPECT_LE(page->pnlIgnoredItems->height(), before);
  EXPECT_GE(page->pnlIgnoredItems->height(), 23);
}

TEST_F(ItemPage, EmptyPageSaysSoAndTheMessageBringsIgnoredItemsBack) {
  const recItem lonely = Item(oem, 145210000);
  TFormItemMore *page = Open(lonely);
  ASSERT_NE(page, nullptr);
  const std::string norec =
      listcells::FormatOne(main->DB->GetTextByName("NOREC"), main->ItemPageCaption(lonely));
  // An empty text would make the comparison with the label meaningless.
  ASSERT_FALSE(norec.empty());
  // Both sides are compared as single-byte text, the form in which the catalogue returns its
  // strings.
  EXPECT_EQ(QStringToAnsi(page->lblIgnoredItems->Caption()), norec);
  EXPECT_FALSE(page->pnlIgnoredItems->isHidden());
  for (QWidget *w : std::initializer_list<QWidget *>{page->pnlIndex, page->pnlItem, page->imgPrint, page->imgExt,
                                                      page->pnlFit, page->pnlIdent, page->pnlSim, page->pnlConFit})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();

  // Every related item ignored: the same text; a click lists them.
  const recItem supply = Item(oem, 145220000);
  const recItem x = Item(com, 145220000, 'T');
  Relate(supply, x, 0, 4);
  // Has to come before the page is opened, because the count of ignored items is taken then.
  main->AddIgnoredBrand(com);
  page = Open(supply);
  ASSERT_NE(page, nullptr);
  // The one hidden item is counted, yet the label shows the text for no records and not the count,
  // since no list has anything left.
  EXPECT_EQ(page->IgnoredCount, 1);
  EXPECT_EQ(QStringToAnsi(page->lblIgnoredItems->Caption()),
            listcells::FormatOne(main->DB->GetTextByName("NOREC"), main->ItemPageCaption(supply)));
  EXPECT_TRUE(page->pnlIndex->isHidden());
  page->lblIgnoredItemsClick();
  // Subtype 4 puts x in the sim list, so of the four list panels that one must be visible again.
  EXPECT_EQ(ShownIds(page->sgSim), std::vector<std::int32_t>({x.Id}));
  for (QWidget *w : std::initializer_list<QWidget *>{page->pnlIndex, page->pnlItem, page->imgPrint, page->imgExt,
                                                      page->pnlSim})
    EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
  EXPECT_TRUE(page->pnlIgnoredItems->isHidden());
}

// A printer's page opens narrowed to the tree's first category, which may
// hide the list's first row: the first focus lands on the first row shown.
TEST_F(ItemPage, FirstFocusLandsOnAShownRow) {
  const recItem printer = Item(oem, 145110000);
  // Sorted first (own brand), but a supply; the printer below is of another
  // brand and sorts after it.
  const recItem supply = Item(oem, 145210000);
  const recItem other = Item(com, 145120000, 'T');
  Relate(supply, printer, 0, 1);
  Relate(other, printer, 0, 1);
  TFormItemMore *page = Open(printer);
  ASSERT_NE(page, nullptr);
  TAdvStringGrid *fit = page->sgFit;
  ASSERT_EQ(fit->RowCount(), 3);
  ASSERT_EQ(fit->Cells(1, 1), std::to_string(supply.Id));
  // The first tree row (the printers) hides the supply.
  ASSERT_EQ(fit->RowHeight(1), 0);
  ASSERT_GT(fit->RowHeight(2), 0);
  page->tmrSetFirstFocusTimer();
  EXPECT_EQ(fit->Row(), 2);
  EXPECT_EQ(fit->Selection().Top, 2);
  // A click there shows the row the user sees.
  page->sgClick(fit);
  EXPECT_EQ(page->FormItem->Item.Id, other.Id);
}

// The first focus waits 100 ms; keys or a click given meanwhile outside the
// page win (the printer list took the keys from the search field the user had
// clicked into, and the rest of the search went into the list).
TEST_F(ItemPage, FirstFocusLeavesTheKeysWhereTheUserWentMeanwhile) {
  const recItem printer = Item(oem, 145110000);
  Relate(Item(com, 145210000, 'T'), printer, 0, 1);
  main->resize(1000, 700);
  main->show();
  QApplication::setActiveWindow(main);
  for (const bool typed : {false, true}) {
    SCOPED_TRACE(typed ? "clicked into the search field and typed" : "nothing done");
    main->edtSeek->SetText("");
    TFormItemMore *page = Open(printer);
    ASSERT_NE(page, nullptr);
    QCoreApplication::processEvents();
    if (typed) {
      QTest::mouseClick(main->edtSeek, Qt::LeftButton);
      QTest::keyClicks(main->edtSeek, "toner");
    }
    QCoreApplication::processEvents();
    clock->Advance(100);
    QWidget *focused = QApplication::focusWidget();
    if (typed) {
      EXPECT_EQ(focused, main->edtSeek);
      QTest::keyClicks(main->edtSeek, " cyan");
      EXPECT_EQ(main->edtSeek->Text(), "toner cyan");
    } else {
      EXPECT_EQ(focused, page->sgFit);
    }
    // Opened anew by the next case.
    main->ClosePageByCaption(main->tabSet->TabCaption(main->tabSet->TabIndex()));
  }
  main->hide();
}

// A brand ignored or shown again on another page while this one was open:
// the link still offers what it did, and a click does what it says instead
// of turning the brand's new state round.
TEST_F(ItemPage, AnIgnoreLinkOutOfStepDoesWhatItSays) {
  const recItem printer = Item(oem, 145110000);
  const recItem own = Item(oem, 145210000);
  const recItem x = Item(com, 145210000, 'T');
  Relate(own, printer, 0, 1);
  Relate(x, printer, 0, 1);
  const std::string ignore = "Ignore " + BrandName(com), showAgain = "Show " + BrandName(com) + " again";
  struct Case {
    const char *name;
    bool ignoredHere;  // the page's link hid the brand first
  };
  for (const Case c : {Case{"shown again elsewhere", true}, Case{"ignored elsewhere", false}}) {
    SCOPED_TRACE(c.name);
    while (main->IgnoredBrands->Count() > 0) main->RemoveIgnoredBrand(std::stoi((*main->IgnoredBrands)[0]));
    main->ClosePageByCaption(main->ItemPageCaption(printer));
    TFormItemMore *page = Open(printer);
    ASSERT_NE(page, nullptr);
    TAdvStringGrid *fit = page->sgFit;
    ASSERT_EQ(fit->Cells(1, 2), std::to_string(x.Id));
    fit->SelectRows(2, 1);
    page->sgClick(fit);
    if (c.ignoredHere) {
      page->lblIgnClick(page->lblIgnFit);
      ASSERT_EQ(page->lblIgnFit->Caption().toStdString(), showAgain);
      main->RemoveIgnoredBrand(com);
    } else {
      ASSERT_EQ(page->lblIgnFit->Caption().toStdString(), ignore);
      main->AddIgnoredBrand(com);
    }
    page->lblIgnClick(page->lblIgnFit);
    // "Show again" leaves the brand shown and its rows back; "Ignore" leaves
    // it ignored and its rows hidden.
    const bool wantIgnored = !c.ignoredHere;
    EXPECT_EQ(main->IsIgnoredBrand(com), wantIgnored);
    EXPECT_EQ(fit->RowHeight(2) == 0, wantIgnored);
    EXPECT_EQ(page->lblIgnFit->Caption().toStdString(), wantIgnored ? showAgain : ignore);
  }
}

}  // namespace
