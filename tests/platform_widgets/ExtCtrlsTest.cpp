#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTest>

#include "ExtCtrls.h"
#include "platform/core/SysUtils.h"

namespace {

// Encodes a solid red picture in memory, so the loading tests need no files. The length is passed
// to the string explicitly because JPEG data holds zero bytes, at which a plain C string would
// end.
std::string Jpeg(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(Qt::red);
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG");
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TEST(Image, LoadsFromBytesAndStreamsAndRejectsDamagedPictures) {
  TImage img;
  const std::string logo = Jpeg(400, 100);
  img.LoadFromBytes(logo, "JPG");
  EXPECT_EQ(img.PictureWidth(), 400);
  EXPECT_EQ(img.PictureHeight(), 100);
  // Two filler bytes stand before the picture and position 2 skips them, so loading has to start
  // at the stream's current position, not at its beginning.
  TMemoryStream stream("xx" + Jpeg(20, 10));
  stream.SetPosition(2);
  img.LoadFromStream(stream);
  EXPECT_EQ(img.PictureWidth(), 20);
  // A cut-off or foreign picture is an error and leaves the old one.
  EXPECT_THROW(img.LoadFromBytes(logo.substr(0, 40), "JPG"), Exception);
  EXPECT_THROW(img.LoadFromBytes("", "JPG"), Exception);
  // Reports failure by its result where LoadFromBytes throws. The width is still 20 afterwards, so
  // no failed attempt has touched the loaded picture.
  EXPECT_FALSE(img.TryLoadFromBytes("not a picture"));
  EXPECT_EQ(img.PictureWidth(), 20);
  EXPECT_THROW(img.LoadFromFile("/nonexistent/home.jpg"), std::runtime_error);
}

TEST(Image, DrawModes) {
  struct Case {
    bool stretch, proportional, center;
    QSize picture;
    QRect expected;
  };
  // The control is 319 x 32. Zoom takes the smaller scale: for 100 x 50 that is 32 / 50 = 0.64,
  // giving 64 x 32 at left (319 - 64) / 2 = 127, rounded down. For 638 x 16 it is 319 / 638 = 0.5,
  // giving 319 x 8. Without stretching, centring 100 x 20 gives left 109 and top 6. The first row
  // keeps its full height of 50 although the control ends at 32.
  const Case cases[] = {
      {false, false, false, {100, 50}, {0, 0, 100, 50}},
      {true, false, false, {100, 50}, {0, 0, 319, 32}},  // stretched frame picture
      {false, false, true, {100, 20}, {109, 6, 100, 20}},
      {true, true, true, {100, 50}, {127, 0, 64, 32}},   // zoom to fit, centred
      {false, true, false, {638, 16}, {0, 0, 319, 8}},   // never enlarged, but shrunk
      {false, true, false, {100, 20}, {0, 0, 100, 20}},  // already fits: as it is
  };
  for (const Case &c : cases) {
    TImage img;
    img.resize(319, 32);
    img.SetStretch(c.stretch);
    img.SetProportional(c.proportional);
    img.SetCenter(c.center);
    QImage pic(c.picture, QImage::Format_RGB32);
    pic.fill(Qt::blue);
    img.SetPicture(pic);
    // The three flags are printed on failure, since they tell which row of the table went wrong.
    EXPECT_EQ(img.DrawRect(), c.expected) << c.stretch << c.proportional << c.center;
  }
}

TEST(GradientLabel, PaintsFromColorOnTheLeftToColorToOnTheRight) {
  TGradientLabel title(nullptr, "Home");
  title.resize(300, 49);
  title.SetColor(RGBColor(0, 0, 128));
  title.SetColorTo(RGBColor(255, 255, 255));
  title.SetIndent(40);
  title.Font().SetColor(clWhite);
  // grab() renders the label without showing it. The right and middle columns come from
  // shot.width(), not from 300, because a scaled screen yields more pixels than the widget's
  // logical width.
  const QImage shot = title.grab().toImage();
  const QColor left = shot.pixelColor(0, 2), right = shot.pixelColor(shot.width() - 1, 2);
  // Sums the distance of all three channels from (0, 0, 128), which leaves a little room for
  // rounding in the first gradient step.
  EXPECT_LE(std::abs(left.blue() - 128) + left.red() + left.green(), 6);
  EXPECT_GE(right.red() + right.green() + right.blue(), 3 * 250);
  const QColor middle = shot.pixelColor(shot.width() / 2, 2);
  // Halfway from 0 to 255 red is about 127. The wide bounds accept rounding but not a hard step
  // from one colour to the other.
  EXPECT_GT(middle.red(), 100);
  EXPECT_LT(middle.red(), 155);
}

TEST(Progress, PositionStaysInItsRange) {
  TAdvProgress bar;
  EXPECT_EQ(bar.Min(), 0);
  EXPECT_EQ(bar.Max(), 100);
  // Values outside 0 to 100 are pulled to the nearer end: 130 gives 100 and -5 gives 0. The final
  // 1 shows that the same bar still takes normal values after that.
  for (auto [set, got] :
       std::vector<std::pair<int, int>>{{50, 50}, {100, 100}, {130, 100}, {-5, 0}, {1, 1}}) {
    bar.SetPosition(set);
    EXPECT_EQ(bar.Position(), got);
  }
}

TEST(StatusBar, PanelsOfFixedWidthWithTexts) {
  TStatusBar bar;
  bar.resize(1080, 20);
  bar.AddPanel(200);
  bar.AddPanel(200);
  bar.SetPanelText(1, std::string("Update: 05.01.2026"));
  bar.SetPanelText(0, QString("LAN"));
  // There are just two panels, so index 5 is out of range: writing to it does nothing and reading
  // it gives an empty text.
  bar.SetPanelText(5, QString("ignored"));
  EXPECT_EQ(bar.PanelText(0), "LAN");
  EXPECT_EQ(bar.PanelText(1), "Update: 05.01.2026");
  EXPECT_EQ(bar.PanelText(5), "");
  EXPECT_EQ(bar.PanelRect(0), QRect(0, 0, 200, 20));
  // The last panel takes the rest of the bar whatever width it was added with: 1080 - 200 = 880,
  // not 200.
  EXPECT_EQ(bar.PanelRect(1), QRect(200, 0, 880, 20));
}

}  // namespace

namespace {

// The news page's middle: the list fills the rest, the detail panel stands on
// the right behind a 3-pixel splitter.
TEST(Splitter, DragResizesTheControlBeyondItWithinLimits) {
  TPanel page;
  page.resize(800, 500);
  auto *pnlItem = new TPanel(&page);
  pnlItem->resize(240, 10);
  SetAlign(pnlItem, alRight);
  auto *sp = new TSplitter(&page);
  SetAlign(sp, alRight);
  auto *pnl = new TPanel(&page);
  SetAlign(pnl, alClient);
  EXPECT_EQ(sp->geometry(), QRect(557, 0, 3, 500));
  EXPECT_EQ(sp->Target(), pnlItem);
  int moved = 0;
  sp->OnMoved = [&] { ++moved; };
  page.show();
  QTest::mousePress(sp, Qt::LeftButton, {}, QPoint(1, 100));
  QTest::mouseMove(sp, QPoint(-49, 100));
  QTest::mouseRelease(sp, Qt::LeftButton, {}, QPoint(-49, 100));
  EXPECT_EQ(pnlItem->width(), 290);
  EXPECT_EQ(sp->x(), 507);
  EXPECT_EQ(pnl->width(), 507);
  EXPECT_GE(moved, 1);
  sp->MoveBy(1000);  // the detail panel keeps its minimum
  EXPECT_EQ(pnlItem->width(), 30);
  sp->MoveBy(-5000);  // and so does the list
  EXPECT_EQ(pnl->width(), 30);
  sp->MoveBy(600);  // room again for a tree on the left

  // A splitter on the left grows its control when moved right.
  auto *pnlIndex = new TPanel(&page);
  pnlIndex->resize(150, 1);
  SetAlign(pnlIndex, alLeft);
  auto *sp2 = new TSplitter(&page);
  SetAlign(sp2, alLeft);
  EXPECT_EQ(sp2->Target(), pnlIndex);
  sp2->MoveBy(20);
  EXPECT_EQ(pnlIndex->width(), 170);
}

// The item page's middle between a tree on the left and the detail panel on
// the right: neither splitter squeezes the list out of sight (dragged to the
// far edge, the two splitters met and the list was gone for good).
TEST(Splitter, TwoSplittersLeaveTheControlBetweenThemItsMinimum) {
  TPanel page;
  page.resize(800, 500);
  auto *pnlIndex = new TPanel(&page);
  pnlIndex->resize(150, 10);
  SetAlign(pnlIndex, alLeft);
  auto *sp2 = new TSplitter(&page);
  SetAlign(sp2, alLeft);
  auto *pnlItem = new TPanel(&page);
  pnlItem->resize(260, 10);
  SetAlign(pnlItem, alRight);
  auto *sp = new TSplitter(&page);
  SetAlign(sp, alRight);
  auto *sb = new TPanel(&page);
  SetAlign(sb, alClient);
  ASSERT_EQ(sp2->Target(), pnlIndex);
  ASSERT_EQ(sp->Target(), pnlItem);
  ASSERT_EQ(sb->width(), 800 - 150 - 3 - 260 - 3);

  sp2->MoveBy(5000);
  EXPECT_EQ(sb->width(), 30);
  EXPECT_EQ(pnlItem->width(), 260);
  sp2->MoveBy(-100);
  EXPECT_EQ(sb->width(), 130);
  sp->MoveBy(-5000);
  EXPECT_EQ(sb->width(), 30);
  EXPECT_EQ(pnlIndex->width(), 800 - 3 - 30 - 3 - 360);
  // Both back: every control can be dragged open again.
  sp->MoveBy(300);
  sp2->MoveBy(-300);
  EXPECT_EQ(sb->width(), 630);
  EXPECT_EQ(pnlIndex->geometry().right() + 1, sp2->x());
  EXPECT_EQ(sp->geometry().right() + 1, pnlItem->x());

  // A hidden panel takes nothing.
  SetVisible(pnlIndex, false);
  SetVisible(sp2, false);
  sp->MoveBy(-5000);
  EXPECT_EQ(sb->width(), 30);
  EXPECT_EQ(pnlItem->width(), 800 - 3 - 30);
}

TEST(ScrollBox, StacksPanelsAtItsWidthAndScrollsWhenTheyNeedMore) {
  TScrollBox sb;
  sb.resize(400, 300);
  sb.show();
  std::vector<TPanel *> panels;
  for (int h : {23, 135, 135}) {
    // The panels are children of the box's client widget, not of the box itself. Their width of 10
    // is a dummy that alTop replaces with the viewport's width.
    auto *p = new TPanel(sb.Client());
    p->resize(10, h);
    SetAlign(p, alTop);
    panels.push_back(p);
  }
  SetVisible(panels[0], false);  // hidden at start
  // Lets pending layout events run before the results are read. The hidden panel takes no room, so
  // the content is 135 + 135 = 270 and fits without scrolling.
  QCoreApplication::processEvents();
  EXPECT_EQ(sb.ContentHeight(), 270);
  EXPECT_EQ(panels[1]->geometry(), QRect(0, 0, sb.viewport()->width(), 135));
  EXPECT_EQ(panels[2]->y(), 135);
  EXPECT_EQ(sb.verticalScrollBar()->maximum(), 0);
  SetVisible(panels[0], true);
  SetHeight(panels[2], 400);
  QCoreApplication::processEvents();
  EXPECT_EQ(panels[1]->y(), 23);
  // The shown panel and the taller last one count now: 23 + 135 + 400 = 558. The scroll range is
  // what exceeds the viewport's height.
  EXPECT_EQ(sb.ContentHeight(), 558);
  EXPECT_EQ(sb.verticalScrollBar()->maximum(), 558 - sb.viewport()->height());
  EXPECT_EQ(panels[2]->width(), sb.viewport()->width());
}

TEST(CheckBox, ClickEventOnEveryChangeOfState) {
  TCheckBox cb(nullptr, "TTR");
  int clicks = 0;
  cb.OnClick = [&] { ++clicks; };
  // A change made by code raises OnClick too. Together with the mouse click below, which unchecks
  // the box again, that makes the two events expected at the end.
  cb.SetChecked(true);
  cb.SetChecked(true);  // no change, no event
  cb.show();
  QTest::mouseClick(&cb, Qt::LeftButton, {}, QPoint(5, cb.height() / 2));
  EXPECT_FALSE(cb.Checked());
  EXPECT_EQ(clicks, 2);
}

}  // namespace
