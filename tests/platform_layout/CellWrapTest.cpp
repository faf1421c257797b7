// Cells that wrap: lines break at blanks within the width, links keep their
// href on every line, and the grid hit-tests the lines it draws.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTest>

#include "AdvStringGrid.h"
#include "CellHtml.h"

namespace {

// The size is set in pixels, so it does not follow the screen's resolution. The tests measure
// words with this same font to choose their widths, so layout and measurement must go on sharing
// it.
QFont TestFont() {
  QFont f("Tahoma");
  f.setPixelSize(13);
  return f;
}

// The one entry has index 0, which is what "idx:0" in a cell refers to.
QList<QPixmap> OneIcon() {
  QPixmap pm(11, 11);
  pm.fill(Qt::red);
  return {pm};
}

// The texts of the runs on each line.
QStringList Lines(const cellhtml::Layout &l) {
  // Sized by the line count, so a line that holds only an icon still keeps its place as an empty
  // string.
  QStringList lines(l.LineCount());
  for (const cellhtml::PlacedRun &p : l.Runs())
    if (p.run.kind == cellhtml::RunKind::Text) lines[p.line] += p.run.text;
  return lines;
}

TEST(CellWrap, LinesBreakAtBlanksWithinTheWidth) {
  const QFontMetricsF fm(TestFont());
  // The unit for the widths below: word + 2 holds "Cartridge" but not "Ink Cartridge", and half of
  // it forces a break inside the word.
  const qreal word = fm.horizontalAdvance("Cartridge");
  struct Case {
    const char *name;
    QString cell;
    qreal width;
    QStringList lines;
  } cases[] = {
      {"no wrap", "<a href=\"7\">Ink Cartridge black XL</a>", 0, {"Ink Cartridge black XL"}},
      {"fits", "<a href=\"7\">Ink Cartridge</a>", 400, {"Ink Cartridge"}},
      {"at blanks", "<a href=\"7\">Ink Cartridge black</a>", word + 2, {"Ink", "Cartridge", "black"}},
      {"long word", "<a href=\"7\">Cartridge</a>", word / 2, {}},
      {"markup lines stay",
       "<html>A<BR><b>Cartridge black</b></html>",
       word * 1.2,
       {"A", "Cartridge", "black"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const cellhtml::Layout l(cellhtml::Parse(c.cell), TestFont(), {}, nullptr, c.width);
    const QStringList lines = Lines(l);
    // An empty list marks the case whose break position depends on the font. It is checked only
    // for having several lines that join to the whole word again.
    if (!c.lines.isEmpty()) {
      EXPECT_EQ(lines.join("|").toStdString(), c.lines.join("|").toStdString());
    } else {
      EXPECT_GT(lines.size(), 1);
      EXPECT_EQ(lines.join(""), "Cartridge");  // split inside the word, nothing lost
    }
    for (const cellhtml::PlacedRun &p : l.Runs()) {
      // Width 0 means no wrapping, so there is no right edge to keep to. Otherwise half a pixel is
      // allowed for fractional text widths.
      if (c.width > 0) {
        EXPECT_LE(p.rect.right(), c.width + 0.5) << p.run.text.toStdString();
      }
      // Every piece of a link is the link.
      if (p.run.kind == cellhtml::RunKind::Text && p.run.link >= 0) {
        EXPECT_EQ(l.HrefAt(p.rect.center()), "7") << p.run.text.toStdString();
      }
    }
    EXPECT_GE(l.Size().height(), l.LineCount() * fm.height() - 0.5);
  }
}

TEST(CellWrap, AnIconMovesToTheNextLineWhole) {
  const QFontMetricsF fm(TestFont());
  const QString cell = "<a href=\"3\">Black <img src=\"idx:0\"></a>";
  const qreal width = fm.horizontalAdvance("Black ") + 5;
  const cellhtml::Layout l(cellhtml::Parse(cell), TestFont(), OneIcon(), nullptr, width);
  ASSERT_EQ(l.LineCount(), 2);
  const cellhtml::PlacedRun &icon = l.Runs().back();
  EXPECT_EQ(icon.run.kind, cellhtml::RunKind::Icon);
  EXPECT_EQ(icon.line, 1);
  EXPECT_EQ(icon.rect.left(), 0);
}

TEST(CellWrap, GridDrawsAndHitTestsTheWrappedLines) {
  TAdvStringGrid grid;
  grid.setFont(TestFont());
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetFixedRows(0);
  grid.SetColWidth(0, 40);
  grid.SetColWidth(1, 90);
  grid.SetDefaultRowHeight(18);
  // Plain white behind the text keeps the pixel count below honest: white has high red and is not
  // taken for link colour.
  grid.SetBanding(false, clWhite, clWhite);
  grid.SetCells(1, 1, "<a href=\"42\">Ink Cartridge black extra large</a>");
  grid.SetRowHeight(1, 4 * 18);
  grid.resize(200, 150);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  // Without wrapping the text stays on one line, although the column is only 90 pixels wide.
  ASSERT_EQ(grid.CellLayout(1, 1).LineCount(), 1);
  grid.SetCellWordWrap(1, 1, true);
  // Held in its own object, because the last check compares it with the layout made after the
  // column was widened.
  const cellhtml::Layout wrapped = grid.CellLayout(1, 1);
  ASSERT_GE(wrapped.LineCount(), 3);

  // The last line is drawn (in the link colour) and a click on it is the link.
  const QRect cell = grid.CellRect(1, 1);
  const cellhtml::PlacedRun &last = wrapped.Runs().back();
  const QImage image = grid.viewport()->grab().toImage();
  // Run rectangles start at the layout's own top, and the text block stands centred in the cell.
  // With a cell 72 high and a text 48 high, the block begins 12 pixels down, and the last run's
  // top is added to that.
  const int lineTop = cell.top() + (cell.height() - static_cast<int>(wrapped.Size().height())) / 2 +
                      static_cast<int>(last.rect.top());
  int linkPixels = 0;
  for (int y = lineTop; y < lineTop + static_cast<int>(last.rect.height()); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      if (QColor(image.pixel(x, y)).blue() > 150 && QColor(image.pixel(x, y)).red() < 100) ++linkPixels;
  EXPECT_GT(linkPixels, 0);
  const QPoint onLast(cell.left() + 2 + static_cast<int>(last.rect.center().x()),
                      lineTop + static_cast<int>(last.rect.height() / 2));
  EXPECT_EQ(grid.AnchorAt(onLast.x(), onLast.y()), "42");

  // A wider column lays the text out again.
  grid.SetColWidth(1, 150);
  // Setting the width is enough: the next CellLayout call must already use it.
  EXPECT_LT(grid.CellLayout(1, 1).LineCount(), wrapped.LineCount());
}

}  // namespace
