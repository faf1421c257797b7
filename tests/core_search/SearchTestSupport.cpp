/*
 * Starts a built program as a child process with descriptors 0 and 1 tied to files where needed,
 * waits for it to finish and decodes its exit status.
 */
#include "SearchTestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <stdexcept>

#include "TestSupport.h"

extern char **environ;

namespace searchtest {

int RunTool(const std::string &name, const std::vector<std::string> &args, const std::string &inputFile,
            const std::string &outputFile) {
  const std::string exe = testsupport::BinaryDir() + "/" + name;
  std::vector<std::string> all = {exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // argv points into the strings of all, so all must be complete before this loop and stay
  // unchanged until the spawn.
  for (auto &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!inputFile.empty()) posix_spawn_file_actions_addopen(&actions, 0, inputFile.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outputFile.empty() ? "/dev/null" : outputFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself, so rc is tested and not errno.
  if (rc != 0) throw std::runtime_error("cannot start " + exe);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace searchtest
