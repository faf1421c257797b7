/*
 * Times lookup by id, a full read and an index build on an in-memory item table. The benchmarks
 * share one table from Items, which writes it on the first call and again only when a different
 * size is asked for, so building it stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include <random>

#include "UDBrecords.h"
#include "UDBwriter.h"

namespace {

// An item table of n products with its index, as a large catalogue has.
dbItem &Items(int n) {
  static dbItem items;
  static int built = 0;
  if (built != n) {
    dbwriter::TTableWriter<recItem> w;
    for (int i = 0; i < n; ++i) {
      recItem it;
      // Ids rise in steps of 3, so row 2 has id 10000006; BM_ItemGetRecord uses the same formula
      // and therefore asks only for ids that exist.
      it.Id = 10000000 + 3 * i;
      it.Row = i;
      it.Category = 145210000 + i % 1000;
      it.SKU = "SKU-" + std::to_string(i);
      it.LongText = "Cartridge number " + std::to_string(i);
      it.SZ3 = "C M Y";
      w.Add(it);
    }
    items.Stream.Assign(w.Table());
    items.Index.Assign(w.Index());
    built = n;
  }
  return items;
}

void BM_ItemGetRecord(benchmark::State &state) {
  const int n = static_cast<int>(state.range(0));
  dbItem &items = Items(n);
  // The fixed seed gives the same sequence of ids in every run.
  std::mt19937 rng(1);
  for (auto _ : state) {
    const std::int32_t id = 10000000 + 3 * static_cast<std::int32_t>(rng() % n);
    benchmark::DoNotOptimize(items.GetRecord(id));
  }
}
BENCHMARK(BM_ItemGetRecord)->Arg(300000);

void BM_ItemFullScan(benchmark::State &state) {
  dbItem &items = Items(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    items.SetPosition(0);
    while (!items.Eof()) items.ReadRecord();
    benchmark::DoNotOptimize(items.Rec.Id);
  }
}
BENCHMARK(BM_ItemFullScan)->Arg(300000)->Unit(benchmark::kMillisecond);

void BM_ItemBuildIndex(benchmark::State &state) {
  dbItem &items = Items(static_cast<int>(state.range(0)));
  for (auto _ : state) items.BuildIndex();
}
BENCHMARK(BM_ItemBuildIndex)->Arg(300000)->Unit(benchmark::kMillisecond);

}  // namespace
