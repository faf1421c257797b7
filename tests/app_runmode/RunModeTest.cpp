/*
 * Tests how the program picks its run mode from the size of its own file and the first argument,
 * and which window each mode creates. Cases that need a program file build one from the running
 * test binary: its bare image, then appended bytes. ProgramFilePathHandler and the stored command
 * line replace the real process's values; both are global, so a test that sets them declares a
 * SeamReset first.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Main.h"
#include "RunMode.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "UFormSetup.h"
#include "platform/core/CommandLine.h"
#include "platform/core/ElfImage.h"
#include "platform/core/SysUtils.h"

namespace fs = std::filesystem;

namespace {

// Gives a mode as text, so that a failed comparison prints words instead of enum numbers; a value
// outside the four cases gives "?".
const char *Name(TRunMode m) {
  switch (m) {
    case TRunMode::Catalogue:
      return "catalogue";
    case TRunMode::CataloguePOS:
      return "catalogue-POS";
    case TRunMode::SetupInstall:
      return "setup-install";
    case TRunMode::SetupUninstall:
      return "setup-uninstall";
  }
  return "?";
}

// A program file built from this test program: its bare image, then what the
// test appends.
class ProgramFile {
 public:
  explicit ProgramFile(const testsupport::TempDir &dir, const std::string &name = "program")
      : path_(dir.file(name)) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    bare_ = *elfimage::BareImageSize(self);
    fs::copy_file(self, path_);
    // Cutting at the bare size drops whatever follows the image in the test binary, so every test
    // starts from a file without a record.
    fs::resize_file(path_, bare_);
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next step measures or reads it.
  void Append(const std::string &bytes) { std::ofstream(path_, std::ios::binary | std::ios::app) << bytes; }
  // The record starts at offset bare() only when nothing was appended before it.
  void AppendRecord(const TApplicationParameter &r) {
    const auto stored = EncodeParamRecord(r);
    Append(std::string(stored.begin(), stored.end()));
  }
  // Growing fills the file with zero bytes; a size below bare() cuts into the image itself.
  void Resize(std::int64_t size) { fs::resize_file(path_, size); }
  const std::string &path() const { return path_; }
  std::int64_t bare() const { return bare_; }

 private:
  std::string path_;
  std::int64_t bare_ = 0;
};

// Restores both globals in a destructor, so it also happens when an ASSERT leaves the test early.
// Otherwise a later test could call a handler that refers to destroyed locals.
struct SeamReset {
  ~SeamReset() {
    ProgramFilePathHandler = nullptr;
    SetCommandLine(0, nullptr);
  }
};

}  // namespace

TEST(RunMode, TableOfSizesAndFirstArguments) {
  // The sizes of the reference build, and the same relations for another image.
  for (const std::int64_t bare : {std::int64_t{3253760}, std::int64_t{4278512}}) {
    // An installed file is the image plus 440 bytes, well under the 2048 at which a file counts as
    // a setup: 3253760 + 440 = 3254200.
    const std::int64_t installed = bare + 440;
    struct Case {
      std::int64_t size;
      const char *arg;
      TRunMode mode;
    };
    // The rows pin how size and argument rank. "-UNINSTALL" in any case wins on both sides of the
    // threshold, while "-POS" counts only below it: at bare + 2047 it gives CataloguePOS, at bare
    // + 2048 SetupInstall. Another non-empty argument, even a single blank, selects SetupInstall
    // for an installed file.
    const Case cases[] = {
        {installed, "", TRunMode::Catalogue},
        {bare, "", TRunMode::Catalogue},  // no record yet: the start-up reports it
        {installed, "-POS", TRunMode::CataloguePOS},
        {installed, "-pos", TRunMode::CataloguePOS},
        {installed, "-pOs", TRunMode::CataloguePOS},
        {installed, "-UNINSTALL", TRunMode::SetupUninstall},
        {installed, "-uninstall", TRunMode::SetupUninstall},
        {installed, "-UnInstall", TRunMode::SetupUninstall},
        {installed, "-x", TRunMode::SetupInstall},
        {installed, "POS", TRunMode::SetupInstall},
        // Compared as delivered: blanks are not trimmed here.
        {installed, "-POS ", TRunMode::SetupInstall},
        {installed, " -POS", TRunMode::SetupInstall},
        {installed, " ", TRunMode::SetupInstall},
        {installed, "-UNINSTALL ", TRunMode::SetupInstall},
        {bare + 2047, "", TRunMode::Catalogue},
        {bare + 2047, "-POS", TRunMode::CataloguePOS},
        {bare + 2048, "", TRunMode::SetupInstall},
        {bare + 2048, "-POS", TRunMode::SetupInstall},
        {bare + 2048, "-uninstall", TRunMode::SetupUninstall},
        {bare + 5000000, "-pos", TRunMode::SetupInstall},
    };
    for (const auto &c : cases)
      EXPECT_STREQ(Name(ChooseRunMode(c.size, bare, c.arg)), Name(c.mode))
          << "bare " << bare << ", size " << c.size << ", argument '" << c.arg << "'";
  }
  // Written as plain numbers, so the threshold is checked without the arithmetic of the table:
  // 3253760 + 2048 = 3255808, and one byte less is still the catalogue.
  EXPECT_EQ(SetupThreshold(3253760), 3255808);
  EXPECT_EQ(ChooseRunMode(3255807, 3253760, ""), TRunMode::Catalogue);
  EXPECT_EQ(ChooseRunMode(3255808, 3253760, ""), TRunMode::SetupInstall);
  EXPECT_EQ(ChooseRunMode(3254200, 3253760, "-Pos"), TRunMode::CataloguePOS);
}

TEST(RunMode, MeasuresTheProgramFileAroundTheThreshold) {
  testsupport::TempDir dir;
  ProgramFile program(dir);
  const std::int64_t bare = program.bare();
  // The sizes only grow from the bare image, so the image stays whole and just the zero bytes
  // after it change.
  for (const std::int64_t size : {bare, bare + 440, bare + 2047, bare + 2048, bare + 100000}) {
    program.Resize(size);
    const TProgramImage image = MeasureProgramFile(program.path());
    EXPECT_EQ(image.fileSize, size);
    EXPECT_EQ(image.bareImageSize, bare) << "appended bytes must not move the image end";
    // With an empty argument the size alone decides: bare + 2047 must not be a setup mode, bare +
    // 2048 must be.
    EXPECT_EQ(IsSetupMode(ChooseRunMode(image.fileSize, image.bareImageSize, "")), size >= bare + 2048)
        << size;
  }
}

TEST(RunMode, UnreadableOrForeignProgramFilesFailBeforeAnyWindow) {
  testsupport::TempDir dir;
  ProgramFile cut(dir, "cut");
  // One byte less than the image needs is already enough for the file to be refused.
  cut.Resize(cut.bare() - 1);
  std::ofstream(dir.file("text")) << "#!/bin/sh\necho hello\n";
  fs::create_directory(dir.file("folder"));
  struct Case {
    std::string path;
    const char *reason;
  };
  const Case cases[] = {
      {dir.file("missing"), "No such file"},
      {cut.path(), "not a program image"},
      {dir.file("text"), "not a program image"},
      {dir.file("folder"), "not a regular file"},
      {"", "cannot be found"},
  };
  for (const auto &c : cases) {
    try {
      MeasureProgramFile(c.path);
      // Reached only when no exception came. It records the failure without leaving the loop, so
      // the remaining paths are still tried.
      ADD_FAILURE() << "no error for '" << c.path << "'";
    } catch (const EInOutError &e) {
      const std::string msg = e.what();
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
      EXPECT_NE(msg.find(c.path), std::string::npos) << msg;
    }
  }
}

TEST(RunMode, FirstArgumentIsTheRawOneEvenAfterTheToolkitEditsArgv) {
  SeamReset reset;
  char a0[] = "vimora", a1[] = "-reverse", a2[] = "more";
  char *argv[] = {a0, a1, a2, nullptr};
  int argc = 3;
  // Has to run before argv is edited below, since it is this call that records the arguments as
  // the user gave them.
  SetCommandLine(argc, argv);
  // What QApplication does with an option it knows.
  argv[1] = a2;
  // The array now reads "vimora", "more", yet the checks below still expect "-reverse" first: the
  // stored arguments must not follow later edits of argv.
  argv[2] = nullptr;
  argc = 2;
  // The program name is not counted, so three entries give 2. An index past the end or below zero
  // gives an empty string, not an error.
  EXPECT_EQ(ParamCount(), 2);
  EXPECT_EQ(ParamStr(1), "-reverse");
  EXPECT_EQ(ParamStr(2), "more");
  EXPECT_EQ(ParamStr(3), "");
  EXPECT_EQ(ParamStr(-1), "");
  // Size 100 is far below the threshold of 1000 + 2048, so only the argument "-reverse" can lead
  // to the setup here.
  EXPECT_EQ(ChooseRunMode(100, 1000, ParamStr(1)), TRunMode::SetupInstall);

  // The count limits what is taken: argv[1] still holds "more", but with a count of 1 it is no
  // argument.
  SetCommandLine(1, argv);
  EXPECT_EQ(ParamCount(), 0);
  EXPECT_EQ(ParamStr(1), "") << "no argument: the catalogue";

  // Argument 0 is the program's own file, not the name it was started by.
  EXPECT_EQ(ParamStr(0), fs::read_symlink("/proc/self/exe").string());
  // The handler takes the place of the /proc lookup, for ParamStr(0) and ProgramFilePath alike.
  ProgramFilePathHandler = [] { return std::string("/opt/Vimora/VIMORA.EXE"); };
  EXPECT_EQ(ParamStr(0), "/opt/Vimora/VIMORA.EXE");
  EXPECT_EQ(ProgramFilePath(), "/opt/Vimora/VIMORA.EXE");
}

TEST(RunMode, WindowForEachModeGetsTheImageSize) {
  SeamReset reset;
  testsupport::TempDir dir;
  ProgramFile program(dir);
  TApplicationParameter record = DefaultParameterRecord();
  record.ProductName.assign("Testprodukt");
  record.UpdateUrl.assign("http://updates.example/v6/");
  program.AppendRecord(record);
  // Captures program by reference, so the handler must not be used after this test; SeamReset
  // removes it.
  ProgramFilePathHandler = [&] { return program.path(); };
  const auto bare = static_cast<std::int32_t>(program.bare());

  for (const TRunMode mode : {TRunMode::SetupInstall, TRunMode::SetupUninstall}) {
    std::unique_ptr<QWidget> w(CreateRunModeWindow(mode, bare));
    // Fatal on a mismatch, because the lines below dereference FormSetup. The global must point at
    // the very window that w owns.
    ASSERT_EQ(w.get(), FormSetup);
    EXPECT_EQ(w->objectName(), "FormSetup");
    EXPECT_EQ(w->windowTitle(), "FormSetup");
    EXPECT_EQ(FormSetup->ImageSize, bare);
    EXPECT_EQ(FormSetup->Uninstall, mode == TRunMode::SetupUninstall) << Name(mode);
    // The values set in the record above come back, which shows that the window read it from the
    // file the handler names.
    EXPECT_EQ(FormSetup->Parameter.ProductName.str(), "Testprodukt");
    EXPECT_EQ(FormSetup->Parameter.UpdateUrl.str(), "http://updates.example/v6/");
    EXPECT_EQ(FormMain, nullptr);
    // Destroyed by hand so that the cleared global can be checked; the next pass creates a new
    // window.
    w.reset();
    EXPECT_EQ(FormSetup, nullptr);
  }

  for (const TRunMode mode : {TRunMode::Catalogue, TRunMode::CataloguePOS}) {
    // Zeroed in each pass, so the second mode cannot pass on the value the first one left.
    ExeImageSize = 0;
    std::unique_ptr<QWidget> w(CreateRunModeWindow(mode, bare));
    ASSERT_EQ(w.get(), FormMain);
    EXPECT_EQ(w->objectName(), "FormMain");
    EXPECT_EQ(ExeImageSize, bare);
    // Created hidden; it starts itself from its timer once the loop runs.
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(FormMain->tmrStart->Enabled());
    EXPECT_EQ(FormMain->tmrStart->Interval(), 100);
    EXPECT_EQ(FormSetup, nullptr);
    w.reset();
    EXPECT_EQ(FormMain, nullptr);
  }
}

TEST(RunMode, SetupWithoutARecordFailsAndLeavesNoWindow) {
  SeamReset reset;
  testsupport::TempDir dir;
  ProgramFile program(dir);
  program.Append(std::string(100, 'x'));  // a record cut short
  ProgramFilePathHandler = [&] { return program.path(); };
  // The record is read while the window is being created, so the error comes out of
  // CreateRunModeWindow and w never owns anything.
  try {
    std::unique_ptr<QWidget> w(
        CreateRunModeWindow(TRunMode::SetupUninstall, static_cast<std::int32_t>(program.bare())));
    ADD_FAILURE() << "a cut record was read";
  } catch (const EInOutError &e) {
    EXPECT_NE(std::string(e.what()).find(program.path()), std::string::npos) << e.what();
  }
  // Checked after the exception has unwound: the global must not keep pointing at a window whose
  // creation failed.
  EXPECT_EQ(FormSetup, nullptr);
  EXPECT_EQ(FormMain, nullptr);
}
