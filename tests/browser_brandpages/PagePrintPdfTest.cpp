// The print icons of the brand and reseller pages, end to end into a PDF file
// read back with pdftotext: title, subtitle and the listed rows.

#include "BrandFixture.h"
#include "Printers.h"
#include "TestSupport.h"
#include "UFormBrand.h"
#include "UFormReseller.h"

namespace brandpagestest {
namespace {

// Drives the print click of a brand page and a reseller page into a temporary PDF, then searches
// the text extracted from it, so the checks cover what reaches the paper and not just the grid.
class PagePrint : public BrandPagesTest {
 protected:
  QString PrintToText(const std::function<void()> &click) {
    seams::ScriptedPrintDialog dialog;
    testsupport::TempDir dir;
    const std::string pdf = dir.file("page.pdf");
    dialog.AcceptToPdf(pdf);
    click();
    const std::string text = dir.file("page.txt");
    // EXPECT rather than ASSERT, since a fatal assertion cannot return from a function with a
    // result; after a failure the read below still runs.
    EXPECT_EQ(testsupport::RunProgram("pdftotext", {"-layout", pdf, text}), 0);
    return QString::fromStdString(testsupport::ReadFileBytes(text));
  }
};

TEST_F(PagePrint, BrandAndResellerPagesPrintTitleSubtitleAndRows) {
  main->OpenBrandPage(Maker);
  auto *brand = Current<TFormBrand>();
  ASSERT_NE(brand, nullptr);
  brand->TreeSelect(145200000);
  const QString brandText = PrintToText([&] { brand->imgPrintClick(); });
  EXPECT_TRUE(brandText.contains("Zorvat"));
  EXPECT_TRUE(brandText.contains("Supplies"));
  for (const char *sku : {"ZK-100", "ZT-100", "ZI-100"}) EXPECT_TRUE(brandText.contains(sku)) << sku;
  // Q-100 is listed under the printers, 145100000, so the choice of 145200000 must keep it off the
  // print.
  EXPECT_FALSE(brandText.contains("Q-100"));
  EXPECT_TRUE(brandText.contains("printed by"));

  main->OpenResellerPage(Shop);
  auto *reseller = Current<TFormReseller>();
  ASSERT_NE(reseller, nullptr);
  reseller->edtFilter->SetText("cyan");
  // Runs the filter directly, without waiting for the pause.
  reseller->tmrSeekTimer();
  const QString resellerText = PrintToText([&] { reseller->imgPrintClick(); });
  EXPECT_TRUE(resellerText.contains("Papierwelt"));
  // Case-sensitive, so the article number CYAN-7 cannot satisfy this check.
  EXPECT_TRUE(resellerText.contains("cyan"));
  EXPECT_TRUE(resellerText.contains("CYAN-7"));
  EXPECT_EQ(resellerText.count("ZI-100"), 1);
  EXPECT_FALSE(resellerText.contains("ZT-55"));
}

}  // namespace
}  // namespace brandpagestest
