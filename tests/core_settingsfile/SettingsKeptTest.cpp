// What the user set must outlive a full disk, a killed write and a power cut.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "platform/core/Registry.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFileBytes;

std::set<std::string> FolderNames(const fs::path &folder) {
  std::set<std::string> names;
  for (const auto &entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

class SettingsKept : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
    SetSettingsKeyFor("Kept");
    file = RegistryFileOf(HKEY_CURRENT_USER);
  }
  testsupport::TempDir dir;
  std::string file;
};

}  // namespace

// The start writes the favourites back at every load; with the disk full that
// must not fail while nothing changes. A real change still fails and keeps the
// file as it was.
TEST_F(SettingsKept, AFullDiskFailsOnlyTheWritesThatChangeAValue) {
  WriteSetting("Language", "49");
  WriteSettingBool("POS_Ink", true);
  WriteSetting("favourite brand", "20000264,20000229");
  const std::string before = ReadFileBytes(file);
  const auto same = [](const std::string *current) { return current ? *current : std::string(); };
  const auto other = [](const std::string *) { return std::string("20000264"); };
  const struct {
    const char *what;
    std::function<void()> write;
    bool changes;
  } cases[] = {
      {"same text", [] { WriteSetting("Language", "49"); }, false},
      {"same yes/no", [] { WriteSettingBool("POS_Ink", true); }, false},
      {"same list", [&] { UpdateSetting("favourite brand", same); }, false},
      {"other text", [] { WriteSetting("Language", "33"); }, true},
      {"other yes/no", [] { WriteSettingBool("POS_Ink", false); }, true},
      {"text over a yes/no", [] { WriteSetting("POS_Ink", "1"); }, true},
      {"other list", [&] { UpdateSetting("favourite brand", other); }, true},
      {"new value", [] { WriteSetting("reseller", "7"); }, true},
  };
  testsupport::FileSizeLimit full(0);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.changes)
      EXPECT_THROW(c.write(), ERegistryException);
    else
      EXPECT_NO_THROW(c.write());
    EXPECT_EQ(ReadFileBytes(file), before);
  }
  EXPECT_EQ(FolderNames(fs::path(file).parent_path()), (std::set<std::string>{"hkcu.reg", "hkcu.reg.lock"}));
}

// A write killed part way leaves its temporary file; the next write removes
// it (every writer holds the store's lock while its own one exists) and leaves
// whatever else stands in the folder.
TEST_F(SettingsKept, WhatAKilledWriteLeftIsRemovedByTheNextWrite) {
  WriteSetting("Language", "49");
  const fs::path folder = fs::path(file).parent_path();
  const auto plant = [&](const std::string &name) {
    std::ofstream(folder / name) << "[Software\\Kept]\nLang";
  };
  for (const char *left : {"hkcu.reg.Ab12Cd", "hkcu.reg.zzzzzz", "hkcu.reg.000000"}) plant(left);
  const std::set<std::string> others = {"hkcu.reg.damaged", "hkcu.reg.Ab12C",   "hkcu.reg.Ab12Cd7",
                                        "hkcu.reg.Ab-2Cd",  "other.reg.Ab12Cd", "hkcu.rex.Ab12Cd"};
  for (const std::string &name : others) plant(name);
  fs::create_directory(folder / "hkcu.reg.Dir123");
  fs::create_symlink(dir.file("elsewhere"), folder / "hkcu.reg.Lnk123");
  std::set<std::string> kept = others;
  kept.insert({"hkcu.reg", "hkcu.reg.lock", "hkcu.reg.Dir123", "hkcu.reg.Lnk123"});

  WriteSetting("Language", "49");  // changes nothing, writes nothing
  EXPECT_TRUE(fs::exists(folder / "hkcu.reg.Ab12Cd"));
  WriteSetting("Language", "33");
  EXPECT_EQ(FolderNames(folder), kept);
  EXPECT_EQ(ReadSetting("Language"), "33");
}

// The same for a settings folder and file that the user may not write: the
// start goes on with what is stored, a change is refused and reported.
TEST_F(SettingsKept, AReadOnlySettingsFolderRefusesOnlyChanges) {
  WriteSetting("Language", "49");
  WriteSettingBool("POS_Ink", true);
  WriteSetting("favourite brand", "20000264,20000229");
  const fs::path folder = fs::path(file).parent_path();
  if (::geteuid() == 0) {
    // The test's private root is root's alone: the normal user needs a way in.
    fs::permissions(dir.path().parent_path(), fs::perms::others_exec, fs::perm_options::add);
    for (const fs::path &p : {dir.path(), folder, fs::path(file)})
      ASSERT_EQ(::chown(p.c_str(), testsupport::kNormalTestUser, testsupport::kNormalTestUser), 0);
  }
  fs::permissions(file, fs::perms::owner_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const std::string before = ReadFileBytes(file);
  const std::string result = testsupport::AsNormalUser([&]() -> std::string {
    std::string fails;
    const auto expect = [&](bool ok, const char *what) {
      if (!ok) fails += std::string(what) + "; ";
    };
    const auto throws = [](const std::function<void()> &write) {
      try {
        write();
      } catch (const ERegistryException &) {
        return true;
      }
      return false;
    };
    expect(!throws([] { WriteSetting("Language", "49"); }), "same text");
    expect(!throws([] { WriteSettingBool("POS_Ink", true); }), "same yes/no");
    expect(!throws([] { UpdateSetting("favourite brand", [](const std::string *c) { return *c; }); }),
           "same list");
    expect(throws([] { WriteSetting("Language", "33"); }), "other text");
    expect(throws([] { WriteSettingBool("POS_Ink", false); }), "other yes/no");
    expect(throws([] { UpdateSetting("favourite brand", [](const std::string *) { return "1"; }); }),
           "other list");
    expect(ReadSetting("Language") == "49", "read back");
    // The refusal says why, not only where.
    try {
      WriteSetting("Language", "33");
    } catch (const ERegistryException &e) {
      expect(std::string(e.what()).ends_with(": Permission denied"), e.what());
    }
    return fails;
  });
  EXPECT_EQ(result, "");
  EXPECT_EQ(ReadFileBytes(file), before);
}

// A later program may store kinds of values that this one does not know; they
// belong to it and stay, whatever this one writes beside them.
TEST_F(SettingsKept, ValuesOfKindsWeDoNotKnowOutliveOurWrites) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << "; vimora settings (HKEY_CURRENT_USER)\n"
                         "[Software\\Kept]\n"
                         "Language=s:49\n"
                         "Colour=b:FF0080\n"
                         "Printers=m:A%00B%00\n"
                         "[Software\\Kept\\Later]\n"
                         "Zoom=q:1.5\n";
  EXPECT_EQ(ReadSetting("Colour"), "");
  WriteSetting("reseller", "7");
  const std::string after = ReadFileBytes(file);
  for (const char *line :
       {"Colour=b:FF0080\n", "Printers=m:A%00B%00\n", "[Software\\Kept\\Later]\nZoom=q:1.5\n"})
    EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
  EXPECT_FALSE(fs::exists(file + ".damaged"));
  EXPECT_EQ(ReadSetting("reseller"), "7");
  EXPECT_EQ(ReadSetting("Language"), "49");

  // One of our own under such a name takes its place, as in the registry.
  WriteSetting("colour", "red");
  EXPECT_EQ(ReadSetting("Colour"), "red");
  EXPECT_EQ(ReadFileBytes(file).find("Colour=b:"), std::string::npos);
  // A removed key takes them with it.
  TRegistry reg;
  ASSERT_TRUE(reg.DeleteKey(SettingsKey() + "\\Later"));
  EXPECT_EQ(ReadFileBytes(file).find("Zoom"), std::string::npos);
  EXPECT_NE(ReadFileBytes(file).find("Printers=m:"), std::string::npos);
}

// The real thing: a copy killed while its new settings file is on the way
// leaves the old one whole, and the next write clears up after it.
TEST_F(SettingsKept, AWriteKilledHalfWayLeavesTheOldFileWhole) {
  WriteSetting("Language", "49");
  // Long enough to be caught while written.
  const std::string big(600000, 'x'), other(600000, 'y');
  WriteSetting("favourite brand", big);
  const fs::path folder = fs::path(file).parent_path();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int i = 0;; ++i) WriteSetting("favourite brand", i % 2 ? big : other);
    }
    bool seen = false;
    for (int i = 0; i < 200000 && !seen; ++i)
      for (const std::string &name : FolderNames(folder))
        if (name.size() == std::string("hkcu.reg.XXXXXX").size() && name.rfind("hkcu.reg.", 0) == 0)
          seen = true;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(seen);
    EXPECT_EQ(ReadSetting("Language"), "49");
    const std::string stored = ReadSetting("favourite brand");
    EXPECT_TRUE(stored == big || stored == other) << stored.size();
    WriteSetting("reseller", std::to_string(round));
    EXPECT_EQ(FolderNames(folder), (std::set<std::string>{"hkcu.reg", "hkcu.reg.lock"}));
  }
}
