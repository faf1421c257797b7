#include "ByteOrder.h"

#include <algorithm>
#include <cstdint>
#include <string>

std::vector<int> StableByteOrder(const std::vector<std::string_view> &texts) {
  // The first sixteen bytes as two numbers decide most comparisons; ties
  // compare the rest of the texts, copied side by side into one buffer.
  struct Key {
    std::uint64_t high, low;
    std::size_t offset, size;
    int index;
  };
  auto bytes = [](std::string_view t, std::size_t from) {
    std::uint64_t v = 0;
    for (std::size_t i = from; i < from + 8; ++i)
      v = (v << 8) | (i < t.size() ? static_cast<unsigned char>(t[i]) : 0u);
    return v;
  };
  std::vector<Key> keys;
  keys.reserve(texts.size());
  std::string rest;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string_view t = texts[k];
    keys.push_back({bytes(t, 0), bytes(t, 8), rest.size(), t.size(), static_cast<int>(k)});
    if (t.size() > 16) rest.append(t.substr(16));
  }
  const char *base = rest.data();
  std::stable_sort(keys.begin(), keys.end(), [base](const Key &a, const Key &b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    // Equal first sixteen bytes (zero-padded): the rest, then the length.
    const std::size_t restA = a.size > 16 ? a.size - 16 : 0, restB = b.size > 16 ? b.size - 16 : 0;
    const int c = std::string_view(base + a.offset, restA).compare(std::string_view(base + b.offset, restB));
    if (c != 0) return c < 0;
    return a.size < b.size;
  });
  std::vector<int> order;
  order.reserve(keys.size());
  for (const Key &k : keys) order.push_back(k.index);
  return order;
}
