#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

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
// picture archive of about 315 MB (the same entry each time, so the archive
// keeps its size).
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
  }
  state.counters["archive MB"] = static_cast<double>(fs::file_size(folder / "images.zip")) / 1e6;
}
BENCHMARK(BM_StorePictureOnScreenThread)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
