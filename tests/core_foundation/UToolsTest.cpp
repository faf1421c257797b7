/*
 * Tests the shared helper routines: text and search normalising, reversible scrambling, colours,
 * file copying, and thin wrappers over the registry and the desktop. Text helpers are checked by
 * tables of input and result, file helpers in a temporary folder that each test gets anew. The
 * desktop and administrator checks go through replaceable global handlers, which their test swaps
 * and puts back. Registry helpers work on the fixture's temporary roots.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "FoundationTestUtil.h"
#include "UTools.h"
#include "build_config.h"
#include "platform/core/ElfImage.h"

namespace fs = std::filesystem;

// This test program carries a version stamp of its own, with bytes behind the
// terminating NUL that must not show.
[[gnu::used, gnu::section(".vimora_version")]] static const char kTestVersionStamp[] = "1.2.3.4\0junk";

TEST(UToolsText, MechanicalRoutines) {
  EXPECT_EQ(DefaultIfEmpty("", "44"), "44");
  // Only a text of length zero counts as empty; a blank is kept.
  EXPECT_EQ(DefaultIfEmpty(" ", "44"), " ");
  EXPECT_EQ(Max(-3, 2), 2);
  EXPECT_EQ(Min(-3, 2), -3);
  EXPECT_EQ(Max(INT32_MIN, INT32_MAX), INT32_MAX);
  // Letters are raised to upper case, and the accented byte is dropped along with the punctuation.
  EXPECT_EQ(AlphaNumOnly("lj-1100a \xE9/x"), "LJ1100AX");

  // A leading blank, a sign and hex are accepted; a trailing blank and values outside 32 bits are
  // not.
  struct {
    const char *text;
    bool integer;
  } ints[] = {{"0", true},           {"-2147483648", true}, {"2147483647", true}, {"2147483648", false},
              {"", false},           {"12a", false},        {" 12", true},        {"12 ", false},
              {"+7", true},          {"-", false},          {"$FF", true},        {"1.5", false},
              {"99999999999", false}};
  for (const auto &c : ints) EXPECT_EQ(IsInteger(c.text), c.integer) << c.text;
}

TEST(UToolsText, IntToDottedStr) {
  // At most two dots are set, so 1234567890 keeps four digits in front. The minus sign is not
  // counted as a digit, which is why -123 gets no dot.
  struct {
    std::int64_t value;
    const char *text;
  } cases[] = {{0, "0"},
               {999, "999"},
               {1000, "1.000"},
               {1234, "1.234"},
               {12345678, "12.345.678"},
               {1234567, "1.234.567"},
               {123456789, "123.456.789"},
               {1234567890, "1234.567.890"},
               {-123, "-123"},
               {-1234, "-1.234"}};
  for (const auto &c : cases) EXPECT_EQ(IntToDottedStr(c.value), c.text) << c.value;
}

TEST(UToolsText, TextBetweenStripTagsAndReplaceAll) {
  EXPECT_EQ(TextBetween("a<b>c</b>d", "<b>", "</b>"), "c");
  EXPECT_EQ(TextBetween("x[1]y[2]", "[", "]"), "1");
  EXPECT_EQ(TextBetween("abc", "x", "c"), "");
  EXPECT_EQ(TextBetween("abc[", "[", "]"), "");  // start mark at the very end
  EXPECT_EQ(TextBetween("[abc", "[", "]"), "");  // no end mark
  EXPECT_EQ(TextBetween("abc", "", "c"), "");
  // Only 10000 characters behind the start mark are searched.
  EXPECT_EQ(TextBetween("[" + std::string(9999, 'a') + "]", "[", "]"), std::string(9999, 'a'));
  // With 10000 characters between the marks, the end mark is the 10001st behind the start and is
  // out of reach; with 9999 it was the last one searched.
  EXPECT_EQ(TextBetween("[" + std::string(10000, 'a') + "]", "[", "]"), "");

  EXPECT_EQ(StripTags("plain > text"), "plain > text");
  EXPECT_EQ(StripTags("<b>word</b>"), "word");
  EXPECT_EQ(StripTags("<html>a<BR>b</html>"), "ab");
  // A ">" with no "<" before it is ordinary text.
  EXPECT_EQ(StripTags("a > b <i>c"), "a > b c");
  // A tag that is not closed swallows everything up to the end.
  EXPECT_EQ(StripTags("keep <unclosed rest"), "keep ");

  std::string tenDoubles;
  for (int i = 0; i < 10; ++i) tenDoubles += "x  ";
  // At most 8 replacements are made, so of the ten double blanks two remain.
  const std::string once = ReplaceAll(tenDoubles, "  ", " ");
  std::size_t doubles = 0;
  // Steps on by 2 so that each pair of blanks is counted once.
  for (std::size_t p = once.find("  "); p != std::string::npos; p = once.find("  ", p + 2)) ++doubles;
  EXPECT_EQ(doubles, 2u);
  EXPECT_EQ(ReplaceAll("aaa", "", "b"), "aaa");
  // Each round turns the first "a" into two and adds one character: 4 + 8 = 12. Without the limit
  // this replacement would not end.
  EXPECT_EQ(ReplaceAll("aaaa", "a", "aa"), std::string(12, 'a'));  // 8 rounds, each from the start
  EXPECT_EQ(ReplaceAll("a.b.c", ".", ""), "abc");
}

TEST(UToolsText, NormalizeSearchText) {
  // A blank goes between letters and digits, and runs of other characters shrink to one blank.
  // Blanks at the ends are trimmed from the input, but a blank that stands for another character
  // stays, as in " T ".
  struct {
    std::string in, out;
  } cases[] = {
      {"LJ-1100a", "LJ 1100 A"},
      {"1100A", "1100 A"},
      {"HP-LJ", "HP LJ"},
      {"", ""},
      {"     ", ""},
      {"  abc  ", "ABC"},
      {"a1b2", "A 1 B 2"},
      {"x--y", "X Y"},
      {"\xE9t\xE9", " T "},
      {"12.5", "12 5"},
  };
  for (const auto &c : cases) EXPECT_EQ(NormalizeSearchText(c.in), c.out) << c.in;

  // 300 characters are all normalised.
  std::string longText;
  for (int i = 0; i < 100; ++i) longText += "a1-";
  const std::string norm = NormalizeSearchText(longText);
  // The last "-" turns into the blank at the end, which shows that the text was processed to its
  // last character.
  EXPECT_EQ(norm.substr(norm.size() - 4), "A 1 ");
  EXPECT_EQ(std::count(norm.begin(), norm.end(), 'A'), 100);
  EXPECT_EQ(std::count(norm.begin(), norm.end(), '1'), 100);
}

TEST(UToolsText, SplitToStringsAndPadVersion) {
  TStringList list;
  // This entry must be gone after the first split, since the list is cleared before it is filled.
  list.Add("old");
  SplitToStrings("a,,b", ",", list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list[1], "");
  // A separator closes the piece before it, so nothing is added behind a trailing one; an empty
  // piece at the front or in the middle does count.
  SplitToStrings("a,", ",", list);
  EXPECT_EQ(list.Count(), 1);
  SplitToStrings(",a", ",", list);
  EXPECT_EQ(list.Count(), 2);
  SplitToStrings("", ",", list);
  EXPECT_EQ(list.Count(), 0);
  SplitToStrings("one--two--", "--", list);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1], "two");

  struct {
    const char *in, *out;
  } versions[] = {{"6.1.1.15", "06.01.01.15"},
                  {"10.2.0.3", "10.02.00.03"},
                  {"", ""},
                  {"6.1.0.24", "06.01.00.24"},
                  {"1.2", "01.02"},
                  {"12.34.56.78", "12.34.56.78"}};
  for (const auto &v : versions) EXPECT_EQ(PadVersion(v.in), v.out) << v.in;
  // Two digits per part make plain text comparison follow the numbers; unpadded, "6" would sort
  // behind "10".
  EXPECT_LT(PadVersion("6.1.1.15"), PadVersion("10.2.0.3"));
}

TEST(UToolsScramble, ComplementXorAndDecode) {
  // Every byte value is tried. Both routines undo themselves: K - (K - c) is c again in byte
  // arithmetic, and so is c after two XORs with one constant.
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(ComplementChars(ComplementChars(all)), all);
  EXPECT_EQ(XorChars(XorChars(all)), all);
  EXPECT_EQ(static_cast<unsigned char>(ComplementChars("A")[0]),
            static_cast<unsigned char>(build_config::kAddressScrambleK - 'A'));
  EXPECT_EQ(static_cast<unsigned char>(XorChars("A")[0]), 'A' ^ build_config::kXorCharsConstant);

  const std::string table = build_config::kDecodeCodeTable;
  ASSERT_EQ(table.size(), 44u);
  // Coding a name with the table and decoding it gives it back; "." is "T".
  auto code = [&](const std::string &name) {
    std::string out;
    // The table covers the 44 characters from "/" (47) to "Z" (90), so "A" (65) is at place 18.
    // The "." is 46, just below that range, and needs its own code.
    for (char c : name) out += c == '.' ? 'T' : table[static_cast<std::size_t>(c - 47)];
    return out;
  };
  EXPECT_EQ(DecodeCodeText(code("VIMORA61.EXE")), "VIMORA61.EXE");
  EXPECT_EQ(DecodeCodeText(code("DB61.ZIP")), "DB61.ZIP");
  EXPECT_EQ(DecodeCodeText("T"), ".");
  // A character with no place in the table gives "_", which no table place can produce.
  EXPECT_EQ(DecodeCodeText("~"), "_");
  EXPECT_EQ(DecodeCodeText(""), "");
  // A character listed twice decodes to its first place.
  const std::size_t first = table.find(table[0]);
  EXPECT_EQ(DecodeCodeText(std::string(1, table[0])), std::string(1, static_cast<char>(47 + first)));

  const std::string key = OldInstallKey();
  ASSERT_EQ(key.size(), 23u);
  // XOR with the same constant leads back from the readable key to the stored bytes.
  for (std::size_t i = 0; i < key.size(); ++i)
    EXPECT_EQ(static_cast<unsigned char>(key[i]) ^ build_config::kXorCharsConstant,
              build_config::kOldInstallKeyXored[i]);
  EXPECT_EQ(key.find('\0'), std::string::npos);
}

TEST(UToolsColour, LightenColor) {
  // The percentage is the share of the colour that is kept; the rest is white. Each channel is c *
  // p / 100 + 255 * (100 - p) / 100, so 0x0A at 50 gives 5 + 127.5 = 132.5. Halves round to the
  // even number, here 132 or 0x84.
  struct {
    std::uint32_t color;
    int percent;
    std::uint32_t out;
  } cases[] = {
      {0x000000, 50, 0x808080},  // 127.5 rounds to the even 128
      {0x000000, 100, 0x000000},    {0x000000, 0, 0xFFFFFF},  {0x123456, 100, 0x123456},
      {0x123456, 0, 0xFFFFFF},      {0x010101, 50, 0x808080},  // 128.0
      {0x030303, 50, 0x818181},                                // 129.0
      {0x000000, 90, 0x1A1A1A},                                // 25.5 -> 26
      {0x00000A, 50, 0x808084},                                // 132.5 -> 132
      {0xFF0000FF, 50, 0x008080FF},                            // the high byte is dropped
  };
  for (const auto &c : cases)
    EXPECT_EQ(LightenColor(c.color, c.percent), c.out) << std::hex << c.color << " " << std::dec << c.percent;
}

class UToolsFiles : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
};

TEST_F(UToolsFiles, AddBackslashCanWriteAndErase) {
  EXPECT_EQ(AddBackslash(""), "");
  // The separator added is "/", whatever the name says, and it is not doubled.
  EXPECT_EQ(AddBackslash("/opt/x"), "/opt/x/");
  EXPECT_EQ(AddBackslash("/opt/x/"), "/opt/x/");

  EXPECT_TRUE(CanWriteToDir(dir.str()));
  // The check creates a trial file in the folder and has to remove it again.
  EXPECT_FALSE(fs::exists(dir.file("_0_.x")));
  EXPECT_FALSE(CanWriteToDir(dir.file("missing")));
  WriteFileBytes(dir.file("plain"), "x");
  EXPECT_FALSE(CanWriteToDir(dir.file("plain")));
  // The root user may write in spite of the permission bits, so this part would fail for root.
  if (geteuid() != 0) {
    fs::create_directory(dir.file("ro"));
    fs::permissions(dir.file("ro"), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(CanWriteToDir(dir.file("ro")));
    EXPECT_FALSE(fs::exists(dir.file("ro/_0_.x")));
  }

  EXPECT_TRUE(EraseFile(dir.file("plain")));
  EXPECT_FALSE(EraseFile(dir.file("plain")));
  fs::create_directory(dir.file("folder"));
  // Only files are erased; an empty folder, which a general remove call would also delete, has to
  // stay.
  EXPECT_FALSE(EraseFile(dir.file("folder")));
  EXPECT_TRUE(fs::exists(dir.file("folder")));
}

TEST_F(UToolsFiles, CopyFileData) {
  std::string data;
  for (int i = 0; i < 5000; ++i) data += static_cast<char>(i * 31);
  // Covers an empty file, both sides of the 2048-byte step and a size that is no multiple of it.
  for (std::size_t size : {std::size_t(0), std::size_t(2048), std::size_t(2049), data.size()}) {
    WriteFileBytes(dir.file("src"), data.substr(0, size));
    WriteFileBytes(dir.file("dst"), std::string(9000, 'o'));  // replaced, not overlaid
    CopyFileData(dir.file("src"), dir.file("dst"));
    EXPECT_EQ(ReadFileBytes(dir.file("dst")), data.substr(0, size)) << size;
  }
  EXPECT_THROW(CopyFileData(dir.file("missing"), dir.file("dst2")), EInOutError);
  // A missing source must be noticed before the target is created.
  EXPECT_FALSE(fs::exists(dir.file("dst2")));
  try {
    CopyFileData(dir.file("src"), dir.file("no/such/folder/dst"));
    FAIL();
  } catch (const EInOutError &e) {
    EXPECT_NE(std::string(e.what()).find("No such file or directory"), std::string::npos) << e.what();
  }
  // A write that fails midway (a full device) is an error and leaves no target.
  if (fs::exists("/dev/full")) {
    EXPECT_THROW(CopyFileData(dir.file("src"), "/dev/full"), EInOutError);
  }
}

TEST_F(UToolsFiles, GetFileDateAndVersionText) {
  EXPECT_EQ(GetFileDate(dir.file("missing")), 0);
  WriteFileBytes(dir.file("f"), "x");
  const std::time_t when = 1700000000;  // 2023-11-14 22:13:20 UTC
  struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("f").c_str(), times, 0), 0);
  EXPECT_DOUBLE_EQ(GetFileDate(dir.file("f")), TimeTToDateTime(when));
  // The result is in local time, so the check allows a day either way; the UTC value is about
  // 45244.93.
  EXPECT_NEAR(GetFileDate(dir.file("f")), 45244.9, 1.0);

  // "-1" stands for a missing file and an empty text for a file without version data, so callers
  // can tell the two apart.
  EXPECT_EQ(GetFileVersionText(dir.file("missing")), "-1");
  EXPECT_EQ(GetFileVersionText(dir.file("f")), "");  // not a program
  // The running test program is read here; its stamp ends at the first NUL, so "junk" must not
  // appear.
  EXPECT_EQ(GetFileVersionText("/proc/self/exe"), "1.2.3.4");
  const std::string program = testsupport::BinaryDir() + "/vimora";
  // The main program is checked only if it has been built and carries the version section.
  if (fs::exists(program) && elfimage::SectionContent(program, elfimage::kVersionSection)) {
    EXPECT_EQ(GetFileVersionText(program), build_config::kFileVersion);
  }
}

// TMP comes before TEMP, then TMPDIR, and "/tmp/" is the last resort. The inner block takes the
// variables away one by one, so each step uncovers the next choice. A missing slash at the end is
// added.
TEST(UToolsSystem, TempFolderOrder) {
  ScopedEnv tmp("TMP", std::string("/a"));
  ScopedEnv temp("TEMP", std::string("/b/"));
  ScopedEnv tmpdir("TMPDIR", std::string("/c"));
  EXPECT_EQ(TempFolderFromEnvironment(), "/a/");
  {
    ScopedEnv noTmp("TMP", std::nullopt);
    EXPECT_EQ(TempFolderFromEnvironment(), "/b/");
    ScopedEnv noTemp("TEMP", std::nullopt);
    EXPECT_EQ(TempFolderFromEnvironment(), "/c/");
    ScopedEnv noTmpdir("TMPDIR", std::nullopt);
    EXPECT_EQ(TempFolderFromEnvironment(), "/tmp/");
  }
  // Taken once, with the separator.
  EXPECT_EQ(TempFolder(), TempFolder());
  EXPECT_EQ(TempFolder().back(), '/');
}

TEST(UToolsSystem, ShellOpenAndIsAdminGoThroughTheSeams) {
  // The handlers are global, and the one set below refers to a local variable, so the old ones
  // must be back before the test ends.
  const auto oldOpen = ShellOpenHandler;
  const auto oldAdmin = IsAdminHandler;
  std::vector<std::string> opened;
  ShellOpenHandler = [&](const std::string &s) {
    opened.push_back(s);
    return true;
  };
  EXPECT_TRUE(ShellOpen(nullptr, "/data/folder"));
  EXPECT_TRUE(ShellOpen("http://example.invalid/a b"));
  EXPECT_EQ(opened, (std::vector<std::string>{"/data/folder", "http://example.invalid/a b"}));
  // What the desktop did not take is told to the caller.
  ShellOpenHandler = [](const std::string &) { return false; };
  EXPECT_FALSE(ShellOpen("x"));
  // An exception from a handler must not reach the caller; it counts as "not opened", and so does
  // an empty handler.
  ShellOpenHandler = [](const std::string &) -> bool { throw std::runtime_error("no desktop"); };
  EXPECT_FALSE(ShellOpen("x"));
  ShellOpenHandler = nullptr;
  EXPECT_FALSE(ShellOpen("x"));

  IsAdminHandler = [] { return true; };
  EXPECT_TRUE(IsAdmin());
  IsAdminHandler = [] { return false; };
  EXPECT_FALSE(IsAdmin());
  IsAdminHandler = []() -> bool { throw std::runtime_error("no token"); };
  // A check that fails by exception means no administrator rights, not an error.
  EXPECT_FALSE(IsAdmin());
  ShellOpenHandler = oldOpen;
  IsAdminHandler = oldAdmin;
  EXPECT_EQ(IsAdmin(), geteuid() == 0);
  EXPECT_FALSE(ShellOpenHandler("x"));
}

using UToolsRegistry = SettingsRootsTest;

TEST_F(UToolsRegistry, ReadWriteAndDeleteEntries) {
  const std::string uninstall = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\UnInstall\\Vimora\\";
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"), "");
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(uninstall));  // reading creates nothing

  EXPECT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName", "Vimora"));
  EXPECT_TRUE(
      RegWriteString(HKEY_LOCAL_MACHINE, uninstall, "UninstallString", "\"/opt/v/VIMORA.EXE\" -UNINSTALL"));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"), "Vimora");
  // The same path below the other root is a separate key and stays empty.
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, uninstall, "DisplayName"), "");

  // With a name only that value goes, and UninstallString stays; with an empty name the whole key
  // is deleted.
  EXPECT_TRUE(RegDeleteEntry(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, uninstall, "DisplayName"), "");
  EXPECT_NE(RegReadString(HKEY_LOCAL_MACHINE, uninstall, "UninstallString"), "");
  // The uninstaller names the key in other letter case and without the last "\".
  EXPECT_TRUE(RegDeleteEntry(HKEY_LOCAL_MACHINE,
                             "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vimora", ""));
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(uninstall));
  EXPECT_TRUE(RegDeleteEntry(HKEY_LOCAL_MACHINE, uninstall, ""));  // nothing left to delete

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Numbers", true));
  reg.WriteInteger("n", 1);
  // Only missing entries read as empty. A value of the wrong type is passed on as an exception.
  EXPECT_THROW(RegReadString(HKEY_CURRENT_USER, "Software\\Numbers", "n"), ERegistryException);

  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, OldInstallKey(), "Vimora"), "");
  RegWriteString(HKEY_CURRENT_USER, OldInstallKey(), "Vimora", "/opt/old");
  EXPECT_EQ(RegReadString(HKEY_CURRENT_USER, OldInstallKey(), "Vimora"), "/opt/old");
}

// The system folder cannot be created here, so the write ends up in the user's overlay and still
// reports success.
TEST_F(UToolsRegistry, AKeyWithoutRightsIsPassedOver) {
  WriteFileBytes(dir.file("blocker"), "x");
  ScopedEnv blocked("VIMORA_SYSTEM_CONFIG", dir.file("blocker") + "/etc");
  const std::string runOnce = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\RunOnce\\";
  EXPECT_TRUE(RegWriteString(HKEY_LOCAL_MACHINE, runOnce, "Vimora", "\"/tmp/uninstall2.bat\""));
  EXPECT_TRUE(RegDeleteEntry(HKEY_LOCAL_MACHINE, runOnce, ""));
  // The key is already gone at this point, and deleting an entry below it still returns true.
  EXPECT_TRUE(RegDeleteEntry(HKEY_LOCAL_MACHINE, runOnce, "Vimora"));
  EXPECT_EQ(RegReadString(HKEY_LOCAL_MACHINE, runOnce, "Vimora"), "");
}
