#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/IniFile.h"

namespace {

// An update description of n empty sections before the real one, as a broken
// or hostile server may send.
std::string ManySections(int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += "[s" + std::to_string(i) + "]\r\n";
  text += "[parameter]\r\ndatabaseupdate=46000\r\nsoftwareupdate=6.1.1.10\r\n";
  return text;
}

void BM_IniManySections(benchmark::State &state) {
  const std::string text = ManySections(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const TIniFile ini = TIniFile::FromBytes(text);
    benchmark::DoNotOptimize(ini.ReadInteger("parameter", "databaseupdate", 0));
    benchmark::DoNotOptimize(ini.ReadString("PARAMETER", "softwareupdate", ""));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_IniManySections)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
