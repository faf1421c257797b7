// The page dump tool runs through every page of the sample catalogue and
// writes each kind of page; a bad command line writes nothing.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "TestSupport.h"

TEST(PageDumpTool, WritesEveryKindOfPage) {
  testsupport::TempDir dir;
  const std::string out = dir.file("pages.txt");
  ASSERT_EQ(testsupport::RunTool("page-dump", {out}), 0);
  const std::string text = testsupport::ReadFileBytes(out);
  EXPECT_EQ(text.rfind("== news / ", 0), 0u);
  std::map<std::string, int> pages;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("== ", 0) == 0) ++pages[line.substr(3, line.find(' ', 3) - 3)];
  for (const char *kind : {"news", "category", "group", "item", "brand", "search"})
    EXPECT_GT(pages[kind], 0) << kind;

  EXPECT_EQ(testsupport::RunTool("page-dump", {}, {.in = "/dev/null", .out = "/dev/null", .err = "/dev/null"}), 2);
  EXPECT_EQ(testsupport::RunTool("page-dump", {dir.file("no/such/folder/pages.txt")},
                                 {.in = "/dev/null", .out = "/dev/null", .err = "/dev/null"}),
            1);
}
