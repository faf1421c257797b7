#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UBrandList.h"
#include "UDB61.h"
#include "UDBwriter.h"
#include "USeek.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/ZipForge.h"

namespace {

using Names = std::vector<std::string>;

// ---- maker split ------------------------------------------------------------------

TEST(IsWordBoundary, EmptyBlankOrDigit) {
  const struct {
    const char *text;
    bool expected;
  } cases[] = {{"", true},   {" 1100", true}, {"0", true}, {"9AB", true},
               {"A", false}, {"-1", false},   {"x", false}};
  for (const auto &c : cases) EXPECT_EQ(IsWordBoundary(c.text), c.expected) << '"' << c.text << '"';
}

TEST(SplitBrand, MakerAndRest) {
  const Names makers = {
      "3M", "A.B. DICK", "CANON",          "CANTOR",  "EPSON", "GE",   "GESTETNER", "HEWLETT-PACKARD",
      "HP", "KONICA",    "KONICA MINOLTA", "LEXMARK", "NEC",   "XEROX"};
  const struct {
    const char *text;
    const char *brand;
    const char *rest;
  } cases[] = {
      // abbreviations: before a blank, a digit, the end, but not a letter
      {"can 1100", "CANON", " 1100"},
      {"CAN1100", "CANON", " 1100"},
      {"Can", "CANON", ""},
      {"eps 1100", "EPSON", " 1100"},
      {"lex", "LEXMARK", ""},
      {"XER6100", "XEROX", " 6100"},
      {"cantor 5", "CANTOR", " 5"},
      {"CANX", "", "CANX"},
      {"EPSON", "EPSON", ""},
      // short names only as a word of their own
      {"GE", "GE", ""},
      {"ge 5", "GE", " 5"},
      {"GE5", "GE", " 5"},
      {"GEO 5", "", "GEO 5"},
      {"gestetner 5", "GESTETNER", " 5"},
      {"NECTAR", "", "NECTAR"},
      // other names also at the start of a word
      {"HPLJ", "HP", "LJ"},
      {"hp-lj 1100", "HP", " LJ 1100"},
      // the longer of two names with a common beginning wins
      {"konica minolta 1350", "KONICA MINOLTA", " 1350"},
      {"Konica 1350", "KONICA", " 1350"},
      // punctuation in the name
      {"hewlett-packard", "HEWLETT-PACKARD", ""},
      {"Hewlett Packard 5", "HEWLETT-PACKARD", " 5"},
      {"a.b. dick 360", "A.B. DICK", " 360"},
      {"3m 8000", "3M", " 8000"},
      // no maker
      {"PG-40", "", "PG 40"},
      {"   ", "", ""},
      {"", "", ""},
  };
  for (const auto &c : cases) {
    const TBrandSplit s = SplitBrand(c.text, makers);
    EXPECT_EQ(s.Brand, c.brand) << '"' << c.text << '"';
    EXPECT_EQ(s.Rest, c.rest) << '"' << c.text << '"';
  }
}

TEST(SplitBrand, AbbreviationKeepsAtMost100CharactersBehindIt) {
  const TBrandSplit s = SplitBrand("CAN " + std::string(150, 'X'), {"CANON"});
  EXPECT_EQ(s.Brand, "CANON");
  EXPECT_EQ(s.Rest, " " + std::string(99, 'X'));
  // Without the abbreviation the text stays whole.
  EXPECT_EQ(SplitBrand("CANON " + std::string(150, 'X'), {"CANON"}).Rest.size(), 151u);
}

TEST(SplitBrand, ListIsTriedFromItsEnd) {
  // Unsorted on purpose: the later entry wins even when it is the shorter one.
  EXPECT_EQ(SplitBrand("KONICA MINOLTA", {"KONICA MINOLTA", "KONICA"}).Brand, "KONICA");
  // A blank-only entry never matches every text.
  EXPECT_EQ(SplitBrand("EPSON 5", {"EPSON", " "}).Brand, "EPSON");
}

// ---- brand order ------------------------------------------------------------------

TEST(BrandNameLess, UpperCaseThenByteValue) {
  const struct {
    const char *a, *b;
    bool less;
  } cases[] = {
      {"Canon", "EPSON", true},
      {"epson", "Canon", false},
      {"canon", "CANTOR", true},
      {"KONICA", "KONICA MINOLTA", true},
      {"KONICA MINOLTA", "KONICA", false},
      {"3M", "ACME", true},
      {"Zeta", "\xC4gfa", true},  // Windows-1252 letters sort by byte value, above ASCII
      {"Canon", "Canon", false},
      {"CANON", "Canon", true},
      {"Canon", "CANON", false},
  };
  for (const auto &c : cases) EXPECT_EQ(BrandNameLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(BrandNamesFromTable, UpperCaseSortedAndPositionMoved) {
  dbwriter::TTableWriter<recBrand> w;
  for (auto [id, name] : std::vector<std::pair<int, const char *>>{
           {1, "Xerox"}, {2, "canon"}, {3, "Epson"}, {4, "\xE9lan"}, {5, "KONICA MINOLTA"}, {6, "Konica"}}) {
    recBrand b;
    b.Id = id;
    b.Name = name;
    b.Kind = "OEM";
    w.Add(b);
  }
  dbBrand table;
  table.Stream.Assign(w.Table());
  EXPECT_EQ(BrandNamesFromTable(table),
            (Names{"CANON", "EPSON", "KONICA", "KONICA MINOLTA", "XEROX", "\xE9LAN"}));
  const std::vector<recBrand> rows = BrandsSortedByName(table);
  ASSERT_EQ(rows.size(), 6u);
  EXPECT_EQ(rows[0].Id, 2);
  EXPECT_EQ(rows[0].Name, "canon");  // rows keep their names as stored
}

// ---- busy cursor ------------------------------------------------------------------

TEST(BusyCursor, HookSeesShowAndHideAlsoOnError) {
  std::vector<bool> calls;
  auto previous = SetBusyCursorHook([&](bool busy) { calls.push_back(busy); });
  try {
    TBusyCursor busy;
    throw std::runtime_error("x");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
  SetBusyCursorHook(previous);
  { TBusyCursor quiet; }  // no hook: nothing happens
  EXPECT_EQ(calls.size(), 2u);
}

}  // namespace
