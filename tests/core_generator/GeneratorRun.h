// Runs the sample-catalogue generator of the build tree and reads its archives.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace gentest {

// Runs gen-sample-catalogue with the arguments (no shell); gives its exit status.
int RunGenerator(const std::vector<std::string> &args);

// Every entry of an archive, extracted with the password (default: the build's).
std::map<std::string, std::string> ReadArchive(const std::string &path, const std::string &password = "");
std::vector<std::string> EntryNames(const std::string &path);

// A catalogue written once per test program: seed 7, the default size.
const std::string &SharedCatalogueDir();

}  // namespace gentest
