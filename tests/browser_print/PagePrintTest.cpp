// The print icons of the search, group and category pages, on the recording
// printer and once end to end into a PDF file read back with pdftotext.
#include <QTest>
#include <QTemporaryDir>

#include "Ansi.h"
#include "PrintFixture.h"
#include "TestSupport.h"
#include "UDB61.h"
#include "UTools.h"
#include "UFormCategory.h"
#include "UFormGroup.h"
#include "UFormSeek.h"
#include "platform/core/SysUtils.h"

namespace printtest {
namespace {

// Prints the search, group and category pages and checks that the paper holds what the screen
// shows. Each page is opened through the main window, the print dialog is answered in advance, and
// the icon's routine then produces one job. The recorded jobs are compared with the captions and
// the visible grid rows, which two helpers gather and look up. Two further tests replace the
// recorder: one with a printer that throws on sending, one with the system printer, whose PDF is
// turned back into text.
constexpr std::int32_t kHub = 5000006;
constexpr std::int32_t kInkCategory = 145221000;

// The lines of the code column (3: SKU, and Code below it) of the list's
// shown rows, as they read without markup.
std::vector<QString> ShownCodes(const TAdvStringGrid *grid) {
  // Row 0 is the header and rows without height are hidden, so both are left out. Cells are split
  // at the break before the tags are stripped, since stripping first would join the lines:
  // "<B>AB</B><BR>12" gives "AB" and "12".
  std::vector<QString> out;
  for (int r = 1; r < grid->RowCount(); ++r) {
    if (grid->RowHeight(r) <= 0) continue;
    for (const QString &line : AnsiToQString(grid->Cells(3, r)).split("<BR>", Qt::SkipEmptyParts))
      out.push_back(AnsiToQString(StripTags(QStringToAnsi(line))));
  }
  return out;
}

// The text of a step must match as a whole, on any page of the job; a code inside a longer text
// does not count.
bool Printed(const std::vector<TPrintPage> &pages, const QString &text) {
  for (const TPrintPage &page : pages)
    for (const TPrintStep &s : page)
      if (s.kind == TPrintStep::Text && s.text == text) return true;
  return false;
}

TEST_F(PrintTest, PagesPrintTheirTitleLabelsAndLists) {
  struct Expect {
    const char *page;
    QString title;
    TFontStyles style;
    std::vector<QString> labels;
    const TAdvStringGrid *grid;
  };
  // Entries are added in the order of printing, because the index into this list is also the index
  // of the job. Captions are copied, but the grids are read only after all three pages have been
  // opened, so the earlier pages must still exist then.
  std::vector<Expect> pages;

  Search("ink");
  auto *seek = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(seek, nullptr);
  dialog->Accept();
  QTest::mouseClick(seek->imgPrint, Qt::LeftButton);  // the icon runs the page's routine
  pages.push_back({"search", seek->lblTitle->Caption(), fsBold,
                   {seek->lblExact->Caption(), seek->lblSimilar->Caption()}, seek->sgSimilar});

  main->OpenGroupPage(main->DB->Items.GetRecord(kHub));
  auto *group = dynamic_cast<TFormGroup *>(CurrentPage());
  ASSERT_NE(group, nullptr);
  dialog->Accept();
  group->imgPrintClick();
  pages.push_back({"group", group->lblTitle->Caption(), fsUnderline, {group->lblItems->Caption()}, group->sgItem});

  main->OpenCategoryPage(main->DB->Items.GetRecord(kInkCategory));
  auto *category = dynamic_cast<TFormCategory *>(CurrentPage());
  ASSERT_NE(category, nullptr);
  // An empty subtitle would leave the label check and the position check below without a text to
  // look for.
  ASSERT_FALSE(category->Subtitle.empty());
  dialog->Accept();
  category->imgPrintClick();
  pages.push_back({"category", category->lblTitle->Caption(), fsUnderline,
                   {AnsiToQString(category->Subtitle)}, category->sg});

  // One job per page is needed before the jobs are indexed; a missing one would pair titles with
  // the wrong job.
  ASSERT_EQ(printer->Jobs().size(), pages.size());
  for (std::size_t i = 0; i < pages.size(); ++i) {
    const Expect &e = pages[i];
    SCOPED_TRACE(e.page);
    const std::vector<TPrintPage> &job = printer->Jobs()[i];
    const TPrintStep *title = FindText(job.front(), e.title);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->rect.topLeft(), QPoint(300, 240));
    EXPECT_EQ(title->font.Style, e.style);
    for (const QString &label : e.labels) EXPECT_TRUE(Printed(job, label)) << label.toStdString();
    const std::vector<QString> codes = ShownCodes(e.grid);
    // Without a shown row the loop over the codes would pass without checking anything.
    EXPECT_FALSE(codes.empty());
    for (const QString &code : codes) EXPECT_TRUE(Printed(job, code)) << code.toStdString();
    EXPECT_TRUE(Printed(job, "printed by " + ProductName()));
  }
  // The category's subtitle is a line of its own, 15 units high.
  const TPrintStep *subtitle = FindText(printer->Jobs()[2].front(), AnsiToQString(category->Subtitle));
  ASSERT_NE(subtitle, nullptr);
  // The title stands at 240 and the subtitle at 340 pixels; at 4 pixels per unit down that is 25
  // units lower, and the 15 units of height give the 60 below.
  EXPECT_EQ(subtitle->rect.topLeft(), QPoint(300, 340));
  EXPECT_EQ(subtitle->font.Height, 60);
}

// Sends nothing: the device refuses every job.
class RefusingPrinter : public TRecordingPrinter {
 public:
  using TRecordingPrinter::TRecordingPrinter;

 protected:
  // The exception leaves the print routine with this text, which the test expects to be shown
  // unchanged.
  void Send(const std::vector<TPrintPage> &) override { throw Exception("Printing failed: printer offline"); }
};

TEST_F(PrintTest, AFailingJobShowsItsMessage) {
  SetPrinter(std::make_unique<RefusingPrinter>(kPageWidth, kPageHeight));
  printer = nullptr;
  Search("ink");
  auto *seek = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(seek, nullptr);
  // The message script has to be in place before the click, as SafeCall turns the exception into a
  // message during the call.
  seams::ScriptedMessages messages;
  dialog->Accept();
  SafeCall([&] { seek->imgPrintClick(); });
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_EQ(messages.Texts().front(), "Printing failed: printer offline");
  // A job that fails while being sent must still be closed, or the printer would go on reporting
  // that it is printing.
  EXPECT_FALSE(Printer().Printing());
}

TEST_F(PrintTest, SearchPagePrintsToPdf) {
  SetPrinter(nullptr);  // the system printer, writing a PDF file
  printer = nullptr;
  Search("ink");
  auto *seek = dynamic_cast<TFormSeek *>(CurrentPage());
  ASSERT_NE(seek, nullptr);
  testsupport::TempDir dir;
  const std::string pdf = dir.file("list.pdf");
  dialog->AcceptToPdf(pdf);
  seek->imgPrintClick();

  const std::string textFile = dir.file("list.txt");
  ASSERT_EQ(testsupport::RunProgram("pdftotext", {"-layout", pdf, textFile}), 0);
  const QString text = QString::fromStdString(testsupport::ReadFileBytes(textFile));
  const QStringList pageTexts = text.split('\f', Qt::SkipEmptyParts);

  EXPECT_TRUE(text.contains(seek->lblTitle->Caption()));
  EXPECT_TRUE(text.contains(seek->lblExact->Caption()));
  EXPECT_TRUE(text.contains(seek->lblSimilar->Caption()));
  std::vector<QString> codes = ShownCodes(seek->sgExact);
  const std::vector<QString> similar = ShownCodes(seek->sgSimilar);
  codes.insert(codes.end(), similar.begin(), similar.end());
  // Exact and similar hits are counted together; more than 40 lines make sure that a list of some
  // length was checked.
  ASSERT_GT(codes.size(), 40u);
  // Here a code only has to occur somewhere in the text, because pdftotext puts the columns of a
  // row on one line.
  for (const QString &code : codes) EXPECT_TRUE(text.contains(code)) << code.toStdString();

  // Every page but the last has its footer, the last the closing line.
  ASSERT_GE(pageTexts.size(), 2);
  const QString product = ProductName();
  for (int p = 0; p < pageTexts.size(); ++p) {
    const bool last = p + 1 == pageTexts.size();
    // Page numbers start at 1 while the index starts at 0. The comparison with !last also fails if
    // the closing page carries a numbered footer.
    EXPECT_EQ(pageTexts[p].contains(QString("Page %1, printed by %2").arg(p + 1).arg(product)), !last) << p;
  }
  EXPECT_TRUE(pageTexts.back().contains("printed by " + product));
}

}  // namespace
}  // namespace printtest
