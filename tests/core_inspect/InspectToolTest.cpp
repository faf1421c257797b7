// The inspection tool run as a program on generated catalogues.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  int status = -1;
  std::string out, err;
};

// Runs a program of the build folder (no shell), keeping both outputs.
Output RunTool(const std::string &tool, const std::vector<std::string> &args,
               const testsupport::TempDir &dir) {
  // Every run in the same folder uses these two names, so the files are read back before returning
  // and two runs on one folder must not overlap.
  const std::string outFile = dir.file("stdout.txt"), errFile = dir.file("stderr.txt");
  const int status = testsupport::RunTool(tool, args, {.in = "/dev/null", .out = outFile, .err = errFile});
  return {status, testsupport::ReadFileBytes(outFile), testsupport::ReadFileBytes(errFile)};
}

// Keeps empty parts, since an empty field still counts as a column: "a\t\tb" gives "a", "" and
// "b". N separators give N + 1 parts, and empty text gives one empty part.
std::vector<std::string> Split(const std::string &text, char by) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1)
    parts.push_back(text.substr(from, at - from));
  parts.push_back(text.substr(from));
  return parts;
}

// Lines of the tool's output by item id; every line has its six fields.
std::map<int, std::vector<std::string>> ByItemId(const std::string &out) {
  std::map<int, std::vector<std::string>> rows;
  std::vector<std::string> lines = Split(out, '\n');
  EXPECT_EQ(lines.back(), "");  // the last line ends too
  // Drops the empty part after the last newline, which would fail the field count below.
  lines.pop_back();
  for (const std::string &line : lines) {
    const auto fields = Split(line, '\t');
    EXPECT_EQ(fields.size(), 6u) << line;
    // A failed EXPECT does not stop the loop, so this check keeps fields[1] in range. The fields
    // are row, id, name, EAN, references and supplies. A repeated id would keep only its last
    // line.
    if (fields.size() == 6) rows[std::stoi(fields[1])] = fields;
  }
  return rows;
}

std::vector<std::string> Entries(const std::string &archive) {
  TZipForge zip;
  zip.FileName = archive;
  zip.OpenArchive(TZipForge::kOpenRead);
  std::vector<std::string> names = zip.EntryNames();
  zip.CloseArchive();
  // Sorted because the callers look names up with std::binary_search.
  std::sort(names.begin(), names.end());
  return names;
}

// One catalogue, generated before the first test, serves the whole suite. Tests that need a
// damaged or incomplete archive generate it in a subfolder of their own, so the full one remains
// the reference to compare with.
class InspectTool : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Must exist before the generator runs, because RunTool puts its output files in this folder
    // too.
    dir_ = new testsupport::TempDir;
    ASSERT_EQ(RunTool("gen-sample-catalogue", {"--out", dir_->file("full"), "--items", "300"}, *dir_).status,
              0);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static std::string Full() { return dir_->file("full") + "/db61.zip"; }
  static testsupport::TempDir *dir_;
};
testsupport::TempDir *InspectTool::dir_ = nullptr;

TEST_F(InspectTool, PrintsEveryItemRecordInTheChosenLanguage) {
  struct Case {
    int id;
    std::vector<std::string> english, german;  // row left out: the rest of the line
  };
  // The texts are fields 2 to 5 of a line: name, EAN, references, supplies. An empty name, as for
  // 16000002, means that the name is not compared, only that the English one is not empty.
  const std::vector<Case> cases = {
      {10000003,
       {"Ink cartridge black, 220 pages 9 ml", "4000100000036", "", "16000001"},
       {"Tintenpatrone schwarz, 220 Seiten 9 ml", "4000100000036", "", "16000001"}},
      {10000005,
       {"Value pack Ink cartridge cyan, magenta, yellow, 3 x 13 ml", "", "", "16000005"},
       {"Tintenpatrone cyan, magenta, gelb, 3 x 13 ml", "", "", "16000005"}},
      {16000002, {"", "4000160000021", "10000003", ""}, {"", "4000160000021", "10000003", ""}},
      // Windows-1252 bytes come out unchanged.
      {7000001,
       {"Office printers", "", "", ""},
       {"B\xFC"
        "rodrucker",
        "", "", ""}},
  };

  const Output en = RunTool("catalogue-inspect", {Full()}, *dir_);
  const Output de = RunTool("catalogue-inspect", {Full(), "--language", "49"}, *dir_);
  ASSERT_EQ(en.status, 0) << en.err;
  ASSERT_EQ(de.status, 0) << de.err;
  EXPECT_EQ(en.err, "");
  auto enRows = ByItemId(en.out), deRows = ByItemId(de.out);

  // The same rows in the same order as the catalogue object reads them.
  TDB61 db(Full());
  ASSERT_EQ(db.Open(), "");
  // Item names depend on the loaded language, so 49 has to be loaded before the records are read
  // to match the output of the German run.
  ASSERT_EQ(db.LoadLanguage(49), "");
  std::string expected;
  db.Items.SetPosition(0);
  recItem r;
  while (!db.Items.Eof() && db.Items.ReadRecordTo(r))
    expected += std::to_string(r.Row) + "\t" + std::to_string(r.Id) + "\t" + db.GetItemName(r) + "\t" +
                db.GetItemEAN(r) + "\t" + db.GetItemRefs(r) + "\t" + db.GetItemComSupplies(r) + "\n";
  // Compares the whole output byte for byte, which covers order, separators and line ends. The
  // English run is checked only by row count and by the cases below.
  EXPECT_EQ(de.out, expected);
  EXPECT_EQ(enRows.size(), deRows.size());
  EXPECT_GT(enRows.size(), 300u);

  for (const Case &c : cases) {
    // Stops here when an id is missing: operator[] would add an empty row, and begin() + 2 would
    // then point past its end.
    ASSERT_TRUE(enRows.count(c.id)) << c.id;
    ASSERT_TRUE(deRows.count(c.id)) << c.id;
    // Skips row and id, leaving the four fields that the cases list.
    const std::vector<std::string> en4(enRows[c.id].begin() + 2, enRows[c.id].end());
    const std::vector<std::string> de4(deRows[c.id].begin() + 2, deRows[c.id].end());
    if (c.english[0].empty()) {
      EXPECT_NE(en4[0], "") << c.id;  // a name of its own, only the lists matter here
      EXPECT_EQ(std::vector(en4.begin() + 1, en4.end()), std::vector(c.english.begin() + 1, c.english.end()));
      EXPECT_EQ(std::vector(de4.begin() + 1, de4.end()), std::vector(c.german.begin() + 1, c.german.end()));
    } else {
      EXPECT_EQ(en4, c.english) << c.id;
      EXPECT_EQ(de4, c.german) << c.id;
    }
    // The row number belongs to the record and must not change with the language.
    EXPECT_EQ(enRows[c.id][0], deRows[c.id][0]);
  }
  const auto printers = Split(enRows[10000001][5], ',');
  EXPECT_EQ(printers, (std::vector<std::string>{"16000001", "16000005", "16000006"}));
}

TEST_F(InspectTool, FailuresGoToStandardErrorWithExitOne) {
  ASSERT_EQ(RunTool("gen-sample-catalogue", {"--out", dir_->file("bad"), "--damage", "wrong-password"}, *dir_)
                .status,
            0);
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errStart;
  };
  // A failed open ends with status 1, whether the file is missing or the password is wrong, and
  // also with --language or --seek. Bad arguments end with status 2, and those cases name the
  // intact archive or none, so the failure cannot come from the data.
  const std::string bad = dir_->file("bad") + "/db61.zip", none = dir_->file("none") + "/db61.zip";
  const std::vector<Case> cases = {
      {{none}, 1, "Error opening database: File " + none + " not found."},
      {{bad}, 1, "Error opening database: "},
      {{bad, "--language", "49"}, 1, "Error opening database: "},
      {{bad, "--seek"}, 1, "Error opening database: "},
      {{Full(), "--language", "256"}, 2, "usage: "},
      {{Full(), "--language", "4x"}, 2, "usage: "},
      {{Full(), "--language"}, 2, "usage: "},
      {{Full(), "--seek", "--stats"}, 2, "usage: "},
      {{}, 2, "usage: "},
  };
  for (const Case &c : cases) {
    std::string line;
    for (const auto &a : c.args) line += a + " ";
    const Output o = RunTool("catalogue-inspect", c.args, *dir_);
    EXPECT_EQ(o.status, c.status) << line;
    // Only the start is compared, so the detail after "Error opening database: " may vary for the
    // damaged archive. Standard output must stay empty, so that no partial rows come before an
    // error.
    EXPECT_TRUE(o.err.starts_with(c.errStart)) << line << ": " << o.err;
    EXPECT_TRUE(o.err.ends_with("\n")) << line;
    EXPECT_EQ(o.out, "") << line;
  }
}

TEST_F(InspectTool, StatisticsStayASwitch) {
  const Output o = RunTool("catalogue-inspect", {Full(), "--stats"}, *dir_);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_NE(o.out.find("Sample catalogue"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("item2item"), std::string::npos);
}

// An archive without indexes and lists gets them stored back by the first
// opens (one language each); later opens take them from the archive.
TEST_F(InspectTool, StoresIndexesAndListsBackAndLaterExtractsThem) {
  const std::string folder = dir_->file("bare"), bare = folder + "/db61.zip";
  // Uses the same item count as the full catalogue and likewise passes no seed, so the outputs of
  // both can be compared as a whole.
  ASSERT_EQ(RunTool("gen-sample-catalogue", {"--out", folder, "--items", "300", "--no-indexes", "--no-lists"},
                    *dir_)
                .status,
            0);
  const std::vector<std::string> stored = {dbnames::kIxBrand,
                                           dbnames::kIxItem,
                                           dbnames::kIxItem2Item,
                                           dbnames::kIxDescriptor,
                                           dbnames::kIxIdentifier,
                                           dbnames::kIxResellerItem,
                                           dbnames::kEan,
                                           dbnames::kRefItem,
                                           "44.dbz",
                                           "49.dbz"};
  // Proves that the entries are really absent at first; otherwise the checks after the opens would
  // pass without anything having been stored.
  const auto before = Entries(bare);
  for (const auto &name : stored)
    EXPECT_FALSE(std::binary_search(before.begin(), before.end(), name)) << name;

  // The first opens build what is missing and print what the full archive prints.
  const Output en = RunTool("catalogue-inspect", {bare}, *dir_);
  ASSERT_EQ(en.status, 0) << en.err;
  EXPECT_EQ(en.out, RunTool("catalogue-inspect", {Full()}, *dir_).out);
  auto after = Entries(bare);
  // The run without --language must add all of these except 49.dbz, so that entry is expected to
  // be absent until the German run below.
  for (const auto &name : stored)
    EXPECT_EQ(std::binary_search(after.begin(), after.end(), name), name != "49.dbz") << name;
  const Output de = RunTool("catalogue-inspect", {bare, "--language", "49"}, *dir_);
  ASSERT_EQ(de.status, 0) << de.err;
  EXPECT_EQ(de.out, RunTool("catalogue-inspect", {Full(), "--language", "49"}, *dir_).out);
  after = Entries(bare);
  for (const auto &name : stored) EXPECT_TRUE(std::binary_search(after.begin(), after.end(), name)) << name;
  // The archive grew by exactly these ten entries, so the opens left no other entry and no second
  // copy behind.
  EXPECT_EQ(after.size(), before.size() + stored.size());

  // Nothing is missing now: a further open leaves the archive as it is (every
  // rewrite would give new encryption bytes).
  const std::string bytes = testsupport::ReadFileBytes(bare);
  EXPECT_EQ(RunTool("catalogue-inspect", {bare}, *dir_).status, 0);
  EXPECT_EQ(RunTool("catalogue-inspect", {bare, "--language", "49"}, *dir_).status, 0);
  EXPECT_EQ(testsupport::ReadFileBytes(bare), bytes);

  // And the stored list is what the next open uses: a line changed in the
  // archive shows in the output.
  std::string names;
  {
    // The archive is closed at the end of this block, before the tool opens it. The string is
    // declared outside, so the buffer passed to AddFromBuffer is still alive when CloseArchive
    // runs.
    TZipForge zip;
    zip.FileName = bare;
    zip.OpenArchive(TZipForge::kOpenReadWrite);
    names = zip.ExtractToString("44.dbz");
    // Text put at the very start of the list lands in front of the name that the tool prints on
    // its first line.
    names.insert(0, "MARKED ");
    zip.AddFromBuffer("44.dbz", names.data(), names.size());
    zip.CloseArchive();
  }
  const Output marked = RunTool("catalogue-inspect", {bare}, *dir_);
  ASSERT_EQ(marked.status, 0) << marked.err;
  // Splitting the earlier output at tabs gives row and id of its first line as parts 0 and 1. The
  // same line must now continue with the marker, which a list rebuilt from the records would not
  // contain.
  EXPECT_TRUE(marked.out.starts_with(Split(en.out, '\t')[0] + "\t" + Split(en.out, '\t')[1] + "\tMARKED "))
      << marked.out.substr(0, 200);
}

}  // namespace
