/*
 * Draws a panel with up to two nested bevel frames and fits its caption inside them, and lets the
 * panel and a touch image treat quick second taps as presses. The bevel setters all end in Apply,
 * which turns the frame width into contents margins; caption layout and painting then work within
 * contentsRect. A caption that needs wrapping or a smaller font is painted here, any other by
 * TPanel. Both controls remember the time of their last press to judge a double click.
 */
#include "BevelPanel.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <algorithm>

namespace {

// Draws one ring per pass and shrinks its own copy of r by a pixel, stopping early when the
// rectangle is used up. Any cut other than bvRaised gets the dark edge at the top and left.
void DrawFrame(QPainter &p, QRect r, TBevelCut cut, int width) {
  const QColor light(255, 255, 255), dark(128, 128, 128);
  const QColor &tl = cut == bvRaised ? light : dark;
  const QColor &br = cut == bvRaised ? dark : light;
  for (int i = 0; i < width && r.width() > 1 && r.height() > 1; ++i) {
    p.setPen(tl);
    p.drawLine(r.left(), r.top(), r.right(), r.top());
    p.drawLine(r.left(), r.top(), r.left(), r.bottom());
    p.setPen(br);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
    r.adjust(1, 1, -1, -1);
  }
}

// A double click whose first press this control took itself: the window system
// reports the second press of a pair as a double click to whatever lies under
// it, also when the first press went to a control that is gone now.
bool SecondTapOfOwn(quint64 lastPress, const QMouseEvent *event) {
  const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  // The order check comes before the subtraction because unsigned times would wrap. With an
  // interval of 400, a press at 1000 pairs with one at 1400 but not at 1401.
  return lastPress != 0 && event->timestamp() >= lastPress && event->timestamp() - lastPress <= interval;
}

}  // namespace

TBevelPanel::TBevelPanel(QWidget *parent) : TPanel(parent) {
  Apply();
}

void TBevelPanel::SetBevelOuter(TBevelCut bevel) {
  outer_ = bevel;
  Apply();
}

void TBevelPanel::SetBevelInner(TBevelCut bevel) {
  inner_ = bevel;
  Apply();
}

void TBevelPanel::SetBevelWidth(int pixels) {
  width_ = std::max(1, pixels);
  Apply();
}

// With width 2, one bevel gives 4 / 2 = 2 pixels a side and both give 4.
int TBevelPanel::FrameWidth() const {
  return (outer_ != bvNone ? width_ : 0) + (inner_ != bvNone ? width_ : 0);
}

// Fills lines greedily and collapses runs of blanks. A word wider than the line is cut into the
// longest pieces that fit, at least one character each, and its tail may share a line with the
// next word.
QStringList WrapAtBlanks(const QString &text, const QFontMetrics &fm, int width) {
  QStringList lines;
  QString line;
  for (const QString &word : text.split(' ', Qt::SkipEmptyParts)) {
    const QString joined = line.isEmpty() ? word : line + ' ' + word;
    if (fm.horizontalAdvance(joined) <= width) {
      line = joined;
      continue;
    }
    if (!line.isEmpty()) lines << line;
    line = word;
    while (line.size() > 1 && fm.horizontalAdvance(line) > width) {
      qsizetype n = line.size() - 1;
      while (n > 1 && fm.horizontalAdvance(line.left(n)) > width) --n;
      lines << line.left(n);
      line = line.mid(n);
    }
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

TBevelPanel::TCaptionLayout TBevelPanel::CaptionLayout() const {
  const QString text = Caption();
  const QFont base = font();
  if (text.isEmpty()) return {base, {}};
  const QRect room = contentsRect();
  const int width = std::max(1, room.width());
  if (QFontMetrics(base).horizontalAdvance(text) <= width) return {base, {text}};
  const QString words = text.simplified();
  // pixelSize is -1 for a font set in points, so the font's height is the starting size then.
  const int size = base.pixelSize() > 0 ? base.pixelSize() : QFontMetrics(base).height();
  // Size 18 may shrink to 12, size 8 only to 6, and size 5 stays 5.
  const int smallest = std::min(size, std::max(6, size * 2 / 3));
  for (int px = size; px >= smallest; --px) {
    QFont f = base;
    f.setPixelSize(px);
    const QFontMetrics fm(f);
    QStringList lines = WrapAtBlanks(text, fm, width);
    const int fitting = std::max(1, 1 + (room.height() - fm.height()) / std::max(1, fm.lineSpacing()));
    // Whole words on lines that fit, or at the smallest size what fits.
    if (px > smallest && (lines.size() > fitting || lines.join(' ') != words)) continue;
    // With room for 2 of 4 lines, the first stays and the other three are joined and elided into
    // the second.
    if (lines.size() > fitting) {
      const QString rest = lines.mid(fitting - 1).join(' ');
      lines = lines.mid(0, fitting - 1);
      lines << fm.elidedText(rest, Qt::ElideRight, width);
    }
    return {f, lines};
  }
  return {base, {text}};
}

void TBevelPanel::Apply() {
  const int m = FrameWidth();
  setContentsMargins(m, m, m, m);
  RealignControls(this);
  update();
}

// The inner block ends the painter's life before TPanel::paintEvent runs, as a widget takes one
// active painter at a time.
void TBevelPanel::paintEvent(QPaintEvent *event) {
  {
    QPainter p(this);
    // The frame's outermost lines lie on the widget's last column and row.
    QRect r = rect();
    if (outer_ != bvNone) {
      DrawFrame(p, r, outer_, width_);
      r.adjust(width_, width_, -width_, -width_);
    }
    if (inner_ != bvNone) DrawFrame(p, r, inner_, width_);
    const TCaptionLayout layout = CaptionLayout();
    const QStringList &lines = layout.Lines;
    if (lines.size() > 1 || (lines.size() == 1 && (lines[0] != Caption() || layout.Font != font()))) {
      // TPanel centres one line and cuts a longer one at both ends.
      const QFontMetrics fm(layout.Font);
      const int step = fm.lineSpacing();
      const QRect room = contentsRect();
      int y = room.top() + (room.height() - (static_cast<int>(lines.size() - 1) * step + fm.height())) / 2;
      p.setPen(palette().color(QPalette::WindowText));
      p.setFont(layout.Font);
      p.setClipRect(room);
      for (const QString &line : lines) {
        p.drawText(QRect(room.left(), y, room.width(), fm.height()), Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine,
                   line);
        y += step;
      }
      return;
    }
  }
  TPanel::paintEvent(event);
}

void TBevelPanel::mousePressEvent(QMouseEvent *event) {
  lastPress_ = event->timestamp();
  TPanel::mousePressEvent(event);
}

void TBevelPanel::mouseDoubleClickEvent(QMouseEvent *event) {
  // Going through mousePressEvent renews lastPress_, so a third quick tap is measured from the
  // second.
  if (SecondTapOfOwn(lastPress_, event)) mousePressEvent(event);
}

void TTouchImage::mousePressEvent(QMouseEvent *event) {
  lastPress_ = event->timestamp();
  TImage::mousePressEvent(event);
}

void TTouchImage::mouseDoubleClickEvent(QMouseEvent *event) {
  if (SecondTapOfOwn(lastPress_, event)) mousePressEvent(event);
}
