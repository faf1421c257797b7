/*
 * Gives the tests a way to run the generator, read its archives and share one catalogue, which is
 * generated on the first request and handed out by path after that.
 */
#include "GeneratorRun.h"

#include <memory>
#include <stdexcept>

#include "TestSupport.h"
#include "platform/core/ZipForge.h"

namespace gentest {

int RunGenerator(const std::vector<std::string> &args) {
  return testsupport::RunTool("gen-sample-catalogue", args, {.in = "", .out = "/dev/null", .err = ""});
}

std::map<std::string, std::string> ReadArchive(const std::string &path, const std::string &password) {
  return testsupport::ArchiveEntries(path, password);
}

std::vector<std::string> EntryNames(const std::string &path) {
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kOpenRead);
  auto names = zip.EntryNames();
  zip.CloseArchive();
  return names;
}

const std::string &SharedCatalogueDir() {
  static std::unique_ptr<testsupport::TempDir> dir;
  if (!dir) {
    dir = std::make_unique<testsupport::TempDir>();
    if (RunGenerator({"--out", dir->str(), "--seed", "7"}) != 0)
      throw std::runtime_error("the generator failed");
  }
  // A static copy of the path, so the returned reference stays valid for callers until the program
  // ends.
  static const std::string path = dir->str();
  return path;
}

}  // namespace gentest
