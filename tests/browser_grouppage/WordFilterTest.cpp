// The word filter's words: how a typed text splits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WordFilter.h"

namespace {

// A change between letters and digits starts a new word, so cx510bk gives CX, 510 and BK. Blanks
// and hyphens separate words without yielding empty ones, and the words come back in upper case.
TEST(WordFilterWords, SplitsAsTyped) {
  using Words = std::vector<std::string>;
  struct Case {
    const char *text;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"cx510bk", {"CX", "510", "BK"}},
      {"  Ink  black ", {"INK", "BLACK"}},
      {"black-", {"BLACK"}},
      {"-", {}},
      {"-black", {"BLACK"}},
      {"ink - black", {"INK", "BLACK"}},
      {"ink                    black", {"INK", "BLACK"}},
      {"--ink--black--", {"INK", "BLACK"}},
      {"lj-1100", {"LJ", "1100"}},
  };
  // The quotes keep a text of blanks readable in a failure message.
  for (const Case &c : cases) EXPECT_EQ(WordFilterWords(c.text), c.words) << '"' << c.text << '"';
}

}  // namespace
