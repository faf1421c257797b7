/*
 * Pins down the exact texts that list cells are made of, and the small colour icons shown in them.
 * One number ties the parts together: a colour code's place in ColorCodes is the idx in its img
 * tag and the place of its picture in the icon list. The link builders turn a text of ids into
 * numbers, look each one up in the item table and join the results. They are tested on the sample
 * catalogue and on a small table built in memory.
 */
#include <gtest/gtest.h>

#include <set>

#include "ColorIcons.h"
#include "ListCells.h"
#include "Sample.h"
#include "UDB61.h"
#include "UDBwriter.h"

using namespace listcells;

TEST(ListCells, LinkBoldLinkAndIconTexts) {
  // The id is written as it comes, without a check, so 0 and negative numbers give a link too.
  EXPECT_EQ(Link(10000003, "Canon"), "<a href=\"10000003\">Canon</a>");
  EXPECT_EQ(Link(0, ""), "<a href=\"0\"></a>");
  EXPECT_EQ(Link(-1, "x"), "<a href=\"-1\">x</a>");
  EXPECT_EQ(BoldLink(42, "Ink"), "<a href=\"42\"><b>Ink</a></b>");
  EXPECT_EQ(Icon(0), "<img src=\"idx:0\">");
  EXPECT_EQ(Icon(27), "<img src=\"idx:27\">");
}

TEST(ListCells, ColorCodesTableOrder) {
  // The order matters as much as the codes. A code inserted before "C", for example, would move it
  // from 5 to 6, and cells would show the wrong icon unless the pictures moved along.
  const std::vector<std::string> expected = {"B",  "BL", "BR", "BU", "CL",  "C",     "F",   "PC", "PM", "PR",
                                             "PB", "PY", "G",  "GY", "GR",  "M",     "O",   "P",  "PU", "R",
                                             "S",  "T",  "W",  "Y",  "DIN", "CARMA", "KEY", "PGY"};
  // Must stop the test on a difference, since the loop indexes both lists by the expected size.
  ASSERT_EQ(ColorCodes.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ColorCodes[i], expected[i]) << i;
}

TEST(ListCells, ColourCodeIndexes) {
  struct Case {
    std::string codes;
    std::vector<std::uint8_t> indexes;
  };
  // The result follows the table and not the text, so "C CL" gives 4 for CL before 5 for C. Codes
  // are compared as whole words between blanks, which is why "BLUE" matches neither B nor BL, and
  // "C,M" is a single unknown word.
  const std::vector<Case> cases = {
      {"", {}},
      {"B", {0}},
      {"C", {5}},
      {"M", {15}},
      {"Y", {23}},
      {"CL", {4}},
      {"F", {6}},
      {"BL", {1}},
      {"PGY", {27}},
      {"B BL", {0, 1}},
      {"Y M C", {5, 15, 23}},  // table order, not text order
      {"C CL", {4, 5}},
      {"B B B", {0}},  // once however often
      {"b", {}},       // case counts
      {"BLUE", {}},    // whole words only
      {"C,M", {}},     // commas do not separate
      {" B ", {0}},    // not the shortcut, found as a word
      {"DIN CARMA KEY", {24, 25, 26}},
      {"PB PGY W", {10, 22, 27}},
  };
  for (const auto &c : cases) EXPECT_EQ(ColourCodeIndexes(c.codes), c.indexes) << '"' << c.codes << '"';
}

TEST(ListCells, ColourIconsJoinsTagsWithoutGaps) {
  EXPECT_EQ(ColourIcons(""), "");
  EXPECT_EQ(ColourIcons("b"), "");
  EXPECT_EQ(ColourIcons("B"), "<img src=\"idx:0\">");
  EXPECT_EQ(ColourIcons("B BL"), "<img src=\"idx:0\"><img src=\"idx:1\">");
  EXPECT_EQ(ColourIcons("Y M C"), "<img src=\"idx:5\"><img src=\"idx:15\"><img src=\"idx:23\">");
}

TEST(ListCells, StripOuterTag) {
  // Text that does not start with a tag comes back whole. Otherwise the result runs from the first
  // ">" to the first closing tag after it, so an inner opening tag such as <BR> stays in. When
  // either end is missing, the result is empty.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"plain", "plain"},
      {"plain <b>x</b>", "plain <b>x</b>"},
      {"<a href=\"5\">Canon</a>", "Canon"},
      {"<a href=\"5\"><b>Ink</a></b>", "<b>Ink"},  // up to the first closing tag
      {"<b>x", ""},                                // no closing tag
      {"<b", ""},                                  // no ">"
      {"<b></b>", ""},
      {"<html>A<BR>B</html>", "A<BR>B"},
  };
  for (const auto &[text, expected] : cases) EXPECT_EQ(StripOuterTag(text), expected) << text;
}

TEST(ListCells, CommaIds) {
  // An empty text means no ids and is not an error, whereas an empty entry between two commas is.
  // Blanks separate like commas, and quotes around a number are dropped.
  EXPECT_TRUE(CommaIds("").empty());
  EXPECT_EQ(CommaIds("1,2,3"), (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(CommaIds("1 2"), (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(CommaIds("\"7\",-1"), (std::vector<std::int32_t>{7, -1}));
  EXPECT_THROW(CommaIds("1,x"), EConvertError);
  EXPECT_THROW(CommaIds("1,,2"), EConvertError);
}

TEST(ListCells, IdentifierKindLabelOutsideTheTableIsEmpty) {
  EXPECT_EQ(IdentifierKindLabel(0), "SKU");
  EXPECT_EQ(IdentifierKindLabel(2), "EAN");
  EXPECT_EQ(IdentifierKindLabel(6), "Text");
  // The table covers 0 to 6. Any other number must give an empty label instead of reading outside
  // it.
  EXPECT_EQ(IdentifierKindLabel(7), "");
  EXPECT_EQ(IdentifierKindLabel(255), "");
  EXPECT_EQ(IdentifierKindLabel(-1), "");
}

TEST(ListCells, FormatOne) {
  EXPECT_EQ(FormatOne("Ignore %s", "Colorwise"), "Ignore Colorwise");
  EXPECT_EQ(FormatOne("%s ausblenden", "X"), "X ausblenden");
  // Only "%%" and "%s" are replaced. Here "%%" becomes "%", "%s" becomes "a", and "%d" is copied
  // unchanged, as there is no second value for it.
  EXPECT_EQ(FormatOne("100%% %s %d", "a"), "100% a %d");
  EXPECT_EQ(FormatOne("end %", "a"), "end %");
  EXPECT_EQ(FormatOne("", "a"), "");
}

// ---- links over the sample catalogue ---------------------------------------

TEST(ListCells, ItemLinksOverTheSample) {
  auto db = liststest::OpenSample();
  ASSERT_TRUE(db) << "no sample catalogue";
  EXPECT_EQ(ItemLinks("", db->Items), "");
  // CX-510BK: Code, colour B. CX-511CL: no Code, so its SKU.
  EXPECT_EQ(ItemLinks("10000003,10000004", db->Items),
            "<img src=\"idx:0\"> <a href=\"10000003\">2970A001</a>  "
            "<img src=\"idx:4\"> <a href=\"10000004\">CX-511CL</a>  ");
  // A missing id gives the empty record: href 0, empty text, no icon.
  EXPECT_EQ(ItemLinks("99999999", db->Items), " <a href=\"0\"></a>  ");
  // One bad entry fails the whole call, so the good first id does not lead to a partial result.
  EXPECT_THROW(ItemLinks("10000003,abc", db->Items), EConvertError);
}

TEST(ListCells, ConsumableLinksOverTheSample) {
  auto db = liststest::OpenSample();
  ASSERT_TRUE(db) << "no sample catalogue";
  const recItem refillo = db->Items.GetRecord(16000002);
  // A lookup of a missing id returns the empty record, so the id is checked before the references
  // are taken from it.
  ASSERT_EQ(refillo.Id, 16000002);
  // This form shows SKU and Code joined by "|", puts one blank in front and leaves out the colour
  // icon.
  EXPECT_EQ(ConsumableLinks(db->GetItemRefs(refillo), db->Items),
            " <a href=\"10000003\">CX-510BK|2970A001</a>  ");
  EXPECT_EQ(ConsumableLinks("", db->Items), "");
}

TEST(ListCells, ConsumableLinksUseTheSkuAloneWithoutACode) {
  dbItem items;
  std::string bytes;
  recItem a;
  a.Id = 5;
  a.SKU = "A-1";
  a.Code = "C1";
  a.SZ3 = "B";
  recItem b;
  b.Id = 7;
  b.SKU = "B-2";
  // Each call appends its record to the same text, so the table holds both one after the other.
  dbwriter::Encode(bytes, a);
  dbwriter::Encode(bytes, b);
  items.Stream.Assign(bytes);
  // The index has to be built after the bytes are in place, as it is what the lookups by id go
  // through.
  items.BuildIndex();
  // The links follow the order of the id text, 7 before 5, not that of the table. The three blanks
  // between them are the two that end one link and the one that starts the next.
  EXPECT_EQ(ConsumableLinks("7,5", items), " <a href=\"7\">B-2</a>   <a href=\"5\">A-1|C1</a>  ");
  EXPECT_EQ(ItemLinks("7,5", items), " <a href=\"7\">B-2</a>  <img src=\"idx:0\"> <a href=\"5\">C1</a>  ");
  // A semicolon does not separate ids, so "5;7" is one entry and not a number.
  EXPECT_THROW(ConsumableLinks("5;7", items), EConvertError);
}

// ---- colour icons -------------------------------------------------------------

namespace {
QColor Px(const QImage &image, int x, int y) {
  return image.pixelColor(x, y);
}
}  // namespace

TEST(ColorIcons, EveryIconIsElevenByElevenAndSolidOnesAreUniform) {
  struct Solid {
    int index, r, g, b;
  };
  // The indexes left out here, 4, 6, 10, 22 and 24 to 27, have patterns and are covered by the
  // next test.
  const std::vector<Solid> solids = {
      {0, 0, 0, 0},        {1, 0, 0, 255},     {2, 128, 64, 0},     {3, 128, 0, 0},      {5, 0, 255, 255},
      {7, 166, 202, 240},  {8, 224, 128, 192}, {9, 224, 32, 64},    {11, 224, 224, 128}, {12, 224, 192, 0},
      {13, 192, 192, 192}, {14, 0, 128, 0},    {15, 192, 0, 64},    {16, 224, 160, 128}, {17, 224, 0, 128},
      {18, 128, 0, 128},   {19, 255, 0, 0},    {20, 255, 251, 240}, {21, 0, 64, 64},     {23, 255, 255, 0},
  };
  const QList<QPixmap> list = coloricons::MakeIconList();
  ASSERT_EQ(list.size(), 28);
  for (const QPixmap &p : list) EXPECT_EQ(p.size(), QSize(11, 11));
  // An index outside 0 to 27 gives a null image on either side.
  EXPECT_TRUE(coloricons::IconImage(28).isNull());
  EXPECT_TRUE(coloricons::IconImage(-1).isNull());
  for (const Solid &s : solids) {
    const QImage image = coloricons::IconImage(s.index);
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x)
        ASSERT_EQ(Px(image, x, y), QColor(s.r, s.g, s.b)) << s.index << " " << x << "," << y;
  }
}

TEST(ColorIcons, PatternedIcons) {
  // CL and F: stripes 4, 4 and 3 pixels wide.
  const QImage cl = coloricons::IconImage(4);
  EXPECT_EQ(Px(cl, 3, 5), QColor(0, 255, 255));
  EXPECT_EQ(Px(cl, 4, 5), QColor(224, 0, 128));
  EXPECT_EQ(Px(cl, 7, 0), QColor(224, 0, 128));
  EXPECT_EQ(Px(cl, 8, 10), QColor(255, 255, 0));
  const QImage f = coloricons::IconImage(6);
  EXPECT_EQ(Px(f, 0, 0), QColor(166, 202, 240));
  EXPECT_EQ(Px(f, 5, 3), QColor(224, 128, 192));
  EXPECT_EQ(Px(f, 10, 3), QColor(224, 224, 128));
  // PB and PGY: lines in rows 2, 5 and 8.
  for (const auto &[index, base, line] :
       std::vector<std::tuple<int, QColor, QColor>>{{10, QColor(0, 0, 0), QColor(192, 192, 192)},
                                                    {27, QColor(192, 192, 192), QColor(255, 255, 255)}}) {
    const QImage image = coloricons::IconImage(index);
    for (int y = 0; y < 11; ++y) {
      const bool isLine = y == 2 || y == 5 || y == 8;
      EXPECT_EQ(Px(image, 6, y), isLine ? line : base) << index << " row " << y;
    }
  }
  // W: white with a black frame.
  const QImage w = coloricons::IconImage(22);
  EXPECT_EQ(Px(w, 0, 0), QColor(0, 0, 0));
  EXPECT_EQ(Px(w, 10, 5), QColor(0, 0, 0));
  EXPECT_EQ(Px(w, 5, 10), QColor(0, 0, 0));
  EXPECT_EQ(Px(w, 1, 1), QColor(255, 255, 255));
  EXPECT_EQ(Px(w, 5, 5), QColor(255, 255, 255));
  // DIN: bands, rows 0, 1 and 10 transparent.
  const QImage din = coloricons::IconImage(24);
  for (int y = 0; y < 11; ++y) {
    const QColor c = Px(din, 3, y);
    // For the transparent rows only alpha is compared, as their colour is not visible. The
    // remaining rows are black in 2 to 4, red in 5 and 6, and yellow in 7 to 9.
    if (y < 2 || y == 10)
      EXPECT_EQ(c.alpha(), 0) << y;
    else if (y <= 4)
      EXPECT_EQ(c, QColor(0, 0, 0)) << y;
    else if (y <= 6)
      EXPECT_EQ(c, QColor(255, 0, 0)) << y;
    else
      EXPECT_EQ(c, QColor(255, 255, 0)) << y;
  }
  // CARMA and KEY: only their colours, on a transparent ground.
  const std::vector<std::pair<int, std::set<QRgb>>> marks = {
      {25, {qRgb(192, 192, 192), qRgb(0, 0, 128), qRgb(255, 0, 0)}},
      {26, {qRgb(255, 255, 0), qRgb(128, 128, 0), qRgb(192, 192, 192), qRgb(128, 128, 128), qRgb(0, 0, 0)}}};
  for (const auto &[index, colours] : marks) {
    const QImage image = coloricons::IconImage(index);
    // Counted because an entirely transparent image would pass the colour check without a single
    // comparison.
    int opaque = 0;
    for (int y = 0; y < 11; ++y)
      for (int x = 0; x < 11; ++x) {
        const QColor c = Px(image, x, y);
        if (c.alpha() == 0) continue;
        ++opaque;
        EXPECT_TRUE(colours.count(c.rgb())) << index << " " << x << "," << y;
        // Index 25 may draw only in rows 2 to 9, so its top two rows and the last one stay clear.
        if (index == 25) {
          EXPECT_TRUE(y >= 2 && y <= 9) << y;
        }
      }
    EXPECT_GT(opaque, 10) << index;
  }
  for (int x = 0; x < 11; ++x) EXPECT_EQ(Px(coloricons::IconImage(25), x, 0).alpha(), 0);
}
