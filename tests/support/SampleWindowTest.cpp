#include "SampleWindowTest.h"

#include <vector>

#include "UApplicationParameter.h"
#include "UDBwriter.h"
#include "USeek.h"

namespace testsupport {

recItem AppendItem(TDB61 &db, recItem item, const std::string &name, const std::string &ean) {
  if (!name.empty() || !ean.empty()) {
    while (db.ItemNames.Count() < db.EanLines.Count()) db.ItemNames.Add("");
    while (db.EanLines.Count() < db.ItemNames.Count()) db.EanLines.Add("");
    item.Row = db.ItemNames.Count();
    db.ItemNames.Add(name);
    db.EanLines.Add(ean);
  }
  std::string bytes;
  dbwriter::Encode(bytes, item);
  dbItem &items = db.Items;
  const std::int64_t position = items.Size();
  items.Stream.Seek(0, TSeekOrigin::soEnd);
  items.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  std::string entry;
  dbwriter::AppendIndexEntry(entry, item.Id, static_cast<std::int32_t>(position));
  items.Index.Seek(0, TSeekOrigin::soEnd);
  items.Index.Write(entry.data(), static_cast<std::int64_t>(entry.size()));
  EXPECT_EQ(items.GetRecord(item.Id).Id, item.Id);
  return item;
}

void AppendRelation(TDB61 &db, std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype) {
  recItem2Item r;
  r.Item = item;
  r.Related = related;
  r.Type = type;
  r.Subtype = subtype;
  std::string bytes;
  dbwriter::Encode(bytes, r);
  db.Relations.Stream.Seek(0, TSeekOrigin::soEnd);
  db.Relations.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void SampleWindowTest::SetUp() {
  clock = std::make_unique<seams::VirtualClock>();
  ConnectionStateHandler = [this] { return connection; };
  main = new TFormMain();
  FormMain = main;
  main->tmrStart->SetEnabled(false);
  main->Parameter = DefaultParameterRecord();
  main->DataPath = SampleCatalogueDir();
  main->Language = 44;
  // What a load leaves: Home on tab 0, News on tab 1.
  main->LoadAll();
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

void SampleWindowTest::TearDown() {
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  ForgetSeekIndex();
  clock.reset();
}

}  // namespace testsupport
