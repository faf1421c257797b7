/*
 * Runs the catalogue generator as a child process on first use and opens TDB61 objects on the
 * folder it wrote. The path is worked out once and shared by later calls. An empty path stands for
 * "no sample", which OpenSample turns into null.
 */
#include "Sample.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"

namespace fs = std::filesystem;

namespace liststest {

const std::string &SampleDir() {
  static const std::string dir = [] {
    const std::string tool = testsupport::BinaryDir() + "/gen-sample-catalogue";
    if (!fs::exists(tool)) return std::string();
    // Static, so that the folder outlives this lambda and stays until the program ends.
    static testsupport::TempDir folder;
    std::vector<std::string> args = {tool, "--out", folder.str(), "--items", "300"};
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
      execv(tool.c_str(), argv.data());
      // Reached only when execv fails. _exit leaves the child without running the exit handlers
      // copied from the parent, and the 127 makes SampleDir return an empty path.
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
    return folder.str();
  }();
  return dir;
}

std::unique_ptr<TDB61> OpenSample() {
  if (SampleDir().empty()) return nullptr;
  auto db = std::make_unique<TDB61>(SampleDir() + "/db61.zip");
  if (!db->Open().empty() || !db->LoadLanguage(44).empty()) return nullptr;
  return db;
}

}  // namespace liststest
