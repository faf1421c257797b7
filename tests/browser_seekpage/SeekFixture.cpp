/*
 * Generates one sample catalogue for the whole test process and gives each test a main window
 * loaded from it. SetUp puts the virtual clock and the connection handler in place before it
 * builds the window, then loads the catalogue directly. TearDown deletes the window before it
 * takes these away again.
 */
#include "SeekFixture.h"

#include <spawn.h>
#include <sys/wait.h>

#include <vector>

#include "UApplicationParameter.h"
#include "USeek.h"

extern char **environ;

namespace seektest {

const std::string &CatalogueDir() {
  static testsupport::TempDir *dir = [] {
    auto *d = new testsupport::TempDir;
    const std::string exe = testsupport::BinaryDir() + "/gen-sample-catalogue";
    std::vector<std::string> args = {exe, "--out", d->str()};
    std::vector<char *> argv;
    // argv points into the strings of args, so args must stay unchanged until the spawn has
    // returned; the closing null ends the list.
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // A failed spawn leaves no child to wait for, so rc is tested first. The failure is recorded,
    // yet the directory is still returned.
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
      ADD_FAILURE() << "gen-sample-catalogue failed";
    return d;
  }();
  static const std::string path = dir->str() + "/";
  return path;
}

void SeekPageTest::SetUp() {
  clock = std::make_unique<seams::VirtualClock>();
  ConnectionStateHandler = [this] { return connection; };
  main = new TFormMain();
  FormMain = main;
  main->tmrStart->SetEnabled(false);
  main->Parameter = DefaultParameterRecord();
  main->DataPath = CatalogueDir();
  main->Language = 44;
  // What a load leaves: Home on tab 0, News on tab 1.
  main->LoadAll();
  ASSERT_FALSE(main->Terminating());
  ASSERT_NE(main->DB, nullptr);
  ASSERT_EQ(TabCount(), 2);
}

void SeekPageTest::Search(const std::string &typed) {
  main->edtSeek->SetText(typed);
  // The handler takes the key by reference and sets it to 0 once it has used it.
  QChar enter(13);
  main->edtSeekKeyPress(enter);
  EXPECT_EQ(enter, QChar(0));
}

void SeekPageTest::TearDown() {
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  ForgetSeekIndex();
  clock.reset();
}

}  // namespace seektest
