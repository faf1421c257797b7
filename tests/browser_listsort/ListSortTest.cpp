// The two-column row sort of the list pages against the exchange sort it
// replaced: the same order, equal keys included, rows whole with their
// attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "AdvStringGrid.h"
#include "ListCells.h"
#include "SampleWindowTest.h"
#include "TestSupport.h"
#include "UFormCategory.h"

namespace {

struct Row {
  std::string first, second;
  int height = 20;  // 0: hidden
};

std::string Key(const Row &r) {
  return listcells::StripOuterTag(r.first) + listcells::StripOuterTag(r.second);
}

// The former sort, on the rows' keys.
std::vector<int> RunExchangeSort(const std::vector<Row> &rows) {
  std::vector<std::string> keys;
  for (const Row &r : rows) keys.push_back(Key(r));
  return testsupport::RunExchangeSort(std::vector<std::string_view>(keys.begin(), keys.end()));
}

// A grid as the category page leaves it: a header row, then one row per
// entry; column 0 holds the entry's number, columns 1 and 2 the keys.
void Fill(TAdvStringGrid &grid, const std::vector<Row> &rows) {
  grid.SetColCount(3);
  grid.SetFixedRows(1);
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  grid.SetRowTexts(0, {"n", "first", "second"});
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    grid.SetRowTexts(r, {std::to_string(i), rows[i].first, rows[i].second});
    grid.SetRowHeight(r, rows[i].height);
    grid.SetRowColor(r, static_cast<TColor>(i + 1));
  }
}

std::vector<int> GridOrder(const TAdvStringGrid &grid) {
  std::vector<int> order;
  for (int r = 1; r < grid.RowCount(); ++r) order.push_back(std::stoi(grid.Cells(0, r)));
  return order;
}

class ListSortTest : public testsupport::SampleWindowTest {};

TEST_F(ListSortTest, GivesTheExchangeSortsOrder) {
  const std::string notice = "<b>More than 500 records, please refine the filter</b>";
  const struct {
    const char *name;
    std::vector<Row> rows;
  } cases[] = {
      {"links, markup and plain text",
       {{"<a href=\"7\">Beta</a>", "X1"},
        {"Alpha", "Z"},
        {"<a href=\"3\">beta</a>", "A"},
        {"<b>Beta</b>", "X0"}}},
      {"character codes: upper case, digits, bytes above 127",
       {{"b", "1"}, {"B", "1"}, {"\xC9lan", ""}, {"9", "9"}, {"zz", ""}, {"", "a"}}},
      {"a prefix before its longer keys", {{"ab", "c"}, {"a", "b"}, {"a", ""}, {"abc", ""}}},
      {"hidden rows move with their keys", {{"d", "", 0}, {"c", ""}, {"b", "", 0}, {"a", ""}, {"e", "", 0}}},
      {"notice rows where the keys put them", {{"m", "1"}, {notice, ""}, {"a", "2"}, {"", ""}, {"z", "3"}}},
      {"already sorted", {{"a", "1"}, {"a", "2"}, {"b", "1"}}},
      {"reversed", {{"c", ""}, {"b", ""}, {"a", ""}}},
      {"one row", {{"a", ""}}},
      // "a"+"b" and "ab"+"" make the same key; so do a link and its plain text.
      {"ties, one of them hidden",
       {{"b", "1"},
        {"ab", ""},
        {"<a href=\"2\">b</a>", "1"},
        {"c", ""},
        {"a", "b", 0},
        {"b", "1"},
        {"", "ab"},
        {"<b>c</b>", ""}}},
      {"ties around smaller keys",
       {{"b", ""}, {"b", ""}, {"a", ""}, {"b", ""}, {"a", ""}, {"c", ""}, {"b", ""}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid grid;
    Fill(grid, c.rows);
    main->SortRowsByColumns(&grid, 1, 2);
    EXPECT_EQ(GridOrder(grid), RunExchangeSort(c.rows));
    EXPECT_EQ(grid.Cells(1, 0), "first") << "the header row stays";
    for (int r = 1; r < grid.RowCount(); ++r) {
      const int n = std::stoi(grid.Cells(0, r));
      const Row &row = c.rows[static_cast<std::size_t>(n)];
      EXPECT_EQ(grid.Cells(1, r), row.first);
      EXPECT_EQ(grid.RowHeight(r), row.height) << "row " << n;
      EXPECT_EQ(grid.RowColor(r), static_cast<TColor>(n + 1)) << "row " << n;
    }
  }
}

TEST_F(ListSortTest, APageSizedListOfFewKeys) {
  std::vector<Row> many;
  for (int i = 0; i < 300; ++i)
    many.push_back({std::string(1, static_cast<char>('a' + (i * 7) % 3)), "", i % 5 ? 20 : 0});
  TAdvStringGrid big;
  Fill(big, many);
  main->SortRowsByColumns(&big, 1, 2);
  EXPECT_EQ(GridOrder(big), RunExchangeSort(many));
  for (int r = 1; r < big.RowCount(); ++r)
    EXPECT_EQ(big.RowHeight(r), many[static_cast<std::size_t>(std::stoi(big.Cells(0, r)))].height)
        << "row " << r;
}

// The category page fills the products in table order (ascending ids) and
// sorts them by maker and part number: every page of the sample catalogue
// comes out as the exchange sort leaves those rows.
TEST_F(ListSortTest, CategoryPagesOfTheSampleCatalogueComeOutAsTheExchangeSortLeavesThem) {
  TDB61 &db = *main->DB;
  std::vector<recItem> categories;
  db.Items.SetPosition(0);
  recItem item;
  while (db.Items.ReadRecordTo(item))
    if (item.Type == 1 && item.Category == 2001) categories.push_back(item);
  ASSERT_FALSE(categories.empty());
  int pages = 0, tied = 0;
  for (const recItem &category : categories) {
    main->OpenCategoryPage(category);
    auto *page = dynamic_cast<TFormCategory *>(CurrentPage());
    ASSERT_NE(page, nullptr) << category.LongText;
    // Every maker at once, as the filter shows them.
    page->FillList(-1, TWordFilter());
    TAdvStringGrid *grid = page->sg;
    if (grid->Tag() < 2) continue;
    ++pages;
    const bool printers = category.Id >= 145100000 && category.Id <= 145199999;
    std::vector<std::pair<std::int64_t, Row>> filled;  // id, keys
    std::vector<std::int64_t> shown;
    for (int r = 1; r < grid->RowCount(); ++r) {
      shown.push_back(std::stoll(grid->Cells(0, r)));
      filled.push_back({shown.back(), {grid->Cells(2, r), grid->Cells(printers ? 8 : 3, r)}});
    }
    std::sort(filled.begin(), filled.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<Row> rows;
    for (const auto &f : filled) rows.push_back(f.second);
    std::vector<std::int64_t> expected;
    for (int n : RunExchangeSort(rows)) expected.push_back(filled[static_cast<std::size_t>(n)].first);
    EXPECT_EQ(shown, expected) << category.LongText;
    for (int r = 2; r < grid->RowCount(); ++r)
      tied += Key({grid->Cells(2, r - 1), grid->Cells(printers ? 8 : 3, r - 1)}) ==
              Key({grid->Cells(2, r), grid->Cells(printers ? 8 : 3, r)});
  }
  EXPECT_GT(pages, 0);
  EXPECT_GT(tied, 0) << "the sample should hold equal keys, or ties go unchecked";
}

}  // namespace
