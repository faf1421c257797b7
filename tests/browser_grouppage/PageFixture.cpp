#include "PageFixture.h"

#include <vector>

#include "Tabs.h"
#include "UApplicationParameter.h"
#include "SampleWindowTest.h"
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
  return testsupport::AppendItem(*main->DB, item, name, ean);
}

void PageTest::AddRelation(std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype) {
  testsupport::AppendRelation(*main->DB, item, related, type, subtype);
}

TForm *PageTest::CurrentPage() const {
  return main->PageOfTab(main->tabSet->TabIndex());
}

}  // namespace grouppagetest
