// The reseller page: the carried entries (never one whose item is missing),
// the tree's ranges, the two-way word filter that lists each entry once, its
// triggers, the sort rule and the favourite link.
#include <QTest>

#include "BrandFixture.h"
#include "UDB61.h"
#include "UFormIndex.h"
#include "UFormItem.h"
#include "UFormReseller.h"

namespace brandpagestest {
namespace {

using Skus = std::multiset<std::string>;

class ResellerPage : public BrandPagesTest {
 protected:
  TFormReseller *Open(const recReseller &reseller) {
    main->OpenResellerPage(reseller);
    return Current<TFormReseller>();
  }
  static std::vector<std::string> Column(const TAdvStringGrid *grid, int col) {
    std::vector<std::string> out;
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) out.push_back(grid->Cells(col, r));
    return out;
  }
};

TEST_F(ResellerPage, CarriesOnlyEntriesWhoseItemExists) {
  TFormReseller *page = Open(Shop);
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->CarriedItems.size(), 3u);
  EXPECT_EQ(page->CarriedEntries[0].ArticleNo, "ZT-55");
  EXPECT_EQ(page->CarriedEntries[2].ArticleNo, "LASER-9");
  for (const std::string &code : page->CategoryCodes) EXPECT_NE(code, "0");
  // The header and one empty row until the user chooses; the panel waits.
  EXPECT_EQ(page->sg->Tag(), 0);
  EXPECT_EQ(page->sg->Cells(1, 0), "Article no.");
  EXPECT_EQ(page->sg->Cells(7, 0), "Store");
  EXPECT_TRUE(page->FormItem->isHidden());

  // The sample reseller with an entry for a missing item gets no level-0 code.
  TFormReseller *office = Open(main->DB->Resellers.GetRecord(1));
  ASSERT_NE(office, nullptr);
  for (const recItem &item : office->CarriedItems) EXPECT_NE(item.Id, 0);
  for (const std::string &code : office->CategoryCodes) EXPECT_EQ(code.size(), 9u) << code;
}

TEST_F(ResellerPage, TreeChoiceListsTheRangeWithArticleNumbers) {
  TFormReseller *page = Open(Shop);
  ASSERT_NE(page, nullptr);
  page->TreeSelect(145200000);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZT-100", "ZI-100"}));
  // Sorted by SKU outside printer categories; each row with its entry.
  EXPECT_EQ(Column(page->sg, 3), (std::vector<std::string>{"ZI-100", "ZT-100"}));
  EXPECT_EQ(Column(page->sg, 1), (std::vector<std::string>{"CYAN-7", "ZT-55"}));
  EXPECT_EQ(Column(page->sg, 7), (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(page->sg->Cells(2, 1), "<a href=\"" + std::to_string(Maker.Id) + "\">Zorvat</a>");
  EXPECT_EQ(page->sg->ColWidth(0), 0);
  EXPECT_EQ(page->sg->ColWidth(8), 0);
  EXPECT_GT(page->sg->ColWidth(1), 0);
  EXPECT_EQ(page->ShownItemId, Ink.Id);
  EXPECT_FALSE(page->FormItem->isHidden());
  EXPECT_EQ(page->Subtitle, "Supplies");

  page->TreeSelect(145210000);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZT-100"}));
  page->TreeSelect(145100000);
  EXPECT_EQ(Column(page->sg, 1), (std::vector<std::string>{"LASER-9"}));
  // The same code again only empties the edit.
  page->edtFilter->SetText("abc");
  page->TreeSelect(145100000);
  EXPECT_EQ(page->edtFilter->AnsiText(), "");
  EXPECT_EQ(page->Subtitle, "Printers");
}

TEST_F(ResellerPage, WordFilterListsEachEntryOnce) {
  TFormReseller *page = Open(Shop);
  ASSERT_NE(page, nullptr);
  struct Case {
    const char *text;
    Skus skus;
  } cases[] = {
      {"cyan", {"ZI-100"}},        // name and article number both
      {"zt", {"ZT-100"}},          // SKU and article number both
      {"laser 9", {"Q-100"}},      // the article number's words
      {"55", {"ZT-100"}},          // the article number only
      {"-cyan", {"ZI-100"}},
      {"gone", {}},  // the entry of the missing item
      {"Тонер", {}},  // nor in article numbers
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    page->edtFilter->SetText(c.text);
    page->tmrSeekTimer();
    EXPECT_EQ(SkusOf(page->sg), c.skus);
    EXPECT_EQ(page->sg->Tag(), static_cast<int>(c.skus.size()));
    EXPECT_EQ(page->Subtitle, page->edtFilter->AnsiText());
  }
  page->edtFilter->SetText("cyan");
  page->tmrSeekTimer();
  for (const char *text : {"   ", "-"}) {
    SCOPED_TRACE(text);
    page->edtFilter->SetText(text);
    page->tmrSeekTimer();
    EXPECT_EQ(SkusOf(page->sg), (Skus{"ZI-100"}));
    EXPECT_EQ(page->Subtitle, "cyan");
  }
}

TEST_F(ResellerPage, FilterRestartsOnEveryChangeAndForgetsTheCategory) {
  TFormReseller *page = Open(Shop);
  ASSERT_NE(page, nullptr);
  TFormIndex *tree = page->FormIndex;
  int printers = -1;
  for (int r = 0; r < tree->sg->RowCount(); ++r)
    if (tree->sg->Cells(0, r) == "145100000") printers = r;
  ASSERT_GE(printers, 0);
  tree->sgClick(printers);
  ASSERT_EQ(page->LastCode, 145100000);

  // A paste (no key at all) starts the pause; so does deleting.
  page->edtFilter->insert("cyan");
  clock->Advance(499);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"Q-100"}));
  clock->Advance(1);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZI-100"}));
  EXPECT_EQ(page->LastCode, 0);
  EXPECT_EQ(tree->SelectedRow, -1);
  page->edtFilter->selectAll();
  page->edtFilter->del();
  page->edtFilter->insert("z");
  clock->Advance(500);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"ZT-100", "ZI-100"}));
  // Enter filters at once.
  page->edtFilter->SetText("laser");
  QTest::keyClick(page->edtFilter, Qt::Key_Return);
  EXPECT_EQ(SkusOf(page->sg), (Skus{"Q-100"}));

  // The printers' row can be chosen again, and the list sorts by name there.
  tree->sgClick(printers);
  EXPECT_EQ(page->LastCode, 145100000);
  EXPECT_EQ(page->edtFilter->AnsiText(), "");
  EXPECT_EQ(SkusOf(page->sg), (Skus{"Q-100"}));
}

TEST_F(ResellerPage, FavouriteLinkChangesTheSetting) {
  TFormReseller *page = Open(Shop);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->lblFav->Caption(), "Add Papierwelt to favourites.");
  page->lblFavClick();
  EXPECT_EQ(ReadSetting("favourite reseller"), "4711");
  EXPECT_EQ(page->lblFav->Caption(), "Remove Papierwelt from favourites.");
  page->lblFavClick();
  EXPECT_FALSE(main->IsFavouriteReseller(Shop.Id));
  EXPECT_EQ(page->lblFav->Caption(), "Add Papierwelt to favourites.");
}

}  // namespace
}  // namespace brandpagestest
