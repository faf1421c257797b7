#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "UDB61.h"
#include "platform/core/ZipForge.h"

namespace {

namespace fs = std::filesystem;

// A picture archive of about the size a long-used installation has: 5000
// pictures of 63 KB that do not compress (as JPEG pictures do not).
constexpr int kArchivePictures = 5000;
constexpr std::size_t kArchivePictureBytes = 63 * 1024;

std::string Noise(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char &c : bytes) c = static_cast<char>(random());
  return bytes;
}

// A small picture as the download leaves it: a JPEG's start and end markers.
std::string Picture(unsigned seed) {
  return "\xFF\xD8\xFF\xE0" + Noise(40 * 1024, seed) + "\xFF\xD9";
}

fs::path LargeArchiveFolder() {
  fs::path folder;
  if (const char *c = std::getenv("XDG_CACHE_HOME"); c && *c)
    folder = fs::path(c) / "vimora-bench";
  else if (const char *h = std::getenv("HOME"); h && *h)
    folder = fs::path(h) / ".cache" / "vimora-bench";
  else
    folder = fs::temp_directory_path() / "vimora-bench";
  folder /= "pictures-" + std::to_string(kArchivePictures);
  fs::create_directories(folder);
  const fs::path archive = folder / "images.zip";
  if (!fs::exists(archive)) {
    const std::string temp = (folder / "images.zip.making").string();
    TZipForge zip;
    zip.FileName = temp;
    zip.CompressionLevel = TZFCompressionLevel::clNone;
    zip.OpenArchive(TZipForge::kCreate);
    for (int i = 0; i < kArchivePictures; ++i)
      zip.AddFromBuffer(std::to_string(100000 + i) + ".jpg", Noise(kArchivePictureBytes, i).data(),
                        kArchivePictureBytes);
    zip.CloseArchive();
    fs::rename(temp, archive);
  }
  return folder;
}

// The time the screen's thread spends storing one downloaded picture into a
// picture archive of about 320 MB (the same entry each time, so the archive
// keeps its size): reading and checking the file; the rewrite runs behind.
void BM_StorePictureOnScreenThread(benchmark::State &state) {
  const fs::path folder = LargeArchiveFolder();
  TDB61 db((folder / "db61.zip").string());
  const std::string file = (folder / "900001.jpg").string();
  unsigned seed = 1;
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(file, std::ios::binary) << Picture(seed++);
    state.ResumeTiming();
    db.AddImageFile(file);
    state.PauseTiming();
    db.WaitForPictures();
    state.ResumeTiming();
  }
  state.counters["archive MB"] = static_cast<double>(fs::file_size(folder / "images.zip")) / 1e6;
  state.counters["rewrites"] = db.PictureWriter().Rewrites();
}
BENCHMARK(BM_StorePictureOnScreenThread)->Unit(benchmark::kMillisecond)->Iterations(10);

// The rewrite itself, behind the screen, for n pictures that arrive at once:
// the first starts a write, the others go together into the next one.
void BM_StorePicturesUntilWritten(benchmark::State &state) {
  const fs::path folder = LargeArchiveFolder();
  TDB61 db((folder / "db61.zip").string());
  const int n = static_cast<int>(state.range(0));
  unsigned seed = 100;
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<std::string> files;
    for (int i = 0; i < n; ++i) {
      files.push_back((folder / (std::to_string(900001 + i) + ".jpg")).string());
      std::ofstream(files.back(), std::ios::binary) << Picture(seed++);
    }
    state.ResumeTiming();
    for (const std::string &file : files) db.AddImageFile(file);
    db.WaitForPictures();
  }
  state.counters["rewrites"] = db.PictureWriter().Rewrites();
}
BENCHMARK(BM_StorePicturesUntilWritten)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
