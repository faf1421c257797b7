/*
 * Fills grids with representative content, shows them and saves what they paint as pictures, one
 * of an item list and one of detail rows beside a tree. The checks cover only that the windows get
 * exposed and that the images are not null; colours, alignment and wrapping are left to the
 * viewer. Each test goes through the same order: content and styling, then show, then the wait for
 * exposure, then the grab.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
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
  // The order matters, since idx:n in the cell texts picks from this list by position: 0 is black,
  // 1 cyan, 2 dark red and 3 yellow.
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
  // The last cell mixes a bare less-than sign, an unknown tag and a link with a non-numeric href,
  // so the picture also shows how bad markup is painted.
  g.SetRowTexts(
      3, {"3", "<a href=\"20000264\">Canon</a>", "CLI-8",
          "<img src=\"idx:1\"><img src=\"idx:2\"><img src=\"idx:3\"> <a href=\"103\"><b>Colour set</a></b>",
          "a < b, <unknown> tag, <a href=\"x\">bad link</a>"});
  // The bytes E9 and 80 do not form valid UTF-8 here. The space after each one also ends the hex
  // escape, which would otherwise swallow a following digit such as the 3.
  g.SetRowTexts(4, {"4", "<a href=\"20000593\">Epson</a>", "T0711",
                    " <a href=\"104\"><b>No icon</a></b><BR>second line", "Caf\xE9 \x80 3,50"});
  g.SetFontColors(1, 1, RGBColor(0, 0, 160));
  g.SetColors(4, 2, RGBColor(255, 168, 168));
  // Arguments run column, then row. This replaces the empty text given to row 2 above, so it has
  // to come after that call.
  g.SetCells(4, 2, "There are more than 500 records.");
  g.AutoSizeCells(true, 2, 0);
  // Explicit sizes follow the auto sizing so that they have the last word; width 0 hides the ID
  // column.
  g.SetRowHeight(0, 33);
  g.SetColWidth(0, 0);
  g.SetStretchColumn(4);
  // Row 2 also holds the cell with its own background, so selection and cell colour meet in one
  // picture.
  g.SetRow(2);
  g.resize(760, 260);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  const QImage img = g.grab().toImage();
  EXPECT_FALSE(img.isNull());
  img.save(QStringLiteral(VIMORA_BINARY_DIR "/grid-sample.png"));
}

// The detail panel's label/value rows and a category tree, for a look.
TEST(AdvStringGridSample, RendersDetailRowsAndATree) {
  TAdvStringGrid d;
  QFont f = d.font();
  f.setPixelSize(13);
  d.setFont(f);
  d.SetFixedRows(0);
  d.SetColCount(2);
  d.SetRowCount(6);
  d.SetVertLines(false);
  d.SetShowSelection(false);
  d.SetBanding(false, clWhite, clWhite);
  d.SetColor(RGBColor(235, 240, 250));
  d.SetDefaultRowHeight(18);
  d.SetColWidth(0, 97);
  d.SetStretchColumn(TAdvStringGrid::kStretchLast);
  const char *rows[][2] = {{"ID", "101"},
                           {"Brand", "<a href=\"20000229\">Brother</a>"},
                           {"Refill", ""},
                           {"<html>LC-123\n\r<b>BK123</html>", "<a href=\"55\">Ink cartridge black</a>"},
                           {"Deutsche Gr.Nr.", "<html><img src=\"idx:0\"> 1234</html>"},
                           {"Reseller", ""}};
  for (int r = 0; r < 6; ++r) d.SetRowTexts(r, {rows[r][0], rows[r][1]});
  // Rows 3 and 5 are left out because they get their own colours below.
  for (int r : {0, 1, 2, 4}) {
    d.SetColors(0, r, RGBColor(0, 70, 140));
    d.SetFontColors(0, r, clWhite);
    d.SetColors(1, r, clWhite);
  }
  d.AddCheckBox(1, 2, true);
  d.SetColors(0, 3, clWhite);
  // Twice the default height of 18, as this label breaks into two lines.
  d.SetRowHeight(3, 36);
  d.SetColors(0, 5, clGray);
  d.SetColors(1, 5, clGray);
  d.SetFontColors(0, 5, clWhite);
  QPixmap din(11, 11);
  din.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixmap is copied into the image list. The bands
    // cover rows 2 to 9, leaving the rest transparent.
    QPainter p(&din);
    p.fillRect(0, 2, 11, 3, Qt::black);
    p.fillRect(0, 5, 11, 2, Qt::red);
    p.fillRect(0, 7, 11, 3, Qt::yellow);
  }
  d.SetGridImages({din});
  d.resize(330, 150);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));

  TAdvStringGrid t;
  t.setFont(f);
  t.SetFixedRows(0);
  t.SetColCount(15);
  t.SetRowCount(4);
  t.SetDefaultRowHeight(19);
  t.SetDefaultColWidth(11);
  t.SetColWidth(0, 0);
  t.SetColWidth(1, 0);
  t.SetVertLines(false);
  t.SetShowSelection(false);
  t.SetFontColor(clWhite);
  const struct {
    int level;
    const char *caption;
    TColor colour;
  } tree[] = {{4, "Ink cartridges", RGBColor(0, 70, 140)},
              {5, "  Black", RGBColor(40, 100, 165)},
              {5, "  Colour", RGBColor(40, 100, 165)},
              {4, "Toner", RGBColor(0, 70, 140)}};
  for (int r = 0; r < 4; ++r) {
    // Level 4 lands in column 2 and level 5 in column 3. With columns 0 and 1 at width 0 and the
    // others 11 wide, a child starts 11 pixels further right than its parent.
    const int col = tree[r].level - 2;
    t.SetCells(col, r, tree[r].caption);
    t.MergeCells(col, r, 15);
    t.SetRowColor(r, tree[r].colour);
    if (tree[r].level == 4) {
      t.SetFontStyles(col, r, TAdvStringGrid::StyleBold);
      // The 9 pixel button fits within the 11 pixel column.
      t.AddButton(col, r, 9, 9, "+");
    }
  }
  t.resize(170, 90);
  t.SetStretchColumn(14);
  t.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&t));

  // The detail grid takes x 0 to 330 and the tree 340 to 510, so both fit with a gap of 10 between
  // them.
  QImage img(520, 160, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.drawPixmap(0, 0, d.grab());
    p.drawPixmap(340, 0, t.grab());
  }
  img.save(QStringLiteral(VIMORA_BINARY_DIR "/grid-sample-detail.png"));
  EXPECT_FALSE(img.isNull());
}
