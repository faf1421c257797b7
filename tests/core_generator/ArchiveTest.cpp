// The generator's archives: what they hold, that they are reproducible, and that
// the switches and damaged variants do what they say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "GeneratorRun.h"
#include "TestSupport.h"
#include "platform/core/ZipForge.h"

using gentest::ReadArchive;
using gentest::RunGenerator;

namespace {

// Together the four lists name the complete contents of db61.zip. The first test compares the sum
// of their sizes with the number of entries, so a new entry must be added to exactly one of them.
const std::vector<std::string> kTables = {"brand.dbz",       "item.dbz",       "item2item.dbz",
                                          "item2itemVV.dbz", "descriptor.dbz", "identifier.dbz",
                                          "qualifier.dbz",   "reseller.dbz",   "reselleritem.dbz",
                                          "language.dbz",    "statistics.dbz"};
const std::vector<std::string> kIndexes = {"ixbrand.dbz",      "ixitem.dbz",       "ixitem2item.dbz",
                                           "ixdescriptor.dbz", "ixidentifier.dbz", "ixreselleritem.dbz"};
const std::vector<std::string> kLists = {"ean.dbz", "refitem.dbz", "44.dbz", "49.dbz"};
const std::vector<std::string> kOthers = {"comsupplies.dbz", "applogo.jpg", "home.jpg",  "pos.jpg",
                                          "POS.INI",         "Help44.pdf",  "Help49.pdf"};

std::string Db(const std::string &dir) {
  return dir + "/db61.zip";
}
std::string Images(const std::string &dir) {
  return dir + "/images.zip";
}

// Gives the names without their order, for comparing with an entry list whatever its sequence.
std::set<std::string> Names(const std::map<std::string, std::string> &entries) {
  std::set<std::string> s;
  for (const auto &e : entries) s.insert(e.first);
  return s;
}

TEST(GeneratorArchive, HoldsEveryTableIndexListAndFile) {
  const auto &dir = gentest::SharedCatalogueDir();
  auto entries = ReadArchive(Db(dir));
  for (const auto *group : {&kTables, &kIndexes, &kLists, &kOthers})
    for (const auto &name : *group) {
      // The count has to come before entries[name], because the subscript inserts an empty entry
      // for a missing name and would falsify the size compared below.
      ASSERT_TRUE(entries.count(name)) << name;
      EXPECT_FALSE(entries[name].empty()) << name;
    }
  // Every wanted name has been found by now, so equal numbers mean that there is nothing extra.
  EXPECT_EQ(entries.size(), kTables.size() + kIndexes.size() + kLists.size() + kOthers.size());
  // JPEG and PDF signatures.
  for (const char *jpg : {"applogo.jpg", "home.jpg", "pos.jpg"})
    EXPECT_EQ(entries[jpg].substr(0, 2), "\xFF\xD8") << jpg;
  EXPECT_EQ(entries["Help44.pdf"].substr(0, 5), "%PDF-");
  EXPECT_NE(entries["Help49.pdf"].find("%%EOF"), std::string::npos);

  auto pictures = ReadArchive(Images(dir));
  EXPECT_GT(pictures.size(), 20u);
  for (const auto &[name, bytes] : pictures) {
    // A name shorter than four characters makes substr throw, which also fails the test.
    EXPECT_EQ(name.substr(name.size() - 4), ".jpg") << name;
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << name;
  }
}

TEST(GeneratorArchive, EveryEntryIsEncryptedAndNeedsThePassword) {
  const auto &dir = gentest::SharedCatalogueDir();
  for (const auto &path : {Db(dir), Images(dir)}) {
    TZipForge zip;
    zip.FileName = path;
    zip.OpenArchive(TZipForge::kOpenRead);
    for (const auto &name : zip.EntryNames()) {
      TZFArchiveItem item;
      ASSERT_TRUE(zip.FindFirst(name, item)) << name;
      EXPECT_TRUE(item.Encrypted) << name;
      // The low byte holds the DOS attributes, of which 32 is the archive flag; the mask drops
      // whatever the upper bytes carry.
      EXPECT_EQ(item.ExternalFileAttributes & 0xFFu, 32u) << name;
    }
    // Closed first, because ReadArchive opens the same file again.
    zip.CloseArchive();
    EXPECT_THROW(ReadArchive(path, "not the password"), std::exception) << path;
  }
}

TEST(GeneratorArchive, SameSeedGivesTheSameEntriesAnotherSeedOtherOnes) {
  testsupport::TempDir a, b, c;
  ASSERT_EQ(RunGenerator({"--out", a.str(), "--seed", "42", "--items", "250"}), 0);
  ASSERT_EQ(RunGenerator({"--out", b.str(), "--seed", "42", "--items", "250"}), 0);
  ASSERT_EQ(RunGenerator({"--out", c.str(), "--seed", "43", "--items", "250"}), 0);
  // Db and Images have the same signature, so the loop can run the same checks on both archives
  // through a function pointer.
  for (auto archive : {Db, Images}) {
    // The entries come in the same order with the same bytes. (The archive files
    // themselves differ: classic encryption starts every entry with random bytes.)
    EXPECT_EQ(gentest::EntryNames(archive(a.str())), gentest::EntryNames(archive(b.str())));
    // The map is sorted by name and hides the order of the entries, which is why the names are
    // compared separately above.
    EXPECT_EQ(ReadArchive(archive(a.str())), ReadArchive(archive(b.str())));
  }
  auto one = ReadArchive(Db(a.str())), other = ReadArchive(Db(c.str()));
  EXPECT_NE(one["item.dbz"], other["item.dbz"]);
  // The settings do not depend on the seed, unlike the item table.
  EXPECT_EQ(one["POS.INI"], other["POS.INI"]);
}

TEST(GeneratorArchive, SizeFollowsTheItemCount) {
  testsupport::TempDir small, large;
  ASSERT_EQ(RunGenerator({"--out", small.str(), "--items", "100"}), 0);
  ASSERT_EQ(RunGenerator({"--out", large.str(), "--items", "3000"}), 0);
  auto s = ReadArchive(Db(small.str())), l = ReadArchive(Db(large.str()));
  // There are thirty times as many items, but only more than fivefold growth is asked for, which
  // leaves room for parts that do not grow with the count.
  EXPECT_GT(l["item.dbz"].size(), 5 * s["item.dbz"].size());
  EXPECT_GT(l["item2item.dbz"].size(), 5 * s["item2item.dbz"].size());
}

TEST(GeneratorArchive, SwitchesLeaveOutIndexesAndLists) {
  testsupport::TempDir noIx, noLists;
  ASSERT_EQ(RunGenerator({"--out", noIx.str(), "--seed", "7", "--no-indexes"}), 0);
  ASSERT_EQ(RunGenerator({"--out", noLists.str(), "--seed", "7", "--no-lists"}), 0);
  // The shared catalogue stands in for a full run, which works only as long as it is made with
  // seed 7 and the same item count as the two runs here.
  auto full = ReadArchive(Db(gentest::SharedCatalogueDir()));
  auto a = ReadArchive(Db(noIx.str())), b = ReadArchive(Db(noLists.str()));
  // Each switch must touch its own group only, so every name is looked for in both archives,
  // missing in one and present in the other.
  for (const auto &n : kIndexes) {
    EXPECT_FALSE(a.count(n)) << n;
    EXPECT_TRUE(b.count(n)) << n;
  }
  for (const auto &n : kLists) {
    EXPECT_TRUE(a.count(n)) << n;
    EXPECT_FALSE(b.count(n)) << n;
  }
  // Leaving parts out changes nothing else.
  for (const auto *group : {&kTables, &kOthers})
    for (const auto &n : *group) {
      EXPECT_EQ(a[n], full[n]) << n;
      EXPECT_EQ(b[n], full[n]) << n;
    }
}

TEST(GeneratorArchive, WrongPasswordVariantOpensButCannotBeRead) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--seed", "7", "--damage", "wrong-password"}), 0);
  for (const auto &path : {Db(dir.str()), Images(dir.str())}) {
    auto names = gentest::EntryNames(path);  // the directory is readable
    EXPECT_FALSE(names.empty());
    // ZIP encryption of this kind covers the data of an entry but not its name, so the wrong
    // password shows only when the contents are read.
    EXPECT_THROW(ReadArchive(path), std::exception) << path;
  }
}

TEST(GeneratorArchive, DamagedEntryVariantSpoilsOnlyTheItemTable) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--seed", "7", "--damage", "damaged-entry"}), 0);
  auto full = ReadArchive(Db(gentest::SharedCatalogueDir()));
  // The entries are extracted one at a time, because ReadArchive fetches them all in one call and
  // the error at item.dbz would hide the others.
  TZipForge zip;
  zip.FileName = Db(dir.str());
  zip.OpenArchive(TZipForge::kOpenRead);
  auto names = zip.EntryNames();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), Names(full));
  for (const auto &name : names) {
    if (name == "item.dbz") {
      EXPECT_THROW(zip.ExtractToString(name), std::exception);
    } else {
      EXPECT_EQ(zip.ExtractToString(name), full[name]) << name;
    }
  }
  zip.CloseArchive();
}

TEST(GeneratorArchive, CutTableVariantEndsTheItemTableInsideARecord) {
  testsupport::TempDir dir;
  ASSERT_EQ(RunGenerator({"--out", dir.str(), "--seed", "7", "--damage", "cut-table"}), 0);
  auto full = ReadArchive(Db(gentest::SharedCatalogueDir()));
  auto cut = ReadArchive(Db(dir.str()));
  const std::string &a = cut["item.dbz"], &b = full["item.dbz"];
  ASSERT_LT(a.size(), b.size());
  // The cut table must be an exact beginning of the full one, shortened but not altered.
  EXPECT_EQ(b.compare(0, a.size(), a), 0);
  // The index still names the cut record, whose start lies inside the cut table.
  const std::string &ix = cut["ixitem.dbz"];
  ASSERT_GE(ix.size(), 8u);
  std::uint32_t lastPos = 0;
  // The last four bytes of the index are the start of a record in the item table. memcpy reads
  // them without needing alignment, in the byte order of the machine.
  std::memcpy(&lastPos, ix.data() + ix.size() - 4, 4);
  EXPECT_LT(lastPos, a.size());
  // Both sides count from the start of that record. If it began at 1000, with the full table
  // ending at 1100 and the cut one at 1050, 100 bytes would face 50. The check before this one
  // matters, since the unsigned difference would wrap if the record began behind the cut.
  EXPECT_GT(b.size() - lastPos, a.size() - lastPos);
  for (const auto &[name, bytes] : full) {
    if (name != "item.dbz") {
      EXPECT_EQ(cut[name], bytes) << name;
    }
  }
}

TEST(GeneratorArchive, BadCommandLinesFailWithoutWriting) {
  testsupport::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--seed", "1"},
      {"--out", dir.str(), "--items", "0"},
      {"--out", dir.str(), "--items", "many"},
      {"--out", dir.str(), "--damage", "everything"},
      {"--out", dir.str(), "--variant", "odd"},
      {"--out", dir.str(), "--bogus"},
      {"--out"},
  };
  // Refused are a missing --out or one without its folder, a count that is 0 or no number, and
  // unknown values or switches. Each has to end with exit code 2, not just any failure.
  for (const auto &args : cases) {
    EXPECT_EQ(RunGenerator(args), 2) << (args.empty() ? std::string("(none)") : args.back());
  }
  // The cases that name a folder all share this one, so a single look at the end covers them.
  EXPECT_FALSE(std::filesystem::exists(Db(dir.str())));
}

}  // namespace
