// A query's repeated words and words inside longer ones change nothing in its
// result: the search passes over them, the lists stay those of the plain query.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "USeek.h"

namespace {

struct Result {
  std::vector<std::int32_t> exact, similar;
  bool operator==(const Result &) const = default;
};

Result Seek(TDB61 &db, const std::string &query) {
  SeekItems(db, query);
  Result r;
  for (const recItem &i : SeekExact) r.exact.push_back(i.Id);
  for (const recItem &i : SeekSimilar) r.similar.push_back(i.Id);
  return r;
}

TEST(RepeatedWords, GiveTheResultOfThePlainQuery) {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(44), "");
  const struct {
    const char *plain, *repeated;
  } cases[] = {
      {"toner black", "black toner black toner black"},
      {"a", "A A A A A A A A"},
      {"a 1", "A1A1A1A1A1A1"},
      {"black", "bla black lack"},
      {"toner", "TONER toner Toner ton"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.repeated);
    const Result plain = Seek(db, c.plain);
    EXPECT_FALSE(plain.exact.empty() && plain.similar.empty()) << "a query that finds nothing proves nothing";
    EXPECT_EQ(Seek(db, c.repeated), plain);
  }
  // Words that only overlap both count.
  const Result both = Seek(db, "black cyan");
  const Result black = Seek(db, "black");
  EXPECT_LT(both.similar.size(), black.similar.size());
  ResetSeekBrandList();
}

}  // namespace
