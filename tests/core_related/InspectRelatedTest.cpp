// catalogue-inspect --related prints what the item page lists.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "UDB61.h"
#include "URelatedItems.h"

namespace {

// Runs the tool with the text as its standard input; its standard output.
std::string RunRelated(const std::string &input, const testsupport::TempDir &dir, int &status) {
  const std::string in = dir.file("in.txt"), out = dir.file("out.txt");
  std::ofstream(in, std::ios::binary) << input;
  // Messages on standard error are dropped; only the exit status and standard output are compared.
  status = testsupport::RunTool("catalogue-inspect", {testsupport::SampleCatalogueDir() + "db61.zip", "--related"},
                                {.in = in, .out = out, .err = "/dev/null"});
  return testsupport::ReadFileBytes(out);
}

// The expected text is built here with FindRelatedItems on the same archive and must match the
// tool's output byte for byte.
TEST(InspectRelated, PrintsThePageListsPerId) {
  TDB61 db(testsupport::SampleCatalogueDir() + "db61.zip");
  ASSERT_EQ(db.Open(), "");
  // A printer with fits, the supplies it lists, an id without a record.
  std::vector<std::int32_t> ids = {10000088};
  const TRelatedItems printer = FindRelatedItems(db, db.Items.GetRecord(10000088));
  // Calling front and back on an empty list would be undefined, so the test stops here first.
  ASSERT_FALSE(printer.Lists[rlFit].empty());
  ids.push_back(printer.Lists[rlFit].front().Id);
  ids.push_back(printer.Lists[rlFit].back().Id);
  ids.push_back(999999999);

  std::string input;
  for (std::int32_t id : ids) input += std::to_string(id) + "\n";
  // Nothing is added to the expected text for this line: the tool has to pass over it and still
  // end with status 0.
  input += "not a number\r\n";
  std::string expected;
  for (std::int32_t id : ids) {
    recItem page = db.Items.GetRecord(id);
    // Set by hand so that 999999999, which has no record, is still looked up under the id asked
    // for.
    page.Id = id;
    const TRelatedItems related = FindRelatedItems(db, page);
    for (int l = 0; l < kRelatedListCount; ++l) {
      // An empty list still gets its line, ending after the second tab.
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
  // The closing blank requires a second fit after the first.
  EXPECT_NE(out.find("10000088\tfit\t" + std::to_string(printer.Lists[rlFit].front().Id) + " "), std::string::npos);
}

}  // namespace
