// The news page: which products are news, and the list built from them.
#include <algorithm>

#include "AdvStringGrid.h"
#include "PagesFixture.h"
#include "UDBwriter.h"
#include "UFormItemMore.h"
#include "UNews.h"

namespace pagestest {
namespace {

recItem Product(std::int32_t id, std::uint8_t type, std::int32_t category,
                const char *flags) {
  recItem r;
  r.Id = id;
  r.Type = type;
  r.Category = category;
  r.BOOL1 = flags[0];
  r.BOOL2 = flags[1];
  r.BOOL3 = flags[2];
  r.BOOL4 = flags[3];
  r.BOOL5 = flags[4];
  r.BOOL6 = flags[5];
  return r;
}

// A catalogue object holding only the given items and qualifiers.
std::unique_ptr<TDB61> Tables(const std::vector<recItem> &items,
                              const std::vector<recQualifier> &qualifiers) {
  auto db = std::make_unique<TDB61>("/nonexistent/db61.zip");
  std::string bytes;
  for (const recItem &r : items)
    dbwriter::Encode(bytes, r);
  db->Items.Stream.Assign(bytes);
  bytes.clear();
  for (const recQualifier &q : qualifiers)
    dbwriter::Encode(bytes, q);
  db->Qualifiers.Stream.Assign(bytes);
  return db;
}

std::vector<std::int32_t> Ids(const std::vector<recItem> &items) {
  std::vector<std::int32_t> ids;
  for (const recItem &r : items)
    ids.push_back(r.Id);
  return ids;
}

TEST(NewsItems, MembershipByTheQualifierOfTheCategory) {
  const std::vector<recQualifier> qualifiers = {
      {1000, 1999, kNewsQualifier, "BOOL1"},
      {2000, 2999, kNewsQualifier, "BOOL2"},
      {3000, 3999, kNewsQualifier, "BOOL3"},
      {4000, 4999, kNewsQualifier, "BOOL4"},
      {5000, 5999, 99902054, "BOOL1"},
      {6000, 6999, kNewsQualifier, "bool1"},
  };
  const std::vector<recItem> items = {
      Product(1, 2, 1500, "TFFFFF"),  // BOOL1 range, BOOL1 set: news
      Product(2, 2, 1500, "FTTFFF"),  // BOOL1 range, other flags only
      Product(3, 2, 2500, "FTFFFF"),  // BOOL2 range, BOOL2 set: news
      Product(4, 2, 2500, "TFFFFF"),  // BOOL2 range, only BOOL1 set
      Product(5, 2, 3500, "FFTFFF"),  // BOOL3 range: news
      Product(6, 2, 4500, "TTTTTT"),  // BOOL4 is never a news column
      Product(7, 2, 5500, "TTTTTT"),  // another qualifier on the column
      Product(8, 2, 6500, "TTTTTT"),  // names compared exactly
      Product(9, 2, 7500, "TTTTTT"),  // no qualifier for the category
      Product(10, 1, 1500, "TTTTTT"), // a group, never news
      Product(11, 0, 1500, "TTTTTT"), // a caption key
      Product(12, 2, 1500, "TFFFFF"), // the category again after others
      Product(13, 2, 1999, "TFFFFF"), // range ends count
      Product(14, 2, 2000, "FTFFFF"), Product(15, 2, 2000, "TFTFFF"),
  };
  auto db = Tables(items, qualifiers);
  EXPECT_EQ(Ids(NewsItems(*db)),
            (std::vector<std::int32_t>{1, 3, 5, 12, 13, 14}));
  // Without any news qualifier nothing is news.
  auto plain = Tables(items, {{1000, 9999, 99902054, "SZ3"}});
  EXPECT_TRUE(NewsItems(*plain).empty());
}

TEST_F(PagesTest, NewsListOfTheSampleCatalogue) {
  TFormNews *news = main->FormNews;
  ASSERT_EQ(TabCaption(1), "News");
  EXPECT_EQ(news->Caption(), "News");
  EXPECT_EQ(news->lblTitle->Caption(), "News");

  const std::vector<recItem> expected = NewsItems(*main->DB);
  ASSERT_GT(expected.size(), 3u);
  TAdvStringGrid *sg = news->sg;
  EXPECT_EQ(sg->Tag(), static_cast<int>(expected.size()));
  EXPECT_EQ(sg->RowCount(), 1 + static_cast<int>(expected.size()));
  std::vector<std::string> listed;
  for (int row = 1; row < sg->RowCount(); ++row)
    listed.push_back(sg->Cells(0, row));
  for (const char *id : {"10000001", "10000003", "10000066"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
  // A maintenance kit (no news column) and a ribbon never show.
  for (const char *id : {"10000067", "10000039"})
    EXPECT_EQ(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
  // The list is sorted by the hidden sort key; the first row is the shown one.
  const std::vector<std::string> keys = [&] {
    std::vector<std::string> k;
    for (int row = 1; row < sg->RowCount(); ++row)
      k.push_back(sg->Cells(8, row));
    return k;
  }();
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(sg->Row(), 1);
  EXPECT_EQ(std::to_string(news->ShownItemId), sg->Cells(0, 1));
}

TEST_F(PagesTest, NewsLinkOpensTheItemAndThenSelectsItsTab) {
  TFormNews *news = main->FormNews;
  bool autoHandle = true;
  news->sg->OnAnchorClick(news->sg, 1, 2, "10000003", autoHandle);
  EXPECT_FALSE(autoHandle);
  ASSERT_EQ(TabCount(), 3);
  EXPECT_EQ(TabCaption(2), "Canon CX-510BK|2970A001");
  TForm *page = Page(2);
  main->tabSet->SetTabIndex(1);
  news->sg->OnAnchorClick(news->sg, 1, 2, "10000003", autoHandle);
  EXPECT_EQ(TabCount(), 3);
  EXPECT_EQ(CurrentTab(), 2);
  EXPECT_EQ(Page(2), page);
}

TEST_F(PagesTest, NewsSelectionFollowsTheChosenRow) {
  TFormNews *news = main->FormNews;
  ASSERT_GT(news->sg->RowCount(), 2);
  news->sg->SetRow(2);
  news->sgClick();
  EXPECT_EQ(std::to_string(news->ShownItemId), news->sg->Cells(0, 2));
}

TEST_F(PagesTest, NoNewsGivesAnEmptyList) {
  main->DB = Tables({Product(1, 2, 1500, "TTTTTT")}, {});
  auto *news = new TFormNews(main);
  news->ShowNews();
  EXPECT_EQ(news->sg->Tag(), 0);
  EXPECT_EQ(news->sg->RowCount(), 2);
  EXPECT_EQ(news->sg->Cells(0, 1), "");
  EXPECT_EQ(news->ShownItemId, -1);
  delete news;
}

} // namespace
} // namespace pagestest
