// The kiosk on a desktop scaled to 200 %, as a 4K shop screen is set up.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "../browser_pos/KioskFixture.h"
#include "BevelPanel.h"
#include "ExtCtrls.h"

namespace {

// The scale is read when the application object is made, before any test.
const bool kScaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

using kiosktest::KioskTest;

TEST_F(KioskTest, ResultRowsAreDrawnAtTheScreensPixelsAndCoverTheirButtons) {
  ASSERT_TRUE(kScaled);
  ASSERT_DOUBLE_EQ(kiosk->devicePixelRatioF(), 2.0);
  Choose(true, true);
  Start();
  Tap("pnlCartridge");
  Tap("pnlHP");
  ASSERT_EQ(kiosk->ActivePage(), TFormPOS::pgItem);
  kiosk->sgItemClick(FirstShownRow(kiosk->sgItem));
  ASSERT_FALSE(kiosk->Results.empty());
  auto *button = kiosk->sbResult->findChild<QWidget *>("pnl0", Qt::FindDirectChildrenOnly);
  ASSERT_NE(button, nullptr);
  auto *img = button->findChild<TImage *>("img0");
  ASSERT_NE(img, nullptr);
  const QImage &pic = img->Picture();
  // Made at the design's pixels, the row's text was stretched and blurred.
  EXPECT_DOUBLE_EQ(pic.devicePixelRatio(), 2.0);
  EXPECT_EQ(pic.size(), img->size() * 2);
  EXPECT_EQ(img->DrawRect(), img->rect());
}

TEST(ScaledImage, APictureForAScaledScreenTakesItsSizeInTheScreensUnits) {
  TImage image;
  image.resize(40, 30);
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.setDevicePixelRatio(2);
  image.SetPicture(picture);
  EXPECT_EQ(image.DrawRect(), QRect(0, 0, 10, 5));
  image.SetCenter(true);
  EXPECT_EQ(image.DrawRect(), QRect(15, 12, 10, 5));
  image.SetStretch(true);
  image.SetProportional(true);
  EXPECT_EQ(image.DrawRect(), QRect(0, 5, 40, 20));
}

}  // namespace
