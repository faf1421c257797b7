// A main window loaded from the sample catalogue, with the clock and connection
// seams set: the fixture of the page tests. Qt test programs only.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ConnectionState.h"
#include "Forms.h"
#include "Main.h"
#include "Seams.h"
#include "Tabs.h"
#include "TestSupport.h"
#include "UDB61.h"

namespace testsupport {

// Ids above every id of the sample catalogue, so that appended index entries
// keep the indexes sorted.
inline constexpr std::int32_t kFirstTestId = 190000001;

// Appends an item to the loaded item table (with its index entry); a name, EAN
// or reference line given here becomes the item's per-row line.
recItem AppendItem(TDB61 &db, recItem item, const std::string &name = "", const std::string &ean = "",
                   const std::string &refs = "");
// Appends a relation to the end of the relation table (not to its index).
void AppendRelation(TDB61 &db, std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype);

class SampleWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the search field with the text as typed.
  void Search(const std::string &typed);
  int TabCount() const { return main->tabSet->TabCount(); }
  QString TabCaption(int i) const { return main->tabSet->TabCaption(i); }
  int CurrentTab() const { return main->tabSet->TabIndex(); }
  TForm *Page(int i) const { return main->PageOfTab(i); }
  TForm *CurrentPage() const { return Page(CurrentTab()); }
  // The first product (Type 2) in table order that accept takes; a test
  // failure and an empty record when there is none.
  recItem FindProduct(const std::function<bool(const recItem &)> &accept);

  // Extending the loaded catalogue with a test's own entries (ids from
  // kFirstTestId on); AppendItem and AppendRelation on the window's catalogue.
  std::int32_t NextId() { return nextId_++; }
  recItem AddItem(recItem item, const std::string &name = "", const std::string &ean = "",
                  const std::string &refs = "");
  void AddRelation(std::int32_t item, std::int32_t related, std::uint8_t type, std::uint8_t subtype);
  // Appends a brand (with its index entry; the id must lie above the others).
  void AddBrand(const recBrand &brand);
  // Appends a reseller to the end of the reseller table.
  void AddReseller(const recReseller &reseller);
  // Appends an entry to the end of the reseller-item table.
  void AddResellerItem(std::int32_t reseller, std::int32_t item, const std::string &articleNo, char store);

  // A private copy of the sample catalogue (both archives) as the window's
  // catalogue, for tests that change its archives; pages open on the old one
  // are the test's to close or reopen.
  void UseCatalogueCopy();

  std::unique_ptr<seams::VirtualClock> clock;
  std::uint8_t connection = csConnectedLan;
  TFormMain *main = nullptr;

 private:
  std::int32_t nextId_ = kFirstTestId;
  std::unique_ptr<TempDir> copy_;
};

}  // namespace testsupport
