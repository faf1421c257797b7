/*
 * Loads the main form over the generated sample catalogue for each test and lets the test grow the
 * loaded tables. The clock and the connection handler go in before the form is made and are taken
 * away after it is deleted. Added records are encoded and written to the end of a table's stream,
 * with an index entry where the caller asks for one. The add methods work on whichever catalogue
 * the form holds at that moment, so a switch to a private copy comes before the additions meant
 * for it.
 */
#include "SampleWindowTest.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "ImageScrollBox.h"
#include "UApplicationParameter.h"
#include "UDBwriter.h"
#include "USeek.h"

namespace testsupport {

namespace {

template <class Table, class Record>
void Append(Table &table, const Record &record, bool indexed, std::int32_t key) {
  std::string bytes;
  dbwriter::Encode(bytes, record);
  // Taken before the write, while the table's size still gives the position the new record will
  // get; the index entry stores it.
  const std::int64_t position = table.Size();
  table.Stream.Seek(0, TSeekOrigin::soEnd);
  table.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  if (!indexed) return;
  std::string entry;
  dbwriter::AppendIndexEntry(entry, key, static_cast<std::int32_t>(position));
  table.Index.Seek(0, TSeekOrigin::soEnd);
  table.Index.Write(entry.data(), static_cast<std::int64_t>(entry.size()));
}

}  // namespace

recItem AppendItem(TDB61 &db, recItem item, const std::string &name, const std::string &ean,
                   const std::string &refs) {
  if (!name.empty() || !ean.empty() || !refs.empty()) {
    // With 10 names, 8 EAN lines and 9 reference lines, rows is 10: the shorter lists get 2 and 1
    // empty lines, so the three new lines share row 10.
    const int rows = std::max({db.ItemNames.Count(), db.EanLines.Count(), db.RefLines.Count()});
    for (TLineList *list : {&db.ItemNames, &db.EanLines, &db.RefLines})
      while (list->Count() < rows) list->Add("");
    item.Row = rows;
    db.ItemNames.Add(name);
    db.EanLines.Add(ean);
    db.RefLines.Add(refs);
  }
  // Comes after Row is set, as the record is encoded here.
  Append(db.Items, item, true, item.Id);
  EXPECT_EQ(db.Items.GetRecord(item.Id).Id, item.Id);
  return item;
}

void AppendRelation(TDB61 &db, std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype) {
  recItem2Item r;
  r.Item = item;
  r.Related = related;
  r.Type = type;
  r.Subtype = subtype;
  // The load starts the relation index build behind it, which reads the table
  // this grows: it ends first (the next lookup builds the index again).
  db.RelationIndex();
  Append(db.Relations, r, false, 0);
}

void SampleWindowTest::SetUp() {
  clock = std::make_unique<seams::VirtualClock>();
  // Reads the member at each call, so a test can change connection while the form runs.
  ConnectionStateHandler = [this] { return connection; };
  main = new TFormMain();
  FormMain = main;
  main->tmrStart->SetEnabled(false);
  main->Parameter = DefaultParameterRecord();
  main->DataPath = SampleCatalogueDir();
  main->Language = 44;
  // What a load leaves: Home on tab 0, News on tab 1.
  main->LoadAll();
  // A failed assertion here keeps the test body from running; TearDown still runs.
  ASSERT_FALSE(main->Terminating());
  ASSERT_NE(main->DB, nullptr);
  ASSERT_EQ(TabCount(), 2);
}

void SampleWindowTest::Search(const std::string &typed) {
  main->edtSeek->SetText(typed);
  QChar enter(13);
  main->edtSeekKeyPress(enter);
  EXPECT_EQ(enter, QChar(0));
}

recItem SampleWindowTest::FindProduct(const std::function<bool(const recItem &)> &accept) {
  TDB61 &db = *main->DB;
  db.Items.SetPosition(0);
  recItem item;
  while (db.Items.ReadRecordTo(item))
    if (item.Type == 2 && accept(item)) return item;
  ADD_FAILURE() << "no such item in the sample catalogue";
  return recItem{};
}

// The form goes first, while the handler and the clock still exist; the copied folder goes last,
// after the catalogue opened from it.
void SampleWindowTest::TearDown() {
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  clock.reset();
  copy_.reset();
}

// The assertions at the end leave only this method, so a test that must stop when the copy does
// not open has to check for the failure itself.
void SampleWindowTest::UseCatalogueCopy() {
  copy_ = std::make_unique<TempDir>();
  for (const char *f : {"db61.zip", "images.zip"})
    std::filesystem::copy_file(SampleCatalogueDir() + f, copy_->file(f));
  main->DataPath = copy_->str() + "/";
  main->DB = std::make_unique<TDB61>(main->DataPath + "db61.zip");
  main->DB->PictureDecodes = JpegDecodes;  // as the load routine sets it
  ASSERT_EQ(main->DB->Open(), "");
  ASSERT_EQ(main->DB->LoadLanguage(44), "");
}

recItem SampleWindowTest::AddItem(recItem item, const std::string &name, const std::string &ean,
                                  const std::string &refs) {
  return AppendItem(*main->DB, item, name, ean, refs);
}

void SampleWindowTest::AddRelation(std::int32_t item, std::int32_t related, std::uint8_t type,
                                   std::uint8_t subtype) {
  AppendRelation(*main->DB, item, related, type, subtype);
}

void SampleWindowTest::AddBrand(const recBrand &brand) {
  Append(main->DB->Brands, brand, true, brand.Id);
  EXPECT_EQ(main->DB->Brands.GetRecord(brand.Id).Id, brand.Id);
}

void SampleWindowTest::AddReseller(const recReseller &reseller) {
  dbReseller &table = main->DB->Resellers;
  std::string bytes;
  dbwriter::Encode(bytes, reseller);
  table.Stream.Seek(0, TSeekOrigin::soEnd);
  table.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void SampleWindowTest::AddResellerItem(std::int32_t reseller, std::int32_t item, const std::string &articleNo,
                                       char store) {
  recResellerItem r;
  r.ResellerId = reseller;
  r.ItemId = item;
  r.ArticleNo = articleNo;
  r.Store = store;
  Append(main->DB->ResellerItems, r, false, 0);
}

}  // namespace testsupport
