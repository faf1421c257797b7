// The word filter's words: how a typed text splits.
#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "WordFilter.h"

namespace {

// Checks how search text is cut into upper-case words, from plain text and from Unicode as typed.
// Words break at blanks, signs and changes between letters and digits, and empty pieces are
// dropped. The typed form also tells a text without letters or digits from one whose letters the
// catalogue cannot hold.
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
  for (const Case &c : cases) EXPECT_EQ(WordFilterWords(c.text), c.words) << '"' << c.text << '"';
}

TEST(WordFilterWords, TypedWordsTheCatalogueCannotWriteMatchNothing) {
  using Words = std::vector<std::string>;
  struct Case {
    const char *typed;  // UTF-8
    Words words;
    // Set when a typed letter has no usable form, even if other words remain: "Тонер510" keeps
    // "510" and is still unwritable.
    bool unwritable;
  } cases[] = {
      {"toner", {"TONER"}, false},
      {"ｔｏｎｅｒ ５１０", {"TONER", "510"}, false},  // full-width forms fold to 1252
      {"Tönner", {"T", "NNER"}, false},
      {"Тонер", {}, true},
      {"toner Тонер", {"TONER"}, true},
      {"Тонер510", {"510"}, true},
      {"é", {}, true},  // a letter, but nothing left to search for
      {"", {}, false},
      {"   ", {}, false},
      {"-", {}, false},
      {"→ ✓ - /", {}, false},  // signs, with and without 1252 forms
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed);
    const TWordFilter filter = TypedWordFilter(QString::fromUtf8(c.typed));
    EXPECT_EQ(filter.words, c.words);
    EXPECT_EQ(filter.unwritable, c.unwritable);
    // An unwritable filter without words is not empty: it has to match nothing, whereas an empty
    // one sets no condition.
    EXPECT_EQ(filter.Empty(), c.words.empty() && !c.unwritable);
  }
}

}  // namespace
