// The kiosk's catalogue work on the 300,000-product sample catalogue: the two
// compatible sets made at every start, a maker's list page (with and without
// OEM supplies) and a printer's result candidates.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "BenchCatalogue.h"
#include "PosCatalogue.h"
#include "UDB61.h"

namespace {

constexpr std::int32_t kMaker = 20000728;

TDB61 &Catalogue() {
  static const std::unique_ptr<TDB61> db = benchcatalogue::Open();
  return *db;
}

// Ink and toner, no OEM, the compatible brands of kind "COM".
pos::TPosOffer CompatibleOffer(TDB61 &db) {
  pos::TPosOffer offer;
  offer.Ink = offer.Toner = true;
  db.Brands.SetPosition(0);
  recBrand b;
  while (!db.Brands.Eof() && db.Brands.ReadRecordTo(b))
    if (b.Kind == "COM" && offer.CompatibleBrandIds.size() < 3) offer.CompatibleBrandIds.push_back(b.Id);
  return offer;
}

void BM_PosCompatibleSets(benchmark::State &state) {
  TDB61 &db = Catalogue();
  const pos::TPosOffer offer = CompatibleOffer(db);
  for (auto _ : state) {
    benchmark::DoNotOptimize(pos::CompatibleHubs(db, offer));
    benchmark::DoNotOptimize(pos::CompatibleRefs(db, offer));
  }
}
BENCHMARK(BM_PosCompatibleSets)->Unit(benchmark::kMillisecond);

void BM_PosPrinterList(benchmark::State &state) {
  TDB61 &db = Catalogue();
  pos::TPosOffer offer = CompatibleOffer(db);
  offer.OEM = state.range(0) != 0;
  const auto hubs = pos::CompatibleHubs(db, offer);
  const auto refs = pos::CompatibleRefs(db, offer);
  std::size_t rows = 0;
  for (auto _ : state) rows = pos::ListItems(db, offer, kMaker, false, hubs, refs).size();
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PosPrinterList)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PosPrinterResult(benchmark::State &state) {
  TDB61 &db = Catalogue();
  pos::TPosOffer offer = CompatibleOffer(db);
  offer.OEM = true;
  const auto printers = pos::ListItems(db, offer, kMaker, false, {}, {});
  if (printers.empty()) throw std::runtime_error("no printer of the maker");
  std::size_t results = 0;
  for (auto _ : state) results = pos::ResultItems(db, offer, kMaker, printers.front(), false).size();
  state.counters["results"] = static_cast<double>(results);
}
BENCHMARK(BM_PosPrinterResult)->Unit(benchmark::kMillisecond);

}  // namespace
