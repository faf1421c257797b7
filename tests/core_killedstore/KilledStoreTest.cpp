// A copy killed in the middle of storing an entry back leaves the archive as it
// was, and the next open removes what the store left beside it.
// A program of its own: the test forks, and a child of a process whose worker
// threads run (those of an open, kept in the pool) may not start threads under
// ThreadSanitizer, while the store it runs starts some. Here no thread has
// started when it forks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "UDB61.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> Names(const testsupport::TempDir &dir) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(KilledStore, LeavesTheArchiveAndTheNextOpenCleansUp) {
  testsupport::TempDir data;
  fs::copy_file(fs::path(testsupport::SampleCatalogueDir()) / "db61.zip", data.path() / "db61.zip");
  const std::string archive = testsupport::ReadFileBytes(data.file("db61.zip"));
  std::string big(24 << 20, '\0');
  std::mt19937 rng(7);
  for (char &c : big) c = static_cast<char>(rng());
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TDB61 db(data.file("db61.zip"));
    TMemoryStream stream;
    stream.WriteString(big);
    db.StoreEntry(stream, "big.dbz");
    ::_exit(0);
  }
  // Kill it as soon as its new archive is on the way.
  bool seen = false;
  for (int i = 0; i < 20000 && !seen; ++i) {
    for (const std::string &name : Names(data)) {
      std::error_code ec;
      if (name.rfind("db61.zip.", 0) == 0 && fs::file_size(data.file(name), ec) > 0 && !ec) seen = true;
    }
    if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(seen);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the store ended before it could be cut off";
  EXPECT_EQ(testsupport::ReadFileBytes(data.file("db61.zip")), archive);
  EXPECT_EQ(Names(data).size(), 2u);

  TDB61 db(data.file("db61.zip"));
  EXPECT_EQ(db.Open(), "");
  EXPECT_EQ(Names(data), std::vector<std::string>{"db61.zip"});
}

}  // namespace
