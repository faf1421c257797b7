// The help file: what the user is told when it cannot be shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "platform/core/SysUtils.h"
#include "platform/core/ZipForge.h"

namespace fs = std::filesystem;

namespace {

struct DesktopCase {
  const char *name;
  int language;
  std::vector<const char *> removedEntries;
  bool desktopTakes;
  bool folderWritable;
  const char *expected;  // "" when the help opens; else a part of the message
  const char *opened;    // the file handed to the desktop, or ""
};

TEST(Help, TellsWhyItCannotBeShown) {
  // With Help44.pdf and Help49.pdf removed, language 33 finds nothing, so the sample holds no
  // Help33.pdf. The second row therefore shows the Help44.pdf fallback, opened under the requested
  // name, Help33.pdf.
  const std::vector<DesktopCase> cases = {
      {"opens", 49, {}, true, true, "", "Help49.pdf"},
      {"English in its place", 33, {}, true, true, "", "Help33.pdf"},
      {"no program for it", 44, {}, false, true, "no program to open \"{dir}Help44.pdf\" was found.",
       "Help44.pdf"},
      {"no help at all", 33, {"Help44.pdf", "Help49.pdf"}, true, true,
       "the catalogue holds no help file (\"Help33.pdf\" or \"Help44.pdf\").", ""},
      {"no English help", 44, {"Help44.pdf"}, true, true, "the catalogue holds no help file (\"Help44.pdf\").",
       ""},
      {"folder cannot be written", 49, {}, true, false, "Cannot create file \"{dir}Help49.pdf\". ", ""},
  };
  const auto oldOpen = ShellOpenHandler;
  for (const DesktopCase &c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string folder = dir.str() + "/";
    fs::copy_file(testsupport::SampleCatalogueDir() + "db61.zip", dir.file("db61.zip"));
    if (!c.removedEntries.empty()) {
      TZipForge zip;
      zip.FileName = dir.file("db61.zip");
      zip.OpenArchive(TZipForge::kOpenReadWrite);
      for (const char *entry : c.removedEntries) zip.DeleteFiles(entry);
      zip.CloseArchive();
    }
    std::vector<std::string> opened;
    // The path is recorded before the answer is given, so a refused file still counts as opened:
    // the language 44 row expects both the message and Help44.pdf.
    ShellOpenHandler = [&](const std::string &path) {
      opened.push_back(path);
      return c.desktopTakes;
    };
    TDB61 db(dir.file("db61.zip"));
    ASSERT_EQ(db.Open(), "");
    ASSERT_EQ(db.LoadLanguage(c.language), "");
    std::string shown;
    if (c.folderWritable) {
      shown = db.ShowHelp();
    } else {
      // A folder of another user's install: readable, not writable. The
      // catalogue is open before the fork, which keeps no worker threads.
      fs::permissions(dir.path().parent_path(), fs::perms::others_exec, fs::perm_options::add);
      fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
      fs::permissions(dir.file("db61.zip"), fs::perms::others_read, fs::perm_options::add);
      // The handler runs in the forked child, and its push_back never reaches this process's list.
      // An unexpected open is therefore carried back in the text, where "opened ..." fails the
      // prefix check below.
      shown = testsupport::AsNormalUser([&] {
        const std::string text = db.ShowHelp();
        return opened.empty() ? text : "opened " + opened[0];
      });
      fs::permissions(dir.path(), fs::perms::owner_all);
    }
    ShellOpenHandler = oldOpen;

    std::string expected = c.expected;
    // The 5 is the length of "{dir}"; folder already ends in a slash, so "{dir}Help44.pdf" becomes
    // the full path.
    if (const auto at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, folder);
    if (expected.empty()) {
      EXPECT_EQ(shown, "");
    } else {
      EXPECT_EQ(shown.rfind("The help cannot be shown: ", 0), 0u) << shown;
      EXPECT_NE(shown.find(expected), std::string::npos) << shown;
    }
    if (*c.opened)
      EXPECT_EQ(opened, std::vector<std::string>{folder + c.opened});
    else
      EXPECT_TRUE(opened.empty());
  }
}

}  // namespace
