// The read-only memo: how its text breaks into lines.
#include <gtest/gtest.h>

#include "StdCtrls.h"

namespace {

// CR LF, a lone CR and a lone LF each count as one break. A break at the very end opens no further
// line: "a\r\n" is 1, while "a\r\n\r\nb" is 3 because of the blank line.
TEST(Memo, CountsTheLinesOfItsText) {
  struct Case {
    const char *text;
    int lines;
  } cases[] = {
      {"", 0},
      {"Am Markt 5", 1},
      {"Hauptstr. 1\r\n12345 Musterstadt\r\nGermany", 3},
      {"a\nb", 2},
      {"a\rb\rc", 3},
      {"a\r\n", 1},
      {"a\r\n\r\nb", 3},
  };
  TMemo memo;
  for (const Case &c : cases) {
    memo.SetText(std::string(c.text));
    EXPECT_EQ(memo.LineCount(), c.lines) << '"' << c.text << '"';
  }
  // Byte FC is ü in the ANSI code page.
  memo.SetText(std::string("B\xfcrobedarf Nord"));
  EXPECT_EQ(memo.Text(), QString::fromUtf8("Bürobedarf Nord"));
}

}  // namespace
