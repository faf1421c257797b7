// The exchange sort's order found without its quadratic passes: the same
// permutation as running the sort, equal keys included.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "ExchangeOrder.h"
#include "TestSupport.h"

namespace {

using testsupport::RunExchangeSort;

std::vector<std::string_view> Views(const std::vector<std::string> &texts) {
  return std::vector<std::string_view>(texts.begin(), texts.end());
}

TEST(ExchangeOrder, SameAsRunningTheSortOnRandomTablesWithTies) {
  // Few distinct keys, so most rows tie; prefixes and bytes above 127 among them.
  const std::vector<std::string> alphabet = {"", "a", "ab", "abc", "b", "B", "\xC9", "a\x01", "zz"};
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    const std::size_t n = round < 3800 ? random() % 15 : 100 + random() % 300;
    const std::size_t distinct = 1 + random() % alphabet.size();
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < n; ++i) texts.push_back(alphabet[random() % distinct]);
    const std::vector<std::string_view> keys = Views(texts);
    ASSERT_EQ(ExchangeSortOrder(keys), RunExchangeSort(keys)) << "round " << round << " rows " << n;
  }
}

TEST(ExchangeOrder, SameAsRunningTheSortOnLongShapes) {
  auto check = [](const char *name, const std::vector<std::string> &texts) {
    SCOPED_TRACE(name);
    const std::vector<std::string_view> keys = Views(texts);
    EXPECT_EQ(ExchangeSortOrder(keys), RunExchangeSort(keys));
  };
  std::vector<std::string> alternating, descending, blocks, distinct;
  for (int i = 0; i < 3000; ++i) {
    alternating.push_back(i % 2 ? "b" : "a");                 // one large group rotated at every smaller row
    descending.push_back(std::to_string(9 - i * 10 / 3000));  // long chains every pass
    blocks.push_back(std::to_string((i / 7) % 13));
    distinct.push_back(std::to_string(3000 - i));
  }
  check("alternating", alternating);
  check("descending with ties", descending);
  check("blocks", blocks);
  check("no ties", distinct);
  check("empty", {});
  check("one", {"x"});
}

}  // namespace
