#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <string>
#include <vector>

#include "AdvStringGrid.h"

namespace {

// The position in the list is the number used in idx: markup, counted from 0, so idx:1 is blue and
// idx:2 is cyan. The six colours are plain ones that can be found again in a rendered image.
QList<QPixmap> Icons() {
  QList<QPixmap> list;
  const QColor colours[] = {Qt::black, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow, Qt::green};
  for (const QColor &c : colours) {
    QPixmap pm(11, 11);
    pm.fill(c);
    list.append(pm);
  }
  return list;
}

// A shown grid of a known size on the offscreen platform.
struct Shown {
  TAdvStringGrid grid;
  // The pixel size keeps text metrics independent of the default font size. The grid must be
  // exposed before geometry and input are tested. EXPECT is used because ASSERT returns from the
  // function, which a constructor does not allow.
  explicit Shown(int w = 600, int h = 300) {
    QFont f = grid.font();
    f.setPixelSize(13);
    grid.setFont(f);
    grid.resize(w, h);
    grid.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
  }
};

// The bounding box of the pixels of one colour inside a rectangle.
QRect ColourBox(const QImage &img, const QRect &area, QRgb colour) {
  // Uniting the null rectangle with the first match gives just that pixel, so the result stays
  // empty when the colour is absent. Alpha is masked out and the match is exact, so blended edge
  // pixels of text do not count.
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
  return box;
}

// Where text of the colour is drawn on white: smoothed glyphs blend the
// colour with the white, and a thin face may have no pixel of the pure colour
// at all; a pixel counts when it is at least half the colour.
QRect InkBox(const QImage &img, const QRect &area, QRgb colour) {
  const auto isInk = [colour](QRgb pixel) {
    double cover = -1;
    for (int shift : {16, 8, 0}) {
      const int want = (colour >> shift) & 0xFF, got = (pixel >> shift) & 0xFF;
      if (want == 255) {
        if (got < 224) return false;
        continue;
      }
      const double c = (255.0 - got) / (255.0 - want);
      if (cover >= 0 && std::abs(c - cover) > 0.2) return false;
      cover = cover < 0 ? c : std::min(cover, c);
    }
    return cover >= 0.5;
  };
  QRect box;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (isInk(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
  return box;
}

QImage RenderViewport(TAdvStringGrid &g) {
  return g.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(AdvStringGrid, TextsAreWindows1252AndOutOfRangeIsHarmless) {
  TAdvStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(3);
  // Cells hold bytes: E9 is e-acute and 80 the euro sign in Windows-1252. CellText and SetCellText
  // convert to and from QString.
  g.SetCells(1, 2, "Caf\xE9 \x80");
  EXPECT_EQ(g.CellText(1, 2), QString::fromUtf8("Café €"));
  g.SetCellText(0, 1, QString::fromUtf8("Grün"));
  EXPECT_EQ(g.Cells(0, 1), "Gr\xFCn");
  EXPECT_EQ(g.Cells(5, 1), "");
  EXPECT_EQ(g.Cells(-1, -1), "");
  // Writes outside the grid are dropped and do not enlarge it, as the row count of 3 below shows.
  g.SetCells(9, 9, "ignored");
  g.SetColors(9, 9, clRed);
  g.SetRowHeight(-3, 5);
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.ColTexts(1), (std::vector<std::string>{"", "", "Caf\xE9 \x80"}));
  g.SetRowCount(0);
  EXPECT_EQ(g.RowCount(), 1);  // a grid keeps one row
  // Five rows are asked for and one exists; that last row still stays.
  g.RemoveRows(0, 5);
  EXPECT_EQ(g.RowCount(), 1);
}

TEST(AdvStringGrid, RowsGrowShrinkAndMoveWhole) {
  TAdvStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(2);
  g.SetCells(0, 1, "a");
  g.SetFontColors(0, 1, clRed);
  g.AddRow();
  g.SetCells(0, 2, "b");
  EXPECT_EQ(g.RowCount(), 3);
  EXPECT_EQ(g.RowHeight(2), g.DefaultRowHeight());
  // Colours move along with the text, so the red of "a" is now found in row 2.
  g.ExchangeRows(1, 2);
  EXPECT_EQ(g.Cells(0, 1), "b");
  EXPECT_EQ(g.FontColors(0, 2), clRed);
  // Two blank rows go in front of row 1, which moves "b" from 1 to 3 and "a" from 2 to 4.
  g.InsertRows(1, 2);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.Cells(0, 3), "b");
  // This takes out the two blank rows and "b", so "a" is back in row 1 with its red still
  // attached.
  g.RemoveRows(1, 3);
  EXPECT_EQ(g.RowTexts(1), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(g.FontColors(0, 1), clRed);
  // Clearing a row resets its colours as well as its texts.
  g.ClearRow(1);
  EXPECT_EQ(g.Cells(0, 1), "");
  EXPECT_EQ(g.FontColors(0, 1), clNone);
  // shrinking and growing again gives fresh rows
  g.SetCells(1, 1, "x");
  g.SetColors(1, 1, clGreen);
  g.SetRowCount(1);
  g.SetRowCount(2);
  EXPECT_EQ(g.Cells(1, 1), "");
  EXPECT_EQ(g.Colors(1, 1), clNone);
}

TEST(AdvStringGrid, SortCarriesEveryRowAttributeAndKeepsTheHeader) {
  TAdvStringGrid g;
  g.SetColCount(3);
  g.SetRowCount(5);
  g.SetRowTexts(0, {"Name", "Id", "Key"});
  // One row's full set of attributes, kept outside the grid so that the sorted grid can be
  // compared with it. Height 0 stands for a hidden row, which has to stay hidden at its new place.
  struct R {
    const char *name, *id, *key;
    TColor bg, fg;
    unsigned style;
    int height;
    bool check;
  } rows[] = {
      {"delta", "4", "d", clRed, clBlue, TAdvStringGrid::StyleBold, 20, false},
      {"alpha", "1", "a", clNone, clGreen, 0, 0, true},  // a hidden row
      {"charlie", "3", "c", clYellow, clNone, TAdvStringGrid::StyleUnderline, 30, false},
      {"bravo", "2", "b", clSilver, clMaroon, TAdvStringGrid::StyleItalic, 25, true},
  };
  for (int i = 0; i < 4; ++i) {
    const int r = i + 1;
    g.SetRowTexts(r, {rows[i].name, rows[i].id, rows[i].key});
    g.SetColors(0, r, rows[i].bg);
    g.SetFontColors(0, r, rows[i].fg);
    g.SetFontStyles(0, r, rows[i].style);
    g.SetRowHeight(r, rows[i].height);
    g.SetRowColor(r, rows[i].bg == clNone ? clWhite : rows[i].bg);
    // The number is derived from the id, so after the sort it can be checked from the row's own
    // text: id 3 must carry 300.
    g.SetCellData(1, r, std::stoi(rows[i].id) * 100);
    if (rows[i].check) g.AddCheckBox(2, r, true);
  }
  g.SortByColumn(2);
  EXPECT_EQ(g.ColTexts(0), (std::vector<std::string>{"Name", "alpha", "bravo", "charlie", "delta"}));
  for (int r = 1; r <= 4; ++r) {
    const int id = std::stoi(g.Cells(1, r));
    // Finds the source row from the id: 4, 1, 3 and 2 stand at indexes 0, 1, 2 and 3 of rows.
    const R &src = rows[id == 4 ? 0 : id == 1 ? 1 : id == 3 ? 2 : 3];
    EXPECT_EQ(g.Colors(0, r), src.bg) << r;
    EXPECT_EQ(g.FontColors(0, r), src.fg) << r;
    EXPECT_EQ(g.FontStyles(0, r) & 7u, src.style) << r;
    EXPECT_EQ(g.RowHeight(r), src.height) << r;
    EXPECT_EQ(g.HasCheckBox(2, r), src.check) << r;
    EXPECT_EQ(g.CellData(1, r), id * 100) << r;
  }
  // byte order, stable for equal keys; no fixed rows sorts every row
  TAdvStringGrid h;
  h.SetFixedRows(0);
  h.SetColCount(2);
  h.SetRowCount(4);
  // B is 0x42, b is 0x62 and the last key is 0xE9, which comes last only if bytes are compared as
  // unsigned; as signed characters it would be negative and come first. The two equal keys must
  // keep the order 1, 3.
  const char *keys[][2] = {{"b", "1"}, {"B", "2"}, {"b", "3"}, {"\xE9", "4"}};
  for (int r = 0; r < 4; ++r) h.SetRowTexts(r, {keys[r][0], keys[r][1]});
  h.SortByColumn(0);
  EXPECT_EQ(h.ColTexts(1), (std::vector<std::string>{"2", "1", "3", "4"}));
}

TEST(AdvStringGrid, SortGivesTheTextOrderWhateverTheTextsShare) {
  // Texts that agree in their first sixteen bytes, differ only in length or
  // by zero bytes and high bytes, and repeat (stable): the order of a plain
  // stable sort of the texts.
  const std::string base = "Toner cartridge black";
  std::vector<std::string> texts = {base,         base + " XL", base.substr(0, 16), base.substr(0, 15),
                                    base.substr(0, 17), "",     std::string("ab\0", 3), "ab",
                                    std::string("ab\0c", 4), "\xE9t\xE9", "Toner cartridge blacK", base,
                                    base + "\x80", std::string(16, '\0'), std::string(17, '\0'), "Z"};
  TAdvStringGrid g;
  g.SetFixedRows(1);
  g.SetColCount(2);
  g.SetRowCount(static_cast<int>(texts.size()) + 1);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    g.SetCells(0, static_cast<int>(i) + 1, texts[i]);
    g.SetCells(1, static_cast<int>(i) + 1, std::to_string(i));
  }
  std::vector<std::size_t> expected(texts.size());
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = i;
  std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) { return texts[a] < texts[b]; });
  g.SortByColumn(0);
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_EQ(g.Cells(1, static_cast<int>(k) + 1), std::to_string(expected[k])) << k;
}

TEST(AdvStringGrid, ClickOnADrawnLinkReportsItsHrefAndPlainTextDoesNot) {
  Shown s;
  TAdvStringGrid &g = s.grid;
  g.SetColCount(3);
  g.SetRowCount(3);
  g.SetBanding(false, clWhite, clWhite);
  g.SetShowSelection(false);
  g.SetURLColor(RGBColor(255, 0, 0));
  g.SetGridImages(Icons());
  g.SetCells(1, 1, "plain words <a href=\"12345\">the link</a> more plain");
  g.SetColWidth(1, 300);
  g.SetRowHeight(1, 40);

  std::vector<std::string> anchors;
  int clicks = 0;
  g.OnAnchorClick = [&](TAdvStringGrid *sender, int row, int col, const std::string &a, bool &) {
    EXPECT_EQ(sender, &g);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 1);
    anchors.push_back(a);
  };
  g.OnClick = [&](TAdvStringGrid *) { ++clicks; };

  const QImage img = RenderViewport(g);
  const QRect cell = g.CellRect(1, 1);
  ASSERT_FALSE(cell.isEmpty());
  const QRect red = InkBox(img, cell, qRgb(255, 0, 0));
  ASSERT_FALSE(red.isEmpty()) << "the link is drawn in the link colour";
  const QRect black =
      InkBox(img, QRect(cell.left(), cell.top(), red.left() - cell.left(), cell.height()), qRgb(0, 0, 0));
  ASSERT_FALSE(black.isEmpty()) << "plain text left of the link";

  EXPECT_EQ(g.AnchorAt(red.center().x(), red.center().y()), "12345");
  EXPECT_EQ(g.AnchorAt(black.center().x(), black.center().y()), "");
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, red.center());
  EXPECT_EQ(anchors, std::vector<std::string>{"12345"});
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, black.center());
  EXPECT_EQ(anchors.size(), 1u);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(g.Row(), 1);
}

TEST(AdvStringGrid, IconsAreDrawnWhereTheLayoutPutsThem) {
  Shown s;
  TAdvStringGrid &g = s.grid;
  g.SetBanding(false, clWhite, clWhite);
  g.SetShowSelection(false);
  g.SetGridImages(Icons());
  g.SetColWidth(0, 200);
  g.SetRowHeight(1, 30);
  // There is no icon 99 among the six; such a reference must not disturb the drawing. The first
  // two icons touch, with no space between them.
  g.SetCells(0, 1, "<img src=\"idx:1\"><img src=\"idx:2\"> <img src=\"idx:99\">x");
  const QImage img = RenderViewport(g);
  const QRect cell = g.CellRect(0, 1);
  const QRect blue = ColourBox(img, cell, qRgb(0, 0, 255));
  const QRect cyan = ColourBox(img, cell, qRgb(0, 255, 255));
  EXPECT_EQ(blue.size(), QSize(11, 11));
  EXPECT_EQ(cyan.size(), QSize(11, 11));
  // QRect::right() is the last pixel inside, so the neighbour starts one further on.
  EXPECT_EQ(cyan.left(), blue.right() + 1);
  // Content starts 2 pixels inside the cell. Later tests rely on this inset when they work out
  // where to click.
  EXPECT_EQ(blue.left(), cell.left() + 2);
  EXPECT_NEAR(blue.center().y(), cell.center().y(), 1);
  // the layout the grid paints with says the same
  const cellhtml::Layout l = g.CellLayout(0, 1);
  ASSERT_GE(l.Runs().size(), 2u);
  EXPECT_EQ(l.Runs()[1].rect.left() - l.Runs()[0].rect.left(), cyan.left() - blue.left());
}

TEST(AdvStringGrid, HiddenRowsAndColumnsNeverBreakAnything) {
  Shown s(200, 100);
  TAdvStringGrid &g = s.grid;
  g.SetColCount(3);
  g.SetRowCount(6);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 3; ++c) g.SetCells(c, r, "<a href=\"1\">x</a>");
  for (int c = 0; c < 3; ++c) g.SetColWidth(c, 0);
  for (int r = 0; r < 6; ++r) g.SetRowHeight(r, 0);
  g.SetStretchColumn(TAdvStringGrid::kStretchLast);
  g.SetDefaultRowHeight(0);
  // Changing the default height may affect existing rows, so they are hidden again before the
  // checks.
  for (int r = 0; r < 6; ++r) g.SetRowHeight(r, 0);
  EXPECT_EQ(g.VisibleRowCount(), 0);
  // Both stay uninitialised because MouseToCell fails here; they may be read only after it returns
  // true.
  int col, row;
  EXPECT_FALSE(g.MouseToCell(10, 10, col, row));
  EXPECT_EQ(g.AnchorAt(10, 10), "");
  EXPECT_TRUE(g.CellRect(1, 1).isEmpty());
  g.SetTopRow(4);
  // The grid has six rows, so this asks for a top row that does not exist.
  g.SetTopRow(100);
  g.SetRow(5);
  // With no shown row to move to, the search for the next one must end instead of running on.
  QTest::keyClick(&g, Qt::Key_Down);
  QTest::keyClick(&g, Qt::Key_PageUp);
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_FALSE(g.grab().isNull());
  EXPECT_EQ(g.ColWidth(2), 0);  // a hidden stretch column stays hidden
  g.SortByColumn(0);
  g.AutoSizeCells(true, 0, 0);  // sizing shows everything again
  EXPECT_GT(g.ColWidth(0), 0);
  EXPECT_GT(g.RowHeight(3), 0);
}

TEST(AdvStringGrid, MouseToCellSkipsHiddenRowsAndFollowsScrolling) {
  Shown s(300, 200);
  TAdvStringGrid &g = s.grid;
  // Without scroll bars the viewport keeps its full size and the coordinates below can be worked
  // out by hand.
  g.SetScrollBars(TAdvStringGrid::ScrollBars::None);
  g.SetColCount(3);
  g.SetRowCount(20);
  g.SetDefaultRowHeight(20);
  g.SetColWidth(0, 50);
  g.SetColWidth(1, 0);
  g.SetColWidth(2, 80);
  g.SetRowHeight(2, 0);
  int col, row;
  ASSERT_TRUE(g.MouseToCell(10, 5, col, row));
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(0, 0));  // the header
  // Rows 0 and 1 fill y from 0 to 39 and row 2 takes nothing, so 45 falls into row 3. In x, column
  // 0 ends at 50 and column 1 has no width, so 60 belongs to column 2, which ends at 130.
  ASSERT_TRUE(g.MouseToCell(60, 45, col, row));
  EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, 3));  // row 2 is hidden, column 1 too
  EXPECT_FALSE(g.MouseToCell(140, 45, col, row));             // right of the last column
  g.SetTopRow(10);
  // The header takes the first 20 pixels, so y = 25 is in the first scrolling row, which is now
  // row 10.
  ASSERT_TRUE(g.MouseToCell(10, 25, col, row));
  EXPECT_EQ(row, 10);
  ASSERT_TRUE(g.MouseToCell(10, 5, col, row));
  EXPECT_EQ(row, 0);  // the fixed row stays on top
  // Only whole rows below the header count. With a frame of 1 pixel that is (200 - 2 - 20) / 20 =
  // 8.
  EXPECT_EQ(g.VisibleRowCount(), (200 - 2 * g.frameWidth() - 20) / 20);
}

TEST(AdvStringGrid, SizingFitsContentGrowsOnlyWhenAskedAndIgnoresMergedCells) {
  TAdvStringGrid g;
  QFont f = g.font();
  f.setPixelSize(13);
  g.setFont(f);
  g.SetColCount(3);
  g.SetRowCount(3);
  g.SetRowTexts(0, {"ID", "A much longer caption", "x"});
  g.SetRowTexts(1, {"1", "short", "<html>one<BR>two<BR>three</html>"});
  g.SetRowTexts(2, {"22", "", "<img src=\"idx:0\">"});
  g.SetGridImages(Icons());
  g.AutoSizeCells(false, 0, 0);  // header not measured
  // With the header left out, "short" in row 1 decides the width, although the caption above is
  // far longer.
  EXPECT_EQ(g.ColWidth(1), g.ContentWidth(1, 1));
  EXPECT_EQ(g.RowHeight(1), g.ContentHeight(2, 1));
  // Three lines in row 1 against a single one in row 2.
  EXPECT_GT(g.RowHeight(1), 2 * g.RowHeight(2));
  g.AutoSizeCells(true, 2, 0);  // header included, 2 pixels more per column
  EXPECT_EQ(g.ColWidth(1), g.ContentWidth(1, 0) + 2);
  const int wide = g.ColWidth(1);
  g.SetCells(0, 0, "");
  // The caption that set the width is now a single letter, so sizing to content would shrink the
  // column.
  g.SetCells(1, 0, "s");
  g.AutoGrowCells(true, 2, 0);  // never smaller
  EXPECT_EQ(g.ColWidth(1), wide);
  g.SetColWidth(0, 0);
  g.AutoGrowCells(true, 2, 0);  // a hidden column is too small for its text
  // The header text is gone, so "22" in row 2 is the widest content of the column.
  EXPECT_EQ(g.ColWidth(0), g.ContentWidth(0, 2) + 2);
  // a caption merged over three columns does not widen the first
  g.SetCells(0, 1, "a very very long caption across the row");
  // The arguments are column, row and the number of columns covered.
  g.MergeCells(0, 1, 3);
  g.AutoSizeColumns(true, 10);
  EXPECT_EQ(g.ColWidth(0), g.ContentWidth(0, 2) + 10);
  // padding only for the columns asked for
  TAdvStringGrid k;
  // Without fixed rows the only row counts as data and is measured, even though the header is
  // excluded.
  k.SetFixedRows(0);
  k.SetFixedCols(1);
  k.SetColCount(2);
  k.SetRowCount(1);
  k.SetColWidth(0, 7);
  k.SetRowTexts(0, {"fixed", "data"});
  k.AutoSizeColumns(false, 10);
  // The fixed column was not asked for, so it gets neither a new width nor the padding.
  EXPECT_EQ(k.ColWidth(0), 7);
  EXPECT_EQ(k.ColWidth(1), k.ContentWidth(1, 0) + 10);
}

TEST(AdvStringGrid, StretchColumnTakesTheRestButNeverShrinksBelowItsWidth) {
  Shown s(500, 200);
  TAdvStringGrid &g = s.grid;
  g.SetScrollBars(TAdvStringGrid::ScrollBars::None);
  g.SetColCount(3);
  g.SetColWidth(0, 100);
  g.SetColWidth(1, 50);
  g.SetColWidth(2, 60);
  g.SetStretchColumn(1);
  const int vw = g.viewport()->width();
  // The other two columns take 100 + 60 = 160 pixels and the stretch column gets the rest.
  EXPECT_EQ(g.ColWidth(1), vw - 160);
  g.resize(250, 200);
  // Lets pending resize and layout events through, so that the stretched width is up to date
  // before it is read.
  QApplication::processEvents();
  // The 50 set at the start remains the lower limit, although the column has been shown wider in
  // the meantime.
  EXPECT_EQ(g.ColWidth(1), std::max(50, g.viewport()->width() - 160));
  g.resize(120, 200);
  QApplication::processEvents();
  // At a width of 120 the other columns alone need 160, so nothing is left over and the limit
  // applies.
  EXPECT_EQ(g.ColWidth(1), 50);
  g.resize(500, 200);
  QApplication::processEvents();
  g.SetColWidth(0, 0);  // another column hidden: the stretch column takes its room
  EXPECT_EQ(g.ColWidth(1), g.viewport()->width() - 60);
  g.SetColWidth(1, 1);  // set on the stretch column itself: kept until the room changes
  EXPECT_EQ(g.ColWidth(1), 1);
  // 0 hides the stretch column for good: even the wider window below does not bring it back,
  // unlike the width of 1 just set.
  g.SetColWidth(1, 0);
  g.resize(600, 200);
  QApplication::processEvents();
  EXPECT_EQ(g.ColWidth(1), 0);
}

// A grid filled before it is first shown (a page built before it is hosted):
// LayOutNow stretches it to the size it has, not to its viewport's size from
// before, and brings the scroll bar its rows need, at once.
TEST(AdvStringGrid, LayOutNowStretchesAGridNotShownYetToItsOwnWidth) {
  QWidget host;
  TAdvStringGrid g(&host);
  g.SetColCount(2);
  g.SetRowCount(3);
  g.SetDefaultRowHeight(18);
  g.resize(235, 600);
  g.SetStretchColumn(TAdvStringGrid::kStretchLast);
  g.SetColWidth(0, 97);
  g.LayOutNow();
  const int frame = 2 * g.frameWidth();
  EXPECT_EQ(g.ColWidth(1), 235 - frame - 97);

  g.SetRowCount(60);  // more rows than the grid shows: a vertical scroll bar
  g.LayOutNow();
  EXPECT_TRUE(g.verticalScrollBar()->isVisibleTo(&g));
  const int bar = g.verticalScrollBar()->sizeHint().width();
  EXPECT_EQ(g.ColWidth(1), 235 - frame - bar - 97);
  host.show();
  QApplication::processEvents();
  EXPECT_EQ(g.ColWidth(1), g.viewport()->width() - 97);
}

TEST(AdvStringGrid, ColumnsAreSizedByDraggingTheHeaderEdgeWhenAllowed) {
  Shown s(400, 200);
  TAdvStringGrid &g = s.grid;
  g.SetColCount(3);
  g.SetColWidth(0, 80);
  g.SetRowHeight(0, 30);
  int selections = 0;
  g.OnSelectionChanged = [&](TAdvStringGrid *, int, int, int, int) { ++selections; };
  auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(g.viewport(), Qt::LeftButton, {}, from);
    // The event names no button as its cause and the left one as held, which is how Qt describes a
    // move during a drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), g.viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(g.viewport(), &move);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, to);
  };
  // 80 is the right edge of column 0, and y = 10 lies in the header, which is 30 high.
  drag(QPoint(80, 10), QPoint(130, 10));
  EXPECT_EQ(g.ColWidth(0), 80);  // not allowed yet
  g.SetColSizing(true);
  drag(QPoint(80, 10), QPoint(130, 10));
  // The width follows the mouse: 80 + 50 = 130.
  EXPECT_EQ(g.ColWidth(0), 130);
  // y = 40 is below the header, so the press is an ordinary click on a cell.
  drag(QPoint(130, 40), QPoint(180, 40));  // a data row: no sizing
  EXPECT_EQ(g.ColWidth(0), 130);
  // One pixel beside the edge still takes hold of it. Moving far past the left border would give a
  // negative width, which is held at 1.
  drag(QPoint(129, 10), QPoint(-500, 10));
  EXPECT_EQ(g.ColWidth(0), 1);  // never hidden by dragging
  EXPECT_EQ(selections, 1);     // only the click into the data row selected
}

TEST(AdvStringGrid, UserSelectionRaisesEventsCodeSelectionDoesNot) {
  Shown s(300, 300);
  TAdvStringGrid &g = s.grid;
  g.SetRowSelect(true);
  g.SetColCount(2);
  g.SetRowCount(6);
  g.SetDefaultRowHeight(20);
  g.SetRowHeight(2, 0);
  std::vector<int> tops;
  int clicks = 0;
  // With row selection on, the reported range spans both columns and one row, whichever cell was
  // hit.
  g.OnSelectionChanged = [&](TAdvStringGrid *, int left, int top, int right, int bottom) {
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(top, bottom);
    tops.push_back(top);
  };
  g.OnClick = [&](TAdvStringGrid *) { ++clicks; };
  g.SetRow(1);
  EXPECT_TRUE(tops.empty());
  EXPECT_EQ(g.Selection().Top, 1);
  QTest::keyClick(&g, Qt::Key_Down);  // skips the hidden row 2
  QTest::keyClick(&g, Qt::Key_Up);
  EXPECT_EQ(tops, (std::vector<int>{3, 1}));
  // Moving with the keys raises OnClick too, once for each of the two moves.
  EXPECT_EQ(clicks, 2);
  QTest::keyClick(&g, Qt::Key_Up);  // the header is no data row
  EXPECT_EQ(g.Row(), 1);
  // Row 0 is the header and cannot be selected. An empty selection is expressed as Top greater
  // than Bottom, so a loop from Top to Bottom does nothing.
  g.SelectRows(0, 0);
  EXPECT_GT(g.Selection().Top, g.Selection().Bottom);  // nothing selected
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(1, 4).center());
  EXPECT_EQ(tops.back(), 4);
  EXPECT_EQ(g.Row(), 4);
}

TEST(AdvStringGrid, ButtonsAndWheelAndKeysReachTheScreen) {
  Shown s(300, 200);
  TAdvStringGrid &g = s.grid;
  g.SetFixedRows(0);
  g.SetColCount(2);
  g.SetRowCount(30);
  g.SetDefaultRowHeight(19);
  g.SetRow(3);
  // The arguments are column, row, width, height and caption.
  g.AddButton(1, 1, 9, 9, "+");
  g.SetColWidth(1, 120);
  int buttonRow = -1, selections = 0;
  g.OnButtonClick = [&](TAdvStringGrid *, int col, int row) {
    EXPECT_EQ(col, 1);
    buttonRow = row;
  };
  g.OnSelectionChanged = [&](TAdvStringGrid *, int, int, int, int) { ++selections; };
  const QRect cell = g.CellRect(1, 1);
  // The button begins 2 pixels inside the cell and is 9 wide, so 4 more pixels reach its middle.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 2 + 4, cell.center().y()));
  EXPECT_EQ(buttonRow, 1);
  EXPECT_EQ(selections, 0);  // a button click leaves the selection alone
  EXPECT_EQ(g.Row(), 3);

  int wheelDowns = 0;
  // The handler reads this variable by reference, so the same event can be sent once as handled
  // and once as not.
  bool handle = true;
  g.OnMouseWheelDown = [&](TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled) {
    ++wheelDowns;
    handled = handle;
  };
  // An angle of -120 is one notch of a usual wheel, turned down.
  QWheelEvent wheel(QPointF(20, 20), g.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(g.viewport(), &wheel);
  EXPECT_EQ(wheelDowns, 1);
  EXPECT_EQ(g.TopRow(), 0);  // handled by the screen: no scrolling
  handle = false;
  QApplication::sendEvent(g.viewport(), &wheel);
  EXPECT_GT(g.TopRow(), 0);

  std::vector<int> keys;
  g.OnKeyUp = [&](TAdvStringGrid *, int &key, Qt::KeyboardModifiers) { keys.push_back(key); };
  QTest::keyClick(&g, Qt::Key_Escape);
  QTest::keyClick(&g, Qt::Key_Return);
  QTest::keyClick(&g, Qt::Key_E);
  // The handler gets 27, 13 and the letter's code, not Qt's own numbers for Escape and Return,
  // which are much larger.
  EXPECT_EQ(keys, (std::vector<int>{27, 13, 'E'}));
}

// A key's release is the grid's only when its press was: Enter that closed a
// dialog on its press came up in the list behind it and chose a row there.
TEST(AdvStringGrid, OnlyTheReleaseOfAKeyPressedInTheGridIsReported) {
  Shown s(300, 200);
  TAdvStringGrid &g = s.grid;
  QLineEdit other;
  other.show();
  std::vector<int> keys;
  g.OnKeyUp = [&](TAdvStringGrid *, int &key, Qt::KeyboardModifiers) { keys.push_back(key); };
  struct Case {
    const char *name;
    std::function<void()> keysGiven;
    std::vector<int> reported;
  };
  const Case cases[] = {
      {"pressed and released here", [&] { QTest::keyClick(&g, Qt::Key_Return); }, {13}},
      {"released only", [&] { QTest::keyRelease(&g, Qt::Key_Return); }, {}},
      {"pressed elsewhere", [&] {
         QTest::keyPress(&other, Qt::Key_Escape);
         QTest::keyRelease(&g, Qt::Key_Escape);
       }, {}},
      {"the focus left in between", [&] {
         QTest::keyPress(&g, Qt::Key_Return);
         QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
         QApplication::sendEvent(&g, &out);
         QTest::keyRelease(&g, Qt::Key_Return);
       }, {}},
      {"two keys held", [&] {
         QTest::keyPress(&g, Qt::Key_Down);
         QTest::keyPress(&g, Qt::Key_Return);
         QTest::keyRelease(&g, Qt::Key_Down);
         QTest::keyRelease(&g, Qt::Key_Return);
         QTest::keyRelease(&g, Qt::Key_Return);
       }, {40, 13}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    keys.clear();
    c.keysGiven();
    EXPECT_EQ(keys, c.reported);
  }
}

TEST(AdvStringGrid, HandlerMayDestroyTheGrid) {
  // Created with new because the link handler deletes it. After the click neither s nor g may be
  // used.
  auto *s = new Shown(300, 200);
  TAdvStringGrid &g = s->grid;
  g.SetCells(0, 1, "<a href=\"5\">go</a>");
  g.SetColWidth(0, 100);
  g.OnClick = [&](TAdvStringGrid *) {};
  g.OnAnchorClick = [&](TAdvStringGrid *, int, int, const std::string &, bool &) { delete s; };
  const cellhtml::Layout l = g.CellLayout(0, 1);
  const QRect cell = g.CellRect(0, 1);
  // Run rectangles are relative to the content, which starts 2 pixels inside the cell and is
  // centred vertically. The point is worked out before the click, while the grid still exists.
  const QPointF link = l.Runs()[0].rect.center() +
                       QPointF(cell.left() + 2, cell.top() + (cell.height() - l.Size().height()) / 2);
  ASSERT_EQ(g.AnchorAt(int(link.x()), int(link.y())), "5");
  QWidget *vp = g.viewport();
  QTest::mouseClick(vp, Qt::LeftButton, {}, link.toPoint());  // must not touch the freed grid
  SUCCEED();
}

TEST(AdvStringGrid, PaintsACellOntoAnyPainterWithTheSameLayout) {
  TAdvStringGrid g;
  g.SetGridImages(Icons());
  g.SetCells(0, 1, "<html><img src=\"idx:1\"> <a href=\"3\"><b>Cyan</a></b><BR>second</html>");
  g.SetFontColors(0, 1, clGreen);
  g.SetURLColor(clRed);
  QImage img(200, 60, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    g.PaintCell(p, QRect(10, 5, 180, 50), 0, 1, false);
  }
  const QRect blue = ColourBox(img, img.rect(), qRgb(0, 0, 255));
  EXPECT_EQ(blue.size(), QSize(11, 11));  // the icon
  EXPECT_EQ(blue.left(), 12);
  const QRect green = InkBox(img, img.rect(), qRgb(0, 128, 0));
  EXPECT_FALSE(green.isEmpty());  // the second line in the cell's font colour
  EXPECT_GT(green.top(), blue.bottom() - 2);
  const QRect red = InkBox(img, img.rect(), qRgb(255, 0, 0));
  EXPECT_GT(red.left(), blue.right());  // the bold link right of the icon
}

TEST(AdvStringGrid, CellColoursFollowCellRowBandAndGrid) {
  TAdvStringGrid g;
  g.SetColCount(2);
  g.SetRowCount(5);
  g.SetBanding(true, clInfoBk, clWindow);
  g.SetColor(clSilver);
  // Fixed cells have a colour of their own and take no part in the bands.
  EXPECT_EQ(g.CellBackground(0, 0), g.FixedColor());
  EXPECT_EQ(g.CellBackground(0, 1), clInfoBk);
  EXPECT_EQ(g.CellBackground(0, 2), clWindow);
  g.SetRowHeight(2, 0);  // bands count shown rows
  // With row 2 hidden, row 3 is the second data row shown and takes the second band colour.
  // Counted by row number it would get the first.
  EXPECT_EQ(g.CellBackground(0, 3), clWindow);
  g.SetRowColor(3, clYellow);
  EXPECT_EQ(g.CellBackground(1, 3), clYellow);
  // The colour of a cell goes before that of its row, which goes before the band, which goes
  // before the grid's own.
  g.SetColors(1, 3, clRed);
  EXPECT_EQ(g.CellBackground(1, 3), clRed);
  // Colors tells only what was set on the cell itself, so it is clNone here although the row is
  // yellow.
  EXPECT_EQ(g.Colors(0, 3), clNone);
  g.SetBanding(false, clInfoBk, clWindow);
  EXPECT_EQ(g.CellBackground(0, 4), clSilver);
  EXPECT_EQ(g.CellTextColor(0, 4), g.FontColor());
  g.SetFontColors(0, 4, clMaroon);
  EXPECT_EQ(g.CellTextColor(0, 4), clMaroon);
}

TEST(AdvStringGrid, ScaledPainterPrintsTheCellAsOnScreenOnlyLarger) {
  TAdvStringGrid g;
  g.SetGridImages(Icons());
  g.SetURLColor(clRed);
  g.SetFontSizes(0, 1, 10);  // a point size must not follow the device's resolution
  g.SetCells(0, 1, "<img src=\"idx:1\"> <a href=\"3\">link</a>");
  QImage img(600, 200, QImage::Format_RGB32);
  img.setDotsPerMeterX(23622);  // 600 dots per inch, as a printer
  img.setDotsPerMeterY(23622);
  img.fill(Qt::white);
  {
    QPainter p(&img);
    p.scale(3, 3);
    g.PaintCell(p, QRect(0, 0, 190, 60), 0, 1, false);
  }
  const QRect blue = ColourBox(img, img.rect(), qRgb(0, 0, 255));
  // 11 pixels times 3, and likewise the inset of 2 becomes 6 below.
  EXPECT_EQ(blue.size(), QSize(33, 33));
  EXPECT_EQ(blue.left(), 6);
  const QRect red = ColourBox(img, img.rect(), qRgb(255, 0, 0));
  ASSERT_FALSE(red.isEmpty());
  const cellhtml::Layout screen = g.CellLayout(0, 1);
  const double screenLinkWidth = screen.Runs().back().rect.width();
  // Drawn letters do not fill their layout box exactly, hence the tolerance of a quarter. Text
  // sized by the image's 600 dots per inch would be several times too wide and fall far outside
  // it.
  EXPECT_NEAR(red.width(), 3 * screenLinkWidth, 3 * screenLinkWidth * 0.25);
}

TEST(AdvStringGrid, EditingOnlyWhereTheScreenAllowsAndOnlyRealChangesStick) {
  Shown s(400, 200);
  TAdvStringGrid &g = s.grid;
  g.SetFixedRows(0);
  g.SetColCount(2);
  g.SetRowCount(2);
  g.SetColWidth(0, 150);
  g.SetColWidth(1, 150);
  g.SetCells(0, 0, "<html>A1\n\r<b>B2</html>");
  g.SetCells(1, 0, "value");
  // canEdit is answered for the cell in question, so column 0 can be edited and column 1 cannot.
  g.OnCanEditCell = [](TAdvStringGrid *, int, int col, bool &canEdit) { canEdit = col == 0; };
  // Only a visible line edit counts as an open editor, so one that is merely hidden is not
  // mistaken for it.
  auto editor = [&]() -> QLineEdit * {
    for (QLineEdit *e : g.viewport()->findChildren<QLineEdit *>())
      if (e->isVisible()) return e;
    return nullptr;
  };
  g.SetEditing(false);
  QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 0).center());
  EXPECT_EQ(editor(), nullptr);  // editing off
  g.SetEditing(true);
  QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(1, 0).center());
  EXPECT_EQ(editor(), nullptr);  // the screen says no
  QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 0).center());
  QLineEdit *ed = editor();
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(ed->text(), QString("A1 B2"));  // plain text to select and copy
  QTest::keyClick(ed, Qt::Key_Return);      // unchanged: the markup stays
  EXPECT_EQ(g.Cells(0, 0), "<html>A1\n\r<b>B2</html>");
  QTest::mouseDClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 0).center());
  ed = editor();
  ASSERT_NE(ed, nullptr);
  QTest::keyClicks(ed, "typed");
  QTest::keyClick(ed, Qt::Key_Escape);  // cancelled
  EXPECT_EQ(g.Cells(0, 0), "<html>A1\n\r<b>B2</html>");
  // F2 edits the current cell, so the cell is clicked first.
  QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.CellRect(0, 0).center());
  QTest::keyClick(&g, Qt::Key_F2);
  ed = editor();
  ASSERT_NE(ed, nullptr);
  // Selecting the text first makes the typed letters replace it, whatever was selected on opening.
  ed->selectAll();
  QTest::keyClicks(ed, "new");
  QTest::keyClick(ed, Qt::Key_Return);
  EXPECT_EQ(g.Cells(0, 0), "new");
}

TEST(AdvStringGrid, HintsShowCellTextOrOnlyCutOffText) {
  Shown s(400, 200);
  TAdvStringGrid &g = s.grid;
  g.SetColCount(2);
  g.SetColWidth(0, 40);
  g.SetColWidth(1, 300);
  g.SetCells(0, 1, "<a href=\"1\">a long text that does not fit</a>");
  g.SetCells(1, 1, "short<BR>two");
  g.SetRowHeight(1, 40);
  auto hintAt = [&](int col) {
    const QPoint p = g.CellRect(col, 1).center();
    return g.HintAt(p.x(), p.y());
  };
  // Both kinds of hint are still off, so even a cut-off text gives none.
  EXPECT_EQ(hintAt(0), QString());
  g.SetHintShowLargeText(true);
  EXPECT_EQ(hintAt(0), QString("a long text that does not fit"));
  // This text fits into its 300 pixels, so it gets no hint as long as only cut-off texts are
  // shown.
  EXPECT_EQ(hintAt(1), QString());
  g.SetHintShowCells(true);
  // Now a text that fits gets a hint too, with the markup removed and BR turned into a line break.
  EXPECT_EQ(hintAt(1), QString("short\ntwo"));
  // the tooltip event shows it
  const QPoint p = g.CellRect(1, 1).center();
  // The event is sent directly, so the test need not wait for the hover delay.
  QHelpEvent he(QEvent::ToolTip, p, g.viewport()->mapToGlobal(p));
  QApplication::sendEvent(g.viewport(), &he);
  EXPECT_EQ(QToolTip::text(), QString("short\ntwo"));
  // The tooltip is shared by the whole application and would otherwise outlast this test.
  QToolTip::hideText();
}

// The item, group and search pages size a grid to all its rows inside a
// scroll box, so the grid never scrolls itself: the keys moved the selection
// out of sight (the details beside the list changing for a row nobody saw),
// and Page Down took the grid's whole height as one page, jumping to the end.
TEST(AdvStringGrid, KeysInAGridInAScrollBoxScrollTheBoxToTheRow) {
  QScrollArea box;
  box.resize(400, 200);  // about eight 20-pixel rows shown
  auto *client = new QWidget;
  box.setWidget(client);
  client->resize(380, 40 + 20 * 41 + 4);
  auto *g = new TAdvStringGrid(client);
  g->SetScrollBars(TAdvStringGrid::ScrollBars::None);
  g->SetColCount(2);
  g->SetRowCount(41);  // a header row and 40 data rows
  g->SetFixedRows(1);
  g->SetDefaultRowHeight(20);
  for (int r = 0; r < 41; ++r) g->SetCells(0, r, "row " + std::to_string(r));
  g->setGeometry(0, 40, 380, 20 * 41 + 4);  // a heading above it
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  g->setFocus();
  g->SetRow(1);
  ASSERT_EQ(box.verticalScrollBar()->value(), 0);

  // The current row's top and bottom, in the box's view.
  const auto rowInView = [&] {
    const QRect cell = g->CellRect(0, g->Row());
    return QRect(g->viewport()->mapTo(box.viewport(), cell.topLeft()), cell.size());
  };
  const QRect view = box.viewport()->rect();
  for (int i = 0; i < 12; ++i) QTest::keyClick(g, Qt::Key_Down);
  EXPECT_EQ(g->Row(), 13);
  EXPECT_TRUE(view.contains(rowInView())) << rowInView().y();

  // One page is what the box shows of the grid, less than ten rows here.
  QTest::keyClick(g, Qt::Key_PageDown);
  EXPECT_GT(g->Row(), 13 + 4);
  EXPECT_LT(g->Row(), 13 + 10);
  EXPECT_TRUE(view.contains(rowInView()));
  QTest::keyClick(g, Qt::Key_End);
  EXPECT_EQ(g->Row(), 40);
  EXPECT_TRUE(view.contains(rowInView()));
  QTest::keyClick(g, Qt::Key_Home);
  EXPECT_EQ(g->Row(), 1);
  EXPECT_TRUE(view.contains(rowInView()));
  EXPECT_EQ(box.verticalScrollBar()->value(), 0);  // the heading and header show again
  for (int i = 0; i < 3; ++i) QTest::keyClick(g, Qt::Key_Down);
  EXPECT_EQ(box.verticalScrollBar()->value(), 0);  // rows in sight move nothing

  // Rows of two lines: a page is counted by their own height.
  for (int r = 1; r < 41; ++r) g->SetRowHeight(r, 40);
  g->resize(380, 20 + 40 * 40 + 4);
  client->resize(380, 40 + g->height());
  QTest::keyClick(g, Qt::Key_PageDown);
  EXPECT_GE(g->Row(), 4 + 3);
  EXPECT_LE(g->Row(), 4 + 5);
  EXPECT_TRUE(view.contains(rowInView()));
}

// A keyboard user sees where the keyboard is: while the grid has the focus the
// current cell (with row selection the current row) carries a dotted frame in
// its text's colour, so it shows on a dark label cell and where no selection is
// drawn; the frame follows the arrow keys and goes with the focus.
TEST(AdvStringGrid, CurrentCellIsFramedWhileTheGridHasTheFocus) {
  constexpr TColor kDark = 0x804000;
  struct Case {
    const char *name;
    bool rowSelect, showSelection;
    TColor cell, text;
  };
  const Case cases[] = {{"a list of rows", true, true, clWhite, clBlack},
                        {"cells, selection not drawn", false, false, clWhite, clBlack},
                        {"a dark label cell", false, false, kDark, clWhite}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QWidget window;
    window.resize(400, 200);
    auto *other = new QLineEdit(&window);
    other->setGeometry(0, 0, 100, 20);
    auto *g = new TAdvStringGrid(&window);
    g->setGeometry(0, 30, 330, 160);
    g->SetColCount(3);
    g->SetRowCount(6);
    g->SetFixedRows(1);
    g->SetDefaultRowHeight(20);
    for (int col = 0; col < 3; ++col) g->SetColWidth(col, 100);
    for (int r = 1; r < 6; ++r)
      for (int col = 0; col < 3; ++col) {
        g->SetColors(col, r, c.cell);
        g->SetFontColors(col, r, c.text);
      }
    g->SetRowSelect(c.rowSelect);
    g->SetShowSelection(c.showSelection);
    g->SetSelectionColor(clWhite);
    g->SetSelectionTextColor(clBlack);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    g->setFocus();
    ASSERT_TRUE(g->hasFocus());
    g->SetSelection(TGridRect{1, 2, 1, 2});

    const QRgb ink = ToQColor(c.text).rgb();
    // Where the frame should be for the current row, and what is drawn there.
    const auto expected = [&](int row) {
      return c.rowSelect ? g->CellRect(0, row) | g->CellRect(2, row) : g->CellRect(1, row);
    };
    const auto frameIn = [&](const QRect &area) {
      const QImage image = g->viewport()->grab().toImage();
      return ColourBox(image, area.adjusted(0, 0, 0, -1), ink);
    };
    for (int row : {2, 3}) {
      SCOPED_TRACE(row);
      if (row == 3) QTest::keyClick(g, Qt::Key_Down);
      ASSERT_EQ(g->Row(), row);
      const QRect cell = expected(row);
      const QRect frame = frameIn(cell);
      EXPECT_LE(std::abs(frame.left() - cell.left()), 2) << frame.left();
      EXPECT_LE(std::abs(frame.right() - cell.right()), 3) << frame.right();
      EXPECT_LE(std::abs(frame.top() - cell.top()), 2) << frame.top();
      EXPECT_LE(std::abs(frame.bottom() - cell.bottom()), 3) << frame.bottom();
      EXPECT_TRUE(frameIn(expected(row == 2 ? 3 : 2)).isEmpty()) << "the other row has none";
    }
    other->setFocus();
    ASSERT_FALSE(g->hasFocus());
    EXPECT_TRUE(frameIn(expected(3)).isEmpty());
  }
}
