// Which items an item page lists, and in which order: tiny relation tables for
// each rule, and the sample catalogue against two plain passes over the table.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "URelatedItems.h"

namespace {

constexpr std::int32_t kOwnBrand = 10, kOtherBrand = 20;

// One row of the relation table, in the order used by the cases: {4, 1, 0, 1} says item 4 relates
// to item 1 with type 0 and subtype 1.
struct Rel {
  std::int32_t item, related;
  std::uint8_t type, subtype;
};

// Items 1 .. 9 exist (1 to 3 of the page's brand 10, the rest of brand 20);
// 100 and 101 are hubs. Any other id has no record.
struct Fixture {
  dbItem items;
  dbItem2Item relations;
  TRelationIndex index;

  // Encodes the rows into the tables' own byte form and writes them to the streams, so the lookups
  // run on real tables without a catalogue file. Each index is built only after its rows are
  // written.
  explicit Fixture(const std::vector<Rel> &rels) {
    std::string bytes;
    for (std::int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101}) {
      recItem it;
      it.Id = id;
      it.Row = id;
      it.BrandId = id <= 3 ? kOwnBrand : kOtherBrand;
      // Item 1 alone gets the first category; the cases treat its page as the printer's and page 4
      // as a supply's.
      it.Category = id == 1 ? 145110000 : 145210000;
      dbwriter::Encode(bytes, it);
    }
    items.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    items.BuildIndex();
    bytes.clear();
    for (const Rel &r : rels) {
      recItem2Item rec;
      rec.Item = r.item;
      rec.Related = r.related;
      rec.Type = r.type;
      rec.Subtype = r.subtype;
      dbwriter::Encode(bytes, rec);
    }
    relations.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    index.Build(relations);
  }

  // Keeps only the ids, in the order found, so a case can state its lists as plain numbers.
  std::array<std::vector<std::int32_t>, kRelatedListCount> Lists(std::int32_t pageId) {
    const TRelatedItems found = FindRelatedItems(index, items, items.GetRecord(pageId));
    std::array<std::vector<std::int32_t>, kRelatedListCount> ids;
    for (int l = 0; l < kRelatedListCount; ++l)
      for (const recItem &it : found.Lists[static_cast<std::size_t>(l)]) ids[static_cast<std::size_t>(l)].push_back(it.Id);
    return ids;
  }
};

using Ids = std::vector<std::int32_t>;

TEST(RelatedItems, ListsByRule) {
  struct Case {
    const char *what;
    std::vector<Rel> rels;
    std::int32_t page;
    Ids fit, ident, sim, confit;
  };
  // In the "printer hub 8" case page 1 belongs to hub 100 with subtype 8, so member 4 (subtype 1)
  // is a fit, 5 (subtype 2) a confit, and 6 (subtype 3) is in no list. In the type 2 case item 4
  // drops out for its brand 20, while 5, of the same brand but type 0, stays. In the "pass 1" case
  // the direct fits 2 and 4 come before 3, found through the hub, although the row of 3 stands
  // between theirs.
  const std::vector<Case> cases = {
      {"fits point at the printer", {{4, 1, 0, 1}, {5, 1, 0, 1}, {6, 1, 1, 1}, {7, 1, 0, 2}}, 1, {4, 5}, {}, {}, {}},
      {"a supply's own fit adds nothing to its page", {{4, 1, 0, 1}}, 4, {}, {}, {}, {}},
      {"printer hub 8: members 1 fit, members 2 confit",
       {{1, 100, 6, 8}, {4, 100, 6, 1}, {5, 100, 6, 2}, {6, 100, 6, 3}},
       1, {4}, {}, {}, {5}},
      {"supply hub 1: members 8 fit", {{1, 100, 6, 8}, {4, 100, 6, 1}, {5, 100, 6, 8}}, 4, {1, 5}, {}, {}, {}},
      {"supply hub 2: members 8 confit", {{1, 100, 6, 8}, {4, 100, 6, 2}}, 4, {}, {}, {}, {1}},
      {"type 2 lists only the page's brand",
       {{1, 100, 6, 8}, {2, 100, 2, 1}, {4, 100, 2, 1}, {5, 100, 0, 1}},
       1, {2, 5}, {}, {}, {}},
      {"own relations by subtype",
       {{4, 5, 0, 3}, {4, 6, 0, 5}, {4, 7, 0, 4}, {4, 8, 0, 2}, {4, 9, 0, 1}},
       4, {}, {5, 6}, {7}, {8}},
      {"confit is listed one way only", {{4, 8, 0, 2}}, 8, {}, {}, {}, {}},
      {"two shared hubs and a direct fit list an item once, first place",
       {{1, 100, 6, 8}, {1, 101, 6, 8}, {4, 1, 0, 1}, {4, 100, 6, 1}, {4, 101, 6, 1}, {5, 100, 6, 1}},
       1, {4, 5}, {}, {}, {}},
      {"pass 1 in table order, then pass 2",
       {{1, 100, 6, 8}, {2, 1, 0, 1}, {3, 100, 6, 1}, {4, 1, 0, 1}},
       1, {2, 4, 3}, {}, {}, {}},
      {"no phantom rows: missing items and the page item itself",
       {{1, 100, 6, 8}, {1, 100, 6, 1}, {55, 1, 0, 1}, {56, 100, 6, 1}, {4, 100, 6, 1}},
       1, {4}, {}, {}, {}},
      {"no relations", {}, 1, {}, {}, {}, {}},
  };
  for (const Case &c : cases) {
    // New tables for each case, so no rows carry over.
    Fixture f(c.rels);
    const auto lists = f.Lists(c.page);
    EXPECT_EQ(lists[rlFit], c.fit) << c.what;
    EXPECT_EQ(lists[rlIdent], c.ident) << c.what;
    EXPECT_EQ(lists[rlSim], c.sim) << c.what;
    EXPECT_EQ(lists[rlConFit], c.confit) << c.what;
  }
}

Ids IdsOf(const std::vector<TRelatedHit> &hits) {
  Ids ids;
  for (const TRelatedHit &h : hits) ids.push_back(h.ItemId);
  return ids;
}

// Every item of the sample is looked up through the index and by scanning the table; both must
// give the same ids in the same order.
TEST(RelatedItems, IndexGivesTheOrderOfTwoTableScansOnTheSampleCatalogue) {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(db.Open(), "");
  const TRelationIndex &index = db.RelationIndex();
  // A stored relation takes 12 bytes, so this says that the index holds every row.
  ASSERT_EQ(index.Count(), static_cast<std::size_t>(db.Relations.Size() / 12));
  // Counts the items with at least one hit. Empty lists equal each other, so without the check at
  // the end the comparison could pass on a catalogue that has no relations.
  int withLists = 0;
  db.Items.SetPosition(0);
  recItem item;
  std::vector<std::int32_t> ids;
  while (db.Items.ReadRecordTo(item)) ids.push_back(item.Id);
  for (const std::int32_t id : ids) {
    const auto hits = CollectRelatedHits(index, id);
    const auto expected = CollectRelatedHitsByScan(db.Relations, id);
    bool any = false;
    for (std::size_t l = 0; l < kRelatedListCount; ++l) {
      const Ids got = IdsOf(hits[l]);
      EXPECT_EQ(got, IdsOf(expected[l])) << id << " " << RelatedListNames[l];
      any = any || !got.empty();
    }
    withLists += any;
  }
  EXPECT_GT(withLists, 50);
  // The index is kept: a second call builds nothing new.
  EXPECT_EQ(&db.RelationIndex(), &index);
}


// The bytes are shared and constant, so several catalogue objects can open the same archive
// without reading the file again.
std::shared_ptr<const std::string> ArchiveBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return std::make_shared<const std::string>(bytes.str());
}

// Compares the rows by position and then the entries found for each row's item. A failed ASSERT
// leaves only this helper; the calling test goes on.
void ExpectSameIndex(const TRelationIndex &got, const TRelationIndex &want) {
  ASSERT_EQ(got.Count(), want.Count());
  for (std::size_t i = 0; i < want.Count(); ++i) {
    const recItem2Item &a = got.Record(static_cast<std::int32_t>(i)), &b = want.Record(static_cast<std::int32_t>(i));
    ASSERT_EQ(std::pair(a.Item, a.Related), std::pair(b.Item, b.Related)) << i;
    const auto x = got.ByItem(b.Item), y = want.ByItem(b.Item);
    ASSERT_EQ(Ids(x.begin(), x.end()), Ids(y.begin(), y.end())) << b.Item;
  }
}

// Opening again on the same object while the index of the previous open is
// still being built: the open waits for that build before it replaces the
// tables, and the index then answers the new tables, not the old ones.
TEST(RelatedItems, OpeningAgainWaitsForTheIndexOfThePreviousOpen) {
  testsupport::TempDir bigDir;
  // A larger table takes longer to index, which leaves more time to open again during the build.
  testsupport::RunSampleGenerator({"--out", bigDir.str(), "--items", "20000"});
  const auto big = ArchiveBytes(bigDir.file("db61.zip"));
  const auto small = ArchiveBytes(testsupport::SampleCatalogueDir() + "db61.zip");
  // No archive exists at this path, so the catalogue can only come from the bytes handed over
  // before Open.
  TDB61 wantBig("/nonexistent/vimora-test/db61.zip"), wantSmall("/nonexistent/vimora-test/db61.zip");
  for (auto [db, bytes] : {std::pair(&wantBig, big), std::pair(&wantSmall, small)}) {
    db->StoreBack = false;
    db->UseArchiveBytes(bytes);
    ASSERT_EQ(db->Open(), "");
  }
  // With different counts, an index left over from the other catalogue shows at the first
  // comparison.
  ASSERT_NE(wantBig.RelationIndex().Count(), wantSmall.RelationIndex().Count());

  TDB61 db("/nonexistent/vimora-test/db61.zip");
  db.StoreBack = false;
  for (int round = 0; round < 3; ++round) {
    // With toSmall the big archive is opened, its index build started, and the small one opened at
    // once; the index must then match the small one. The other pass goes the opposite way.
    for (const bool toSmall : {true, false}) {
      db.UseArchiveBytes(toSmall ? big : small);
      ASSERT_EQ(db.Open(), "");
      db.PrepareRelationIndex();
      db.UseArchiveBytes(toSmall ? small : big);
      ASSERT_EQ(db.Open(), "");
      ExpectSameIndex(db.RelationIndex(), (toSmall ? wantSmall : wantBig).RelationIndex());
    }
  }
  // The same catalogue opened again right after the build started.
  db.UseArchiveBytes(small);
  ASSERT_EQ(db.Open(), "");
  db.PrepareRelationIndex();
  ASSERT_EQ(db.Open(), "");
  ExpectSameIndex(db.RelationIndex(), wantSmall.RelationIndex());
}

TEST(RelatedItems, IndexBuiltOnItsOwnThreadIsTheSameAndLeavesTheTableAlone) {
  TDB61 plain(testsupport::SampleCatalogueDir() + "db61.zip"), early(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(plain.Open(), "");
  ASSERT_EQ(early.Open(), "");
  // Skips two rows of 12 bytes, so the third row is read and supplies the item located below.
  early.Relations.SetPosition(24);
  early.Relations.ReadRecord();
  early.PrepareRelationIndex();
  // Readers of the table go on meanwhile through its own position.
  ASSERT_TRUE(early.Relations.Locate(early.Relations.Rec.Item));
  // Taken before either index is asked for and compared once both are there: the build must not
  // move the position that readers of the table depend on.
  const std::int64_t readerAt = early.Relations.Position();
  const TRelationIndex &a = plain.RelationIndex(), &b = early.RelationIndex();
  EXPECT_EQ(early.Relations.Position(), readerAt);
  ASSERT_EQ(a.Count(), b.Count());
  for (std::size_t i = 0; i < a.Count(); ++i) {
    const std::int32_t id = a.Record(static_cast<std::int32_t>(i)).Item;
    EXPECT_EQ(Ids(a.ByItem(id).begin(), a.ByItem(id).end()), Ids(b.ByItem(id).begin(), b.ByItem(id).end()));
    // Checks the lookup by related id as well, which ExpectSameIndex leaves out.
    const std::int32_t rel = a.Record(static_cast<std::int32_t>(i)).Related;
    EXPECT_EQ(Ids(a.ByRelated(rel).begin(), a.ByRelated(rel).end()),
              Ids(b.ByRelated(rel).begin(), b.ByRelated(rel).end()));
  }
  // A catalogue closed while its index is being built waits for it.
  for (int i = 0; i < 5; ++i) {
    TDB61 gone(testsupport::SampleCatalogueDir() + "db61.zip");
    ASSERT_EQ(gone.Open(), "");
    // Nobody asks for the index here, so the destructor at the end of the pass is what meets the
    // running build.
    gone.PrepareRelationIndex();
  }
}

}  // namespace
