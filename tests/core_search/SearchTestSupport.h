#pragma once
#include <string>
#include <vector>

namespace searchtest {

// Runs a program of the build folder (no shell) with standard input and output
// taken from / written to the files given ("" keeps the test's own input and
// sends the output to /dev/null). Gives its exit status, -1 when it did not end.
int RunTool(const std::string &name, const std::vector<std::string> &args, const std::string &inputFile = "",
            const std::string &outputFile = "");

}  // namespace searchtest
