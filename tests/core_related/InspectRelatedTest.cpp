// catalogue-inspect --related prints what the item page lists.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "URelatedItems.h"

// Handed to posix_spawn below, so the tool runs with the environment of the test.
extern char **environ;

namespace {

std::string ReadAll(const std::string &path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the tool with the text as its standard input; its standard output.
std::string RunRelated(const std::string &input, const testsupport::TempDir &dir, int &status) {
  const std::string exe = testsupport::BinaryDir() + "/catalogue-inspect";
  const std::string in = dir.file("in.txt"), out = dir.file("out.txt");
  // The temporary stream closes at the end of the statement, so the input is complete before the
  // tool opens it.
  std::ofstream(in, std::ios::binary) << input;
  std::string archive = testsupport::SampleCatalogueDir() + "db61.zip", flag = "--related";
  // The argument list wants non-const pointers, but posix_spawn does not change the strings.
  std::vector<char *> argv = {const_cast<char *>(exe.c_str()), archive.data(), flag.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) throw std::runtime_error("cannot start " + exe);
  int raw = 0;
  waitpid(pid, &raw, 0);
  // An end by signal gives -1, which no normal exit can return.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return ReadAll(out);
}

TEST(InspectRelated, PrintsThePageListsPerId) {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(db.Open(), "");
  // A printer with fits, the supplies it lists, an id without a record.
  std::vector<std::int32_t> ids = {10000088};
  const TRelatedItems printer = FindRelatedItems(db, db.Items.GetRecord(10000088));
  // Stops before front() and back() would be called on an empty list.
  ASSERT_FALSE(printer.Lists[rlFit].empty());
  ids.push_back(printer.Lists[rlFit].front().Id);
  ids.push_back(printer.Lists[rlFit].back().Id);
  ids.push_back(999999999);

  std::string input;
  for (std::int32_t id : ids) input += std::to_string(id) + "\n";
  // This line adds nothing to the expected text: the tool has to skip it and still exit with 0.
  input += "not a number\r\n";
  std::string expected;
  for (std::int32_t id : ids) {
    recItem page = db.Items.GetRecord(id);
    // The last id has no record to take an id from, so the wanted one is set by hand before the
    // lookup.
    page.Id = id;
    const TRelatedItems related = FindRelatedItems(db, page);
    // Each id gives one line per list, even when the list is empty, so the id without a record is
    // printed too.
    for (int l = 0; l < kRelatedListCount; ++l) {
      expected += std::to_string(id) + "\t" + RelatedListNames[static_cast<std::size_t>(l)] + "\t";
      std::string list;
      for (const recItem &x : related.Lists[static_cast<std::size_t>(l)])
        list += (list.empty() ? "" : " ") + std::to_string(x.Id);
      expected += list + "\n";
    }
  }
  testsupport::TempDir dir;
  int status = -1;
  const std::string out = RunRelated(input, dir, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, expected);
  // The blank after the first id shows that a second one follows, so the comparison above did not
  // just match empty lists.
  EXPECT_NE(out.find("10000088\tfit\t" + std::to_string(printer.Lists[rlFit].front().Id) + " "), std::string::npos);
}

}  // namespace
