/*
 * Checks TStringList by its results: edits by index, searching, the line and comma text forms,
 * sorting, name=value lines and files. Each test builds its own lists, so no test depends on
 * another. Contents are mostly compared as whole vectors, so a wrong order, a lost entry or an
 * extra one fails the same assertion. Escapes such as \xE9 are single Windows-1252 bytes, not
 * UTF-8.
 */
#include <gtest/gtest.h>

#include "FoundationTestUtil.h"
#include "platform/core/Classes.h"

namespace {
std::vector<std::string> Lines(const TStringList &l) {
  return l.Items();
}
using V = std::vector<std::string>;
}  // namespace

TEST(StringList, AddInsertDeleteAndIndexErrors) {
  TStringList l;
  EXPECT_EQ(l.Add("b"), 0);
  EXPECT_EQ(l.Add("c"), 1);
  l.Insert(0, "a");
  // An index equal to the count is allowed and appends: the list holds three entries here, so "d"
  // lands at 3. Further below, index 5 on three entries throws.
  l.Insert(3, "d");
  EXPECT_EQ(Lines(l), (V{"a", "b", "c", "d"}));
  l.Delete(1);
  l[0] = "A";
  EXPECT_EQ(Lines(l), (V{"A", "c", "d"}));
  EXPECT_EQ(l.Count(), 3);
  EXPECT_THROW(l[3], EStringListError);
  EXPECT_THROW(l[-1], EStringListError);
  EXPECT_THROW(l.Delete(3), EStringListError);
  EXPECT_THROW(l.Insert(5, "x"), EStringListError);
  l.Clear();
  EXPECT_EQ(l.Count(), 0);
}

TEST(StringList, IndexOfIgnoresTheCaseOfWindows1252Letters) {
  TStringList l;
  for (const char *s : {"Canon", "EPSON", "caf\xE9", "x"}) l.Add(s);
  EXPECT_EQ(l.IndexOf("canon"), 0);
  EXPECT_EQ(l.IndexOf("Epson"), 1);
  EXPECT_EQ(l.IndexOf("CAF\xC9"), 2);
  // Only letter case is ignored; a trailing blank still makes a different entry.
  EXPECT_EQ(l.IndexOf("Canon "), -1);
  EXPECT_EQ(l.IndexOf(""), -1);
  // The switch affects searches in entries already added.
  l.CaseSensitive = true;
  EXPECT_EQ(l.IndexOf("canon"), -1);
  EXPECT_EQ(l.IndexOf("Canon"), 0);
}

TEST(StringList, TextEndsEveryLineWithCrLfAndReadsAnyLineEnd) {
  TStringList l;
  struct {
    std::string text;
    V lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc\r\nd", {"a", "b", "c", "d"}},
      {"\r\n\r\n", {"", ""}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR is two line ends
      {"x\r\n\r\ny\n", {"x", "", "y"}},
      {std::string("n\0l\r\n", 5), {std::string("n\0l", 3)}},
  };
  // One list serves all the cases, so SetText must replace the old content, not add to it.
  for (const auto &c : cases) {
    l.SetText(c.text);
    EXPECT_EQ(Lines(l), c.lines) << c.text;
  }
  // The last line has no line end in the input but gets one in the output, so Text gives a
  // normalised form, not the original bytes.
  l.SetText("a\nb\n\nc");
  EXPECT_EQ(l.Text(), "a\r\nb\r\n\r\nc\r\n");
  EXPECT_EQ(l.ToBytes(), l.Text());
  l.LoadFromBytes("p\rq");
  EXPECT_EQ(Lines(l), (V{"p", "q"}));
}

TEST(StringList, CommaTextWritesWithTheQuotingRules) {
  struct {
    V items;
    std::string text;
  } cases[] = {
      {{}, ""},
      {{""}, "\"\""},  // the empty marker
      {{"a", "b"}, "a,b"},
      {{"a b", "c"}, "\"a b\",c"},
      {{"a,b"}, "\"a,b\""},
      {{"say \"hi\""}, "\"say \"\"hi\"\"\""},
      {{"tab\there"}, "\"tab\there\""},
      {{"", "x"}, ",x"},
      {{"x", ""}, "x,"},
      {{"", ""}, ","},
      {{"a", "", "b"}, "a,,b"},
      {{"caf\xE9"}, "caf\xE9"},
      {{"20001001", "20001002"}, "20001001,20001002"},
  };
  for (const auto &c : cases) {
    TStringList l;
    for (const auto &s : c.items) l.Add(s);
    EXPECT_EQ(l.CommaText(), c.text);
    // And every written text reads back as the same list.
    TStringList back;
    // Reading back works because a single empty item is written as a quoted pair: plain empty text
    // already stands for a list with no items. Two empty items need no quotes, since the comma
    // alone shows both.
    back.SetCommaText(c.text);
    EXPECT_EQ(Lines(back), c.items) << c.text;
  }
}

TEST(StringList, CommaTextReadsAtCommasAndAtBlanksOutsideQuotes) {
  struct {
    std::string text;
    V items;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"a b", {"a", "b"}},
      {"a , b", {"a", "b"}},
      {" a,b ", {"a", "b"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"unclosed, rest", {"unclosed, rest"}},
      {"\"a\"b", {"a", "b"}},
      {"a\"b", {"a\"b"}},
      {"a,", {"a", ""}},
      {"a, ", {"a"}},  // only a comma right at the end adds the empty item
      {",", {"", ""}},
      {"a,,,b", {"a", "", "", "b"}},
      {"\"\"", {""}},
      {"\"\",\"\"", {"", ""}},
      {"x\r\ny", {"x", "y"}},
  };
  // Blanks around a comma belong to that separator, so "a , b" gives two items, not four. A quote
  // opens a quoted item only at the item's start; inside a"b it is an ordinary character.
  for (const auto &c : cases) {
    TStringList l;
    l.SetCommaText(c.text);
    EXPECT_EQ(Lines(l), c.items) << "[" << c.text << "]";
  }
}

TEST(StringList, SortedListsKeepOrderAndDropEqualEntries) {
  TStringList l;
  // Sorting is on before the first Add, so each entry goes straight to its place. "Armor" and
  // "kmp" equal earlier entries when case is ignored and are dropped; the first spelling stays.
  l.SetSorted(true);
  for (const char *s : {"Pelikan", "armor", "KMP", "Armor", "jet tec", "kmp"}) l.Add(s);
  EXPECT_EQ(Lines(l), (V{"armor", "jet tec", "KMP", "Pelikan"}));
  EXPECT_EQ(l.Add("ARMOR"), 0);  // the index of the entry already there
  EXPECT_EQ(l.IndexOf("pelikan"), 3);
  EXPECT_EQ(l.IndexOf("Zzz"), -1);
  int at = -1;
  // A failed Find still sets the index to where the text would belong: "Lexmark" falls between
  // "KMP" at 2 and "Pelikan" at 3.
  EXPECT_FALSE(l.Find("Lexmark", at));
  EXPECT_EQ(at, 3);
  // A position chosen by the caller could break the order, so a sorted list refuses Insert even at
  // a valid index.
  EXPECT_THROW(l.Insert(0, "x"), EStringListError);

  // Comma text passes through the same sorting and dropping: four items are read and three remain,
  // "A" being equal to "a".
  l.SetCommaText("b,a,\"c d\",A");
  EXPECT_EQ(Lines(l), (V{"a", "b", "c d"}));

  l.Duplicates = dupError;
  EXPECT_THROW(l.Add("B"), EStringListError);
  l.Duplicates = dupAccept;
  l.Add("B");
  // Three entries plus the accepted "B" make four, which also shows that the Add that threw left
  // nothing behind.
  EXPECT_EQ(l.Count(), 4);

  TStringList codes;
  for (const char *s : {"145100300", "145100100", "145100200"}) codes.Add(s);
  // Sort orders a list once without SetSorted having been called on it.
  codes.Sort();
  EXPECT_EQ(Lines(codes), (V{"145100100", "145100200", "145100300"}));
}

TEST(StringList, NamesAndValues) {
  TStringList l;
  l.Add("Top=10");
  l.Add("plain");
  // Only the first equals sign separates name from value, so the value is "a=b".
  l.Add("Left=a=b");
  EXPECT_EQ(l.Names(0), "Top");
  EXPECT_EQ(l.Names(1), "");
  EXPECT_EQ(l.Values("top"), "10");
  EXPECT_EQ(l.Values("Left"), "a=b");
  EXPECT_EQ(l.Values("Width"), "");
  // An existing name is found regardless of case and its line is replaced in place, taking the new
  // spelling; an unknown name is appended.
  l.SetValues("TOP", "20");
  l.SetValues("Width", "5");
  EXPECT_EQ(Lines(l), (V{"TOP=20", "plain", "Left=a=b", "Width=5"}));
  // Setting an empty value removes the whole line instead of leaving "Left=".
  l.SetValues("Left", "");
  EXPECT_EQ(l.IndexOfName("Left"), -1);
}

TEST(StringList, FilesRoundTripAndFailuresCarryTheSystemText) {
  testsupport::TempDir dir;
  TStringList l;
  l.SetCommaText("a,\"b c\",,\xE9");
  l.SaveToFile(dir.file("list.txt"));
  EXPECT_EQ(ReadFileBytes(dir.file("list.txt")), "a\r\nb c\r\n\r\n\xE9\r\n");
  TStringList back;
  back.LoadFromFile(dir.file("list.txt"));
  EXPECT_EQ(Lines(back), Lines(l));

  try {
    back.LoadFromFile(dir.file("missing.txt"));
    // Reached only if the load did not throw; without it a silent failure would pass.
    FAIL();
  } catch (const EInOutError &e) {
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos);
  }
  EXPECT_THROW(l.SaveToFile(dir.file("no/folder/list.txt")), EInOutError);
}
