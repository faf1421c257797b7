/*
 * Generates the sample catalogue on the first request and builds a fresh main window on it for
 * each page test. CatalogueDir starts the generator once per process and hands the same path to
 * later callers. SetUp creates the virtual clock before the window, then opens the database in
 * language 44; TearDown clears the globals again.
 */
#include "PagesFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "ExtCtrls.h"
#include "UApplicationParameter.h"
#include "USeek.h"

extern char **environ;

namespace pagestest {

const std::string &CatalogueDir() {
  static testsupport::TempDir *dir = [] {
    auto *d = new testsupport::TempDir;
    const std::string exe = testsupport::BinaryDir() + "/gen-sample-catalogue";
    std::vector<std::string> args = {exe, "--out", d->str()};
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    // The spawn call needs a null pointer at the end; the other entries point into args, which
    // must therefore stay unchanged until the call returns.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ADD_FAILURE() << "gen-sample-catalogue failed";
    return d;
  }();
  static const std::string path = dir->str() + "/";
  return path;
}

void PagesTest::SetUp() {
  clock = std::make_unique<seams::VirtualClock>();
  ConnectionStateHandler = [this] { return connection; };
  main = new TFormMain();
  FormMain = main;
  main->tmrStart->SetEnabled(false);
  // Parts of the window that its layout makes; made here when it does not yet.
  if (!main->StatusBar) {
    main->StatusBar = new TStatusBar(main);
    main->StatusBar->AddPanel(200);
    main->StatusBar->AddPanel(200);
  }
  if (!main->tmrInitApp) main->tmrInitApp = new TTimer(main, 200);
  main->Parameter = DefaultParameterRecord();
  main->DataPath = CatalogueDir();
  main->Language = 44;
  main->DB = std::make_unique<TDB61>(CatalogueDir() + "db61.zip");
  ASSERT_EQ(main->DB->Open(), "");
  ASSERT_EQ(main->DB->LoadLanguage(44), "");
}

// The window is deleted first, while the clock and the connection handler still exist; the handler
// captures this fixture, so it must not stay set.
void PagesTest::TearDown() {
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  ForgetSeekIndex();
  clock.reset();
}

}  // namespace pagestest
