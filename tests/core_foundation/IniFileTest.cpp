/*
 * Checks how TIniFile parses ini text and answers lookups. One sample packs the odd cases together
 * and the first test queries it by section and key, passing recognisable defaults so that a
 * fallback can be told from a stored value. The second test covers files, unreadable paths and
 * junk bytes.
 */
#include <gtest/gtest.h>

#include "FoundationTestUtil.h"
#include "platform/core/IniFile.h"

namespace {
// The order of the lines matters: "top=999" and the second "[PNLHP]" must come after the first
// "Top=300" to show which one wins. The text starts with a UTF-8 byte order mark and mixes CRLF,
// LF and lone CR line ends.
const char kSample[] =
    "\xEF\xBB\xBF; layout of the kiosk\r\n"
    "[pnlHP]\r\n"
    "Top=300\r\n"
    "  Left = 12  \r\n"
    "Width=abc\r\n"
    "Height=\r\n"
    "top=999\r\n"
    "\r\n"
    "[ parameter ]\n"
    "databaseupdate=46000\n"
    "softwareupdate=6.1.0.30\n"
    "application=a,b, c\n"
    "quoted=\"  kept blanks  \"\n"
    "single='x'\n"
    "half=\"open\n"
    "hex=0x1F\n"
    "flag=1\n"
    "noequals\n"
    "=no key\n"
    "[PNLHP]\n"
    "Top=1\n"
    "[caf\xE9]\r"
    "k=v\r";
}  // namespace

TEST(IniFile, FollowsTheWindowsRules) {
  const TIniFile ini = TIniFile::FromBytes(kSample);
  struct {
    const char *section, *key, *value;
  } strings[] = {
      {"pnlHP", "Top", "300"},
      {"PNLhp", "LEFT", "12"},                 // trimmed, letter case ignored
      {"pnlHP", "Height", ""},                 // present but empty: not the default
      {"parameter", "application", "a,b, c"},  // commas are part of the value
      {"parameter", "quoted", "  kept blanks  "},
      {"parameter", "single", "x"},
      {"parameter", "half", "\"open"},
      {"parameter", "noequals", "<default>"},
      {"parameter", "", "<default>"},
      {"missing", "Top", "<default>"},
      {"CAF\xC9", "K", "v"},  // Windows-1252 letters fold too
  };
  for (const auto &c : strings)
    EXPECT_EQ(ini.ReadString(c.section, c.key, "<default>"), c.value) << c.section << "/" << c.key;

  EXPECT_EQ(ini.ReadInteger("pnlHP", "Top", -1), 300);   // the first of two equal keys counts
  EXPECT_EQ(ini.ReadInteger("pnlHP", "Width", 77), 77);  // not a number
  EXPECT_EQ(ini.ReadInteger("pnlHP", "Height", 78), 78);
  EXPECT_EQ(ini.ReadInteger("pnlHP", "Missing", 79), 79);
  EXPECT_EQ(ini.ReadInteger("parameter", "databaseupdate", 0), 46000);
  EXPECT_EQ(ini.ReadInteger("parameter", "hex", 0), 31);
  EXPECT_EQ(ini.ReadInteger("parameter", "softwareupdate", 5), 5);
  EXPECT_TRUE(ini.ReadBool("parameter", "flag", false));
  EXPECT_FALSE(ini.ReadBool("parameter", "databaseupdatex", false));
  EXPECT_TRUE(ini.ReadBool("parameter", "missing", true));

  EXPECT_TRUE(ini.SectionExists("PARAMETER"));
  EXPECT_FALSE(ini.SectionExists("nothing"));
  EXPECT_TRUE(ini.ValueExists("parameter", "Flag"));
  EXPECT_FALSE(ini.ValueExists("parameter", "noequals"));

  TStringList list;
  ini.ReadSections(list);
  // The repeated "[PNLHP]" adds no second name, the first spelling is reported, and the blanks
  // inside "[ parameter ]" are gone.
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"pnlHP", "parameter", "caf\xE9"}));
  ini.ReadSection("PnlHp", list);
  // "Height" is listed although its value is empty, while the repeated "top" is not listed again.
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Top", "Left", "Width", "Height"}));
  // The list still holds four keys from the previous call, so a count of 0 shows that an unknown
  // section empties it.
  ini.ReadSection("none", list);
  EXPECT_EQ(list.Count(), 0);
}

TEST(IniFile, ReadsFilesAndTreatsMissingOrBrokenOnesAsEmpty) {
  testsupport::TempDir dir;
  WriteFileBytes(dir.file("config.ini"), "[parameter]\r\ndatabaseupdate=45000\r\n");
  const TIniFile ini(dir.file("config.ini"));
  EXPECT_EQ(ini.FileName(), dir.file("config.ini"));
  EXPECT_EQ(ini.ReadInteger("parameter", "databaseupdate", 0), 45000);

  const TIniFile missing(dir.file("none.ini"));
  EXPECT_EQ(missing.ReadString("parameter", "application", "def"), "def");
  // A folder path cannot be read as a file, yet constructing from it must not throw.
  const TIniFile folder(dir.str());
  EXPECT_FALSE(folder.SectionExists("parameter"));

  std::string junk;
  // 37 is odd, so the products run through all 256 byte values before repeating; 2000 steps
  // therefore include NUL, line ends and brackets.
  for (int i = 0; i < 2000; ++i) junk += static_cast<char>((i * 37) % 256);
  junk += "[unclosed\n=\n[]\nk=v";
  const TIniFile broken = TIniFile::FromBytes(junk);
  // The last line has no line end and still counts, and the malformed lines before it do not stop
  // the parsing.
  EXPECT_EQ(broken.ReadString("", "k", "d"), "v");  // "[]" names the empty section
  TStringList names;
  broken.ReadSections(names);
  EXPECT_GE(names.Count(), 1);
}
