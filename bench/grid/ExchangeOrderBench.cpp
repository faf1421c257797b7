// The two-column sort's order on long lists with many equal keys: shuffled
// groups of equal keys make the tie rotations cost the most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ExchangeOrder.h"

namespace {

// n keys in groups of `group` equal keys, shuffled.
std::vector<std::string> Keys(int n, int group) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Maker " + std::to_string(i / group));
  std::shuffle(keys.begin(), keys.end(), std::mt19937(3));
  return keys;
}

void BM_ExchangeOrder(benchmark::State &state) {
  const std::vector<std::string> keys = Keys(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const std::vector<std::string_view> views(keys.begin(), keys.end());
  for (auto _ : state) benchmark::DoNotOptimize(ExchangeSortOrder(views));
}

}  // namespace

// 33,000 rows: no ties, pairs, groups of about the square root, two keys, one key.
BENCHMARK(BM_ExchangeOrder)
    ->Args({33000, 1})
    ->Args({33000, 2})
    ->Args({33000, 180})
    ->Args({33000, 16500})
    ->Args({33000, 33000})
    ->Unit(benchmark::kMillisecond);
