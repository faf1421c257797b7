/*
 * Runs the built paramrec tool as a child process and checks the files it leaves, its output and
 * its exit code. Each test works in its own temporary directory, mostly on a copy of this test
 * program with junk behind the image. The parameter record is 440 bytes long and starts where the
 * bare image ends, so the tests measure that size first and read the record back from there with
 * ReadParamRecord. Exit code 1 stands for files the tool cannot use, 2 for wrong arguments. The
 * last test looks at the built vimora program instead of running the tool.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "ParamRecordChecks.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "UTools.h"
#include "build_config.h"
#include "platform/core/ElfImage.h"
#include "platform/core/ProgramLayout.h"

namespace fs = std::filesystem;

namespace {

struct ToolRun {
  // Stays -1 when the tool could not be run at all, which no test takes for one of the tool's own
  // codes 0, 1 and 2.
  int exitCode = -1;
  std::string out, err;
};

// Runs the built tool without a shell; output goes through files.
ToolRun Paramrec(const testsupport::TempDir &dir, const std::vector<std::string> &args) {
  // Runs in one directory share these two names, so the texts are read into the result before a
  // next run can replace them.
  const std::string out = dir.file("tool.out"), err = dir.file("tool.err");
  ToolRun run;
  try {
    run.exitCode = testsupport::RunTool("paramrec", args, {.in = "", .out = out, .err = err});
  } catch (const std::exception &e) {
    // The reason lands in err because the assertions print err when the exit code is wrong.
    run.err = e.what();
    return run;
  }
  run.out = testsupport::ReadFileBytes(out);
  run.err = testsupport::ReadFileBytes(err);
  return run;
}

// An offset beyond the end of the file throws std::out_of_range; a count reaching beyond the end
// just gives fewer bytes.
std::string Bytes(const std::string &path, std::int64_t offset, std::int64_t count) {
  const std::string all = testsupport::ReadFileBytes(path);
  return all.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

// A program image to work on: this test program, with some stale tail behind it.
std::string ProgramCopy(const testsupport::TempDir &dir, const std::string &name, std::int64_t &bare) {
  // The Linux link to the running executable, a real program image that is at hand in any build. A
  // name can be used once per directory, since copy_file throws when the target exists.
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  bare = *elfimage::BareImageSize(self);
  const std::string path = dir.file(name);
  fs::copy_file(self, path);
  // Cutting to the bare size first drops whatever the test program itself may carry behind its
  // image, so the copy is exactly bare + 1000 bytes long.
  fs::resize_file(path, bare);
  std::ofstream(path, std::ios::binary | std::ios::app) << std::string(1000, 'T');
  return path;
}

}  // namespace

// The 1000 stale bytes must be replaced, not kept: the size ends at bare + 440, not bare + 1440.
TEST(ParamRecTool, AppendDefaultReplacesTheTailAndReadsBack) {
  testsupport::TempDir dir;
  std::int64_t bare = 0;
  const std::string program = ProgramCopy(dir, "program", bare);
  const std::string image = Bytes(program, 0, bare);

  for (int round = 0; round < 2; ++round) {  // running it again changes nothing
    const ToolRun run = Paramrec(dir, {"append-default", program});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(program)), bare + 440);
    // An empty optional never equals a number, so this also fails if the file is no longer
    // recognised as a program image.
    EXPECT_EQ(elfimage::BareImageSize(program), bare);
    EXPECT_EQ(Bytes(program, 0, bare), image);
  }
  // Rewriting the file must keep its execute permission, or the program could not be started
  // afterwards.
  EXPECT_TRUE((fs::status(program).permissions() & fs::perms::owner_exec) != fs::perms::none);

  TApplicationParameter r{};
  ReadParamRecord(program, bare, r);
  testsupport::ExpectBuildSettings(r);

  // In the file the addresses are scrambled, K - c per character.
  const std::string url = build_config::kParamUpdateUrl;
  // The update address sits 128 bytes into the record as one length byte followed by its
  // characters, hence 1 + size bytes.
  const std::string stored = Bytes(program, bare + 128, 1 + static_cast<std::int64_t>(url.size()));
  EXPECT_EQ(static_cast<unsigned char>(stored[0]), url.size());
  EXPECT_EQ(stored.substr(1), ComplementChars(url));
  EXPECT_EQ(stored.find(url), std::string::npos);

  const ToolRun dump = Paramrec(dir, {"dump", program});
  ASSERT_EQ(dump.exitCode, 0) << dump.err;
  EXPECT_NE(dump.out.find("offset: " + std::to_string(bare) + "\n"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find(std::string("update-url: ") + build_config::kParamUpdateUrl + "\n"),
            std::string::npos);
  EXPECT_NE(dump.out.find(std::string("product: ") + build_config::kParamProductName + "\n"),
            std::string::npos);
}

TEST(ParamRecTool, WriteFieldsThenAppendAndDump) {
  testsupport::TempDir dir;
  const std::string rec = dir.file("params.rec");
  // The arguments cover both hex notations, 0x and $, an empty address, zeros and a negative
  // number.
  ToolRun run = Paramrec(
      dir, {"write", rec, "--build=7", "--product=Druckerwelt Köln", "--main-colour=0x00112233",
            "--font-color=$00FFEEDD", "--update-url=http://u.example/x/",
            "--picture-url=", "--article-column=0", "--own-brand=-5", "--base-name=DRUCK", "--reseller=0"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(fs::file_size(rec), 440u);

  TApplicationParameter r{};
  ReadParamFile(rec, r);
  EXPECT_EQ(r.BuildNumber, 7);
  EXPECT_EQ(r.ProductName.str(), "Druckerwelt K\xF6ln") << "stored as Windows-1252";
  EXPECT_EQ(r.MainColor, 0x00112233u);
  EXPECT_EQ(r.FontColor, 0x00FFEEDDu);
  EXPECT_EQ(r.GradientEndColor, build_config::kParamGradientEndColor) << "fields not given keep the defaults";
  EXPECT_EQ(r.UpdateUrl.str(), "http://u.example/x/");
  EXPECT_EQ(r.PictureUrl.str(), "");
  EXPECT_EQ(r.ArticleColumn, 0);
  EXPECT_EQ(r.OwnBrand, -5);
  EXPECT_EQ(r.ProgramBaseName.str(), "DRUCK");
  EXPECT_EQ(r.ResellerSwitch, 0);

  run = Paramrec(dir, {"dump", rec});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The single byte F6 in the record comes out as the two UTF-8 bytes of the argument again.
  EXPECT_NE(run.out.find("product: Druckerwelt Köln\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("offset: 0\n"), std::string::npos) << run.out;

  std::int64_t bare = 0;
  const std::string program = ProgramCopy(dir, "program", bare);
  run = Paramrec(dir, {"append", program, rec});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(program)), bare + 440);
  // The record file is copied behind the image byte for byte, in place of the stale tail.
  EXPECT_EQ(Bytes(program, bare, 440), testsupport::ReadFileBytes(rec));
  TApplicationParameter back{};
  ReadParamRecord(program, bare, back);
  EXPECT_EQ(back.ProductName.str(), "Druckerwelt K\xF6ln");
}

TEST(ParamRecTool, BadFieldsAreRefusedAndWriteNothing) {
  testsupport::TempDir dir;
  const std::string rec = dir.file("params.rec");
  struct Case {
    std::string arg;
    const char *message;
  };
  // The length and number cases lie just past or close to a limit: 103 characters against 102, 16
  // against 15, 7 + 95 = 102 against 100, 256 against 255, and 0x100000000, one more than 32 bits
  // hold. FF FE can never start UTF-8, E2 82 is a three-byte character cut short, and E4 B8 AD is
  // valid UTF-8 for a character outside Windows-1252. The tab shows as "?" in the message.
  const Case cases[] = {
      {"--product=" + std::string(103, 'P'), "at most 102 characters"},
      {"--base-name=SIXTEENCHARSLONG", "at most 15 characters"},
      {"--update-url=http://" + std::string(95, 'u'), "at most 100 characters"},
      {"--build=256", "outside 0 to 255"},
      {"--own-brand=12x", "not a number"},
      {"--main-colour=0x100000000", "outside"},
      {"--colour=1", "unknown field"},
      {"product=Vimora", "--name=value"},
      {"--product=\xFF\xFE", "not UTF-8"},
      {"--product=\xE2\x82", "not UTF-8"},
      {"--product=\xE4\xB8\xAD", "Windows-1252 cannot hold"},
      // Names the installer refuses, with the installer's words.
      {"--product=", "The product name \"\" cannot name the program's folders."},
      {"--product=.", "The product name \".\" cannot name the program's folders."},
      {"--product=..", "cannot name the program's folders"},
      {"--product=Shop/Catalogue", "cannot name the program's folders"},
      {"--product=Shop\\Catalogue", "cannot name the program's folders"},
      {"--product=Shop\tCatalogue", "The product name \"?\" cannot name the program's folders."},
  };
  for (const auto &c : cases) {
    const ToolRun run = Paramrec(dir, {"write", rec, c.arg});
    EXPECT_EQ(run.exitCode, 2) << c.arg;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arg << ": " << run.err;
    // The cases share one path, so a file left behind by one would make the later ones fail too.
    EXPECT_FALSE(fs::exists(rec)) << c.arg;
  }
}

TEST(ParamRecTool, CutAndForeignFilesFailClearly) {
  testsupport::TempDir dir;
  std::int64_t bare = 0;
  const std::string program = ProgramCopy(dir, "program", bare);
  ASSERT_EQ(Paramrec(dir, {"append-default", program}).exitCode, 0);

  struct Case {
    std::vector<std::string> args;
    const char *message;
  };
  const std::string bareOnly = ProgramCopy(dir, "bare-only", bare);
  // Takes the 1000 stale bytes off again, leaving an image with nothing behind it.
  fs::resize_file(bareOnly, bare);
  const std::string cutRecord = dir.file("cut-record");
  fs::copy_file(program, cutRecord);
  // Leaves 300 of the record's 440 bytes.
  fs::resize_file(cutRecord, bare + 300);
  const std::string cutImage = dir.file("cut-image");
  fs::copy_file(program, cutImage);
  fs::resize_file(cutImage, bare - 10);
  // One byte short of a record.
  std::ofstream(dir.file("short.rec"), std::ios::binary) << std::string(439, 'r');
  std::ofstream(dir.file("text")) << "hello";
  // An intact image without a full record is told apart from a cut image, which no longer counts
  // as an image and has the wrong size for a record file.
  const Case cases[] = {
      {{"dump", bareOnly}, "no complete parameter record"},
      {{"dump", cutRecord}, "no complete parameter record"},
      {{"dump", cutImage}, "neither a program image nor a 440-byte record file"},
      {{"dump", dir.file("missing")}, "No such file or directory"},
      {{"dump", dir.file("short.rec")}, "neither a program image"},
      {{"append-default", cutImage}, "not a program image"},
      {{"append-default", dir.file("text")}, "not a program image"},
      {{"append", program, dir.file("short.rec")}, "exactly 440 bytes"},
  };
  for (const auto &c : cases) {
    const ToolRun run = Paramrec(dir, c.args);
    EXPECT_EQ(run.exitCode, 1) << c.args[0] << " " << c.args[1];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args[1] << ": " << run.err;
  }
  // The failed append left the program as it was.
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(program)), bare + 440);
  // An unknown command is a wrong argument, hence 2 and not 1.
  EXPECT_EQ(Paramrec(dir, {"frobnicate"}).exitCode, 2);
}

TEST(ParamRecTool, AssembleLaysOutImageRecordAndArchive) {
  testsupport::TempDir dir;
  std::int64_t bare = 0;
  const std::string program = ProgramCopy(dir, "program", bare);
  ASSERT_EQ(Paramrec(dir, {"write", dir.file("params.rec"), "--product=Assembled"}).exitCode, 0);

  // A small but real archive: an empty ZIP's end record padded by a comment.
  const std::string comment(4000, 'c');
  // The end record is 22 bytes: the signature of 4, 16 zero bytes for an archive without entries,
  // and a two-byte comment length. With the comment the archive has 4022 bytes.
  std::string zip("PK\x05\x06", 4);
  zip += std::string(16, '\0');
  // The length is stored low byte first: 4000 is 0x0FA0, so A0 and then 0F.
  zip += static_cast<char>(comment.size() & 0xFF);
  zip += static_cast<char>(comment.size() >> 8);
  zip += comment;
  std::ofstream(dir.file("db61.zip"), std::ios::binary) << zip;

  const std::string dist = dir.file("dist");
  ToolRun run = Paramrec(dir, {"assemble", "--program", program, "--record", dir.file("params.rec"),
                               "--catalogue", dir.file("db61.zip"), "--out", dist});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ASSERT_EQ(static_cast<std::int64_t>(fs::file_size(dist)),
            bare + 440 + static_cast<std::int64_t>(zip.size()));
  EXPECT_EQ(Bytes(dist, 0, bare), Bytes(program, 0, bare));
  EXPECT_EQ(Bytes(dist, bare, 440), testsupport::ReadFileBytes(dir.file("params.rec")));
  EXPECT_EQ(Bytes(dist, bare + 440, static_cast<std::int64_t>(zip.size())), zip);
  // With the archive the file reaches the threshold, while an image with only its record, as in
  // the last test, stays below it.
  EXPECT_GE(static_cast<std::int64_t>(fs::file_size(dist)), programlayout::SetupThreshold(bare));
  EXPECT_EQ(elfimage::BareImageSize(dist), bare);
  TApplicationParameter r{};
  ReadParamRecord(dist, bare, r);
  EXPECT_EQ(r.ProductName.str(), "Assembled");

  // Its first bytes are the installed program.
  run = Paramrec(dir, {"dump", dist});
  EXPECT_NE(run.out.find("product: Assembled\n"), std::string::npos) << run.out << run.err;

  // An archive too small would give a file that starts as the catalogue.
  std::string tiny("PK\x05\x06", 4);
  // A well-formed empty archive of just 22 bytes, so only its size can be the reason for refusing
  // it.
  tiny += std::string(18, '\0');
  std::ofstream(dir.file("tiny.zip"), std::ios::binary) << tiny;
  // Larger than the 4022 bytes accepted above, so here the content must be the reason and not the
  // size.
  std::ofstream(dir.file("not.zip"), std::ios::binary) << std::string(5000, 'z');
  for (const auto &[archive, message] :
       {std::pair{dir.file("tiny.zip"), "too small"}, std::pair{dir.file("not.zip"), "not a ZIP archive"}}) {
    run = Paramrec(dir, {"assemble", "--program", program, "--catalogue", archive, "--out", dir.file("bad")});
    EXPECT_EQ(run.exitCode, 1) << archive;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    // A refused archive must leave no output file, not even a partial one.
    EXPECT_FALSE(fs::exists(dir.file("bad")));
  }
  // Leaving out the catalogue is a wrong argument, so the code is 2 and the message names the
  // option.
  run = Paramrec(dir, {"assemble", "--program", program, "--out", dir.file("bad")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("--catalogue"), std::string::npos);
}

// The program of this build carries the default record right at its image end
// and its version stamp.
TEST(BuiltProgram, CarriesTheDefaultRecordAndTheVersion) {
  const std::string vimora = testsupport::BinaryDir() + "/vimora";
  ASSERT_TRUE(fs::exists(vimora)) << vimora;
  const auto bare = elfimage::BareImageSize(vimora);
  // Ends the test before the optional is dereferenced below.
  ASSERT_TRUE(bare.has_value());
  EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(vimora)), *bare + 440);
  EXPECT_LT(static_cast<std::int64_t>(fs::file_size(vimora)), programlayout::SetupThreshold(*bare));
  TApplicationParameter r{};
  ReadParamRecord(vimora, *bare, r);
  testsupport::ExpectBuildSettings(r);
  EXPECT_EQ(GetFileVersionText(vimora), build_config::kFileVersion);
}
