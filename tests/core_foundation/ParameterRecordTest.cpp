/*
 * Checks how a parameter record is scrambled, read from a file and turned into the registry key
 * under which settings live. A sample record goes through EncodeParamRecord, is written to a
 * temporary file, and comes back through ReadParamRecord or ReadParamFile, which also set the
 * settings key from the product name they read. The later tests use ReadSetting, WriteSetting and
 * their Bool forms under that key. The key is state shared by the whole process, so the fixture
 * sets it back after each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "FoundationTestUtil.h"
#include "ParamRecordChecks.h"
#include "UApplicationParameter.h"
#include "UTools.h"
#include "build_config.h"
#include "platform/core/Registry.h"

namespace {

// Starts from the default record, so fields not assigned here keep their build values. One address
// is filled and one empty, which takes the encoder through both cases.
TApplicationParameter SampleRecord() {
  TApplicationParameter r = DefaultParameterRecord();
  r.ProductName.assign("Shop Catalogue");
  r.UpdateUrl.assign("http://upd.example/v6");
  r.PictureUrl.assign("");
  // The pattern 1, 8, 15 and so on differs from byte to byte, so a shifted or dropped byte shows
  // up in the comparison.
  for (std::size_t i = 0; i < sizeof r.Reserved; ++i) r.Reserved[i] = static_cast<std::uint8_t>(i * 7 + 1);
  // Bytes without a meaning get values other than zero too, because the round trip has to keep
  // them as well.
  r.Unused330 = 0xAB;
  r.Padding331 = 0xCD;
  return r;
}

std::string Bytes(const std::array<unsigned char, kParameterRecordSize> &a) {
  return std::string(reinterpret_cast<const char *>(a.data()), a.size());
}

// Compares raw memory, so bytes behind the end of a short text count as well, not just the texts
// themselves.
void ExpectSameRecord(const TApplicationParameter &a, const TApplicationParameter &b) {
  EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace

class ParameterRecordTest : public SettingsRootsTest {
 protected:
  // Reading a record changes the settings key; without this step the next test would start under
  // the key of the last product name read.
  void TearDown() override { SetSettingsKeyFor(build_config::kParamProductName); }
};

TEST_F(ParameterRecordTest, DefaultRecordCarriesTheBuildSettings) {
  testsupport::ExpectBuildSettings(DefaultParameterRecord());
}

TEST_F(ParameterRecordTest, StoredAddressesAreKMinusEachCharacter) {
  const TApplicationParameter plain = SampleRecord();
  const auto stored = EncodeParamRecord(plain);
  const std::string url = "http://upd.example/v6";
  // UpdateUrl has its length at 128 and its 100 characters at 129 to 228; PictureUrl follows with
  // its length at 229 and ends at 329.
  EXPECT_EQ(stored[128], url.size());  // length byte stays plain
  for (std::size_t i = 0; i < url.size(); ++i)
    EXPECT_EQ(stored[129 + i], static_cast<unsigned char>(build_config::kAddressScrambleK - url[i])) << i;
  EXPECT_EQ(stored[229], 0);  // an empty address stays empty
  // Everything but the two addresses is stored as it is.
  EXPECT_EQ(std::memcmp(stored.data(), &plain, 128), 0);
  // The tail runs from byte 330 to the end of the record: 330 + 110 = 440 bytes.
  EXPECT_EQ(std::memcmp(stored.data() + 330, reinterpret_cast<const unsigned char *>(&plain) + 330, 110), 0);
  ExpectSameRecord(DecodeParamRecord(stored), plain);
}

TEST_F(ParameterRecordTest, ReadsTheRecordBehindTheImageAndSetsTheSettingsKey) {
  const TApplicationParameter plain = SampleRecord();
  const std::string image(5000, '\x7F');
  const std::string file = dir.file("program");
  // The record lies between 5000 image bytes and an archive, so the reader has to start at the
  // offset and stop after one record.
  WriteFileBytes(file, image + Bytes(EncodeParamRecord(plain)) + "PK\x03\x04 archive behind");

  TApplicationParameter read{};
  ReadParamRecord(file, static_cast<std::int64_t>(image.size()), read);
  ExpectSameRecord(read, plain);
  EXPECT_EQ(read.UpdateUrl.str(), "http://upd.example/v6");
  EXPECT_EQ(read.PictureUrl.str(), "");
  EXPECT_EQ(SettingsKey(), "\\Software\\Shop Catalogue");

  const std::string recFile = dir.file("params.rec");
  TApplicationParameter other = plain;
  other.ProductName.assign("Params File");
  WriteFileBytes(recFile, Bytes(EncodeParamRecord(other)));
  ReadParamFile(recFile, read);
  ExpectSameRecord(read, other);
  EXPECT_EQ(SettingsKey(), "\\Software\\Params File");
}

// "\Software\" has 10 characters, so with a name of 102 the key would be 112 long. The last two
// characters are cut from the key, while the record keeps the full name.
TEST_F(ParameterRecordTest, LongProductNameCutsTheKeyTo110Characters) {
  TApplicationParameter r = SampleRecord();
  const std::string name(102, 'N');
  r.ProductName.assign(name);
  const std::string file = dir.file("long.rec");
  WriteFileBytes(file, Bytes(EncodeParamRecord(r)));
  TApplicationParameter read{};
  ReadParamFile(file, read);
  EXPECT_EQ(read.ProductName.str(), name);
  EXPECT_EQ(SettingsKey().size(), 110u);
  EXPECT_EQ(SettingsKey(), ("\\Software\\" + name).substr(0, 110));
}

TEST_F(ParameterRecordTest, OverlongStoredLengthsStayInsideTheirFields) {
  auto stored = EncodeParamRecord(SampleRecord());
  stored[128] = 255;  // claims more than the 100 characters the field holds
  // This is the length byte of the next field. A decoder that believed the 255 would run past byte
  // 228 and change it.
  const auto after = stored[229];
  TApplicationParameter r = DecodeParamRecord(stored);
  EXPECT_EQ(r.UpdateUrl.str().size(), 100u);
  EXPECT_EQ(reinterpret_cast<const unsigned char *>(&r)[229], after);
}

TEST_F(ParameterRecordTest, MissingOrShortFilesFailWithTheFileSystemsText) {
  TApplicationParameter r{};
  struct Case {
    std::string file;
    std::int64_t offset;
    const char *text;
  };
  const std::string shortFile = dir.file("short");
  // One byte less than the 440 a record needs.
  WriteFileBytes(shortFile, std::string(439, 'x'));
  const std::string exact = dir.file("exact");
  WriteFileBytes(exact, std::string(1000, 'x'));
  // The offsets sit on the boundary: 561 + 440 is 1001, one more than the file's 1000 bytes, while
  // 560 + 440 fits exactly and is read below without an error.
  const Case cases[] = {
      {dir.file("missing"), 0, "No such file or directory"},
      {shortFile, 0, "end of file"},
      {exact, 561, "end of file"},
      {exact, 5000, "end of file"},
      {exact, -1, "Invalid argument"},
      {dir.str(), 0, "Is a directory"},
  };
  for (const Case &c : cases) {
    try {
      ReadParamRecord(c.file, c.offset, r);
      // Records the failure but lets the loop go on to the remaining cases.
      ADD_FAILURE() << c.file << " at " << c.offset << " was read";
    } catch (const EInOutError &e) {
      EXPECT_NE(std::string(e.what()).find(c.text), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
  }
  EXPECT_NO_THROW(ReadParamRecord(exact, 560, r));
  EXPECT_THROW(ReadParamFile(shortFile, r), EInOutError);
}

TEST_F(ParameterRecordTest, SettingsReadEmptyOrNoWhenMissingOrOfTheWrongType) {
  SetSettingsKeyFor("Settings Test");
  EXPECT_EQ(ReadSetting("DataPath"), "");  // no key yet
  EXPECT_FALSE(ReadSettingBool("POS_Ink"));

  WriteSetting("Language", "44");  // creates the key
  EXPECT_TRUE(TRegistry().KeyExists("\\Software\\Settings Test"));
  EXPECT_EQ(ReadSetting("Language"), "44");
  EXPECT_EQ(ReadSetting("language"), "44");
  EXPECT_EQ(ReadSetting("DataPath"), "");
  EXPECT_FALSE(ReadSettingBool("Language"));  // a text is not a yes

  WriteSettingBool("POS_Ink", true);
  WriteSettingBool("POS_Toner", false);
  EXPECT_TRUE(ReadSettingBool("POS_Ink"));
  EXPECT_FALSE(ReadSettingBool("POS_Toner"));
  EXPECT_EQ(ReadSetting("POS_Ink"), "");  // an integer is not a text

  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly(SettingsKey()));
  EXPECT_EQ(reg.ReadInteger("POS_Ink"), 1);
  EXPECT_EQ(reg.ReadInteger("POS_Toner"), 0);
  // The key was opened for reading only, so it has to be opened again before a write.
  ASSERT_TRUE(reg.OpenKey(SettingsKey(), false));
  // A number other than 0 and 1 still reads as true.
  reg.WriteInteger("POS_TTR", 5);
  EXPECT_TRUE(ReadSettingBool("POS_TTR"));
}

TEST_F(ParameterRecordTest, FailedSettingWritesReachTheCaller) {
  SetSettingsKeyFor("Blocked");
  WriteFileBytes(dir.file("blocker"), "x");
  // The configuration folder is now a plain file, so nothing can be created below it. Writes must
  // throw, while reads fall back to empty and false.
  ScopedEnv blocked("XDG_CONFIG_HOME", dir.file("blocker"));
  EXPECT_THROW(WriteSetting("Directory", "/opt/x/"), ERegistryException);
  EXPECT_THROW(WriteSettingBool("POS_OEM", true), ERegistryException);
  EXPECT_EQ(ReadSetting("Directory"), "");
  EXPECT_FALSE(ReadSettingBool("POS_OEM"));
}
