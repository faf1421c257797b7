// The relation passes of an item page for a printer with more than 500
// related items on the 300,000-product sample catalogue, against one plain
// scan of the relation table measured in the same run. The counter "ratio" is
// passes time / scan time; "same_order" is 1 when the lists equal those of two
// table-order scans.
//
// No printer of the generated catalogue reaches 500 items, so the run adds
// 600 fits of existing supplies to its first printer (appended to the loaded
// relation table: the scan and the index both see them).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCatalogue.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "URelatedItems.h"

namespace {

using Clock = std::chrono::steady_clock;
using Lists = std::array<std::vector<std::int32_t>, kRelatedListCount>;

TDB61 &Catalogue() {
  static const std::unique_ptr<TDB61> db = benchcatalogue::Open();
  return *db;
}

bool IsPrinter(std::int32_t category) {
  return category >= 145100000 && category <= 145199999;
}

std::size_t Total(const TRelatedItems &r) {
  std::size_t n = 0;
  for (const auto &l : r.Lists) n += l.size();
  return n;
}

constexpr int kAddedFits = 600;

// The first printer, after its added fits, with the count of items its page lists.
recItem BusyPrinter(TDB61 &db, std::size_t &listed) {
  static recItem printer;
  static std::size_t count = 0;
  if (printer.Id == 0) {
    std::vector<std::int32_t> supplies;
    db.Items.SetPosition(0);
    recItem it;
    while (db.Items.ReadRecordTo(it)) {
      if (it.Type != 2) continue;
      if (printer.Id == 0 && IsPrinter(it.Category)) printer = it;
      if (it.Category >= 145200000 && static_cast<int>(supplies.size()) < kAddedFits) supplies.push_back(it.Id);
    }
    std::string bytes;
    for (const std::int32_t s : supplies) {
      recItem2Item r;
      r.Item = s;
      r.Related = printer.Id;
      r.Type = 0;
      r.Subtype = 1;
      dbwriter::Encode(bytes, r);
    }
    db.Relations.Stream.Seek(0, TSeekOrigin::soEnd);
    db.Relations.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    count = Total(FindRelatedItems(db, printer));
  }
  listed = count;
  return printer;
}

Lists Ids(const std::array<std::vector<TRelatedHit>, kRelatedListCount> &hits) {
  Lists lists;
  for (std::size_t l = 0; l < kRelatedListCount; ++l)
    for (const TRelatedHit &h : hits[l]) lists[l].push_back(h.ItemId);
  return lists;
}

std::size_t Scan(dbItem2Item &relations, std::int32_t p) {
  std::size_t n = 0;
  recItem2Item r;
  relations.SetPosition(0);
  while (relations.ReadRecordTo(r)) n += r.Related == p;
  return n;
}

// One plain scan of the relation table; the best of a few runs.
double ScanSeconds(dbItem2Item &relations, std::int32_t p) {
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    const auto t0 = Clock::now();
    benchmark::DoNotOptimize(Scan(relations, p));
    best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
  }
  return best;
}

void BM_RelationScan(benchmark::State &state) {
  TDB61 &db = Catalogue();
  std::size_t listed = 0;
  const recItem p = BusyPrinter(db, listed);
  for (auto _ : state) benchmark::DoNotOptimize(Scan(db.Relations, p.Id));
  state.counters["relations"] = static_cast<double>(db.Relations.Size() / 12);
}

void BM_RelatedPasses(benchmark::State &state) {
  TDB61 &db = Catalogue();
  std::size_t listed = 0;
  const recItem p = BusyPrinter(db, listed);
  const TRelationIndex &index = db.RelationIndex();
  const double scan = ScanSeconds(db.Relations, p.Id);
  double total = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    auto hits = CollectRelatedHits(index, p.Id);
    benchmark::DoNotOptimize(hits);
    total += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  state.counters["ratio"] = total / static_cast<double>(state.iterations()) / scan;
  state.counters["scan_ms"] = scan * 1000.0;
  state.counters["listed"] = static_cast<double>(listed);
  state.counters["printer"] = p.Id;
  state.counters["same_order"] =
      Ids(CollectRelatedHits(index, p.Id)) == Ids(CollectRelatedHitsByScan(db.Relations, p.Id)) ? 1 : 0;
}

// The passes with the record lookups, the duplicate and brand rules the page adds.
void BM_FindRelatedItems(benchmark::State &state) {
  TDB61 &db = Catalogue();
  std::size_t listed = 0;
  const recItem p = BusyPrinter(db, listed);
  for (auto _ : state) benchmark::DoNotOptimize(FindRelatedItems(db, p));
  state.counters["listed"] = static_cast<double>(listed);
}

// Building the index, once per catalogue at the first item page.
void BM_BuildRelationIndex(benchmark::State &state) {
  TDB61 &db = Catalogue();
  TRelationIndex index;
  for (auto _ : state) index.Build(db.Relations);
  state.counters["relations"] = static_cast<double>(index.Count());
}

BENCHMARK(BM_RelationScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RelatedPasses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRelatedItems)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildRelationIndex)->Unit(benchmark::kMillisecond);

}  // namespace
