// Every list of every page of the sample catalogue, written out cell by cell:
// the news page, each category page (each brand of it, a few filters), each
// group, brand and item page and a few searches. Two builds give the same file
// exactly when they show the same rows in the same order.
//
//   VIMORA_PAGE_DUMP=/tmp/pages.txt build/tests/test_browser_rows
//
// Without the variable the test is skipped: it opens a thousand pages.
#include <gtest/gtest.h>

#include <QChar>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ConnectionState.h"
#include "SampleWindowTest.h"
#include "StdCtrls.h"
#include "UFormBrand.h"
#include "UFormCategory.h"
#include "UFormGroup.h"
#include "UFormItemMore.h"
#include "UFormSeek.h"
#include "UNews.h"
#include "USeek.h"

namespace {

class PageDump : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override {
    const char *path = std::getenv("VIMORA_PAGE_DUMP");
    if (!path || !*path) GTEST_SKIP() << "set VIMORA_PAGE_DUMP to the file to write";
    path_ = path;
    // No picture downloads while the pages open.
    connection = csNotConnected;
    SampleWindowTest::SetUp();
  }

  void Grid(const std::string &page, const TAdvStringGrid *grid) {
    out_ << "== " << page << " / " << grid->objectName().toStdString() << " tag " << grid->Tag() << " rows "
         << grid->RowCount() << " cols " << grid->ColCount() << "\n";
    for (int r = 0; r < grid->RowCount(); ++r) {
      out_ << r << (grid->RowHeight(r) == 0 ? " hidden" : "") << " colour " << grid->RowColor(r) << ":";
      for (int c = 0; c < grid->ColCount(); ++c) out_ << "\t" << grid->Cells(c, r);
      out_ << "\n";
    }
  }

  void Page(const std::string &name, const QWidget *page) {
    for (const TAdvStringGrid *grid : page->findChildren<TAdvStringGrid *>()) Grid(name, grid);
  }

  std::vector<recItem> AllItems() {
    std::vector<recItem> all;
    dbItem &items = main->DB->Items;
    items.SetPosition(0);
    recItem item;
    while (items.ReadRecordTo(item)) all.push_back(item);
    return all;
  }

  std::ostringstream out_;
  std::string path_;
};

TEST_F(PageDump, EveryListOfTheSamplePages) {
  TDB61 &db = *main->DB;
  Page("news", main->FormNews);

  const std::vector<recItem> items = AllItems();
  for (const recItem &item : items) {
    if (item.Type != 1 || item.Category != 2001) continue;
    const std::string name = "category " + std::to_string(item.Id);
    TFormCategory page;
    page.Init(item);
    Page(name, &page);
    for (int r = 1; r < page.sgBrand->RowCount(); ++r) {
      page.sgBrand->SelectRows(r, 1);
      page.sgBrandClick();
      Grid(name + " brand row " + std::to_string(r), page.sg);
    }
    for (const char *filter : {"black", "a", "XL", "c m", "1", "  ", "-"}) {
      page.edtFilter->SetText(filter);
      page.tmrSeekTimer();
      Grid(name + " filter \"" + filter + "\"", page.sg);
    }
  }

  for (const recItem &item : items) {
    if (item.Type != 1 || (item.Category != 2002 && item.Category != 2006 && item.Category != 2007)) continue;
    TFormGroup page;
    page.Init(item);
    Page("group " + std::to_string(item.Id), &page);
  }

  for (const recItem &item : items) {
    if (item.Type != 2) continue;
    TFormItemMore page;
    page.Init(item);
    Page("item " + std::to_string(item.Id), &page);
  }

  std::vector<recBrand> brands;
  db.Brands.SetPosition(0);
  recBrand brand;
  while (db.Brands.ReadRecordTo(brand)) brands.push_back(brand);
  for (const recBrand &b : brands) {
    TFormBrand page;
    page.Init(b);
    Page("brand " + std::to_string(b.Id), &page);
  }

  for (const char *text : {"toner black", "a", "canon", "ink", "B", "xl 12", "EPSON T"}) {
    SeekItems(db, text);
    const TItemArray exact = SeekExact, similar = SeekSimilar;
    TFormSeek page;
    page.Init(exact, similar, text, "");
    Page(std::string("search \"") + text + "\"", &page);
  }

  std::ofstream(path_, std::ios::binary) << out_.str();
  EXPECT_GT(out_.str().size(), 1000u);
}

}  // namespace
