/*
 * Gives tests private folders, child processes and sample data. IsolateEnvironment makes one root
 * folder and points environment variables into it; a TempDir made later lies below that root, one
 * made earlier in the system's temporary folder. RunProgram carries RunTool, which starts the
 * sample generator, and SampleCatalogueDir keeps one generated folder for each list of options.
 * For work as an unprivileged user there are two ways: AsNormalUser runs a function in a forked
 * child and gets its text back through a pipe, while RunTestAsNormalUser executes the test program
 * again for one test.
 */
#include "TestSupport.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/ZipForge.h"

// Handed to posix_spawnp, so started programs see the variables set by IsolateEnvironment.
extern char **environ;

namespace fs = std::filesystem;

namespace testsupport {
namespace {
// Empty until IsolateEnvironment has run, which TempDir takes as the sign to use the system's
// temporary folder.
fs::path &Root() {
  static fs::path root;
  return root;
}
}  // namespace

void IsolateEnvironment() {
  // mkdtemp writes the final name over the X characters in place, so it needs a writable string.
  std::string tmpl = (fs::temp_directory_path() / "vimora-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  Root() = tmpl;
  fs::create_directories(Root() / "config");
  fs::create_directories(Root() / "system");
  fs::create_directories(Root() / "tmp");
  fs::create_directories(Root() / "data");
  setenv("XDG_CONFIG_HOME", (Root() / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (Root() / "data").c_str(), 1);
  setenv("VIMORA_SYSTEM_CONFIG", (Root() / "system").c_str(), 1);
  setenv("TMP", (Root() / "tmp").c_str(), 1);
  // Install folders too: a test never writes into the machine's own.
  for (const char *name : {"VIMORA_PROGRAM_FILES", "VIMORA_COMMON_APPDATA", "VIMORA_PROGRAMS_MENU", "VIMORA_AUTOSTART"})
    setenv(name, (Root() / "install" / name).c_str(), 1);
  // Root()'s static path was constructed by the calls above, before this registration, so it is
  // destroyed only after the handler has run.
  std::atexit([] {
    std::error_code ec;
    fs::remove_all(Root(), ec);
  });
}

TempDir::TempDir() {
  static std::mt19937_64 rng{std::random_device{}()};
  fs::path base = Root().empty() ? fs::temp_directory_path() : Root();
  for (;;) {
    path_ = base / ("t" + std::to_string(rng()));
    // False means the name is already taken, and the loop draws another number; other errors
    // throw.
    if (fs::create_directory(path_)) break;
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken away its own rights to the folder, and without them the contents could
  // not be removed. The error codes keep the destructor from throwing.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

int RunProgram(const std::string &program, const std::vector<std::string> &args, const ProgramStreams &streams,
               int timeoutMs, const std::string &dir) {
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // The pointers lead into the strings of all, which must not change from here until the program
  // is started.
  for (auto &a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!streams.in.empty()) posix_spawn_file_actions_addopen(&actions, 0, streams.in.c_str(), O_RDONLY, 0);
  if (!streams.out.empty())
    posix_spawn_file_actions_addopen(&actions, 1, streams.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!streams.err.empty())
    posix_spawn_file_actions_addopen(&actions, 2, streams.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so relative stream paths are opened from this
  // program's folder, before the change to dir.
  if (!dir.empty()) posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself rather than setting errno.
  if (rc != 0) throw std::runtime_error("cannot start " + program + ": " + std::strerror(rc));
  int status = 0;
  if (timeoutMs > 0) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    pid_t done = 0;
    // With WNOHANG, waitpid gives 0 while the program still runs. The check comes every 20 ms, so
    // the kill can come slightly later than timeoutMs.
    while ((done = waitpid(pid, &status, WNOHANG)) == 0) {
      if (std::chrono::steady_clock::now() > until) {
        kill(pid, SIGKILL);
        // Collects the killed process, which would otherwise stay behind as a zombie.
        waitpid(pid, &status, 0);
        return kStillRunning;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done != pid) throw std::runtime_error("waitpid failed");
  } else if (waitpid(pid, &status, 0) != pid) {
    throw std::runtime_error("waitpid failed");
  }
  // An exit status lies between 0 and 255, so it cannot be mistaken for the two negative results.
  return WIFEXITED(status) ? WEXITSTATUS(status) : kKilledBySignal;
}

int RunTool(const std::string &name, const std::vector<std::string> &args, const ProgramStreams &streams) {
  return RunProgram(BinaryDir() + "/" + name, args, streams);
}

std::map<std::string, std::string> ArchiveEntries(const std::string &path, const std::string &password) {
  TZipForge zip;
  zip.FileName = path;
  // Without a password given, the archive object keeps the one it starts with.
  if (!password.empty()) zip.Password = password;
  zip.OpenArchive(TZipForge::kOpenRead);
  std::map<std::string, std::string> out;
  for (const auto &name : zip.EntryNames()) out[name] = zip.ExtractToString(name);
  zip.CloseArchive();
  return out;
}

std::string ReadFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string &path, const std::string &bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void RunSampleGenerator(const std::vector<std::string> &args) {
  // The empty err leaves the generator's error messages in the test's own output.
  if (RunTool("gen-sample-catalogue", args, {.in = "", .out = "/dev/null", .err = ""}) != 0)
    throw std::runtime_error("gen-sample-catalogue failed");
}

const std::string &SampleCatalogueDir() {
  return SampleCatalogueDir({});
}

// The list of options is the key as it stands: the same options in another order make a second
// catalogue.
const std::string &SampleCatalogueDir(const std::vector<std::string> &options) {
  // A copy run as a normal user may not reach the generator in the build
  // folder: it reads the sample its parent handed over (RunTestAsNormalUser).
  if (const char *handed = std::getenv("VIMORA_TEST_SAMPLE_DIR"); handed && options.empty()) {
    static const std::string path = std::string(handed) + "/";
    return path;
  }
  // Folders and paths live to the end of the program: callers keep the path.
  struct Made {
    // Must stay declared before path, whose initializer uses it.
    std::unique_ptr<TempDir> dir = std::make_unique<TempDir>();
    std::string path = dir->str() + "/";
  };
  // Never deleted, so the returned references stay valid even while other statics are destroyed. A
  // map also keeps its entries in place when more are added.
  static auto *made = new std::map<std::vector<std::string>, Made>;
  const auto found = made->find(options);
  if (found != made->end()) return found->second.path;
  // The entry exists before the generator runs, so after a failure later calls return the same
  // folder without trying again.
  const Made &sample = (*made)[options];
  std::vector<std::string> args = {"--out", sample.dir->str()};
  args.insert(args.end(), options.begin(), options.end());
  try {
    RunSampleGenerator(args);
  } catch (const std::exception &e) {
    ADD_FAILURE() << e.what();
  }
  return sample.path;
}

std::string BinaryDir() {
  return VIMORA_BINARY_DIR;
}
std::string SourceDir() {
  return VIMORA_SOURCE_DIR;
}

}  // namespace testsupport

namespace testsupport {
// The child is a fork without exec and holds only the calling thread, so body must not depend on
// other threads or on locks they may hold.
std::string AsNormalUser(const std::function<std::string()> &body) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(fds[0]);
    std::string result;
    // The groups are changed before the user, because after setuid the process no longer has the
    // right to change them.
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNormalTestUser) != 0 ||
                             ::setuid(kNormalTestUser) != 0))
      result = "cannot become a normal user";
    if (result.empty()) {
      try {
        result = body();
      } catch (const std::exception &e) {
        result = std::string("exception: ") + e.what();
      }
    }
    const ssize_t written = ::write(fds[1], result.data(), result.size());
    // Skips the exit handlers, one of which would remove the root folder the parent still uses.
    _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
  }
  ::close(fds[1]);
  std::string out;
  char buf[512];
  // Reads to the end before waiting for the child: a text larger than the pipe's buffer would
  // block the child's write, and both would wait forever. The end is seen only because the parent
  // has closed its own writing end.
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += " (the child failed)";
  return out;
}
}  // namespace testsupport

namespace testsupport {
// Only the presence of the variable counts, not its value. A test checks it to do its work in the
// copy instead of starting another one.
bool RunningAsNormalUserCopy() {
  return std::getenv("VIMORA_TEST_AS_NORMAL_USER") != nullptr;
}

namespace {
// The sanitizer's suppressions file may lie in a folder that only root can
// enter (a checkout in a private temporary folder); the copy gets its own
// readable copy of the file, removed again afterwards.
struct ReadableSuppressions {
  const char *variable;  // the sanitizer's options, e.g. "LSAN_OPTIONS"
  std::string folder, options;
  // Each early return leaves folder and options empty, and then Hand and the destructor do
  // nothing.
  explicit ReadableSuppressions(const char *optionsVariable) : variable(optionsVariable) {
    const char *given = std::getenv(variable);
    if (!given) return;
    std::string opts = given;
    const std::string key = "suppressions=";
    const std::size_t at = opts.find(key);
    if (at == std::string::npos) return;
    // For "suppressions=/a/s.txt:verbosity=1", at is 0 and end is 21, which leaves the 8
    // characters "/a/s.txt". When no colon follows, find gives npos and end becomes the length of
    // the text.
    const std::size_t end = std::min(opts.find(':', at), opts.size());
    const std::string path = opts.substr(at + key.size(), end - at - key.size());
    std::ifstream in(path);
    if (!in) return;
    std::ostringstream text;
    text << in.rdbuf();
    char name[] = "/tmp/vimora-supp-XXXXXX";
    // Made directly in /tmp, as the test root comes from mkdtemp and only its owner can enter it.
    // The new folder starts out just as closed, hence the chmod below.
    if (!::mkdtemp(name)) return;
    folder = name;
    ::chmod(name, 0755);
    const std::string copy = folder + "/" + std::filesystem::path(path).filename().string();
    std::ofstream(copy) << text.str();
    ::chmod(copy.c_str(), 0644);
    // Swaps only the path; the options before and after it stay as given.
    options = opts.substr(0, at) + key + copy + opts.substr(end);
  }
  ~ReadableSuppressions() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
  // In the copy's environment (after the fork).
  void Hand() const {
    if (!options.empty()) ::setenv(variable, options.c_str(), 1);
  }
};

// The sample catalogue in a folder the copy can read: the parent's lies in a
// private temporary folder, and the generator in the build folder may be out
// of the copy's reach (a checkout in a private folder).
struct ReadableSample {
  std::string folder;
  ReadableSample() {
    // Generates the catalogue in this process if no test has asked for it yet.
    const std::string from = SampleCatalogueDir();
    char name[] = "/tmp/vimora-sample-XXXXXX";
    if (!::mkdtemp(name)) return;
    folder = name;
    ::chmod(name, 0755);
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(from, ec)) {
      // Only the files directly in the folder are copied.
      if (!entry.is_regular_file(ec)) continue;
      const std::string copy = folder + "/" + entry.path().filename().string();
      std::filesystem::copy_file(entry.path(), copy, ec);
      ::chmod(copy.c_str(), 0644);
    }
  }
  ~ReadableSample() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};
}  // namespace

int RunTestAsNormalUser(const std::string &testName) {
  const std::string filter = "--gtest_filter=" + testName;
  // These helpers are made before the fork and removed by the parent after the wait. The child
  // leaves through execv or _exit, so their destructors do not run there.
  const ReadableSuppressions leaks("LSAN_OPTIONS"), races("TSAN_OPTIONS");
  const ReadableSample sample;
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNormalTestUser) != 0 ||
                             ::setuid(kNormalTestUser) != 0))
      _exit(126);
    ::setenv("VIMORA_TEST_AS_NORMAL_USER", "1", 1);
    leaks.Hand();
    races.Hand();
    if (!sample.folder.empty()) ::setenv("VIMORA_TEST_SAMPLE_DIR", sample.folder.c_str(), 1);
    // The copy makes its own private folders, where this user may write.
    for (const char *name : {"TMPDIR", "TMP", "TEMP", "XDG_RUNTIME_DIR"}) ::unsetenv(name);
    // The link leads to the running program's own file, so the copy is the same test program
    // whatever the current folder is.
    const char *argv[] = {"/proc/self/exe", filter.c_str(), nullptr};
    ::execv(argv[0], const_cast<char *const *>(argv));
    // Reached only when execv fails. 127 here and 126 above tell a copy that never started from a
    // failed test, which gives 1.
    _exit(127);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A copy ended by signal 6 gives 134.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
std::vector<int> RunExchangeSort(const std::vector<std::string_view> &keys) {
  std::vector<int> order;
  for (int i = 0; i < static_cast<int>(keys.size()); ++i) order.push_back(i);
  // Keys b, c, a start as order 0, 1, 2. For i = 0, b > a exchanges to 2, 1, 0; for i = 1, c > b
  // exchanges to 2, 0, 1, which reads a, b, c. Equal keys may change places: b, b, a ends as 2, 1,
  // 0, so a stable sort gives a different order.
  for (std::size_t i = 0; i < order.size(); ++i)
    for (std::size_t j = i + 1; j < order.size(); ++j)
      if (keys[static_cast<std::size_t>(order[i])] > keys[static_cast<std::size_t>(order[j])])
        std::swap(order[i], order[j]);
  return order;
}

}  // namespace testsupport
