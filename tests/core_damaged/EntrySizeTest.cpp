// What the archive states of its entries' sizes decides, before they are read,
// whether an open may take that much memory.
#include <gtest/gtest.h>

#include <string>

#include "MiniCatalogue.h"
#include "TestSupport.h"
#include "UDB61.h"

TEST(EntrySize, AnOpenTakesNoMoreMemoryThanItsLimitAndSaysSo) {
  struct Case {
    const char *what;
    std::size_t comSupplies, ean;  // bytes of two list entries
    std::int64_t limit;
    const char *error;
  };
  constexpr std::size_t kMB = 1 << 20;
  const std::string tooLarge =
      "Error opening database: the catalogue's entries are too large for the memory of this computer (more than 2 MB)";
  const Case cases[] = {
      {"within", kMB / 2, kMB / 2, 2 * kMB, ""},
      {"one entry beyond", 3 * kMB, 10, 2 * kMB, tooLarge.c_str()},
      {"together beyond", 1 * kMB + kMB / 2, 1 * kMB, 2 * kMB, tooLarge.c_str()},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    MiniCatalogue cat;
    cat.AddItem(1000, 2, 145110000, "Printer");
    // Lines of one blank each: a few kilobytes in the archive.
    cat.extra[dbnames::kComSupplies] = std::string(c.comSupplies, '\n');
    cat.extra[dbnames::kEan] = std::string(c.ean, '\n');
    const std::string path = dir.file("db61.zip");
    cat.Write(path);
    TDB61 db(path);
    db.MemoryForEntries = c.limit;
    EXPECT_EQ(db.Open(), c.error);
    if (*c.error) {
      EXPECT_EQ(db.ComSuppliesLines.Count(), 0);
    }
  }
  EXPECT_GT(TDB61::HalfOfMemory(), 0);
}

// A per-row list has a line per item record: lines beyond what the item table
// could hold (a few bytes of line ends that inflate to a gigabyte, four more
// bytes each in memory) are left out, the lines of the items kept.
TEST(EntrySize, AListKeepsNoMoreLinesThanTheItemTableCouldHold) {
  testsupport::TempDir dir;
  MiniCatalogue cat;
  cat.AddItem(1000, 2, 145110000, "Printer");
  cat.AddItem(1001, 2, 145110000, "Scanner");
  const std::string flood(1 << 20, '\n');
  cat.extra[dbnames::kComSupplies] = "1000,1001\r\n\r\n" + flood;
  cat.extra["44.dbz"] = "Printer\r\nScanner\r\n" + flood;
  const std::string path = dir.file("db61.zip");
  cat.Write(path);
  TDB61 db(path);
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.LoadLanguage(44), "");
  const auto most = static_cast<int>(MostRowsOf(db.Items.Size()));
  EXPECT_GE(most, 2);
  EXPECT_LT(most, 10);
  EXPECT_EQ(db.ComSuppliesLines.Count(), most);
  EXPECT_EQ(db.ItemNames.Count(), most);
  EXPECT_EQ(db.GetItemComSupplies(db.Items.GetRecord(1000)), "1000,1001");
  EXPECT_EQ(db.GetItemName(db.Items.GetRecord(1001)), "Scanner");
  EXPECT_EQ(db.EanLines.Count(), 2);
}

// The bound rests on the smallest item record there is.
TEST(EntrySize, TheSmallestItemRecordIsAnEmptyOne) {
  dbwriter::TTableWriter<recItem> one;
  one.Add(recItem{});
  EXPECT_EQ(static_cast<std::int64_t>(one.Table().size()), kSmallestItemRecord);
}
