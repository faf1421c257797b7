#pragma once
#include <filesystem>
#include <memory>

class TDB61;

// The large sample catalogue the benchmarks run on.
namespace benchcatalogue {

inline constexpr int kItems = 300000;

// Folder with "db61.zip" (and "images.zip"): withIndexes the full catalogue,
// else one without indexes and per-row lists. Taken from VIMORA_BENCH_CATALOGUE
// or VIMORA_BENCH_CATALOGUE_BARE when set; else generated with
// gen-sample-catalogue of the build folder into a cache folder, again whenever
// the generator is newer than the cached archive. Throws when that fails.
std::filesystem::path Folder(bool withIndexes);

// The full catalogue of Folder(true), opened with language 44. Each call opens
// a catalogue of its own, so a benchmark that changes its tables changes no
// other's. Throws when it cannot be opened.
std::unique_ptr<TDB61> Open();

}  // namespace benchcatalogue
