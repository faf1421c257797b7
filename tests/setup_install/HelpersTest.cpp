/*
 * Checks the helpers behind installation: reading the settings of the previous generation,
 * building the licence agreement, finding special folders, writing shortcuts, quoting and the
 * folder field. Most tests are tables whose rows are run against real files in a temporary folder,
 * or against environment variables set for the row. Tests based on SetupTest take their folder
 * layout from that fixture and its root, while the others build their own. Expected texts are
 * compared character by character, so any change of wording or escaping shows up here.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <filesystem>
#include <fstream>

#include "DirectoryEdit.h"
#include "SetupFixture.h"
#include "UAgreement.h"
#include "USetupTools.h"
#include "UVersion53SettingsFile.h"
#include "ZelUtilities.h"
#include "build_config.h"

using namespace setuptest;

// ---- previous generation's settings ------------------------------------------------

namespace {
// A full record of 613 bytes with the language number in the byte at offset 351. The filler is not
// zero because the tables pass records as C strings, which end at the first zero byte.
std::string Record613(std::uint8_t language, char fill = 'x') {
  std::string r(613, fill);
  r[351] = static_cast<char>(language);
  return r;
}
}  // namespace

TEST(SettingsFile, OpenReadsTheLanguageAsTheFilesSay) {
  struct Case {
    const char *name;
    const char *d8;   // nullptr: missing
    const char *bak;  // nullptr: missing
    int open;
    int language;
  };
  // Named strings rather than temporaries: the table stores their c_str() pointers, so they have
  // to outlive it.
  const std::string full49 = Record613(49), full44 = Record613(44), short100(100, 'x');
  // 352 bytes is the shortest file that still holds offset 351.
  const std::string long352 = Record613(33).substr(0, 352);
  const Case cases[] = {
      {"full file", full49.c_str(), nullptr, 0, 49},
      {"empty file reads the backup", "", full44.c_str(), 0, 44},
      {"missing file ignores the backup", nullptr, full44.c_str(), -1, 0},
      {"file shorter than the field", short100.c_str(), nullptr, 0, 0},
      {"file that just reaches the field", long352.c_str(), nullptr, 0, 33},
  };
  for (const Case &c : cases) {
    // A new folder for each row, so that a backup written for one cannot be found by the next.
    testsupport::TempDir dir;
    // A null pointer writes no file while "" writes an empty one. The difference matters: an empty
    // file falls back to the backup, a missing one gives -1.
    if (c.d8) WriteAll(dir.file("D8.DAT"), c.d8);
    if (c.bak) WriteAll(dir.file("D8.DAT.BAK"), c.bak);
    TSettingsFile settings;
    // Blanks around the folder and no trailing separator.
    EXPECT_EQ(settings.Open("  " + dir.str() + " \t"), c.open) << c.name;
    EXPECT_EQ(settings.Language(), c.language) << c.name;
    // The folder is trimmed and ends in a separator even when opening returned -1.
    EXPECT_EQ(settings.Folder(), dir.str() + "/") << c.name;
  }
}

TEST(SettingsFile, DamagedAndMissingFilesRaiseTheirMessages) {
  testsupport::TempDir dir;
  // Empty and without a backup beside it, so there is nothing left to read and Open raises an
  // exception.
  WriteAll(dir.file("D8.DAT"), "");
  TSettingsFile settings;
  try {
    settings.Open(dir.str());
    FAIL() << "no exception";
  } catch (const Exception &e) {
    EXPECT_STREQ(e.what(),
                 "Parameter file is damaged, unable to continue application. Please reinstall this software");
  }
  try {
    // Load takes the path of a file, not a folder, and its message repeats that path as given.
    settings.Load(dir.file("nothing.DAT"));
    FAIL() << "no exception";
  } catch (const Exception &e) {
    EXPECT_EQ(std::string(e.what()), "Error finding file of settings " + dir.file("nothing.DAT"));
  }
}

// ---- agreement ---------------------------------------------------------------------

TEST(Agreement, VersionsHaveTheirLinesSectionsAndLicensor) {
  struct Case {
    int language;
    const char *givenName;
    int lines, empty, sections;
    const char *suffix;
  };
  const Case cases[] = {{44, "", 112, 14, 9, " SOFTWARE LICENCEAGREEMENT"},
                        {33, "", 112, 14, 9, " SOFTWARE LICENCEAGREEMENT"},
                        {49, "", 132, 15, 10, " SOFTWARE LIZENZVERTRAG"},
                        {44, "Paper & Ink Shop", 112, 14, 9, " SOFTWARE LICENCEAGREEMENT"}};
  for (const Case &c : cases) {
    // A given name is added after a slash, so the fourth row looks for the company name followed
    // by "/Paper & Ink Shop".
    std::string licensor = build_config::kCompanyName;
    if (*c.givenName) licensor += std::string("/") + c.givenName;
    TStringList lines;
    lines.SetCommaText(TAgreement().AgreementText(c.givenName, static_cast<std::uint8_t>(c.language)));
    ASSERT_EQ(lines.Count(), c.lines) << c.language;
    int empty = 0, sections = 0, named = 0;
    for (int i = 0; i < lines.Count(); ++i) {
      if (lines[i].empty()) ++empty;
      // A section heading is a number, then ". ", with the whole line in capitals: "3. WARRANTY"
      // would count, "3. Warranty" would not.
      const auto dot = lines[i].find(". ");
      if (dot != std::string::npos && dot > 0 && lines[i].find_first_not_of("0123456789") == dot &&
          UpperCase(lines[i]) == lines[i])
        ++sections;
      // The title line is left out, as it carries the name in capitals and has its own check.
      if (i > 0 && lines[i].find(licensor) != std::string::npos) ++named;
    }
    EXPECT_EQ(lines[0], UpperCase(licensor) + c.suffix);
    EXPECT_TRUE(lines[1].empty());
    EXPECT_EQ(empty, c.empty) << c.language;
    EXPECT_EQ(sections, c.sections) << c.language;
    EXPECT_EQ(named, 10) << c.language;
    // The comma text gives the same list back, empty lines included.
    TStringList direct;
    // Builds the list directly, without the comma text, so a line lost or split by quoting would
    // make the two differ.
    TAgreement::AgreementLines(c.givenName, static_cast<std::uint8_t>(c.language), direct);
    EXPECT_EQ(direct.Text(), lines.Text());
  }
}

// ---- shell helpers -----------------------------------------------------------------

TEST_F(SetupTest, SpecialFoldersFollowTheEnvironment) {
  EXPECT_EQ(GetSpecialFolder(CSIDL_PROGRAM_FILES), (root / "opt").string());
  EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), (root / "varlib").string());
  EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), (root / "Desktop").string());
  EXPECT_EQ(GetSpecialFolder(CSIDL_PROGRAMS), (root / "data" / "applications").string());
  // A folder number the function does not handle gives an empty string.
  EXPECT_EQ(GetSpecialFolder(5), "");
  // With the overrides gone the built-in defaults apply, and these depend on the user running the
  // tests.
  unsetenv("VIMORA_PROGRAM_FILES");
  unsetenv("VIMORA_COMMON_APPDATA");
  unsetenv("VIMORA_PROGRAMS_MENU");
  // Root installs for every user, anyone else into their own folders.
  const bool asRoot = geteuid() == 0;
  EXPECT_EQ(GetSpecialFolder(CSIDL_PROGRAM_FILES), asRoot ? "/opt" : (root / "home" / ".local" / "opt").string());
  EXPECT_EQ(GetSpecialFolder(CSIDL_COMMON_APPDATA), asRoot ? "/var/lib" : (root / "data").string());
  EXPECT_EQ(GetSpecialFolder(CSIDL_PROGRAMS),
            asRoot ? "/usr/local/share/applications" : (root / "data" / "applications").string());
  // A long path comes back whole.
  const std::string deep = (root / std::string(200, 'd')).string();
  setenv("XDG_DESKTOP_DIR", deep.c_str(), 1);
  EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), deep);
}

TEST_F(SetupTest, ProgramGroupLinksAndTrash) {
  const std::string group = CreateProgramGroup("Shop Catalogue");
  EXPECT_EQ(group, Menu());
  EXPECT_TRUE(fs::is_directory(group));
  // Asking for a group that already exists returns the same folder and is no error.
  EXPECT_EQ(CreateProgramGroup("Shop Catalogue"), group);
  // The part before the backslash names the group folder, the part after it the link, which gets
  // the ending .desktop.
  EXPECT_EQ(CreateProgramsShortcut("/opt/x/VIMORA.EXE", "Shop Catalogue\\Shop Catalogue"), 0);
  const std::string link = group + "Shop Catalogue.desktop";
  EXPECT_EQ(ModeOf(link), 0755u);
  EXPECT_EQ(
      ReadFileBytes(link),
      "[Desktop Entry]\nType=Application\nVersion=1.0\nName=Shop Catalogue\nExec=\"/opt/x/VIMORA.EXE\"\n"
      "Terminal=false\n");
  // A group folder that does not exist: no link.
  EXPECT_EQ(CreateProgramsShortcut("/opt/x/VIMORA.EXE", "Missing\\Shop Catalogue"), -1);
  EXPECT_EQ(CreateDesktopShortcut("/opt/x/VIMORA.EXE", "Shop Catalogue"), 0);
  EXPECT_TRUE(fs::exists(root / "Desktop" / "Shop Catalogue.desktop"));

  // Passed without a trailing separator, unlike group, which ends in one.
  EXPECT_TRUE(DeleteToRecycleBin(AddBackslash(GetSpecialFolder(CSIDL_PROGRAMS)) + "Shop Catalogue"));
  EXPECT_FALSE(fs::exists(group));
  // The folder is already gone, so there is nothing to move and the result is false, as for an
  // empty path.
  EXPECT_FALSE(DeleteToRecycleBin(group));
  EXPECT_FALSE(DeleteToRecycleBin(""));
}

// Two layers of escaping meet in an Exec line: the quoted argument puts a backslash before a
// quote, dollar sign, backtick or backslash, and the desktop file's string rules then double each
// backslash. One backslash in the path thus becomes four, and $ gets two in front. A percent sign
// is doubled because a single one starts a field code.
TEST(SetupTools, DesktopExecQuotingTable) {
  struct Case {
    const char *argument, *quoted;
  };
  const Case cases[] = {
      {"/opt/a b/X.EXE", "\"/opt/a b/X.EXE\""},
      {"/opt/a\"b", "\"/opt/a\\\\\"b\""},
      {"/opt/$HOME`x`", "\"/opt/\\\\$HOME\\\\`x\\\\`\""},
      {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
      {"/opt/100%", "\"/opt/100%%\""},
      {"/opt/it's", "\"/opt/it's\""},
  };
  for (const Case &c : cases) EXPECT_EQ(QuoteDesktopExecArgument(c.argument), c.quoted) << c.argument;
}

TEST(SetupTools, ShellQuoteTable) {
  EXPECT_EQ(ShellQuote("/opt/a b"), "'/opt/a b'");
  // Nothing can be escaped inside single quotes, so the quoting is closed, an escaped quote added
  // and the quoting opened again.
  EXPECT_EQ(ShellQuote("it's"), "'it'\\''s'");
  EXPECT_EQ(ShellQuote("$(rm -rf /)"), "'$(rm -rf /)'");
  // An empty argument still needs its quotes, or the shell would drop it.
  EXPECT_EQ(ShellQuote(""), "''");
}

TEST(SetupTools, EnvironmentAndFileSize) {
  // Long enough to show up a reader that works with a short fixed buffer.
  const std::string longValue(5000, 'v');
  setenv("VIMORA_TEST_LONG", longValue.c_str(), 1);
  EXPECT_EQ(GetEnvVar("VIMORA_TEST_LONG"), longValue);
  unsetenv("VIMORA_TEST_LONG");
  EXPECT_EQ(GetEnvVar("VIMORA_TEST_LONG"), "");

  testsupport::TempDir dir;
  WriteAll(dir.file("empty"), "");
  WriteAll(dir.file("five"), "12345");
  // An empty file gives 0, which callers can tell from the -1 for a missing path or a folder.
  EXPECT_EQ(FileSizeOf(dir.file("empty")), 0);
  EXPECT_EQ(FileSizeOf(dir.file("five")), 5);
  EXPECT_EQ(FileSizeOf(dir.file("missing")), -1);
  EXPECT_EQ(FileSizeOf(dir.str()), -1);
}

// The desktop is the one the user's folder list names; what that list does not
// set as a full path (a comment, another variable, a relative value) leaves
// ~/Desktop. A full path in the environment comes first.
TEST(SetupTools, DesktopFolderFromTheUsersFolderList) {
  testsupport::TempDir dir;
  const std::string home = dir.str() + "/home", config = dir.str() + "/config";
  fs::create_directories(home);
  fs::create_directories(config);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  struct Case {
    const char *environment;  // XDG_DESKTOP_DIR; nullptr: unset
    const char *list;         // user-dirs.dirs; nullptr: no file
    std::string desktop;
  };
  // Rows worth noting: $HOMEWORK only begins like $HOME and is not expanded, the later of two
  // entries wins even when indented, and the relative "Desk" in the environment is passed over in
  // favour of the list.
  const Case cases[] = {
      {nullptr, nullptr, home + "/Desktop"},
      {nullptr, "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau"},
      {nullptr, "XDG_DESKTOP_DIR=\"/srv/desk\"\n", "/srv/desk"},
      {nullptr, "# XDG_DESKTOP_DIR=\"$HOME/Old\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", home + "/Desktop"},
      {nullptr, "XDG_DESKTOP_DIR=\"$HOMEWORK/x\"\n", home + "/Desktop"},
      {nullptr, "XDG_DESKTOP_DIR=\"$HOME/A\"\n  XDG_DESKTOP_DIR=\"$HOME/B\"\n", home + "/B"},
      {"Desk", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", home + "/Bureau"},
      {"/env/desk", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n", "/env/desk"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.environment ? c.environment : "-") + " | " + (c.list ? c.list : "-"));
    if (c.environment)
      setenv("XDG_DESKTOP_DIR", c.environment, 1);
    else
      unsetenv("XDG_DESKTOP_DIR");
    // Removes the list of the previous row, so that a row without one really has none.
    fs::remove(config + "/user-dirs.dirs");
    if (c.list) WriteAll(config + "/user-dirs.dirs", c.list);
    EXPECT_EQ(GetSpecialFolder(CSIDL_DESKTOP), c.desktop);
  }
  unsetenv("XDG_DESKTOP_DIR");
}

// ---- folder edit -------------------------------------------------------------------

TEST(DirectoryEdit, BrowseAsksTheSeamAndTakesTheChosenFolder) {
  testsupport::TempDir dir;
  const QString existing = QString::fromStdString(dir.str());
  fs::create_directories(dir.str() + "/chosen");
  TAdvDirectoryEdit edit;
  int changes = 0;
  edit.OnChange = [&] { ++changes; };
  // A first install's folder does not exist yet: the dialog opens at the
  // nearest part that does.
  edit.SetText(existing + "/opt/start");
  EXPECT_EQ(changes, 1);
  std::vector<std::pair<QString, QString>> asked;
  // The handler captures this by reference: while it holds a path the dialog returns that path,
  // and once reset it counts as cancelled.
  std::optional<QString> answer = existing + "/chosen";
  seams::SetDirectoryDialogHandler([&](const QString &title, const QString &start) {
    asked.emplace_back(title, start);
    return answer;
  });
  QTest::mouseClick(edit.Button(), Qt::LeftButton);
  EXPECT_EQ(edit.Text(), existing + "/chosen");
  EXPECT_EQ(changes, 2);
  // From here the dialog is cancelled: the text stays and OnChange does not run again.
  answer.reset();
  edit.Browse();
  EXPECT_EQ(edit.Text(), existing + "/chosen");
  EXPECT_EQ(changes, 2);
  seams::SetDirectoryDialogHandler(nullptr);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], std::make_pair(QString("Select Directory"), existing));
  // The second dialog started at the folder chosen in the first, as that one exists.
  EXPECT_EQ(asked[1].second, existing + "/chosen");
  // Without a handler on the offscreen platform the dialog counts as cancelled.
  edit.Browse();
  EXPECT_EQ(edit.Text(), existing + "/chosen");
}
