// A long list keeps its cells compactly: the texts in one store per grid
// (equal neighbours once), the rest in styles the cells share. Every kind of
// row must read, size, sort and print in a long list as it does alone in a
// short grid, and a grid that goes gives its store back.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "AdvStringGrid.h"

namespace {

constexpr int kCols = 4;

struct RowCase {
  const char *name;
  std::vector<std::string> texts;  // kCols
  bool wrapped = false;            // column 1 breaks at its width
  bool check = false;              // a check box in column 2
  bool hidden = false;             // height 0 after sizing
  bool notice = false;             // column 0 over the whole row, in its own colour
  unsigned styles = 0;             // of column 3
};

const std::vector<RowCase> &Cases() {
  static const std::vector<RowCase> cases = {
      {"plain", {"100", "Toner black", "TN-2000", "Brother"}},
      {"links and icons",
       {"101", "<a href=\"101\"><b>Toner</b></a><BR>Original", "<img src=\"idx:1\"> <a href=\"7\">C-1</a>",
        "<html>Group<BR>DIN</html>"}},
      {"wrapped", {"102", "words enough to break into several lines at the width", "x", "y"}, true},
      {"check box", {"103", "checked", "", "z"}, false, true},
      {"hidden", {"104", "a hidden row", "stays hidden", "when sorted"}, false, false, true},
      {"notice", {"No similar matches.", "", "", ""}, false, false, false, true},
      {"markup left to the layout", {"106", "<font>x</font>", "<p>", "a<b>V</b>"}, false, false, false, false,
       TAdvStringGrid::StyleBold},
      {"same as the row above", {"107", "Toner black", "TN-2000", "Brother"}, false, true, false, false,
       TAdvStringGrid::StyleItalic},
  };
  return cases;
}

QList<QPixmap> Icons() {
  QPixmap a(11, 11), b(9, 18);
  a.fill(Qt::red);
  b.fill(Qt::blue);
  return {a, b};
}

void Prepare(TAdvStringGrid &g, int rows) {
  QFont f("Tahoma");
  f.setPixelSize(13);
  g.setFont(f);
  g.SetGridImages(Icons());
  g.SetColCount(kCols);
  g.SetRowCount(rows);
  for (int c = 0; c < kCols; ++c) g.SetCells(c, 0, "H" + std::to_string(c));
}

// Row r of a grid as the case says, for the n-th row of the list (its
// number goes into the first cell).
void Write(TAdvStringGrid &g, int r, const RowCase &k, int n) {
  for (int c = 0; c < kCols; ++c) {
    std::string text = k.texts[static_cast<std::size_t>(c)];
    if (c == 0 && !k.notice) text += std::to_string(n);
    g.SetCells(c, r, text);
  }
  g.SetCellWordWrap(1, r, k.wrapped);
  if (k.check) g.AddCheckBox(2, r, n % 2 == 0);
  if (k.notice) {
    g.MergeCells(0, r, kCols);
    g.SetColors(0, r, clMaroon);
  }
  g.SetFontStyles(3, r, k.styles);
  g.SetFontColors(1, r, clNavy);
  g.SetCellData(0, r, n);
}

QImage Printed(const TAdvStringGrid &g, int c, int r, const QRect &rect) {
  QImage image(rect.size() * 2, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  p.scale(2, 2);
  g.PaintCell(p, QRect(QPoint(0, 0), rect.size()), c, r, false);
  return image;
}

struct Expected {
  const RowCase *k;
  int n;
  int height;
};

TEST(CompactCells, EveryKindOfRowInALongListAsAloneInAShortGrid) {
  constexpr int kRows = 3000;  // well past where rows live in the row pool
  TAdvStringGrid list;
  Prepare(list, kRows + 1);
  list.SetColWidth(1, 120);
  std::vector<Expected> model(1);
  for (int r = 1; r <= kRows; ++r) {
    const RowCase &k = Cases()[static_cast<std::size_t>(r / 3) % Cases().size()];  // runs of three alike
    model.push_back({&k, r, 0});
    Write(list, r, k, r);
  }
  // Texts written over and back: the store drops what no cell shows.
  for (int pass = 0; pass < 3; ++pass)
    for (int r = 1; r <= kRows; ++r) list.SetCells(2, r, "scratch " + std::to_string(pass * kRows + r));
  for (int r = 1; r <= kRows; ++r) list.SetCells(2, r, model[static_cast<std::size_t>(r)].k->texts[2]);

  // Every cell laid out at the widths sizing starts from (a merged cell
  // counts for its row's height only).
  std::vector<int> widest(kCols, 0);
  for (int r = 0; r <= kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      if (r == 0 || !model[static_cast<std::size_t>(r)].k->notice)
        widest[static_cast<std::size_t>(c)] = std::max(widest[static_cast<std::size_t>(c)], list.ContentWidth(c, r));
  list.AutoSizeCells(true, 2, 0);
  for (int c = 0; c < kCols; ++c) EXPECT_EQ(list.ColWidth(c), widest[static_cast<std::size_t>(c)] + 2) << "column " << c;
  for (int r = 1; r <= kRows; ++r)
    if (model[static_cast<std::size_t>(r)].k->hidden) list.SetRowHeight(r, 0);
  for (int r = 1; r <= kRows; ++r) model[static_cast<std::size_t>(r)].height = list.RowHeight(r);

  list.SortByColumn(1);  // byte order, stable
  std::vector<std::size_t> order;
  for (std::size_t r = 1; r < model.size(); ++r) order.push_back(r);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return model[a].k->texts[1] < model[b].k->texts[1]; });

  for (std::size_t i = 0; i < order.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const Expected &e = model[order[i]];
    SCOPED_TRACE(std::string(e.k->name) + ", row " + std::to_string(r));
    ASSERT_EQ(list.Cells(0, r), e.k->texts[0] + (e.k->notice ? "" : std::to_string(e.n))) << "sort order";
    ASSERT_EQ(list.RowHeight(r), e.height);
    EXPECT_EQ(list.CellData(0, r), e.n);
    if (r % 11 != 0) continue;  // one row in eleven alone in a grid of its own
    TAdvStringGrid alone;
    Prepare(alone, 2);
    Write(alone, 1, *e.k, e.n);
    for (int c = 0; c < kCols; ++c) alone.SetColWidth(c, list.ColWidth(c));
    alone.SetRowHeight(1, e.height);
    for (int c = 0; c < kCols; ++c) {
      SCOPED_TRACE(c);
      EXPECT_EQ(list.Cells(c, r), alone.Cells(c, 1));
      EXPECT_EQ(list.ContentWidth(c, r), alone.ContentWidth(c, 1));
      EXPECT_EQ(list.ContentHeight(c, r), alone.ContentHeight(c, 1));
      EXPECT_EQ(list.CheckBoxState(c, r), alone.CheckBoxState(c, 1));
      EXPECT_EQ(list.HasCheckBox(c, r), alone.HasCheckBox(c, 1));
      EXPECT_EQ(list.Colors(c, r), alone.Colors(c, 1));
      EXPECT_EQ(list.FontColors(c, r), alone.FontColors(c, 1));
      EXPECT_EQ(list.FontStyles(c, r), alone.FontStyles(c, 1));
      EXPECT_EQ(list.CellWordWrap(c, r), alone.CellWordWrap(c, 1));
      const QRect rect(0, 0, std::max(1, list.ColWidth(c) * (e.k->notice && c == 0 ? kCols : 1)),
                       std::max(1, e.height ? e.height : 20));
      EXPECT_TRUE(Printed(list, c, r, rect) == Printed(alone, c, 1, rect)) << "printed differently";
    }
  }
}

TEST(CompactCells, AGridGivesItsStoreBackWhenItShrinksAndWhenItGoes) {
  const std::size_t before = TAdvStringGrid::CellStoreBytes();
  auto g = std::make_unique<TAdvStringGrid>();
  Prepare(*g, 20001);
  for (int r = 1; r < g->RowCount(); ++r)
    for (int c = 0; c < kCols; ++c) g->SetCells(c, r, "cell " + std::to_string(r) + "," + std::to_string(c));
  const std::size_t held = TAdvStringGrid::CellStoreBytes();
  EXPECT_GT(held, before + 20000u * kCols * 10) << "texts and rows of a long list";
  g->SetRowCount(2);  // a list starts again
  EXPECT_LT(TAdvStringGrid::CellStoreBytes(), before + (held - before) / 10);
  EXPECT_EQ(g->Cells(1, 1), "cell 1,1");
  g.reset();
  EXPECT_EQ(TAdvStringGrid::CellStoreBytes(), before);
}

// A grid filled anew all day keeps the styles of its rows, not of every fill:
// a list that starts again drops the styles no cell uses (every button is one
// of its own), and the rows that stay keep what they hold.
TEST(CompactCells, AListStartedAgainDropsTheStylesOfItsOldRows) {
  TAdvStringGrid g;
  g.SetColCount(3);
  const auto fill = [&g](int rows, int salt) {
    g.SetRowCount(1);
    g.ClearRow(0);
    g.SetRowCount(rows);
    for (int r = 0; r < rows; ++r) {
      g.SetCells(0, r, "row " + std::to_string(r));
      g.AddButton(0, r, 9, 9, "+");
      g.SetColors(1, r, static_cast<TColor>(r % 3 == 0 ? 0x0000FF : 0x00FF00));
      g.SetCellData(2, r, salt * 1000 + r);
      if (r % 2) g.SetFontStyles(1, r, TAdvStringGrid::StyleBold);
    }
  };
  fill(40, 1);
  fill(40, 2);
  const std::size_t styles = g.StyleCount();
  for (int i = 3; i < 30; ++i) fill(40, i);
  EXPECT_EQ(g.StyleCount(), styles);

  // Shrinking a long fill drops the styles of the rows gone; those left keep
  // their buttons, colours, data and fonts, and take further changes.
  fill(200, 7);
  const std::size_t full = g.StyleCount();
  g.SetRowCount(20);
  EXPECT_LT(g.StyleCount(), full);
  for (int r = 0; r < 20; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(g.HasButton(0, r));
    EXPECT_FALSE(g.HasButton(1, r));
    EXPECT_EQ(g.Colors(1, r), static_cast<TColor>(r % 3 == 0 ? 0x0000FF : 0x00FF00));
    EXPECT_EQ(g.CellData(2, r), 7000 + r);
    EXPECT_EQ(g.FontStyles(1, r) & TAdvStringGrid::StyleBold, r % 2 ? TAdvStringGrid::StyleBold : 0u);
    EXPECT_EQ(g.Cells(0, r), "row " + std::to_string(r));
  }
  g.SetColors(1, 0, static_cast<TColor>(0x00FF00));
  EXPECT_EQ(g.Colors(1, 0), static_cast<TColor>(0x00FF00));
  EXPECT_EQ(g.Colors(1, 3), static_cast<TColor>(0x0000FF));
  EXPECT_EQ(g.CellData(2, 0), 7000);
}

}  // namespace
