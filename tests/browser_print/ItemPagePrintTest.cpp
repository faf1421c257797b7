// The item page's print icon: the page item's own picture and rows whatever
// was clicked, the lists below both, and the page back in step afterwards;
// once into a PDF file read back with pdftotext.
#include <optional>

#include "Ansi.h"
#include "ImageScrollBox.h"
#include "PrintFixture.h"
#include "TestSupport.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "UFormItemMore.h"
#include "URelatedItems.h"

namespace printtest {
namespace {

// Opens item pages, runs the print icon's handler and compares the result with what the page
// shows. The fixture picks a printer from the sample catalogue, opens its page and reads the
// recorded job as drawing steps with their rectangles. The print dialog's answer has to be set
// before the handler runs, and added items and relations have to be in the tables before the page
// opens. The last test replaces the recorder with the system printer and checks the text of the
// PDF instead.
class ItemPagePrint : public PrintTest {
 protected:
  // A printer of the sample catalogue with fits, with or without a picture.
  recItem PrinterWith(bool picture) {
    TDB61 &db = *main->DB;
    // Reading continues from the table's current position, so it is set back to the start; the
    // candidates are collected before any pictures or relations are looked up.
    db.Items.SetPosition(0);
    std::vector<recItem> printers;
    recItem it;
    while (db.Items.ReadRecordTo(it))
      if (it.Type == 2 && it.Category >= 145100000 && it.Category <= 145199999) printers.push_back(it);
    for (const recItem &p : printers) {
      TImageScrollBox view;
      // A picture id alone is not enough: an item whose picture fails to load counts as one
      // without a picture.
      const bool has = p.PictureId > 0 && db.LoadItemPicture(view, p.PictureId);
      if (has == picture && FindRelatedItems(db, p).Lists[rlFit].size() > 2) return p;
    }
    // This marks the test as failed but does not stop it, so the caller goes on with an empty
    // item.
    ADD_FAILURE() << "no printer with fits and picture " << picture;
    return {};
  }
  TFormItemMore *Open(const recItem &item) {
    main->OpenItemPage(item);
    // The cast gives null when the current page is of another class, so callers assert the result
    // before using it.
    return dynamic_cast<TFormItemMore *>(CurrentPage());
  }
  static std::optional<QRect> PictureOn(const TPrintPage &page) {
    for (const TPrintStep &s : page)
      if (s.kind == TPrintStep::Picture) return s.rect;
    return std::nullopt;
  }
  // The lowest edge of everything drawn before the step.
  static int LowestBefore(const TPrintPage &page, const TPrintStep *step) {
    // Steps are compared by address, so the step must point into this same page; a pointer into a
    // copy would let the loop run over every step. A step that comes first gives -1.
    int lowest = -1;
    for (const TPrintStep &s : page) {
      if (&s == step) break;
      lowest = std::max(lowest, s.rect.bottom());
    }
    return lowest;
  }
};

TEST_F(ItemPagePrint, OwnPictureAndRowsThenTheListsBelowBoth) {
  for (const bool picture : {true, false}) {
    const recItem p = PrinterWith(picture);
    TFormItemMore *page = Open(p);
    ASSERT_NE(page, nullptr);
    // Another item in the panel first, as after a click in a list.
    page->sgFit->SelectRows(1, 1);
    page->sgClick(page->sgFit);
    const std::int32_t clicked = page->ShownItemId;
    // If the panel still held the page's item, the two id checks on the printed rows would
    // contradict each other.
    ASSERT_NE(clicked, p.Id);

    dialog->Accept();
    page->imgPrintClick();
    ASSERT_FALSE(printer->Jobs().empty());
    const std::vector<TPrintPage> &job = printer->Jobs().back();
    ASSERT_FALSE(job.empty());
    const TPrintPage &first = job.front();
    const TPrintStep *title = FindText(first, page->lblTitle->Caption());
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.topLeft(), QPoint(300, 240));
    // 5 pixels per unit across, 4 down: the picture square at (60, 85) .. (310, 335).
    const std::optional<QRect> drawn = PictureOn(first);
    EXPECT_EQ(drawn.has_value(), picture);
    // With a picture the rows start at 360 * 5 = 1800, right of its edge at 1550; without one they
    // start at the left margin, 60 * 5 = 300.
    const int gridX = picture ? 1800 : 300;
    const TPrintStep *id = FindText(first, "ID");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->rect.left(), gridX);
    EXPECT_NE(FindText(first, QString::number(p.Id)), nullptr) << "the page item's rows";
    EXPECT_EQ(FindText(first, QString::number(clicked)), nullptr);
    if (picture) {
      EXPECT_EQ(drawn->topLeft(), QPoint(300, 340));
      EXPECT_EQ(drawn->bottomRight(), QPoint(1550, 1340));
    }
    const TPrintStep *heading = FindText(first, page->lblFit->Caption());
    ASSERT_NE(heading, nullptr);
    // Picture and rows can end at different heights, so the heading is held against the lowest
    // edge of all that precedes it.
    EXPECT_GE(heading->rect.top(), LowestBefore(first, heading));

    // Panel and page agree again: the clicked row shows its item once more.
    EXPECT_EQ(page->FormItem->Item.Id, p.Id);
    EXPECT_EQ(page->ShownItemId, p.Id);
    page->sgClick(page->sgFit);
    EXPECT_EQ(page->FormItem->Item.Id, clicked);
  }
}

// A list cut at 500 rows says so on paper too, under the tree's first choice.
TEST_F(ItemPagePrint, TheNoticeOfACutListPrints) {
  const recItem p = PrinterWith(false);
  // The 501 new fits exceed the limit on their own, whatever the printer has already.
  for (int i = 0; i < 501; ++i) {
    recItem x;
    x.Id = NextId();
    x.Type = 2;
    x.BrandId = p.BrandId;
    x.Category = 145210000;
    x.SKU = "N" + std::to_string(i);
    AddRelation(AddItem(x).Id, p.Id, 0, 1);
  }
  TFormItemMore *page = Open(p);
  ASSERT_NE(page, nullptr);
  dialog->Accept();
  page->imgPrintClick();
  ASSERT_FALSE(printer->Jobs().empty());
  bool notice = false;
  // The list can run over several sheets, so a hit on any of them is enough.
  for (const TPrintPage &sheet : printer->Jobs().back())
    notice |= FindText(sheet, "There are more than 500 records.") != nullptr;
  EXPECT_TRUE(notice);
}

TEST_F(ItemPagePrint, LongPagePrintsToPdfWithFooters) {
  SetPrinter(nullptr);  // the system printer, writing a PDF file
  // The recorder has just been replaced, so the fixture's pointer to it is cleared.
  printer = nullptr;
  TDB61 &db = *main->DB;
  recItem p;
  p.Id = testsupport::kFirstTestId;
  p.Type = 2;
  p.Category = 145110000;
  p.BrandId = main->Parameter.OwnBrand;
  p.SKU = "PRN-1";
  testsupport::AppendItem(db, p, "Test printer");
  std::vector<std::string> skus;
  for (int i = 1; i <= 150; ++i) {
    recItem s;
    s.Id = p.Id + i;
    s.Type = 2;
    s.Category = i % 3 ? 145210000 : 145220000;
    s.BrandId = p.BrandId;
    s.SKU = "SUP-" + std::to_string(1000 + i);
    s.BOOL2 = 'T';
    skus.push_back(s.SKU);
    testsupport::AppendItem(db, s, "Supply " + std::to_string(i));
    // The 135 supplies whose number is no multiple of 10 point at the printer; for the other 15
    // the printer's own record points at the supply, with subtype 3.
    if (i % 10)
      testsupport::AppendRelation(db, s.Id, p.Id, 0, 1);
    else
      testsupport::AppendRelation(db, p.Id, s.Id, 0, 3);
  }
  TFormItemMore *page = Open(p);
  ASSERT_NE(page, nullptr);
  testsupport::TempDir dir;
  const std::string pdf = dir.file("item.pdf");
  dialog->AcceptToPdf(pdf);
  page->imgPrintClick();

  const std::string textFile = dir.file("item.txt");
  ASSERT_EQ(testsupport::RunProgram("pdftotext", {"-layout", pdf, textFile}), 0);
  const QString text = QString::fromStdString(testsupport::ReadFileBytes(textFile));
  // pdftotext ends each page with a form feed; skipping empty parts drops the piece after the last
  // one.
  const QStringList pages = text.split('\f', Qt::SkipEmptyParts);
  EXPECT_TRUE(text.contains(page->lblTitle->Caption().trimmed())) << page->lblTitle->Caption().toStdString();
  int rows = 0;
  for (TAdvStringGrid *grid : {page->sgFit, page->sgIdent}) {
    for (int r = 1; r < grid->RowCount(); ++r) {
      if (grid->RowHeight(r) <= 0) continue;
      ++rows;
      EXPECT_TRUE(text.contains(AnsiToQString(grid->Cells(4, r)))) << grid->Cells(4, r);
    }
  }
  // Shown rows of both grids together must account for each supply, 135 + 15; without this count,
  // empty grids would pass the loop.
  EXPECT_EQ(rows, 150);
  EXPECT_TRUE(text.contains(page->lblFit->Caption()));
  EXPECT_TRUE(text.contains(page->lblIdent->Caption()));
  ASSERT_GE(pages.size(), 2);
  for (int i = 0; i < pages.size(); ++i) {
    const bool last = i + 1 == pages.size();
    // The expected value is !last, so the numbered footer must also be absent from the final page:
    // of three pages, the first two carry it.
    EXPECT_EQ(pages[i].contains(QString("Page %1, printed by %2").arg(i + 1).arg(ProductName())), !last) << i;
  }
  EXPECT_TRUE(pages.back().contains("printed by " + ProductName()));
}

}  // namespace
}  // namespace printtest
