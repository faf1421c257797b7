// Printing through the recording printer: where the frame and a list land in
// printer pixels, which lists print at all, page breaks and footers, wide
// lists, yes/no boxes and a job that fails half way.
#include <QRegularExpression>
#include <set>

#include "Ansi.h"
#include "PrintFixture.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace printtest {
namespace {

using Pages = std::vector<TPrintPage>;

// A cancelled dialog must end PrintDocument before it sets the scales or calls the body. The 7 is
// a marker: a job on this page sets 5, so a scale worked out before the dialog is answered would
// show at the end.
TEST_F(PrintTest, CancelledDialogPrintsNothingAndKeepsTheScales) {
  dialog->Cancel();
  main->ScaleX = 7;
  bool ran = false;
  EXPECT_FALSE(main->PrintDocument("Title", fsBold, [&](int &, int &) { ran = true; }));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(printer->Jobs().empty());
  EXPECT_EQ(main->ScaleX, 7);
  EXPECT_EQ(dialog->Asked(), 1);
}

TEST_F(PrintTest, FrameAndListLandOnTheirPixels) {
  TAdvStringGrid grid;
  // Row 0 takes the header, so the three entries are rows 1 to 3. Width 0 hides column 1 and
  // height 0 hides row 2.
  FillGrid(grid, {"Code", "Hidden", "Name"},
           {{"<html>A<BR>B</html>", "secret", "n1"}, {"gone", "", ""}, {"x\rY<BR>z", "", "n3"}});
  grid.SetColWidth(0, 100);
  grid.SetColWidth(1, 0);
  grid.SetColWidth(2, 50);
  grid.SetRowHeight(2, 0);
  grid.SetColors(2, 1, clYellow);

  dialog->Accept();
  // A stale number: PrintDocument has to start again at 1, and a single page leaves it there.
  main->PageNumber = 9;
  ASSERT_TRUE(main->PrintDocument("Title", fsBold, [&](int &x, int &y) {
    // The body starts 60 units across (300 / 5) and 85 down (340 / 4). PrintList must hand x back
    // unchanged, so that a following list starts at the same margin.
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 340);
    main->PrintList("Label", &grid, x, y);
    EXPECT_EQ(x, 300);
  }));
  EXPECT_DOUBLE_EQ(main->ScaleX, 5.0);
  EXPECT_DOUBLE_EQ(main->ScaleY, 4.0);
  EXPECT_EQ(main->PageNumber, 1);

  const Pages &pages = Job();
  ASSERT_EQ(pages.size(), 1u);
  const TPrintPage &page = pages[0];
  // Column 2 starts at 300 + 5 * (100 + 5) = 825: the width of column 0 plus a gap of 5 units,
  // while the hidden column adds neither width nor gap. Rows step by 18 * 4 = 72 pixels, so row 1
  // is at 496 + 72 = 568 and row 3, with row 2 hidden, at 640. Lines within a cell step by 48. In
  // the third entry the carriage return breaks the line and the break tag is dropped, which joins
  // Y and z.
  struct Expect {
    QString text;
    int x, y, height;
  };
  // One vertical scale for text and rows: heights are units times 4.
  const std::vector<Expect> expected = {
      {"Title", 300, 240, 72},  {"Label", 300, 340, 52},  {"Code", 300, 496, 56}, {"Name", 825, 496, 56},
      {"A", 300, 568, 56},      {"B", 300, 616, 56},      {"n1", 825, 568, 56},   {"x", 300, 640, 56},
      {"Yz", 300, 688, 56},     {"n3", 825, 640, 56},
      {"printed by " + ProductName(), 2250, 5840, 52},
  };
  for (const Expect &e : expected) {
    const TPrintStep *s = FindText(page, e.text);
    ASSERT_NE(s, nullptr) << e.text.toStdString();
    EXPECT_EQ(s->rect.topLeft(), QPoint(e.x, e.y)) << e.text.toStdString();
    EXPECT_EQ(s->font.Height, e.height) << e.text.toStdString();
  }
  EXPECT_TRUE(FindText(page, "Title")->font.Style & fsBold);
  EXPECT_EQ(FindText(page, "Code")->brush.Color, LightenColor(main->Parameter.MainColor, 30));
  EXPECT_EQ(FindText(page, "n1")->brush.Color, clYellow);
  EXPECT_EQ(FindText(page, "n1")->font.Style & fsBold, 0u);
  for (const char *absent : {"Hidden", "secret", "gone"}) EXPECT_EQ(FindText(page, absent), nullptr) << absent;
  for (const TPrintStep *s : Texts(page)) EXPECT_FALSE(s->text.contains('<')) << s->text.toStdString();

  // The frame of the first cell: 10 units left of its text, 2 above, to its
  // width and the row height less 2.
  bool frame = false;
  // QRect counts its last pixel as inside, so a frame 550 wide and 72 high from (250, 560) ends at
  // 250 + 550 - 1 = 799 and 560 + 72 - 1 = 631.
  for (const TPrintStep &s : page)
    if (s.kind == TPrintStep::Rect && s.rect.topLeft() == QPoint(250, 560))
      frame = s.rect.bottomRight() == QPoint(799, 631);
  EXPECT_TRUE(frame);
}

// PrintGrid prints a list with its header or nothing at all, and then leaves y alone. Text counts
// only in a visible column and row, without markup and blanks; a yes/no box counts even when
// unticked.
TEST_F(PrintTest, AListPrintsWhenAnyShownRowHasText) {
  struct Case {
    const char *name;
    std::vector<std::vector<std::string>> rows;
    bool hideColumn1, hideRow2, checkBox, printed;
  };
  const std::vector<Case> cases = {
      {"single empty row", {{"", ""}}, false, false, false, false},
      {"two empty rows", {{"", ""}, {"", "  "}}, false, false, false, false},
      {"empty first cell, text further on", {{"", "tag-less"}}, false, false, false, true},
      {"text in a later row only", {{"", ""}, {"", "later"}}, false, false, false, true},
      {"text only in a hidden column", {{"", "hidden"}}, true, false, false, false},
      {"text only in a hidden row", {{"", ""}, {"x", ""}}, false, true, false, false},
      {"markup without text", {{"<html></html>", ""}}, false, false, false, false},
      {"a yes/no box", {{"", ""}}, false, false, true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TAdvStringGrid grid;
    FillGrid(grid, {"Head A", "Head B"}, c.rows);
    if (c.hideColumn1) grid.SetColWidth(1, 0);
    if (c.hideRow2) grid.SetRowHeight(2, 0);
    if (c.checkBox) grid.AddCheckBox(1, 1, false);
    dialog->Accept();
    int yBefore = 0, yAfter = 0;
    main->PrintDocument("T", 0, [&](int &x, int &y) {
      yBefore = y;
      main->PrintGrid(&grid, "", x, y);
      yAfter = y;
    });
    // Job() wants exactly one job, but here one is added per case, so the newest is read.
    const TPrintPage &page = printer->Jobs().back().front();
    EXPECT_EQ(FindText(page, "Head A") != nullptr, c.printed);
    EXPECT_EQ(yAfter != yBefore, c.printed);
  }
}

// Rows with their number as code; every seventh row is three times as tall.
void LongList(TAdvStringGrid &grid, const std::string &prefix, int rows) {
  // With 70 rows there are ten tall ones: 60 * 18 + 10 * 54 = 1620 units, more than the 1500 units
  // (6000 / 4) of a page, so one such list has to break.
  std::vector<std::vector<std::string>> cells;
  for (int i = 0; i < rows; ++i) cells.push_back({prefix + std::to_string(i), "name"});
  FillGrid(grid, {"Code", "Name"}, cells);
  for (int i = 0; i < rows; ++i)
    if (i % 7 == 6) grid.SetRowHeight(i + 1, 54);
}

TEST_F(PrintTest, PageBreaksKeepEveryRowAboveTheFooterAndCountAcrossLists) {
  TAdvStringGrid first, second;
  LongList(first, "A", 70);
  LongList(second, "B", 70);
  dialog->Accept();
  main->PrintDocument("Two lists", fsUnderline, [&](int &x, int &y) {
    main->PrintList("First list", &first, x, y);
    main->PrintList("Second list", &second, x, y);
  });
  const Pages &pages = Job();
  // Two lists need 2 * 1620 = 3240 units and rows may go down to 1440, so two pages cannot hold
  // them.
  ASSERT_GE(pages.size(), 3u);

  const QString product = ProductName();
  const QRegularExpression code("^[AB]\\d+$");
  // A multiset keeps repeats. If one row were lost and another printed twice, it would still hold
  // 140 codes, but the set made from it at the end only 139.
  std::multiset<QString> codes;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    const bool last = p + 1 == pages.size();
    const TPrintStep *footer = FindText(pages[p], "Page " + QString::number(p + 1) + ", printed by " + product);
    const TPrintStep *end = FindText(pages[p], "printed by " + product);
    EXPECT_EQ(footer != nullptr, !last);
    EXPECT_EQ(end != nullptr, last);
    if (footer) {
      EXPECT_EQ(footer->rect.topLeft(), QPoint(2000, 5840));
    }
    for (const TPrintStep &s : pages[p]) {
      if (s.kind == TPrintStep::Rect) {
        // Frames have to end by 1440 units, 5760 pixels, which leaves 80 pixels to the footer text
        // at 5840.
        EXPECT_LE(s.rect.bottom(), 4 * 1440);
      }
      if (s.kind == TPrintStep::Text && code.match(s.text).hasMatch()) codes.insert(s.text);
    }
    // A continued list starts with its header again at the top.
    if (p > 0) {
      const std::vector<const TPrintStep *> texts = Texts(pages[p]);
      ASSERT_FALSE(texts.empty());
      const bool headerFirst = texts[0]->text == "Code" || texts[0]->text == "Second list";
      EXPECT_TRUE(headerFirst) << texts[0]->text.toStdString();
    }
  }
  EXPECT_EQ(codes.size(), 140u);
  EXPECT_EQ(std::set<QString>(codes.begin(), codes.end()).size(), 140u);

  // The second list's label stays with its header and first row.
  for (const TPrintPage &page : pages)
    if (FindText(page, "Second list")) {
      EXPECT_NE(FindText(page, "B0"), nullptr);
    }
}

TEST_F(PrintTest, ListNearTheFootMovesWholeToTheNextPage) {
  TAdvStringGrid grid;
  LongList(grid, "C", 3);
  dialog->Accept();
  main->PrintDocument("Foot", 0, [&](int &x, int &y) {
    // Starts at 5600 pixels, 40 units above the limit of 1440. From label to header text alone
    // takes 39 units ((496 - 340) / 4 in the frame test), so header and first row no longer fit
    // and the label has to move with them.
    y = main->PrintScaleY(1400);
    main->PrintList("Late list", &grid, x, y);
  });
  const Pages &pages = Job();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(FindText(pages[0], "Late list"), nullptr);
  ASSERT_NE(FindText(pages[1], "Late list"), nullptr);
  EXPECT_EQ(FindText(pages[1], "Late list")->rect.top(), 240);
  EXPECT_NE(FindText(pages[0], "Page 1, printed by " + ProductName()), nullptr);
}

// The room asked for before a list is its header and first row as printed: a
// first row one line high on screen that wraps to several on paper ran into
// the footer, or left the list's label alone at the foot of the page.
TEST_F(PrintTest, AListWhoseFirstRowWrapsOnPaperMovesWholeToTheNextPage) {
  TAdvStringGrid grid;
  FillGrid(grid, {"Name", "Codes"}, {{"First", "VM-1 VM-2 VM-3 VM-4 VM-5 VM-6 VM-7 VM-8"}, {"Second", "VM-9"}});
  grid.SetColWidth(0, 800);  // the page has no room left to widen the codes
  grid.SetColWidth(1, 50);
  for (const bool labelled : {false, true}) {
    SCOPED_TRACE(labelled ? "with its label" : "alone");
    dialog->Accept();
    main->PrintDocument("Foot", 0, [&](int &x, int &y) {
      // Room for the header and one line of the first row.
      y = main->PrintScaleY(1440 - 25 - 18 - 18 - 5 - (labelled ? 14 : 0));
      if (labelled)
        main->PrintList("Late list", &grid, x, y);
      else
        main->PrintGrid(&grid, "", x, y);
    });
    const Pages &pages = printer->Jobs().back();
    ASSERT_EQ(pages.size(), 2u);
    for (const TPrintPage &page : pages)
      for (const TPrintStep &s : page) {
        if (s.kind == TPrintStep::Rect) {
          EXPECT_LE(s.rect.bottom(), 4 * 1440);
        }
        if (s.kind == TPrintStep::Text && s.text.startsWith("VM-")) {
          EXPECT_LE(s.rect.top(), 4 * 1440) << s.text.toStdString();
        }
      }
    for (const char *text : {"First", "Late list"}) {
      EXPECT_EQ(FindText(pages[0], text), nullptr) << text;
    }
    const TPrintStep *first = FindText(pages[1], "First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindText(pages[1], "Late list") != nullptr, labelled);
    // In the list's own face after the break, not the footer's "Arial".
    EXPECT_EQ(first->font.Name.toStdString(), grid.font().family().toStdString());
  }
}

TEST_F(PrintTest, WideListIsNarrowedToThePageWidth) {
  TAdvStringGrid grid;
  FillGrid(grid, {"c0", "c1", "c2", "c3", "c4", "c5"}, {{"v0", "v1", "v2", "v3", "v4", "v5"}});
  // Six columns of 250 units make 1500 before gaps, against a page 1000 units wide.
  for (int c = 0; c < 6; ++c) grid.SetColWidth(c, 250);
  dialog->Accept();
  main->PrintDocument("Wide", 0, [&](int &x, int &y) { main->PrintGrid(&grid, "", x, y); });
  const TPrintPage &page = Job().front();
  const int right = kPageWidth - 5 * 50;
  for (const TPrintStep &s : page)
    if (s.kind == TPrintStep::Rect) {
      EXPECT_LE(s.rect.right(), right);
    }
  const TPrintStep *lastCell = FindText(page, "v5");
  ASSERT_NE(lastCell, nullptr);
  EXPECT_LT(lastCell->rect.left(), right);
  // 56 is the height of list text that is not narrowed, so the font has to shrink with the
  // columns.
  EXPECT_LT(lastCell->font.Height, 56);
}

TEST_F(PrintTest, YesNoBoxesPrintAsMarksAndAHeaderlessGridHasNoHeader) {
  TAdvStringGrid grid;
  grid.SetDefaultRowHeight(18);
  grid.SetColCount(2);
  grid.SetRowCount(2);
  grid.SetFixedRows(0);
  grid.SetCells(0, 0, "Colour");
  grid.AddCheckBox(1, 0, true);
  grid.SetCells(0, 1, "Draft");
  grid.AddCheckBox(1, 1, false);
  dialog->Accept();
  main->PrintDocument("Marks", 0, [&](int &x, int &y) { main->PrintGrid(&grid, "", x, y); });
  const TPrintPage &page = Job().front();
  const std::vector<const TPrintStep *> texts = Texts(page);
  // Title, the grid's empty title, then the first row at once.
  ASSERT_GE(texts.size(), 3u);
  EXPECT_EQ(texts[2]->text, "Colour");

  // Column 0 keeps the default width of 64 units; with the gap of 5, column 1 starts at 300 + 345
  // = 645.
  const int column1 = 300 + 5 * (64 + 5);
  int boxes = 0, lines = 0;
  for (const TPrintStep &s : page) {
    // A box is 40 pixels (8 units) wide and starts at the text position; the cell's own frame is
    // wider and starts 50 pixels further left.
    if (s.kind == TPrintStep::Rect && s.rect.left() == column1 && s.rect.width() == 40) ++boxes;
    if (s.kind == TPrintStep::Line) {
      ++lines;
      EXPECT_LT(s.rect.top(), FindText(page, "Draft")->rect.top());  // the tick is in the first row
    }
  }
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(lines, 2);
}

// Columns are printed as wide as their texts as far as the page allows; a text
// wider than its column then wraps at blanks within it, and its row grows.
TEST_F(PrintTest, ColumnsWidenToTheirTextUpToThePageThenWrap) {
  const std::string category = "Inkjet multifunction devices";
  const std::string name = "Ink cartridge black for Corus 1400 and Alto 4300, 370 pages";
  const std::string longer = name + ", " + name + ", " + name;
  struct Case {
    const char *what;
    std::vector<std::vector<std::string>> rows;
    int lines;  // at least so many lines of the first row's value
  };
  const std::vector<Case> cases = {
      {"narrow on screen, room on paper", {{"Speed (pages per minute)", category}, {"Category", "15"}}, 1},
      {"wrapped on screen, room on paper", {{"Fits", name}, {"Plain", "1"}}, 1},
      {"wider than the page", {{"Fits", longer}, {"Category", category}}, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TAdvStringGrid grid;
    FillGrid(grid, {"Label", "Value"}, c.rows);
    grid.SetColWidth(0, 60);
    grid.SetColWidth(1, 90);
    grid.SetRowHeight(1, 36);
    grid.SetCellWordWrap(1, 1, true);
    dialog->Accept();
    main->PrintDocument("Wrap", 0, [&](int &x, int &y) { main->PrintGrid(&grid, "", x, y); });
    const TPrintPage &page = printer->Jobs().back().front();
    const int pageRight = kPageWidth - 5 * 50;
    // Every text stands whole inside its frame, and no frame passes the margin.
    for (const TPrintStep &s : page) {
      if (s.kind == TPrintStep::Rect) {
        EXPECT_LE(s.rect.right(), pageRight);
      }
    }
    for (std::size_t r = 0; r < c.rows.size(); ++r) {
      const TPrintStep *label = FindText(page, QString::fromStdString(c.rows[r][0]));
      ASSERT_NE(label, nullptr);
      const TPrintStep *next =
          r + 1 < c.rows.size() ? FindText(page, QString::fromStdString(c.rows[r + 1][0])) : nullptr;
      const int below = next ? next->rect.top() : kPageHeight;
      const TPrintStep *value = nullptr;
      QStringList lines;
      for (const TPrintStep *s : Texts(page))
        if (s->rect.top() >= label->rect.top() && s->rect.left() > label->rect.right() &&
            (!value || s->rect.left() == value->rect.left()) && s->rect.top() < below &&
            !s->text.startsWith("printed by")) {
          if (!value) value = s;
          lines << s->text;
          EXPECT_LE(s->rect.right(), pageRight) << s->text.toStdString();
        }
      ASSERT_NE(value, nullptr);
      EXPECT_EQ(lines.join(' '), QString::fromStdString(c.rows[r][1]));
      // The value's frame starts 10 units before its text.
      EXPECT_GE(value->rect.left() - 5 * 10, label->rect.right()) << "the label column is as wide as its text";
      if (r == 0) {
        EXPECT_GE(lines.size(), c.lines);
        // With room on paper the value column is widened, not wrapped.
        if (c.lines == 1) {
          EXPECT_EQ(lines.size(), 1) << lines.join('|').toStdString();
        }
      }
      if (next) {
        ASSERT_NE(next, nullptr);
        // The first row wraps on screen (36 high): on paper it takes the lines
        // it needs, 12 units each and 6 more.
        if (r == 0) {
          EXPECT_EQ(next->rect.top() - label->rect.top(), 4 * (12 * lines.size() + 6));
        }
      }
    }
  }
}

// A header caption wider than its column where the page has no room to widen
// it: it was cut off at the column's edge ("Vimora Toner/Tin").
TEST_F(PrintTest, AHeaderWiderThanItsColumnWrapsAndTheRowsFollowIt) {
  TAdvStringGrid grid;
  FillGrid(grid, {"Name", "Vimora Toner/Tinte<BR>EAN", "Short"},
           {{std::string(40, 'n') + " ink cartridge", "VM-1", "x"}, {"Second", "VM-2", "y"}});
  grid.SetRowHeight(0, 30);
  grid.SetColWidth(0, 800);  // the page has no room left to widen the others
  grid.SetColWidth(1, 60);
  grid.SetColWidth(2, 40);
  dialog->Accept();
  main->PrintDocument("Header", 0, [&](int &x, int &y) { main->PrintGrid(&grid, "", x, y); });
  const TPrintPage &page = printer->Jobs().back().front();
  const TPrintStep *first = FindText(page, "VM-1");
  ASSERT_NE(first, nullptr);
  QStringList header;
  int headerBottom = 0;
  for (const TPrintStep *s : Texts(page)) {
    if (s->rect.left() != first->rect.left() || s->rect.top() >= first->rect.top()) continue;
    header << s->text;
    headerBottom = std::max(headerBottom, s->rect.bottom());
    ASSERT_FALSE(s->clip.isNull());
    EXPECT_LE(s->rect.right(), s->clip.right()) << s->text.toStdString();
    EXPECT_LE(s->rect.bottom(), s->clip.bottom()) << s->text.toStdString();
  }
  // Every letter printed once, in order (where a break falls depends on the font).
  EXPECT_EQ(header.join("").remove(' ').toStdString(), "VimoraToner/TinteEAN");
  EXPECT_GT(first->rect.top(), headerBottom);
  for (const char *text : {"Name", "Short", "Second", "VM-2", "y"}) EXPECT_NE(FindText(page, text), nullptr) << text;
}

// Codes joined without blanks ("T0712|c13t07124010") in a column the page
// cannot widen: they were cut off at the column's edge, their ends lost.
TEST_F(PrintTest, AWordWiderThanItsColumnOnPaperBreaksWithinIt) {
  const std::string code = "Replaces T0712|c13t07124010|c13t07124011";
  TAdvStringGrid grid;
  FillGrid(grid, {"Name", "Toner", "Short"},
           {{std::string(40, 'n') + " ink cartridge", code, "x"}, {"Second", "T0713", "y"}});
  grid.SetColWidth(0, 800);  // the page has no room left to widen the others
  grid.SetColWidth(1, 60);
  grid.SetColWidth(2, 8);   // too narrow to break anything in
  dialog->Accept();
  main->PrintDocument("Codes", 0, [&](int &x, int &y) { main->PrintGrid(&grid, "", x, y); });
  const TPrintPage &page = printer->Jobs().back().front();
  const TPrintStep *first = FindText(page, "Replaces");
  const TPrintStep *second = FindText(page, "Second");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  QString printed;
  for (const TPrintStep *s : Texts(page)) {
    if (s->rect.left() != first->rect.left() || s->rect.top() < first->rect.top() ||
        s->rect.top() >= second->rect.top())
      continue;
    printed += s->text;
    // Whole inside the column's frame.
    ASSERT_FALSE(s->clip.isNull());
    EXPECT_LE(s->rect.right(), s->clip.right()) << s->text.toStdString();
  }
  EXPECT_EQ(printed.toStdString(), QString::fromStdString(code).remove(' ').toStdString());
  // The row grows by the lines the code takes.
  EXPECT_GE(second->rect.top() - first->rect.top(), 4 * 12 * 3);
  EXPECT_NE(FindText(page, "x"), nullptr);  // a column too narrow keeps its text in one line
}

// The body fails after the grid has been printed, so there are already steps that must not reach
// Jobs(). The exception has to come out of PrintDocument and leave the printer free.
TEST_F(PrintTest, FailureWhilePrintingDropsTheJob) {
  TAdvStringGrid grid;
  LongList(grid, "D", 3);
  dialog->Accept();
  EXPECT_THROW(main->PrintDocument("Jam", 0,
                                   [&](int &x, int &y) {
                                     main->PrintGrid(&grid, "", x, y);
                                     throw Exception("Paper jam");
                                   }),
               Exception);
  EXPECT_TRUE(printer->Jobs().empty());
  EXPECT_FALSE(printer->Printing());
  // The next job runs normally.
  dialog->Accept();
  EXPECT_TRUE(main->PrintDocument("Again", 0, nullptr));
  EXPECT_EQ(printer->Jobs().size(), 1u);
}

}  // namespace
}  // namespace printtest
