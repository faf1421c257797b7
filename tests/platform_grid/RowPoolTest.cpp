// The cells of long lists live in a pool: rows keep their texts through
// every way rows move, and the pool gives its memory back when the list is
// short again.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "RowPool.h"

namespace {

TEST(RowPool, BlocksAreAlignedDistinctAndReused) {
  TRowPool pool;
  std::vector<void *> blocks;
  for (int i = 0; i < 5000; ++i) blocks.push_back(pool.Take(900));  // more than one chunk
  EXPECT_EQ(pool.Live(), 5000u);
  std::vector<void *> sorted = blocks;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
  for (void *p : blocks) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 16, 0u);
  pool.Give(blocks[7], 900);
  EXPECT_EQ(pool.Take(900), blocks[7]);  // a freed block of the size comes back first
  for (void *p : blocks) pool.Give(p, 900);
  EXPECT_EQ(pool.Live(), 0u);
  void *again = pool.Take(64);  // after everything went back the pool starts afresh
  ASSERT_NE(again, nullptr);
  pool.Give(again, 64);
}

TEST(RowPool, ReservedRoomServesTheNextBlocksFromOneChunk) {
  TRowPool pool;
  void *before = pool.Take(96);
  pool.Reserve(40000 * 880);  // large enough to be touched on several threads
  std::vector<char *> blocks;
  for (int i = 0; i < 40000; ++i) blocks.push_back(static_cast<char *>(pool.Take(880)));
  for (int i = 1; i < 40000; ++i) ASSERT_EQ(blocks[i] - blocks[i - 1], 880) << i;  // one run, no gaps
  for (char *b : blocks) b[0] = b[879] = 'x';  // writable to the end
  EXPECT_EQ(pool.Live(), 40001u);
  pool.Reserve(880);  // room enough left: nothing changes
  EXPECT_EQ(static_cast<char *>(pool.Take(880)) - blocks.back(), 880);
  for (char *b : blocks) pool.Give(b, 880);
  pool.Give(before, 96);
  EXPECT_EQ(pool.Live(), 1u);
}

// A long fill grows the grid once and keeps every cell written.
TEST(RowPool, LongFillInOneStepKeepsEveryCell) {
  TAdvStringGrid g;
  g.SetColCount(9);
  g.SetRowCount(200001);
  for (int r = 1; r < g.RowCount(); r += 997) g.SetCells(r % 9, r, "cell " + std::to_string(r));
  for (int r = 1; r < g.RowCount(); r += 997) ASSERT_EQ(g.Cells(r % 9, r), "cell " + std::to_string(r));
  EXPECT_EQ(g.Cells(3, 200000), "");
  g.SetRowCount(1);
  EXPECT_EQ(g.RowCount(), 1);
}

// The grid beside a plain table of what it should hold.
struct Model {
  std::vector<std::vector<std::string>> rows;
  void Check(const TAdvStringGrid &g, const char *step) const {
    SCOPED_TRACE(step);
    ASSERT_EQ(g.RowCount(), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r)
      for (std::size_t c = 0; c < rows[r].size(); ++c)
        ASSERT_EQ(g.Cells(static_cast<int>(c), static_cast<int>(r)), rows[r][c]) << r << "," << c;
  }
};

TEST(RowPool, LongListRowsKeepTheirCellsThroughEveryMove) {
  TAdvStringGrid g;
  Model m;
  g.SetColCount(3);
  g.SetRowCount(1);
  m.rows.push_back({"", "", ""});
  std::mt19937 rng(3);
  for (int i = 0; i < 1500; ++i) {
    g.AddRow();
    const int r = g.RowCount() - 1;
    std::vector<std::string> texts = {std::to_string(rng() % 100000), "row " + std::to_string(i) + " with a longer text",
                                      std::string(static_cast<std::size_t>(i % 40), 'x')};
    for (int c = 0; c < 3; ++c) g.SetCells(c, r, texts[static_cast<std::size_t>(c)]);
    m.rows.push_back(texts);
  }
  m.Check(g, "filled");

  g.SortByColumn(0);
  std::stable_sort(m.rows.begin() + 1, m.rows.end(), [](const auto &a, const auto &b) { return a[0] < b[0]; });
  m.Check(g, "sorted");

  g.ExchangeRows(3, 1200);
  std::swap(m.rows[3], m.rows[1200]);
  g.InsertRows(700, 5);
  m.rows.insert(m.rows.begin() + 700, 5, std::vector<std::string>(3));
  g.RemoveRows(100, 50);
  m.rows.erase(m.rows.begin() + 100, m.rows.begin() + 150);
  m.Check(g, "exchanged, inserted, removed");

  g.SetColCount(5);
  for (auto &row : m.rows) row.resize(5);
  g.SetCells(4, 1000, "new column");
  m.rows[1000][4] = "new column";
  g.SetColCount(2);
  for (auto &row : m.rows) row.resize(2);
  m.Check(g, "columns changed");

  std::vector<int> order;
  for (int r = 1; r < g.RowCount(); ++r) order.push_back(r);
  std::shuffle(order.begin(), order.end(), rng);
  g.ReorderRows(order);
  std::vector<std::vector<std::string>> moved = {m.rows[0]};
  for (int r : order) moved.push_back(m.rows[static_cast<std::size_t>(r)]);
  m.rows = moved;
  m.Check(g, "reordered");

  // Short again: what is left stays, and a new long fill works as the first.
  g.SetRowCount(3);
  m.rows.resize(3);
  m.Check(g, "short");
  for (int i = 0; i < 600; ++i) {
    g.AddRow();
    g.SetCells(1, g.RowCount() - 1, "again " + std::to_string(i));
    m.rows.push_back({"", "again " + std::to_string(i)});
  }
  m.Check(g, "filled again");
  g.RemoveRows(1, g.RowCount() - 1);  // every data row: one empty row stays
  EXPECT_EQ(g.RowCount(), 1);
}

}  // namespace
