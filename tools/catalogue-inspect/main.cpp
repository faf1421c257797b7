// catalogue-inspect ARCHIVE [--language N] [--seek | --stats | --related]
// Opens a catalogue archive in a language (default 44, English) and prints one
// line per item record: row, item id, name, EAN line, reference line and
// compatible supplies line, separated by tabs. Texts are printed as the
// catalogue holds them (Windows-1252 bytes).
// --stats prints the statistics and table sizes instead; --seek runs the
// free-text search for every line of standard input: query, exact ids, similar
// ids, maker id and hint, separated by tabs.
// Errors go to standard error as the catalogue gives them; exit status 1.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>

#include "UDB61.h"
#include "URelatedItems.h"
#include "USeek.h"
#include "platform/core/SysUtils.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: catalogue-inspect ARCHIVE [--language N] [--seek | --stats | --related]\n");
  return 2;
}

std::string JoinIds(const TItemArray &items) {
  std::string out;
  for (const recItem &r : items) {
    if (!out.empty()) out += ',';
    out += std::to_string(r.Id);
  }
  return out;
}

void PrintTable(const char *name, const dbDB &table) {
  std::printf("%-16s %12lld bytes\n", name, static_cast<long long>(table.Size()));
}

void PrintStatistics(TDB61 &db) {
  const recStatistics s = db.GetStatistics();
  std::printf("catalogue date   %.0f (%s)\n", s.Date, s.Text.c_str());
  std::printf("items %d, links %d, groups %d, OEM brands %d, compatible brands %d, resellers %d\n", s.Items,
              s.Links, s.Groups, s.OemBrands, s.CompatibleBrands, s.Resellers);
  PrintTable("brand", db.Brands);
  PrintTable("item", db.Items);
  PrintTable("item2item", db.Relations);
  PrintTable("descriptor", db.Descriptors);
  PrintTable("identifier", db.Identifiers);
  PrintTable("qualifier", db.Qualifiers);
  PrintTable("reseller", db.Resellers);
  PrintTable("reselleritem", db.ResellerItems);
  PrintTable("language", db.Languages);
  std::printf("item names       %12d lines\n", db.ItemNames.Count());
}

// Writes the bytes as they are: names may hold any Windows-1252 character.
void Put(const std::string &text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
}

void PrintItems(TDB61 &db) {
  db.Items.SetPosition(0);
  recItem r;
  while (!db.Items.Eof() && db.Items.ReadRecordTo(r)) {
    std::printf("%d\t%d\t", r.Row, r.Id);
    Put(db.GetItemName(r));
    std::putchar('\t');
    Put(db.GetItemEAN(r));
    std::putchar('\t');
    Put(db.GetItemRefs(r));
    std::putchar('\t');
    Put(db.GetItemComSupplies(r));
    std::putchar('\n');
  }
}

bool ParseLanguage(const std::string &text, std::uint8_t &language) {
  unsigned value = 0;
  const char *end = text.data() + text.size();
  const auto [p, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || p != end || value > 255) return false;
  language = static_cast<std::uint8_t>(value);
  return true;
}

void RunSeek(TDB61 &db) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The search field hands over its text without surrounding blanks.
    SeekItems(db, Trim(line));
    const std::string exact = JoinIds(SeekExact);
    const std::string similar = JoinIds(SeekSimilar);
    std::printf("%s\t%s\t%s\t%d\t%s\n", line.c_str(), exact.c_str(), similar.c_str(), SeekBrandId,
                SeekHint.c_str());
    std::fflush(stdout);
  }
}

void RunRelated(TDB61 &db) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string text = Trim(line);
    std::int32_t id = 0;
    if (!TryStrToInt(text, id)) {
      std::fprintf(stderr, "catalogue-inspect: '%s' is not an item id\n", text.c_str());
      continue;
    }
    // An id without a record still has relations of its own to follow.
    recItem page = db.Items.GetRecord(id);
    page.Id = id;
    const TRelatedItems related = FindRelatedItems(db, page);
    for (int list = 0; list < kRelatedListCount; ++list) {
      std::string ids;
      for (const recItem &item : related.Lists[static_cast<std::size_t>(list)]) {
        if (!ids.empty()) ids += ' ';
        ids += std::to_string(item.Id);
      }
      std::printf("%d\t%s\t%s\n", id, RelatedListNames[static_cast<std::size_t>(list)], ids.c_str());
    }
    std::fflush(stdout);
  }
}

}  // namespace

int main(int argc, char **argv) {
  PinLocalTimeZone();  // as the program does
  std::string archive;
  bool seek = false, stats = false, related = false;
  std::uint8_t language = 44;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--seek")
      seek = true;
    else if (a == "--stats")
      stats = true;
    else if (a == "--related")
      related = true;
    else if (a == "--language") {
      if (++i == argc || !ParseLanguage(argv[i], language)) return Usage();
    } else if (a == "--help" || a == "-h")
      return Usage(), 0;
    else if (archive.empty() && !a.starts_with("--"))
      archive = a;
    else
      return Usage();
  }
  if (archive.empty() || int(seek) + int(stats) + int(related) > 1) return Usage();

  try {
    TDB61 db(archive);
    std::string error = db.Open();
    if (error.empty()) {
      error = db.LoadLanguage(language);
      if (!error.empty()) error = "Error initializing language: " + error;
    }
    if (!error.empty()) {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    if (seek)
      RunSeek(db);
    else if (related)
      RunRelated(db);
    else if (stats)
      PrintStatistics(db);
    else
      PrintItems(db);
  } catch (const std::exception &e) {
    std::fprintf(stderr, "catalogue-inspect: %s\n", e.what());
    return 1;
  }
  return 0;
}
