// The list grid alone on long lists shaped like the item lists (links, line
// breaks, bold codes, colour icons): filling, sizing (first and again),
// sorting, and the two-column sort's order with many equal keys.
// build/vimora_grid_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QPixmap>
#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "AdvStringGrid.h"

namespace {

// Rows picks by remainder of this array's size, so adding or removing a word changes the generated
// text and makes timings hard to compare with earlier ones.
const char *const kWords[] = {"Toner", "black", "cyan", "magenta", "yellow", "Cartridge", "XL", "compatible",
                              "LaserJet", "Pixma", "Ink", "Ribbon", "office", "Drum", "Unit", "high", "yield",
                              "pages", "Photo", "Value", "Pack", "refill", "thermal", "transfer"};

// The fixed seed gives one build the same rows on every run, and a short list equals the start of
// a longer one.
std::vector<std::vector<std::string>> Rows(int n) {
  std::mt19937 rng(11);
  auto words = [&](int k) {
    std::string s;
    // The separator goes before each word but the first, so k words carry k - 1 spaces.
    for (int i = 0; i < k; ++i) s += (i ? " " : "") + std::string(kWords[rng() % std::size(kWords)]);
    return s;
  };
  std::vector<std::vector<std::string>> rows;
  rows.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const std::string id = std::to_string(145200000 + i);
    // The remainder is 0 to 4, so a name has three to seven words.
    const std::string name = words(3 + static_cast<int>(rng() % 5));
    // Nine cells, matching the columns 0 to 8 that Fill writes. The name stands twice: inside
    // markup in column 4 and plain in column 8, the one BM_Sort sorts by. The idx numbers run from
    // 0 to 3, as many as Icons returns.
    rows.push_back({id, "",
                    "<a href=\"" + std::to_string(rng() % 900) + "\">" + words(1) + "</a><BR>Original",
                    "SKU" + std::to_string(rng() % 1000000) + "<BR><b>C" + std::to_string(rng() % 99999) + "</b>",
                    "<img src=\"idx:" + std::to_string(rng() % 4) + "\"> <a href=\"" + id + "\"><b>" + name +
                        "</b></a><BR>" + words(2),
                    words(2) + "<BR>" + std::to_string(rng() % 100000),
                    "<a href=\"1\">" + words(1) + "</a>, <a href=\"2\">" + words(1) + "</a><BR>" +
                        std::to_string(4000000000000ull + rng() % 1000000000ull),
                    "", name});
  }
  return rows;
}

QList<QPixmap> Icons() {
  QList<QPixmap> icons;
  for (int i = 0; i < 4; ++i) {
    QPixmap pm(12, 12);
    pm.fill(Qt::red);
    icons.push_back(pm);
  }
  return icons;
}

// Row 0 gets no text here. The grid starts with two rows, so the first record goes into row 1 and
// only later records add a row: three records end with RowCount 4.
void Fill(TAdvStringGrid &g, const std::vector<std::vector<std::string>> &rows) {
  g.SetColCount(9);
  g.SetRowCount(2);
  g.SetGridImages(Icons());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (r > 0) g.AddRow();
    const int row = g.RowCount() - 1;
    for (int c = 0; c < 9; ++c) g.SetCells(c, row, rows[r][static_cast<std::size_t>(c)]);
    g.SetFontStyles(2, row, 0);
    g.SetFontStyles(3, row, 0);
  }
}

// The grid lives inside the loop, so building and destroying it count in the time as well; making
// the rows does not.
void BM_Fill(benchmark::State &state) {
  const auto rows = Rows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    TAdvStringGrid g;
    Fill(g, rows);
    benchmark::DoNotOptimize(g.RowCount());
  }
}

// Each pass needs a newly filled grid, as a second sizing of the same one would be BM_SizeAgain's
// case.
void BM_SizeFirst(benchmark::State &state) {
  const auto rows = Rows(static_cast<int>(state.range(0)));
  std::unique_ptr<TAdvStringGrid> g;
  for (auto _ : state) {
    state.PauseTiming();
    g = std::make_unique<TAdvStringGrid>();  // the last one goes outside the timing
    Fill(*g, rows);
    state.ResumeTiming();
    g->AutoGrowCells(true, 2, 0);
  }
}

void BM_SizeAgain(benchmark::State &state) {
  const auto rows = Rows(static_cast<int>(state.range(0)));
  TAdvStringGrid g;
  Fill(g, rows);
  // The first sizing is done here, untimed, so the loop measures only repeats on unchanged cells.
  g.AutoGrowCells(true, 2, 0);
  for (auto _ : state) g.AutoSizeCells(true, 0, 0);
}

void BM_Sort(benchmark::State &state) {
  const auto rows = Rows(static_cast<int>(state.range(0)));
  TAdvStringGrid g;
  Fill(g, rows);
  std::vector<int> order;
  // Starts at 1 to keep row 0 out of the shuffle.
  for (int r = 1; r < g.RowCount(); ++r) order.push_back(r);
  std::mt19937 rng(5);
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(order.begin(), order.end(), rng);  // a sorted list would flatter the sort
    g.ReorderRows(order);
    state.ResumeTiming();
    g.SortByColumn(8);  // the lists' name column
  }
}

// The argument is the number of records. Real time makes the figures wall-clock time instead of
// the main thread's CPU time.
BENCHMARK(BM_Fill)->Arg(32000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SizeFirst)->Arg(32000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SizeAgain)->Arg(32000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sort)->Arg(32000)->Arg(200000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char **argv) {
  // Must come before QApplication, which picks its platform when constructed; a value already set
  // wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Must exist before the benchmarks run, since Icons creates pixmaps.
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
