// Writes the fuzz targets' first inputs from a catalogue archive, so that they
// start from real tables, indexes and lists instead of from nothing:
//   fuzz_seeds DB61_ZIP TABLES_DIR DB61_DIR
// fuzz_tables: every table and index entry, read as the target reads its
// input, once with its own index and once with an index built from it, and
// its first 256 bytes (a table cut off inside a record).
// fuzz_db61: the archive itself, and its entries in the target's structured
// form (all of them, without indexes and lists, in German). An entry too long
// for a two-byte length is cut there, as the target would read it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>

#include "FuzzEntries.h"
#include "platform/core/ZipForge.h"

namespace {

bool Write(const std::filesystem::path &path, unsigned char first, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.put(static_cast<char>(first));
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::cerr << "usage: fuzz_seeds DB61_ZIP TABLES_DIR DB61_DIR\n";
    return 2;
  }
  using namespace fuzzentries;
  std::map<std::string, std::string> entries;
  std::string archive;
  try {
    std::ifstream in(argv[1], std::ios::binary);
    archive.assign(std::istreambuf_iterator<char>(in), {});
    TZipForge zip;
    zip.FileName = argv[1];
    zip.Password = DefaultArchivePassword();
    zip.OpenArchive(TZipForge::kOpenRead);
    for (const char *name : kEntries) entries[name] = zip.ExtractToString(name);
    zip.CloseArchive();
  } catch (const std::exception &e) {
    std::cerr << "fuzz_seeds: " << argv[1] << ": " << e.what() << "\n";
    return 1;
  }
  const std::filesystem::path tables = argv[2], db61 = argv[3];
  std::filesystem::create_directories(tables);
  std::filesystem::create_directories(db61);
  bool ok = true;
  for (std::size_t e = 0; e < kFirstList; ++e) {
    const std::string &bytes = entries[kEntries[e]];
    ok = ok && Write(tables / (std::string(kEntries[e]) + ".own-index"), 1, bytes) &&
         Write(tables / (std::string(kEntries[e]) + ".built-index"), 0, bytes) &&
         Write(tables / (std::string(kEntries[e]) + ".head"), 0, bytes.substr(0, 256));
  }
  std::string structured;
  for (std::size_t e = 0; e < kCount; ++e) {
    const std::string &bytes = entries[kEntries[e]];
    const std::size_t n = std::min<std::size_t>(bytes.size(), 0xFFFF);
    structured += static_cast<char>(n & 0xFF);
    structured += static_cast<char>(n >> 8);
    structured.append(bytes, 0, n);
  }
  ok = ok && Write(db61 / "archive", kWholeArchive, archive) &&
       Write(db61 / "entries", kWithIndexes | kWithLists, structured) &&
       Write(db61 / "tables-only", 0, structured) &&
       Write(db61 / "entries-german", kWithIndexes | kWithLists | kGerman, structured);
  if (!ok) {
    std::cerr << "fuzz_seeds: cannot write the seeds\n";
    return 1;
  }
  return 0;
}
