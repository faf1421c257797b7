/*
 * Checks TLineList against TStringList on texts with mixed line ends, then against fixed results
 * for added lines and bad indexes.
 */
#include <gtest/gtest.h>

#include "ULineList.h"
#include "platform/core/Classes.h"

// The compact list reads and writes lines exactly as the string list does.
TEST(LineList, ReadsEveryLineEndAsTheStringListDoes) {
  // Covers "\n\r", lone "\r", a missing last line end and bytes above 0x7F.
  const char *texts[] = {"",          "a",           "a\r\nb\r\n",   "a\nb",        "a\rb\r",
                         "\r\n\r\n",  "\n\r",        "a\n\rb",       "\r\r\n\n",    "last line",
                         "x\r\n\r\ny", "  blanks  \n", "\xE4\xF6\r\n\x80"};
  for (const char *text : texts) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    TStringList expected;
    expected.SetText(text);
    TLineList lines;
    lines.SetText(text);
    EXPECT_EQ(lines.Items(), expected.Items());
    EXPECT_EQ(lines.Text(), expected.Text());
  }
}

TEST(LineList, AddedLinesKeepTheirBytesAndOutOfRangeThrows) {
  TLineList lines;
  lines.SetText("one\ntwo");
  // Add must not split at "\r"; Text() then puts "\r\n" behind it, giving "three\r\r\n".
  for (const char *line : {"", "three\r", "\rfour", "five"}) lines.Add(line);
  EXPECT_EQ(lines.Items(), (std::vector<std::string>{"one", "two", "", "three\r", "\rfour", "five"}));
  EXPECT_EQ(lines.Text(), "one\r\ntwo\r\n\r\nthree\r\r\n\rfour\r\nfive\r\n");
  // Six lines, so 0 to 5 are valid.
  EXPECT_THROW(lines[6], EStringListError);
  EXPECT_THROW(lines[-1], EStringListError);
  lines.Clear();
  EXPECT_EQ(lines.Count(), 0);
}
