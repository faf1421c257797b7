#include <gtest/gtest.h>

#include <QImage>
#include <QTest>

#include "AdvStringGrid.h"

// A list as the item pages fill it, rendered for a look with the eye; the
// picture lands in the build folder as grid-sample.png.
TEST(AdvStringGridSample, RendersAnItemList) {
  TAdvStringGrid g;
  QFont f = g.font();
  f.setPixelSize(13);
  g.setFont(f);
  g.SetFixedFont(f);
  g.SetSelectionColor(RGBColor(255, 200, 120));
  g.SetSelectionTextColor(clBlack);
  g.SetRowSelect(true);
  QList<QPixmap> icons;
  for (QColor c : {QColor(0, 0, 0), QColor(0, 255, 255), QColor(192, 0, 64), QColor(255, 255, 0)}) {
    QPixmap pm(11, 11);
    pm.fill(c);
    icons.append(pm);
  }
  g.SetGridImages(icons);
  g.SetColCount(5);
  g.SetRowCount(5);
  g.SetRowTexts(0, {"ID", "<html>Brand<BR>Kind</html>", "<html>SKU<BR>Code</html>",
                    "<html>Name<BR>Category</html>", "Fits"});
  g.SetRowTexts(
      1,
      {"1", "<a href=\"20000229\">Brother</a><BR>Original", "LC-123BK<BR><b>BK123</b>",
       "<img src=\"idx:0\"> <a href=\"101\"><b>Ink cartridge black</a></b>",
       "<img src=\"idx:0\"> <a href=\"7\">DCP-J552</a>  <img src=\"idx:0\"> <a href=\"8\">MFC-J470</a>  "});
  g.SetRowTexts(2, {"2", "<a href=\"20000229\">Brother</a><BR>Original", "LC-123C<BR><b>C123</b>",
                    "<img src=\"idx:1\"> <a href=\"102\"><b>Ink cartridge cyan</a></b>", ""});
  g.SetRowTexts(
      3, {"3", "<a href=\"20000264\">Canon</a>", "CLI-8",
          "<img src=\"idx:1\"><img src=\"idx:2\"><img src=\"idx:3\"> <a href=\"103\"><b>Colour set</a></b>",
          "a < b, <unknown> tag, <a href=\"x\">bad link</a>"});
  g.SetRowTexts(4, {"4", "<a href=\"20000593\">Epson</a>", "T0711",
                    " <a href=\"104\"><b>No icon</a></b><BR>second line", "Caf\xE9 \x80 3,50"});
  g.SetFontColors(1, 1, RGBColor(0, 0, 160));
  g.SetColors(4, 2, RGBColor(255, 168, 168));
  g.SetCells(4, 2, "There are more than 500 records.");
  g.AutoSizeCells(true, 2, 0);
  g.SetRowHeight(0, 33);
  g.SetColWidth(0, 0);
  g.SetStretchColumn(4);
  g.SetRow(2);
  g.resize(760, 260);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QImage img = g.grab().toImage();
  EXPECT_FALSE(img.isNull());
  img.save(QStringLiteral(VIMORA_BINARY_DIR "/grid-sample.png"));
}
