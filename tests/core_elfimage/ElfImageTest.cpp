#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "platform/core/ElfImage.h"

namespace fs = std::filesystem;

// The test program itself is an ELF file of known layout: appending bytes must
// not move the bare image size, and a cut file is not an image.
TEST(ElfImage, BareSizeIgnoresAppendedBytesAndRejectsCutFiles) {
  testsupport::TempDir dir;
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  auto bare = elfimage::BareImageSize(self);
  ASSERT_TRUE(bare.has_value());

  const std::string copy = dir.file("copy");
  fs::copy_file(self, copy);
  fs::resize_file(copy, *bare);
  EXPECT_EQ(elfimage::BareImageSize(copy), bare);
  {
    std::ofstream out(copy, std::ios::binary | std::ios::app);
    out << std::string(440, 'x');
  }
  EXPECT_EQ(elfimage::BareImageSize(copy), bare);
  fs::resize_file(copy, *bare - 1);
  EXPECT_FALSE(elfimage::BareImageSize(copy).has_value());

  std::ofstream(dir.file("text")) << "not a program";
  EXPECT_FALSE(elfimage::BareImageSize(dir.file("text")).has_value());
  EXPECT_FALSE(elfimage::BareImageSize(dir.file("missing")).has_value());
}
