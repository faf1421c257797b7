/*
 * Pins down the text, number, date and file helpers with tables of inputs and expected results.
 * Dates are doubles: the whole part counts days and the fraction is the time of day, so EncodeDate
 * and EncodeTime results are added and then taken apart by DecodeDate, DecodeTime and
 * FormatDateTime. Most cases sit at the edge of a range, where a helper has to refuse or fall back
 * instead of giving a wrong value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/core/SysUtils.h"

TEST(SysUtils, IntegersFromText) {
  // Blanks are accepted in front but not behind. Hex may use all 32 bits, so $FFFFFFFF is -1,
  // while decimal 2147483648 is one too many and is refused.
  struct {
    const char *text;
    bool ok;
    std::int32_t value;
  } cases[] = {
      {"0", true, 0},
      {"44", true, 44},
      {"-1", true, -1},
      {"+12", true, 12},
      {"  7", true, 7},
      {"7 ", false, 0},
      {"", false, 0},
      {" ", false, 0},
      {"12a", false, 0},
      {"$1F", true, 31},
      {"0x1f", true, 31},
      {"$FFFFFFFF", true, -1},
      {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"1e3", false, 0},
      {"\xE9", false, 0},
      {"--1", false, 0},
  };
  for (const auto &c : cases) {
    std::int32_t v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
      EXPECT_EQ(StrToInt(c.text), c.value);
    } else {
      // Text that does not convert must give the caller's default.
      EXPECT_EQ(StrToIntDef(c.text, -7), -7) << c.text;
    }
  }
  try {
    StrToInt("x1");
    FAIL();
  } catch (const EConvertError &e) {
    EXPECT_STREQ(e.what(), "'x1' is not a valid integer value");
  }
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(3254200), "3254200");
}

TEST(SysUtils, TextsAndComparisons) {
  EXPECT_EQ(UpperCase("abc-xyz \xE9"), "ABC-XYZ \xE9");
  EXPECT_EQ(LowerCase("ABC \xC9"), "abc \xC9");
  // Control characters such as \x01 are trimmed like blanks.
  EXPECT_EQ(Trim(" \t\r\n a b \x01"), "a b");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
  EXPECT_TRUE(SameText("Canon", "CANON"));
  // SameText folds only the letters A to Z, while AnsiSameText also folds accented letters of
  // Windows-1252.
  EXPECT_FALSE(SameText("caf\xE9", "CAF\xC9"));
  EXPECT_TRUE(AnsiSameText("caf\xE9", "CAF\xC9"));
  // These pairs are 0x10 and 0x60 apart, not the usual 0x20, so folding by a fixed distance would
  // miss them.
  EXPECT_TRUE(AnsiSameText("\x9A\xFF", "\x8A\x9F"));
  EXPECT_FALSE(AnsiSameText("\xF7", "\xD7"));  // division and multiplication signs are no letters
  EXPECT_LT(CompareText("abc", "ABD"), 0);
  EXPECT_GT(CompareText("abcd", "ABC"), 0);
  EXPECT_EQ(CompareText("", ""), 0);
}

TEST(SysUtils, DatesAreDaysSince18991230) {
  // 1900 had no 29 February: 1 January is day 2, and 31 + 28 days later 1 March is day 61.
  struct {
    int y, m, d;
    double value;
  } cases[] = {{1899, 12, 30, 0},    {1899, 12, 31, 1},      {1900, 1, 1, 2},       {1900, 3, 1, 61},
               {2000, 1, 15, 36540}, {2000, 2, 29, 36585},   {2023, 11, 14, 45244}, {1899, 12, 29, -1},
               {1, 1, 1, -693593},   {9999, 12, 31, 2958465}};
  for (const auto &c : cases) {
    EXPECT_DOUBLE_EQ(EncodeDate(c.y, c.m, c.d), c.value) << c.y << "-" << c.m << "-" << c.d;
    int y, m, d;
    // The time of a day before the epoch counts away from 0, as the fraction's sign says.
    DecodeDate(c.value + (c.value < 0 ? -0.75 : 0.75), y, m, d);
    // Packs the date into one number, 20000229 for 29 February 2000, to compare all three parts at
    // once.
    EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.value;
  }
  EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2001, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2001, 4, 31), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);

  const double t = EncodeDate(2026, 3, 4) + EncodeTime(13, 5, 9, 250);
  int h, mi, s, ms;
  DecodeTime(t, h, mi, s, ms);
  // Packed in the same way: 13:05:09.250 becomes 130509250.
  EXPECT_EQ(h * 10000000 + mi * 100000 + s * 1000 + ms, 130509250);

  // Local time both ways.
  const std::time_t when = DateTimeToTimeT(t);
  // time_t holds whole seconds, so the 250 milliseconds are gone. The tolerance of 1e-9 days is
  // below a tenth of a millisecond.
  EXPECT_NEAR(TimeTToDateTime(when), EncodeDate(2026, 3, 4) + EncodeTime(13, 5, 9, 0), 1e-9);

  const double today = Date();
  EXPECT_EQ(today, std::trunc(today));
  EXPECT_GE(Now(), today);
  // The extra 0.001 day, about 86 seconds, allows for midnight passing between the two calls.
  EXPECT_LT(Now(), today + 1.001);
}

TEST(SysUtils, FormatDateTime) {
  const double t = EncodeDate(2026, 3, 4) + EncodeTime(9, 5, 7, 3);  // a Wednesday
  // "mm" means minutes after an hour and the month otherwise, as "hh:mm" and "dd mm" show. Text in
  // quotes is copied as it is.
  struct {
    const char *format, *text;
  } cases[] = {
      {"dd.mm.yyyy", "04.03.2026"},
      {"d/m/yy", "4/3/26"},
      {"yyyy-mm-dd hh:nn:ss", "2026-03-04 09:05:07"},
      {"hh:mm", "09:05"},
      {"h:m:s", "9:5:7"},
      {"ddd dddd", "Wed Wednesday"},
      {"mmm mmmm", "Mar March"},
      {"'at' hh\"h\"", "at 09h"},
      {"zzz", "003"},
      {"dd mm", "04 03"},
  };
  for (const auto &c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;
  EXPECT_EQ(DateToStr(EncodeDate(2000, 1, 15)), FormatDateTime(ShortDateFormat, 36540));
  EXPECT_EQ(FormatDateTime("dddd", 0), "Saturday");
}

// A damaged record can hold any double as its date.
TEST(SysUtils, ValuesNoCalendarHoldsDecodeToNoDate) {
  // 2958466 and -693594 lie one day outside the years 1 to 9999, and 9.3e18 is beyond a 64-bit
  // integer, so the range must be tested before the value is converted.
  const double values[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e308, -1e308, 2958466.0, -693594.0, 9.3e18};
  for (const double v : values) {
    // Starts at 1 so that the zeros checked below must have been written by DecodeDate.
    int y = 1, m = 1, d = 1, h = 1, mi = 1, s = 1, ms = 1;
    DecodeDate(v, y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 0) << v;
    DecodeTime(v, h, mi, s, ms);
    EXPECT_GE(h, 0) << v;
    EXPECT_LT(h, 24) << v;
    EXPECT_EQ(FormatDateTime("dddd dd mmmm yyyy hh:nn", v), "") << v;
    EXPECT_EQ(DateTimeToTimeT(v), static_cast<std::time_t>(-1)) << v;
  }
  // The last and the first day still count as dates with a time of day added.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", 2958465.5), "31.12.9999");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", -693593.5), "01.01.0001");
}

TEST(SysUtils, SysErrorMessageGivesTheSystemText) {
  EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
  EXPECT_FALSE(SysErrorMessage(123456).empty());
}

// The catalogue's and the installer's look for a file: a folder or a link to
// nothing is none, a link to a file is one.
TEST(SysUtils, FileExistsOnlyForRegularFiles) {
  // The links point at an existing file and at a name that is not there, so the link's target
  // decides the result.
  testsupport::TempDir dir;
  std::ofstream(dir.file("db61.zip")) << "x";
  std::filesystem::create_directory(dir.file("folder"));
  std::filesystem::create_symlink(dir.file("db61.zip"), dir.file("link"));
  std::filesystem::create_symlink(dir.file("gone"), dir.file("dangling"));
  EXPECT_TRUE(FileExists(dir.file("db61.zip")));
  EXPECT_TRUE(FileExists(dir.file("link")));
  EXPECT_FALSE(FileExists(dir.file("folder")));
  EXPECT_FALSE(FileExists(dir.file("dangling")));
  EXPECT_FALSE(FileExists(dir.file("gone")));
  EXPECT_FALSE(FileExists(""));
}

// The folder is everything up to and including the last slash; a path without one gives an empty
// text, not "./".
TEST(SysUtils, FolderOfKeepsTheTrailingSlash) {
  const struct {
    const char *path, *folder;
  } cases[] = {
      {"/opt/vimora/vimora", "/opt/vimora/"},
      {"/vimora", "/"},
      {"data/db61.zip", "data/"},
      {"/opt/vimora/", "/opt/vimora/"},
      {"vimora", ""},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(FolderOf(c.path), c.folder) << c.path;
}
