// What the list pages show beside their lists: the detail panel follows the
// selected row after sorting, and item lists draw their colour icons.
#include <QTest>

#include "AdvStringGrid.h"
#include "SampleWindowTest.h"
#include "UFormItem.h"
#include "UFormSeek.h"
#include "UNews.h"

namespace {

class ListPanels : public testsupport::SampleWindowTest {};

TEST_F(ListPanels, SearchPageShowsTheItemOfTheSelectedRowAfterTheSort) {
  struct Case {
    const char *typed;
  } cases[] = {{"ink"}, {"toner"}, {"black"}, {"cartridge"}, {"ribbon"}};
  int pages = 0, reordered = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    Search(c.typed);
    auto *page = dynamic_cast<TFormSeek *>(CurrentPage());
    if (!page || page->Caption().indexOf(c.typed) < 0) continue;  // one hit or none: no list page
    ++pages;
    TAdvStringGrid *list = page->sgExact->Tag() > 0 ? page->sgExact : page->sgSimilar;
    const std::vector<std::int32_t> &hits = page->sgExact->Tag() > 0 ? page->Exact : page->Similar;
    ASSERT_EQ(list->Row(), 1);
    EXPECT_EQ(std::to_string(page->ShownItemId), list->Cells(0, 1));
    EXPECT_EQ(std::to_string(page->FormItem->Item.Id), list->Cells(0, 1));
    if (std::to_string(hits.front()) != list->Cells(0, 1)) ++reordered;
  }
  EXPECT_GE(pages, 3);
  EXPECT_GE(reordered, 1);  // the sort moved the first hit away at least once
}

TEST_F(ListPanels, NewsListDrawsTheColourIconsOfItsCells) {
  TAdvStringGrid *sg = main->FormNews->sg;
  EXPECT_EQ(sg->GridImages().size(), 28);
  int withIcons = 0;
  for (int r = 1; r < sg->RowCount(); ++r) {
    for (int c = 0; c < sg->ColCount(); ++c) {
      if (sg->Cells(c, r).find("idx:") == std::string::npos) continue;
      ++withIcons;
      const cellhtml::Layout layout = sg->CellLayout(c, r);
      const bool drawn =
          std::any_of(layout.Runs().begin(), layout.Runs().end(), [](const cellhtml::PlacedRun &p) {
            return p.run.kind == cellhtml::RunKind::Icon && p.rect.width() == 11;
          });
      EXPECT_TRUE(drawn) << "row " << r << " col " << c;
    }
  }
  EXPECT_GT(withIcons, 0);
}

}  // namespace
