#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <filesystem>
#include <fstream>
#include <sstream>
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
  const std::string program = args.at(0);
  std::vector<char *> argv;
  for (auto &a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const std::string err = dir.file("stderr");
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  ProgramExit run;
  const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return run;
  int status = 0;
  QElapsedTimer clock;
  clock.start();
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (clock.elapsed() > 120000) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return run;
    }
    QThread::msleep(20);
  }
  run.finished = true;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(err);
  std::ostringstream s;
  s << in.rdbuf();
  run.err = s.str();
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
