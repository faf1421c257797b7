/*
 * Exercises TRegistry, a registry kept in text files, one for the user root and one for the
 * machine root. Each test works in the temporary folders the fixture sets through environment
 * variables, opens a key, writes values and mostly reads them back through a second object, so
 * that the result comes from the file. Some tests write the file by hand to fix its format: a key
 * in brackets, then lines of name, "=", a type letter, ":" and the value. Others cover damaged
 * files, the overlay that takes machine values when the system folder cannot be written, and
 * writers in several processes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#include "FoundationTestUtil.h"
#include "platform/core/Registry.h"

namespace fs = std::filesystem;

using RegistryTest = SettingsRootsTest;

TEST_F(RegistryTest, RootsLiveInTheirOwnFiles) {
  EXPECT_EQ(RegistryFileOf(HKEY_CURRENT_USER), dir.file("config") + "/vimora/hkcu.reg");
  EXPECT_EQ(RegistryFileOf(HKEY_LOCAL_MACHINE), dir.file("system") + "/hklm.reg");
  {
    // Without XDG_CONFIG_HOME the path is built from HOME. The block ends before the first write,
    // so that the keys below go to the temporary folders and not to these paths.
    ScopedEnv noXdg("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv home("HOME", std::string("/home/shop"));
    EXPECT_EQ(RegistryFileOf(HKEY_CURRENT_USER), "/home/shop/.config/vimora/hkcu.reg");
    ScopedEnv noSystem("VIMORA_SYSTEM_CONFIG", std::nullopt);
    EXPECT_EQ(RegistryFileOf(HKEY_LOCAL_MACHINE), "/etc/vimora/hklm.reg");
  }

  // Both roots get the same key and value name with different texts; a mix-up of the two files
  // would show in the reads.
  TRegistry user(HKEY_CURRENT_USER), machine(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(user.OpenKey("\\Software\\Vimora", true));
  ASSERT_TRUE(machine.OpenKey("\\Software\\Vimora", true));
  user.WriteString("Where", "user");
  machine.WriteString("Where", "machine");
  // A path without the leading backslash opens the same key when no key is open.
  EXPECT_EQ(TRegistry(HKEY_CURRENT_USER).OpenKeyReadOnly("Software\\Vimora"), true);
  TRegistry check(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(check.OpenKeyReadOnly("\\Software\\Vimora"));
  EXPECT_EQ(check.ReadString("Where"), "machine");
  EXPECT_EQ(user.ReadString("Where"), "user");
}

TEST_F(RegistryTest, AnyByteStringRoundTripsInNamesAndTexts) {
  // These texts hold the characters the file format itself uses, such as brackets, "=", "%", ";"
  // and line ends, so they only survive if they are escaped on writing.
  const std::string nasty[] = {
      "",
      "plain text",
      "  leading and trailing blanks  ",
      "line1\r\nline2\nline3\r",
      "a=b=c",
      "[section]",
      "100% ; not a comment",
      std::string("nul\0inside", 10),
      "\xE9\xE8\xFC\x80\xFF bytes of Windows-1252",
      "back\\slash\\",
  };
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\Bytes [x]=%;", true));
    int i = 0;
    for (const std::string &s : nasty) {
      // The text goes into the name as well as the value. The "v" and the number keep the names
      // distinct, and keep the name for the empty text from being empty.
      reg.WriteString("v" + std::to_string(i++) + s, s);
    }
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Bytes [x]=%;"));
  int i = 0;
  for (const std::string &s : nasty) {
    const std::string name = "v" + std::to_string(i++) + s;
    EXPECT_TRUE(reg.ValueExists(name)) << i;
    EXPECT_EQ(reg.ReadString(name), s) << i;
  }
  // The exact count shows that no line break or bracket inside a text turned into an extra entry.
  EXPECT_EQ(reg.GetValueNames().size(), std::size(nasty));
}

TEST_F(RegistryTest, KeyPathsAndValueNamesIgnoreCaseAndOuterBackslashes) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\UnInstall\\Vimora\\", true));
  reg.WriteString("DisplayName", "Vimora");
  reg.CloseKey();

  // The spellings differ in letter case, in outer backslashes and, in the last one, in doubled
  // backslashes, whose empty parts are skipped.
  for (const char *path : {"\\software\\microsoft\\windows\\currentversion\\uninstall\\VIMORA",
                           "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vimora\\",
                           "\\\\SOFTWARE\\\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vimora"}) {
    TRegistry r;
    ASSERT_TRUE(r.OpenKeyReadOnly(path)) << path;
    EXPECT_EQ(r.ReadString("displayname"), "Vimora") << path;
    // The path comes back in the spelling the key was created with, "UnInstall", whichever
    // spelling opened it.
    EXPECT_EQ(r.CurrentPath(), "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\UnInstall\\Vimora");
  }
  // Writing under another spelling replaces, it does not add a second value.
  ASSERT_TRUE(reg.OpenKey("\\software\\MICROSOFT\\windows\\currentversion\\uninstall\\vimora", false));
  reg.WriteString("DISPLAYNAME", "Other");
  EXPECT_EQ(reg.GetValueNames().size(), 1u);
  EXPECT_EQ(reg.ReadString("DisplayName"), "Other");
}

TEST_F(RegistryTest, ValuesAreTypedAndAWrongTypeIsAnError) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Typed", true));
  reg.WriteInteger("Number", -42);
  // The two ends of the 32-bit range, where a sign or overflow mistake in the number's text form
  // would show.
  reg.WriteInteger("Min", INT32_MIN);
  reg.WriteInteger("Max", INT32_MAX);
  reg.WriteString("Text", "12");

  EXPECT_EQ(reg.ReadInteger("Number"), -42);
  EXPECT_EQ(reg.ReadInteger("Min"), INT32_MIN);
  EXPECT_EQ(reg.ReadInteger("Max"), INT32_MAX);
  EXPECT_EQ(reg.ReadString("Text"), "12");
  EXPECT_THROW(reg.ReadString("Number"), ERegistryException);
  EXPECT_THROW(reg.ReadInteger("Text"), ERegistryException);
  // A missing value is treated differently by type: an integer throws, since no number could stand
  // for "none", while a text reads as empty.
  EXPECT_THROW(reg.ReadInteger("Missing"), ERegistryException);
  EXPECT_EQ(reg.ReadString("Missing"), "");
  EXPECT_FALSE(reg.ValueExists("Missing"));

  // A write changes the type.
  reg.WriteString("Number", "now text");
  EXPECT_EQ(reg.ReadString("Number"), "now text");

  // Deleting finds the name in any letter case and returns true only if there was something to
  // delete, so the second call gives false.
  EXPECT_TRUE(reg.DeleteValue("number"));
  EXPECT_FALSE(reg.ValueExists("Number"));
  EXPECT_FALSE(reg.DeleteValue("Number"));
}

TEST_F(RegistryTest, KeysAreCreatedOpenedRelativelyAndDeletedWithWhatIsBelow) {
  TRegistry reg;
  // With false as second argument OpenKey does not create the key; the KeyExists check two lines
  // down confirms that the attempts left nothing behind.
  EXPECT_FALSE(reg.OpenKey("\\Software\\Missing", false));
  EXPECT_FALSE(reg.OpenKeyReadOnly("\\Software\\Missing"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Missing"));

  ASSERT_TRUE(reg.OpenKey("\\Software\\Tree", true));
  EXPECT_TRUE(reg.KeyExists("\\Software\\Tree"));
  EXPECT_TRUE(reg.KeyExists("\\Software"));  // a parent exists through its child
  // Relative to the open key.
  ASSERT_TRUE(reg.OpenKey("Branch\\Leaf", true));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Tree\\Branch\\Leaf");
  reg.WriteString("x", "1");
  // While Leaf is open, a path without a leading backslash would be looked up below it, so the key
  // is closed first.
  reg.CloseKey();
  // Without an open key a path without "\" starts at the root.
  ASSERT_TRUE(reg.OpenKey("Software\\Tree", false));
  EXPECT_EQ(reg.CurrentPath(), "Software\\Tree");
  reg.CloseKey();

  TRegistry sibling;
  ASSERT_TRUE(sibling.OpenKey("\\Software\\TreeHouse", true));  // same prefix, not below
  sibling.WriteString("y", "2");

  // Takes Branch\Leaf along. Keys have to be compared part by part, because a plain prefix test on
  // "Software\Tree" would also delete TreeHouse.
  EXPECT_TRUE(reg.DeleteKey("\\software\\tree"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Tree"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Tree\\Branch\\Leaf"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\TreeHouse"));
  EXPECT_FALSE(reg.DeleteKey("\\Software\\Tree"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // the root is not a key to delete
}

TEST_F(RegistryTest, ReadOnlyKeyRefusesWrites) {
  TRegistry writer;
  ASSERT_TRUE(writer.OpenKey("\\Software\\RO", true));
  writer.WriteString("a", "1");
  TRegistry reader;
  ASSERT_TRUE(reader.OpenKeyReadOnly("\\Software\\RO"));
  EXPECT_THROW(reader.WriteString("a", "2"), ERegistryException);
  EXPECT_THROW(reader.WriteInteger("a", 2), ERegistryException);
  // Deleting on a read-only key reports false, unlike the two writes, which throw. The value must
  // still be there afterwards.
  EXPECT_FALSE(reader.DeleteValue("a"));
  EXPECT_EQ(reader.ReadString("a"), "1");
}

TEST_F(RegistryTest, WritesReplaceTheFileWholeAndLeaveNoTemporaryFiles) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vimora", true));
  // Twenty writes to one file, so a temporary file left by any of them would be found in the
  // folder below.
  for (int i = 0; i < 20; ++i) reg.WriteInteger("n" + std::to_string(i), i);
  const fs::path folder = fs::path(RegistryFileOf(HKEY_CURRENT_USER)).parent_path();
  for (const auto &entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // The lock file may stay beside the registry file; other names count as leftovers.
    EXPECT_TRUE(name == "hkcu.reg" || name == "hkcu.reg.lock") << name;
  }
  TRegistry other;
  ASSERT_TRUE(other.OpenKeyReadOnly("\\Software\\Vimora"));
  EXPECT_EQ(other.ReadInteger("n19"), 19);
}

TEST_F(RegistryTest, DamagedFileReadsAsMissingValuesAndIsKeptAside) {
  const std::string file = RegistryFileOf(HKEY_CURRENT_USER);
  fs::create_directories(fs::path(file).parent_path());
  // Each bad line breaks one rule: "%G1" is no hex escape, "12x" no number, "NoType" lacks the
  // type and "Half" the colon. The header "[Software\Broken%4" is not closed, so Orphan must not
  // fall to the Vimora key before it. The garbage line needs its length, 14, because it starts
  // with a NUL. Lines ending in CR LF, and a last line with no end, are still good.
  WriteFileBytes(file,
                 "; header\n"
                 "[Software\\Vimora]\n"
                 "Good=s:kept\n"
                 "Count=i:7\n"
                 "BadEscape=s:%G1\n"
                 "BadNumber=i:12x\n"
                 "NoType=hello\n"
                 "Half=s\n"
                 "[Software\\Broken%4\n"
                 "Orphan=s:belongs to no key\n" +
                     std::string("\x00\xFF\xFE garbage \x01\n", 14) + "[Software\\Other]\r\n" +
                     "Crlf=s:line ended by CR LF\r\n" + "Cut=s:no line end");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Vimora"));
  EXPECT_EQ(reg.ReadString("Good"), "kept");
  EXPECT_EQ(reg.ReadInteger("Count"), 7);
  for (const char *bad : {"BadEscape", "BadNumber", "NoType", "Half", "Orphan"})
    EXPECT_FALSE(reg.ValueExists(bad)) << bad;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Other"));
  EXPECT_EQ(reg.ReadString("Crlf"), "line ended by CR LF");
  EXPECT_EQ(reg.ReadString("Cut"), "no line end");

  // Taken before the write, since the write replaces the file; the old bytes must then be found
  // unchanged under ".damaged".
  const std::string before = ReadFileBytes(file);
  ASSERT_TRUE(reg.OpenKey("\\Software\\Vimora", false));
  reg.WriteString("New", "value");
  EXPECT_EQ(ReadFileBytes(file + ".damaged"), before);
  // The rewrite carries over the values that could be read from the damaged file.
  EXPECT_EQ(reg.ReadString("Good"), "kept");
  EXPECT_EQ(reg.ReadString("New"), "value");
}

// There is nothing to compare here; the test passes if all 50 files are read without a crash or an
// exception.
TEST_F(RegistryTest, RandomBytesNeverCrashTheReader) {
  const std::string file = RegistryFileOf(HKEY_CURRENT_USER);
  fs::create_directories(fs::path(file).parent_path());
  // A fixed start value gives the same bytes on every run, so a failure can be repeated.
  unsigned seed = 12345;
  for (int round = 0; round < 50; ++round) {
    std::string bytes;
    for (int i = 0; i < 400; ++i) {
      seed = seed * 1103515245u + 12345u;
      const char alphabet[] = "[]=%;:si\\\n\r aZ09\x80\xFF";
      // The higher bits are taken because the low bits of such a generator repeat after short
      // cycles. The "- 1" leaves out the terminating NUL of the alphabet.
      bytes += alphabet[(seed >> 16) % (sizeof alphabet - 1)];
    }
    WriteFileBytes(file, bytes);
    TRegistry reg;
    if (reg.OpenKeyReadOnly("\\a")) {
      (void)reg.ValueExists("s");
      (void)reg.GetValueNames();
    }
    (void)reg.KeyExists("Z");
  }
}

TEST_F(RegistryTest, UnreadableFileIsNeitherReadNorOverwritten) {
  // A folder where the file should be cannot be read as a file.
  const std::string file = RegistryFileOf(HKEY_CURRENT_USER);
  // Creates a folder under the very name of the registry file.
  fs::create_directories(file);
  TRegistry reg;
  EXPECT_FALSE(reg.KeyExists("\\Software"));
  // Creating is refused as well: a file that exists but cannot be read must not be taken for an
  // empty one and replaced.
  EXPECT_FALSE(reg.OpenKey("\\Software\\Vimora", true));
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(RegistryTest, MachineValuesOfAUserWhoCannotWriteThemGoToTheirOverlay) {
  // A settings folder below a plain file cannot be created, even by root.
  WriteFileBytes(dir.file("blocker"), "x");
  ScopedEnv blocked("VIMORA_SYSTEM_CONFIG", dir.file("blocker") + "/etc");
  const std::string key = "\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Shop";
  // As the system folder cannot be created, writes for the machine root are sent to the overlay
  // file.
  EXPECT_EQ(RegistryWriteFileOf(HKEY_LOCAL_MACHINE), RegistryOverlayFile());
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKey(key, true));
  reg.WriteString("DisplayName", "Shop");
  // A new object finds the key, so reads of the machine root take in the overlay too.
  EXPECT_EQ(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(key), true);
  EXPECT_NE(ReadFileBytes(RegistryOverlayFile()).find("DisplayName=s:Shop"), std::string::npos);
  EXPECT_TRUE(TRegistry(HKEY_LOCAL_MACHINE).DeleteKey(key));
  EXPECT_FALSE(TRegistry(HKEY_LOCAL_MACHINE).KeyExists(key));
}

TEST_F(RegistryTest, MachineReadsLookInTheOverlayFirst) {
  {
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Shop", true));
    // Written while the system folder can still be used, so both values land in the system file
    // and not in the overlay.
    reg.WriteString("Both", "system");
    reg.WriteString("SystemOnly", "system");
  }
  EXPECT_EQ(RegistryWriteFileOf(HKEY_LOCAL_MACHINE), RegistryFileOf(HKEY_LOCAL_MACHINE));
  fs::create_directories(fs::path(RegistryOverlayFile()).parent_path());
  // Written by hand, because TRegistry would choose the system file here. The key is in lower case
  // to show that matching between the two files ignores case too.
  WriteFileBytes(RegistryOverlayFile(), "[software\\shop]\nBoth=s:overlay\n[SOFTWARE\\Mine]\nA=i:7\n");
  TRegistry reg(HKEY_LOCAL_MACHINE);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\Shop"));
  // The files are merged value by value: the overlay wins where both have the name, and SystemOnly
  // still comes through from the system file.
  EXPECT_EQ(reg.ReadString("Both"), "overlay");
  EXPECT_EQ(reg.ReadString("SystemOnly"), "system");
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\Mine"));
  EXPECT_EQ(reg.ReadInteger("A"), 7);
  // The user's own root is not touched by either.
  EXPECT_FALSE(TRegistry(HKEY_CURRENT_USER).KeyExists("\\SOFTWARE\\Shop"));
}

// Three processes write 30 values each to one key. Each write replaces the whole file, so a writer
// that started from stale contents would wipe out values of the others.
TEST_F(RegistryTest, WritersInSeveralProcessesLoseNoValues) {
  constexpr int kWriters = 3, kValues = 30;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The exit code tells the parent what went wrong: 2 for a key that did not open, 3 for an
      // exception.
      int rc = 0;
      try {
        TRegistry reg;
        if (!reg.OpenKey("\\Software\\Shared", true)) rc = 2;
        for (int i = 0; i < kValues && rc == 0; ++i)
          reg.WriteInteger("w" + std::to_string(w) + "_" + std::to_string(i), i);
      } catch (...) {
        rc = 3;
      }
      // The child must leave here without returning into the test. _exit skips destructors and
      // exit handlers, so the child neither removes the shared temporary folder nor runs the
      // remaining tests.
      _exit(rc);
    }
    children.push_back(pid);
  }
  // All writers have to be finished before the values are counted.
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Shared"));
  // The names, from w0_0 to w2_29, are all different, so nothing lost means exactly 90.
  EXPECT_EQ(reg.GetValueNames().size(), static_cast<std::size_t>(kWriters * kValues));
}
