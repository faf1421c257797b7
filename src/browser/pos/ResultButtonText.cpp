#include "ResultButtonText.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "BevelPanel.h"

namespace pos {
namespace {

constexpr int kFrame = 2;

}  // namespace

TButtonText LayOutButtonText(const QString &text, const QFont &font, QSize picture, QPoint first, int right) {
  TButtonText t;
  t.Font = font;
  const int width = std::max(1, picture.width() - right - first.x());
  {
    const QFontMetrics fm(font);
    if (fm.horizontalAdvance(text) <= width) {
      // One line at its usual place whenever it fits.
      t.Lines = QStringList{text};
      t.LineStep = fm.lineSpacing();
      t.Box = QRect(first.x(), first.y(), width, std::max(1, picture.height() - first.y()));
      return t;
    }
  }
  // Inside the frame line drawn round the picture.
  const int height = std::max(1, picture.height() - 2 * kFrame);
  const int size = font.pixelSize() > 0 ? font.pixelSize() : QFontMetrics(font).height();
  // Smaller than two thirds of the keys' letters is no longer read at a glance;
  // what does not fit then is cut with an ellipsis.
  const int smallest = std::min(size, std::max(6, size * 2 / 3));
  for (int px = size; px >= smallest; --px) {
    QFont f = font;
    f.setPixelSize(px);
    const QFontMetrics fm(f);
    QStringList lines = WrapAtBlanks(text, fm, width);
    const int block = static_cast<int>(lines.size() - 1) * fm.lineSpacing() + fm.height();
    if (block <= height || px == smallest) {
      const int fitting = std::max(1, 1 + (height - fm.height()) / std::max(1, fm.lineSpacing()));
      if (lines.size() > fitting) {
        QString rest = lines.mid(fitting - 1).join(' ');
        lines = lines.mid(0, fitting - 1);
        lines << fm.elidedText(rest, Qt::ElideRight, width);
        t.Elided = true;
      }
      const int used = static_cast<int>(lines.size() - 1) * fm.lineSpacing() + fm.height();
      t.Font = f;
      t.Lines = lines;
      t.LineStep = fm.lineSpacing();
      t.Box = QRect(first.x(), std::max(0, (picture.height() - used) / 2), width, std::min(used, picture.height()));
      return t;
    }
  }
  return t;
}

void DrawButtonText(QPainter &p, const TButtonText &t) {
  p.save();
  p.setFont(t.Font);
  p.setClipRect(t.Box);
  for (qsizetype i = 0; i < t.Lines.size(); ++i)
    p.drawText(QRect(t.Box.x(), t.Box.y() + static_cast<int>(i) * t.LineStep, t.Box.width(), t.LineStep * 2),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, t.Lines[i]);
  p.restore();
}

}  // namespace pos
