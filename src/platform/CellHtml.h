#pragma once
// The small markup of list-grid cells: "<html>", "<BR>", "<b>", links with a
// numeric href and icons "<img src=\"idx:K\">". A cell is parsed into runs once;
// the same laid-out runs are painted and hit-tested, so a click lands on what is
// drawn. Anything the parser does not know is shown as text or skipped.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;
class QPaintDevice;

namespace cellhtml {

enum class RunKind { Text, Icon, LineBreak };

struct Run {
  RunKind kind = RunKind::Text;
  QString text;  // Text runs only
  bool bold = false;
  int link = -1;  // index into Parsed::hrefs, -1 outside a link
  int icon = -1;  // Icon runs: index into the grid's image list
};

struct Parsed {
  std::vector<Run> runs;
  std::vector<QString> hrefs;  // numeric texts only, as written in the cell
};

// Never fails: bad markup becomes text (a stray "<", an unknown or unclosed
// tag) or is dropped (an icon without a usable index, a link with a
// non-numeric href keeps its text but is no link).
Parsed Parse(const QString &text);

// The cell text without markup, lines joined by "\n" (hints, tests).
QString PlainText(const Parsed &parsed);

struct PlacedRun {
  Run run;
  QRectF rect;  // relative to the layout's top-left corner
  int line = 0;
};

class Layout {
 public:
  Layout() = default;
  // metrics: the device whose font metrics are used (nullptr: the screen).
  // wrapWidth > 0 breaks lines that would pass it: at blanks, inside a word
  // only when the word alone is wider; an icon goes to the next line whole.
  Layout(const Parsed &parsed, const QFont &font, const QList<QPixmap> &images,
         const QPaintDevice *metrics = nullptr, qreal wrapWidth = 0);

  QSizeF Size() const { return size_; }
  int LineCount() const { return lineCount_; }
  const std::vector<PlacedRun> &Runs() const { return placed_; }

  // The href of the link under a point relative to the layout's top-left
  // corner; empty when the point is on no link.
  QString HrefAt(QPointF local) const;

  // Paints at topLeft; text in textColor, links in linkColor (underlined when
  // linkUnderline).
  void Paint(QPainter &painter, QPointF topLeft, const QColor &textColor, const QColor &linkColor,
             bool linkUnderline) const;

 private:
  std::vector<PlacedRun> placed_;
  std::vector<QString> hrefs_;
  QList<QPixmap> images_;
  QFont font_;
  QSizeF size_;
  int lineCount_ = 1;
};

}  // namespace cellhtml
