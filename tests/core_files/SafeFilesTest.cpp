// Files created in folders another user may write: planted names are never
// followed or written through, and a copy that fails keeps the old file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "TestSupport.h"
#include "UTools.h"
#include "platform/core/CommandLine.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {
constexpr uid_t kOtherUser = testsupport::kNormalTestUser;
using testsupport::AsNormalUser;

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

enum class Planted { Symlink, ForeignFile, PreCreatedTemp };

const char *NameOf(Planted p) {
  switch (p) {
    case Planted::Symlink:
      return "symlink";
    case Planted::ForeignFile:
      return "foreign file";
    case Planted::PreCreatedTemp:
      return "pre-created temporary name";
  }
  return "?";
}

}  // namespace

class SafeFilesTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  std::string outside = dir.file("outside.txt");
  void SetUp() override { WriteFileBytes(outside, "outside"); }

  // Puts the planted thing at path; false when this run cannot make it (a
  // file of another owner needs root).
  bool Plant(Planted kind, const std::string &path) {
    switch (kind) {
      case Planted::Symlink:
        fs::create_symlink(outside, path);
        return true;
      case Planted::ForeignFile:
        if (::geteuid() != 0) return false;
        WriteFileBytes(path, "planted");
        return ::chown(path.c_str(), kOtherUser, kOtherUser) == 0;
      case Planted::PreCreatedTemp:
        WriteFileBytes(path, "planted");
        return true;
    }
    return false;
  }
};

TEST_F(SafeFilesTest, PlantedNamesStopEveryWriterAndChangeNothing) {
  struct Place {
    const char *what;
    std::string planted;                       // where the plant goes
    std::function<void()> write;               // the writer that must refuse
    std::vector<Planted> kinds;                // what makes sense there
  };
  const std::string source = dir.file("source.bin");
  WriteFileBytes(source, std::string(5000, 's'));
  const std::string target = dir.file("target.bin");
  const std::string signal = dir.file("LogOff.intern");
  const std::string link = dir.file("link.desktop");
  const std::vector<Place> places = {
      {"copy target", target, [&] { CopyFileData(source, target); }, {Planted::Symlink, Planted::ForeignFile}},
      // An own file no copy holds is a killed copy's leftover: see below.
      {"copy's .part", target + ".part", [&] { CopyFileData(source, target); },
       {Planted::Symlink, Planted::ForeignFile}},
      {"log-off signal", signal, [&] { TouchOwnFile(signal); }, {Planted::Symlink, Planted::ForeignFile}},
      {"file written by rename", link, [&] { WriteFileReplacing(link, "new", 0644); },
       {Planted::Symlink, Planted::ForeignFile}},
      {"new file", target + ".new", [&] { ::close(CreateNewFile(target + ".new", 0600)); },
       {Planted::Symlink, Planted::ForeignFile, Planted::PreCreatedTemp}},
  };
  for (const Place &place : places) {
    for (Planted kind : place.kinds) {
      SCOPED_TRACE(std::string(place.what) + ", " + NameOf(kind));
      std::error_code ec;
      fs::remove(place.planted, ec);
      if (!Plant(kind, place.planted)) continue;
      const std::string before = kind == Planted::Symlink ? std::string() : ReadFileBytes(place.planted);
      EXPECT_THROW(place.write(), EInOutError);
      EXPECT_EQ(ReadFileBytes(outside), "outside");
      if (kind == Planted::Symlink) {
        EXPECT_TRUE(fs::is_symlink(place.planted));
      } else {
        EXPECT_EQ(ReadFileBytes(place.planted), before);
      }
      // A copy that was refused leaves no part of itself behind.
      if (place.planted == target) {
        EXPECT_FALSE(fs::exists(target + ".part"));
      }
      fs::remove(place.planted, ec);
    }
  }
}

// A copy killed part way leaves its part file; the next copy replaces it. A
// part file that a running copy holds is never taken: the second copy fails
// and the first one's file stays as it is.
TEST_F(SafeFilesTest, PartFileOfAKilledCopyIsReplacedAndOneInUseIsNot) {
  const std::string source = dir.file("source.bin");
  WriteFileBytes(source, std::string(5000, 's'));
  const std::string target = dir.file("target.bin");
  const std::string part = target + ".part";
  WriteFileBytes(target, "old");
  WriteFileBytes(part, "left by a killed copy");
  CopyFileData(source, target);
  EXPECT_EQ(ReadFileBytes(target), std::string(5000, 's'));
  EXPECT_FALSE(fs::exists(part));

  // The part file of a copy that is still writing: locked while it is open.
  WriteFileBytes(target, "old");
  const int running = CreatePartFile(part, 0600);
  ASSERT_TRUE(WriteWhole(running, "half", 4));
  EXPECT_THROW(CopyFileData(source, target), EInOutError);
  EXPECT_THROW(::close(CreatePartFile(part, 0600)), EInOutError);
  EXPECT_EQ(ReadFileBytes(part), "half");
  EXPECT_EQ(ReadFileBytes(target), "old");
  ::close(running);
  // Once that copy is gone its file is a leftover like any other.
  CopyFileData(source, target);
  EXPECT_EQ(ReadFileBytes(target), std::string(5000, 's'));
  EXPECT_FALSE(fs::exists(part));
}

TEST_F(SafeFilesTest, CopyReplacesTheTargetWholeWithTheSourceMode) {
  const std::string source = dir.file("program"), target = dir.file("installed");
  WriteFileBytes(source, std::string(70000, 'n'));
  ::chmod(source.c_str(), 0775);
  WriteFileBytes(target, "old");
  CopyFileData(source, target);
  EXPECT_EQ(ReadFileBytes(target), std::string(70000, 'n'));
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0755u);  // never writable by others
  EXPECT_FALSE(fs::exists(target + ".part"));
  // The log-off signal is emptied and stays the user's own file.
  const std::string signal = dir.file("LogOff.intern");
  WriteFileBytes(signal, "stale text");
  TouchOwnFile(signal);
  EXPECT_EQ(fs::file_size(signal), 0u);
}

TEST_F(SafeFilesTest, CopyThatFailsAfterItBeganLeavesTheOldTargetWhole) {
  const std::string source = dir.file("program"), target = dir.file("installed");
  WriteFileBytes(source, std::string(300000, 'n'));
  WriteFileBytes(target, "old program");
  // A file-size limit makes the write fail part way, as a full disk does.
  struct rlimit saved {};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  auto *oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 65536;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    CopyFileData(source, target);
  } catch (const EInOutError &e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);
  EXPECT_NE(message.find("Cannot write file \"" + target + "\""), std::string::npos) << message;
  EXPECT_EQ(ReadFileBytes(target), "old program");
  EXPECT_FALSE(fs::exists(target + ".part"));
}

TEST_F(SafeFilesTest, PrivateFolderIsNewAndOnlyTheUsersOwn) {
  const std::string a = MakePrivateFolder(dir.str(), "x-");
  const std::string b = MakePrivateFolder(dir.str() + "/", "x-");
  EXPECT_NE(a, b);
  EXPECT_EQ(a.back(), '/');
  struct stat st {};
  ASSERT_EQ(::stat(a.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_THROW(MakePrivateFolder(dir.file("missing/deeper"), "x-"), EInOutError);
}

// Who runs the program decides where an install goes and whether the
// installer may run at all.
TEST_F(SafeFilesTest, NormalUserInstallsIntoOwnFoldersAndNotOverASystemWideCopy) {
  // A folder the other user can reach (the test's own root is private).
  std::string base = "/tmp/vimora-user-XXXXXX";
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  ::chmod(base.c_str(), 0755);
  const std::string home = base + "/home";
  fs::create_directories(home);
  const std::string systemWide = base + "/opt/Shop";
  fs::create_directories(systemWide);
  WriteFileBytes(systemWide + "/VIMORA.EXE", "program");
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(home.c_str(), kOtherUser, kOtherUser), 0);
  }
  const std::string result = AsNormalUser([&]() -> std::string {
    std::string fails;
    auto expect = [&](bool ok, const std::string &what) {
      if (!ok) fails += what + "; ";
    };
    setenv("HOME", home.c_str(), 1);
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "VIMORA_PROGRAM_FILES", "VIMORA_COMMON_APPDATA",
                             "VIMORA_PROGRAMS_MENU", "VIMORA_AUTOSTART"})
      unsetenv(name);
    expect(!RunsAsRoot(), "not root");
    expect(ProgramFilesFolder() == home + "/.local/opt", "program files " + ProgramFilesFolder());
    expect(CommonAppDataFolder() == home + "/.local/share", "data " + CommonAppDataFolder());
    expect(ProgramsMenuFolder() == home + "/.local/share/applications", "menu " + ProgramsMenuFolder());
    expect(AutostartFolder() == home + "/.config/autostart", "autostart " + AutostartFolder());
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    expect(CommonAppDataFolder() == home + "/data", "moved data " + CommonAppDataFolder());

    // A distributable in the user's own folder may install; the check creates nothing.
    const std::string own = home + "/Downloads/setup.bin";
    ProgramFilePathHandler = [own] { return own; };
    fs::create_directories(home + "/Downloads");
    expect(IsAdmin(), "own distributable");
    expect(!fs::exists(home + "/.local"), "nothing created");
    // A program in a folder the user cannot write is a system-wide install.
    if (::access(systemWide.c_str(), W_OK) != 0) {
      ProgramFilePathHandler = [systemWide] { return systemWide + "/VIMORA.EXE"; };
      expect(!IsAdmin(), "system-wide copy");
    }
    // No home to install into: the program-files folder cannot be created.
    ProgramFilePathHandler = [own] { return own; };
    setenv("VIMORA_PROGRAM_FILES", "/proc/no-such-place/opt", 1);
    expect(!IsAdmin(), "program files cannot be created");
    return fails;
  });
  fs::remove_all(base);
  EXPECT_EQ(result, "");
}
