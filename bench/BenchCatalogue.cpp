#include "BenchCatalogue.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "UDB61.h"
#include "platform/core/SysUtils.h"
#include "platform/core/ZipForge.h"

namespace benchcatalogue {

namespace fs = std::filesystem;

namespace {

// As the program does first thing; these run before main, on one thread.
[[maybe_unused]] const bool kZonePinned = (PinLocalTimeZone(), true);

// A variable that is set but empty counts as unset and falls through to the next choice.
fs::path CacheFolder() {
  if (const char *c = std::getenv("XDG_CACHE_HOME"); c && *c) return fs::path(c) / "vimora-bench";
  if (const char *h = std::getenv("HOME"); h && *h) return fs::path(h) / ".cache" / "vimora-bench";
  return fs::temp_directory_path() / "vimora-bench";
}

void Generate(const fs::path &tool, const fs::path &folder, bool withIndexes) {
  const std::string exe = tool.string(), out = folder.string(), items = std::to_string(kItems);
  std::vector<const char *> argv = {exe.c_str(), "--out", out.c_str(), "--items", items.c_str()};
  if (!withIndexes) {
    argv.push_back("--no-indexes");
    argv.push_back("--no-lists");
  }
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(exe.c_str(), const_cast<char *const *>(argv.data()));
    // Reached only when execv fails; _exit keeps the child from running the parent's exit
    // handlers, and 127 makes the parent throw.
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("could not run " + exe);
}

// A catalogue made by an older generator may lack what the current one writes.
bool UpToDate(const fs::path &archive, const fs::path &tool) {
  std::error_code e1, e2;
  const auto made = fs::last_write_time(archive, e1);
  const auto built = fs::last_write_time(tool, e2);
  // No archive means generate; an archive without a readable generator is kept as it is.
  if (e1) return false;
  return e2 || made >= built;
}

// Whether an open has stored indexes into the catalogue without them (any open
// of it does, the inspect tool's too): its first-open figures would be those
// of an open with indexes.
bool HasIndexes(const fs::path &archive) {
  try {
    TZipForge zip;
    zip.FileName = archive.string();
    zip.OpenArchive(TZipForge::kOpenRead);
    TZFArchiveItem item;
    const bool found = zip.FindFirst(dbnames::kIxItem, item);
    zip.CloseArchive();
    return found;
  } catch (const std::exception &) {
    return true;  // unreadable: made again
  }
}

}  // namespace

fs::path Folder(bool withIndexes) {
  const char *env = std::getenv(withIndexes ? "VIMORA_BENCH_CATALOGUE" : "VIMORA_BENCH_CATALOGUE_BARE");
  if (env && *env) return env;
  const fs::path folder = CacheFolder() / ((withIndexes ? "sample-" : "bare-") + std::to_string(kItems));
  const fs::path tool = fs::read_symlink("/proc/self/exe").parent_path() / "gen-sample-catalogue";
  if (!UpToDate(folder / "db61.zip", tool) || (!withIndexes && HasIndexes(folder / "db61.zip")))
    Generate(tool, folder, withIndexes);
  return folder;
}

std::unique_ptr<TDB61> Open() {
  auto db = std::make_unique<TDB61>((Folder(true) / "db61.zip").string());
  std::string error = db->Open();
  if (error.empty()) error = db->LoadLanguage(44);
  if (!error.empty()) throw std::runtime_error(error);
  return db;
}

}  // namespace benchcatalogue
