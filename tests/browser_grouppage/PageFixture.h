// A main window on the sample catalogue, for the group and category pages, with
// ways to add items and relations of a test's own to the loaded catalogue.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ConnectionState.h"
#include "Main.h"
#include "Seams.h"
#include "SampleWindowTest.h"
#include "TestSupport.h"
#include "UDB61.h"

namespace grouppagetest {

// The sample catalogue of this test program (default options), written once.
const std::string &CatalogueDir();

using testsupport::kFirstTestId;

class PageTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Appends an item to the loaded item table (with its index entry); a name
  // or EAN line given here becomes the item's per-row line.
  recItem AddItem(recItem item, const std::string &name = "", const std::string &ean = "");
  // Appends a relation to the end of the relation table (not to its index).
  void AddRelation(std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype);
  std::int32_t NextId() { return nextId_++; }

  TForm *CurrentPage() const;

  std::unique_ptr<seams::VirtualClock> clock;
  TFormMain *main = nullptr;

 private:
  std::int32_t nextId_ = kFirstTestId;
};

}  // namespace grouppagetest
