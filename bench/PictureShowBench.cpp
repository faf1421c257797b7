// Showing a stored picture: TDB61::LoadItemPicture opens the picture archive,
// reads its whole directory, extracts the one picture and closes it again, so
// its time grows with the pictures the archive holds. Measured on an archive
// of the sample's pictures alone and on one of 20,000 (a full archive holds
// thousands), made once in a folder beside the bench catalogue.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchCatalogue.h"
#include "UDB61.h"
#include "platform/core/PictureView.h"
#include "platform/core/Streams.h"
#include "platform/core/ZipForge.h"

namespace {

namespace fs = std::filesystem;

// Takes the bytes and shows nothing: the decode is the picture view's, not the archive's.
class TCountingView : public IPictureView {
 public:
  bool LoadFromJpeg(const std::string &bytes) override {
    shown += bytes.size();
    return true;
  }
  std::size_t shown = 0;
};

// A folder whose "images.zip" holds count pictures "1.jpg" on, each a copy of
// one of the sample's.
fs::path PictureFolder(std::size_t count) {
  const fs::path sample = benchcatalogue::Folder(true) / "images.zip";
  const fs::path folder = sample.parent_path().parent_path() / ("shown-pictures-" + std::to_string(count));
  const fs::path archive = folder / "images.zip";
  std::error_code ec;
  if (fs::exists(archive, ec) && fs::last_write_time(archive, ec) >= fs::last_write_time(sample, ec)) return folder;
  fs::create_directories(folder);
  TZipForge from;
  from.FileName = sample.string();
  from.OpenArchive(TZipForge::kOpenRead);
  std::vector<std::string> pictures;
  for (const std::string &name : from.EntryNames())
    if (name.ends_with(".jpg")) pictures.push_back(from.ExtractToString(name));
  from.CloseArchive();
  if (pictures.empty()) throw std::runtime_error("no pictures in " + sample.string());
  std::vector<TMemoryStream> streams(count);
  std::vector<std::pair<std::string, TStream *>> entries;
  for (std::size_t i = 0; i < count; ++i) {
    streams[i].WriteString(pictures[i % pictures.size()]);
    entries.emplace_back(std::to_string(i + 1) + ".jpg", &streams[i]);
  }
  fs::remove(archive, ec);
  TZipForge to;
  to.FileName = archive.string();
  to.OpenArchive(TZipForge::kCreate);
  to.AddFromStreams(entries);
  to.CloseArchive();
  return folder;
}

void BM_LoadItemPicture(benchmark::State &state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  TDB61 db((PictureFolder(count) / "db61.zip").string());  // no open needed to show a picture
  TCountingView view;
  std::int32_t id = 1;
  for (auto _ : state) {
    if (!db.LoadItemPicture(view, id)) throw std::runtime_error("picture " + std::to_string(id) + " not shown");
    id = id % static_cast<std::int32_t>(count) + 1;
  }
  state.counters["pictures"] = static_cast<double>(count);
  benchmark::DoNotOptimize(view.shown);
}

BENCHMARK(BM_LoadItemPicture)->Arg(191)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
