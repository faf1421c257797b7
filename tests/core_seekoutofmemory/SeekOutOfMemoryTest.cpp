// The search when the heap runs dry part way: whichever allocation fails, the
// failed search leaves lists the next search can use (its results whole, the
// lists shrunk or dropped without a crash). Every block handed out here is
// filled with stray bytes first, as reused memory holds: a record left unmade
// shows.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "FailingHeap.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "USeek.h"
#include "USeekScan.h"

namespace {

// 700 products, their names long enough to keep their texts on the heap; every
// seventh has the code "INK" (an exact hit of "ink").
void Load(TDB61 &db) {
  dbwriter::TTableWriter<recBrand> brands;
  recBrand b;
  b.Id = 10;
  b.Name = "Canon";
  b.Kind = "OEM";
  brands.Add(b);
  dbwriter::TTableWriter<recItem> items;
  dbwriter::TTableWriter<recIdentifier> codes;
  for (std::int32_t id = 1; id <= 700; ++id) {
    recItem it;
    it.Id = id;
    it.Row = id - 1;
    it.BrandId = 10;
    it.LongText = std::string("INK ") + (id % 3 == 0 ? "CYAN" : "BLACK") + " for the printers of the series " +
                  std::to_string(id);
    it.SKU = id % 7 == 0 ? "INK" : "S" + std::to_string(id * 31);
    items.Add(it);
    codes.Add(recIdentifier{id, 0, 0, it.SKU});
  }
  db.Brands.Stream.Assign(brands.Table());
  db.Brands.Index.Assign(brands.Index());
  db.Items.Stream.Assign(items.Table());
  db.Items.Index.Assign(items.Index());
  db.Identifiers.Stream.Assign(codes.Table());
  db.Identifiers.Index.Assign(codes.Index());
}

std::vector<std::string> Texts(const TItemArray &list) {
  std::vector<std::string> out;
  for (const recItem &r : list) out.push_back(std::to_string(r.Id) + r.LongText + r.SKU);
  return out;
}

TEST(SeekOutOfMemory, AFailedSearchLeavesListsTheNextSearchCanUse) {
  failheap::stray = true;
  for (const std::size_t perPart : {std::size_t{1} << 30, std::size_t{64}}) {
    SCOPED_TRACE("records per part " + std::to_string(perPart));
    const std::size_t previous = seekscan::SetRecordsPerPart(perPart);
    ResetSeekBrandList();
    TDB61 db("/nonexistent/db61.zip");
    Load(db);
    SeekItems(db, "ink");
    const std::vector<std::string> exact = Texts(SeekExact), similar = Texts(SeekSimilar);
    ASSERT_EQ(exact.size(), 100u);
    ASSERT_EQ(similar.size(), 600u);
    bool failed = true;
    for (long from = 0; failed && from < 10000; ++from) {
      SCOPED_TRACE("allocation " + std::to_string(from));
      // Shorter lists first, held in other memory: the search grows them anew.
      SeekItems(db, "ink cyan");
      SeekExact.shrink_to_fit();
      SeekSimilar.shrink_to_fit();
      failheap::allocations = 0;
      failheap::failFrom = from;
      try {
        SeekItems(db, "ink");
        failed = false;
      } catch (const std::bad_alloc &) {
      }
      failheap::failFrom = -1;
      SeekItems(db, "ink");
      ASSERT_EQ(Texts(SeekExact), exact);
      ASSERT_EQ(Texts(SeekSimilar), similar);
      SeekItems(db, "nothing here");
      ASSERT_TRUE(SeekExact.empty() && SeekSimilar.empty());
    }
    EXPECT_FALSE(failed);
    seekscan::SetRecordsPerPart(previous);
  }
  ResetSeekBrandList();
}

}  // namespace
