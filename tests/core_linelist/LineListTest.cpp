#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ULineList.h"
#include "platform/core/Classes.h"

// The compact list reads and writes lines exactly as the string list does.
TEST(LineList, ReadsEveryLineEndAsTheStringListDoes) {
  std::vector<std::string> texts = {"",          "a",           "a\r\nb\r\n",   "a\nb",        "a\rb\r",
                                    "\r\n\r\n",  "\n\r",        "a\n\rb",       "\r\r\n\n",    "last line",
                                    "x\r\n\r\ny", "  blanks  \n", "\xE4\xF6\r\n\x80"};
  // Long lines, whose ends fall anywhere in and across blocks of sixteen bytes.
  const char *const ends[] = {"\r\n", "\n", "\r", "\n\r"};
  for (int variant = 0; variant < 4; ++variant) {
    std::string text;
    for (int line = 0; line < 60; ++line)
      text += std::string(static_cast<std::size_t>((line * 7 + variant) % 41), static_cast<char>('a' + line % 26)) +
              ends[(line + variant) % 4];
    text += std::string(static_cast<std::size_t>(17 + variant), 'z');  // the last line without an end
    texts.push_back(text);
  }
  for (const std::string &text : texts) {
    SCOPED_TRACE(::testing::PrintToString(std::string(text)));
    TStringList expected;
    expected.SetText(text);
    TLineList lines;
    lines.SetText(text);
    EXPECT_EQ(lines.Items(), expected.Items());
    EXPECT_EQ(lines.Text(), expected.Text());
    // At most so many lines: the first ones, as the whole text reads them.
    for (const std::size_t most : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{59}}) {
      TLineList first;
      first.SetText(text, most);
      std::vector<std::string> kept = expected.Items();
      if (kept.size() > most) kept.resize(most);
      EXPECT_EQ(first.Items(), kept) << most;
      TLineList again;
      for (const std::string &line : kept) again.Add(line);
      EXPECT_EQ(first.Text(), again.Text()) << most;
    }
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
