// The settings file is outside input: whatever stands at its path must neither
// hang the start nor be replaced blindly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "platform/core/Registry.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFileBytes;

// Gives each test a configuration folder of its own, so the user's real settings are not touched.
// The variable is set before the path is asked for.
class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir.str().c_str(), 1);
    SetSettingsKeyFor("Hostile");
    fs::create_directories(dir.path() / "vimora");
    path = RegistryFileOf(HKEY_CURRENT_USER);
  }
  testsupport::TempDir dir;
  std::string path;
};

}  // namespace

TEST_F(SettingsFile, ASymlinkStaysAndItsTargetIsWritten) {
  const std::string target = dir.file("elsewhere/real.reg");
  fs::create_directories(dir.path() / "elsewhere");
  fs::create_symlink("../elsewhere/real.reg", path);  // relative, and dangling until the first write
  WriteSetting("Language", "49");
  WriteSetting("reseller", "7");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_EQ(ReadSetting("Language"), "49");
  EXPECT_NE(ReadFileBytes(target).find("reseller=s:7"), std::string::npos);
  // Nothing of ours is left beside the link instead of the target.
  for (const auto &entry : fs::directory_iterator(dir.path() / "vimora"))
    EXPECT_TRUE(entry.path() == path || entry.path().string() == path + ".lock") << entry.path();
}

TEST_F(SettingsFile, AFifoOrDeviceReadsAsMissingAndIsNeverReplaced) {
  struct Case {
    const char *what;
    bool (*make)(const std::string &path);
  };
  const Case cases[] = {
      {"fifo", [](const std::string &p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
      {"link to a device", [](const std::string &p) { return ::symlink("/dev/zero", p.c_str()) == 0; }},
      {"folder", [](const std::string &p) { return ::mkdir(p.c_str(), 0700) == 0; }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    // Clears the object of the previous case. The error code form does not throw when nothing is
    // there, as in the first round.
    fs::remove(path, ec);
    ASSERT_TRUE(c.make(path));
    // symlink_status does not follow links, so the link itself is compared and not the device
    // behind it.
    const auto type = fs::symlink_status(path).type();
    // Opening a FIFO for reading would block here until a writer came.
    EXPECT_EQ(ReadSetting("Language"), "");
    EXPECT_FALSE(ReadSettingBool("POS_Ink"));
    EXPECT_THROW(WriteSetting("Language", "49"), ERegistryException);
    EXPECT_EQ(fs::symlink_status(path).type(), type);
  }
}

TEST_F(SettingsFile, AnOversizedFileReadsAsDamagedAndMovesAsideAtTheNextWrite) {
  {
    // The block closes the stream, so the size taken below is that of the complete file.
    std::ofstream out(path, std::ios::binary);
    out << "[Software\\Hostile]\nLanguage=s:33\n";
    // Adds 3 * 1048576 bytes. The valid Language entry comes first, so an empty result shows that
    // the file is refused as a whole.
    out << std::string(3 << 20, ';');
  }
  const auto size = fs::file_size(path);
  EXPECT_EQ(ReadSetting("Language"), "");
  WriteSetting("reseller", "5");
  EXPECT_EQ(ReadSetting("reseller"), "5");
  EXPECT_LT(fs::file_size(path), 1024u);
  // The old file must survive in full under the new name.
  EXPECT_EQ(fs::file_size(path + ".damaged"), size);
}
