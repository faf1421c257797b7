// The category page: the brand list, exact category match, the word filter and
// its timer, sorting, the article column and the row that the panel shows.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <set>
#include <vector>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ListCells.h"
#include "PageFixture.h"
#include "Tabs.h"
#include "UFormCategory.h"
#include "UFormItem.h"

namespace grouppagetest {
namespace {

// Drives the category page against the fixture's database with a few products added, and reads the
// results back from its grids. Records are added before the page is opened through the main
// window, because opening fills the brand list and the first product list. From there a brand
// click or the word filter replaces the product list, and ShownItemId follows one of its rows.
// Handlers are called directly where only the outcome matters, while the timer test types real
// keys and moves the test clock.
constexpr std::int32_t kCanon = 20000264, kEpson = 20000593, kBrandt = 20000229;
constexpr std::int32_t kTestCategory = 145288000;

// Keeps row order and blank rows, so it can check sorting; the placeholder of an empty list comes
// back as an empty string.
std::vector<std::string> Column(const TAdvStringGrid *grid, int col) {
  std::vector<std::string> out;
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) out.push_back(grid->Cells(col, r));
  return out;
}

// A row without an ID is the placeholder of an empty list and is skipped, so an empty list gives
// an empty set. The set also drops order and duplicates, which is why the filter test compares the
// grid's Tag as well.
std::set<std::string> SkusOf(const TAdvStringGrid *grid) {
  std::set<std::string> out;
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    if (!grid->Cells(0, r).empty()) out.insert(grid->Cells(3, r));
  return out;
}

class CategoryPage : public PageTest {
 protected:
  // EXPECT_NE does not stop the test, so a page of another type comes back as null and callers
  // assert on the result before they use its members.
  TFormCategory *Open(const recItem &category) {
    main->OpenCategoryPage(category);
    auto *page = dynamic_cast<TFormCategory *>(CurrentPage());
    EXPECT_NE(page, nullptr);
    return page;
  }

  // A category of its own with products of three brands, one in a
  // sub-category and one group item of the same code.
  recItem TestCategory() {
    recItem c;
    // The ID doubles as the code that the products carry in Category. This record itself is not
    // added to the table, only handed to the page.
    c.Id = kTestCategory;
    c.Type = 1;
    c.Category = 2001;
    c.LongText = "Test ribbons";
    Product(kCanon, "AB-100", "", "Ribbon black-100", "4012345678901");
    Product(kEpson, "ab-200", "zz9", "Ribbon red", "4099999999999");
    Product(kBrandt, "XY-300", "QQ1", "Tape blue 300", "");
    // Added after AB-100 although it sorts before it, so a list in table order would fail the sort
    // checks.
    Product(kCanon, "AB-050", "", "Ribbon blue", "");
    // Its code is 145288100, close above the category's own but not equal to it, so a range match
    // instead of an exact one would list it.
    Product(kCanon, "SUB-1", "", "Ribbon in a sub-category", "", kTestCategory + 100);
    recItem group;
    group.Id = NextId();
    group.Type = 1;
    // The same Category as the products but Type 1 instead of 2, so matching the code alone would
    // let it in.
    group.Category = kTestCategory;
    group.LongText = "Not a product";
    AddItem(group);
    return c;
  }
  recItem Product(std::int32_t brand, const std::string &sku, const std::string &code,
                  const std::string &name, const std::string &ean, std::int32_t category = kTestCategory) {
    recItem p;
    p.Id = NextId();
    p.Type = 2;
    p.BrandId = brand;
    p.Category = category;
    p.SKU = sku;
    p.Code = code;
    return AddItem(p, name, ean);
  }
  void Type(TFormCategory *page, const QString &text) { QTest::keyClicks(page->edtFilter, text); }
};

TEST_F(CategoryPage, BrandListAndFirstBrandsProducts) {
  TDB61 &db = *main->DB;
  TFormCategory *page = Open(TestCategory());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblTitle->Caption(), "Category Test ribbons");
  EXPECT_EQ(page->Caption(), "Test ribbons");
  EXPECT_EQ(Column(page->sgBrand, 0), (std::vector<std::string>{"Brandt", "Canon", "Epson"}));
  EXPECT_EQ(
      Column(page->sgBrand, 1),
      (std::vector<std::string>{std::to_string(kBrandt), std::to_string(kCanon), std::to_string(kEpson)}));
  EXPECT_EQ(page->sgBrand->ColWidth(1), 0);

  const std::vector<std::string> header = {"ID",
                                           "Article no.",
                                           db.GetText(99900127),
                                           "OEM",
                                           "Code",
                                           db.GetText(99900104),
                                           "EAN",
                                           db.GetText(99900495) + "/" + db.GetText(99900491),
                                           " "};
  EXPECT_EQ(page->sg->RowTexts(0), header);
  // The alphabetically first brand's products.
  EXPECT_EQ(SkusOf(page->sg), std::set<std::string>{"XY-300"});
  EXPECT_EQ(page->Subtitle, "Brandt");
  // Tag holds the number of listed products, which RowCount cannot tell because an empty list
  // still has one blank row.
  EXPECT_EQ(page->sg->Tag(), 1);
  EXPECT_EQ(page->ShownItemId, std::stoi(page->sg->Cells(0, 1)));
  ASSERT_NE(page->FormItem, nullptr);
  EXPECT_EQ(page->FormItem->parentWidget(), page->pnlItem);
  EXPECT_EQ(page->FormItem->Item.Id, page->ShownItemId);
  EXPECT_EQ(page->sg->Cells(2, 1), "<a href=\"20000229\">Brandt</a>");
  EXPECT_EQ(page->sg->Cells(4, 1), "QQ1");
  EXPECT_EQ(page->sg->Cells(5, 1), "<a href=\"" + page->sg->Cells(0, 1) + "\">Tape blue 300</a>");
  EXPECT_EQ(page->sg->Cells(8, 1), "Tape blue 300");
  EXPECT_EQ(page->sg->RowColor(1), clWhite);
  for (int col : {0, 1, 8}) EXPECT_EQ(page->sg->ColWidth(col), 0) << col;

  // Another brand: its products only (the sub-category's product is not one), sorted by SKU.
  page->sgBrand->SelectRows(1, 1);
  page->edtFilter->SetText("ribbon");
  // The brand grid has no header row, so the selected row 1 is the second brand, Canon. The filter
  // text set just before must be gone after the click.
  page->sgBrandClick();
  EXPECT_EQ(page->edtFilter->Text(), "");
  EXPECT_EQ(page->Subtitle, "Canon");
  EXPECT_EQ(Column(page->sg, 3), (std::vector<std::string>{"AB-050", "AB-100"}));
  EXPECT_EQ(page->ShownItemId, std::stoi(page->sg->Cells(0, 1)));
  EXPECT_EQ(page->sg->Cells(6, 2), "4012345678901");
}

// Tab went from the word filter to the list of products on the right and only
// then back to the brands below the filter.
TEST_F(CategoryPage, TabGoesFromTheFilterToTheBrandsThenTheList) {
  TFormCategory *page = Open(TestCategory());
  ASSERT_NE(page, nullptr);
  main->show();
  QCoreApplication::processEvents();
  page->edtFilter->setFocus();
  std::vector<QWidget *> chain{QApplication::focusWidget()};
  for (int i = 0; i < 2; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    chain.push_back(QApplication::focusWidget());
  }
  EXPECT_EQ(chain, (std::vector<QWidget *>{page->edtFilter, page->sgBrand, page->sg}));
}

TEST_F(CategoryPage, CategoryWithoutOwnProductsOpensEmpty) {
  // Ink (145220000) has products only in its sub-categories.
  TFormCategory *page = Open(main->DB->Items.GetRecord(145220000));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->Caption(), "Ink");
  EXPECT_EQ(page->sgBrand->RowCount(), 1);
  EXPECT_EQ(page->sgBrand->Cells(0, 0), "");
  EXPECT_EQ(page->sg->Tag(), 0);
  EXPECT_EQ(page->sg->RowCount(), 2);
  EXPECT_EQ(page->sg->Cells(0, 1), "");
  EXPECT_EQ(page->ShownItemId, 0);
  EXPECT_TRUE(page->FormItem->isHidden());
  // A click on the empty brand list and a filter run find nothing either.
  page->sgBrandClick();
  page->edtFilter->SetText(" ");
  page->tmrSeekTimer();
  EXPECT_EQ(page->sg->Tag(), 0);
}

TEST_F(CategoryPage, WordFilterOverEveryBrand) {
  struct Case {
    const char *text;
    std::set<std::string> skus;
  } cases[] = {
      {"-ribbon", {"AB-100", "ab-200", "AB-050"}},
      {"ribbon - blue", {"AB-050"}},           // a pasted name
      {"ribbon            blue", {"AB-050"}},  // more blanks than one pass collapses
      {"ribbon-", {"AB-100", "ab-200", "AB-050"}},
      {"ribbon100", {"AB-100"}},
      {"ab", {"AB-100", "AB-050"}},  // the lower-case SKU is not upper-cased
      {"zz9", {}},                   // nor the lower-case Code
      {"4012", {"AB-100"}},          // the start of the EAN line
      {"2345", {}},                  // not its middle
      {"Blue", {"XY-300", "AB-050"}},
      {"qq1", {"XY-300"}},
      {"blue tape", {"XY-300"}},
      {"sub", {}},  // the sub-category's product is not a candidate
      {"Тонер", {}},
  };
  TFormCategory *page = Open(TestCategory());
  ASSERT_NE(page, nullptr);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    page->edtFilter->SetText(c.text);
    page->tmrSeekTimer();
    EXPECT_EQ(SkusOf(page->sg), c.skus);
    EXPECT_EQ(page->sg->Tag(), static_cast<int>(c.skus.size()));
    // An empty list shows no item (not the empty record).
    EXPECT_EQ(page->FormItem->isHidden(), c.skus.empty());
    EXPECT_EQ(page->ShownItemId == 0, c.skus.empty());
    // The print-out's second line stays the brand chosen before.
    EXPECT_EQ(page->Subtitle, "Brandt");
  }
  page->edtFilter->SetText("blue");
  page->tmrSeekTimer();
  for (const char *text : {"   ", "-"}) {
    SCOPED_TRACE(text);
    page->edtFilter->SetText(text);
    page->tmrSeekTimer();
    EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"XY-300", "AB-050"}));
  }
}

// The pause is 500 ms on the test clock and starts again with a key. Here 300 + 499 = 799 ms pass
// after the first keys with the list unchanged, and one more millisecond runs the filter.
TEST_F(CategoryPage, FilterTimerAndEnter) {
  TFormCategory *page = Open(TestCategory());
  ASSERT_NE(page, nullptr);
  Type(page, "rib");
  EXPECT_TRUE(page->tmrSeek->Enabled());
  clock->Advance(300);
  Type(page, "bon");
  clock->Advance(499);
  // Restarted by the last character: still the first brand's list.
  EXPECT_EQ(SkusOf(page->sg), std::set<std::string>{"XY-300"});
  clock->Advance(1);
  EXPECT_FALSE(page->tmrSeek->Enabled());
  EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"AB-100", "ab-200", "AB-050"}));
  // Sorted by brand, then SKU.
  EXPECT_EQ(Column(page->sg, 3), (std::vector<std::string>{"AB-050", "AB-100", "ab-200"}));

  // Enter filters at once.
  page->edtFilter->SetText("");
  Type(page, "blue");
  QTest::keyClick(page->edtFilter, Qt::Key_Return);
  EXPECT_FALSE(page->tmrSeek->Enabled());
  EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"XY-300", "AB-050"}));

  // An emptied edit and the pause leave the list as it is.
  page->edtFilter->SetText("x");
  QTest::keyClick(page->edtFilter, Qt::Key_Backspace);
  EXPECT_EQ(page->edtFilter->Text(), "");
  // If an empty edit were treated like a blank one, all four products would be listed now.
  clock->Advance(500);
  EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"XY-300", "AB-050"}));

  // A brand click before the pause empties the edit: the timer then changes nothing.
  Type(page, "ribbon");
  page->sgBrandClick();
  clock->Advance(500);
  EXPECT_EQ(SkusOf(page->sg), std::set<std::string>{"XY-300"});
}

// The pause started only with a typed character: after Delete or a paste the
// edit showed one filter and the list the one before.
TEST_F(CategoryPage, EveryChangeOfTheFilterTextStartsThePause) {
  TFormCategory *page = Open(TestCategory());
  ASSERT_NE(page, nullptr);
  page->show();
  Type(page, "xblue");
  clock->Advance(500);
  EXPECT_TRUE(SkusOf(page->sg).empty());
  page->edtFilter->setFocus();
  QTest::keyClick(page->edtFilter, Qt::Key_Home);
  QTest::keyClick(page->edtFilter, Qt::Key_Delete);
  ASSERT_EQ(page->edtFilter->Text(), "blue");
  clock->Advance(500);
  EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"XY-300", "AB-050"}));
  QApplication::clipboard()->setText("ribbon");
  page->edtFilter->selectAll();
  page->edtFilter->paste();
  ASSERT_EQ(page->edtFilter->Text(), "ribbon");
  clock->Advance(500);
  EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"AB-100", "ab-200", "AB-050"}));
  // A brand click empties the edit without starting the pause, which would
  // take the focus from the edit half a second later.
  page->sgBrandClick();
  EXPECT_FALSE(page->tmrSeek->Enabled());
}

// A pause that ends after the user went to the search field filters the list
// but leaves the keys there; it took the rest of the search into the list.
TEST_F(CategoryPage, FilterPauseLeavesTheKeysInTheSearchField) {
  main->show();
  QApplication::setActiveWindow(main);
  TFormCategory *page = Open(TestCategory());
  ASSERT_NE(page, nullptr);
  QCoreApplication::processEvents();
  page->edtFilter->setFocus();
  Type(page, "blue");
  main->edtSeek->setFocus();
  clock->Advance(500);
  EXPECT_EQ(SkusOf(page->sg), (std::set<std::string>{"XY-300", "AB-050"}));
  EXPECT_EQ(QApplication::focusWidget(), main->edtSeek);
  // From the edit the list takes them.
  page->edtFilter->setFocus();
  QTest::keyClick(page->edtFilter, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), page->sg);
  main->hide();
}

TEST_F(CategoryPage, PrintersSortByBrandThenName) {
  TFormCategory *page = Open(main->DB->Items.GetRecord(145110000));
  ASSERT_NE(page, nullptr);
  page->FillList(-1, TWordFilter());  // every brand's
  ASSERT_GT(page->sg->Tag(), 2);
  std::set<std::string> brands;
  for (int r = 1; r < page->sg->RowCount(); ++r) {
    brands.insert(listcells::StripOuterTag(page->sg->Cells(2, r)));
    EXPECT_EQ(main->DB->Items.GetRecord(std::stoi(page->sg->Cells(0, r))).Category, 145110000);
    if (r == 1) continue;
    const std::string before =
        listcells::StripOuterTag(page->sg->Cells(2, r - 1)) + page->sg->Cells(8, r - 1);
    const std::string now = listcells::StripOuterTag(page->sg->Cells(2, r)) + page->sg->Cells(8, r);
    EXPECT_LE(before, now) << r;
  }
  EXPECT_GT(brands.size(), 1u);
}

// Reseller 65535 hides the column and reseller 1 shows it, with either value of the switch. On the
// group page the switch value 1 hides it for reseller 1 too.
TEST_F(CategoryPage, ArticleColumnOnlyWithAReseller) {
  struct Case {
    std::uint16_t reseller;
    std::int32_t articleSwitch;
    bool shown;
  } cases[] = {{65535, 1, false}, {65535, 0, false}, {1, 0, true}, {1, 1, true}};
  const recItem category = TestCategory();
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.reseller) + "/" + std::to_string(c.articleSwitch));
    main->Reseller = c.reseller;
    main->Parameter.ArticleColumn = c.articleSwitch;
    // A page still open from the case before would just be selected again, with the column width
    // of the old settings.
    main->ClosePageByCaption(category.LongText);
    TFormCategory *page = Open(category);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->sg->ColWidth(1) > 0, c.shown);
    EXPECT_EQ(page->sg->Cells(1, 0), "Article no.");
    EXPECT_EQ(page->sg->Cells(1, 1), "");
  }
}

TEST_F(CategoryPage, LinksColumnAndClicks) {
  TDB61 &db = *main->DB;
  TFormCategory *page = Open(db.Items.GetRecord(145221000));
  ASSERT_NE(page, nullptr);
  page->edtFilter->SetText("RF-510BK");
  page->tmrSeekTimer();
  int row = -1;
  for (int r = 1; r < page->sg->RowCount(); ++r)
    if (page->sg->Cells(0, r) == "16000002") row = r;
  ASSERT_GT(row, 0);
  // A compatible supply names the originals it replaces.
  const std::string links = page->sg->Cells(7, row);
  EXPECT_EQ(links.rfind(db.GetText(99901911) + " ", 0), 0u) << links;
  EXPECT_NE(links.find("href=\"10000003\""), std::string::npos);

  // A row click shows that item; a row without a number shows none.
  page->sg->SelectRows(row, 1);
  page->sgClick();
  EXPECT_EQ(page->ShownItemId, 16000002);
  EXPECT_EQ(page->FormItem->Item.Id, 16000002);
  page->sg->SetCells(0, row, "x");
  page->sgClick();
  EXPECT_EQ(page->ShownItemId, 0);
  EXPECT_TRUE(page->FormItem->isHidden());

  // Links open their pages.
  bool autoHandle = true;
  page->sgAnchorClick(page->sg, row, 2, std::to_string(20001005), autoHandle);
  EXPECT_EQ(main->tabSet->TabCaption(main->tabSet->TabIndex()), "Refillo");
}

TEST_F(CategoryPage, BrandWithoutRecordKeepsItsRow) {
  const recItem category = TestCategory();
  // No brand record has this number, so the name is empty and sorts before Brandt, and the page
  // opens on this brand's products.
  Product(29999999, "NB-1", "", "Ribbon of nobody", "");
  TFormCategory *page = Open(category);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(Column(page->sgBrand, 0), (std::vector<std::string>{"", "Brandt", "Canon", "Epson"}));
  EXPECT_EQ(page->Subtitle, "");
  EXPECT_EQ(SkusOf(page->sg), std::set<std::string>{"NB-1"});
}

TEST_F(CategoryPage, OpeningAgainSelectsTheTab) {
  const recItem category = TestCategory();
  TFormCategory *page = Open(category);
  const int tabs = main->tabSet->TabCount();
  // Leaves the page first, so that the second Open has to find it again. The same pointer and tab
  // count show that no second page was built.
  main->imgHomeClick();
  EXPECT_EQ(Open(category), page);
  EXPECT_EQ(main->tabSet->TabCount(), tabs);
}

}  // namespace
}  // namespace grouppagetest
