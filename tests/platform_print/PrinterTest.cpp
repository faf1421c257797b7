// The printer stand-in: font heights as cell heights, text placed by its top
// on a real device (a PDF file read back with pdftotext), the life of a job,
// and the print dialog's seam.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <unistd.h>

#include "Printers.h"
#include "Seams.h"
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

// Sends what the cursor was while the job was written; fails when told to.
class CursorWatchingPrinter : public TRecordingPrinter {
 public:
  CursorWatchingPrinter() : TRecordingPrinter(1000, 1000) {}
  bool fail = false;
  std::vector<TCursor> cursorsWhileSent;

 protected:
  void Send(const std::vector<TPrintPage> &pages) override {
    cursorsWhileSent.push_back(ScreenCursor());
    if (fail) throw Exception("Printing failed: cannot open the device");
    TRecordingPrinter::Send(pages);
  }
};

TEST(Printer, BusyCursorFromStartOfAJobUntilItIsSentOrDropped) {
  CursorWatchingPrinter printer;
  ASSERT_EQ(ScreenCursor(), crDefault);
  printer.BeginDoc();
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  printer.Canvas().TextOut(0, 0, "sent");
  printer.EndDoc();
  EXPECT_EQ(printer.cursorsWhileSent, std::vector<TCursor>{crHourGlass});
  EXPECT_EQ(ScreenCursor(), crDefault);

  printer.BeginDoc();
  printer.Abort();
  EXPECT_EQ(ScreenCursor(), crDefault);

  printer.fail = true;
  printer.BeginDoc();
  EXPECT_THROW(printer.EndDoc(), Exception);
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_FALSE(printer.Printing());

  // A cursor the caller holds outlives the job.
  {
    TWaitCursor caller;
    printer.fail = false;
    printer.BeginDoc();
    printer.EndDoc();
    EXPECT_EQ(ScreenCursor(), crHourGlass);
  }
  EXPECT_EQ(ScreenCursor(), crDefault);
}

// Widths are kept between calls: each must still be the width of the text in
// the font set at the time, however the fonts and texts come in turn.
TEST(Printer, TextWidthIsOfTheFontSetNow) {
  TRecordingPrinter printer(1000, 1000);
  auto direct = [](const TPrintFont &font, const QString &text) {
    return static_cast<int>(std::ceil(QFontMetricsF(ResolvePrintFont(font, nullptr)).horizontalAdvance(text)));
  };
  struct Case {
    const char *face;
    int height;
    TFontStyles style;
  };
  const Case fonts[] = {{"Arial", 20, 0u}, {"Arial", 40, 0u}, {"Arial", 20, unsigned(fsBold)},
                        {"Tahoma", 20, 0u}, {"Arial", -20, 0u}};
  const QStringList texts = {"Ink cartridge black", "W", "iiii", "Ink cartridge black "};
  for (int job = 0; job < 2; ++job) {
    printer.BeginDoc();
    TPrinterCanvas &canvas = printer.Canvas();
    for (int round = 0; round < 2; ++round) {
      for (const Case &f : fonts) {
        canvas.Font.Name = f.face;
        canvas.Font.Height = f.height;
        canvas.Font.Style = f.style;
        for (const QString &text : texts) {
          SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.height) + " " + std::to_string(f.style) + " '" +
                       text.toStdString() + "'");
          EXPECT_EQ(canvas.TextWidth(text), direct(canvas.Font, text));
        }
      }
    }
    // More texts than are kept: the first ones are measured right again.
    canvas.Font = TPrintFont();
    canvas.Font.Height = 20;
    for (int i = 0; i < 5000; ++i) canvas.TextWidth(QString::number(i));
    EXPECT_EQ(canvas.TextWidth("1"), direct(canvas.Font, "1"));
    EXPECT_EQ(canvas.TextWidth("4999"), direct(canvas.Font, "4999"));
    printer.EndDoc();
  }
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

// The real dialog, in a copy of this program on a platform that can show it:
// the window it stands over goes while it is open (a page's own window freed
// by a reload or closed by the log-off poll); the dialog goes with it and
// counts as cancelled. Kept on the stack, it was freed twice (the program
// aborted).
constexpr char kDialogHelperVar[] = "VIMORA_PRINT_DIALOG_HELPER";

TEST(PrintDialogHelper, WindowGoesUnderTheDialog) {
  if (!std::getenv(kDialogHelperVar)) GTEST_SKIP() << "run by Printer.AWindowGoneUnderItsDialogCancelsIt";
  auto *window = new QWidget;
  window->show();
  QApplication::setActiveWindow(window);
  QTimer::singleShot(0, window, [window] { window->deleteLater(); });
  // Never answered otherwise: a dialog still open after its window went.
  bool stayed = false;
  QTimer::singleShot(10000, [&] {
    stayed = true;
    if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
  });
  TPrintDialog dialog;
  EXPECT_FALSE(dialog.Execute());
  EXPECT_FALSE(stayed);
}

TEST(Printer, AWindowGoneUnderItsDialogCancelsIt) {
  std::string self(4096, '\0');
  const ssize_t n = readlink("/proc/self/exe", self.data(), self.size() - 1);
  self.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  const std::string platform = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
  setenv(kDialogHelperVar, "1", 1);
  setenv("QT_QPA_PLATFORM", "minimal", 1);
  testsupport::TempDir dir;
  const std::string log = dir.file("helper.txt");
  const int status = testsupport::RunProgram(self, {"--gtest_filter=PrintDialogHelper.*"}, {"/dev/null", log, log}, 60000);
  unsetenv(kDialogHelperVar);
  setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  EXPECT_EQ(status, 0) << testsupport::ReadFileBytes(log);
}

// Counts the paintings of a window.
class PaintCounter : public QWidget {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent *) override { ++paints; }
};

TEST(Printer, AConfirmedDialogLeavesTheWindowsDrawnBeforeTheJob) {
  // A long job keeps the program busy from the moment the dialog closes: what
  // the dialog covered is drawn anew first, not left showing the dialog.
  PaintCounter window;
  window.resize(200, 100);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QCoreApplication::processEvents();
  seams::ScriptedPrintDialog script;
  script.Cancel();
  script.Accept();
  TPrintDialog dialog(&window);

  struct Case {
    bool confirmed;
    bool drawn;  // before the program returns to its event loop
  };
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(c.confirmed);
    window.paints = 0;
    window.update();  // the closed dialog's area, waiting to be drawn
    EXPECT_EQ(dialog.Execute(), c.confirmed);
    EXPECT_EQ(window.paints > 0, c.drawn);
    QCoreApplication::processEvents();
  }
}

// The word's top edge in points from the top of the paper, from
// pdftotext's bounding boxes; -1 when it is not found.
double WordTop(const std::string &pdf, const QString &word) {
  const std::string boxes = pdf + ".html";
  if (testsupport::RunProgram("pdftotext", {"-bbox", pdf, boxes}) != 0) return -1;
  const QString html = QString::fromStdString(testsupport::ReadFileBytes(boxes));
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
