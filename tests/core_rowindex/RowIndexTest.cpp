// The lookups the pages make per row, against the plain scans they replace:
// on the sample catalogue, on its cut-off variant and on item tables damaged
// by hand (a cut-off tail, a length byte that throws the records out of step,
// an index that is not sorted or points past the table).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "UItemIndex.h"
#include "URelatedItems.h"

namespace {

using Positions = std::vector<std::int32_t>;

// What a scan from the start keeps, with the record's position.
template <class Keep>
Positions PlainScan(dbItem &items, Keep keep) {
  Positions found;
  items.SetPosition(0);
  recItem item;
  while (!items.Eof()) {
    const auto at = static_cast<std::int32_t>(items.Position());
    if (!items.ReadRecordTo(item)) break;
    if (keep(item)) found.push_back(at);
  }
  return found;
}

Positions AsVector(std::span<const std::int32_t> s) {
  return Positions(s.begin(), s.end());
}

// The caption key's item by the scan the catalogue used to make.
bool PlainCaptionKey(dbItem &items, const std::string &key, std::int32_t &id) {
  items.SetPosition(0);
  while (!items.Eof()) {
    items.ReadRecord();
    if (items.Rec.Type == 0 && items.Rec.LongText == key) {
      id = items.Rec.Id;
      return true;
    }
  }
  return false;
}

bool SameRecord(const recItem &a, const recItemView &b) {
  return a.Id == b.Id && a.Row == b.Row && a.Type == b.Type && a.BrandId == b.BrandId && a.Category == b.Category &&
         a.PictureId == b.PictureId && a.SKU == b.SKU && a.Code == b.Code && a.NameTemplate == b.NameTemplate &&
         a.LinkedIds == b.LinkedIds && a.LongText == b.LongText && a.SZ1 == b.SZ1 && a.SZ2 == b.SZ2 &&
         a.SZ3 == b.SZ3 && a.SZ4 == b.SZ4 && a.SZ5 == b.SZ5 && a.SZ6 == b.SZ6 && a.NZ1 == b.NZ1 && a.NZ2 == b.NZ2 &&
         a.NZ3 == b.NZ3 && a.NZ4 == b.NZ4 && a.NZ5 == b.NZ5 && a.NZ6 == b.NZ6 && a.BOOL1 == b.BOOL1 &&
         a.BOOL2 == b.BOOL2 && a.BOOL3 == b.BOOL3 && a.BOOL4 == b.BOOL4 && a.BOOL5 == b.BOOL5 &&
         a.BOOL6 == b.BOOL6 && (a.Id == 0 || a.Date == b.Date);
}

// Every key the table holds, and some it does not.
struct Keys {
  std::set<std::int32_t> categories{0, -1, 145999999}, brands{0, -1, 7}, ids{0, -1, 2147483647};
  std::set<std::string> captions{"", "artikel", "NO SUCH KEY"};
};
Keys KeysOf(dbItem &items) {
  Keys k;
  PlainScan(items, [&k](const recItem &it) {
    k.categories.insert(it.Category);
    k.brands.insert(it.BrandId);
    k.ids.insert(it.Id);
    k.captions.insert(it.LongText);
    return false;
  });
  return k;
}

// The index and the views give what the plain scans give, key by key.
void ExpectIndexAgreesWithScans(dbItem &items, const std::string &what) {
  const Keys keys = KeysOf(items);
  // Where the whole records end: where a decoding scan stops.
  std::int64_t wholeEnd = 0;
  items.SetPosition(0);
  recItem item;
  while (items.ReadRecordTo(item)) wholeEnd = items.Position();
  EXPECT_EQ(items.WholeRecordsSize(), wholeEnd) << what;
  TItemIndex index;
  for (std::int32_t code : keys.categories)
    EXPECT_EQ(AsVector(index.ProductsOfCategory(items, code)),
              PlainScan(items, [code](const recItem &it) { return it.Type == 2 && it.Category == code; }))
        << what << " category " << code;
  for (std::int32_t brand : keys.brands)
    EXPECT_EQ(AsVector(index.ItemsOfBrand(items, brand)),
              PlainScan(items, [brand](const recItem &it) { return it.BrandId == brand; }))
        << what << " brand " << brand;
  for (const std::string &key : keys.captions) {
    std::int32_t want = 0, got = 0;
    const bool found = PlainCaptionKey(items, key, want);
    EXPECT_EQ(index.CaptionKeyId(items, key, got), found) << what << " key " << key;
    if (found) {
      EXPECT_EQ(got, want) << what << " key " << key;
    }
  }
  for (std::int32_t id : keys.ids) {
    const std::int64_t keep = items.Position();
    EXPECT_TRUE(SameRecord(items.GetRecord(id), items.GetView(id))) << what << " id " << id;
    EXPECT_EQ(items.Position(), keep);
  }
}

std::string SampleItemTable() {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  EXPECT_EQ(db.Open(), "");
  return std::string(reinterpret_cast<const char *>(db.Items.Stream.Memory()),
                     static_cast<std::size_t>(db.Items.Size()));
}

void Load(dbItem &items, const std::string &bytes) {
  items.Stream.Clear();
  items.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  items.BuildIndex();
}

TEST(RowIndex, AgreesWithPlainScansOnTheSampleAndOnDamagedTables) {
  const std::string sample = SampleItemTable();
  ASSERT_GT(sample.size(), 1000u);
  dbItem items;
  Load(items, sample);
  ExpectIndexAgreesWithScans(items, "sample");

  // A record cut off in its middle ends every scan there.
  Load(items, sample.substr(0, sample.size() - 7));
  ExpectIndexAgreesWithScans(items, "cut-off tail");

  // A length byte that runs long throws the rest out of step: the records
  // decoded from there on are garbage, but the same garbage for both.
  std::string skewed = sample;
  skewed[sample.size() / 3] = static_cast<char>(0xF0);
  Load(items, skewed);
  ExpectIndexAgreesWithScans(items, "skewed");

  // An index out of order and with positions past the table.
  Load(items, sample);
  std::string index(reinterpret_cast<const char *>(items.Index.Memory()),
                    static_cast<std::size_t>(items.Index.Size()));
  std::reverse(index.begin() + 8, index.begin() + 8 * 40);
  dbwriter::AppendIndexEntry(index, 2147483646, 2147483000);
  items.Index.Clear();
  items.Index.Write(index.data(), static_cast<std::int64_t>(index.size()));
  ExpectIndexAgreesWithScans(items, "bad index");
}

TEST(RowIndex, FollowsAnItemTableThatGrows) {
  dbItem items;
  Load(items, SampleItemTable());
  TItemIndex index;
  std::int32_t id = 0;
  ASSERT_FALSE(index.CaptionKeyId(items, "LATE KEY", id));
  const std::size_t before = index.ProductsOfCategory(items, 145210000).size();
  std::string bytes;
  recItem late;
  late.Id = 190000001;
  late.Type = 0;
  late.LongText = "LATE KEY";
  dbwriter::Encode(bytes, late);
  recItem product;
  product.Id = 190000002;
  product.Category = 145210000;
  dbwriter::Encode(bytes, product);
  // A key met a second time: the first item keeps it.
  std::int32_t first = 0;
  ASSERT_TRUE(index.CaptionKeyId(items, "ARTIKEL", first));
  recItem again = late;
  again.Id = 190000003;
  again.LongText = "ARTIKEL";
  dbwriter::Encode(bytes, again);
  items.Stream.Seek(0, TSeekOrigin::soEnd);
  items.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  ASSERT_TRUE(index.CaptionKeyId(items, "LATE KEY", id));
  EXPECT_EQ(id, 190000001);
  EXPECT_EQ(index.ProductsOfCategory(items, 145210000).size(), before + 1);
  ASSERT_TRUE(index.CaptionKeyId(items, "ARTIKEL", id));
  EXPECT_EQ(id, first);
}

TEST(RowIndex, CaptionKeysQualifiersAndBrandsOfTheCatalogue) {
  // The cut-off variant too: its open drops the cut record.
  testsupport::TempDir cut;
  testsupport::RunSampleGenerator({"--out", cut.str(), "--damage", "cut-table"});
  for (const std::string &folder : {testsupport::SampleCatalogueDir(), cut.str() + "/"}) {
    TDB61 db(folder + "db61.zip");
    ASSERT_EQ(db.Open(), "") << folder;
    ASSERT_EQ(db.LoadLanguage(44), "") << folder;
    ExpectIndexAgreesWithScans(db.Items, folder);

    for (const std::string &key : KeysOf(db.Items).captions) {
      std::int32_t id = 0;
      const std::string want = PlainCaptionKey(db.Items, key, id) ? db.GetText(id) : std::string();
      EXPECT_EQ(db.GetTextByName(key), want) << key;
    }

    // Asked twice (the second answer is the kept one) and against a scan.
    std::vector<recQualifier> qualifiers;
    db.Qualifiers.SetPosition(0);
    recQualifier q;
    while (db.Qualifiers.ReadRecordTo(q)) qualifiers.push_back(q);
    ASSERT_FALSE(qualifiers.empty());
    std::set<std::int32_t> values{99902054, 99902032, 0};
    std::set<std::int32_t> codes{0, 145100000, 145299999};
    std::set<std::string> names{"", "SZ3", "BOOL1", "NZ2"};
    for (const recQualifier &r : qualifiers) {
      values.insert(r.Value);
      codes.insert({r.From, r.To, r.From - 1, r.To + 1});
      names.insert(r.Name);
    }
    for (int round = 0; round < 2; ++round) {
      for (std::int32_t code : codes) {
        for (std::int32_t value : values) {
          std::string want;
          for (const recQualifier &r : qualifiers)
            if (r.From <= code && code <= r.To && r.Value == value && !r.Name.empty()) {
              want = r.Name;
              break;
            }
          EXPECT_EQ(db.GetQualifierName(value, code), want) << value << " " << code;
        }
        for (const std::string &name : names) {
          std::int32_t want = 0;
          for (const recQualifier &r : qualifiers)
            if (r.From <= code && code <= r.To && r.Name == name) {
              want = r.Value;
              break;
            }
          EXPECT_EQ(db.GetQualifierId(name, code), want) << name << " " << code;
        }
      }
    }

    std::set<std::int32_t> brands = KeysOf(db.Items).brands;
    for (std::int32_t brand : brands) {
      const recBrand want = db.Brands.GetRecord(brand);
      for (int round = 0; round < 2; ++round) {
        const recBrand &got = db.BrandOf(brand);
        EXPECT_EQ(got.Id, want.Id);
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Kind, want.Kind);
      }
    }
  }
}

TEST(RowIndex, KeptAnswersFollowTheirTables) {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(db.Open(), "");
  ASSERT_EQ(db.GetQualifierName(99902054, 190000000), "");
  ASSERT_EQ(db.GetQualifierId("SZ6", 190000000), 0);
  recQualifier q;
  q.From = 190000000;
  q.To = 190000000;
  q.Value = 99902054;
  q.Name = "SZ6";
  std::string bytes;
  dbwriter::Encode(bytes, q);
  db.Qualifiers.Stream.Seek(0, TSeekOrigin::soEnd);
  db.Qualifiers.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(db.GetQualifierName(99902054, 190000000), "SZ6");
  EXPECT_EQ(db.GetQualifierId("SZ6", 190000000), 99902054);

  EXPECT_EQ(db.BrandOf(190000005).Id, 0);
  recBrand b;
  b.Id = 190000005;
  b.Name = "Late brand";
  b.Kind = "COM";
  bytes.clear();
  const std::int64_t at = db.Brands.Size();
  dbwriter::Encode(bytes, b);
  db.Brands.Stream.Seek(0, TSeekOrigin::soEnd);
  db.Brands.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  bytes.clear();
  dbwriter::AppendIndexEntry(bytes, b.Id, static_cast<std::int32_t>(at));
  db.Brands.Index.Seek(0, TSeekOrigin::soEnd);
  db.Brands.Index.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  EXPECT_EQ(db.BrandOf(190000005).Name, "Late brand");
}

// Relations whose Item does not ascend (a damaged table) take the sorting
// path of the index for both keys; the lists must still be each key's
// relations in table order.
TEST(RowIndex, RelationIndexOfAnUnsortedTable) {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(db.Open(), "");
  std::vector<recItem2Item> records;
  db.Relations.SetPosition(0);
  recItem2Item r;
  while (db.Relations.ReadRecordTo(r)) records.push_back(r);
  ASSERT_GT(records.size(), 100u);
  // Deterministic shuffle, with negative and large keys among them.
  for (std::size_t i = 0; i < records.size(); ++i) std::swap(records[i], records[(i * 7919) % records.size()]);
  records[3].Item = -5;
  records[4].Related = -70000;
  records[5].Item = 2147483647;
  std::string bytes;
  for (const recItem2Item &rec : records) dbwriter::Encode(bytes, rec);
  dbItem2Item relations;
  relations.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  TRelationIndex index;
  index.Build(relations);
  std::map<std::int32_t, std::vector<std::int32_t>> byItem, byRelated;
  for (std::size_t i = 0; i < records.size(); ++i) {
    byItem[records[i].Item].push_back(static_cast<std::int32_t>(i));
    byRelated[records[i].Related].push_back(static_cast<std::int32_t>(i));
  }
  for (const auto &[key, ordinals] : byItem) {
    const auto got = index.ByItem(key);
    EXPECT_EQ(std::vector<std::int32_t>(got.begin(), got.end()), ordinals) << key;
  }
  for (const auto &[key, ordinals] : byRelated) {
    const auto got = index.ByRelated(key);
    EXPECT_EQ(std::vector<std::int32_t>(got.begin(), got.end()), ordinals) << key;
  }
  EXPECT_TRUE(index.ByItem(-6).empty());
  for (const auto &[item, ordinals] : byItem) {
    const auto hits = CollectRelatedHits(index, item);
    const auto expected = CollectRelatedHitsByScan(relations, item);
    for (std::size_t l = 0; l < kRelatedListCount; ++l) {
      ASSERT_EQ(hits[l].size(), expected[l].size()) << item;
      for (std::size_t k = 0; k < hits[l].size(); ++k) EXPECT_EQ(hits[l][k].ItemId, expected[l][k].ItemId);
    }
  }
}

}  // namespace
