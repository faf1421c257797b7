#pragma once
#include <filesystem>
#include <functional>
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

// Runs gen-sample-catalogue with the arguments (standard output discarded, no
// shell); throws when it cannot start or does not end with status 0.
void RunSampleGenerator(const std::vector<std::string> &args);

// The sample catalogue of the generator with its default options, written once
// per test program into a private folder; the path ends with "/".
const std::string &SampleCatalogueDir();

// Runs body in a child process, as user and group 65534 when this process is
// root (else as this user); body gives an empty text when all went well, else
// what went wrong, which comes back here (with a note when the child failed).
std::string AsNormalUser(const std::function<std::string()> &body);
inline constexpr unsigned kNormalTestUser = 65534;
// Runs the named test of this program again in a new process, as that normal
// user when this process is root, with VIMORA_TEST_AS_NORMAL_USER set; its
// exit status (0 when it passed). For tests that need the toolkit, which a
// forked copy cannot run.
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
