/*
 * Runs the generator as a child process and unpacks what it wrote through TZipForge, giving the
 * tests plain strings by entry name. SharedCatalogueDir joins the two worlds: its first call
 * generates a catalogue, and later calls return the same folder.
 */
#include "GeneratorRun.h"

#include <spawn.h>
#include <sys/wait.h>

#include <memory>
#include <stdexcept>

#include "TestSupport.h"
#include "platform/core/ZipForge.h"

extern char **environ;

namespace gentest {

int RunGenerator(const std::vector<std::string> &args) {
  std::string exe = testsupport::BinaryDir() + "/gen-sample-catalogue";
  std::vector<std::string> all = {exe};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // The pointers refer to the strings in all, which must not change or go away before the spawn.
  for (auto &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Sends the child's standard output to /dev/null; its error output stays visible.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);  // O_WRONLY
  pid_t pid = 0;
  int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + exe);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) throw std::runtime_error("waitpid failed");
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::map<std::string, std::string> ReadArchive(const std::string &path, const std::string &password) {
  TZipForge zip;
  zip.FileName = path;
  if (!password.empty()) zip.Password = password;
  zip.OpenArchive(TZipForge::kOpenRead);
  std::map<std::string, std::string> out;
  for (const auto &name : zip.EntryNames()) out[name] = zip.ExtractToString(name);
  zip.CloseArchive();
  return out;
}

std::vector<std::string> EntryNames(const std::string &path) {
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenRead);
  auto names = zip.EntryNames();
  zip.CloseArchive();
  return names;
}

const std::string &SharedCatalogueDir() {
  static std::unique_ptr<testsupport::TempDir> dir;
  if (!dir) {
    // The static pointer keeps the temporary folder alive after this call returns.
    dir = std::make_unique<testsupport::TempDir>();
    if (RunGenerator({"--out", dir->str(), "--seed", "7"}) != 0)
      throw std::runtime_error("the generator failed");
  }
  static const std::string path = dir->str();
  return path;
}

}  // namespace gentest
