/*
 * Generates the sample catalogue when its folder is first asked for; OpenSample asks for it
 * itself, so callers need no set order of calls.
 */
#include "Sample.h"

#include "TestSupport.h"
#include "UDB61.h"

namespace liststest {

const std::string &SampleDir() {
  static const std::string dir = [] {
    std::string path = testsupport::SampleCatalogueDir({"--items", "300"});
    path.pop_back();
    return path;
  }();
  return dir;
}

std::unique_ptr<TDB61> OpenSample() {
  auto db = std::make_unique<TDB61>(SampleDir() + "/db61.zip");
  if (!db->Open().empty() || !db->LoadLanguage(44).empty()) return nullptr;
  return db;
}

}  // namespace liststest
