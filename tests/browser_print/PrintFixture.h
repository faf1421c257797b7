// The sample main window printing onto a recording printer of 5000 by 6000
// pixels (5 pixels per unit across, 4 down), with a scripted print dialog.
#pragma once
#include <QString>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "Printers.h"
#include "SampleWindowTest.h"

namespace printtest {

inline constexpr int kPageWidth = 5000, kPageHeight = 6000;

class PrintTest : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The pages of the one job sent so far (fails the test unless exactly one).
  const std::vector<TPrintPage> &Job() const;
  // The texts printed on a page, in order.
  static std::vector<const TPrintStep *> Texts(const TPrintPage &page);
  // The first text step on the page that reads exactly text; null when none.
  static const TPrintStep *FindText(const TPrintPage &page, const QString &text);
  QString ProductName() const;

  TRecordingPrinter *printer = nullptr;
  std::unique_ptr<seams::ScriptedPrintDialog> dialog;
};

// A list grid as the pages make them: "Tahoma", rows of 18, one header row
// with the captions, then one row per entry of rows (cells from column 0).
void FillGrid(TAdvStringGrid &grid, const std::vector<std::string> &header,
              const std::vector<std::vector<std::string>> &rows);

}  // namespace printtest
