#pragma once
// A panel with the original's full bevel: an outer and an inner frame, each
// raised, lowered or none, both BevelWidth pixels wide. The frames narrow the
// client area as they do there. The touch screens use it for their buttons.
//
// A touch button has no double click: a press that follows the last one
// within the double-click time is a press of its own and clicks on release, so
// quick taps on one key ("7000") all count. OnDblClick is never called. Only
// the control that took the first press counts the second: when the first tap
// changed the screen, the second does not press what came up under it.
#include "ExtCtrls.h"
#include "StdCtrls.h"

// Lines of at most width pixels, broken at blanks; a word wider than that is
// broken where it must.
QStringList WrapAtBlanks(const QString &text, const QFontMetrics &metrics, int width);

class TBevelPanel : public TPanel {
 public:
  explicit TBevelPanel(QWidget *parent = nullptr);

  TBevelCut BevelOuter() const { return outer_; }
  void SetBevelOuter(TBevelCut bevel);
  TBevelCut BevelInner() const { return inner_; }
  void SetBevelInner(TBevelCut bevel);
  int BevelWidth() const { return width_; }
  // At least 1.
  void SetBevelWidth(int pixels);
  // Width of the frames together on each side.
  int FrameWidth() const;
  // The caption as drawn, centred: one line in the panel's font where it
  // fits; else wrapped at blanks, in a smaller font (down to two thirds) when
  // a word or the lines need it; what still does not fit ends in "...".
  struct TCaptionLayout {
    QFont Font;
    QStringList Lines;
  };
  TCaptionLayout CaptionLayout() const;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  void Apply();
  quint64 lastPress_ = 0;  // timestamp of the last press taken, 0 for none
  TBevelCut outer_ = bvRaised;
  TBevelCut inner_ = bvNone;
  int width_ = 1;
};

// A picture used as a touch key (the kiosk's arrows and result buttons): every
// press counts, as on TBevelPanel.
class TTouchImage : public TImage {
 public:
  explicit TTouchImage(QWidget *parent = nullptr) : TImage(parent) {}

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;

 private:
  quint64 lastPress_ = 0;
};
