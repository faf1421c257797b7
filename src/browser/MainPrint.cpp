// Printing: the print dialog, page units to printer pixels, one list grid
// with its header and page breaks, and the frame every page's print routine
// runs in.
#include <QFont>
#include <algorithm>
#include <cmath>

#include "AdvStringGrid.h"
#include "Main.h"
#include "Ansi.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace {

constexpr double kPageWidth = 1000.0;
constexpr double kPageHeight = 1500.0;
// Left edge of the cell frames, relative to a column's text.
constexpr double kCellIndent = 10.0;
constexpr double kColumnGap = 5.0;
// Distance of a cell's lines from one another, and what a row adds to them
// (a row of one line is 18 high).
constexpr double kLineStep = 12.0;
constexpr int kLinePad = 6;
// The next column's frame starts kCellIndent before its text, so it covers
// this much of a column's right end: a text ends that far before the width.
constexpr double kCoveredEnd = kCellIndent - kColumnGap;
// The right margin mirrors the left one: frames start 50 units from the edge.
constexpr double kRightMargin = 50.0;

// The lines of a cell: split at carriage returns when it has any, else at
// "<BR>"; every tag removed.
std::vector<std::string> CellLines(const std::string &text) {
  std::vector<std::string> lines;
  const bool byReturn = text.find('\r') != std::string::npos;
  // Upper case only serves to find the break in any spelling; the text is cut from the original at
  // the same positions. "a<br>b" breaks at 1 and goes on at 5.
  const std::string upper = byReturn ? std::string() : UpperCase(text);
  std::size_t start = 0;
  while (true) {
    const std::size_t end = byReturn ? text.find('\r', start) : upper.find("<BR>", start);
    std::string line = StripTags(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    // Removes the line feed that a "\r\n" pair leaves at the start of the next line.
    line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + (byReturn ? 1 : 4);
  }
  return lines;
}

// First data row: below the header row when the grid has fixed rows.
int FirstDataRow(const TAdvStringGrid *grid) {
  // Only row 0 serves as a header; further fixed rows are printed as data.
  return grid->FixedRows() > 0 ? 1 : 0;
}

// A height of 0 or less means hidden. The result is -1 when no data row is shown, so callers ask
// PrintGridHasContent first, which is true only if there is such a row.
int FirstShownRow(const TAdvStringGrid *grid) {
  for (int r = FirstDataRow(grid); r < grid->RowCount(); ++r)
    if (grid->RowHeight(r) > 0) return r;
  return -1;
}

}  // namespace

// The scales depend on the printer chosen in the dialog, so PrintScaleX and PrintScaleY may be
// used for a job only after this has returned true.
bool TFormMain::PrintSetup() {
  if (!PrintDlg.Execute()) return false;
  ScaleX = Printer().PageWidth() / kPageWidth;
  ScaleY = Printer().PageHeight() / kPageHeight;
  PageNumber = 1;
  return true;
}

int TFormMain::PrintScaleX(double units) const {
  return static_cast<int>(std::trunc(units * ScaleX));
}

int TFormMain::PrintScaleY(double units) const {
  return static_cast<int>(std::trunc(units * ScaleY));
}

// Leaves its font and brush on the canvas; whoever prints with others must set them again
// afterwards.
void TFormMain::PrintText(int x, int y, const QString &text, double heightUnits, TFontStyles style) {
  TPrinterCanvas &canvas = Printer().Canvas();
  canvas.Font.Name = QStringLiteral("Arial");
  canvas.Font.Height = PrintScaleY(heightUnits);
  canvas.Font.Style = style;
  canvas.Font.Color = clBlack;
  canvas.Brush = TPrintBrush{clWhite, pbsSolid};
  canvas.TextOut(x, y, text);
}

bool TFormMain::PrintDocument(const QString &title, TFontStyles titleStyle,
                              const std::function<void(int &x, int &y)> &content) {
  const std::uint64_t freed = pagesFreed_;
  if (!PrintSetup()) return false;
  // The reload may have run while the dialog was open: the page that asked,
  // and the rows it would print, are gone.
  if (pagesFreed_ != freed) return false;
  TPrinter &printer = Printer();
  printer.BeginDoc();
  try {
    int x = PrintScaleX(60);
    int y = PrintScaleY(60);
    PrintText(x, y, title, 18, titleStyle);
    y += PrintScaleY(25);
    if (content) content(x, y);
    PrintText(PrintScaleX(450), PrintScaleY(1460), "printed by " + AnsiToQString(Parameter.ProductName.str()));
  } catch (...) {
    printer.Abort();
    throw;
  }
  printer.EndDoc();
  return true;
}

// The footer belongs to the page being left, so it is printed before NewPage and the number is
// raised after it. The canvas is left with the footer's font.
void TFormMain::PrintNewPage(int &y) {
  PrintText(PrintScaleX(400), PrintScaleY(1460),
            "Page " + QString::number(PageNumber) + ", printed by " + AnsiToQString(Parameter.ProductName.str()),
            14);
  Printer().NewPage();
  y = PrintScaleY(60);
  ++PageNumber;
}

void TFormMain::PrintRoomFor(int &y, int height) {
  // At the top of a page nothing is gained by a break: a block taller than the page would only
  // leave an empty one behind it.
  if (y > PrintScaleY(60) && y + height > PrintContentBottom()) PrintNewPage(y);
}

void TFormMain::PrintList(const QString &label, TAdvStringGrid *grid, int &x, int &y) {
  if (PrintGridHasContent(grid)) {
    PrintLabelledGrid(grid, std::string(), &label, x, y);
    return;
  }
  PrintRoomFor(y, PrintScaleY(14));
  PrintText(x, y, label);
  y += PrintScaleY(14);
}

// Content means a check box, or text left after removing tags and blanks, in a shown column of a
// shown data row. A header alone does not count, nor does a null grid.
bool TFormMain::PrintGridHasContent(TAdvStringGrid *grid) const {
  if (!grid) return false;
  for (int r = FirstDataRow(grid); r < grid->RowCount(); ++r) {
    if (grid->RowHeight(r) <= 0) continue;
    for (int c = 0; c < grid->ColCount(); ++c) {
      if (grid->ColWidth(c) <= 0) continue;
      if (grid->HasCheckBox(c, r) || !Trim(StripTags(grid->Cells(c, r))).empty()) return true;
    }
  }
  return false;
}

std::vector<QString> TFormMain::WrappedCellLines(const std::string &text, int wrapWidth) {
  TPrinterCanvas &canvas = Printer().Canvas();
  std::vector<QString> lines;
  for (const std::string &line : CellLines(text)) {
    const QString whole = AnsiToQString(line);
    if (wrapWidth <= 0 || canvas.TextWidth(whole) <= wrapWidth) {
      lines.push_back(whole);
      continue;
    }
    // A cell that wraps on screen wraps here too, at blanks within the column.
    // A word wider than the column (codes joined by "|") is broken within it,
    // after a "|" where one falls on the line, else where the line is full;
    // in a column too narrow for a few letters it is left whole (cut off).
    const bool breakWords = canvas.TextWidth(QStringLiteral("MMMM")) <= wrapWidth;
    QString current;
    for (QString word : whole.split(' ', Qt::SkipEmptyParts)) {
      const QString longer = current.isEmpty() ? word : current + ' ' + word;
      if (canvas.TextWidth(longer) <= wrapWidth || (current.isEmpty() && !breakWords)) {
        current = longer;
        continue;
      }
      if (!current.isEmpty()) lines.push_back(current);
      current.clear();
      while (breakWords && canvas.TextWidth(word) > wrapWidth) {
        qsizetype fits = 1;
        while (fits < word.size() && canvas.TextWidth(word.left(fits + 1)) <= wrapWidth) ++fits;
        const qsizetype bar = word.lastIndexOf('|', fits - 1);
        const qsizetype cut = bar > 0 ? bar + 1 : fits;
        lines.push_back(word.left(cut));
        word.remove(0, cut);
      }
      current = word;
    }
    lines.push_back(current);
  }
  return lines;
}

void TFormMain::PrintCellLines(const std::string &text, int cx, int y, const QRect &clip, int wrapWidth) {
  TPrinterCanvas &canvas = Printer().Canvas();
  const std::vector<QString> lines = WrappedCellLines(text, wrapWidth);
  for (std::size_t i = 0; i < lines.size(); ++i)
    canvas.TextOut(cx, y + PrintScaleY(12.0 * static_cast<double>(i)), lines[i], clip);
}

void TFormMain::PrintGrid(TAdvStringGrid *grid, const std::string &title, int &x, int &y) {
  PrintLabelledGrid(grid, title, nullptr, x, y);
}

void TFormMain::PrintLabelledGrid(TAdvStringGrid *grid, const std::string &title, const QString *label, int &x,
                                  int &y) {
  if (!PrintGridHasContent(grid)) return;
  TPrinterCanvas &canvas = Printer().Canvas();

  // Columns wider than the page are narrowed, text with them, to the width
  // between x and the right margin.
  double width = 0;
  for (int c = 0; c < grid->ColCount(); ++c)
    if (grid->ColWidth(c) > 0) width += grid->ColWidth(c) + kColumnGap;
  width = std::max(0.0, width - kColumnGap);
  const double room = (Printer().PageWidth() - PrintScaleX(kRightMargin) - x) / ScaleX;
  const double fit = width > room && room > 0 ? room / width : 1.0;

  struct Current {
    TFormMain &main;
    ~Current() {
      main.printGrid_ = nullptr;
      main.printX_ = main.printY_ = nullptr;
      main.printFit_ = 1.0;
    }
  } current{*this};
  printGrid_ = grid;
  printX_ = &x;
  printY_ = &y;
  printFit_ = fit;

  const QFont face = grid->font();
  canvas.Font.Name = face.family();
  canvas.Font.Height = PrintScaleY(14 * fit);
  canvas.Font.Style = face.italic() ? fsItalic : 0u;
  printWidths_ = PrintColumnWidths(grid, room, fit);

  const bool header = grid->FixedRows() > 0;
  const int headerHeight = header ? PrintScaleY(PrintHeaderHeight()) : 0;
  // The first row as it prints, wrapped cells and all: the row loop keeps
  // the first row wherever it falls.
  const int labelHeight = label ? PrintScaleY(14) : 0;
  PrintRoomFor(y, labelHeight + PrintScaleY(25) + headerHeight + PrintScaleY(PrintRowHeight(FirstShownRow(grid))));
  if (label) {
    PrintText(x, y, *label);
    y += labelHeight;
  }

  canvas.Font.Name = face.family();
  canvas.Font.Height = PrintScaleY(14);
  canvas.Font.Style = fsBold | (face.italic() ? fsItalic : 0u);
  canvas.Font.Color = clBlack;
  canvas.Brush = TPrintBrush{clWhite, pbsSolid};
  canvas.TextOut(x, y, title);
  y += PrintScaleY(25);
  canvas.Font.Height = PrintScaleY(14 * fit);

  if (header) PrintGridHeader();
  canvas.Font.Style &= ~fsBold;
  canvas.Pen.Width = grid->VertLines() ? 1 : 0;

  bool rowOnPage = false;
  for (int r = FirstDataRow(grid); r < grid->RowCount(); ++r) {
    if (grid->RowHeight(r) <= 0) continue;
    // A row whose cells wrap on paper grows by their extra lines.
    const int height = PrintScaleY(PrintRowHeight(r));
    // A row taller than a page is printed all the same, at the top of one.
    if (rowOnPage && y + height > PrintContentBottom()) {
      canvas.Brush = TPrintBrush{clWhite, pbsSolid};
      PrintNewPage(y);
      canvas.Font.Name = face.family();
      canvas.Font.Height = PrintScaleY(14 * fit);
      if (header) PrintGridHeader();
      canvas.Font.Style &= ~fsBold;
      canvas.Pen.Width = grid->VertLines() ? 1 : 0;
    }
    PrintGridRow(r);
    rowOnPage = true;
    y += height;
  }
  canvas.Brush = TPrintBrush{clWhite, pbsSolid};
  y += PrintScaleY(25);
}

std::vector<double> TFormMain::PrintColumnWidths(TAdvStringGrid *grid, double room, double fit) {
  const auto n = static_cast<std::size_t>(grid->ColCount());
  std::vector<double> widths(n, 0.0);
  double used = 0;
  int shown = 0;
  for (std::size_t c = 0; c < n; ++c) {
    const int w = grid->ColWidth(static_cast<int>(c));
    if (w <= 0) continue;
    widths[c] = w * fit;
    used += widths[c];
    ++shown;
  }
  if (fit < 1.0 || shown == 0) return widths;
  // How much wider each column's widest line is than the column (page units).
  TPrinterCanvas &canvas = Printer().Canvas();
  const TFontStyles style = canvas.Font.Style;
  std::vector<double> want(n, 0.0);
  for (int r = 0; r < grid->RowCount(); ++r) {
    if (grid->RowHeight(r) <= 0) continue;
    canvas.Font.Style = r < grid->FixedRows() ? (style | fsBold) : style;
    for (std::size_t c = 0; c < n; ++c) {
      if (widths[c] <= 0) continue;
      double widest = 0;
      for (const std::string &line : CellLines(grid->Cells(static_cast<int>(c), r)))
        widest = std::max(widest, canvas.TextWidth(AnsiToQString(line)) / ScaleX);
      if (grid->HasCheckBox(static_cast<int>(c), r)) widest += 14;
      want[c] = std::max(want[c], widest + kCoveredEnd + 2 - widths[c]);
    }
  }
  canvas.Font.Style = style;
  // The room left goes to the columns that want it, the smallest wishes in
  // full first, the rest shared evenly; what still does not fit wraps.
  double spare = room - used - kColumnGap * (shown - 1);
  std::vector<std::size_t> order;
  for (std::size_t c = 0; c < n; ++c)
    if (want[c] > 0) order.push_back(c);
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return want[a] < want[b]; });
  for (std::size_t i = 0; i < order.size() && spare > 0; ++i) {
    const double share = spare / static_cast<double>(order.size() - i);
    const double grow = std::min(want[order[i]], share);
    widths[order[i]] += grow;
    spare -= grow;
  }
  return widths;
}

int TFormMain::PrintRowHeight(int r) {
  TAdvStringGrid *grid = printGrid_;
  int extra = 0, most = 1;
  bool wraps = false;
  for (int c = 0; c < grid->ColCount(); ++c) {
    const double w = printWidths_[static_cast<std::size_t>(c)];
    if (w <= 0) continue;
    const std::string text = grid->Cells(c, r);
    const int room = PrintScaleX(w - kCoveredEnd * printFit_) -
                     (grid->HasCheckBox(c, r) ? PrintScaleY(10) + PrintScaleX(4) : 0);
    const int wrapped = static_cast<int>(WrappedCellLines(text, std::max(1, room)).size());
    extra = std::max(extra, wrapped - static_cast<int>(CellLines(text).size()));
    most = std::max(most, wrapped);
    wraps = wraps || grid->CellWordWrap(c, r);
  }
  // A row as tall as its cells wrapped on screen takes the lines they need on
  // the wider paper; any other row grows by the lines its cells add there.
  const int rowHeight = grid->RowHeight(r);
  if (wraps) return static_cast<int>(kLineStep) * most + kLinePad;
  return rowHeight + static_cast<int>(kLineStep) * extra;
}

void TFormMain::PrintGridRow(int r) {
  TAdvStringGrid *grid = printGrid_;
  TPrinterCanvas &canvas = Printer().Canvas();
  const int y = *printY_;
  const int rowHeight = PrintRowHeight(r);
  int cx = *printX_;
  for (int c = 0; c < grid->ColCount(); ++c) {
    const double w = printWidths_[static_cast<std::size_t>(c)];
    if (w <= 0) continue;
    TColor fill = grid->Colors(c, r);
    if (fill == clNone) fill = grid->RowColor(r);
    if (fill == clNone) fill = grid->Color();
    canvas.Brush = TPrintBrush{fill, pbsSolid};
    canvas.Font.Color = grid->CellTextColor(c, r);
    const QRect frame(QPoint(cx - PrintScaleX(kCellIndent * printFit_), y - PrintScaleY(2)),
                      QPoint(cx + PrintScaleX(w), y + PrintScaleY(rowHeight - 2)));
    canvas.Rectangle(frame.left(), frame.top(), frame.right(), frame.bottom());
    int textX = cx;
    if (grid->HasCheckBox(c, r)) {
      // The panel's yes/no boxes: an empty box, or a box with a tick.
      const int side = PrintScaleY(10);
      const int top = y + std::max(0, (PrintScaleY(rowHeight - 4) - side) / 2);
      canvas.Brush = TPrintBrush{clWhite, pbsSolid};
      canvas.Rectangle(cx, top, cx + side, top + side);
      if (grid->CheckBoxState(c, r)) {
        canvas.Line(cx + side / 5, top + side / 2, cx + side * 2 / 5, top + side * 4 / 5);
        canvas.Line(cx + side * 2 / 5, top + side * 4 / 5, cx + side * 4 / 5, top + side / 5);
      }
      canvas.Brush = TPrintBrush{fill, pbsSolid};
      textX += side + PrintScaleX(4);
    }
    const int textRight = cx + PrintScaleX(w - kCoveredEnd * printFit_);
    PrintCellLines(grid->Cells(c, r), textX, y, frame, std::max(1, textRight - textX));
    cx += PrintScaleX(w + kColumnGap * printFit_);
  }
}

int TFormMain::PrintHeaderHeight() {
  TAdvStringGrid *grid = printGrid_;
  TPrinterCanvas &canvas = Printer().Canvas();
  const TFontStyles style = canvas.Font.Style;
  canvas.Font.Style = style | fsBold;
  int extra = 0;
  for (int c = 0; c < grid->ColCount(); ++c) {
    const double w = printWidths_[static_cast<std::size_t>(c)];
    if (w <= 0) continue;
    const std::string text = grid->Cells(c, 0);
    const int room = PrintScaleX(w - kCoveredEnd * printFit_);
    const int wrapped = static_cast<int>(WrappedCellLines(text, std::max(1, room)).size());
    extra = std::max(extra, wrapped - static_cast<int>(CellLines(text).size()));
  }
  canvas.Font.Style = style;
  return grid->RowHeight(0) + static_cast<int>(kLineStep) * extra;
}

void TFormMain::PrintGridHeader() {
  TAdvStringGrid *grid = printGrid_;
  if (!grid || !printX_ || !printY_) return;
  TPrinterCanvas &canvas = Printer().Canvas();
  int &y = *printY_;
  // A caption the page has no room to widen its column for wraps like a cell,
  // and the header grows by its lines.
  const int rowHeight = PrintHeaderHeight();
  canvas.Font.Style |= fsBold;
  canvas.Font.Color = clBlack;
  canvas.Brush = TPrintBrush{LightenColor(Parameter.MainColor, 30), pbsSolid};
  int cx = *printX_;
  for (int c = 0; c < grid->ColCount(); ++c) {
    const double w = printWidths_[static_cast<std::size_t>(c)];
    if (w <= 0) continue;
    const QRect frame(QPoint(cx - PrintScaleX(kCellIndent * printFit_), y - PrintScaleY(2)),
                      QPoint(cx + PrintScaleX(w), y + PrintScaleY(rowHeight - 2)));
    if (grid->VertLines()) canvas.Rectangle(frame.left(), frame.top(), frame.right(), frame.bottom());
    const int textRight = cx + PrintScaleX(w - kCoveredEnd * printFit_);
    PrintCellLines(grid->Cells(c, 0), cx, y, frame, std::max(1, textRight - cx));
    cx += PrintScaleX(w + kColumnGap * printFit_);
  }
  y += PrintScaleY(rowHeight);
  canvas.Brush = TPrintBrush{clWhite, pbsSolid};
}
