#include "Printers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "Ansi.h"
#include "Seams.h"
#include "platform/core/SysUtils.h"

// ---- fonts ---------------------------------------------------------------------------

QFont ResolvePrintFont(const TPrintFont &f, const QPaintDevice *metrics) {
  QFont font(f.Name);
  font.setBold(f.Style & fsBold);
  font.setItalic(f.Style & fsItalic);
  font.setUnderline(f.Style & fsUnderline);
  font.setStrikeOut(f.Style & fsStrikeOut);
  font.setHintingPreference(QFont::PreferNoHinting);
  // A height of zero matches neither branch, so the font keeps Qt's default size.
  if (f.Height < 0) {
    font.setPixelSize(-f.Height);
  } else if (f.Height > 0) {
    // Cell height to em size: the ratio of one large sample, measured once
    // per face and style (the ratio of a scalable face does not depend on size).
    static std::map<std::tuple<QString, unsigned>, double> ratios;
    const auto key = std::make_tuple(f.Name, f.Style);
    auto it = ratios.find(key);
    if (it == ratios.end()) {
      QFont sample = font;
      sample.setPixelSize(1000);
      const double cell = metrics ? QFontMetricsF(sample, metrics).height() : QFontMetricsF(sample).height();
      // If the 1000 pixel sample has a cell height of 1150, the ratio is about 0.87 and a Height
      // of 23 gives a 20 pixel font. A cell height of zero falls back to a ratio of 1.
      it = ratios.emplace(key, cell > 0 ? 1000.0 / cell : 1.0).first;
    }
    // Qt does not accept a pixel size of zero, which rounding could give for a very small height.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(f.Height * it->second))));
  }
  return font;
}

namespace {

QFontMetricsF MetricsOf(const TPrintFont &f, const QPaintDevice *device) {
  const QFont font = ResolvePrintFont(f, device);
  return device ? QFontMetricsF(font, device) : QFontMetricsF(font);
}

}  // namespace

// ---- canvas ----------------------------------------------------------------------------

void TPrinterCanvas::TextOut(int x, int y, const QString &text, const QRect &clip) {
  // page_ is set only while a job runs; EndDoc and Abort put it back to null.
  if (!page_) throw Exception("Printer is not printing");
  TPrintStep step;
  step.kind = TPrintStep::Text;
  // The measured size is stored because the brush fills exactly this rectangle at replay.
  step.rect = QRect(x, y, TextWidth(text), TextHeight());
  step.clip = clip;
  step.text = text;
  step.font = Font;
  step.brush = Brush;
  step.pen = Pen;
  page_->push_back(std::move(step));
}

void TPrinterCanvas::TextOut(int x, int y, const std::string &ansiText, const QRect &clip) {
  TextOut(x, y, AnsiToQString(ansiText), clip);
}

void TPrinterCanvas::Rectangle(int x1, int y1, int x2, int y2) {
  if (!page_) throw Exception("Printer is not printing");
  TPrintStep step;
  step.kind = TPrintStep::Rect;
  // A QRect built from two points includes the second one, hence the minus 1: (0, 0, 10, 10) gives
  // a rectangle 10 wide that covers 0 to 9.
  step.rect = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));
  step.brush = Brush;
  step.pen = Pen;
  page_->push_back(std::move(step));
}

void TPrinterCanvas::Line(int x1, int y1, int x2, int y2) {
  if (!page_) throw Exception("Printer is not printing");
  TPrintStep step;
  step.kind = TPrintStep::Line;
  // The rectangle only carries the two end points and must not be normalised, or a line running
  // left or up would change direction.
  step.rect = QRect(QPoint(x1, y1), QPoint(x2, y2));
  step.pen = Pen;
  page_->push_back(std::move(step));
}

void TPrinterCanvas::StretchDraw(const QRect &rect, const QImage &image) {
  if (!page_) throw Exception("Printer is not printing");
  TPrintStep step;
  step.kind = TPrintStep::Picture;
  step.rect = rect;
  step.image = image;
  page_->push_back(std::move(step));
}

const QFontMetricsF &TPrinterCanvas::Metrics() const {
  if (!fontMetrics_ || fontMetricsOf_.Name != Font.Name || fontMetricsOf_.Height != Font.Height ||
      fontMetricsOf_.Style != Font.Style) {
    fontMetrics_.emplace(MetricsOf(Font, metrics_));
    fontMetricsOf_ = Font;
  }
  return *fontMetrics_;
}

void TPrinterCanvas::ForgetMeasures() {
  widths_.clear();
  fontMetrics_.reset();
}

int TPrinterCanvas::TextWidth(const QString &text) const {
  MeasuredText key{Font.Name, Font.Height, Font.Style, text};
  if (const auto it = widths_.constFind(key); it != widths_.constEnd()) return *it;
  const int width = static_cast<int>(std::ceil(Metrics().horizontalAdvance(text)));
  if (widths_.size() >= 4096) widths_.clear();
  widths_.insert(std::move(key), width);
  return width;
}

int TPrinterCanvas::TextHeight() const {
  return static_cast<int>(std::lround(Metrics().height()));
}

// ---- printer ---------------------------------------------------------------------------

namespace {

// A job of thousands of pages holds millions of small steps; once they are
// freed the heap keeps their room unless it is trimmed.
constexpr std::size_t kLongJobPages = 100;

struct GiveBackAfterLongJob {
  std::size_t pages = 0;
  ~GiveBackAfterLongJob() {
#ifdef __GLIBC__
    if (pages >= kLongJobPages) malloc_trim(0);
#endif
  }
};

}  // namespace

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

void TPrinter::BeginDoc() {
  if (printing_) throw Exception("Printing in progress");
  pages_.assign(1, {});
  canvas_ = TPrinterCanvas();
  canvas_.page_ = &pages_.back();
  canvas_.metrics_ = Metrics();
  printing_ = true;
  busy_ = std::make_unique<TWaitCursor>();
}

void TPrinter::NewPage() {
  if (!printing_) throw Exception("Printer is not printing");
  pages_.emplace_back();
  // Adding a page may move the page objects in memory, so the pointer must be taken again after
  // it.
  canvas_.page_ = &pages_.back();
}

void TPrinter::EndDoc() {
  if (!printing_) throw Exception("Printer is not printing");
  // Held until the job has been written, also when that fails.
  const std::unique_ptr<TWaitCursor> busy = std::move(busy_);
  printing_ = false;
  canvas_.page_ = nullptr;
  canvas_.ForgetMeasures();
  GiveBackAfterLongJob giveBack{pages_.size()};  // after the pages below are freed
  std::vector<TPrintPage> pages;
  pages.swap(pages_);
  Send(pages);
}

void TPrinter::Abort() {
  printing_ = false;
  canvas_.page_ = nullptr;
  canvas_.ForgetMeasures();
  {
    GiveBackAfterLongJob giveBack{pages_.size()};
    std::vector<TPrintPage>().swap(pages_);
  }
  busy_.reset();
}

namespace {

// The machine's printer, or the PDF file the dialog chose.
class TSystemPrinter : public TPrinter {
 public:
  TSystemPrinter() : printer_(QPrinter::HighResolution) {}
  int PageWidth() const override { return printer_.pageLayout().paintRectPixels(printer_.resolution()).width(); }
  int PageHeight() const override {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
  }
  QPrinter *Device() override { return &printer_; }

 protected:
  const QPaintDevice *Metrics() const override { return &printer_; }
  void Send(const std::vector<TPrintPage> &pages) override;

 private:
  void Draw(QPainter &painter, const TPrintStep &step);
  QPrinter printer_;
};

QColor PenColour(const TPrintPen &pen) {
  return ToQColor(pen.Color);
}

void TSystemPrinter::Send(const std::vector<TPrintPage> &pages) {
  QPainter painter;
  if (!painter.begin(&printer_)) {
    // The error names the output file when one is set, otherwise the printer.
    const QString target = printer_.outputFileName().isEmpty() ? printer_.printerName() : printer_.outputFileName();
    throw Exception("Printing failed: cannot open " + QStringToAnsi(target));
  }
  for (std::size_t i = 0; i < pages.size(); ++i) {
    // begin has already opened the first page, so a job of three pages asks for a new page twice.
    if (i > 0 && !printer_.newPage()) {
      painter.end();
      throw Exception("Printing failed: cannot start a new page");
    }
    for (const TPrintStep &step : pages[i]) Draw(painter, step);
  }
  if (!painter.end()) throw Exception("Printing failed");
}

void TSystemPrinter::Draw(QPainter &painter, const TPrintStep &step) {
  switch (step.kind) {
    case TPrintStep::Text: {
      const QFont font = ResolvePrintFont(step.font, &printer_);
      // Save and restore keep the clip, font and pen of this step from leaking into the next ones.
      painter.save();
      if (!step.clip.isNull()) painter.setClipRect(step.clip);
      if (step.brush.Style == pbsSolid) painter.fillRect(step.rect, ToQColor(step.brush.Color));
      painter.setFont(font);
      painter.setPen(ToQColor(step.font.Color));
      const QFontMetricsF m(font, &printer_);
      // drawText takes the baseline, while the step holds the top edge: with a top of 100 and an
      // ascent of 18 the baseline is at 118.
      painter.drawText(QPointF(step.rect.left(), step.rect.top() + m.ascent()), step.text);
      painter.restore();
      break;
    }
    case TPrintStep::Rect: {
      if (step.brush.Style == pbsSolid) painter.fillRect(step.rect, ToQColor(step.brush.Color));
      QPen pen(PenColour(step.pen));
      pen.setWidth(step.pen.Width);
      painter.setPen(pen);
      // The fill is done above, so the outline is drawn without a brush; a clear brush thus leaves
      // what lies underneath visible.
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(step.rect);
      break;
    }
    case TPrintStep::Line: {
      QPen pen(PenColour(step.pen));
      pen.setWidth(step.pen.Width);
      painter.setPen(pen);
      painter.drawLine(step.rect.topLeft(), step.rect.bottomRight());
      break;
    }
    case TPrintStep::Picture:
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(step.rect, step.image);
      break;
  }
}

std::unique_ptr<TPrinter> &PrinterSlot() {
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

seams::PrintDialogHandler g_printDialog;

}  // namespace

TPrinter &Printer() {
  auto &slot = PrinterSlot();
  if (!slot) {
    slot = std::make_unique<TSystemPrinter>();
    // The Qt printer must go while the application object still lives.
    static const bool registered = [] {
      // Runs when the application object is destroyed and clears whichever printer is in the slot
      // by then. The static flag keeps this registration to one, even when the slot is emptied and
      // filled again.
      qAddPostRoutine([] { PrinterSlot().reset(); });
      return true;
    }();
    (void)registered;
  }
  return *slot;
}

// The printer replaced here is destroyed, so references taken from Printer() earlier must not be
// used afterwards.
void SetPrinter(std::unique_ptr<TPrinter> printer) {
  PrinterSlot() = std::move(printer);
}

// ---- print dialog ------------------------------------------------------------------------

namespace {

// The window the user prints from: a page in a window of its own asks through
// its owner, which, as the dialog's parent, came up over that page's window
// and stayed in front of it.
QWidget *DialogParent(QWidget *owner) {
  QWidget *active = QApplication::activeWindow();
  return active ? active : owner;
}

bool AskForPrinter(TPrinter &printer, QWidget *owner) {
  QWidget *parent = DialogParent(owner);
  if (g_printDialog) return g_printDialog(printer, parent);
  if (QGuiApplication::platformName() == QLatin1String("offscreen") || !printer.Device()) {
    std::fprintf(stderr, "[print dialog] cancelled: nobody can answer it here\n");
    return false;
  }
  // The window it stands over may go while it is open (a page's own window,
  // freed by a reload or closed by the log-off poll) and takes the dialog
  // with it: one on the stack would be freed twice. Gone, it is cancelled.
  const QPointer<QPrintDialog> dialog = new QPrintDialog(printer.Device(), parent);
  const bool accepted = dialog->exec() == QDialog::Accepted;
  delete dialog.data();
  return accepted;
}

}  // namespace

bool TPrintDialog::Execute() {
  if (!AskForPrinter(Printer(), owner_)) return false;
  // The job runs without returning to the event loop, a long list for
  // seconds: the windows the dialog covered are drawn anew first, or they go
  // on showing the closed dialog, whose buttons then seem to take no click.
  // Clicks and keys wait until the job is done, as they do during it.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  return true;
}

namespace seams {

ScriptedPrintDialog::ScriptedPrintDialog() : previous_(g_printDialog) {
  g_printDialog = [this](TPrinter &printer, QWidget *parent) {
    parent_ = parent;
    const std::size_t index = static_cast<std::size_t>(asked_++);
    return index < answers_.size() && answers_[index](printer);
  };
}

ScriptedPrintDialog::~ScriptedPrintDialog() {
  g_printDialog = previous_;
}

void ScriptedPrintDialog::Accept() {
  answers_.emplace_back([](TPrinter &) { return true; });
}

void ScriptedPrintDialog::Cancel() {
  answers_.emplace_back([](TPrinter &) { return false; });
}

void ScriptedPrintDialog::Answer(std::function<bool(TPrinter &)> answer) {
  answers_.push_back(std::move(answer));
}

void ScriptedPrintDialog::AcceptToPdf(const std::string &path) {
  answers_.emplace_back([path](TPrinter &printer) {
    QPrinter *device = printer.Device();
    // A printer without a Qt device, such as the recording one, is confirmed and the path is
    // ignored.
    if (!device) return true;
    device->setOutputFormat(QPrinter::PdfFormat);
    device->setOutputFileName(QString::fromStdString(path));
    return true;
  });
}

}  // namespace seams
