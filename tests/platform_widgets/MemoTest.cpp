// The read-only memo: how its text breaks into lines.
#include <gtest/gtest.h>

#include "StdCtrls.h"

namespace {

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
  memo.resize(229, 100);
  for (const Case &c : cases) {
    memo.SetText(std::string(c.text));
    EXPECT_EQ(memo.LineCount(), c.lines) << '"' << c.text << '"';
    // Lines that fit are drawn as they are.
    EXPECT_EQ(memo.DrawnLineCount(), c.lines) << '"' << c.text << '"';
  }
  // One too wide for the memo is drawn as more lines, a word or a web address
  // too long for one line broken inside; the text stays as it was.
  const std::string wide = "Papierwelt Nord GmbH & Co. KG, Gewerbegebiet Nord, Halle 7";
  const std::string url = "www.papierwelt-nord-bueroversand.example/katalog";
  for (const std::string &line : {wide, url}) {
    memo.SetText(line + "\r\nKiel");
    EXPECT_EQ(memo.LineCount(), 2);
    EXPECT_GT(memo.DrawnLineCount(), 2) << line;
    EXPECT_EQ(memo.Text(), QString::fromStdString(line + "\nKiel"));
  }
  memo.SetText(std::string("B\xfcrobedarf Nord"));
  EXPECT_EQ(memo.Text(), QString::fromUtf8("Bürobedarf Nord"));
}

}  // namespace
