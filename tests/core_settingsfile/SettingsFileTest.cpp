#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "platform/core/Registry.h"

namespace fs = std::filesystem;

namespace {

class SettingsFile : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", dir_.str().c_str(), 1);
    fs::create_directories(dir_.path() / "vimora");
  }
  void Write(const std::string &text) { std::ofstream(dir_.path() / "vimora" / "hkcu.reg") << text; }
  static std::string Read(const std::string &key, const std::string &name) {
    TRegistry reg;
    if (!reg.OpenKeyReadOnly(key)) return "<no key>";
    if (!reg.ValueExists(name)) return "<no value>";
    return reg.ReadString(name);
  }
  testsupport::TempDir dir_;
};

// Keys and values are found by name whatever their place in the file, also
// after others before them were removed.
TEST_F(SettingsFile, KeysAndValuesAreFoundAfterOthersWereRemovedOrRepeated) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "[K\\" + std::to_string(i) + "]\nv=s:" + std::to_string(i) + "\n";
  text += "[Many]\n";
  for (int i = 0; i < 300; ++i) text += "n" + std::to_string(i) + "=s:" + std::to_string(i) + "\n";
  // A key repeated in another case gathers its values; a repeated value's last text wins.
  text += "[k\\7]\nw=s:again\nV=s:last\n";
  Write(text);

  EXPECT_EQ(Read("\\K\\7", "v"), "last");
  EXPECT_EQ(Read("\\K\\7", "W"), "again");
  EXPECT_EQ(Read("\\many", "N299"), "299");

  TRegistry reg;
  ASSERT_TRUE(reg.DeleteKey("\\K\\100"));
  ASSERT_TRUE(reg.OpenKey("\\Many", false));
  ASSERT_TRUE(reg.DeleteValue("n10"));
  reg.WriteString("n11", "changed");
  reg.WriteString("added", "new");
  reg.CloseKey();

  const struct {
    const char *key, *name, *value;
  } expected[] = {
      {"\\K\\99", "v", "99"},   {"\\K\\100", "v", "<no key>"}, {"\\K\\101", "v", "101"},
      {"\\K\\299", "v", "299"}, {"\\Many", "n9", "9"},         {"\\Many", "n10", "<no value>"},
      {"\\Many", "n11", "changed"}, {"\\Many", "n299", "299"}, {"\\Many", "ADDED", "new"},
  };
  for (const auto &e : expected) EXPECT_EQ(Read(e.key, e.name), e.value) << e.key << " " << e.name;
  // And within one change: a key added after a removal lands where it is found.
  ASSERT_TRUE(reg.DeleteKey("\\K\\0"));
  ASSERT_TRUE(reg.OpenKey("\\K\\new", true));
  reg.WriteString("v", "fresh");
  EXPECT_EQ(Read("\\K\\new", "v"), "fresh");
  EXPECT_EQ(Read("\\K\\1", "v"), "1");
}

}  // namespace
