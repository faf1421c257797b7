// The printer stand-in: font heights as cell heights, text placed by its top
// on a real device (a PDF file read back with pdftotext), the life of a job,
// and the print dialog's seam.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include "Printers.h"
#include "TestSupport.h"
#include "platform/core/SysUtils.h"

namespace {

TEST(Printer, PositiveFontHeightIsTheCellHeight) {
  TRecordingPrinter printer(1000, 1000);
  printer.BeginDoc();
  TPrinterCanvas &canvas = printer.Canvas();
  for (const char *face : {"Arial", "Tahoma"}) {
    for (TFontStyles style : {0u, unsigned(fsBold)}) {
      for (int height : {13, 52, 72, 400}) {
        SCOPED_TRACE(std::string(face) + " " + std::to_string(style) + " " + std::to_string(height));
        canvas.Font.Name = face;
        canvas.Font.Style = style;
        canvas.Font.Height = height;
        EXPECT_NEAR(canvas.TextHeight(), height, 1);
        // A negative height is the character height: the cell is taller.
        canvas.Font.Height = -height;
        EXPECT_GT(canvas.TextHeight(), height);
      }
    }
  }
  printer.Abort();
}

TEST(Printer, JobLifeAndAbort) {
  TRecordingPrinter printer(1000, 1000);
  EXPECT_THROW(printer.Canvas().TextOut(0, 0, "no job"), Exception);
  EXPECT_THROW(printer.NewPage(), Exception);
  printer.BeginDoc();
  EXPECT_THROW(printer.BeginDoc(), Exception);
  printer.Canvas().TextOut(0, 0, "dropped");
  printer.Abort();
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(printer.Jobs().empty());

  printer.BeginDoc();
  printer.Canvas().TextOut(0, 0, std::string("caf\xE9"));  // Windows-1252
  printer.NewPage();
  printer.Canvas().Rectangle(10, 10, 20, 30);
  printer.EndDoc();
  ASSERT_EQ(printer.Jobs().size(), 1u);
  const std::vector<TPrintPage> &job = printer.Jobs()[0];
  ASSERT_EQ(job.size(), 2u);
  EXPECT_EQ(job[0][0].text, QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_EQ(job[1][0].rect, QRect(10, 10, 10, 20));
}

TEST(Printer, DialogWithoutAnswerCountsAsCancelled) {
  TPrintDialog dialog;
  EXPECT_FALSE(dialog.Execute());
  seams::ScriptedPrintDialog script;
  script.Accept();
  EXPECT_TRUE(dialog.Execute());
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(script.Asked(), 2);
}

// The word's top edge in points from the top of the paper, from
// pdftotext's bounding boxes; -1 when it is not found.
double WordTop(const std::string &pdf, const QString &word) {
  QProcess p;
  p.start("pdftotext", {"-bbox", QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return -1;
  const QString html = QString::fromUtf8(p.readAllStandardOutput());
  const QRegularExpression re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
  const QRegularExpressionMatch m = re.match(html);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

TEST(Printer, TextStandsOnItsTopOnTheDevice) {
  testsupport::TempDir dir;
  const std::string pdf = dir.file("top.pdf");
  SetPrinter(nullptr);
  seams::ScriptedPrintDialog script;
  script.AcceptToPdf(pdf);
  TPrintDialog dialog;
  ASSERT_TRUE(dialog.Execute());
  TPrinter &printer = Printer();
  ASSERT_NE(printer.Device(), nullptr);
  const QPrinter &device = *printer.Device();
  const int dpi = device.resolution();
  const double marginTop = device.pageLayout().paintRect(QPageLayout::Point).top();

  printer.BeginDoc();
  TPrinterCanvas &canvas = printer.Canvas();
  canvas.Font.Height = dpi / 3;  // a cell of a third of an inch: 24 points
  const int y = dpi;             // one inch below the printable area's top
  canvas.TextOut(100, y, "Topline");
  printer.EndDoc();
  SetPrinter(nullptr);

  const double top = WordTop(pdf, "Topline");
  ASSERT_GE(top, 0) << "no word in the PDF";
  // The box pdftotext gives starts at the font's ascent above the baseline,
  // so it lies within the cell, near its top; drawn on the baseline it would
  // stand a whole ascent higher.
  EXPECT_NEAR(top, marginTop + 72.0, 3.0);
}

}  // namespace
