// The grid updates its scroll bars once after a run of row and size changes:
// whoever reads the geometry before the event loop turns sees what an update
// after every change would have given.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <functional>
#include <memory>
#include <vector>

#include "AdvStringGrid.h"

namespace {

struct Geometry {
  int vMax, vValue, hMax, hValue;
  QRect first, last;
  bool hShown;
  bool operator==(const Geometry &) const = default;
};

Geometry Read(TAdvStringGrid &g) {
  // CellRect and HorizontalScrollBarShown first: they must bring the bars up to date themselves.
  Geometry out{};
  out.first = g.CellRect(1, g.TopRow());
  out.last = g.CellRect(g.ColCount() - 1, g.TopRow());
  out.hShown = g.HorizontalScrollBarShown();
  out.vMax = g.verticalScrollBar()->maximum();
  out.vValue = g.verticalScrollBar()->value();
  out.hMax = g.horizontalScrollBar()->maximum();
  out.hValue = g.horizontalScrollBar()->value();
  return out;
}

std::unique_ptr<TAdvStringGrid> NewGrid() {
  auto g = std::make_unique<TAdvStringGrid>();
  g->resize(300, 200);
  g->show();
  g->SetColCount(4);
  return g;
}

using Step = std::function<void(TAdvStringGrid &)>;

TEST(GridGeometry, ReadsAfterABulkFillMatchAnUpdateAfterEveryChange) {
  const std::vector<std::pair<const char *, std::vector<Step>>> cases = {
      {"rows appended one by one, some hidden, then scrolled to the end",
       {[](TAdvStringGrid &g) {
          for (int i = 0; i < 400; ++i) {
            g.AddRow();
            g.SetRowHeight(g.RowCount() - 1, i % 7 == 0 ? 0 : 18 + i % 3);
          }
        },
        [](TAdvStringGrid &g) { g.SetTopRow(g.RowCount() - 1); }}},
      {"scrolled right, then the columns narrowed",
       {[](TAdvStringGrid &g) {
          g.SetRowCount(50);
          for (int c = 0; c < 4; ++c) g.SetColWidth(c, 200);
        },
        [](TAdvStringGrid &g) {
          QApplication::processEvents();
          g.horizontalScrollBar()->setValue(g.horizontalScrollBar()->maximum());
          g.SetTopRow(30);
        },
        [](TAdvStringGrid &g) {
          for (int c = 0; c < 4; ++c) g.SetColWidth(c, 60);
        }}},
      {"rows removed below the top row", {[](TAdvStringGrid &g) {
         g.SetRowCount(300);
         g.SetTopRow(250);
         g.RemoveRows(20, 270);
       }}},
      {"a fill sorted and sized", {[](TAdvStringGrid &g) {
         g.SetRowCount(200);
         for (int r = 1; r < 200; ++r) g.SetCells(0, r, std::to_string((r * 37) % 200));
         for (int r = 1; r < 200; ++r) g.SetCells(2, r, r % 5 ? "x" : "<html>a<BR>b<BR>c</html>");
         g.SortByColumn(0);
         g.AutoSizeCells(false, 2, 0);
         g.SetTopRow(150);
       }}},
  };
  for (const auto &[name, steps] : cases) {
    SCOPED_TRACE(name);
    auto eager = NewGrid(), deferred = NewGrid();
    QApplication::processEvents();
    for (const Step &step : steps) {
      step(*eager);
      QApplication::processEvents();
      step(*deferred);
    }
    const Geometry before = Read(*deferred);  // no turn of the event loop yet
    EXPECT_EQ(before, Read(*eager));
    // A scroll bar that comes or goes resizes the viewport at the next turn.
    QApplication::processEvents();
    EXPECT_EQ(Read(*deferred), Read(*eager));
  }
}

TEST(GridGeometry, AGridFreedWithAnUpdatePendingIsNotTouched) {
  auto g = NewGrid();
  g->SetRowCount(100);
  g.reset();
  QApplication::processEvents();  // the queued update must not reach the freed grid
}

}  // namespace
