// Start as a user sees it, timed from outside: the program is started as a
// process of its own on the 300,000-product sample catalogue (offscreen
// platform unless QT_QPA_PLATFORM says otherwise) and its start ends at the
// first flush of the main window to the screen, which Qt's painting log
// reports on stderr. The figure is that time less the program's 100 ms start
// delay, over one fresh process that opens the same catalogue with its
// language (this program started again with --open) and ends.
//
//   build/vimora_start_bench [runs]      (default 5; target: at most 1.3x)
//
// The catalogue comes from benchcatalogue::Folder; the program (build/vimora)
// is copied beside a copy of it, so that it starts as an installed program
// reading the catalogue beside it, with settings in a folder of its own.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchCatalogue.h"
#include "UDB61.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kStartDelayMs = 100;
constexpr double kTarget = 1.3;
constexpr int kTimeoutMs = 120000;

double Since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Starts argv with env added to this process's environment and stderr (and
// stdout) into a pipe; gives the pid and the pipe's reading end.
pid_t Spawn(const std::vector<std::string> &argv, const std::vector<std::string> &env, int &readEnd) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  std::vector<std::string> envStrings;
  for (char **e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string &s) {
      return s.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!replaced) envStrings.push_back(entry);
  }
  envStrings.insert(envStrings.end(), env.begin(), env.end());
  std::vector<char *> args, envp;
  for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  for (auto &e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (failed) {
    close(fds[0]);
    throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failed));
  }
  readEnd = fds[0];
  return pid;
}

// Reads the pipe until a line holds marker (returns true) or it ends; the
// whole output so far goes into text.
bool ReadUntil(int fd, const std::string &marker, std::string &text) {
  std::string line;
  const auto t0 = Clock::now();
  char buffer[65536];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    const int left = kTimeoutMs - static_cast<int>(Since(t0));
    if (left <= 0 || poll(&p, 1, left) <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] != '\n') {
        line += buffer[i];
        continue;
      }
      const bool found = line.find(marker) != std::string::npos;
      if (text.size() < 100000) text += line + '\n';
      line.clear();
      if (found) return true;
    }
  }
}

int Wait(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

struct Setup {
  fs::path folder, program, settings, self;
};

Setup Prepare() {
  Setup s;
  s.self = fs::read_symlink("/proc/self/exe");
  const fs::path catalogue = benchcatalogue::Folder(true);
  s.folder = fs::temp_directory_path() / ("vimora-start-bench-" + std::to_string(getpid()));
  s.settings = s.folder / "settings";
  fs::create_directories(s.settings);
  s.program = s.folder / "vimora";
  fs::copy_file(s.self.parent_path() / "vimora", s.program, fs::copy_options::overwrite_existing);
  for (const char *name : {"db61.zip", "images.zip"})
    fs::copy_file(catalogue / name, s.folder / name, fs::copy_options::overwrite_existing);
  return s;
}

// Process start to the first flush of the main window.
double StartMs(const Setup &s) {
  std::vector<std::string> env = {"XDG_CONFIG_HOME=" + s.settings.string(),
                                  "QT_LOGGING_RULES=qt.widgets.painting=true"};
  if (!std::getenv("QT_QPA_PLATFORM")) env.push_back("QT_QPA_PLATFORM=offscreen");
  int fd = -1;
  const auto t0 = Clock::now();
  const pid_t pid = Spawn({s.program.string()}, env, fd);
  std::string text;
  const bool painted = ReadUntil(fd, "name=\"FormMain\")", text) &&
                       text.rfind("Flushing") != std::string::npos;
  const double ms = Since(t0);
  kill(pid, SIGKILL);
  close(fd);
  Wait(pid);
  if (!painted) throw std::runtime_error("the main window was not painted; the program said:\n" + text.substr(0, 4000));
  return ms;
}

// Process start to the end of a process that opens the catalogue with its language.
double OpenMs(const Setup &s) {
  int fd = -1;
  const auto t0 = Clock::now();
  const pid_t pid = Spawn({s.self.string(), "--open", (s.folder / "db61.zip").string()}, {}, fd);
  std::string text;
  ReadUntil(fd, "\x01", text);
  const int rc = Wait(pid);
  const double ms = Since(t0);
  close(fd);
  if (rc != 0) throw std::runtime_error("the open failed: " + text);
  return ms;
}

int OpenOnly(const char *archive) {
  TDB61 db(archive);
  std::string error = db.Open();
  if (error.empty()) error = db.LoadLanguage(44);
  if (!error.empty()) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  return 0;
}

struct Spread {
  double min, median, max;
};
Spread Of(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return {v.front(), v[v.size() / 2], v.back()};
}

double LoadAverage() {
  double load = 0;
  if (FILE *f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) return OpenOnly(argv[2]);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  try {
    const Setup s = Prepare();
    // Once unmeasured: the archive's first start stores what it builds, and
    // both read a warm file afterwards.
    StartMs(s);
    OpenMs(s);
    std::vector<double> starts, opens, ratios, ratiosWithDelay;
    for (int i = 0; i < runs; ++i) {
      const double open = OpenMs(s), start = StartMs(s);
      starts.push_back(start);
      opens.push_back(open);
      ratios.push_back((start - kStartDelayMs) / open);
      ratiosWithDelay.push_back(start / open);
      std::printf("run %d  load %5.2f  open %7.1f ms  start %7.1f ms  (start - %.0f ms) / open %.2fx  with the delay %.2fx\n",
                  i + 1, LoadAverage(), open, start, kStartDelayMs, ratios.back(), ratiosWithDelay.back());
      std::fflush(stdout);
    }
    const Spread o = Of(opens), st = Of(starts), r = Of(ratios), d = Of(ratiosWithDelay);
    std::printf("open with language, fresh process  min %.1f  median %.1f  max %.1f ms\n", o.min, o.median, o.max);
    std::printf("start to main window painted       min %.1f  median %.1f  max %.1f ms\n", st.min, st.median, st.max);
    std::printf("(start - delay) / open              min %.2f  median %.2f  max %.2f x   target <= %.1fx: %s\n", r.min,
                r.median, r.max, kTarget, r.median <= kTarget ? "met" : "NOT met");
    std::printf("start / open (delay included)       min %.2f  median %.2f  max %.2f x\n", d.min, d.median, d.max);
    std::error_code ec;
    fs::remove_all(s.folder, ec);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "vimora_start_bench: %s\n", e.what());
    return 1;
  }
  return 0;
}
