/*
 * Pins down the bytes that dbwriter produces for records, tables, indexes and text lines, by
 * comparing them with literals or computed sizes. Encode appends one record to a string, and
 * TTableWriter collects such records together with their index.
 */
#include <gtest/gtest.h>

#include "UDBwriter.h"

using namespace dbwriter;

// The byte layout written for each record type, field by field.
TEST(DBWriter, RecordLayoutsAreLittleEndianWithoutPadding) {
  std::string out;
  recBrand b;
  b.Id = 0x01020304;
  b.PictureId = -1;
  b.Rank = 5;
  b.Name = "HP";
  b.Kind = "OE";  // padded to three characters
  b.Address = "A";
  Encode(out, b);
  EXPECT_EQ(out, std::string("\x04\x03\x02\x01\xFF\xFF\xFF\xFF\x05\x02HPOE \x00\x01\x00"
                             "A",
                             19));

  out.clear();
  Encode(out, recItem2Item{7, 8, 0, 5, {0, 0}});
  EXPECT_EQ(out.size(), 12u);
  EXPECT_EQ(out.substr(0, 10), std::string("\x07\0\0\0\x08\0\0\0\x00\x05", 10));

  out.clear();
  recItem it;
  it.Date = 1.5;
  Encode(out, it);
  // 4+4+1+4+4+4 + 4 str8 + str16 + 6 str8 + 6*4 + 6 + 8
  EXPECT_EQ(out.size(), 21u + 4 + 2 + 6 + 24 + 6 + 8);
  EXPECT_EQ(out.substr(out.size() - 14, 6), "FFFFFF");
  // 1.5 is 0x3FF8000000000000 as a double; stored low byte first it ends in F8 3F.
  EXPECT_EQ(out.substr(out.size() - 8), std::string("\0\0\0\0\0\0\xF8\x3F", 8));

  out.clear();
  // Text beyond 255 characters is cut off, since the length has one byte: 1 + 255 = 256.
  AppendStr8(out, std::string(300, 'a'));
  EXPECT_EQ(out.size(), 256u);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 255u);
}

TEST(DBWriter, TableWriterIndexesPerRecordOrPerRun) {
  TTableWriter<recBrand> brands;
  // The repeated id 2 still gets an entry of its own, because brands are indexed per record.
  for (int id : {1, 2, 2}) brands.Add(recBrand{id, 0, 0, "n", "OEM", "", ""});
  EXPECT_EQ(brands.Index().size(), 3u * 8);

  TTableWriter<recItem2Item> rel;
  for (int id : {1, 1, 1, 4, 9, 9}) rel.Add(recItem2Item{id, 0, 0, 0, {0, 0}});
  std::string expected;
  // Records take 12 bytes, so id 4 starts after three of them at 36 and id 9 after four at 48.
  AppendIndexEntry(expected, 1, 0);
  AppendIndexEntry(expected, 4, 36);
  AppendIndexEntry(expected, 9, 48);
  EXPECT_EQ(rel.Index(), expected);
  EXPECT_EQ(rel.Table().size(), 72u);

  TTableWriter<recLanguage> lang;
  lang.Add(recLanguage{44, "English"});
  EXPECT_TRUE(lang.Index().empty());
  EXPECT_EQ(lang.Table(), std::string("\x2C\x07"
                                      "English",
                                      9));
  // The last line gets its line break too.
  EXPECT_EQ(EncodeLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}
