#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/core/ElfImage.h"

namespace fs = std::filesystem;

namespace {
struct ProgramExit {
  bool finished = false;
  int exitCode = -1;
  std::string err;
};

// Starts the program and waits for it to end by itself; one that opens its
// window instead would wait forever, so it is stopped after a generous bound.
// args[0] is the program.
ProgramExit Start(const testsupport::TempDir &dir, std::vector<std::string> args) {
  const std::string program = args.at(0), err = dir.file("stderr");
  args.erase(args.begin());
  ProgramExit run;
  run.exitCode = testsupport::RunProgram(program, args, {.in = "", .out = "", .err = err}, 120000);
  run.finished = run.exitCode != testsupport::kStillRunning;
  run.err = testsupport::ReadFileBytes(err);
  return run;
}
}  // namespace

// The built program, cut to its bare image: any argument but "-POS" selects the
// installer, which cannot read a record and ends with an error before a window.
// "-reverse" is an option the toolkit takes out of argv; it still counts.
TEST(ProgramRun, SetupWithoutRecordEndsWithAnErrorAndCodeOne) {
  testsupport::TempDir dir;
  const std::string vimora = testsupport::BinaryDir() + "/vimora";
  ASSERT_TRUE(fs::exists(vimora));
  const std::string copy = dir.file("vimora");
  fs::copy_file(vimora, copy);
  fs::resize_file(copy, *elfimage::BareImageSize(vimora));
  for (const char *arg : {"-UNINSTALL", "-install", "-reverse"}) {
    const ProgramExit run = Start(dir, {copy, arg});
    ASSERT_TRUE(run.finished) << arg << ": the program kept running";
    EXPECT_EQ(run.exitCode, 1) << arg;
    EXPECT_NE(run.err.find("vimora: "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(copy), std::string::npos) << run.err;
  }
}
