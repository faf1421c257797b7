// Two running copies of the program share the picture archive and the settings
// file. Each test starts two copies of this test program that work on the same
// files at once; the helper "tests" below are what the copies run.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "UDB61.h"
#include "platform/core/Classes.h"
#include "platform/core/Registry.h"

extern char **environ;

namespace {

const char kRoleVar[] = "VIMORA_TWO_COPIES_ROLE";
const char kFolderVar[] = "VIMORA_TWO_COPIES_FOLDER";
const char kFirstVar[] = "VIMORA_TWO_COPIES_FIRST";
constexpr int kPerCopy = 12;

// Starts this program running only the helper of the role; gives its pid.
pid_t StartCopy(const std::string &role, const std::string &folder, int first) {
  setenv(kRoleVar, role.c_str(), 1);
  setenv(kFolderVar, folder.c_str(), 1);
  setenv(kFirstVar, std::to_string(first).c_str(), 1);
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  std::string filter = "--gtest_filter=TwoCopiesHelper." + role;
  char *argv[] = {self.data(), filter.data(), nullptr};
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ);
  unsetenv(kRoleVar);
  return rc == 0 ? pid : -1;
}

// Runs two copies at once, each on its own range of ids; true when both ended well.
bool RunTwoCopies(const std::string &role, const std::string &folder) {
  const pid_t a = StartCopy(role, folder, 1000);
  const pid_t b = StartCopy(role, folder, 2000);
  bool ok = a > 0 && b > 0;
  for (pid_t pid : {a, b}) {
    int status = 0;
    if (pid > 0 && (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0))
      ok = false;
  }
  return ok;
}

std::set<std::string> ArchiveEntries(const std::string &path) {
  std::set<std::string> names;
  int err = 0;
  zip_t *za = zip_open(path.c_str(), ZIP_RDONLY, &err);
  if (!za) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    names.insert(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  zip_discard(za);
  return names;
}

std::set<std::string> ExpectedIds(const std::string &suffix) {
  std::set<std::string> ids;
  for (int first : {1000, 2000})
    for (int i = 0; i < kPerCopy; ++i) ids.insert(std::to_string(first + i) + suffix);
  return ids;
}

bool IsHelper(const char *role) {
  const char *r = std::getenv(kRoleVar);
  return r && std::string(r) == role;
}

}  // namespace

TEST(TwoCopies, AddingPicturesAtOnceLosesNone) {
  testsupport::TempDir dir;
  ASSERT_TRUE(RunTwoCopies("Pictures", dir.str()));
  EXPECT_EQ(ArchiveEntries(dir.file("images.zip")), ExpectedIds(".jpg"));
  // Every download was moved into the archive, none left or erased unstored.
  for (const std::string &name : ExpectedIds(".jpg"))
    EXPECT_FALSE(std::ifstream(dir.file(name)).good()) << name;
}

TEST(TwoCopies, ChangingListSettingsAtOnceLosesNone) {
  testsupport::TempDir dir;
  ASSERT_TRUE(RunTwoCopies("Settings", dir.str()));
  setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
  SetSettingsKeyFor("Two Copies");
  TStringList list;
  list.SetCommaText(ReadSetting("favourite brand"));
  const std::set<std::string> stored(list.begin(), list.end());
  // Each copy added its ids and then removed its first one again.
  std::set<std::string> expected = ExpectedIds("");
  expected.erase("1000");
  expected.erase("2000");
  EXPECT_EQ(stored, expected);
}

// ---- what the two copies run -------------------------------------------------------

TEST(TwoCopiesHelper, Pictures) {
  if (!IsHelper("Pictures")) GTEST_SKIP() << "run by TwoCopies";
  const std::string folder = std::getenv(kFolderVar);
  const int first = std::atoi(std::getenv(kFirstVar));
  TDB61 db(folder + "/db61.zip");
  for (int i = 0; i < kPerCopy; ++i) {
    const std::string file = folder + "/" + std::to_string(first + i) + ".jpg";
    std::ofstream(file, std::ios::binary)
        << "\xFF\xD8\xFF\xE0 picture " << first + i << std::string(4000, 'x') << "\xFF\xD9";
    db.AddImageFile(file);
  }
}

TEST(TwoCopiesHelper, Settings) {
  if (!IsHelper("Settings")) GTEST_SKIP() << "run by TwoCopies";
  setenv("XDG_CONFIG_HOME", std::getenv(kFolderVar), 1);
  SetSettingsKeyFor("Two Copies");
  const int first = std::atoi(std::getenv(kFirstVar));
  const auto change = [](const std::string &add, const std::string &remove) {
    UpdateSetting("favourite brand", [&](const std::string *current) {
      TStringList list;
      if (current) list.SetCommaText(*current);
      if (!add.empty()) list.Add(add);
      if (const int i = list.IndexOf(remove); !remove.empty() && i >= 0) list.Delete(i);
      return list.CommaText();
    });
  };
  for (int i = 0; i < kPerCopy; ++i) change(std::to_string(first + i), "");
  change("", std::to_string(first));
}
