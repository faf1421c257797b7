// The search split into parts over several threads gives the lists of the
// plain one-pass scan, on a sound catalogue and on tables damaged in memory
// (where the parts must notice that they do not join up).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "USeek.h"
#include "USeekScan.h"

namespace {

struct Listed {
  std::int32_t id, row;
  std::string name;
  bool operator==(const Listed &) const = default;
};

struct Result {
  std::vector<Listed> exact, similar;
  std::int32_t brandId;
  std::string hint;
  bool operator==(const Result &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Result &r) {
  out << "brand " << r.brandId << " hint \"" << r.hint << "\"";
  for (const auto *list : {&r.exact, &r.similar}) {
    out << (list == &r.exact ? "; exact" : "; similar") << " (" << list->size() << "):";
    for (const Listed &l : *list) out << ' ' << l.id;
  }
  return out;
}

std::vector<Listed> ListOf(const TItemArray &items) {
  std::vector<Listed> out;
  for (const recItem &r : items) out.push_back({r.Id, r.Row, r.LongText});
  return out;
}

Result Outcome(void (*seek)(TDB61 &, const std::string &), TDB61 &db, const std::string &text) {
  seek(db, text);
  return {ListOf(SeekExact), ListOf(SeekSimilar), SeekBrandId, SeekHint};
}

std::uint32_t U32At(const TMemoryStream &s, std::size_t at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(s.Memory()[at + i]) << (8 * i);
  return u;
}

void PutU32(TMemoryStream &s, std::size_t at, std::uint32_t u) {
  for (int i = 0; i < 4; ++i) s.Memory()[at + i] = static_cast<unsigned char>(u >> (8 * i));
}

// Position of the n-th record by the index (8-byte entries: key, position).
std::size_t RecordAt(const TMemoryStream &index, std::size_t n) {
  return U32At(index, n * 8 + 4);
}

// Where the LongText length of the item record at pos lies.
std::size_t LongTextAt(const TMemoryStream &items, std::size_t pos) {
  std::size_t at = pos + 21;
  for (int i = 0; i < 4; ++i) at += 1 + items.Memory()[at];
  return at;
}

class SeekParts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new testsupport::TempDir;
    testsupport::RunSampleGenerator({"--out", dir_->str(), "--seed", "11", "--items", "3000"});
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ResetSeekBrandList();
    // Small parts, so that this catalogue is split as a large one is.
    previous_ = seekscan::SetRecordsPerPart(16);
    OpenCatalogue();
  }
  void OpenCatalogue() {
    db_ = std::make_unique<TDB61>(dir_->str() + "/db61.zip");
    ASSERT_EQ(db_->Open(), "");
    ASSERT_EQ(db_->LoadLanguage(44), "");
  }
  void TearDown() override {
    seekscan::SetRecordsPerPart(previous_);
    ResetSeekBrandList();
  }

  std::size_t Parts(const std::string &word) {
    return seekscan::FindProducts(*db_, {word, {word}, -1}).parts;
  }

  // Hand-picked queries and names, codes and their parts from the catalogue.
  std::vector<std::string> Queries() {
    std::vector<std::string> queries = {
        "ink",           "XL",      "a",           "1",           "black toner",      "toner black toner",
        "A A A A A A",   "A1A1A1",  "bla black lack", "Canon Corvia", "can 1100",      "CX-510BK",
        "VM-434BK",      "BR-916CMY", "UNI-23385CL", "GE-294M",   "cyan, replaces",   "caf\xE9 cr\xE8me",
        "M\xFC" "ller",  "\xC9pson",  "I-NK",        "",            "   ",              "-",
        "---",           "epson",   "eps t07",     "zzzz",        "4000100569878",    "ge 250"};
    std::set<std::string> seen(queries.begin(), queries.end());
    auto add = [&](const std::string &q) {
      if (seen.insert(q).second) queries.push_back(q);
    };
    int n = 0;
    db_->Items.SetPosition(0);
    for (recItem r; !db_->Items.Eof() && db_->Items.ReadRecordTo(r);) {
      if (r.Type != 2 || n++ % 37 != 0) continue;
      add(r.LongText);
      add(r.LongText.substr(0, r.LongText.find(' ')));
      add(r.SKU);
    }
    int k = 0;
    db_->Identifiers.SetPosition(0);
    for (recIdentifier c; !db_->Identifiers.Eof() && db_->Identifiers.ReadRecordTo(c);)
      if (k++ % 53 == 0) add(c.Text);
    return queries;
  }

  // Every query gives the same four results both ways; returns how many found items.
  std::size_t ExpectSameAsScan(const std::vector<std::string> &queries) {
    std::size_t found = 0;
    for (const std::string &q : queries) {
      const Result scan = Outcome(SeekItemsByScan, *db_, q);
      EXPECT_EQ(Outcome(SeekItems, *db_, q), scan) << '"' << q << '"';
      found += !scan.exact.empty() || !scan.similar.empty();
    }
    return found;
  }

  static testsupport::TempDir *dir_;
  std::unique_ptr<TDB61> db_;
  std::size_t previous_ = 0;
};
testsupport::TempDir *SeekParts::dir_ = nullptr;

TEST_F(SeekParts, SoundCatalogueInPartsGivesTheListsOfOnePass) {
  // Names with Windows-1252 letters and punctuation inside words, written over
  // names of the same length, so that the tables keep their shape.
  const char *const names[] = {"Caf\xE9-Cr\xE8me I-NK 1100", "M\xFCller ink,cartridge", "\xC9PSON T-07 xl"};
  std::size_t n = 0;
  for (std::int64_t r = 40; r < db_->Items.Index.Size() / 8 && n < 3; r += 97) {
    const std::size_t at = LongTextAt(db_->Items.Stream, RecordAt(db_->Items.Index, static_cast<std::size_t>(r)));
    const std::size_t length = db_->Items.Stream.Memory()[at] | db_->Items.Stream.Memory()[at + 1] << 8;
    const std::string name = names[n];
    if (length < name.size()) continue;
    std::memset(db_->Items.Stream.Memory() + at + 2, ' ', length);
    std::memcpy(db_->Items.Stream.Memory() + at + 2, name.data(), name.size());
    ++n;
  }
  ASSERT_EQ(n, 3u);

  EXPECT_GT(Parts("INK"), 8u) << "the catalogue is searched in parts";
  const std::vector<std::string> queries = Queries();
  ASSERT_GT(queries.size(), 200u);
  EXPECT_GT(ExpectSameAsScan(queries), queries.size() / 2);
}

TEST_F(SeekParts, OnePassWhenTooSmallToSplit) {
  seekscan::SetRecordsPerPart(1u << 30);
  EXPECT_EQ(Parts("INK"), 1u);
  ExpectSameAsScan({"ink", "black toner", "CX-510BK", "a"});
}

// Tables damaged after the open and a first search: the parts either still join up exactly or the
// search falls back to one pass, and the lists are those of the plain scan.
TEST_F(SeekParts, DamagedTablesGiveTheListsOfOnePass) {
  const struct {
    const char *name;
    std::function<void(TDB61 &)> damage;
    bool onePass;  // the parts cannot join up
  } cases[] = {
      {"last item record cut (the table ends before it, as in one pass)",
       [](TDB61 &db) { db.Items.Stream.SetSize(db.Items.Stream.Size() - 20); },
       false},
      {"item index entry pointing inside a record",
       [](TDB61 &db) { PutU32(db.Items.Index, 1000 * 8 + 4, static_cast<std::uint32_t>(RecordAt(db.Items.Index, 1000) + 3)); },
       true},
      {"item index entries swapped",
       [](TDB61 &db) {
         const std::uint32_t a = U32At(db.Items.Index, 700 * 8 + 4), b = U32At(db.Items.Index, 1400 * 8 + 4);
         PutU32(db.Items.Index, 700 * 8 + 4, b);
         PutU32(db.Items.Index, 1400 * 8 + 4, a);
       },
       true},
      {"item index past the table", [](TDB61 &db) { PutU32(db.Items.Index, 900 * 8 + 4, 0xFFFFFFF0u); }, true},
      {"no item index", [](TDB61 &db) { db.Items.Index.Clear(); }, true},
      {"identifier index of garbage",
       [](TDB61 &db) {
         for (std::size_t at = 0; at + 8 <= static_cast<std::size_t>(db.Identifiers.Index.Size()); at += 24)
           PutU32(db.Identifiers.Index, at + 4, 0x7FFF0000u + static_cast<std::uint32_t>(at));
       },
       true},
      {"no identifier index", [](TDB61 &db) { db.Identifiers.Index.Clear(); }, true},
      {"item ids out of order",
       [](TDB61 &db) {
         const std::size_t a = RecordAt(db.Items.Index, 800), b = RecordAt(db.Items.Index, 1600);
         const std::uint32_t ia = U32At(db.Items.Stream, a), ib = U32At(db.Items.Stream, b);
         PutU32(db.Items.Stream, a, ib);
         PutU32(db.Items.Stream, b, ia);
       },
       true},
      {"identifiers out of order",
       [](TDB61 &db) {
         // The item ids of the first and of a middle identifier record swapped.
         const std::size_t middle = RecordAt(db.Identifiers.Index, db.Identifiers.Index.Size() / 16);
         const std::uint32_t a = U32At(db.Identifiers.Stream, 0), b = U32At(db.Identifiers.Stream, middle);
         PutU32(db.Identifiers.Stream, 0, b);
         PutU32(db.Identifiers.Stream, middle, a);
       },
       true},
      {"a name's length running over the records behind it",
       [](TDB61 &db) {
         const std::size_t at = LongTextAt(db.Items.Stream, RecordAt(db.Items.Index, 1200));
         db.Items.Stream.Memory()[at] = 0xFF;
         db.Items.Stream.Memory()[at + 1] = 0xFF;
       },
       true},
      {"item table cut inside a record",
       [](TDB61 &db) { db.Items.Stream.SetSize(static_cast<std::int64_t>(RecordAt(db.Items.Index, 1500) + 9)); },
       true},
      {"identifier table cut inside a record",
       [](TDB61 &db) {
         const auto middle = RecordAt(db.Identifiers.Index, db.Identifiers.Index.Size() / 16);
         db.Identifiers.Stream.SetSize(static_cast<std::int64_t>(middle + 5));
       },
       true},
  };
  const std::vector<std::string> queries = {"ink", "a", "black toner", "toner black", "CX-510BK", "XL",
                                            "1",   "can 1100", "cyan", "VM-434BK"};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    OpenCatalogue();
    ASSERT_GT(db_->Items.Index.Size() / 8, 1600);
    // Searched once before, so that what was taken from the sound tables must
    // give way to the damaged ones.
    ExpectSameAsScan({"ink", "a"});
    c.damage(*db_);
    if (c.onePass)
      EXPECT_EQ(Parts("INK"), 1u);
    else
      EXPECT_GT(Parts("INK"), 8u);
    EXPECT_GT(ExpectSameAsScan(queries), 3u);
    EXPECT_EQ(Outcome(SeekItems, *db_, "Canon"), Outcome(SeekItemsByScan, *db_, "Canon"));
  }
}

}  // namespace
