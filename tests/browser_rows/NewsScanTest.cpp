// The news page's scan, which tests the flags in place, against a scan that
// decodes every record: on the sample, and with a record cut off at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SampleWindowTest.h"
#include "UDBwriter.h"
#include "UNews.h"

namespace {

std::vector<std::int32_t> PlainNews(TDB61 &db) {
  std::vector<std::int32_t> ids;
  db.Items.SetPosition(0);
  recItem item;
  while (db.Items.ReadRecordTo(item)) {
    if (item.Type != 2) continue;
    const std::string column = db.GetQualifierName(kNewsQualifier, item.Category);
    if ((column == "BOOL1" && item.BOOL1 == 'T') || (column == "BOOL2" && item.BOOL2 == 'T') ||
        (column == "BOOL3" && item.BOOL3 == 'T'))
      ids.push_back(item.Id);
  }
  return ids;
}

std::vector<std::int32_t> Ids(const std::vector<recItem> &items) {
  std::vector<std::int32_t> ids;
  for (const recItem &it : items) ids.push_back(it.Id);
  return ids;
}

class NewsScan : public testsupport::SampleWindowTest {};

TEST_F(NewsScan, GivesTheNewsOfAPlainScanInTableOrder) {
  TDB61 &db = *main->DB;
  const std::vector<std::int32_t> sample = PlainNews(db);
  ASSERT_GT(sample.size(), 3u);
  EXPECT_EQ(Ids(NewsItems(db)), sample);

  // A news product at the end, then half a record: the scan keeps the one
  // and stops at the other, as the plain scan does.
  recItem flagged = db.Items.GetRecord(sample.front());
  flagged.Id = NextId();
  AddItem(flagged);
  std::string half;
  dbwriter::Encode(half, flagged);
  half.resize(half.size() / 2);
  db.Items.Stream.Seek(0, TSeekOrigin::soEnd);
  db.Items.Stream.Write(half.data(), static_cast<std::int64_t>(half.size()));
  const std::vector<recItem> news = NewsItems(db);
  EXPECT_EQ(Ids(news), PlainNews(db));
  ASSERT_EQ(news.back().Id, flagged.Id);
  EXPECT_EQ(news.back().SKU, flagged.SKU);
  EXPECT_EQ(news.back().LongText, flagged.LongText);
}

}  // namespace
