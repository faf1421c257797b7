// Free-text search on the 300,000-product sample catalogue, each against one
// plain byte scan for the query over the item and identifier tables, measured
// in the same run. The counter "ratio" is search time / scan time.
//
// The catalogue comes from benchcatalogue::Folder (VIMORA_BENCH_CATALOGUE or a
// cache folder).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "BenchCatalogue.h"
#include "UDB61.h"
#include "USeek.h"
#include "USeekScan.h"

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

// One plain scan for the query's bytes over both tables; the best of a few runs.
double ScanSeconds(TDB61 &db, std::string_view query) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    std::size_t n = CountIn(db.Items.Stream.View(), query) + CountIn(db.Identifiers.Stream.View(), query);
    benchmark::DoNotOptimize(n);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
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

void BM_Seek(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  SeekItems(db, query);  // the brand list is taken at the first search of the run
  const double scan = ScanSeconds(db, query);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItems(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  const double perSearch = total / static_cast<double>(state.iterations());
  state.counters["ratio"] = perSearch / scan;
  state.counters["target"] = 1.0;
  state.counters["scan_ms"] = scan * 1000.0;
  state.counters["exact"] = static_cast<double>(SeekExact.size());
  state.counters["similar"] = static_cast<double>(SeekSimilar.size());
  state.counters["brand"] = SeekBrandId;
}

// The reference form: one merged pass over the tables with the tables' own record reads.
void BM_SeekByScan(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  SeekItems(db, query);
  const double scan = ScanSeconds(db, query);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItemsByScan(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / scan;
}

// The first search after an open, on a catalogue object of its own that has
// not been searched yet (the brand list is taken then too).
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
}

// The one pass on one thread that a damaged or unsorted catalogue gets.
void BM_SeekOnePass(benchmark::State &state, const char *query) {
  TDB61 &db = Catalogue();
  SeekItems(db, query);
  const double scan = ScanSeconds(db, query);
  const std::size_t previous = seekscan::SetRecordsPerPart(std::size_t{1} << 40);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    SeekItems(db, query);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  seekscan::SetRecordsPerPart(previous);
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / scan;
}

BENCHMARK_CAPTURE(BM_ByteScan, maker_model, "Canon Corvia")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, maker_model, "Canon Corvia")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, code, "CX-510BK")->Unit(benchmark::kMillisecond);
// A short word found in a sixth of all products: most of the time goes into
// reading those 46,000 records.
BENCHMARK_CAPTURE(BM_Seek, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, short_word_xl, "XL")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Seek, maker_alone, "Epson")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekByScan, maker_model, "Canon Corvia")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekByScan, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SeekOnePass, short_word, "ink")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeekFirstSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
