#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A fresh folder under the test run's temporary root, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::filesystem::path &path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string file(const std::string &name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points the settings roots (HKCU, HKLM stand-ins) and the temporary folder
// into a private folder, so that tests never touch the user's settings.
void IsolateEnvironment();

// Where a started program's standard streams go: a file to read or (created
// or emptied) to write; "" keeps the one of this test program.
struct ProgramStreams {
  std::string in = "/dev/null";
  std::string out = "/dev/null";
  std::string err;
};
// The end of a started program.
inline constexpr int kKilledBySignal = -1;  // a signal ended it
inline constexpr int kStillRunning = -2;    // it outlived its bound and was killed
// Starts the program (a name without "/" is looked up in PATH) with the
// arguments (no shell) and waits for it to end; its exit status, or one of the
// two above. timeoutMs > 0 bounds the wait, for a program that might open a
// window instead of ending. It starts in dir ("" keeps this program's folder).
// Throws when the program cannot be started.
// Tests start programs with this rather than with QProcess: under
// ThreadSanitizer QProcess's start (a clone that shares the memory) leaves the
// test process taken for a forked child once worker threads run, and it then
// dies at the next thread started or reports races that are none.
int RunProgram(const std::string &program, const std::vector<std::string> &args,
               const ProgramStreams &streams = {}, int timeoutMs = 0, const std::string &dir = "");
// RunProgram on a tool of the build folder, by its name.
int RunTool(const std::string &name, const std::vector<std::string> &args, const ProgramStreams &streams = {});
// The whole content of a file ("" when it cannot be read).
// Every entry of the archive by name, decrypted with password (empty: the
// catalogue's own).
std::map<std::string, std::string> ArchiveEntries(const std::string &path, const std::string &password = "");
std::string ReadFileBytes(const std::string &path);
// Writes the file anew with exactly these bytes.
void WriteFileBytes(const std::string &path, const std::string &bytes);

// Runs gen-sample-catalogue with the arguments (standard output discarded, no
// shell); throws when it cannot start or does not end with status 0.
void RunSampleGenerator(const std::vector<std::string> &args);

// The sample catalogue of the generator with its default options, written once
// per test program into a private folder; the path ends with "/". A generator
// that fails is a test failure (the folder then holds no catalogue).
const std::string &SampleCatalogueDir();
// The same for a catalogue of the generator's options (--out aside), written
// once per test program and options.
const std::string &SampleCatalogueDir(const std::vector<std::string> &options);

// Runs body in a child process, as user and group 65534 when this process is
// root (else as this user); body gives an empty text when all went well, else
// what went wrong, which comes back here (with a note when the child failed).
std::string AsNormalUser(const std::function<std::string()> &body);
inline constexpr unsigned kNormalTestUser = 65534;
// Runs the named test of this program again in a new process, as that normal
// user when this process is root, with VIMORA_TEST_AS_NORMAL_USER set; its
// exit status (0 when it passed). For tests that need the toolkit, which a
// forked copy cannot run. The copy's SampleCatalogueDir() is a readable copy
// of this process's sample catalogue.
int RunTestAsNormalUser(const std::string &testName);
bool RunningAsNormalUserCopy();

// The lists' former two-column sort, run as it was (for each i, each later j:
// exchange when key(i) > key(j)): the reference for its faster replacement.
// order[k] is the index into keys of the key it leaves at k.
std::vector<int> RunExchangeSort(const std::vector<std::string_view> &keys);

// Paths of the build tree (tools, the built program).
std::string BinaryDir();
std::string SourceDir();

}  // namespace testsupport
