// The catalogue object over a damaged catalogue: either the input itself as
// "db61.zip", or an archive whose entries (tables, indexes, lists) are cut from
// the input. Opening reports its failure as a text; the lookups never fail.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "UDB61.h"

namespace {

const std::string &Folder() {
  static const std::string folder = [] {
    const char *tmp = getenv("TMPDIR");
    std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/vimora-fuzz-XXXXXX";
    if (!mkdtemp(t.data())) abort();
    return t + "/";
  }();
  return folder;
}

const char *const kEntries[] = {dbnames::kBrand,
                                dbnames::kItem,
                                dbnames::kItem2Item,
                                dbnames::kDescriptor,
                                dbnames::kIdentifier,
                                dbnames::kQualifier,
                                dbnames::kReseller,
                                dbnames::kResellerItem,
                                dbnames::kLanguage,
                                dbnames::kStatistics,
                                dbnames::kIxBrand,
                                dbnames::kIxItem,
                                dbnames::kIxItem2Item,
                                dbnames::kIxDescriptor,
                                dbnames::kIxIdentifier,
                                dbnames::kIxResellerItem,
                                dbnames::kEan,
                                dbnames::kRefItem,
                                "44.dbz",
                                dbnames::kComSupplies};

void WriteStructured(const std::string &path, std::string_view in, unsigned mode) {
  TZipForge zip;
  zip.FileName = path;
  zip.OpenArchive(TZipForge::kCreate);
  std::size_t at = 0;
  for (std::size_t e = 0; e < sizeof kEntries / sizeof *kEntries; ++e) {
    std::size_t n = 0;
    if (at + 2 <= in.size())
      n = static_cast<unsigned char>(in[at]) | static_cast<unsigned char>(in[at + 1]) << 8;
    at = at + 2 <= in.size() ? at + 2 : in.size();
    if (n > in.size() - at) n = in.size() - at;
    const bool index = e >= 10 && e < 16, list = e >= 16;
    if ((!index || (mode & 2)) && (!list || (mode & 4))) zip.AddFromBuffer(kEntries[e], in.data() + at, n);
    at += n;
  }
  zip.CloseArchive();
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
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  const std::string_view in(reinterpret_cast<const char *>(data + 1), size - 1);
  const std::string path = Folder() + "db61.zip";
  unlink((Folder() + "images.zip").c_str());
  if (mode & 1) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(in.data(), static_cast<std::streamsize>(in.size()));
  } else {
    WriteStructured(path, in, mode);
  }
  TDB61 db(path);
  if (!db.Open().empty()) return 0;
  db.LoadLanguage(mode & 8 ? 49 : 44);
  Exercise(db);
  return 0;
}
