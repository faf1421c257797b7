#pragma once
// The printer of the print routines: a canvas in printer pixels that keeps
// the original's drawing state (font by height, brush, pen), the system
// printer on QPrinter, and a recording printer for tests. The print dialog
// asks through a seam, so tests accept, cancel or send the job to a PDF file.
//
// A job is kept as a list of drawing steps per page and reaches the device
// only at EndDoc: a job that fails and is aborted half way sends nothing.
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controls.h"
#include "Graphics.h"

class QPrinter;
class QPaintDevice;
class TWaitCursor;

// Height > 0 is the font's cell height (ascent plus descent), < 0 its
// character height (the em size), in printer pixels.
struct TPrintFont {
  QString Name = QStringLiteral("Arial");
  int Height = 0;
  TFontStyles Style = 0;
  TColor Color = clBlack;
};
enum TPrintBrushStyle { pbsSolid, pbsClear };
struct TPrintBrush {
  TColor Color = clWhite;
  TPrintBrushStyle Style = pbsSolid;
};
struct TPrintPen {
  TColor Color = clBlack;
  int Width = 1;  // 0: the device's thinnest line
};

// One drawing step, with the state it was drawn in.
struct TPrintStep {
  enum Kind { Text, Rect, Line, Picture } kind = Text;
  QRect rect;  // Text: top-left at (x, y), size of the text; Rect: the rectangle; Line: from
               // topLeft to bottomRight; Picture: the target
  QRect clip;  // Text only: drawn inside it (null: no clip)
  QString text;
  TPrintFont font;
  TPrintBrush brush;
  TPrintPen pen;
  QImage image;
};
using TPrintPage = std::vector<TPrintStep>;

class TPrinterCanvas {
 public:
  TPrintFont Font;
  TPrintBrush Brush;
  TPrintPen Pen;

  // Text whose top-left corner is at (x, y); the brush fills behind it unless
  // clear. clip, when not null, cuts the text off at its edges.
  void TextOut(int x, int y, const QString &text, const QRect &clip = QRect());
  void TextOut(int x, int y, const std::string &ansiText, const QRect &clip = QRect());
  void TextOut(int x, int y, const char *utf8Text) { TextOut(x, y, QString::fromUtf8(utf8Text)); }
  // Outlined with the pen, filled with the brush; the right and bottom edges
  // lie just outside, as on the original.
  void Rectangle(int x1, int y1, int x2, int y2);
  void Line(int x1, int y1, int x2, int y2);
  void StretchDraw(const QRect &rect, const QImage &image);
  int TextWidth(const QString &text) const;
  int TextHeight() const;  // the font's cell height in pixels

 private:
  friend class TPrinter;
  // A list measures each cell several times (row height, wrapping, the text
  // itself), and shaping the text is most of a long job's layout: widths are
  // kept per font for the last few thousand texts.
  struct MeasuredText {
    QString name;
    int height;
    TFontStyles style;
    QString text;
    bool operator==(const MeasuredText &o) const {
      return height == o.height && style == o.style && name == o.name && text == o.text;
    }
  };
  friend size_t qHash(const MeasuredText &key, size_t seed) {
    return qHashMulti(seed, key.name, key.height, key.style, key.text);
  }
  const QFontMetricsF &Metrics() const;
  // The device may change between jobs (the print dialog).
  void ForgetMeasures();

  TPrintPage *page_ = nullptr;
  const QPaintDevice *metrics_ = nullptr;
  mutable QHash<MeasuredText, int> widths_;
  mutable std::optional<QFontMetricsF> fontMetrics_;  // of fontMetricsOf_
  mutable TPrintFont fontMetricsOf_;
};

// The Qt font that draws f on a device with metrics (null: device independent,
// which holds for pixel sizes).
QFont ResolvePrintFont(const TPrintFont &f, const QPaintDevice *metrics);

class TPrinter {
 public:
  TPrinter();
  virtual ~TPrinter();
  TPrinter(const TPrinter &) = delete;
  TPrinter &operator=(const TPrinter &) = delete;

  // Printable area in printer pixels (the device's HORZRES and VERTRES).
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // The Qt printer behind it (the print dialog sets it up); null when none.
  virtual QPrinter *Device() { return nullptr; }

  void BeginDoc();  // throws when a job is already running
  void NewPage();
  // Sends the job; throws with the device's reason when it cannot.
  void EndDoc();
  // Drops the job: nothing reaches the device.
  void Abort();
  bool Printing() const { return printing_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TPrinterCanvas &Canvas() { return canvas_; }

 protected:
  // The finished job, page by page.
  virtual void Send(const std::vector<TPrintPage> &pages) = 0;
  virtual const QPaintDevice *Metrics() const { return nullptr; }

 private:
  std::vector<TPrintPage> pages_;
  TPrinterCanvas canvas_;
  bool printing_ = false;
  // The busy cursor from the start of a job until it has been sent or dropped:
  // a long list takes seconds to lay out and write.
  std::unique_ptr<TWaitCursor> busy_;
};

// The printer every print routine uses: the system printer, unless a test
// put another in its place.
TPrinter &Printer();
// Null puts the system printer back.
void SetPrinter(std::unique_ptr<TPrinter> printer);

// Keeps the jobs it is sent, for tests; any page size.
class TRecordingPrinter : public TPrinter {
 public:
  TRecordingPrinter(int width, int height) : width_(width), height_(height) {}
  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  // Every job sent so far, oldest first.
  const std::vector<std::vector<TPrintPage>> &Jobs() const { return jobs_; }

 protected:
  void Send(const std::vector<TPrintPage> &pages) override { jobs_.push_back(pages); }

 private:
  int width_, height_;
  std::vector<std::vector<TPrintPage>> jobs_;
};

// The print dialog of a window: asks for the printer and its settings.
class TPrintDialog {
 public:
  explicit TPrintDialog(QWidget *owner = nullptr) : owner_(owner) {}
  // True when the user confirmed; Printer() is then set up for the job.
  bool Execute();

 private:
  QWidget *owner_;
};

namespace seams {

// Without a ScriptedPrintDialog on the offscreen platform the dialog counts as
// cancelled. parent is the window the dialog stands over.
using PrintDialogHandler = std::function<bool(TPrinter &printer, QWidget *parent)>;

// While it lives, print dialogs are answered from a script (then cancelled).
class ScriptedPrintDialog {
 public:
  ScriptedPrintDialog();
  ~ScriptedPrintDialog();
  ScriptedPrintDialog(const ScriptedPrintDialog &) = delete;
  ScriptedPrintDialog &operator=(const ScriptedPrintDialog &) = delete;
  void Accept();
  void Cancel();
  // Confirms with the system printer writing a PDF file at path.
  void AcceptToPdf(const std::string &path);
  // Runs while the dialog is open (what the program does meanwhile), then
  // answers as it returns.
  void Answer(std::function<bool(TPrinter &)> answer);
  int Asked() const { return asked_; }
  // The window the last dialog stood over.
  QWidget *Parent() const { return parent_; }

 private:
  std::vector<std::function<bool(TPrinter &)>> answers_;
  int asked_ = 0;
  QPointer<QWidget> parent_;
  PrintDialogHandler previous_;
};

}  // namespace seams
