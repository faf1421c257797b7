#include "PageFixture.h"

#include <vector>

#include "Tabs.h"
#include "UApplicationParameter.h"
#include "UDBwriter.h"
#include "USeek.h"

namespace grouppagetest {

const std::string &CatalogueDir() {
  return testsupport::SampleCatalogueDir();
}

void PageTest::SetUp() {
  clock = std::make_unique<seams::VirtualClock>();
  ConnectionStateHandler = [] { return csConnectedLan; };
  main = new TFormMain();
  FormMain = main;
  main->tmrStart->SetEnabled(false);
  main->Parameter = DefaultParameterRecord();
  main->DataPath = CatalogueDir();
  main->Language = 44;
  main->LoadAll();
  ASSERT_FALSE(main->Terminating());
  ASSERT_NE(main->DB, nullptr);
}

void PageTest::TearDown() {
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  ForgetSeekIndex();
  clock.reset();
}

recItem PageTest::AddItem(recItem item, const std::string &name, const std::string &ean) {
  TDB61 &db = *main->DB;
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

void PageTest::AddRelation(std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype) {
  recItem2Item r;
  r.Item = item;
  r.Related = related;
  r.Type = type;
  r.Subtype = subtype;
  std::string bytes;
  dbwriter::Encode(bytes, r);
  main->DB->Relations.Stream.Seek(0, TSeekOrigin::soEnd);
  main->DB->Relations.Stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

TForm *PageTest::CurrentPage() const {
  return main->PageOfTab(main->tabSet->TabIndex());
}

}  // namespace grouppagetest
