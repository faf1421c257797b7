// The search result page: headings, captions, the lists and the detail panel
// that follows the clicked row.
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <algorithm>
#include <vector>

#include "AdvStringGrid.h"
#include "SeekFixture.h"
#include "UFormItem.h"
#include "UFormSeek.h"
#include "UNews.h"
#include "USeek.h"

namespace seektest {
namespace {

// The first n products of the item table.
TItemArray Products(TDB61 &db, std::size_t n, std::size_t skip = 0) {
  // Scans from record 0 and counts only items of type 2. With n = 3 and skip = 10 it returns the
  // 11th to 13th product; a table that ends earlier gives a shorter list, so callers rely on the
  // sample holding enough.
  TItemArray out;
  db.Items.SetPosition(0);
  recItem item;
  while (out.size() < n && db.Items.ReadRecordTo(item)) {
    if (item.Type != 2) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    out.push_back(item);
  }
  return out;
}

class SeekPage : public SeekPageTest {
 protected:
  // The hits, the hint and the brand reach the page through globals, so they must be set before
  // OpenSeekResults. The check here does not stop the test; callers assert the pointer again
  // before they use it.
  TFormSeek *Open(const TItemArray &exact, const TItemArray &similar, const std::string &hint = "",
                  const std::string &typed = "toner") {
    SeekExact = exact;
    SeekSimilar = similar;
    SeekHint = hint;
    SeekBrandId = -1;
    main->OpenSeekResults(typed);
    EXPECT_NE(FormSeek, nullptr);
    return FormSeek;
  }
  std::string SeekWord() { return main->DB->GetTextByName("SEEK"); }
};

// Runs the page through exact hits only, similar hits only and both, because the empty side is
// laid out differently: the exact panel shrinks to 25 pixels but keeps its grid, while the similar
// grid is hidden.
TEST_F(SeekPage, HeadingsAndListsByHitCounts) {
  struct Case {
    std::size_t exact, similar;
  } cases[] = {{2, 0}, {0, 3}, {3, 4}, {1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.exact) + "/" + std::to_string(c.similar));
    const TItemArray exact = Products(*main->DB, c.exact);
    // At most 3 exact products are taken from the front, so skipping 10 keeps the two lists free
    // of common items.
    const TItemArray similar = Products(*main->DB, c.similar, 10);
    TFormSeek *page = Open(exact, similar);
    ASSERT_NE(page, nullptr);

    // The grid's tag carries the number of hits. RowCount is one more because row 0 is the header,
    // so 2 hits give 3 rows.
    EXPECT_EQ(page->sgExact->Tag(), static_cast<int>(c.exact));
    EXPECT_EQ(page->sgSimilar->Tag(), static_cast<int>(c.similar));
    if (c.exact > 0) {
      EXPECT_EQ(page->lblExact->Caption(), QString::number(c.exact) + " exact matches.");
      EXPECT_EQ(page->lblExact->Font().Color(), clBlack);
      EXPECT_EQ(page->sgExact->RowCount(), static_cast<int>(c.exact) + 1);
      EXPECT_EQ(page->sgExact->Row(), 1);
      EXPECT_GT(page->pnlExact->height(), 25);
    } else {
      EXPECT_EQ(page->lblExact->Caption(), "No exact matches.");
      EXPECT_EQ(page->lblExact->Font().Color(), clMaroon);
      EXPECT_EQ(page->pnlExact->height(), 25);
      // The empty grid stays in its panel.
      EXPECT_TRUE(page->sgExact->isVisibleTo(page));
    }
    if (c.similar > 0) {
      EXPECT_EQ(page->lblSimilar->Caption(), QString::number(c.similar) + " similar matches.");
      EXPECT_TRUE(page->sgSimilar->isVisibleTo(page));
    } else {
      EXPECT_EQ(page->lblSimilar->Caption(), "No similar matches.");
      EXPECT_EQ(page->lblSimilar->Font().Color(), clMaroon);
      EXPECT_FALSE(page->sgSimilar->isVisibleTo(page));
    }
    // The panel shows row 1 of the sorted exact list, else of the similar list.
    const TAdvStringGrid *shownList = c.exact > 0 ? page->sgExact : page->sgSimilar;
    EXPECT_EQ(std::to_string(page->ShownItemId), shownList->Cells(0, 1));
    ASSERT_NE(page->FormItem, nullptr);
    EXPECT_EQ(page->FormItem->parentWidget(), page->pnlItem);
    EXPECT_EQ(page->FormItem->Item.Id, page->ShownItemId);
    // Every hit stands in its list by id (column 0).
    std::vector<std::string> ids;
    // The count of exact hits is part of the condition so that the rows of an empty grid are not
    // read as hits.
    for (int r = 1; r < page->sgExact->RowCount() && c.exact > 0; ++r)
      ids.push_back(page->sgExact->Cells(0, r));
    for (const recItem &item : exact)
      EXPECT_NE(std::find(ids.begin(), ids.end(), std::to_string(item.Id)), ids.end()) << item.Id;
  }
}

// The typed text is trimmed for the caption, so "  hp 21 " becomes 'hp 21'. The hint is added to
// the title label alone; window title and tab stay without it.
TEST_F(SeekPage, CaptionWithoutHintTitleWithIt) {
  const std::string hint = "     (HP >>> Hewlett)";
  TFormSeek *page = Open(Products(*main->DB, 2), Products(*main->DB, 2, 5), hint, "  hp 21 ");
  ASSERT_NE(page, nullptr);
  const QString caption = QString::fromLatin1((SeekWord() + " 'hp 21'").c_str());
  EXPECT_EQ(page->windowTitle(), caption);
  EXPECT_EQ(page->lblTitle->Caption(), caption + QString::fromLatin1(hint.c_str()));
  EXPECT_EQ(TabCaption(CurrentTab()), caption);
}

// A long search text ends in "..." before the title bar's icons, whole in the
// tool tip, at the width the page is shown at.
TEST_F(SeekPage, LongSearchTextStopsBeforeTheTitleBarIcons) {
  std::string typed;
  for (int i = 0; i < 60; ++i) typed += "toner ";
  TFormSeek *page = Open(Products(*main->DB, 2), Products(*main->DB, 2, 5), "", typed);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->lblTitle->CaptionElided());
  EXPECT_EQ(page->lblTitle->toolTip().toStdString(), page->lblTitle->Caption().toStdString());
  // Nothing of the title is drawn under the print icon.
  const QImage bar = page->lblTitle->grab().toImage();
  const int iconLeft = page->imgPrint->x() - page->lblTitle->x();
  ASSERT_GT(iconLeft, 0);
  ASSERT_LT(iconLeft, bar.width());
  int white = 0;
  for (int x = iconLeft; x < bar.width(); ++x)
    for (int y = 0; y < bar.height(); ++y)
      if (bar.pixelColor(x, y).lightness() > 230) ++white;
  EXPECT_EQ(white, 0);
}

// The two link columns are narrowed only when the list is too wide for the
// width the page is shown at: on a large screen they keep their texts whole.
TEST_F(SeekPage, LinkColumnsAreNarrowedOnlyWhereTheListNeedsAScrollBar) {
  for (const int width : {1080, 1900}) {
    SCOPED_TRACE(width);
    main->SetClientSize(width, 900);
    Search("toner");
    TFormSeek *page = FormSeek;
    ASSERT_NE(page, nullptr);
    TAdvStringGrid *grid = page->sgSimilar;
    int natural = 0;
    for (int r = 0; r < grid->RowCount(); ++r) natural = std::max(natural, grid->ContentWidth(6, r));
    ASSERT_GT(natural, 110);
    if (width == 1080) {
      EXPECT_EQ(grid->ColWidth(6), 110);
    } else {
      EXPECT_FALSE(grid->HorizontalScrollBarShown());
      EXPECT_GE(grid->ColWidth(6), natural);
      // No room kept for a scroll bar that is not there.
      int rows = 0;
      for (int r = 0; r < grid->RowCount(); ++r) rows += grid->RowHeight(r);
      EXPECT_EQ(grid->height(), rows + 4);
    }
  }
}

// A page closes when the page limit closes the oldest: a long list's cells
// go with it, texts and rows alike.
TEST_F(SeekPage, ALongListGivesItsCellsBackWhenItsPageCloses) {
  const std::size_t before = TAdvStringGrid::CellStoreBytes();
  QPointer<TFormSeek> page = Open({}, Products(*main->DB, 400), "", "long");
  ASSERT_NE(page, nullptr);
  ASSERT_GE(page->sgSimilar->RowCount(), 400);
  const std::size_t held = TAdvStringGrid::CellStoreBytes() - before;
  EXPECT_GT(held, 400u * 100) << "the list's cells and texts";
  for (int i = 0; i < 20 && page; ++i) Open(Products(*main->DB, 2, static_cast<std::size_t>(i)), {}, "", "short");
  ASSERT_TRUE(page.isNull()) << "the page limit closes the oldest page";
  // What is left is the short pages' own.
  EXPECT_LT(TAdvStringGrid::CellStoreBytes() - before, held / 4);
}

TEST_F(SeekPage, SameSearchTwiceOpensTwoTabsOfOneCaption) {
  // Counted before the first search, so the two new tabs have the indexes before and before + 1.
  const int before = TabCount();
  TFormSeek *first = Open(Products(*main->DB, 2), {});
  TFormSeek *second = Open(Products(*main->DB, 2), {});
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_EQ(TabCount(), before + 2);
  EXPECT_EQ(TabCaption(before), TabCaption(before + 1));
}

// sgClick serves both grids and is told which one was clicked, so a click in the similar list must
// replace the exact hit shown at first.
TEST_F(SeekPage, ClickShowsTheRowsItemAndIgnoresRowsWithoutId) {
  const TItemArray exact = Products(*main->DB, 3);
  const TItemArray similar = Products(*main->DB, 2, 7);
  TFormSeek *page = Open(exact, similar);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(std::to_string(page->ShownItemId), page->sgExact->Cells(0, 1));

  TAdvStringGrid *grid = page->sgSimilar;
  // Row 2 is the second of the two similar hits, as row 0 is the header.
  grid->SetRow(2);
  page->sgClick(grid);
  EXPECT_EQ(std::to_string(page->ShownItemId), grid->Cells(0, 2));
  EXPECT_EQ(page->ClickedItemId, page->ShownItemId);
  EXPECT_EQ(page->FormItem->Item.Id, page->ShownItemId);

  // A row whose id cell is no number changes nothing.
  const std::int32_t shown = page->ShownItemId;
  // Row 1 is spoiled while row 2 is shown, so a click that wrongly took effect would change
  // ShownItemId.
  grid->SetCells(0, 1, "abc");
  grid->SetRow(1);
  page->sgClick(grid);
  EXPECT_EQ(page->ShownItemId, shown);
}

// Goes through the search box instead of the globals, so the tags are compared with the page's own
// lists and not with fixed counts.
TEST_F(SeekPage, RealSearchOpensAPageWithBothCounts) {
  Search("ink");
  TFormSeek *page = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->sgExact->Tag(), static_cast<int>(page->Exact.size()));
  EXPECT_EQ(page->sgSimilar->Tag(), static_cast<int>(page->Similar.size()));
  EXPECT_GT(page->Exact.size() + page->Similar.size(), 1u);
}

TEST_F(SeekPage, FocusTimerRunsOnceAfterInit) {
  // Both lists are filled here; the second page below has no similar hits. The timer must switch
  // itself off after its 300 ms in either case.
  TFormSeek *page = Open(Products(*main->DB, 2), Products(*main->DB, 2, 5));
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->tmrSetFocus->Enabled());
  EXPECT_EQ(page->tmrSetFocus->Interval(), 300);
  clock->Advance(300);
  EXPECT_FALSE(page->tmrSetFocus->Enabled());
  // Without a similar list the timer still ends quietly.
  TFormSeek *lone = Open(Products(*main->DB, 2), {});
  clock->Advance(300);
  EXPECT_FALSE(lone->tmrSetFocus->Enabled());
}

TEST_F(SeekPage, NewsPageShowsTheSelectedNewsInItsDetailPanel) {
  TFormNews *news = main->FormNews;
  ASSERT_NE(news, nullptr);
  ASSERT_NE(news->FormItem, nullptr);
  EXPECT_EQ(news->FormItem->parentWidget(), news->pnlItem);
  // More than one news item is needed, since row 2 is selected below.
  ASSERT_GT(news->sg->Tag(), 1);
  EXPECT_EQ(news->FormItem->Item.Id, news->ShownItemId);
  news->sg->SetRow(2);
  news->sgClick();
  EXPECT_EQ(std::to_string(news->FormItem->Item.Id), news->sg->Cells(0, 2));
}

// The similar list takes the keys 300 ms after the search, unless the user
// has meanwhile gone on typing in the search field or clicked elsewhere: the
// rest of a next search went into the list.
TEST_F(SeekPage, FirstFocusLeavesTheKeysWhereTheUserWentMeanwhile) {
  main->show();
  QApplication::setActiveWindow(main);
  struct Case {
    const char *name;
    bool typeOn;
    bool listTakesTheKeys;
  } cases[] = {{"nothing done", false, true}, {"typed on in the search field", true, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    main->edtSeek->setFocus();
    main->edtSeek->SetText("ink");
    QTest::keyClick(main->edtSeek, Qt::Key_Return);
    auto *page = dynamic_cast<TFormSeek *>(CurrentPage());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->tmrSetFocus->Enabled());
    QCoreApplication::processEvents();
    if (c.typeOn) {
      main->edtSeek->SetText("");
      QTest::keyClicks(main->edtSeek, "mag");
    }
    clock->Advance(300);
    if (c.listTakesTheKeys) {
      EXPECT_EQ(QApplication::focusWidget(), page->sgSimilar);
      continue;
    }
    EXPECT_EQ(QApplication::focusWidget(), main->edtSeek);
    QTest::keyClicks(QApplication::focusWidget(), "enta");
    EXPECT_EQ(main->edtSeek->Text(), "magenta");
  }
  main->hide();
}

}  // namespace
}  // namespace seektest
