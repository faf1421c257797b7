#pragma once
// A panel with the original's full bevel: an outer and an inner frame, each
// raised, lowered or none, both BevelWidth pixels wide. The frames narrow the
// client area as they do there. The touch screens use it for their buttons.
#include "StdCtrls.h"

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

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  void Apply();
  TBevelCut outer_ = bvRaised;
  TBevelCut inner_ = bvNone;
  int width_ = 1;
};
