/*
 * Runs the sample window against a printer that records pages as steps, and gives tests lookups
 * into those pages and a helper that fills grids. SetUp gives the printer away and keeps a raw
 * pointer to it, which holds until TearDown. The pointers from Texts and FindText lead into the
 * page passed in, so that page must outlive them.
 */
#include "PrintFixture.h"

#include "Ansi.h"

namespace printtest {

void PrintTest::SetUp() {
  SampleWindowTest::SetUp();
  auto recording = std::make_unique<TRecordingPrinter>(kPageWidth, kPageHeight);
  // Taken before the move, which leaves recording empty.
  printer = recording.get();
  SetPrinter(std::move(recording));
  dialog = std::make_unique<seams::ScriptedPrintDialog>();
}

void PrintTest::TearDown() {
  dialog.reset();
  SetPrinter(nullptr);
  printer = nullptr;
  SampleWindowTest::TearDown();
}

const std::vector<TPrintPage> &PrintTest::Job() const {
  // EXPECT_EQ does not stop the test, so without a job there must still be something to refer to.
  static const std::vector<TPrintPage> none;
  EXPECT_EQ(printer->Jobs().size(), 1u);
  return printer->Jobs().empty() ? none : printer->Jobs().front();
}

std::vector<const TPrintStep *> PrintTest::Texts(const TPrintPage &page) {
  std::vector<const TPrintStep *> out;
  for (const TPrintStep &s : page)
    if (s.kind == TPrintStep::Text) out.push_back(&s);
  return out;
}

const TPrintStep *PrintTest::FindText(const TPrintPage &page, const QString &text) {
  for (const TPrintStep &s : page)
    if (s.kind == TPrintStep::Text && s.text == text) return &s;
  return nullptr;
}

QString PrintTest::ProductName() const {
  return AnsiToQString(main->Parameter.ProductName.str());
}

void FillGrid(TAdvStringGrid &grid, const std::vector<std::string> &header,
              const std::vector<std::vector<std::string>> &rows) {
  grid.setFont(QFont("Tahoma"));
  grid.SetDefaultRowHeight(18);
  grid.SetColCount(static_cast<int>(header.size()));
  grid.SetRowCount(static_cast<int>(rows.size()) + 1);
  grid.SetFixedRows(1);
  grid.SetRowTexts(0, header);
  for (std::size_t r = 0; r < rows.size(); ++r) grid.SetRowTexts(static_cast<int>(r) + 1, rows[r]);
}

}  // namespace printtest
