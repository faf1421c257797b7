// Free-text search on the 300,000-product sample catalogue, each against a
// plain byte scan for the query over the item and identifier tables, measured
// in the same run: "ratio_1t" against the scan on one thread, "ratio" against
// the scan split over as many threads of the pool as the search uses (the
// figure the target is for). BM_Seek searches again into the lists of the
// last search; BM_SeekAsMainWindow has them taken away each time, as a results
// page does, which is what a user waits for.
//
// The catalogue comes from benchcatalogue::Folder (VIMORA_BENCH_CATALOGUE or a
// cache folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "BenchCatalogue.h"
#include "UDB61.h"
#include "USearchTexts.h"
#include "USeek.h"
#include "USeekScan.h"
#include "platform/core/ThreadPool.h"

namespace {

using Clock = std::chrono::steady_clock;

TDB61 &Catalogue() {
  static const std::unique_ptr<TDB61> db = benchcatalogue::Open();
  return *db;
}

std::size_t CountIn(std::string_view bytes, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t p = bytes.find(needle); p != std::string_view::npos; p = bytes.find(needle, p + 1)) ++n;
  return n;
}

// The same count over both tables in as many parts as a search splits them
// into, on the threads of the pool a search gets. Each part reads on over its
// end by the query's length less one, so that no match is lost at a cut.
std::size_t CountInParts(TDB61 &db, std::string_view query) {
  constexpr std::size_t kParts = 64;
  const std::string_view tables[] = {db.Items.Stream.View(), db.Identifiers.Stream.View()};
  std::vector<std::string_view> pieces;
  for (const std::string_view t : tables) {
    const std::size_t step = t.size() / (kParts / 2) + 1;
    for (std::size_t from = 0; from < t.size(); from += step)
      pieces.push_back(t.substr(from, step + query.size() - 1));
  }
  std::vector<std::size_t> counts(pieces.size());
  std::vector<std::function<void()>> tasks;
  for (std::size_t k = 0; k < pieces.size(); ++k) tasks.push_back([&, k] { counts[k] = CountIn(pieces[k], query); });
  threadpool::RunAllWide(tasks);
  std::size_t n = 0;
  for (const std::size_t c : counts) n += c;
  return n;
}

// One plain scan for the query's bytes over both tables; the best of a few runs.
double ScanSeconds(TDB61 &db, std::string_view query, bool split) {
  double best = 1e9;
  for (int run = 0; run < 9; ++run) {
    const auto t0 = Clock::now();
    std::size_t n = split ? CountInParts(db, query)
                          : CountIn(db.Items.Stream.View(), query) + CountIn(db.Identifiers.Stream.View(), query);
    benchmark::DoNotOptimize(n);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

// Search time beside both scans; target 0 for a figure without one.
void Ratios(benchmark::State &state, TDB61 &db, std::string_view query, double perSearch, double target) {
  const double one = ScanSeconds(db, query, false), wide = ScanSeconds(db, query, true);
  state.counters["ratio_1t"] = perSearch / one;
  state.counters["ratio"] = perSearch / wide;
  if (target > 0) state.counters["target"] = target;
  state.counters["scan_1t_ms"] = one * 1000.0;
  state.counters["scan_ms"] = wide * 1000.0;
  state.counters["threads"] = static_cast<double>(threadpool::WideThreads(64));
}

void BM_ByteScan(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  for (auto _ : state) {
    std::size_t n = CountIn(db.Items.Stream.View(), query) + CountIn(db.Identifiers.Stream.View(), query);
    benchmark::DoNotOptimize(n);
  }
  state.counters["MB"] =
      static_cast<double>(db.Items.Stream.Size() + db.Identifiers.Stream.Size()) / (1024.0 * 1024.0);
}

void BM_ByteScanOnThreads(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  for (auto _ : state) benchmark::DoNotOptimize(CountInParts(db, query));
  state.counters["MB"] =
      static_cast<double>(db.Items.Stream.Size() + db.Identifiers.Stream.Size()) / (1024.0 * 1024.0);
}

void BM_Seek(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  SeekItems(db, query);  // the brand list is taken at the first search of the run
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItems(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  Ratios(state, db, query, total / static_cast<double>(state.iterations()), 1.0);
  state.counters["exact"] = static_cast<double>(SeekExact.size());
  state.counters["similar"] = static_cast<double>(SeekSimilar.size());
  state.counters["brand"] = SeekBrandId;
}

// The search as the main window makes it: each time the results page takes
// both lists away (and the last few pages stay open), so that every search
// fills lists that start empty, in memory the process has not touched yet.
void BM_SeekAsMainWindow(benchmark::State &state, const char *query) {
  constexpr std::size_t kOpenPages = 3;
  TDB61 &db = Catalogue();
  SeekItems(db, query);
  std::deque<std::pair<TItemArray, TItemArray>> pages;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItems(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    pages.emplace_back(std::exchange(SeekExact, {}), std::exchange(SeekSimilar, {}));
    if (pages.size() > kOpenPages) pages.pop_front();
    state.ResumeTiming();
  }
  Ratios(state, db, query, total / static_cast<double>(state.iterations()), 0);
}

// The reference form: one merged pass over the tables with the tables' own record reads.
void BM_SeekByScan(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  SeekItems(db, query);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItemsByScan(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  Ratios(state, db, query, total / static_cast<double>(state.iterations()), 0);
}

// The first search after an open, on a catalogue object of its own that has
// not been searched yet (the brand list and the search texts are taken then
// too).
void BM_SeekFirstSearch(benchmark::State &state) {
  double total = 0;
  std::unique_ptr<TDB61> db;
  for (auto _ : state) {
    state.PauseTiming();
    db.reset();
    db = benchcatalogue::Open();
    ResetSeekBrandList();
    state.ResumeTiming();
    const auto t0 = Clock::now();
    SeekItems(*db, "CX-510BK");
    total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  state.counters["search_ms"] = total / static_cast<double>(state.iterations());
  state.counters["target_ms"] = 20;
  // What the search keeps beside the tables from its first call on.
  double bytes = 0;
  if (const auto texts = db->SearchTexts.texts)
    for (const auto &piece : texts->pieces)
      bytes += static_cast<double>(piece.bytes.capacity() + piece.positions.capacity() * 4 + piece.brands.capacity() * 4);
  state.counters["texts_MB"] = bytes / (1024.0 * 1024.0);
}

// The one pass on one thread that a damaged or unsorted catalogue gets.
void BM_SeekOnePass(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  SeekItems(db, query);
  const std::size_t previous = seekscan::SetRecordsPerPart(std::size_t{1} << 40);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItems(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  seekscan::SetRecordsPerPart(previous);
  Ratios(state, db, query, total / static_cast<double>(state.iterations()), 0);
}

BENCHMARK_CAPTURE(BM_ByteScan, maker_model, "Canon Corvia")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ByteScanOnThreads, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, maker_model, "Canon Corvia")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, code, "CX-510BK")->Unit(benchmark::kMillisecond);
// A short word found in a sixth of all products: most of the time goes into
// reading those 46,000 records.
BENCHMARK_CAPTURE(BM_Seek, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekAsMainWindow, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, short_word_xl, "XL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, maker_alone, "Epson")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekByScan, maker_model, "Canon Corvia")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekByScan, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekOnePass, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekFirstSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
