#pragma once
// The label of a kiosk result button, laid out in the button's picture: on one
// line in the keys' font where it fits; a longer one wrapped at its blanks and,
// when the lines still do not fit the picture, in a smaller font, so that a
// long name is read whole inside its button.
#include <QFont>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace pos {

struct TButtonText {
  QFont Font;
  QStringList Lines;
  int LineStep = 0;  // from one line's top to the next
  QRect Box;         // the lines stay inside it; the first at its top
  bool Elided = false;
};

// font: the keys' font (a pixel size); picture: the button's picture; first:
// where a label that fits one line begins; right: the blank kept at the right
// edge. Wrapped lines begin at the same left and are centred from top to bottom.
TButtonText LayOutButtonText(const QString &text, const QFont &font, QSize picture, QPoint first, int right);
void DrawButtonText(QPainter &p, const TButtonText &t);

}  // namespace pos
