// Small hand-made catalogues, each for a case the sample catalogue hardly
// reaches: the search gives the records of the plain one-pass scan, in one
// piece and in as many pieces as it has products.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "UDB61.h"
#include "UDBwriter.h"
#include "USeek.h"
#include "USearchTexts.h"
#include "USeekScan.h"

namespace {

enum : std::uint8_t { kSku = 0, kCode = 1, kEan = 2, kPartNo = 4 };
// Load writes a brand record for these three ids and no others, so a product with another id would
// point at a brand the catalogue lacks.
enum : std::int32_t { kCanon = 10, kEpson = 11, kTonerix = 30 };

struct Code {
  std::uint8_t kind;
  std::string text;
};

// The cases fill this by position, so the order of the fields is part of how they read: id, brand,
// name, codes, type, name template. A new field belongs at the end, with a default.
struct Product {
  std::int32_t id;
  std::int32_t brand;
  std::string name;
  // The first code, whatever its kind, also becomes the SKU of the item record. Each code, the
  // first included, gets an identifier record of its own.
  std::vector<Code> codes = {};
  std::uint8_t type = 2;
  std::string nameTemplate = "";
};

// Filled by position as well. In the last case the values after the products read: no stray
// identifiers, sorted, 5 bytes off the items, 2 bytes off the identifiers.
struct Catalogue {
  std::vector<Product> products;  // in table order
  // Identifiers of no product, written before the products' own.
  std::vector<recIdentifier> strayCodes = {};
  // The identifiers in the products' order rather than sorted by item id.
  bool codesUnsorted = false;
  // Bytes cut off the end of the item and identifier tables.
  std::size_t cutItems = 0, cutCodes = 0;
};

// The tables straight into the catalogue object, as an open leaves them.
void Load(TDB61 &db, const Catalogue &c) {
  dbwriter::TTableWriter<recBrand> brands;
  for (auto [id, name] : std::vector<std::pair<std::int32_t, const char *>>{
           {kCanon, "Canon"}, {kEpson, "Epson"}, {kTonerix, "Tonerix"}}) {
    recBrand b;
    b.Id = id;
    b.Name = name;
    b.Kind = "OEM";
    brands.Add(b);
  }
  dbwriter::TTableWriter<recItem> items;
  // Strays go in first and the sort below is stable, so a stray with a product's id stays ahead of
  // that product's own codes: the stray "INK 4" of item 2 comes before its "INK".
  std::vector<recIdentifier> codes = c.strayCodes;
  std::int32_t row = 0;
  for (const Product &p : c.products) {
    recItem it;
    it.Id = p.id;
    // The row counts places in the table from 0 and owes nothing to the id: products with ids 5,
    // 3, 4 get rows 0, 1, 2.
    it.Row = row++;
    it.Type = p.type;
    it.BrandId = p.brand;
    // Several fields the queries do not aim at are derived from the id, so that a record put
    // together from two products shows when whole records are compared. Id 3 gives category
    // 145110003, "sz3", 21 and the date 45003.5.
    it.Category = 145110000 + p.id;
    // A product without codes gets an empty SKU; front() of an empty vector would be undefined.
    it.SKU = p.codes.empty() ? "" : p.codes.front().text;
    it.LongText = p.name;
    it.NameTemplate = p.nameTemplate;
    it.SZ3 = "sz" + std::to_string(p.id);
    it.NZ2 = p.id * 7;
    it.BOOL4 = 'T';
    it.Date = 45000.5 + p.id;
    items.Add(it);
    for (const Code &k : p.codes) codes.push_back(recIdentifier{p.id, k.kind, 0, k.text});
  }
  if (!c.codesUnsorted)
    std::stable_sort(codes.begin(), codes.end(),
                     [](const recIdentifier &a, const recIdentifier &b) { return a.ItemId < b.ItemId; });
  dbwriter::TTableWriter<recIdentifier> identifiers;
  for (const recIdentifier &k : codes) identifiers.Add(k);

  db.Brands.Stream.Assign(brands.Table());
  db.Brands.Index.Assign(brands.Index());
  const std::string &itemBytes = items.Table(), &codeBytes = identifiers.Table();
  // Only the table bytes are cut. The index goes in whole, so it still has an entry for the record
  // that lost its end. A cut must not exceed the table's size: the unsigned subtraction would
  // wrap, and substr would then keep the whole table.
  db.Items.Stream.Assign(std::string_view(itemBytes).substr(0, itemBytes.size() - c.cutItems));
  db.Items.Index.Assign(items.Index());
  db.Identifiers.Stream.Assign(std::string_view(codeBytes).substr(0, codeBytes.size() - c.cutCodes));
  db.Identifiers.Index.Assign(identifiers.Index());
}

// Two results are equal only if both lists hold the same records in the same order and the brand
// id and hint agree too.
struct Result {
  std::vector<std::string> exact, similar;  // whole records, as stored
  std::int32_t brandId;
  std::string hint;
  bool operator==(const Result &) const = default;
};

// gtest prints a failed comparison through this. The stored bytes are decoded again, but only the
// ids are shown, so two results that differ in another field or in the hint print alike.
std::ostream &operator<<(std::ostream &out, const Result &r) {
  out << "brand " << r.brandId;
  for (const auto *list : {&r.exact, &r.similar}) {
    out << (list == &r.exact ? "; exact" : "; similar") << " (" << list->size() << "):";
    for (const std::string &bytes : *list) {
      dbItem t;
      t.Stream.Assign(bytes);
      t.ReadRecord();
      out << ' ' << t.Rec.Id;
    }
  }
  return out;
}

// Encodes each record into bytes of its own, so the result outlives the next search, which writes
// over the shared lists.
std::vector<std::string> RecordsOf(const TItemArray &items) {
  std::vector<std::string> out;
  for (const recItem &r : items) {
    out.emplace_back();
    dbwriter::Encode(out.back(), r);
  }
  return out;
}

// Both searches leave their answer in the same globals. Taking the function as a parameter and
// copying the globals at once lets the two be compared side by side.
Result Outcome(void (*seek)(TDB61 &, const std::string &), TDB61 &db, const std::string &text) {
  seek(db, text);
  return {RecordsOf(SeekExact), RecordsOf(SeekSimilar), SeekBrandId, SeekHint};
}

std::string Repeat(const std::string &s, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += s;
  return out;
}

struct Case {
  const char *what;
  Catalogue catalogue;
  std::vector<std::string> queries;
};

// No expected lists are written here: the one-pass scan supplies them when the test runs. Texts
// with a NUL inside carry an explicit length, since a plain literal would end at the NUL.
// "\x80\xFF" and "AB" are separate literals because a hex escape would swallow the letters A and
// B.
std::vector<Case> Cases() {
  // 21 letters are longer than 16 bytes and shorter than 32. The other lengths in that case are
  // chosen alike: after 15 X, "INK" takes bytes 15 to 17 and straddles offset 16; after 31 Q it
  // straddles offset 32; and "INK" with 13 Y fills 16 exactly.
  const std::string long21 = "ABCDEFGHIJKLMNOPQRSTU";
  return {
      {"a word only across the end of one text and the start of the next",
       {{{1, kCanon, "AB", {{kSku, "CD"}}}, {2, kCanon, "CDAB"}, {3, kCanon, "XAB", {{kCode, "CDX"}}}}},
       {"ABCD", "AB CD", "CD AB", "b c", "bc", "abcd x", "xab", "cdx"}},
      {"a text that is exactly the word or the query",
       {{{1, kEpson, "INK", {{kSku, "INK"}}},
         {2, kEpson, "INK INK"},
         {3, kEpson, "PINK"},
         {4, kEpson, "X"},
         {5, kEpson, "K"}}},
       {"ink", "ink ink", "inkink", "i", "k", "x", "pink ink", "in k"}},
      {"names and identifiers that normalise to nothing",
       {{{1, kCanon, "", {{kSku, ""}, {kCode, "--"}}},
         {2, kCanon, "---", {{kSku, "A"}}},
         {3, kCanon, "\xE9\xE8\xC9", {{kCode, ".."}, {kSku, "A-"}}},
         {4, kCanon, "A", {{kSku, ""}}},
         {5, kCanon, " "}}},
       {"a", "-a-", "aa", "a a"}},
      {"names from a template are not compared, their codes are",
       {{{1, kCanon, "INK 5", {{kSku, "INK 5"}}, 2, "#1"},
         {2, kCanon, "INK 5", {}, 2, "#2"},
         {3, kCanon, "INK 5"},
         {4, kCanon, "OTHER", {{kCode, "5 INK"}}, 2, "#4"}}},
       {"ink 5", "ink", "5", "5 ink", "ink5"}},
      {"identifiers of kind 2 match only exactly",
       {{{1, kCanon, "Printer", {{kEan, "4960999123456"}}},
         {2, kCanon, "Box", {{kEan, "4960999"}, {kSku, "4960999123456X"}}},
         {3, kCanon, "Case", {{kEan, "4960999123456"}, {kSku, "4960999123456"}}},
         {4, kCanon, "Bag", {{kSku, "123"}, {kEan, "4960999123456"}}}}},
       {"4960999123456", "4960999", "496", "4960999123456x", "123", "box 4960999", "bag 123"}},
      {"several words, the longest repeated or inside others",
       {{{1, kTonerix, "TONER BLACK TONER"},
         {2, kTonerix, "BLACKTONER"},
         {3, kTonerix, "TONER"},
         {4, kTonerix, "BLACK", {{kSku, "TONER"}}},
         {5, kTonerix, "TON", {{kSku, "BLACK TON"}}}}},
       {"toner toner black", "black toner toner", "ton toner", "toner black toner", "black ton black",
        "blacktoner", "toner black", "black"}},
      {"a maker split off the query",
       {{{1, kCanon, "INK 5", {{kSku, "C-5"}}},
         {2, kEpson, "INK 5", {{kSku, "E-5"}}},
         {3, kTonerix, "INK 5 for Canon"},
         {4, kCanon, "Printer", {{kSku, "INK 5"}}},
         {5, kEpson, "Canon INK"}}},
       {"Canon ink", "can ink 5", "Epson", "eps ink", "Tonerix ink 5", "canon", "epson canon ink", "can c5"}},
      {"Windows-1252 letters, NUL bytes and bytes of 0x80 and up in names and codes",
       {{{1, kEpson, "\xC9PSON INK", {{kSku, "\xC9\xC9\xC9"}}},
         {2, kEpson, "caf\xE9", {{kCode, "\x80\xFF" "AB\x81"}}},
         {3, kEpson, std::string("IN\0K", 4), {{kSku, std::string("\0\0", 2)}}},
         {4, kEpson, "M\xFCLLER", {{kCode, "\xE9t\xE9"}}},
         {5, kEpson, "\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90" "AB"}}},
       {"\xC9pson", "\xE9pson", "pson", "pson ink", "caf\xE9", "caf", "ink", "ab", "m\xFCller", "mller", "llr",
        "t", "\xE9t\xE9", std::string("i\0nk", 4)}},
      {"texts around 16 and 32 bytes and longer, the word at their ends",
       {{{1, kCanon, Repeat("X", 15) + "INK"},
         {2, kCanon, "INK" + Repeat("Y", 13)},
         {3, kCanon, Repeat("Z", 16)},
         {4, kCanon, Repeat("Q", 31) + "INK", {{kSku, Repeat("W", 40) + long21}}},
         {5, kCanon, long21 + Repeat("V", 300) + "INK"},
         {6, kCanon, Repeat("9", 60000) + long21, {{kCode, Repeat("8", 255)}}},
         {7, kCanon, "INK", {{kSku, long21}}}}},
       {"ink", "z", Repeat("Z", 16), Repeat("z", 17), long21, long21 + " ink", "ink " + long21, "q ink",
        Repeat("9", 20), Repeat("8", 255), "W " + long21, Repeat("V", 300)}},
      {"item ids out of order, searched with and without a maker",
       {{{5, kEpson, "X", {{kSku, "INK"}}}, {3, kCanon, "Y", {{kSku, "INK"}}}, {4, kCanon, "INK"}}},
       {"Canon ink", "Epson ink", "ink", "can y", "Canon"}},
      {"an item id twice, searched with and without a maker",
       {{{3, kEpson, "X", {{kSku, "INK"}}}, {3, kCanon, "Y"}, {4, kCanon, "INK"}}},
       {"Canon ink", "Epson ink", "ink", "can y", "eps x"}},
      {"identifiers out of order",
       {{{1, kCanon, "A", {{kSku, "INK 1"}}}, {2, kEpson, "B", {{kSku, "INK 2"}}}, {3, kCanon, "C", {{kSku, "INK 3"}}}},
        {},
        true},
       {"ink", "Canon ink", "Epson ink", "ink 2"}},
      {"items of other types among the products, identifiers of no item",
       {{{1, kCanon, "Canon", {{kSku, "INK"}}, 1},
         {2, kCanon, "INK 2", {{kSku, "INK"}}},
         {3, kCanon, "INK 3", {{kSku, "X"}}, 0},
         {4, kCanon, "INK 4"}},
        {recIdentifier{0, kSku, 0, "INK"}, recIdentifier{2, kSku, 0, "INK 4"}}},
       {"ink", "ink 4", "Canon ink", "x"}},
      {"the last item and identifier records cut off",
       {{{1, kCanon, "INK 1", {{kSku, "A"}}}, {2, kCanon, "INK 2", {{kSku, "B"}}}, {3, kCanon, "INK 3", {{kSku, "C"}}}},
        {},
        false,
        5,
        2},
       {"ink", "c", "b", "ink 3"}},
  };
}

// Each query runs with three part sizes and two scan widths, so the first case with its 8 queries
// makes 48 comparisons.
TEST(SeekCases, HandMadeCataloguesGiveTheListsOfOnePass) {
  for (const Case &c : Cases()) {
    SCOPED_TRACE(c.what);
    // 1: a piece per product; a large number: the whole tables in one.
    for (const std::size_t perPart : {std::size_t{1}, std::size_t{2}, std::size_t{1} << 30}) {
      SCOPED_TRACE("records per part " + std::to_string(perPart));
      // The part size is a global setting, put back after the round. The checks inside are EXPECT
      // for that reason: an ASSERT would return early and leave the size changed for later tests.
      const std::size_t previous = seekscan::SetRecordsPerPart(perPart);
      ResetSeekBrandList();
      // Open is never called on this object, so the path need not exist; Load fills the streams
      // directly.
      TDB61 db("/nonexistent/db61.zip");
      Load(db, c.catalogue);
      // The wide scan where the processor has it, and the narrow one.
      for (const bool wide : {true, false}) {
        // This too is global and returns the former value, which is restored before the other
        // width is tried.
        const bool wasWide = seekscan::SetWideScan(wide);
        for (const std::string &q : c.queries) {
          const Result scan = Outcome(SeekItemsByScan, db, q);
          EXPECT_EQ(Outcome(SeekItems, db, q), scan) << '"' << q << "\" wide " << wide;
        }
        seekscan::SetWideScan(wasWide);
      }
      seekscan::SetRecordsPerPart(previous);
    }
  }
  ResetSeekBrandList();
}

// One search after another over the same lists: the records of the last
// search overwritten, the lists shorter, longer (the records past the old end
// new), or taken away between searches as a results page takes them; each
// time the whole records of the plain scan.
TEST(SeekCases, ListsGrowingShrinkingOrTakenHoldWholeRecords) {
  // The divisors give overlapping groups of known size: 100 products carry the code "INK" (ids
  // divisible by 7), and 46 names hold both CYAN and MAGENTA (ids divisible by 15).
  Catalogue c;
  for (std::int32_t id = 1; id <= 700; ++id) {
    std::string name = "INK " + std::string(id % 3 == 0 ? "CYAN" : "BLACK");
    if (id % 5 == 0) name += " MAGENTA";
    // Texts the record holds in place and texts it keeps on the heap.
    if (id % 2 == 0) name += " for the printers of the series " + std::to_string(id);
    c.products.push_back({id, kCanon, name, {{kSku, id % 7 == 0 ? "INK" : "S" + std::to_string(id * 31)}}});
  }
  // The flag says whether the lists are taken away after that search. So "ink cyan" shortens the
  // lists of "ink", the next "ink" grows them again, and the "ink" after "ink magenta" starts from
  // empty ones.
  const std::vector<std::pair<std::string, bool>> steps = {
      {"ink", false},        {"ink cyan", false}, {"ink", false},     {"ink magenta", true}, {"ink", false},
      {"cyan magenta", false}, {"ink", true},    {"black", false},  {"nothing here", false}, {"ink", false}};
  for (const std::size_t perPart : {std::size_t{1}, std::size_t{64}, std::size_t{1} << 30}) {
    SCOPED_TRACE("records per part " + std::to_string(perPart));
    const std::size_t previous = seekscan::SetRecordsPerPart(perPart);
    ResetSeekBrandList();
    TDB61 db("/nonexistent/db61.zip");
    Load(db, c);
    std::map<std::string, Result> expected;
    // The scans run before the steps, not between them: they fill the same global lists and would
    // wipe out what one SeekItems leaves for the next. A repeated query keeps its first entry, so
    // the ten steps give six.
    for (const auto &[q, taken] : steps) expected.emplace(q, Outcome(SeekItemsByScan, db, q));
    for (const auto &[q, taken] : steps) {
      EXPECT_EQ(Outcome(SeekItems, db, q), expected.at(q)) << '"' << q << '"';
      if (taken) {
        // Moves the lists out and leaves empty ones for the next search. The records are then
        // encoded from the taken list, which shows that they stay whole once it has changed owner.
        const TItemArray exact = std::exchange(SeekExact, {}), similar = std::exchange(SeekSimilar, {});
        EXPECT_EQ(RecordsOf(similar), expected.at(q).similar);
      }
    }
    seekscan::SetRecordsPerPart(previous);
  }
  ResetSeekBrandList();
}

}  // namespace
