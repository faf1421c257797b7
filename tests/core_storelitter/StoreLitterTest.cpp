// What a program killed while it wrote an archive leaves beside it, and what
// the next open removes: only the unfinished writes of this user, and nothing
// while another copy may still be writing. (A store really killed part way is
// in core_killedstore.)
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "UDB61.h"
#include "platform/core/ZipForge.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

class StoreLitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(fs::path(testsupport::SampleCatalogueDir()) / "db61.zip", data.path() / "db61.zip");
    archive = ReadFileBytes(data.file("db61.zip"));
  }
  testsupport::TempDir data;
  std::string archive;
};

TEST_F(StoreLitterTest, OpenRemovesCutOffWritesOfThisUserOnly) {
  const std::string cut = archive.substr(0, archive.size() / 3);
  testsupport::TempDir elsewhere;
  WriteFileBytes(elsewhere.file("target"), cut);
  struct Case {
    const char *name;
    std::string content;
    bool removed;
  };
  std::vector<Case> cases = {
      {"db61.zip.a1b2c3", cut, true},
      {"db61.zip.000000", "", true},
      {"images.zip.zz9yx8", cut, true},
      {"db61.zip.backup", archive, false},     // a whole archive: somebody's copy
      {"db61.zip.notes1", "my notes", false},  // no ZIP at all
      {"db61.zip.a1b2c", cut, false},          // not libzip's pattern
      {"db61.zip.a1b2c3d", cut, false},
      {"db61.zip.a-b_c1", cut, false},
      {"db61.zip.download", cut, false},
      {"other.zip.a1b2c3", cut, false},  // another archive's
  };
  for (const Case &c : cases) WriteFileBytes(data.file(c.name), c.content);
  // A link under the pattern is neither followed nor removed.
  fs::create_symlink(elsewhere.file("target"), data.file("db61.zip.link01"));
  // Another user's file stays (only root can make one here).
  const bool root = ::geteuid() == 0;
  if (root) {
    WriteFileBytes(data.file("db61.zip.f0f0f0"), cut);
    ASSERT_EQ(::chown(data.file("db61.zip.f0f0f0").c_str(), 12345, 12345), 0);
  }

  TDB61 db(data.file("db61.zip"));
  EXPECT_EQ(db.Open(), "");

  for (const Case &c : cases) {
    EXPECT_EQ(fs::exists(data.file(c.name)), !c.removed) << c.name;
    if (!c.removed) {
      EXPECT_EQ(ReadFileBytes(data.file(c.name)), c.content) << c.name;
    }
  }
  EXPECT_TRUE(fs::is_symlink(data.file("db61.zip.link01")));
  EXPECT_EQ(ReadFileBytes(elsewhere.file("target")), cut);
  if (root) {
    EXPECT_TRUE(fs::exists(data.file("db61.zip.f0f0f0")));
  }
  EXPECT_EQ(ReadFileBytes(data.file("db61.zip")), archive);
}

TEST_F(StoreLitterTest, NothingIsRemovedWhileAnotherCopyWrites) {
  const std::string litter = data.file("db61.zip.q7w8e9");
  WriteFileBytes(litter, archive.substr(0, 1000));
  {
    // What every copy holds while it writes in the folder.
    const int fd = ::open(data.str().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    EXPECT_EQ(TZipForge::RemoveStaleTemporaries(data.file("db61.zip")), 0);
    EXPECT_TRUE(fs::exists(litter));
    ::close(fd);
  }
  EXPECT_EQ(TZipForge::RemoveStaleTemporaries(data.file("db61.zip")), 1);
  EXPECT_FALSE(fs::exists(litter));
}

}  // namespace
