// Sizing without shaping every cell: the estimate reads the list markup as the
// parser does, and a sized grid gets the same widths and heights as laying
// out every cell would give.
#include <gtest/gtest.h>

#include <QPixmap>
#include <random>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "CellHtml.h"
#include "CellMeasure.h"

namespace {

QFont TestFont() {
  QFont f("Tahoma");
  f.setPixelSize(13);
  return f;
}

QList<QPixmap> Icons() {
  QPixmap small(11, 11), tall(9, 30);
  small.fill(Qt::red);
  tall.fill(Qt::blue);
  return {small, tall};
}

std::vector<QSize> SizesOf(const QList<QPixmap> &icons) {
  std::vector<QSize> sizes;
  for (const QPixmap &pm : icons) sizes.push_back(pm.size());
  return sizes;
}

cellhtml::Layout LaidOut(const std::string &cell) {
  return cellhtml::Layout(cellhtml::Parse(AnsiToQString(cell)),
                          TestFont(), Icons());
}

TEST(CellMeasure, EstimateReadsTheMarkupAsTheLayoutDoes) {
  // Texts without ligatures: the estimate is the layout's size to the bit.
  // "AV" and "To" kern in most fonts, so a run split at a link or bold edge
  // shows whether the estimate breaks runs where the parser does.
  const char *cells[] = {
      "AV To",
      "<a href=\"12\">A</a>V",
      "<a href=\"12\">A</a><a href=\"13\">V</a>",
      "<a href=\"99999999999\">A</a>V",         // outside 32 bits: no link, one run
      "<a href=\"-5\">Wa</a> To",
      "A<b>V</b>",
      "<b>A<b>V</b>W</b>a",  // bold nests
      "<html>AV<BR><b>Toner</b> black</html>",
      "Canon<br/>Original",
      "line\r\nline\n\rline\rline\n\nend",  // pairs are one break, two of a kind are two
      "tab\tbed",
      "<img src=\"idx:0\"> cyan <img src=\"idx:1\">",
      "<img src=\"idx:7\">AV",  // outside the list: no room, but the run still ends
      "A<img>V",               // no picture at all: dropped, one run
      "a < b and c<d<e",       // stray "<"
      "<a>A</a>V",
      "",
      "<BR>",
      "\x80 \xe9t\xe9 \xc4rger",  // Windows-1252 letters
  };
  cellhtml::WidthModel model(TestFont());
  for (const char *cell : cells) {
    SCOPED_TRACE(cell);
    const cellhtml::Estimate e = cellhtml::EstimateCell(cell, model, SizesOf(Icons()));
    ASSERT_TRUE(e.ok);
    const cellhtml::Layout l = LaidOut(cell);
    EXPECT_EQ(e.width, l.Size().width());
    EXPECT_EQ(e.height, l.Size().height());
  }
}

TEST(CellMeasure, MarkupTheEstimateDoesNotReadIsLeftToTheLayout) {
  cellhtml::WidthModel model(TestFont());
  for (const char *cell : {"<font color=red>x</font>", "<a HREF=\"1\">x</a>", "<a href=\"abc\">x</a>", "<a href=\"1\" >x</a>",
                           "<img src=\"idx:12345\">", "<b >x</b>", "<p>"}) {
    SCOPED_TRACE(cell);
    EXPECT_FALSE(cellhtml::EstimateCell(cell, model, {}).ok);
  }
}

// What sizing gave when it laid out every cell: the grid's own exact
// measures, column by column, then row by row.
void SizeByLayingOutEveryCell(TAdvStringGrid &g, int extraW) {
  for (int c = 0; c < g.ColCount(); ++c) {
    int w = 0;
    for (int r = 0; r < g.RowCount(); ++r) w = std::max(w, g.ContentWidth(c, r));
    g.SetColWidth(c, w + extraW);
  }
  for (int r = 0; r < g.RowCount(); ++r) {
    int h = 0;
    for (int c = 0; c < g.ColCount(); ++c) h = std::max(h, g.ContentHeight(c, r));
    g.SetRowHeight(r, h);
  }
}

struct GridCase {
  const char *name;
  std::vector<std::vector<std::string>> rows;
};

void Fill(TAdvStringGrid &g, const GridCase &k) {
  g.setFont(TestFont());
  g.SetGridImages(Icons());
  g.SetColCount(static_cast<int>(k.rows[0].size()));
  g.SetRowCount(static_cast<int>(k.rows.size()));
  for (std::size_t r = 0; r < k.rows.size(); ++r)
    for (std::size_t c = 0; c < k.rows[r].size(); ++c)
      g.SetCells(static_cast<int>(c), static_cast<int>(r), k.rows[r][c]);
  g.SetFontStyles(1, 1, TAdvStringGrid::StyleBold);
  g.SetFontSizes(1, 2, 14);
}

TEST(CellMeasure, SizedGridMatchesLayingOutEveryCell) {
  // Ligatures ("ffi") and a soft hyphen make the estimate differ; the widest
  // cell of a column is one of them in some cases.
  std::vector<std::vector<std::string>> many{{"Id", "Name", "Code"}};
  std::mt19937 rng(7);
  const std::string letters = "abcdefffiilmnorstuvwxyz AVTo\xad";
  for (int i = 0; i < 3000; ++i) {
    std::string name;
    for (int k = 0; k < 10 + static_cast<int>(rng() % 25); ++k) name += letters[rng() % letters.size()];
    many.push_back({std::to_string(145200000 + i), "<a href=\"" + std::to_string(i) + "\">" + name + "</a>",
                    "SKU" + std::to_string(rng() % 100000) + "<BR><b>" + name.substr(0, 6) + "</b>"});
  }
  many.push_back({"1", "<b>office affiliate offline</b>", "ffffffffffffffffffffffffffffff"});
  const GridCase cases[] = {
      {"ligatures widest", {{"H", "x"}, {"affiliate office", "o"}, {"aaaaaaaaaaaaaaa", "o"}}},
      {"soft hyphen", {{"H", "x"}, {"co\xad" "op\xad\xad" "er\xad\xad\xad" "ate", "o"}, {"cooperate", "o"}}},
      {"markup and icons",
       {{"H", "x", "y"},
        {"<img src=\"idx:1\"> cyan", "<a href=\"3\">Canon</a><BR>Original", "<font>x</font>"},
        {"plain", "A<b>V</b>", "line\r\nline"}}},
      {"many rows", many},
  };
  for (const GridCase &k : cases) {
    SCOPED_TRACE(k.name);
    TAdvStringGrid sized, reference;
    Fill(sized, k);
    Fill(reference, k);
    sized.AutoSizeCells(true, 2, 0);
    SizeByLayingOutEveryCell(reference, 2);
    for (int c = 0; c < sized.ColCount(); ++c) EXPECT_EQ(sized.ColWidth(c), reference.ColWidth(c)) << "column " << c;
    for (int r = 0; r < sized.RowCount(); ++r) ASSERT_EQ(sized.RowHeight(r), reference.RowHeight(r)) << "row " << r;
  }
}


TEST(CellMeasure, CellsSharingATextStillCountTheirOwnCheckBoxButtonAndFont) {
  // Many rows with one text: it is laid out once, yet a later row's check
  // box, button or bold font must still widen the column.
  TAdvStringGrid sized, reference;
  for (TAdvStringGrid *g : {&sized, &reference}) {
    g->setFont(TestFont());
    g->SetColCount(3);
    g->SetRowCount(3000);
    for (int r = 0; r < g->RowCount(); ++r)
      for (int c = 0; c < 3; ++c) g->SetCells(c, r, c == 0 ? "" : "same text");
    g->AddCheckBox(0, 300, true);
    g->AddButton(1, 400, 40, 16, "...");
    g->SetFontStyles(2, 2800, TAdvStringGrid::StyleBold);
  }
  sized.AutoSizeCells(true, 2, 0);
  SizeByLayingOutEveryCell(reference, 2);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(sized.ColWidth(c), reference.ColWidth(c)) << "column " << c;
}

// A long list is estimated on worker threads, which never measure: fonts and
// letter pairs they meet first are gathered, measured here, and their rows go
// again. Fonts no other test uses make every round of that run.
TEST(CellMeasure, ThreadedSizingOfALongListGivesWhatOneThreadGives) {
  constexpr int kRows = 2600, kCols = 9;  // 23,400 cells: over the threaded sizing's start
  std::mt19937 rng(23);
  const char *const words[] = {"Toner", "cyan", "Magenta", "AV", "office", "Wide", "fi", "XL", "Tray", "LaserJet"};
  auto text = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::string(words[rng() % std::size(words)]);
    return s;
  };
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < kRows; ++r) {
    std::vector<std::string> row;
    row.push_back(std::to_string(145200000 + r));
    row.push_back("<a href=\"" + std::to_string(r) + "\">" + text(1 + static_cast<int>(rng() % 4)) + "</a><BR>" +
                  text(2));
    row.push_back("SKU" + std::to_string(rng() % 100000) + "<BR><b>" + text(1) + "</b>");
    row.push_back("<img src=\"idx:" + std::to_string(rng() % 2) + "\"> " + text(2));
    row.push_back(text(3 + static_cast<int>(rng() % 6)));  // wrapped on some rows
    row.push_back(r % 97 == 0 ? "<font>x</font>" : text(1));  // markup left to the layout
    row.push_back("");
    row.push_back(text(2));
    row.push_back(text(1 + static_cast<int>(rng() % 3)));
    rows.push_back(std::move(row));
  }
  QFont base("Tahoma");
  base.setPixelSize(17);
  QFont fixed("Tahoma");
  fixed.setPixelSize(19);
  fixed.setBold(true);
  auto fill = [&](TAdvStringGrid &g) {
    g.setFont(base);
    g.SetFixedFont(fixed);
    g.SetGridImages(Icons());
    g.SetColCount(kCols);
    g.SetRowCount(kRows);
    g.SetColWidth(4, 150);  // the wrapped cells break at this width
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) g.SetCells(c, r, rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]);
      if (r % 3 == 0) g.SetFontStyles(7, r, TAdvStringGrid::StyleItalic);
      if (r % 5 == 0) g.SetFontStyles(8, r, TAdvStringGrid::StyleBold | TAdvStringGrid::StyleItalic);
      if (r % 7 == 0) g.SetFontSizes(8, r, 15);
      if (r % 11 == 0) g.SetFontSizes(2, r, 21);
      if (r % 4 == 0) g.SetCellWordWrap(4, r, true);
      if (r % 6 == 0) g.AddCheckBox(6, r, r % 12 == 0);
      if (r % 9 == 0) g.AddCheckBox(1, r, false);
      if (r % 50 == 0) g.AddButton(6, r, 30, 26, "...");
      if (r % 41 == 0) g.MergeCells(6, r, 2);  // counts for the height only
    }
  };
  TAdvStringGrid threaded, oneThread;
  fill(threaded);
  fill(oneThread);
  TAdvStringGrid::SetSizingThreads(4);  // whatever the machine has
  threaded.AutoSizeCells(true, 2, 1);
  TAdvStringGrid::SetSizingThreads(1);
  oneThread.AutoSizeCells(true, 2, 1);
  TAdvStringGrid::SetSizingThreads(0);
  for (int c = 0; c < kCols; ++c) EXPECT_EQ(threaded.ColWidth(c), oneThread.ColWidth(c)) << "column " << c;
  int differ = 0;
  for (int r = 0; r < kRows; ++r)
    if (threaded.RowHeight(r) != oneThread.RowHeight(r) && ++differ <= 5)
      ADD_FAILURE() << "row " << r << ": " << threaded.RowHeight(r) << " threaded, " << oneThread.RowHeight(r);
  EXPECT_EQ(differ, 0);
  // and both are what laying out every cell gives
  SizeByLayingOutEveryCell(oneThread, 2);
  for (int c = 0; c < kCols; ++c) EXPECT_EQ(threaded.ColWidth(c), oneThread.ColWidth(c)) << "column " << c;
}

}  // namespace
