// Opening the 300,000-product sample catalogue, against the bare extraction of
// the same entries with the same archive component, measured in one run:
//   open_ratio     open time / extraction on as many threads as the open uses,
//                  each thread with an archive handle of its own taking the
//                  next entry (target: within 1.0 with indexes, within 1.5
//                  without them, where the open builds and stores them)
//   open_ratio_1t  open time / extraction of one entry after the other
//   extract_libzip_ms  the extraction on as many threads with every entry
//                  through libzip alone, as before large entries were
//                  extracted in stages: what that saves every open
//   rss_ratio      resident memory the open adds / bytes of the entries it
//                  holds (target: within 1.2)
// Each prints its target beside it; and the time of one indexed GetRecord and
// one Locate.
//
// The catalogue folders come from benchcatalogue::Folder: VIMORA_BENCH_CATALOGUE
// (with indexes) and VIMORA_BENCH_CATALOGUE_BARE (without indexes and lists),
// else a cache folder.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "BenchCatalogue.h"
#include "UDB61.h"
#include "platform/core/ThreadPool.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The folder of this run's copies, removed when the run ends (each run has
// its own, and a copy is 30 MB).
struct TCopyFolder {
  fs::path path = fs::temp_directory_path() / ("vimora-open-bench-" + std::to_string(getpid()));
  ~TCopyFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A copy of the archive, so that an open that stores indexes back starts from
// the same archive every time.
std::string FreshCopy(bool withIndexes) {
  static const TCopyFolder folder;
  const fs::path from = benchcatalogue::Folder(withIndexes) / "db61.zip";
  const fs::path to = folder.path / "db61.zip";
  fs::create_directories(to.parent_path());
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  return to.string();
}

// The entries an open with indexes present extracts, in its order.
const std::vector<std::string> &OpenedEntries() {
  static const std::vector<std::string> names = {
      dbnames::kBrand,          dbnames::kItem,        dbnames::kItem2Item,    dbnames::kItem2ItemVV,
      dbnames::kDescriptor,     dbnames::kIdentifier,  dbnames::kQualifier,    dbnames::kReseller,
      dbnames::kResellerItem,   dbnames::kLanguage,    dbnames::kStatistics,   dbnames::kIxBrand,
      dbnames::kIxItem,         dbnames::kIxItem2Item, dbnames::kIxDescriptor, dbnames::kIxIdentifier,
      dbnames::kIxResellerItem, dbnames::kComSupplies, dbnames::kEan,          dbnames::kRefItem};
  return names;
}

// Bare extraction: each entry by its own open, as the catalogue object does.
double ExtractSeconds(const std::string &path, std::int64_t &bytes) {
  const auto t0 = Clock::now();
  bytes = 0;
  for (const auto &name : OpenedEntries()) {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kOpenRead);
    TZFArchiveItem item;
    if (zip.FindFirst(name, item)) {
      TMemoryStream ms;
      zip.ExtractToStream(name, ms);
      bytes += ms.Size();
    }
    zip.CloseArchive();
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The same entries on as many threads as the open uses, each thread with one
// read handle of the archive, taking the next entry in the open's order.
double ExtractOnThreadsSeconds(const std::string &path, bool staged = true) {
  const auto t0 = Clock::now();
  const auto &names = OpenedEntries();
  std::vector<TMemoryStream> streams(names.size());
  std::atomic<std::size_t> next{0};
  threadpool::Run(
      threadpool::Threads(names.size()),
      [&] {
        TZipForge zip;
        zip.FileName = path;
        if (!staged) zip.StagedFrom = std::numeric_limits<std::int64_t>::max();
        zip.OpenArchive(TZipForge::kOpenRead);
        for (std::size_t i = next++; i < names.size(); i = next++) {
          TZFArchiveItem item;
          if (zip.FindFirst(names[i], item)) zip.ExtractToStream(names[i], streams[i]);
        }
        zip.CloseArchive();
      },
      [] {}, [] {});
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The best of a few extractions, each taken just before an open.
struct Baselines {
  double one = 1e9, wide = 1e9, libzip = 1e9;
};
void Measure(Baselines &b, const std::string &path, std::int64_t &bytes) {
  b.one = std::min(b.one, ExtractSeconds(path, bytes));
  b.libzip = std::min(b.libzip, ExtractOnThreadsSeconds(path, false));
  b.wide = std::min(b.wide, ExtractOnThreadsSeconds(path));
}

// Best against best: other work on the machine only ever adds time.
void Ratios(benchmark::State &state, const Baselines &b, double bestOpen, double target) {
  const double perOpen = bestOpen;
  state.counters["open_ratio"] = perOpen / b.wide;
  state.counters["open_ratio_1t"] = perOpen / b.one;
  state.counters["target"] = target;
  state.counters["open_ms"] = perOpen * 1000.0;
  state.counters["extract_ms"] = b.wide * 1000.0;
  state.counters["extract_1t_ms"] = b.one * 1000.0;
  state.counters["extract_libzip_ms"] = b.libzip * 1000.0;
  state.counters["threads"] = static_cast<double>(threadpool::Threads(OpenedEntries().size()));
}

double OpenSeconds(const std::string &path) {
  const auto t0 = Clock::now();
  TDB61 db(path);
  if (const std::string e = db.Open(); !e.empty()) throw std::runtime_error(e);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

void BM_OpenWithIndexes(benchmark::State &state) {
  const std::string path = FreshCopy(true);
  std::int64_t bytes = 0;
  double open = 1e9;
  Baselines b;
  for (auto _ : state) {
    Measure(b, path, bytes);
    open = std::min(open, OpenSeconds(path));
  }
  Ratios(state, b, open, 1.0);
  state.counters["entries_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_OpenWithoutIndexes(benchmark::State &state) {
  std::int64_t bytes = 0;
  double open = 1e9;
  Baselines b;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string path = FreshCopy(false);
    Measure(b, path, bytes);
    state.ResumeTiming();
    open = std::min(open, OpenSeconds(path));
  }
  Ratios(state, b, open, 1.5);
}

// Resident memory that one open catalogue object adds.
void BM_OpenResidentMemory(benchmark::State &state) {
  const std::string path = FreshCopy(true);
  std::int64_t bytes = 0;
  ExtractSeconds(path, bytes);
  double ratio = 0;
  for (auto _ : state) {
    const long before = ResidentBytes();
    auto db = std::make_unique<TDB61>(path);
    if (const std::string e = db->Open(); !e.empty()) throw std::runtime_error(e);
    ratio = static_cast<double>(ResidentBytes() - before) / static_cast<double>(bytes);
    benchmark::DoNotOptimize(db.get());
  }
  state.counters["rss_ratio"] = ratio;
  state.counters["target"] = 1.2;
  state.counters["entries_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

TDB61 &Opened() {
  static std::unique_ptr<TDB61> db;
  if (!db) {
    db = std::make_unique<TDB61>(FreshCopy(true));
    if (const std::string e = db->Open(); !e.empty()) throw std::runtime_error(e);
  }
  return *db;
}

std::vector<std::int32_t> SomeItemIds(TDB61 &db) {
  std::vector<std::int32_t> ids;
  db.Items.SetPosition(0);
  while (!db.Items.Eof()) {
    db.Items.ReadRecord();
    ids.push_back(db.Items.Rec.Id);
  }
  std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
  ids.resize(std::min<std::size_t>(ids.size(), 4096));
  return ids;
}

void BM_GetRecordOfTheOpenCatalogue(benchmark::State &state) {
  TDB61 &db = Opened();
  const auto ids = SomeItemIds(db);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(db.Items.GetRecord(ids[i++ % ids.size()]).Id);
}

void BM_LocateOfTheOpenCatalogue(benchmark::State &state) {
  TDB61 &db = Opened();
  const auto ids = SomeItemIds(db);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(db.Relations.Locate(ids[i++ % ids.size()]));
}

// Memory first, before other runs leave freed memory behind in the process.
BENCHMARK(BM_OpenResidentMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenWithIndexes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenWithoutIndexes)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GetRecordOfTheOpenCatalogue);
BENCHMARK(BM_LocateOfTheOpenCatalogue);

}  // namespace
