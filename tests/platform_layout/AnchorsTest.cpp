// A control stretched between both edges of its parent keeps its distances to
// them, also after the parent was narrower than the control.
#include <gtest/gtest.h>

#include "Controls.h"
#include "StdCtrls.h"

namespace {

TEST(Anchors, StretchedControlGetsItsWidthBackAfterTheParentShrankBelowIt) {
  TPanel parent;
  parent.resize(300, 100);
  auto *label = new TLabel(&parent, "More about this item");
  label->SetAutoSize(false);
  ::SetBounds(label, 50, 80, 246, 16);  // 4 pixels to the right edge
  ::SetAnchors(label, akLeft | akRight | akBottom);

  struct Step {
    int parentWidth, labelWidth;
  } steps[] = {{100, 46}, {24, 0}, {10, 0}, {300, 246}, {320, 266}, {270, 216}};
  for (const Step &s : steps) {
    SCOPED_TRACE(s.parentWidth);
    ::SetWidth(&parent, s.parentWidth);
    EXPECT_EQ(label->width(), s.labelWidth);
    EXPECT_EQ(label->x(), 50);
  }
  // Bottom anchoring likewise keeps the distance to the bottom edge.
  ::SetHeight(&parent, 10);
  ::SetHeight(&parent, 100);
  EXPECT_EQ(label->y(), 80);

  // A size the program gives it meanwhile starts afresh from that size.
  ::SetWidth(&parent, 24);
  ::SetWidth(label, 10);
  ::SetWidth(&parent, 124);
  EXPECT_EQ(label->width(), 110);
}

}  // namespace
