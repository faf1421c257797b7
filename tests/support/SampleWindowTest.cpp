#include "SampleWindowTest.h"

#include <vector>

#include "UApplicationParameter.h"
#include "USeek.h"

namespace testsupport {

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

void SampleWindowTest::TearDown() {
  delete main;
  FormMain = nullptr;
  ConnectionStateHandler = nullptr;
  ForgetSeekIndex();
  clock.reset();
}

}  // namespace testsupport
