// The catalogue object over a damaged catalogue: either the input itself as
// "db61.zip", or an archive whose entries (tables, indexes, lists) are cut from
// the input. Opening reports its failure as a text; the lookups and the search
// never fail.
// The archive stays in memory and the open runs on its threads as always, so a
// worker gets through thousands of inputs a second.
#include <zip.h>

#include <cstddef>
#include <cstdlib>
#include <ctime>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzEntries.h"
#include "UDB61.h"
#include "USeek.h"

namespace {

// Entries encrypted as the catalogue's are, but stored: deflating each input would
// take most of the time (the raw inputs reach the inflating).
bool AddEntry(zip_t *za, const char *name, const char *data, std::size_t size, const std::string &password) {
  zip_source_t *src = zip_source_buffer(za, data, size, 0);
  if (!src) return false;
  const zip_int64_t idx = zip_file_add(za, name, src, ZIP_FL_ENC_CP437);
  if (idx < 0) {
    zip_source_free(src);
    return false;
  }
  const auto u = static_cast<zip_uint64_t>(idx);
  zip_set_file_compression(za, u, ZIP_CM_STORE, 0);
  zip_file_set_encryption(za, u, ZIP_EM_TRAD_PKWARE, password.c_str());
  return true;
}

// The archive's bytes, written into memory.
std::string Structured(std::string_view in, unsigned mode) {
  static const std::string password = DefaultArchivePassword();
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_error_fini(&err);
  if (!buffer) return {};
  zip_source_keep(buffer);
  zip_t *za = zip_open_from_source(buffer, ZIP_TRUNCATE, nullptr);
  if (!za) {
    zip_source_free(buffer);
    zip_source_free(buffer);
    return {};
  }
  std::size_t at = 0;
  using namespace fuzzentries;
  for (std::size_t e = 0; e < kCount; ++e) {
    std::size_t n = 0;
    if (at + 2 <= in.size())
      n = static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8;
    at = at + 2 <= in.size() ? at + 2 : in.size();
    if (n > in.size() - at) n = in.size() - at;
    const bool index = e >= kFirstIndex && e < kFirstList, list = e >= kFirstList;
    if ((!index || (mode & kWithIndexes)) && (!list || (mode & kWithLists)))
      AddEntry(za, kEntries[e], in.data() + at, n, password);
    at += n;
  }
  std::string bytes;
  if (zip_close(za) != 0) zip_discard(za);
  if (zip_source_open(buffer) == 0) {
    char block[1 << 14];
    for (zip_int64_t n; (n = zip_source_read(buffer, block, sizeof block)) > 0;)
      bytes.append(block, static_cast<std::size_t>(n));
    zip_source_close(buffer);
  }
  zip_source_free(buffer);
  return bytes;
}

void Exercise(TDB61 &db) {
  db.GetLanguageNames();
  db.GetStatistics();
  db.GetTextByName("ARTIKEL");
  db.GetText(99900124);
  db.Items.SetPosition(0);
  for (int n = 0; n < 2000 && !db.Items.Eof(); ++n) {
    db.Items.ReadRecord();
    const recItem item = db.Items.Rec;
    db.GetItemName(item);
    db.GetItemEAN(item);
    db.GetItemRefs(item);
    db.GetItemComSupplies(item);
    db.Items.GetRecord(item.Id);
  }
  db.GetQualifierName(99902054, 145210000);
  db.GetQualifierText("SZ3", 145210000);
  db.Brands.SetPosition(0);
  std::string main;
  for (int n = 0; n < 50 && !db.Brands.Eof(); ++n) {
    db.Brands.ReadRecord();
    const std::string name = db.Brands.Rec.Name;
    const auto keep = db.Brands.Position();
    db.ResolveBrand(name, main);
    db.Brands.SetPosition(keep);
  }
  // The search, over the search texts and over the tables themselves, and
  // again over tables changed since (the texts must follow them).
  ResetSeekBrandList();
  for (const char *query : {"ink", "a", "CX-510BK", "black toner", "Canon 1100"}) SeekItems(db, query);
  if (db.Items.Stream.Size() > 0) {
    db.Items.Stream.SetSize(db.Items.Stream.Size() / 2);
    SeekItems(db, "ink");
  }
}

}  // namespace

// libzip converts each entry's time: without a fixed zone every conversion
// looks at the zone file again, under a lock all threads share.
extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("TZ", "UTC0", 1);
  tzset();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  const std::string_view in(reinterpret_cast<const char *>(data + 1), size - 1);
  auto bytes = std::make_shared<const std::string>(mode & fuzzentries::kWholeArchive ? std::string(in)
                                                                                    : Structured(in, mode));
  TDB61 db("/nonexistent/vimora-fuzz/db61.zip");
  db.UseArchiveBytes(std::move(bytes));
  if (!db.Open().empty()) return 0;
  db.LoadLanguage(mode & fuzzentries::kGerman ? 49 : 44);
  Exercise(db);
  return 0;
}
