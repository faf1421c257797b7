#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "UDBrecords.h"
#include "UDBwriter.h"
#include "platform/core/SysUtils.h"

using dbwriter::TTableWriter;

namespace {

// R cannot be deduced from a braced list, so callers name the record type or pass a typed vector,
// while T follows from the table. With withIndex false the Index stream is left as it was.
template <class R, class T>
void Fill(T &table, const std::vector<R> &records, bool withIndex = true) {
  TTableWriter<R> w;
  for (const auto &r : records) w.Add(r);
  table.Stream.Assign(w.Table());
  // The requires-expression depends on T, so for a table class without an Index member this branch
  // is dropped at compile time instead of failing to build.
  if constexpr (requires { table.Index; })
    if (withIndex) table.Index.Assign(w.Index());
}

// kind is given with three characters because the writer stores it at that fixed width; a shorter
// one would come back padded with blanks.
recBrand Brand(std::int32_t id, const std::string &name, const std::string &kind = "OEM") {
  recBrand b;
  b.Id = id;
  b.PictureId = id + 1;
  b.Rank = 3;
  b.Name = name;
  b.Kind = kind;
  b.Address = "Street 1\r\nTown";
  return b;
}

// The texts are derived from the id, so Item(104, 4) has the SKU "C-104" and a lookup that lands
// on the wrong record shows at once. Fields not set here keep the defaults of recItem. The quarter
// in the date is exact in binary, so it survives the round trip unchanged.
recItem Item(std::int32_t id, std::int32_t row) {
  recItem it;
  it.Id = id;
  it.Row = row;
  it.Type = 2;
  it.BrandId = 20000001;
  it.Category = 145210000;
  it.SKU = "C-" + std::to_string(id);
  it.LongText = "Cartridge " + std::to_string(id);
  it.SZ3 = "C M Y";
  it.NZ2 = 1500;
  it.BOOL1 = 'T';
  it.Date = 45000.25;
  return it;
}

recDescriptor Desc(std::int32_t id, std::uint8_t lang, const std::string &text) {
  return recDescriptor{id, lang, 0, text};
}

}  // namespace

TEST(Tables, RecordsReadBackAsWritten) {
  dbItem items;
  recItem a = Item(100, 0);
  a.NameTemplate = "#50000001 Ink";
  a.LinkedIds = "1,2";
  // 255 is the longest text a one-byte length can describe. The 1000 characters of LongText below
  // need the two-byte length.
  a.SZ6 = std::string(255, 'z');
  a.LongText = std::string(1000, 'L');
  a.BOOL6 = 'T';
  a.NZ6 = -7;
  Fill(items, std::vector<recItem>{a, Item(200, 1)});
  items.SetPosition(0);
  items.ReadRecord();
  const recItem &r = items.Rec;
  EXPECT_EQ(r.Id, 100);
  EXPECT_EQ(r.Row, 0);
  EXPECT_EQ(r.Category, 145210000);
  EXPECT_EQ(r.NameTemplate, "#50000001 Ink");
  EXPECT_EQ(r.LinkedIds, "1,2");
  EXPECT_EQ(r.LongText.size(), 1000u);
  EXPECT_EQ(r.SZ3, "C M Y");
  EXPECT_EQ(r.SZ6.size(), 255u);
  EXPECT_EQ(r.NZ2, 1500);
  EXPECT_EQ(r.NZ6, -7);
  // BOOL2 was never set, so the F in the middle is the default of recItem carried through the
  // table.
  EXPECT_EQ(std::string({r.BOOL1, r.BOOL2, r.BOOL6}), "TFT");
  EXPECT_DOUBLE_EQ(r.Date, 45000.25);
  recItem second;
  items.ReadRecordTo(second);
  EXPECT_EQ(second.Id, 200);
  EXPECT_EQ(items.Rec.Id, 100);  // ReadRecordTo leaves the current record alone
  // Eof is already true once the last byte is consumed; no failing read is needed first.
  EXPECT_TRUE(items.Eof());

  dbBrand brands;
  // An empty name takes just its length byte. If the reader misjudged that, Kind behind it would
  // not read as GRP.
  recBrand empty = Brand(5, "");
  empty.Kind = "GRP";
  Fill(brands, std::vector<recBrand>{Brand(1, "Canon"), empty});
  brands.SetPosition(0);
  brands.ReadRecord();
  EXPECT_EQ(brands.Rec.Name, "Canon");
  EXPECT_EQ(brands.Rec.Kind, "OEM");
  EXPECT_EQ(brands.Rec.Address, "Street 1\r\nTown");
  brands.ReadRecord();
  EXPECT_EQ(brands.Rec.Name, "");
  EXPECT_EQ(brands.Rec.Kind, "GRP");

  dbStatistics stats;
  // The six counters hold different values, so two fields read in the wrong order would show.
  Fill(stats, std::vector<recStatistics>{{"x", 46000.0, 1, 2, 3, 4, 5, 6}});
  stats.SetPosition(0);
  stats.ReadRecord();
  EXPECT_EQ(stats.Rec.Resellers, 6);
  EXPECT_EQ(stats.Rec.OemBrands, 4);
  EXPECT_DOUBLE_EQ(stats.Rec.Date, 46000.0);

  dbResellerItem ri;
  Fill(ri, std::vector<recResellerItem>{{7, 100, "ART-1", 'S'}});
  ri.SetPosition(0);
  ri.ReadRecord();
  EXPECT_EQ(ri.Rec.ArticleNo, "ART-1");
  EXPECT_EQ(ri.Rec.Store, 'S');
  EXPECT_EQ(std::string(IdentifierKindNames[2]), "EAN");
  EXPECT_EQ(std::string(IdentifierKindNames[4]), "Part no");
}

TEST(Tables, FindPositionFindsEveryKeyAndOnlyThose) {
  // Keys are 5, 15, 25 and so on, with positions from 1000 up, so a slot number or a key cannot
  // pass for a position. The sizes cover an empty index, a single entry, and odd and even counts.
  for (int n : {0, 1, 2, 7, 64, 1001}) {
    std::string index;
    for (int i = 0; i < n; ++i) dbwriter::AppendIndexEntry(index, 10 * i + 5, 1000 + i);
    index += "abc";  // a trailing part of fewer than 8 bytes is ignored
    TMemoryStream ms(index);
    for (int i = 0; i < n; ++i) ASSERT_EQ(dbDB::FindPosition(ms, 10 * i + 5), 1000 + i) << n << " " << i;
    // These keys lie below the first entry, just beside it on both sides, one step past the last
    // (75 for n = 7) and at both ends of the int range. The minimum is written as a subtraction
    // because 2147483648 does not fit an int.
    for (int key : {-2147483647 - 1, 4, 6, 10 * n + 5, 2147483647})
      EXPECT_EQ(dbDB::FindPosition(ms, key), -1) << n << " " << key;
  }
  TMemoryStream empty;
  EXPECT_EQ(dbDB::FindPosition(empty, 0), -1);
}

TEST(Tables, GetRecordByIdKeepsAScanInPlace) {
  dbItem items;
  std::vector<recItem> list;
  for (int i = 0; i < 5; ++i) list.push_back(Item(100 + i, i));
  Fill(items, list);
  items.SetPosition(0);
  items.ReadRecord();
  // After one read this is the start of the second record, the place to which the scan has to
  // return after the lookups below.
  const std::int64_t pos = items.Position();

  EXPECT_EQ(items.GetRecord(100).SKU, "C-100");
  EXPECT_EQ(items.GetRecord(104).Row, 4);
  // A missing id gives a fresh default record, not the last one read: Row is -1, Type is 2 and the
  // flags are F. Id 0 is what tells a caller that nothing was found.
  const recItem none = items.GetRecord(99);
  EXPECT_EQ(none.Id, 0);
  EXPECT_EQ(none.Row, -1);
  EXPECT_EQ(none.Type, 2);
  EXPECT_EQ(none.BrandId, 0);
  EXPECT_EQ(std::string({none.BOOL1, none.BOOL2, none.BOOL3, none.BOOL4, none.BOOL5, none.BOOL6}), "FFFFFF");
  EXPECT_DOUBLE_EQ(none.Date, Date());
  // The default date is a whole day without a time of day, so it has no fraction.
  EXPECT_EQ(none.Date, std::floor(none.Date));
  EXPECT_EQ(items.GetRecord(105).Id, 0);

  EXPECT_EQ(items.Position(), pos);
  EXPECT_EQ(items.Rec.Id, 100);
  // The lookups went as far as id 104, yet the scan goes on with 101.
  items.ReadRecord();
  EXPECT_EQ(items.Rec.Id, 101);

  dbBrand brands;
  Fill(brands, std::vector<recBrand>{Brand(7, "Only")});
  EXPECT_EQ(brands.GetRecord(7).Name, "Only");
  const recBrand nb = brands.GetRecord(8);
  EXPECT_EQ(nb.Id, 0);
  EXPECT_EQ(nb.Kind, "");
}

TEST(Tables, LocateReadsTheFirstOfARunAndReadingOnReachesTheRest) {
  dbItem2Item rel;
  // The index has one entry per run of equal keys. With 12 bytes per record the run of key 3
  // starts at byte 12 and key 4 at byte 48.
  Fill(rel,
       std::vector<recItem2Item>{
           {1, 10, 0, 5, {}}, {3, 30, 0, 1, {}}, {3, 31, 0, 2, {}}, {3, 32, 0, 3, {}}, {4, 40, 5, 6, {}}});
  ASSERT_TRUE(rel.Locate(3));
  EXPECT_EQ(rel.Rec.Related, 30);
  // Locate has already read the first record of the run, so this read gives the second.
  rel.ReadRecord();
  EXPECT_EQ(rel.Rec.Related, 31);
  rel.ReadRecord();
  EXPECT_EQ(rel.Rec.Related, 32);
  rel.ReadRecord();
  // Reading does not stop at the end of a run. A caller that walks a run must compare the key
  // after each read.
  EXPECT_EQ(rel.Rec.Item, 4);
  EXPECT_TRUE(rel.Eof());
  EXPECT_TRUE(rel.Locate(4));  // the last record of the table
  EXPECT_EQ(rel.Rec.Subtype, 6);
  EXPECT_TRUE(rel.Locate(1));
  // 2 falls into the gap between keys, 0 lies below the first and 5 above the last.
  EXPECT_FALSE(rel.Locate(2));
  EXPECT_FALSE(rel.Locate(0));
  EXPECT_FALSE(rel.Locate(5));
}

TEST(Tables, BuildIndexGivesTheStoredIndex) {
  // Per record for items, per run for identifiers: the built bytes equal what the
  // writer produced beside the table.
  TTableWriter<recItem> wi;
  for (int i = 0; i < 4; ++i) wi.Add(Item(10 + i, i));
  dbItem items;
  items.Stream.Assign(wi.Table());
  items.BuildIndex();
  EXPECT_EQ(items.Index.ToString(), wi.Index());
  // Building the index scans the table to its end, so a caller who wants to read from the start
  // must set the position again.
  EXPECT_TRUE(items.Eof());

  TTableWriter<recIdentifier> wd;
  // Only the id decides where a run starts; the kind may repeat within it. The six records form
  // the runs -5, 1 and 9, hence three entries of 8 bytes.
  for (auto [id, kind] : {std::pair{-5, 0}, {-5, 1}, {1, 2}, {1, 3}, {1, 2}, {9, 0}})
    wd.Add(recIdentifier{id, static_cast<std::uint8_t>(kind), 0, "x"});
  dbIdentifier ids;
  ids.Stream.Assign(wd.Table());
  // BuildIndex must replace what the stream held; appending to it would make the comparison fail.
  ids.Index.Assign("stale bytes to be replaced");
  ids.BuildIndex();
  EXPECT_EQ(ids.Index.ToString(), wd.Index());
  EXPECT_EQ(ids.Index.Size(), 3 * 8);  // -5 is a key like any other
  ASSERT_TRUE(ids.Locate(-5));
  EXPECT_EQ(ids.Rec.Kind, 0);

  dbResellerItem empty;
  empty.BuildIndex();
  EXPECT_EQ(empty.Index.Size(), 0);
}

TEST(Tables, DescriptorTextsByLanguageWithCache) {
  dbDescriptor d;
  Fill(d, std::vector<recDescriptor>{Desc(1, 44, "One"), Desc(1, 49, "Eins"), Desc(2, 49, "Zwei"),
                                     Desc(3, 44, ""), Desc(3, 49, "Drei"), Desc(4, 33, "x"),
                                     Desc(4, 44, "Four last")});
  d.SetLanguage(44);
  EXPECT_EQ(d.GetText(1), "One");
  EXPECT_EQ(d.GetText(2), "");           // texts in other languages only
  EXPECT_EQ(d.GetText(3), "");           // an empty text in the language ends the search
  EXPECT_EQ(d.GetText(4), "Four last");  // the table's very last record
  EXPECT_EQ(d.GetText(5), "");
  // The same ids are asked again after the language change, so an answer kept from language 44
  // must not be served now.
  d.SetLanguage(49);
  EXPECT_EQ(d.GetText(1), "Eins");
  EXPECT_EQ(d.GetText(3), "Drei");

  // The cache answers a repeated id without moving the table.
  d.GetText(2);
  // A search in the table would move the position away from 0, which is how the test tells a
  // cached answer from a repeated search.
  d.SetPosition(0);
  EXPECT_EQ(d.GetText(2), "Zwei");
  EXPECT_EQ(d.Position(), 0);
}

TEST(Tables, SequentialLookups) {
  dbReseller res;
  Fill(res, std::vector<recReseller>{{11, 0, "Shop A", "Addr"}, {12, 5, "Shop B", ""}});
  EXPECT_EQ(res.GetRecord(12).Name, "Shop B");  // the last record is tested too
  // Id 11 stands before the record just found, so the lookup has to start from the beginning
  // again.
  EXPECT_EQ(res.GetRecord(11).Address, "Addr");
  EXPECT_EQ(res.GetRecord(13).Id, 0);
  EXPECT_EQ(res.GetRecord(13).Name, "");

  dbLanguage lang;
  Fill(lang, std::vector<recLanguage>{{44, "English"}, {49, "Deutsch"}});
  EXPECT_EQ(lang.GetRecord(49).Name, "Deutsch");
  EXPECT_EQ(lang.GetRecord(33).Number, 0);
  EXPECT_EQ(lang.GetRecordByName("English").Number, 44);
  // Names are compared with their case.
  EXPECT_EQ(lang.GetRecordByName("english").Number, 0);
  dbLanguage none;
  EXPECT_EQ(none.GetRecord(0).Number, 0);
}

// Cut-off tables: every way a record can run past the end stops the table
// there, gives the empty record and never reads outside the bytes (the sanitizer
// build checks that).
TEST(Tables, CutOffRecordsEndTheTable) {
  TTableWriter<recItem> w;
  w.Add(Item(1, 0));
  w.Add(Item(2, 1));
  const std::string whole = w.Table();
  // Both ids have one digit, so the two records are equally long and half the table is exactly the
  // first one.
  const std::size_t firstLen = whole.size() / 2;
  // The cuts run from one byte of the second record up to all but its last byte, so the end falls
  // inside each of its fields in turn.
  for (std::size_t cut = firstLen + 1; cut < whole.size(); ++cut) {
    // Exact-size copies on the heap, so any overread is caught.
    dbItem items;
    items.Stream.Assign(whole.substr(0, cut));
    items.BuildIndex();
    EXPECT_EQ(items.Index.Size(), 8) << cut;
    items.SetPosition(0);
    int seen = 0;
    // The second pass reads the cut record. That read must move to the end of the table, or this
    // loop would not finish.
    while (!items.Eof()) {
      items.ReadRecord();
      seen += items.Rec.Id != 0;
    }
    EXPECT_EQ(seen, 1) << cut;
    EXPECT_EQ(items.Rec.Id, 0) << cut;  // the cut record reads as empty
    EXPECT_EQ(items.Rec.Row, -1);
    EXPECT_EQ(items.WholeRecordsSize(), static_cast<std::int64_t>(firstLen));
    items.DropCutOffTail();
    EXPECT_EQ(items.Size(), static_cast<std::int64_t>(firstLen));
  }

  // A length that promises more than is there, in each text-bearing table.
  const std::string brandName(
      "\1\0\0\0\0\0\0\0\3\xFF"
      "abc",
      13);
  // Rank 3, an empty name, OEM and another empty text are followed by an address length of 0xFFFF,
  // or 65535, with nothing behind it. The size is passed because the bytes contain zeros.
  const std::string brandAddress("\1\0\0\0\0\0\0\0\3\0OEM\0\xFF\xFF", 16);
  // Id 1, language 0x2C = 44 and a text length of 16 with three bytes present. The literal is
  // split because a hex escape would swallow the letters abc as further digits.
  const std::string descriptor(
      "\1\0\0\0\x2C\0\x10\x00"
      "abc",
      11);
  const std::string identifier(
      "\1\0\0\0\2\0\x09"
      "123",
      10);
  for (const std::string *bytes : {&brandName, &brandAddress}) {
    dbBrand b;
    b.Stream.Assign(*bytes);
    b.ReadRecord();
    EXPECT_TRUE(b.Eof());
    EXPECT_EQ(b.Rec.Id, 0);
    b.BuildIndex();
    EXPECT_EQ(b.Index.Size(), 0);
    EXPECT_EQ(b.GetRecord(1).Id, 0);
  }
  dbDescriptor d;
  d.Stream.Assign(descriptor);
  d.BuildIndex();
  d.SetLanguage(44);
  EXPECT_EQ(d.GetText(1), "");
  dbIdentifier ident;
  ident.Stream.Assign(identifier);
  ident.ReadRecord();
  EXPECT_TRUE(ident.Eof());
  EXPECT_EQ(ident.Rec.Text, "");
  dbDB raw;
  // The length says 5 but two bytes follow. The result is empty rather than the partial "ab", and
  // the position goes to the end.
  raw.Stream.Assign(
      std::string("\x05"
                  "ab",
                  3));
  EXPECT_EQ(raw.ReadShortString(), "");
  EXPECT_TRUE(raw.Eof());

  // A damaged index pointing outside the table finds nothing.
  dbItem items;
  items.Stream.Assign(whole);
  std::string index;
  // Entry 1 is good, entry 2 points far behind the table, and entry 3 points inside it but only 3
  // bytes before the end, where no whole record fits.
  dbwriter::AppendIndexEntry(index, 1, 0);
  dbwriter::AppendIndexEntry(index, 2, 1 << 30);
  dbwriter::AppendIndexEntry(index, 3, static_cast<std::int32_t>(whole.size()) - 3);
  items.Index.Assign(index);
  EXPECT_EQ(items.GetRecord(1).Id, 1);
  EXPECT_EQ(items.GetRecord(2).Id, 0);
  EXPECT_EQ(items.GetRecord(3).Id, 0);
  EXPECT_FALSE(items.Locate(2));
}

TEST(Tables, ShortAndLongStringsAtThePosition) {
  dbDB db;
  std::string bytes;
  dbwriter::AppendStr8(bytes, "");
  dbwriter::AppendStr8(bytes, "abc");
  dbwriter::AppendStr16(bytes, std::string(300, 'q'));
  db.Stream.Assign(bytes);
  EXPECT_EQ(db.ReadShortString(), "");
  EXPECT_EQ(db.ReadShortString(), "abc");
  EXPECT_EQ(db.ReadLongString().size(), 300u);
  EXPECT_TRUE(db.Eof());
  // Reading at the end gives an empty text and does not throw.
  EXPECT_EQ(db.ReadLongString(), "");
}

// A table long enough that most records are read far from its end, where the
// reads skip their per-field checks, and the last ones near it: both give the
// records written, whatever texts are empty, short or long.
TEST(Tables, LongTableReadsBackEveryRecordAsWritten) {
  std::vector<recItem> written;
  for (std::int32_t i = 0; i < 1500; ++i) {
    recItem r = Item(1000 + i, i);
    r.Code = i % 3 ? "" : "K" + std::to_string(i);
    r.NameTemplate = i % 5 ? "" : "#5000 " + std::string(static_cast<std::size_t>(i % 40), 't');
    r.LinkedIds = i % 2 ? "" : std::string(static_cast<std::size_t>(i % 255), '9');
    r.LongText = std::string(static_cast<std::size_t>(i * 37 % 600), static_cast<char>('a' + i % 26));
    r.SZ1 = i % 4 ? "" : "x";
    r.SZ6 = std::string(static_cast<std::size_t>(i % 256), 'z');
    r.NZ6 = -i;
    r.BOOL6 = i % 2 ? 'T' : 'F';
    r.Date = 45000.0 + i;
    written.push_back(r);
  }
  dbItem items;
  Fill(items, written);
  ASSERT_GT(items.Size(), 2 * 70000);
  std::int64_t pos = 0;
  for (const recItem &w : written) {
    SCOPED_TRACE(w.Id);
    std::int64_t viewPos = pos;
    recItem r;
    r.LongText = "left from before, long enough for the heap";
    recItemView v;
    ASSERT_TRUE(items.ReadRecordAt(pos, r));
    ASSERT_TRUE(items.ReadViewAt(viewPos, v));
    EXPECT_EQ(viewPos, pos);
    EXPECT_EQ(std::tie(r.Id, r.Row, r.SKU, r.Code, r.NameTemplate, r.LinkedIds, r.LongText, r.SZ1, r.SZ6, r.NZ6),
              std::tie(w.Id, w.Row, w.SKU, w.Code, w.NameTemplate, w.LinkedIds, w.LongText, w.SZ1, w.SZ6, w.NZ6));
    EXPECT_EQ(r.BOOL6, w.BOOL6);
    EXPECT_DOUBLE_EQ(r.Date, w.Date);
    EXPECT_EQ(v.LongText, w.LongText);
    EXPECT_EQ(v.LinkedIds, w.LinkedIds);
  }
  EXPECT_EQ(pos, items.Size());
}

// Records read one over another into the same record, in an order that makes
// each text longer, shorter or empty where the one before held it: each read
// gives the record written, far from the table's end and near it.
TEST(Tables, ARecordReadOverAnotherGivesItsOwnTexts) {
  constexpr std::int32_t kCount = 1200;
  auto textOf = [](std::int32_t i, int field) {
    const auto length = static_cast<std::size_t>((i * (field + 3) + field * 5) % 41);
    return std::string(length, static_cast<char>('a' + (i + field) % 26));
  };
  std::vector<recItem> written;
  for (std::int32_t i = 0; i < kCount; ++i) {
    recItem r = Item(10 + i, i);
    int field = 0;
    for (std::string *t : {&r.SKU, &r.Code, &r.NameTemplate, &r.LinkedIds, &r.LongText, &r.SZ1, &r.SZ2, &r.SZ3,
                           &r.SZ4, &r.SZ5, &r.SZ6})
      *t = textOf(i, field++);
    r.NZ1 = i;
    r.NZ6 = -i;
    r.BOOL3 = i % 2 ? 'T' : 'F';
    written.push_back(r);
  }
  dbItem items;
  Fill(items, written);
  std::vector<std::int64_t> positions;
  for (std::int64_t pos = 0; pos < items.Size();) {
    positions.push_back(pos);
    recItem skip;
    ASSERT_TRUE(items.ReadRecordAt(pos, skip));
  }
  ASSERT_EQ(positions.size(), written.size());
  auto fields = [](const recItem &r) {
    return std::tie(r.Id, r.Row, r.SKU, r.Code, r.NameTemplate, r.LinkedIds, r.LongText, r.SZ1, r.SZ2, r.SZ3, r.SZ4,
                    r.SZ5, r.SZ6, r.NZ1, r.NZ6, r.BOOL3);
  };
  recItem slot;
  for (std::int32_t k = 0; k < kCount; ++k) {
    const auto i = static_cast<std::size_t>(k % 2 ? k : (k * 7919) % kCount);
    SCOPED_TRACE(i);
    std::int64_t pos = positions[i];
    ASSERT_TRUE(items.ReadRecordAt(pos, slot));
    EXPECT_EQ(fields(slot), fields(written[i]));
    EXPECT_EQ(slot.LongText.c_str()[slot.LongText.size()], '\0');
  }
}

// The longest item record there can be, alone in a table of exactly its size
// (read without per-field checks) and cut by a byte (read with them); reads at
// positions before, at and far past the end.
TEST(Tables, LongestItemRecordAtTheEndOfTheTable) {
  recItem longest = Item(7, 0);
  for (std::string *s : {&longest.SKU, &longest.Code, &longest.NameTemplate, &longest.LinkedIds, &longest.SZ1,
                         &longest.SZ2, &longest.SZ3, &longest.SZ4, &longest.SZ5, &longest.SZ6})
    *s = std::string(255, 's');
  longest.LongText = std::string(65535, 'L');
  TTableWriter<recItem> w;
  w.Add(longest);
  const std::string whole = w.Table();
  ASSERT_EQ(whole.size(), 21u + 10 * 256 + 2 + 65535 + 38);
  const struct {
    std::size_t size;
    std::int64_t pos;
    bool read;
    std::int64_t after;  // the position afterwards; -1: the table's size
  } cases[] = {
      {whole.size(), 0, true, -1},
      {whole.size() - 1, 0, false, -1},
      {whole.size(), static_cast<std::int64_t>(whole.size()), false, -1},
      {whole.size(), std::int64_t{1} << 40, false, -1},
      {whole.size(), -5, true, -1},  // a position before 0 reads from 0, as the stream's position does
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.pos));
    dbItem items;
    items.Stream.Assign(std::string_view(whole).substr(0, c.size));
    std::int64_t pos = c.pos;
    recItem r;
    EXPECT_EQ(items.ReadRecordAt(pos, r), c.read);
    EXPECT_EQ(pos, c.after < 0 ? items.Size() : c.after);
    EXPECT_EQ(r.LongText.size(), c.read ? 65535u : 0u);
    EXPECT_EQ(r.SZ6.size(), c.read ? 255u : 0u);
    recItemView v;
    pos = c.pos;
    EXPECT_EQ(items.ReadViewAt(pos, v), c.read);
    EXPECT_EQ(v.LongText.size(), c.read ? 65535u : 0u);
  }
}

namespace {

// The whole records a table cut at cut holds, as record reads from the start
// find them.
template <class Table>
std::int64_t WholeByReads(const Table &table) {
  std::int64_t pos = 0, whole = 0;
  typename std::remove_cvref_t<decltype(table.Rec)> r;
  while (pos < table.Size() && table.ReadRecordAt(pos, r)) whole = pos;
  return whole;
}

template <class Table, class R>
void ExpectWholeAtEveryCut(const std::vector<R> &records) {
  TTableWriter<R> w;
  for (const R &r : records) w.Add(r);
  const std::string bytes = w.Table();
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    Table t;
    t.Stream.Assign(bytes.substr(0, cut));
    ASSERT_EQ(t.WholeRecordsSize(), WholeByReads(t)) << typeid(R).name() << " cut at " << cut;
  }
}

}  // namespace

// Measuring a table's whole records reads no text, yet stops exactly where
// reading the records would, in every table and at every cut.
TEST(Tables, WholeRecordsSizeIsWhereRecordReadsStop) {
  ExpectWholeAtEveryCut<dbItem>(std::vector<recItem>{Item(1, 0), Item(2, 1)});
  ExpectWholeAtEveryCut<dbBrand>(std::vector<recBrand>{Brand(1, "Canon"), Brand(2, "")});
  ExpectWholeAtEveryCut<dbItem2Item>(std::vector<recItem2Item>{{1, 2, 3, 4, {5, 6}}, {7, 8, 9, 10, {}}});
  ExpectWholeAtEveryCut<dbDescriptor>(std::vector<recDescriptor>{Desc(1, 44, "Ink"), Desc(2, 49, "")});
  ExpectWholeAtEveryCut<dbIdentifier>(std::vector<recIdentifier>{{1, 2, 0, "4000100000036"}, {1, 4, 0, ""}});
  ExpectWholeAtEveryCut<dbQualifier>(std::vector<recQualifier>{{1, 2, 3, "Colour"}, {4, 5, 6, ""}});
  ExpectWholeAtEveryCut<dbReseller>(std::vector<recReseller>{{1, 2, "Shop", "Street 1"}, {3, 4, "", ""}});
  ExpectWholeAtEveryCut<dbResellerItem>(std::vector<recResellerItem>{{7, 100, "ART-1", 'S'}, {7, 101, "", ' '}});
  ExpectWholeAtEveryCut<dbLanguage>(std::vector<recLanguage>{{44, "English"}, {49, ""}});
  ExpectWholeAtEveryCut<dbStatistics>(std::vector<recStatistics>{{"x", 46000.0, 1, 2, 3, 4, 5, 6}});
}

// A damaged index whose entries point away from their records (into the middle
// of one, at another one, past the table) finds nothing for those keys, as for
// a key that is not there: never a record read from the wrong bytes.
TEST(Tables, IndexEntriesPointingAwayFromTheirRecordsFindNothing) {
  std::vector<recItem> itemList;
  for (int i = 0; i < 4; ++i) itemList.push_back(Item(100 + i, i));
  const std::vector<recItem2Item> relList = {{1, 10, 0, 5, {}}, {3, 30, 0, 1, {}}, {3, 31, 0, 2, {}}, {4, 40, 5, 6, {}}};
  const std::vector<recResellerItem> resList = {{7, 100, "A-1", 'x'}, {7, 101, "A-2", 'y'}, {8, 103, "B-1", 'z'}};
  struct Case {
    const char *what;
    std::function<std::int32_t(std::size_t entry, std::int32_t pos, std::int32_t tableSize)> move;
    bool found;
  };
  const Case cases[] = {
      {"as written", [](std::size_t, std::int32_t pos, std::int32_t) { return pos; }, true},
      {"three bytes into the record", [](std::size_t, std::int32_t pos, std::int32_t) { return pos + 3; }, false},
      {"past the table", [](std::size_t, std::int32_t pos, std::int32_t size) { return pos + size; }, false},
      {"negative", [](std::size_t, std::int32_t pos, std::int32_t) { return -pos - 1; }, false},
      {"the next entry's record", [](std::size_t, std::int32_t, std::int32_t) { return 0x7FFFFFFF; }, false},
  };
  // The entries' positions moved; the last entry of a run index is left alone
  // for "the next entry's record", which then points each at the last record.
  const auto moved = [](const std::string &index, const Case &c, std::int32_t size) {
    std::string out;
    const std::size_t n = index.size() / 8;
    for (std::size_t e = 0; e < n; ++e) {
      std::int32_t key = 0, pos = 0, lastPos = 0;
      std::memcpy(&key, index.data() + 8 * e, 4);
      std::memcpy(&pos, index.data() + 8 * e + 4, 4);
      std::memcpy(&lastPos, index.data() + 8 * (n - 1) + 4, 4);
      std::int32_t to = c.move(e, pos, size);
      if (to == 0x7FFFFFFF) to = e + 1 < n ? lastPos : pos;
      dbwriter::AppendIndexEntry(out, key, to);
    }
    return out;
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    dbItem items;
    Fill(items, itemList);
    items.Index.Assign(moved(items.Index.ToString(), c, static_cast<std::int32_t>(items.Size())));
    dbItem2Item rel;
    Fill(rel, relList);
    rel.Index.Assign(moved(rel.Index.ToString(), c, static_cast<std::int32_t>(rel.Size())));
    dbResellerItem res;
    Fill(res, resList);
    res.Index.Assign(moved(res.Index.ToString(), c, static_cast<std::int32_t>(res.Size())));

    for (const std::int32_t id : {100, 101, 102}) {
      EXPECT_EQ(items.GetRecord(id).Id, c.found ? id : 0) << id;
      EXPECT_EQ(items.GetView(id).Id, c.found ? id : 0) << id;
      EXPECT_EQ(res.RunStart(id) >= 0, c.found && id != 102) << id;
    }
    EXPECT_EQ(rel.Locate(3), c.found);
    EXPECT_EQ(rel.Rec.Item, c.found ? 3 : 0);
    EXPECT_EQ(rel.RunStart(1) >= 0, c.found);
    if (c.found) {
      ASSERT_TRUE(res.Locate(101));
      EXPECT_EQ(res.Rec.ArticleNo, "A-2");
    }
  }
}
