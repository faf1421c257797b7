/*
 * Shows a scrolling grid of marked-up text cells that can carry their own colours, fonts, check
 * boxes, buttons and merges, and turns mouse and keyboard input into selection, editing and
 * events. Setters change rows_ and colWidths_ and then ask for a repaint or, where sizes change,
 * for a delayed scroll bar update, which code that needs current geometry brings forward with
 * FlushGeometry. Painting, hit-testing and sizing share the same rectangles and text layouts, so a
 * link reacts where it is drawn. Raising layoutGen_ makes kept estimates and layouts stale at
 * once. An event handler may destroy the grid, so code that goes on after one checks a QPointer
 * first.
 */
#include "AdvStringGrid.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolTip>
#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "Ansi.h"
#include "ByteOrder.h"
#include "CellMeasure.h"
#include "Seams.h"

namespace {
constexpr std::size_t kPooledFrom = 256;      // rows from here on keep their cells in the row pool
constexpr std::size_t kMaxLayouts = 50000;  // then the layout store starts again
constexpr int kMarginX = 2;  // text inset from the cell's left edge
constexpr int kMarginY = 2;
constexpr int kCheckSize = 13;
constexpr int kCheckGap = 2;

// Calls a copy of the handler: a handler may replace or free what holds it.
// Inside SafeCall, as every event handler: an exception never unwinds through
// Qt's event delivery, it is shown and the program goes on.
template <typename F, typename... A>
void Raise(const F &handler, A &&...args) {
  if (!handler) return;
  F copy = handler;
  // Lvalue arguments go on as references. A handler that takes a reference can therefore answer
  // through the caller's variable, as the key code, handled, canEdit and autoHandle arguments
  // below are meant to be used.
  SafeCall([&] { copy(std::forward<A>(args)...); });
}
}  // namespace

TAdvStringGrid::TAdvStringGrid(QWidget *parent) : QAbstractScrollArea(parent) {
  // At least one row and one column exist from here on: SetRowCount and SetColCount clamp to 1,
  // and RemoveRows puts an empty row back when it has taken the last. Clamps with RowCount() - 1
  // as their upper bound rely on this.
  rows_.resize(2);
  colWidths_.assign(static_cast<std::size_t>(colCount_), defaultColWidth_);
  for (RowData &r : rows_) {
    r.cells.resize(static_cast<std::size_t>(colCount_));
    r.height = defaultRowHeight_;
  }
  QFont f = font();
  f.setFamily(QStringLiteral("Tahoma"));
  setFont(f);
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(clWindow));
  p.setColor(QPalette::Text, ToQColor(clWindowText));
  setPalette(p);
  // Without tracking, Qt sends move events only while a button is held, and mouseMoveEvent could
  // not change the cursor over links, buttons and column edges.
  viewport()->setMouseTracking(true);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(20);
  UpdateScrollBars();
}

TAdvStringGrid::~TAdvStringGrid() = default;

// ---- cells ------------------------------------------------------------------

const TAdvStringGrid::Cell *TAdvStringGrid::At(int col, int row) const {
  // Null for a position outside the grid. The cell getters and setters lean on this: reading
  // outside gives an empty or neutral value and writing does nothing. The pointer goes straight
  // into rows_, so it must not be kept across a call that adds, removes or moves rows or columns.
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

TAdvStringGrid::Cell *TAdvStringGrid::At(int col, int row) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

void TAdvStringGrid::Invalidate() {
  // A fill changes every cell of many rows: one request until it is painted;
  // a hidden grid is painted whole when it shows.
  if (updatePending_ || !viewport()->isVisible()) return;
  // Stays set until paintEvent clears it, so the calls made in between cost one test each.
  updatePending_ = true;
  viewport()->update();
}

// Takes the cells of a short list out of the row pool. Sorting and exchanging move pooled rows to
// low positions: of 1000 sorted rows cut down to 10, some of the ten may have been created behind
// row 256. The cells are moved one by one into a new vector, because moving the vector itself
// would bring its pool allocator along.
void TAdvStringGrid::UnpoolShortList() {
  if (rows_.size() >= kPooledFrom || rowPool_.Live() == 0) return;
  for (RowData &r : rows_)
    if (r.cells.get_allocator().pool)
      r.cells = CellVector(std::make_move_iterator(r.cells.begin()), std::make_move_iterator(r.cells.end()));
}

void TAdvStringGrid::UpdateGeometryLater() {
  // The scroll bars walk every row: a fill of many rows updates them once.
  if (!geometryPending_) {
    geometryPending_ = true;
    // Runs once control is back in the event loop. If something flushed the geometry before that,
    // the flag is already clear and the queued call does nothing. Qt drops the call when the grid
    // is destroyed first.
    QMetaObject::invokeMethod(this, [this] { FlushGeometry(); }, Qt::QueuedConnection);
  }
  Invalidate();
}

// Const, because readers such as ColLeft and HorizontalScrollBarShown need the bars up to date
// before they answer. UpdateScrollBars clears the pending flag, so repeated flushes cost nothing
// until the next size change.
void TAdvStringGrid::FlushGeometry() const {
  if (geometryPending_) const_cast<TAdvStringGrid *>(this)->UpdateScrollBars();
}

std::string TAdvStringGrid::Cells(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? c->text : std::string();
}

void TAdvStringGrid::SetCells(int col, int row, const std::string &text) {
  Cell *c = At(col, row);
  // Setting the same text again returns here, which keeps the cell's estimate and avoids a repaint
  // when a screen refills the grid with unchanged values.
  if (!c || c->text == text) return;
  c->text = text;
  c->ForgetLayout();
  Invalidate();
}

void TAdvStringGrid::SetCells(int col, int row, std::string &&text) {
  Cell *c = At(col, row);
  if (!c || c->text == text) return;
  c->text = std::move(text);
  c->ForgetLayout();
  Invalidate();
}

// The view points into the cell's own string and copies nothing, so it is good only while that
// cell is left as it is. A position outside the grid gives an empty view.
std::string_view TAdvStringGrid::CellView(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? std::string_view(c->text) : std::string_view();
}

QString TAdvStringGrid::CellText(int col, int row) const {
  return AnsiToQString(Cells(col, row));
}

void TAdvStringGrid::SetCellText(int col, int row, const QString &text) {
  SetCells(col, row, QStringToAnsi(text));
}

std::vector<std::string> TAdvStringGrid::ColTexts(int col) const {
  std::vector<std::string> out;
  out.reserve(rows_.size());
  for (int r = 0; r < RowCount(); ++r) out.push_back(Cells(col, r));
  return out;
}

std::vector<std::string> TAdvStringGrid::RowTexts(int row) const {
  std::vector<std::string> out;
  for (int c = 0; c < colCount_; ++c) out.push_back(Cells(c, row));
  return out;
}

void TAdvStringGrid::SetRowTexts(int row, const std::vector<std::string> &texts) {
  // Surplus texts are dropped, and columns beyond the end of a short list keep what they hold.
  for (int c = 0; c < colCount_ && c < static_cast<int>(texts.size()); ++c)
    SetCells(c, row, texts[static_cast<std::size_t>(c)]);
}

void TAdvStringGrid::ClearRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  RowData &r = rows_[static_cast<std::size_t>(row)];
  // A fresh Cell also drops the check box, button, merge, colours and fonts, not just the text.
  // The row keeps its height, and its mayHaveMerge flag may stay set, which only costs BaseOfMerge
  // a needless look.
  for (Cell &c : r.cells) c = Cell();
  r.color = clNone;
  Invalidate();
}

// Blanks the texts outside the fixed rows and columns. Colours, check boxes, buttons and merges
// stay, unlike in ClearRow and ClearAll.
void TAdvStringGrid::ClearNormalCells() {
  for (int r = std::min(fixedRows_, RowCount()); r < RowCount(); ++r)
    for (int c = fixedCols_; c < colCount_; ++c) SetCells(c, r, std::string());
}

void TAdvStringGrid::ClearAll() {
  for (RowData &r : rows_) {
    for (Cell &c : r.cells) c = Cell();
    r.color = clNone;
  }
  Invalidate();
}

QString TAdvStringGrid::PlainCellText(int col, int row) const {
  return cellhtml::PlainText(cellhtml::Parse(CellText(col, row)));
}

// ---- size -------------------------------------------------------------------

void TAdvStringGrid::SetColCount(int n) {
  n = std::max(1, n);
  if (n == colCount_) return;
  // An open editor is cancelled rather than committed, here and where rows are counted anew,
  // inserted, removed or reordered: the column and row it remembers may soon name another cell or
  // none.
  EndEdit(false);
  colCount_ = n;
  colWidths_.resize(static_cast<std::size_t>(n), defaultColWidth_);
  for (RowData &r : rows_) r.cells.resize(static_cast<std::size_t>(n));
  col_ = std::min(col_, n - 1);
  sel_.Left = std::min(sel_.Left, n - 1);
  sel_.Right = std::min(sel_.Right, n - 1);
  ++layoutGen_;
  ApplyStretch();
  UpdateGeometryLater();
}

// Adds or cuts rows at the end. New rows at index 256 and above take their cells from the row
// pool, the ones below from the ordinary heap. The existing rows keep their contents, while the
// current row, selection and top row are pulled back into the new range.
void TAdvStringGrid::SetRowCount(int n) {
  n = std::max(1, n);
  if (n == RowCount()) return;
  EndEdit(false);
  const std::size_t old = rows_.size();
  if (static_cast<std::size_t>(n) < old) sharedLayouts_.clear();  // a list starts again: the old rows' texts go
  rows_.resize(static_cast<std::size_t>(n));
  // Reserves room for just the added rows that will use the pool. Growing from 100 to 1000 rows
  // reserves for 744 of them, growing from 500 to 1000 for 500. The byte count of a row is rounded
  // up to a multiple of 16, so 200 bytes count as 208.
  if (rows_.size() > std::max(old, kPooledFrom)) {
    const std::size_t rowBytes = (static_cast<std::size_t>(colCount_) * sizeof(Cell) + 15) / 16 * 16;
    rowPool_.Reserve((rows_.size() - std::max(old, kPooledFrom)) * rowBytes);
  }
  for (std::size_t i = old; i < rows_.size(); ++i) {
    if (i >= kPooledFrom)
      rows_[i].cells = CellVector(static_cast<std::size_t>(colCount_), Cell(), TRowPoolAllocator<Cell>(&rowPool_));
    else
      rows_[i].cells.assign(static_cast<std::size_t>(colCount_), Cell());
    rows_[i].height = defaultRowHeight_;
  }
  UnpoolShortList();
  row_ = std::min(row_, n - 1);
  sel_.Top = std::min(sel_.Top, n - 1);
  sel_.Bottom = std::min(sel_.Bottom, n - 1);
  // The top row is a data row unless the fixed rows take up the whole grid. The inner min keeps
  // the lower bound from passing the upper one, which std::clamp requires: with 3 fixed rows and 2
  // rows in all, both bounds are 1.
  topRow_ = std::clamp(topRow_, std::min(fixedRows_, n - 1), n - 1);
  UpdateGeometryLater();
}

void TAdvStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::max(0, n);
  topRow_ = std::min(fixedRows_, RowCount() - 1);
  // Cells that cross the fixed border may change between the fixed font and the ordinary one (see
  // FontKeyOf), so the estimates and layouts made so far no longer hold.
  ++layoutGen_;
  UpdateGeometryLater();
}

void TAdvStringGrid::SetFixedCols(int n) {
  fixedCols_ = std::max(0, n);
  ++layoutGen_;
  UpdateGeometryLater();
}

void TAdvStringGrid::AddRow() {
  SetRowCount(RowCount() + 1);
}

void TAdvStringGrid::InsertRows(int row, int count) {
  if (count <= 0) return;
  // A row equal to RowCount() is allowed and appends. Other positions outside the grid are pulled
  // to the nearest end.
  row = std::clamp(row, 0, RowCount());
  EndEdit(false);
  RowData fresh;
  fresh.cells.assign(static_cast<std::size_t>(colCount_), Cell());
  fresh.height = defaultRowHeight_;
  rows_.insert(rows_.begin() + row, static_cast<std::size_t>(count), fresh);
  ++layoutGen_;
  UpdateGeometryLater();
}

void TAdvStringGrid::RemoveRows(int row, int count) {
  if (row < 0 || row >= RowCount() || count <= 0) return;
  EndEdit(false);
  // Limits the count to what is left below row: with 10 rows, removing 5 from row 8 removes 2.
  // Comparing with the remainder also avoids adding row and count, which could overflow for a huge
  // count.
  count = std::min(count, RowCount() - row);
  rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
  if (rows_.empty()) {
    RowData fresh;
    fresh.cells.assign(static_cast<std::size_t>(colCount_), Cell());
    fresh.height = defaultRowHeight_;
    rows_.push_back(fresh);
  }
  UnpoolShortList();
  const int n = RowCount();
  row_ = std::min(row_, n - 1);
  sel_.Top = std::min(sel_.Top, n - 1);
  sel_.Bottom = std::min(sel_.Bottom, n - 1);
  topRow_ = std::clamp(topRow_, std::min(fixedRows_, n - 1), n - 1);
  ++layoutGen_;
  UpdateGeometryLater();
}

void TAdvStringGrid::ExchangeRows(int a, int b) {
  if (a == b || a < 0 || b < 0 || a >= RowCount() || b >= RowCount()) return;
  const bool sameHeight = RowHeight(a) == RowHeight(b);
  // The whole row changes places, with its height, colour and merges. The current row and the
  // selection keep their numbers and so do not follow the data.
  std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  if (std::min(a, b) < fixedRows_) ++layoutGen_;  // a row crossed into or out of the fixed font
  // exchange sorts call this often: scrolling only changes with the heights
  if (sameHeight)
    Invalidate();
  else
    UpdateGeometryLater();
}

// Puts the data rows into a new order. order[i] is the present grid row that goes to place first +
// i: with one fixed row, {3, 1, 2} brings row 3 to the top of the data. The list must name each
// data row exactly once; otherwise the call returns before anything has moved. Kept estimates
// travel with their cells and stay good, since no row crosses the fixed border.
void TAdvStringGrid::ReorderRows(const std::vector<int> &order) {
  const int first = std::min(fixedRows_, RowCount());
  if (static_cast<int>(order.size()) != RowCount() - first) return;
  std::vector<char> seen(order.size(), 0);
  for (int r : order) {
    if (r < first || r >= RowCount() || seen[static_cast<std::size_t>(r - first)]) return;
    seen[static_cast<std::size_t>(r - first)] = 1;
  }
  EndEdit(false);
  // The rows go to a separate list first, because writing straight into rows_ would overwrite rows
  // that a later entry of order still has to read.
  std::vector<RowData> moved;
  moved.reserve(order.size());
  for (int r : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(r)]));
  std::move(moved.begin(), moved.end(), rows_.begin() + first);
  UpdateGeometryLater();
}

// Sorts the data rows by the texts of one column. The keys are views into the cells, which works
// because they are used just to find the order; once ReorderRows starts to move the rows, they are
// not read again.
void TAdvStringGrid::SortByColumn(int col) {
  if (col < 0 || col >= colCount_) return;
  const int first = std::min(fixedRows_, RowCount());
  std::vector<std::string_view> keys;
  keys.reserve(rows_.size() - static_cast<std::size_t>(first));
  for (int r = first; r < RowCount(); ++r) keys.push_back(CellView(col, r));
  SortByKeys(keys);
}

void TAdvStringGrid::SortByKeys(const std::vector<std::string_view> &texts) {
  const int first = std::min(fixedRows_, RowCount());
  // One key per data row is required; a list of another length leaves the grid unsorted.
  if (texts.size() != rows_.size() - static_cast<std::size_t>(first)) return;
  std::vector<int> order = StableByteOrder(texts);
  // StableByteOrder counts from the first key, while ReorderRows expects grid rows. With 2 fixed
  // rows, key 0 belongs to row 2.
  for (int &r : order) r += first;
  ReorderRows(order);
}

// ---- geometry -----------------------------------------------------------------

int TAdvStringGrid::ColWidth(int col) const {
  if (col < 0 || col >= colCount_) return 0;
  return colWidths_[static_cast<std::size_t>(col)];
}

void TAdvStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  width = std::max(0, width);
  // kStretchLast means whichever column is last at the moment, so it is resolved anew at each use
  // and follows a change of the column count.
  const int sc = stretchColumn_ == kStretchLast ? colCount_ - 1 : stretchColumn_;
  colWidths_[static_cast<std::size_t>(col)] = width;
  if (col == sc)
    stretchMin_ = width;  // kept as given until the room changes
  else
    ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::SetColSizing(bool on) {
  colSizing_ = on;
}

// The column whose right edge lies under x in the fixed rows; -1 when none.
int TAdvStringGrid::ColumnEdgeAt(int x, int y) const {
  if (!colSizing_) return -1;
  int fixedH = 0;
  for (int r = 0; r < std::min(fixedRows_, RowCount()); ++r) fixedH += RowHeight(r);
  if (y < 0 || y >= fixedH) return -1;
  // Goes from right to left, so where two edges are close together the right-hand column wins:
  // with edges at 100 and 104, x = 102 is within 3 pixels of both and gives the second. Hidden
  // columns are passed over, as their edge coincides with a neighbour's.
  for (int c = colCount_ - 1; c >= 0; --c) {
    if (ColWidth(c) <= 0) continue;
    const int right = ColLeft(c) + ColWidth(c);
    if (std::abs(x - right) <= 3) return c;
  }
  return -1;
}

int TAdvStringGrid::RowHeight(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return rows_[static_cast<std::size_t>(row)].height;
}

void TAdvStringGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  // A height of 0 hides the row: painting, scrolling steps and keyboard moves pass over it.
  rows_[static_cast<std::size_t>(row)].height = std::max(0, height);
  UpdateGeometryLater();
}

void TAdvStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = std::max(0, h);
  // Heights set for single rows are overwritten too, so a caller sets the default first and the
  // exceptions afterwards.
  for (RowData &r : rows_) r.height = defaultRowHeight_;
  UpdateGeometryLater();
}

void TAdvStringGrid::SetDefaultColWidth(int w) {
  defaultColWidth_ = std::max(0, w);
  std::fill(colWidths_.begin(), colWidths_.end(), defaultColWidth_);
  stretchMin_ = defaultColWidth_;
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::SetStretchColumn(int col) {
  stretchColumn_ = col;
  const int sc = stretchColumn_ == kStretchLast ? colCount_ - 1 : stretchColumn_;
  // The column's present width becomes the least it will have when ApplyStretch shares out the
  // room.
  if (sc >= 0 && sc < colCount_) stretchMin_ = colWidths_[static_cast<std::size_t>(sc)];
  ApplyStretch();
  UpdateGeometryLater();
}

// The stretch column takes the room the other columns leave, never less than
// the width it was given; a hidden stretch column stays hidden.
void TAdvStringGrid::ApplyStretch() {
  const int sc = stretchColumn_ == kStretchLast ? colCount_ - 1 : stretchColumn_;
  if (sc < 0 || sc >= colCount_) return;
  if (colWidths_[static_cast<std::size_t>(sc)] == 0) return;
  FlushGeometry();  // the room left depends on whether the scroll bars show
  long others = 0;
  for (int c = 0; c < colCount_; ++c)
    if (c != sc) others += colWidths_[static_cast<std::size_t>(c)];
  const long avail = static_cast<long>(viewport()->width()) - others;
  // With a viewport of 500 pixels and 380 taken by the other columns, a column with a minimum of
  // 80 gets 120. If the others take 450, it keeps its 80 and the grid scrolls sideways.
  const int w = static_cast<int>(std::max<long>(stretchMin_, avail));
  // At least 1, because a width of 0 means hidden: the test above would then leave the column out
  // of all later stretching.
  colWidths_[static_cast<std::size_t>(sc)] = std::max(1, w);
}

int TAdvStringGrid::TextWidth(const std::string &text) const {
  return QFontMetrics(font()).horizontalAdvance(AnsiToQString(text));
}

int TAdvStringGrid::ContentWidth(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return 0;
  return static_cast<int>(std::ceil(ScreenLayout(col, row).Size().width())) + CellExtraWidth(*c);
}

int TAdvStringGrid::ContentHeight(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return 0;
  return CellHeightFor(*c, ScreenLayout(col, row).Size().height());
}

// Sizing reads every cell. Shaping each text would cost seconds on a long
// list, so a cell's size comes from its estimate (CellMeasure.h): heights are
// exact; for a column's width the cells estimated widest are laid out, up to
// kMeasuredPerColumn different texts within kNearWidest of the widest, and
// their real widths replace their estimates. Where one of those is off by
// more than half of kNearWidest, the font does not suit the estimate and the
// whole column is laid out. Wrapped cells and markup the estimate does not
// read are always laid out.
namespace {
constexpr qreal kNearWidest = 4;
constexpr std::size_t kMeasuredPerColumn = 64;
constexpr std::size_t kNearSorted = 512;
constexpr std::size_t kParallelCells = 20000;  // below this, threads cost more than they save
}  // namespace

// Gives 0 for a cell covered by a merge, 1 for an ordinary cell and more for the first cell of a
// merge. Sizing uses single cells for column widths, since a merged text may spread over several
// columns, but lets the first cell of a merge count for the row height.
int TAdvStringGrid::SpanForSizing(int col, int row) const {
  int bc, br;
  if (BaseOfMerge(col, row, bc, br)) return 0;
  return At(col, row)->spanX;
}

// The width a cell needs besides its text. It has to agree with ContentOrigin and WrapWidth: a
// text 50 wide with a check box needs 50 + 4 + 15 = 69 pixels.
int TAdvStringGrid::CellExtraWidth(const Cell &c) {
  int w = 2 * kMarginX;
  if (c.hasCheck) w += kCheckSize + kCheckGap;
  if (c.button) w += c.button->w + kCheckGap;
  return w;
}

// The tallest of text, check box and button decides, plus both margins: a text of 14.2 beside a
// check box gives max(15, 13) + 4 = 19.
int TAdvStringGrid::CellHeightFor(const Cell &c, qreal textHeight) {
  int h = static_cast<int>(std::ceil(textHeight));
  if (c.hasCheck) h = std::max(h, kCheckSize);
  if (c.button) h = std::max(h, c.button->h);
  return h + 2 * kMarginY;
}

// Estimates one cell's size without laying it out. With pending null it runs on the GUI thread and
// may make the font model it lacks. With pending set it runs in a worker, which notes what is
// missing there and returns an incomplete estimate, so that the row is tried again later. Wrapped
// cells get the default result and are laid out by the callers.
cellhtml::Estimate TAdvStringGrid::EstimateContent(int col, int row, SizingFonts &fonts, SizingPending *pending) const {
  const Cell *c = At(col, row);
  if (!c || c->wordWrap) return {};
  // A kept estimate counts only under the layoutGen_ it was made with, so one increment of that
  // number outdates the whole grid without touching a cell.
  if (c->estimateGen == layoutGen_) {
    cellhtml::Estimate kept;
    kept.ok = c->estimateOk;
    kept.width = c->estimateWidth;
    kept.height = c->estimateHeight;
    return kept;
  }
  const SizingFonts::Key key = FontKeyOf(col, row);
  std::size_t index = 0;
  while (index < fonts.models.size() && !(fonts.models[index].first == key)) ++index;
  if (index == fonts.models.size()) {
    if (pending) {  // fonts are made on the GUI thread
      pending->keys.push_back(key);
      cellhtml::Estimate later;
      later.incomplete = true;
      return later;
    }
    fonts.models.emplace_back(key, &cellhtml::WidthModel::For(CellFont(col, row)));
  }
  cellhtml::WidthModel &model = *fonts.models[index].second;
  // pairs runs parallel to fonts.models: entry m collects the letter pairs that model m has not
  // measured yet. It grows here because a worker may meet the models in any order.
  if (pending && pending->pairs.size() <= index) pending->pairs.resize(index + 1);
  const cellhtml::Estimate e =
      cellhtml::EstimateCell(c->text, model, fonts.iconSizes, pending ? &pending->pairs[index] : nullptr);
  // Kept only where float holds it exactly (any list but a freak one).
  if (!e.incomplete && static_cast<float>(e.width) == e.width && static_cast<float>(e.height) == e.height) {
    // Workers write these fields as well. Within a round each row belongs to one worker's share,
    // so no two threads reach the same cell.
    c->estimateOk = e.ok;
    c->estimateWidth = static_cast<float>(e.width);
    c->estimateHeight = static_cast<float>(e.height);
    c->estimateGen = layoutGen_;
  }
  return e;
}

// Long lists are estimated on several threads, each over its own rows.
// Workers never make fonts or measure (Qt's text shaping belongs to the GUI
// thread): what they miss is gathered, made here, and their unfinished rows
// go again; what is still left after a few rounds is done here.
void TAdvStringGrid::EstimateRowsInParallel(int firstRow, int rows, int cols, SizingFonts &fonts,
                                            const std::function<bool(int, SizingPending *)> &estimateRow) const {
  const std::size_t cells = static_cast<std::size_t>(std::max(0, rows - firstRow)) * static_cast<std::size_t>(cols);
  // Between 1 and 8 threads. hardware_concurrency() may return 0 when the number is unknown, which
  // counts as 1 and leads to the plain loop below.
  const unsigned threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
  std::vector<int> todo;
  if (cells < kParallelCells || threads < 2) {
    for (int r = firstRow; r < rows; ++r) estimateRow(r, nullptr);
    return;
  }
  for (int r = firstRow; r < rows; ++r) todo.push_back(r);
  // A round ends with the missing fonts and pairs made, so the next one should leave fewer rows.
  // The loop stops after three rounds, or sooner when the rest is too small to be worth starting
  // threads.
  for (int round = 0; round < 3 && todo.size() * static_cast<std::size_t>(cols) >= kParallelCells; ++round) {
    std::vector<SizingPending> pending(threads);
    std::vector<std::vector<int>> again(threads);
    // Where a worker stopped short (an error, or no thread to be had): the
    // rest of its share is done here like any unfinished row.
    std::vector<std::size_t> stopped(threads, SIZE_MAX);
    std::vector<std::thread> workers;
    // Rounded up, so the shares cover the whole list: 10 rows for 4 threads give a share of 3 and
    // the ranges 0-3, 3-6, 6-9 and 9-10. The min in shareOf turns ranges past the end into empty
    // ones.
    const std::size_t share = (todo.size() + threads - 1) / threads;
    const auto shareOf = [&](unsigned t) {
      const std::size_t from = std::min(todo.size(), t * share);
      return std::make_pair(from, std::min(todo.size(), from + share));
    };
    for (unsigned t = 0; t < threads; ++t) {
      try {
        // t is captured by value because the loop goes on changing it while the thread runs. The
        // rest is captured by reference, which holds since the threads are joined before those
        // lists go out of scope.
        workers.emplace_back([&, t] {
          const auto [from, to] = shareOf(t);
          std::size_t i = from;
          // An exception that left the thread function would end the program. It is caught here,
          // and the place where it happened is recorded so that the rows from there on are done
          // again.
          try {
            for (; i < to; ++i)
              if (!estimateRow(todo[i], &pending[t])) again[t].push_back(todo[i]);
          } catch (...) {
            stopped[t] = i;
          }
        });
      } catch (const std::system_error &) {
        // No further threads are started, so this share and the ones after it are marked as
        // stopped at their very first row.
        for (unsigned u = t; u < threads; ++u) stopped[u] = shareOf(u).first;
        break;
      }
    }
    // The models may change only after this point: the workers read them without a lock, and the
    // code below adds fonts and measures pairs.
    for (std::thread &w : workers) w.join();
    // What the workers missed, made once here.
    for (const SizingPending &p : pending) {
      for (const SizingFonts::Key &key : p.keys) {
        bool known = false;
        for (const auto &m : fonts.models) known = known || m.first == key;
        // Several workers may have missed the same font, so it is added once. New models go to the
        // end, which keeps the indexes collected in pairs valid.
        if (!known) fonts.models.emplace_back(key, &cellhtml::WidthModel::For(FontFor(key)));
      }
      for (std::size_t m = 0; m < p.pairs.size(); ++m)
        for (std::uint32_t code : p.pairs[m].codes) fonts.models[m].second->Measure(code);
    }
    std::vector<int> next;
    // Gathers the rows that were incomplete and, where a worker stopped, the rest of its share
    // including the row it failed on. Their order does not matter, as each row writes to its own
    // places in the result arrays.
    for (unsigned t = 0; t < threads; ++t) {
      next.insert(next.end(), again[t].begin(), again[t].end());
      if (stopped[t] != SIZE_MAX)
        for (std::size_t i = stopped[t]; i < shareOf(t).second; ++i) next.push_back(todo[i]);
    }
    todo.swap(next);
  }
  // What is left is done on this thread, where missing fonts can be made on the spot.
  for (int r : todo) estimateRow(r, nullptr);
}

// Measures cells and sets column widths, row heights or both. A first pass over the rows fills
// arrays with estimates. The widths are then settled column by column, with real layouts for the
// widest candidates, and the heights come last. With exact the sizes are set as measured; without
// it a column or row can grow but does not shrink.
void TAdvStringGrid::SizeCells(bool doFixedRows, bool doFixedCols, bool widths, bool heights, int extraW,
                               int extraH, bool exact) {
  const int rows = RowCount(), cols = colCount_;
  const int firstRow = doFixedRows ? 0 : std::min(fixedRows_, rows);
  const int firstCol = doFixedCols ? 0 : std::min(fixedCols_, cols);
  SizingFonts fonts;
  for (const QPixmap &pm : images_) fonts.iconSizes.push_back(pm.size());

  // One pass over the cells row by row (the order they lie in memory); the
  // columns are then decided from compact arrays.
  enum : std::uint8_t { kSkip, kEstimated, kLayOut };
  const std::size_t nRows = static_cast<std::size_t>(rows - firstRow);
  // Indexed by column first and then by row, both counted from firstCol and firstRow. Without
  // widths the inner lists stay empty and must not be read.
  std::vector<std::vector<qreal>> width(static_cast<std::size_t>(cols - firstCol));
  std::vector<std::vector<int>> content(width.size());  // the estimate as a column width
  std::vector<std::vector<std::uint8_t>> state(width.size());
  if (widths)
    for (std::size_t k = 0; k < width.size(); ++k) {
      width[k].assign(nRows, 0);
      content[k].assign(nRows, 0);
      state[k].assign(nRows, kSkip);
    }
  std::vector<int> rowHeight(heights ? nRows : 0, 0);
  // Bytes instead of bool on purpose of layout: std::vector<bool> packs several elements into one
  // word, which workers on neighbouring rows could not write at the same time.
  std::vector<std::uint8_t> rowLayOut(heights ? nRows : 0, 0);  // a cell needs its layout for its height
  // One row's estimates into the arrays; false when a worker met a font or a
  // letter pair not measured yet (the row is done again after they are).
  auto estimateRow = [&](int r, SizingPending *pending) {
    const std::size_t ri = static_cast<std::size_t>(r - firstRow);
    // Starts the row afresh, because it may come here a second time after an incomplete attempt,
    // and the heights below are collected as a maximum.
    if (heights) rowHeight[ri] = rowLayOut[ri] = 0;
    bool complete = true;
    for (int c = firstCol; c < cols; ++c) {
      const int span = SpanForSizing(c, r);
      if (span < 1 || (!heights && span != 1)) continue;
      const cellhtml::Estimate e = EstimateContent(c, r, fonts, pending);
      if (e.incomplete) {
        complete = false;
        // Goes on with the other cells, so that one attempt collects everything the row still
        // misses.
        continue;
      }
      // Merged cells are left in the kSkip state and have no say in a column's width.
      if (widths && span == 1) {
        const std::size_t ci = static_cast<std::size_t>(c - firstCol);
        state[ci][ri] = e.ok ? kEstimated : kLayOut;
        width[ci][ri] = e.width;
        content[ci][ri] = static_cast<int>(std::ceil(e.width)) + CellExtraWidth(*At(c, r));
      }
      if (heights) {
        if (e.ok)
          rowHeight[ri] = std::max(rowHeight[ri], CellHeightFor(*At(c, r), e.height));
        else
          rowLayOut[ri] = 1;
      }
    }
    return complete;
  };
  EstimateRowsInParallel(firstRow, rows, cols - firstCol, fonts, estimateRow);

  if (widths) {
    std::vector<std::pair<qreal, int>> near;  // estimate, row
    std::unordered_map<LaidOutKey, LaidOut, LaidOutKeyHash> laidOut;
    for (int c = firstCol; c < cols; ++c) {
      const std::vector<qreal> &est = width[static_cast<std::size_t>(c - firstCol)];
      const std::vector<std::uint8_t> &st = state[static_cast<std::size_t>(c - firstCol)];
      const std::vector<int> &contentW = content[static_cast<std::size_t>(c - firstCol)];
      int w = 0;
      // Stays at -1 when the column has no estimated cell; the list of near-widest cells is then
      // empty and just the laid-out cells decide.
      qreal widest = -1;
      for (std::size_t i = 0; i < nRows; ++i) {
        if (st[i] == kEstimated)
          widest = std::max(widest, est[i]);
        else if (st[i] == kLayOut)
          w = std::max(w, ContentWidth(c, firstRow + static_cast<int>(i)));
      }
      // Splits the estimated cells. With the widest at 120, those from 116 up become candidates
      // for a real layout, while a cell of 115 counts with its estimate.
      near.clear();
      for (std::size_t i = 0; i < nRows; ++i) {
        if (st[i] != kEstimated) continue;
        const int r = firstRow + static_cast<int>(i);
        if (est[i] >= widest - kNearWidest)
          near.emplace_back(est[i], r);
        else
          w = std::max(w, contentW[i]);
      }
      // Widest first, equal estimates in row order: the cells laid out are
      // the same at every sizing. Only the first kNearSorted need an order.
      const auto widerFirst = [](const auto &x, const auto &y) {
        return x.first != y.first ? x.first > y.first : x.second < y.second;
      };
      const std::size_t sorted = std::min(near.size(), kNearSorted);
      std::partial_sort(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(sorted), near.end(), widerFirst);
      // Texts laid out in this column, by font: cells with the same text take
      // its width, each with its own check box or button beside it.
      laidOut.clear();
      std::size_t offEstimate = 0;  // laid-out texts whose width is not their estimate
      bool suits = true;
      for (std::size_t k = 0; k < near.size() && suits; ++k) {
        const auto &[estimate, r] = near[k];
        const Cell &cell = *At(c, r);
        const LaidOutKey key{cell.text, FontKeyOf(c, r)};
        // A text already laid out is taken from laidOut and does not use up the limit, so a column
        // full of repeated texts still gets real widths for up to 64 different ones.
        if (k < sorted && (laidOut.size() < kMeasuredPerColumn || laidOut.count(key))) {
          auto [it, added] = laidOut.try_emplace(key, LaidOut{});
          if (added) {
            it->second.width = ScreenLayout(c, r).Size().width();
            it->second.offEstimate = it->second.width != estimate;
            offEstimate += it->second.offEstimate;
            // Half of kNearWidest is 2 pixels. An estimate of 118 against a real width of 119.5
            // passes; against 121 it ends the loop, and the column is measured cell by cell below.
            suits = std::abs(it->second.width - estimate) <= kNearWidest / 2;
          }
          w = std::max(w, static_cast<int>(std::ceil(it->second.width)) + CellExtraWidth(cell));
          continue;
        }
        // Not laid out: its estimate counts, unless its text was laid out and
        // came out different.
        if (offEstimate > 0) {
          const auto it = laidOut.find(key);
          if (it != laidOut.end() && it->second.offEstimate) {
            w = std::max(w, static_cast<int>(std::ceil(it->second.width)) + CellExtraWidth(cell));
            continue;
          }
        }
        w = std::max(w, contentW[static_cast<std::size_t>(r - firstRow)]);
      }
      if (!suits) {
        // Starts from 0 because w already contains estimates that have just proved unfit for this
        // font.
        w = 0;
        for (std::size_t i = 0; i < nRows; ++i)
          if (st[i] != kSkip) w = std::max(w, ContentWidth(c, firstRow + static_cast<int>(i)));
      }
      w += extraW;
      // Goes through SetColWidth, so a measured width also becomes the new minimum if this is the
      // stretch column.
      if (exact || w > ColWidth(c)) SetColWidth(c, w);
    }
  }

  // Starts from the tallest estimate in the row and lays out just the cells that have none.
  // EstimateContent is asked again to tell which these are; for the other cells it normally
  // returns the kept value at once.
  if (heights) {
    for (int r = firstRow; r < rows; ++r) {
      const std::size_t ri = static_cast<std::size_t>(r - firstRow);
      int h = rowHeight[ri];
      if (rowLayOut[ri])  // after the widths: a wrapped cell breaks at its column's new width
        for (int c = firstCol; c < cols; ++c)
          if (SpanForSizing(c, r) >= 1 && !EstimateContent(c, r, fonts, nullptr).ok)
            h = std::max(h, ContentHeight(c, r));
      h += extraH;
      if (exact || h > RowHeight(r)) SetRowHeight(r, h);
    }
  }
}

// SizeCells sets the stretch column to the width of its contents, which SetColWidth stores as its
// minimum. ApplyStretch then widens it from there to fill the room, so the order of the two calls
// matters.
void TAdvStringGrid::AutoSizeCells(bool doFixed, int extraWidth, int extraHeight) {
  SizeCells(doFixed, doFixed, true, true, extraWidth, extraHeight, true);
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::AutoGrowCells(bool doFixed, int extraWidth, int extraHeight) {
  SizeCells(doFixed, doFixed, true, true, extraWidth, extraHeight, false);
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::AutoSizeColumns(bool doFixedCols, int padding) {
  // The fixed rows count whatever the caller asks, so a column is wide enough for the unmerged
  // texts in them; doFixedCols decides just whether the fixed columns are sized too.
  SizeCells(true, doFixedCols, true, false, padding, 0, true);
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::AutoSizeRows(bool doFixedRows, int padding) {
  // Here the fixed columns are the ones that count in any case, since their cells also take part
  // in the height of a data row.
  SizeCells(doFixedRows, true, false, true, 0, padding, true);
  UpdateGeometryLater();
}

int TAdvStringGrid::DataAreaHeight() const {
  int fixed = 0;
  for (int r = 0; r < std::min(fixedRows_, RowCount()); ++r) fixed += RowHeight(r);
  return std::max(0, viewport()->height() - fixed);
}

// Reckons with the default row height and not the real ones: 205 pixels at 20 per row give 10. It
// serves as the page step of the scroll bar and of the page keys, so rows with heights of their
// own make a page approximate.
int TAdvStringGrid::VisibleRowCount() const {
  if (defaultRowHeight_ <= 0) return 0;
  return DataAreaHeight() / defaultRowHeight_;
}

// The greatest top row that still fills the data area (or the first data row
// when everything fits).
int TAdvStringGrid::MaxTopRow() const {
  const int first = std::min(fixedRows_, RowCount() - 1);
  const int avail = DataAreaHeight();
  int sum = 0;
  int top = RowCount() - 1;
  // Adds up heights from the last row until the area is full. With data rows 1 to 10 of 20 pixels
  // each and 70 pixels of room, rows 10, 9 and 8 take 60 and row 7 no longer fits, so the result
  // is 8. A last row taller than the area still becomes the top row.
  for (int r = RowCount() - 1; r >= first; --r) {
    const int h = RowHeight(r);
    if (h > 0 && sum + h > avail) break;
    sum += h;
    top = r;
  }
  return std::max(first, top);
}

void TAdvStringGrid::SetTopRow(int row) {
  const int first = std::min(fixedRows_, RowCount() - 1);
  topRow_ = std::clamp(row, first, RowCount() - 1);
  UpdateGeometryLater();
}

// Decided from the column widths, not from the state of the bar widget, so it also answers for a
// grid that is not on the screen yet. The flush comes first because a vertical bar takes width
// from the viewport.
bool TAdvStringGrid::HorizontalScrollBarShown() const {
  FlushGeometry();
  if (scrollBars_ != ScrollBars::Both && scrollBars_ != ScrollBars::Horizontal) return false;
  long total = 0;
  for (int w : colWidths_) total += w;
  return total > viewport()->width();
}

int TAdvStringGrid::HorizontalScrollBarHeight() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void TAdvStringGrid::SetScrollBars(ScrollBars s) {
  scrollBars_ = s;
  setHorizontalScrollBarPolicy(s == ScrollBars::Both || s == ScrollBars::Horizontal ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(s == ScrollBars::Both || s == ScrollBars::Vertical ? Qt::ScrollBarAsNeeded
                                                                                : Qt::ScrollBarAlwaysOff);
  UpdateScrollBars();
}

// Vertical scrolling counts shown data rows (hidden rows take no step);
// horizontal scrolling is in pixels.
void TAdvStringGrid::UpdateScrollBars() {
  if (inScrollUpdate_) return;
  // Setting range and value calls back into scrollContentsBy, and a bar that appears or vanishes
  // resizes the viewport. The flag makes scrollContentsBy and a nested call of this method return
  // at once, so neither works with half-updated numbers.
  inScrollUpdate_ = true;
  // Cleared before the work starts, so a FlushGeometry call reached from inside finds nothing to
  // do.
  geometryPending_ = false;
  const int first = std::min(fixedRows_, RowCount());
  const int maxTop = MaxTopRow();
  int maxOrdinal = 0, topOrdinal = 0;
  // Turns row numbers into counts of shown rows. With one fixed row, row 3 hidden and row 4 on
  // top, rows 1 and 2 lie above it and the bar stands at 2. scrollContentsBy does the reverse.
  for (int r = first; r < RowCount(); ++r) {
    if (RowHeight(r) <= 0) continue;
    if (r < maxTop) ++maxOrdinal;
    if (r < topRow_) ++topOrdinal;
  }
  QScrollBar *v = verticalScrollBar();
  v->setRange(0, maxOrdinal);
  v->setPageStep(std::max(1, VisibleRowCount()));
  // The bar's value is limited to its range, but topRow_ itself is left as it is, so SetTopRow can
  // place a row further up than the bar could.
  v->setValue(std::min(topOrdinal, maxOrdinal));

  int fixedW = 0;
  for (int c = 0; c < std::min(fixedCols_, colCount_); ++c) fixedW += ColWidth(c);
  long total = 0;
  for (int c = std::min(fixedCols_, colCount_); c < colCount_; ++c) total += ColWidth(c);
  const long avail = std::max(0, viewport()->width() - fixedW);
  QScrollBar *h = horizontalScrollBar();
  // The part of the scrolled columns that does not fit: with a viewport of 600, fixed columns of
  // 50 and others of 900 in total, 550 are available and the bar goes up to 350.
  const int hMax = static_cast<int>(std::max<long>(0, total - avail));
  h->setRange(0, hMax);
  h->setPageStep(static_cast<int>(std::max<long>(1, avail)));
  hOffset_ = std::clamp(hOffset_, 0, hMax);
  h->setValue(hOffset_);
  inScrollUpdate_ = false;
}

// Ignores the distances and reads the bars' values afresh. It looks for the shown data row with as
// many shown rows above it as the bar says; a value beyond the end gives the last shown row.
void TAdvStringGrid::scrollContentsBy(int, int) {
  if (inScrollUpdate_) return;
  const int ordinal = verticalScrollBar()->value();
  const int first = std::min(fixedRows_, RowCount() - 1);
  int seen = 0, top = first;
  for (int r = first; r < RowCount(); ++r) {
    if (RowHeight(r) <= 0) continue;
    top = r;
    if (seen == ordinal) break;
    ++seen;
  }
  topRow_ = top;
  hOffset_ = horizontalScrollBar()->value();
  // The editor is a child widget with a fixed place and would stay behind while its cell moves, so
  // it is closed and its text kept.
  if (editor_) EndEdit(true);
  Invalidate();
}

int TAdvStringGrid::ColLeft(int col) const {
  FlushGeometry();  // the horizontal offset is clamped there
  int x = 0;
  const int fc = std::min(fixedCols_, colCount_);
  if (col < fc) {
    for (int c = 0; c < col; ++c) x += ColWidth(c);
    return x;
  }
  for (int c = 0; c < fc; ++c) x += ColWidth(c);
  // Just the columns right of the fixed ones move. The result may be negative or lie under the
  // fixed columns, which are therefore painted last and tested first.
  x -= hOffset_;
  for (int c = fc; c < col; ++c) x += ColWidth(c);
  return x;
}

int TAdvStringGrid::RowTop(int row) const {
  const int fr = std::min(fixedRows_, RowCount());
  int y = 0;
  if (row < fr) {
    for (int r = 0; r < row; ++r) y += RowHeight(r);
    return y;
  }
  // INT_MIN marks a row scrolled out above the data area; a caller must test for it before using
  // the value, as CellRect does. A row below the visible part gets its ordinary position beyond
  // the bottom edge.
  if (row < topRow_) return INT_MIN;
  for (int r = 0; r < fr; ++r) y += RowHeight(r);
  for (int r = topRow_; r < row; ++r) y += RowHeight(r);
  return y;
}

// Finds the cell whose merge covers this one. Merges lie within a single row, so a walk to the
// left is enough: a span of 3 from column 2 covers column 4, since 2 + 3 > 4, but not column 5.
// The outputs are set only when the result is true. mayHaveMerge saves the walk for rows that
// never had a merge.
bool TAdvStringGrid::BaseOfMerge(int col, int row, int &baseCol, int &baseRow) const {
  if (!At(col, row)) return false;
  const RowData &rd = rows_[static_cast<std::size_t>(row)];
  if (!rd.mayHaveMerge) return false;
  for (int c = col - 1; c >= 0; --c) {
    const int span = rd.cells[static_cast<std::size_t>(c)].spanX;
    if (span > 1 && c + span > col) {
      baseCol = c;
      baseRow = row;
      return true;
    }
  }
  return false;
}

// The cell's place in the viewport, empty when it is hidden, scrolled away or does not exist. For
// a covered cell it is the rectangle of the whole merge; the recursion ends because each step goes
// further left.
QRect TAdvStringGrid::CellRect(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return {};
  int bc, br;
  if (BaseOfMerge(col, row, bc, br)) return CellRect(bc, br);
  const int top = RowTop(row);
  if (top == INT_MIN || RowHeight(row) <= 0) return {};
  int width = 0;
  for (int k = col; k < std::min(colCount_, col + c->spanX); ++k) width += ColWidth(k);
  if (width <= 0) return {};
  const QRect r(ColLeft(col), top, width, RowHeight(row));
  if (!r.intersects(viewport()->rect())) return {};
  return r;
}

// On success the position names an existing cell, and for a merge its first cell, so callers use
// At() without a null test. On failure both outputs are -1.
bool TAdvStringGrid::MouseToCell(int x, int y, int &col, int &row) const {
  col = row = -1;
  if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) return false;
  // row
  int yy = 0, found = -1;
  const int fr = std::min(fixedRows_, RowCount());
  for (int r = 0; r < fr && found < 0; ++r) {
    // The lower bound belongs to the row and the upper one to the next, so neighbouring rows never
    // share a pixel and a hidden row cannot be hit. The columns below work the same way.
    if (y >= yy && y < yy + RowHeight(r)) found = r;
    yy += RowHeight(r);
  }
  for (int r = topRow_; r < RowCount() && found < 0 && yy <= y; ++r) {
    if (y >= yy && y < yy + RowHeight(r)) found = r;
    yy += RowHeight(r);
  }
  if (found < 0) return false;
  // column: fixed columns lie over scrolled ones
  const int fc = std::min(fixedCols_, colCount_);
  int xx = 0, fcol = -1;
  for (int c = 0; c < fc && fcol < 0; ++c) {
    if (x >= xx && x < xx + ColWidth(c)) fcol = c;
    xx += ColWidth(c);
  }
  if (fcol < 0) {
    for (int c = fc; c < colCount_; ++c) {
      const int left = ColLeft(c);
      if (x >= left && x < left + ColWidth(c)) {
        fcol = c;
        break;
      }
    }
  }
  if (fcol < 0) return false;
  int bc, br;
  if (BaseOfMerge(fcol, found, bc, br)) fcol = bc;
  col = fcol;
  row = found;
  return true;
}

// ---- layout shared by painting and hit-testing --------------------------------------

QFont TAdvStringGrid::CellFont(int col, int row) const {
  return FontFor(FontKeyOf(col, row));
}

// Sums up what decides a cell's font, so that cells with equal keys can share one model. Styles of
// -1 and a size of 0 mean the cell takes these from the base font, and the fixed flag counts only
// once a fixed font has been set.
TAdvStringGrid::SizingFonts::Key TAdvStringGrid::FontKeyOf(int col, int row) const {
  const Cell *c = At(col, row);
  const bool fixed = (row < fixedRows_ || col < fixedCols_) && fixedFontSet_;
  return SizingFonts::Key{fixed, c ? c->fontStyles : -1, c ? c->fontSize : 0};
}

std::size_t TAdvStringGrid::LaidOutKeyHash::operator()(const LaidOutKey &k) const {
  // styles begins at -1, so adding 1 keeps the value from turning negative before the conversion
  // to an unsigned type.
  return std::hash<std::string_view>()(k.text) ^
         (static_cast<std::size_t>(k.font.styles + 1) * 0x9E3779B97F4A7C15ull) ^
         (static_cast<std::size_t>(k.font.size) << 24) ^ (k.font.fixed ? 1u : 0u);
}

QFont TAdvStringGrid::FontFor(const SizingFonts::Key &key) const {
  QFont f = key.fixed ? fixedFont_ : font();
  // Styles set on the cell replace the four of the base font as a whole: a value of 0 also
  // switches off a bold base font, whereas -1 leaves it alone.
  if (key.styles >= 0) {
    f.setBold(key.styles & StyleBold);
    f.setItalic(key.styles & StyleItalic);
    f.setUnderline(key.styles & StyleUnderline);
    f.setStrikeOut(key.styles & StyleStrikeOut);
  }
  if (key.size > 0) f.setPointSize(key.size);
  return f;
}

// Builds a new layout on each call. ScreenLayout keeps the results for the screen, while PaintCell
// calls this directly for other devices, whose metrics differ.
cellhtml::Layout TAdvStringGrid::CellLayout(int col, int row, const QPaintDevice *metrics) const {
  QFont f = CellFont(col, row);
  // On another device (a printer, an image) the cell keeps its screen size in
  // logical units: a point size would follow that device's resolution.
  if (metrics && f.pixelSize() <= 0) f.setPixelSize(QFontInfo(f).pixelSize());
  return cellhtml::Layout(cellhtml::Parse(CellText(col, row)), f, images_, metrics, WrapWidth(col, row));
}

// The room for wrapped text, or 0 for a cell that does not wrap. A cell 100 wide with a check box
// leaves 100 - 4 - 15 = 81.
int TAdvStringGrid::WrapWidth(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c || !c->wordWrap) return 0;
  int width = 0;
  for (int k = col; k < std::min(colCount_, col + c->spanX); ++k) width += ColWidth(k);
  width -= 2 * kMarginX;
  if (c->hasCheck) width -= kCheckSize + kCheckGap;
  if (c->button) width -= c->button->w + kCheckGap;
  // At least 1, because 0 would tell the layout not to wrap, and a very narrow column would
  // suddenly show its text on one line.
  return std::max(1, width);
}

// Layouts are kept by font, wrap width and text, not per cell: a long list
// holds far fewer of them than cells, and only painted or measured ones.
const cellhtml::Layout &TAdvStringGrid::ScreenLayout(int col, int row) const {
  static const cellhtml::Layout kEmpty;
  const Cell *c = At(col, row);
  if (!c) return kEmpty;
  // Nobody holds a layout across two calls, so the store may start again here.
  if (sharedLayoutsGen_ != layoutGen_ || sharedLayouts_.size() > kMaxLayouts) {
    // References returned earlier end here, so a caller must be done with one layout before it
    // asks for the next. The fonts have to go together with the layouts, whose keys hold positions
    // in layoutFonts_.
    sharedLayouts_.clear();
    layoutFonts_.clear();
    sharedLayoutsGen_ = layoutGen_;
  }
  const int wrap = WrapWidth(col, row);
  const QFont font = CellFont(col, row);
  // The key carries the font's position in this list instead of the font itself. Fonts are only
  // appended between two clearings, so a position keeps its meaning.
  auto known = std::find(layoutFonts_.begin(), layoutFonts_.end(), font);
  if (known == layoutFonts_.end()) known = layoutFonts_.insert(layoutFonts_.end(), font);
  std::unique_ptr<cellhtml::Layout> &shared =
      sharedLayouts_[LayoutKey{static_cast<int>(known - layoutFonts_.begin()), wrap, c->text}];
  // The lookup has created an empty slot for a new key, and it is filled on first use. Should
  // building the layout throw, the slot stays empty and the next call tries again.
  if (!shared) shared = std::make_unique<cellhtml::Layout>(CellLayout(col, row));
  return *shared;
}

std::size_t TAdvStringGrid::LayoutKeyHash::operator()(const LayoutKey &k) const {
  return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.font) * 0x9E3779B97F4A7C15ull) ^
         (static_cast<std::size_t>(k.wrap) << 20);
}

QRect TAdvStringGrid::CheckBoxRect(const QRect &cellRect) const {
  return QRect(cellRect.left() + kMarginX, cellRect.top() + (cellRect.height() - kCheckSize) / 2, kCheckSize,
               kCheckSize);
}

// The cell must have a button, as the pointer is used without a test. Painting and hit-testing
// both take the rectangle from here and so agree.
QRect TAdvStringGrid::ButtonRect(const QRect &cellRect, const Cell &cell) const {
  const int x = cellRect.left() + kMarginX + (cell.hasCheck ? kCheckSize + kCheckGap : 0);
  return QRect(x, cellRect.top() + (cellRect.height() - cell.button->h) / 2, cell.button->w, cell.button->h);
}

// Text begins after the margin, the check box and the button. In a cell at 100 with a check box
// and a button 40 wide, the box is at 102, the button at 117 and the text at 159.
QPointF TAdvStringGrid::ContentOrigin(const QRect &cellRect, const Cell &cell,
                                      const cellhtml::Layout &layout) const {
  qreal x = cellRect.left() + kMarginX;
  if (cell.hasCheck) x += kCheckSize + kCheckGap;
  if (cell.button) x += cell.button->w + kCheckGap;
  // Centres the text vertically. A text taller than its cell starts at the top edge, so its first
  // line shows and the overflow is cut off below.
  const qreal y = cellRect.top() + std::max<qreal>(0, (cellRect.height() - layout.Size().height()) / 2);
  return QPointF(x, y);
}

std::string TAdvStringGrid::AnchorAt(int x, int y) const {
  int col, row;
  if (!MouseToCell(x, y, col, row)) return {};
  const QRect rect = CellRect(col, row);
  if (rect.isEmpty()) return {};
  const Cell *c = At(col, row);
  const cellhtml::Layout &l = ScreenLayout(col, row);
  const QPointF origin = ContentOrigin(rect, *c, l);
  // The point is made relative to the text's origin, the same one PaintCell draws from. Without a
  // link there the result is empty.
  return QStringToAnsi(l.HrefAt(QPointF(x, y) - origin));
}

// ---- colours ---------------------------------------------------------------------

TColor TAdvStringGrid::Color() const {
  return FromQColor(palette().color(QPalette::Base));
}

void TAdvStringGrid::SetColor(TColor c) {
  QPalette p = palette();
  p.setColor(QPalette::Base, ToQColor(c));
  p.setColor(QPalette::Window, ToQColor(c));
  setPalette(p);
  Invalidate();
}

TColor TAdvStringGrid::FontColor() const {
  return FromQColor(palette().color(QPalette::Text));
}

void TAdvStringGrid::SetFontColor(TColor c) {
  QPalette p = palette();
  p.setColor(QPalette::Text, ToQColor(c));
  p.setColor(QPalette::WindowText, ToQColor(c));
  setPalette(p);
  Invalidate();
}

void TAdvStringGrid::SetFixedFont(const QFont &f) {
  fixedFont_ = f;
  fixedFontSet_ = true;
  // Stored estimates and layouts of fixed cells were made with the former font.
  ++layoutGen_;
  Invalidate();
}

void TAdvStringGrid::SetFixedColor(TColor c) {
  fixedColor_ = c;
  Invalidate();
}
void TAdvStringGrid::SetGridLineColor(TColor c) {
  gridLineColor_ = c;
  Invalidate();
}
void TAdvStringGrid::SetHorzLines(bool on) {
  horzLines_ = on;
  Invalidate();
}
void TAdvStringGrid::SetVertLines(bool on) {
  vertLines_ = on;
  Invalidate();
}
void TAdvStringGrid::SetBanding(bool on, TColor primary, TColor secondary) {
  banding_ = on;
  bandPrimary_ = primary;
  bandSecondary_ = secondary;
  Invalidate();
}
void TAdvStringGrid::SetSelectionColor(TColor c) {
  selectionColor_ = c;
  Invalidate();
}
void TAdvStringGrid::SetSelectionTextColor(TColor c) {
  selectionTextColor_ = c;
  Invalidate();
}
void TAdvStringGrid::SetShowSelection(bool on) {
  showSelection_ = on;
  Invalidate();
}
void TAdvStringGrid::SetURLColor(TColor c) {
  urlColor_ = c;
  Invalidate();
}
void TAdvStringGrid::SetGridImages(const QList<QPixmap> &images) {
  images_ = images;
  // Icons are part of the laid-out text and their sizes enter the estimates, so both have to be
  // made again for the new images.
  ++layoutGen_;
  Invalidate();
}

TColor TAdvStringGrid::Colors(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? c->color : clNone;
}
void TAdvStringGrid::SetColors(int col, int row, TColor color) {
  if (Cell *c = At(col, row)) c->color = color;
  Invalidate();
}
TColor TAdvStringGrid::FontColors(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? c->fontColor : clNone;
}
void TAdvStringGrid::SetFontColors(int col, int row, TColor color) {
  if (Cell *c = At(col, row)) c->fontColor = color;
  Invalidate();
}

unsigned TAdvStringGrid::FontStyles(int col, int row) const {
  // Asks the effective font, so styles that come from the grid's own or the fixed font are
  // reported as well as those set on the cell.
  const QFont f = CellFont(col, row);
  return (f.bold() ? StyleBold : 0u) | (f.italic() ? StyleItalic : 0u) |
         (f.underline() ? StyleUnderline : 0u) | (f.strikeOut() ? StyleStrikeOut : 0u);
}
void TAdvStringGrid::SetFontStyles(int col, int row, unsigned styles) {
  Cell *c = At(col, row);
  if (!c) return;
  // From now on the cell no longer inherits: 0 stands for explicitly plain, unlike the initial -1.
  // The mask keeps just the low four bits.
  c->fontStyles = static_cast<int>(styles & 15u);
  c->ForgetLayout();
  Invalidate();
}
int TAdvStringGrid::FontSizes(int col, int row) const {
  const QFont f = CellFont(col, row);
  // pointSize() is -1 for a font given in pixels; QFontInfo then tells the size of the font
  // actually used.
  return f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
}
void TAdvStringGrid::SetFontSizes(int col, int row, int points) {
  Cell *c = At(col, row);
  if (!c) return;
  // 0 or less returns the cell to the size of its base font.
  c->fontSize = std::max(0, points);
  c->ForgetLayout();
  Invalidate();
}

TColor TAdvStringGrid::RowColor(int row) const {
  if (row < 0 || row >= RowCount()) return clNone;
  return rows_[static_cast<std::size_t>(row)].color;
}
void TAdvStringGrid::SetRowColor(int row, TColor c) {
  if (row < 0 || row >= RowCount()) return;
  rows_[static_cast<std::size_t>(row)].color = c;
  Invalidate();
}

std::int64_t TAdvStringGrid::CellData(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? c->data : 0;
}
void TAdvStringGrid::SetCellData(int col, int row, std::int64_t v) {
  if (Cell *c = At(col, row)) c->data = v;
}

void TAdvStringGrid::AddCheckBox(int col, int row, bool checked) {
  if (Cell *c = At(col, row)) {
    c->hasCheck = true;
    c->checked = checked;
  }
  Invalidate();
}
void TAdvStringGrid::RemoveCheckBox(int col, int row) {
  if (Cell *c = At(col, row)) c->hasCheck = false;
  Invalidate();
}
bool TAdvStringGrid::HasCheckBox(int col, int row) const {
  const Cell *c = At(col, row);
  return c && c->hasCheck;
}
bool TAdvStringGrid::CheckBoxState(int col, int row) const {
  const Cell *c = At(col, row);
  return c && c->hasCheck && c->checked;
}
void TAdvStringGrid::SetCheckBoxState(int col, int row, bool checked) {
  // The state is stored even where there is no check box, but CheckBoxState reports false there,
  // and AddCheckBox sets the state anew.
  if (Cell *c = At(col, row)) c->checked = checked;
  Invalidate();
}

void TAdvStringGrid::AddButton(int col, int row, int width, int height, const QString &caption) {
  if (Cell *c = At(col, row)) {
    // The button is constant and held by a shared pointer: a change means a new object, and copies
    // of the cell can share the old one. Negative sizes become 0.
    c->button = std::make_shared<const CellButton>(CellButton{std::max(0, width), std::max(0, height), caption});
  }
  Invalidate();
}
void TAdvStringGrid::RemoveButton(int col, int row) {
  if (Cell *c = At(col, row)) c->button.reset();
  Invalidate();
}
bool TAdvStringGrid::HasButton(int col, int row) const {
  const Cell *c = At(col, row);
  return c && c->button;
}

void TAdvStringGrid::SetCellWordWrap(int col, int row, bool on) {
  if (Cell *c = At(col, row)) c->wordWrap = on;
  Invalidate();
}
bool TAdvStringGrid::CellWordWrap(int col, int row) const {
  const Cell *c = At(col, row);
  return c && c->wordWrap;
}

void TAdvStringGrid::MergeCells(int col, int row, int spanX) {
  Cell *c = At(col, row);
  if (!c) return;
  // The merge ends at the last column: in a grid of 5 columns, a span of 4 from column 3 becomes
  // 2. The covered cells keep their contents, which show again after SplitCell.
  c->spanX = std::clamp(spanX, 1, colCount_ - col);
  // Once set, the flag survives SplitCell. It says a merge may exist, and a true value without one
  // merely costs BaseOfMerge its walk.
  if (c->spanX > 1) rows_[static_cast<std::size_t>(row)].mayHaveMerge = true;
  Invalidate();
}
void TAdvStringGrid::SplitCell(int col, int row) {
  if (Cell *c = At(col, row)) c->spanX = 1;
  Invalidate();
}

// The first that applies wins: the cell's own colour, the fixed colour, the row's colour, the
// band, the grid's colour. The row painter in paintEvent follows the same order with a running
// count for the bands, so a change here has to be made there too.
TColor TAdvStringGrid::CellBackground(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return Color();
  if (c->color != clNone) return c->color;
  if (row < fixedRows_ || col < fixedCols_) return fixedColor_;
  const TColor rc = RowColor(row);
  if (rc != clNone) return rc;
  if (banding_) {
    // Bands alternate over shown rows, so two neighbours on the screen still differ when a hidden
    // row lies between them.
    int ordinal = 0;  // shown data rows above this one
    for (int r = std::min(fixedRows_, RowCount()); r < row; ++r)
      if (RowHeight(r) > 0) ++ordinal;
    return ordinal % 2 == 0 ? bandPrimary_ : bandSecondary_;
  }
  return Color();
}

TColor TAdvStringGrid::CellTextColor(int col, int row) const {
  const Cell *c = At(col, row);
  if (c && c->fontColor != clNone) return c->fontColor;
  return FontColor();
}

bool TAdvStringGrid::IsSelected(int col, int row) const {
  // A bottom above the top is how an empty selection is written; SelectRows with a count of 0
  // produces it.
  if (sel_.Bottom < sel_.Top) return false;
  if (row < sel_.Top || row > sel_.Bottom) return false;
  if (rowSelect_) return true;
  return col >= sel_.Left && col <= sel_.Right;
}

// ---- painting ----------------------------------------------------------------------

void TAdvStringGrid::PaintCell(QPainter &painter, const QRect &rect, int col, int row,
                               bool withBackground) const {
  const Cell *c = At(col, row);
  if (!c || rect.isEmpty()) return;
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  if (withBackground) painter.fillRect(rect, ToQColor(CellBackground(col, row)));
  // Other devices, such as a printer, get a layout of their own made with their metrics, and no
  // selection colours. own must live until the end of the method, as layout may refer to it.
  const bool onScreen = painter.device() == viewport();
  const cellhtml::Layout own = onScreen ? cellhtml::Layout() : CellLayout(col, row, painter.device());
  const cellhtml::Layout &layout = onScreen ? ScreenLayout(col, row) : own;
  const bool selected =
      onScreen && showSelection_ && IsSelected(col, row) && row >= fixedRows_ && col >= fixedCols_;
  if (selected) painter.fillRect(rect, ToQColor(selectionColor_));
  const QColor text = ToQColor(selected ? selectionTextColor_ : CellTextColor(col, row));
  if (c->hasCheck) {
    const QRect box = CheckBoxRect(rect);
    painter.fillRect(box, Qt::white);
    painter.setPen(QColor(96, 96, 96));
    // One pixel less each way, because drawRect with a thin pen draws its right and bottom lines
    // just outside the given size.
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (c->checked) {
      QPen pen(QColor(0, 0, 0));
      pen.setWidth(2);
      painter.setPen(pen);
      painter.drawLine(box.left() + 3, box.center().y(), box.left() + 5, box.bottom() - 3);
      painter.drawLine(box.left() + 5, box.bottom() - 3, box.right() - 2, box.top() + 3);
    }
  }
  if (c->button) {
    const QRect b = ButtonRect(rect, *c);
    painter.fillRect(b, ToQColor(clBtnFace));
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(b.adjusted(0, 0, -1, -1));
    QFont bf = font();
    bf.setPixelSize(std::max(6, b.height()));
    painter.setFont(bf);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(b, Qt::AlignCenter, c->button->caption);
  }
  layout.Paint(painter, ContentOrigin(rect, *c, layout), text, ToQColor(urlColor_), true);
  painter.restore();
}

void TAdvStringGrid::paintEvent(QPaintEvent *e) {
  // Cleared before anything is drawn, so a change made during painting can ask for another paint.
  updatePending_ = false;
  FlushGeometry();
  QPainter p(viewport());
  // Only what is exposed: a grid sized to all its rows (a page that scrolls
  // as a whole) would otherwise lay out every cell on each paint.
  const QRect area = e->rect() & viewport()->rect();
  p.fillRect(area, palette().color(QPalette::Base));
  const QColor line = ToQColor(gridLineColor_);
  const int fr = std::min(fixedRows_, RowCount());
  const int fc = std::min(fixedCols_, colCount_);

  // Paints one row at the given y. bandOrdinal is the number of shown data rows above it, handed
  // in so that the rows need not be counted again for each cell.
  auto paintRow = [&](int r, int y, int bandOrdinal) {
    const int h = RowHeight(r);
    if (h <= 0) return;
    // scrolled columns first, fixed columns over them
    for (int pass = 0; pass < 2; ++pass) {
      const int from = pass == 0 ? fc : 0;
      const int to = pass == 0 ? colCount_ : fc;
      for (int c = from; c < to; ++c) {
        if (ColWidth(c) <= 0) continue;
        int bc, br;
        // Covered cells are left out; the first cell of the merge is painted over the width of all
        // the columns it spans.
        if (BaseOfMerge(c, r, bc, br)) continue;
        int w = 0;
        const Cell *cell = At(c, r);
        for (int k = c; k < std::min(colCount_, c + cell->spanX); ++k) w += ColWidth(k);
        const QRect rect(ColLeft(c), y, w, h);
        if (!rect.intersects(area)) continue;
        TColor bg;
        if (cell->color != clNone) {
          bg = cell->color;
        } else if (r < fr || c < fc) {
          bg = fixedColor_;
        } else if (rows_[static_cast<std::size_t>(r)].color != clNone) {
          bg = rows_[static_cast<std::size_t>(r)].color;
        } else if (banding_) {
          bg = bandOrdinal % 2 == 0 ? bandPrimary_ : bandSecondary_;
        } else {
          bg = Color();
        }
        p.fillRect(rect, ToQColor(bg));
        PaintCell(p, rect, c, r, false);
        p.setPen(line);
        const bool fixedCell = r < fr || c < fc;
        // Fixed cells get their lines even when lines are switched off for the data.
        if (vertLines_ || fixedCell) p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
        if (horzLines_ || fixedCell) p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
      }
    }
  };

  int y = 0;
  for (int r = 0; r < fr; ++r) {
    paintRow(r, y, 0);
    y += RowHeight(r);
  }
  const int dataTop = y;
  // Counting starts with the rows scrolled out above, so a row keeps its band colour while the
  // grid scrolls.
  int ordinal = 0;
  for (int r = fr; r < topRow_ && r < RowCount(); ++r)
    if (RowHeight(r) > 0) ++ordinal;
  // Keeps the data rows from being drawn over the fixed ones, and within the exposed area.
  p.setClipRect(QRect(0, dataTop, viewport()->width(), std::max(0, viewport()->height() - dataTop)) & area);
  int r = std::max(topRow_, fr);
  // These rows need no painting but still advance the band count and y, or the exposed rows would
  // get wrong colours and places.
  for (; r < RowCount() && y + RowHeight(r) <= area.top(); ++r) {  // rows above the exposed part
    if (RowHeight(r) > 0) ++ordinal;
    y += RowHeight(r);
  }
  for (; r < RowCount() && y <= area.bottom(); ++r) {
    paintRow(r, y, ordinal);
    if (RowHeight(r) > 0) ++ordinal;
    y += RowHeight(r);
  }
}

void TAdvStringGrid::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  // The stretch column comes first, because the range of the horizontal bar depends on the widths
  // it leaves.
  ApplyStretch();
  UpdateScrollBars();
}

void TAdvStringGrid::changeEvent(QEvent *e) {
  if (e->type() == QEvent::FontChange) {
    // A cell without a font of its own uses the widget's font, so kept sizes and layouts are out
    // of date. setFont ends up here as well.
    ++layoutGen_;
    Invalidate();
  }
  QAbstractScrollArea::changeEvent(e);
}

// ---- selection -------------------------------------------------------------------------

void TAdvStringGrid::SetRowSelect(bool on) {
  rowSelect_ = on;
  Invalidate();
}

void TAdvStringGrid::SetRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  row_ = row;
  // Selects from code and raises no event, in contrast to SelectCellByUser. With row selection the
  // range spans all the columns, while col_ stays where it was.
  sel_ = TGridRect{rowSelect_ ? 0 : col_, row, rowSelect_ ? colCount_ - 1 : col_, row};
  ScrollRowIntoView(row);
  Invalidate();
}

void TAdvStringGrid::SetCol(int col) {
  if (col < 0 || col >= colCount_) return;
  col_ = col;
  if (!rowSelect_) sel_ = TGridRect{col, row_, col, row_};
  Invalidate();
}

void TAdvStringGrid::SetSelection(const TGridRect &r) {
  // Stored as given, even when it is empty or reaches outside the grid. The current cell follows
  // only if the top row exists and the range is not empty.
  sel_ = r;
  if (r.Top <= r.Bottom && r.Top >= 0 && r.Top < RowCount()) {
    row_ = r.Top;
    col_ = std::clamp(r.Left, 0, colCount_ - 1);
  }
  Invalidate();
}

void TAdvStringGrid::SelectRows(int top, int count) {
  if (count <= 0) {
    // Bottom lies one above Top, the empty form IsSelected knows: (5, 0) gives rows 5 to 4,
    // whereas (5, 3) gives 5 to 7. The current row does not change here.
    sel_ = TGridRect{0, top, colCount_ - 1, top - 1};
  } else {
    sel_ = TGridRect{0, top, colCount_ - 1, top + count - 1};
    if (top >= 0 && top < RowCount()) row_ = top;
  }
  Invalidate();
}

void TAdvStringGrid::ScrollRowIntoView(int row) {
  if (row < fixedRows_ || row >= RowCount()) return;
  if (row < topRow_) {
    SetTopRow(row);
    return;
  }
  // scroll down until the row's bottom is inside the data area
  const int avail = DataAreaHeight();
  if (avail <= 0) return;
  int top = topRow_;
  // Height from row t down to the bottom of the wanted row. With rows of 20, an area of 70 and row
  // 1 on top, row 6 needs 120; the top moves to row 4, from where 60 fit. A row taller than the
  // area ends up as the top row.
  auto bottomOf = [&](int t) {
    int s = 0;
    for (int r = t; r <= row; ++r) s += RowHeight(r);
    return s;
  };
  while (top < row && bottomOf(top) > avail) ++top;
  if (top != topRow_) SetTopRow(top);
}

// Makes a cell current after a click or key press. The event comes last and only if the range
// really changed, and its handler may destroy the grid: nothing here touches a member afterwards,
// and a caller that goes on must check a QPointer.
void TAdvStringGrid::SelectCellByUser(int col, int row, bool raiseEvent) {
  const TGridRect before = sel_;
  row_ = row;
  col_ = col;
  sel_ = TGridRect{rowSelect_ ? 0 : col, row, rowSelect_ ? colCount_ - 1 : col, row};
  ScrollRowIntoView(row);
  Invalidate();
  const bool changed = before.Left != sel_.Left || before.Top != sel_.Top || before.Right != sel_.Right ||
                       before.Bottom != sel_.Bottom;
  if (raiseEvent && changed) Raise(OnSelectionChanged, this, sel_.Left, sel_.Top, sel_.Right, sel_.Bottom);
}

// Moves by shown rows and stops at the first or last of them, so Home and End can simply pass the
// row count. With row 3 hidden, one step down from row 2 leads to row 4. If nothing moves, no
// click is raised.
void TAdvStringGrid::MoveCurrentRow(int delta) {
  const int first = std::min(fixedRows_, RowCount() - 1);
  int r = row_;
  int steps = std::abs(delta);
  const int dir = delta > 0 ? 1 : -1;
  int target = r;
  while (steps > 0) {
    int next = target + dir;
    while (next >= first && next < RowCount() && RowHeight(next) <= 0) next += dir;
    if (next < first || next >= RowCount()) break;
    target = next;
    --steps;
  }
  if (target == row_ || target < first) return;
  QPointer<TAdvStringGrid> self(this);
  SelectCellByUser(col_, target, true);
  if (self) Raise(OnClick, this);
}

// ---- mouse and keyboard ------------------------------------------------------------------

void TAdvStringGrid::mousePressEvent(QMouseEvent *e) {
  FlushGeometry();
  QPointer<TAdvStringGrid> self(this);
  const QPoint pos = e->position().toPoint();
  if (editor_) EndEdit(true);
  setFocus(Qt::MouseFocusReason);
  Raise(OnMouseDown, this, e->button(), e->modifiers(), pos.x(), pos.y());
  if (!self) return;
  // The press is remembered by cell, link and button, and mouseReleaseEvent makes a click of it
  // only if the release fits. Old values are cleared before the test for the left button, so
  // another button leaves nothing behind.
  pressedAnchor_.clear();
  pressOnButton_ = false;
  pressCol_ = pressRow_ = -1;
  if (e->button() != Qt::LeftButton) return;
  // A column edge takes precedence over the cell beneath: no cell is recorded as pressed, so the
  // release that ends the drag does not count as a click.
  sizingCol_ = ColumnEdgeAt(pos.x(), pos.y());
  if (sizingCol_ >= 0) {
    sizingStartX_ = pos.x();
    sizingStartW_ = ColWidth(sizingCol_);
    return;
  }
  int col, row;
  if (!MouseToCell(pos.x(), pos.y(), col, row)) return;
  pressCol_ = col;
  pressRow_ = row;
  const Cell *c = At(col, row);
  if (c->button && ButtonRect(CellRect(col, row), *c).contains(pos)) {
    pressOnButton_ = true;
    return;
  }
  // Looked up before the selection changes, because selecting may scroll the grid and put another
  // cell under the pointer.
  pressedAnchor_ = AnchorAt(pos.x(), pos.y());
  if (row >= fixedRows_ && col >= fixedCols_) SelectCellByUser(col, row, true);
}

void TAdvStringGrid::mouseReleaseEvent(QMouseEvent *e) {
  QPointer<TAdvStringGrid> self(this);
  const QPoint pos = e->position().toPoint();
  Raise(OnMouseUp, this, e->button(), e->modifiers(), pos.x(), pos.y());
  if (!self) return;
  if (sizingCol_ >= 0 && e->button() == Qt::LeftButton) {
    sizingCol_ = -1;
    return;
  }
  if (e->button() != Qt::LeftButton || pressCol_ < 0) return;
  int col, row;
  const bool onCell = MouseToCell(pos.x(), pos.y(), col, row);
  // Copied and reset before the handlers run, so a press is used for one click at most.
  const int pc = pressCol_, pr = pressRow_;
  pressCol_ = pressRow_ = -1;
  if (!onCell || col != pc || row != pr) return;
  if (pressOnButton_) {
    pressOnButton_ = false;
    const Cell *c = At(col, row);
    if (c && c->button && ButtonRect(CellRect(col, row), *c).contains(pos))
      Raise(OnButtonClick, this, col, row);
    return;
  }
  // A local copy, since the handlers below may change or destroy the grid. The events come in a
  // fixed order: the cell click, the general click, then the link.
  const std::string anchor = pressedAnchor_;
  pressedAnchor_.clear();
  Raise(OnClickCell, this, row, col);
  if (!self) return;
  Raise(OnClick, this);
  if (!self) return;
  // Asked again after the handlers, which may have scrolled or refilled the grid. The link is
  // reported only if the same one still lies under the pointer.
  if (!anchor.empty() && AnchorAt(pos.x(), pos.y()) == anchor) {
    bool autoHandle = true;  // reported to the screen only: links are never opened here
    Raise(OnAnchorClick, this, row, col, anchor, autoHandle);
  }
}

void TAdvStringGrid::mouseDoubleClickEvent(QMouseEvent *e) {
  QPointer<TAdvStringGrid> self(this);
  Raise(OnDblClick, this);
  if (!self) return;
  int col, row;
  const QPoint pos = e->position().toPoint();
  if (MouseToCell(pos.x(), pos.y(), col, row)) BeginEdit(col, row);
}

void TAdvStringGrid::mouseMoveEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  if (sizingCol_ >= 0) {
    // Measured from the start of the drag, so rounding or limits do not add up. A column of 80
    // grabbed at x = 200 is 30 wide at 150 and 1 at 100; 0 would hide it and leave no edge to drag
    // back.
    SetColWidth(sizingCol_, std::max(1, sizingStartW_ + pos.x() - sizingStartX_));
    return;
  }
  if (ColumnEdgeAt(pos.x(), pos.y()) >= 0) {
    viewport()->setCursor(Qt::SplitHCursor);
    Raise(OnMouseMove, this, e->modifiers(), pos.x(), pos.y());
    return;
  }
  int col, row;
  bool hand = false;
  if (MouseToCell(pos.x(), pos.y(), col, row)) {
    const Cell *c = At(col, row);
    hand = !AnchorAt(pos.x(), pos.y()).empty() ||
           (c->button && ButtonRect(CellRect(col, row), *c).contains(pos));
  }
  viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  Raise(OnMouseMove, this, e->modifiers(), pos.x(), pos.y());
}

void TAdvStringGrid::wheelEvent(QWheelEvent *e) {
  FlushGeometry();
  QPointer<TAdvStringGrid> self(this);
  // A handler sets this to take the wheel step for itself; otherwise the base class scrolls as
  // usual.
  bool handled = false;
  const QPoint pos = e->position().toPoint();
  const int dy = e->angleDelta().y();
  if (dy > 0) Raise(OnMouseWheelUp, this, e->modifiers(), pos, handled);
  if (dy < 0) Raise(OnMouseWheelDown, this, e->modifiers(), pos, handled);
  if (!self) return;
  if (handled) {
    e->accept();
    return;
  }
  QAbstractScrollArea::wheelEvent(e);
}

// Translates Qt keys into Windows virtual key codes, which the key events hand to their handlers;
// F5 becomes 112 + 4 = 116. Keys without an entry give 0, and no key event is raised for them.
int TAdvStringGrid::WindowsKeyCode(int qtKey) {
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return 112 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return 46;
    default:
      return 0;
  }
}

void TAdvStringGrid::keyPressEvent(QKeyEvent *e) {
  FlushGeometry();
  if (editor_ && e->key() == Qt::Key_Escape) {  // from the editor: cancel
    EndEdit(false);
    e->accept();
    return;
  }
  QPointer<TAdvStringGrid> self(this);
  // Not const, because the handler may set it to 0 to swallow the key; the grid then leaves out
  // its own action.
  int key = WindowsKeyCode(e->key());
  if (key != 0) {
    Raise(OnKeyDown, this, key, e->modifiers());
    if (!self) return;
    if (key == 0) {
      e->accept();
      return;
    }
  }
  switch (e->key()) {
    case Qt::Key_Up:
      MoveCurrentRow(-1);
      break;
    case Qt::Key_Down:
      MoveCurrentRow(1);
      break;
    case Qt::Key_PageUp:
      MoveCurrentRow(-std::max(1, VisibleRowCount()));
      break;
    case Qt::Key_PageDown:
      MoveCurrentRow(std::max(1, VisibleRowCount()));
      break;
    case Qt::Key_Home:
      MoveCurrentRow(-RowCount());
      break;
    case Qt::Key_End:
      MoveCurrentRow(RowCount());
      break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int dir = e->key() == Qt::Key_Left ? -1 : 1;
      // With whole rows selected there is no current column to move, so the arrow keys scroll
      // sideways by the same 20 pixels as one step of the bar.
      if (rowSelect_) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dir * 20);
        break;
      }
      // Skips hidden columns. If no shown data column follows in that direction, the selection
      // stays and no event is raised.
      int c = col_ + dir;
      while (c >= fixedCols_ && c < colCount_ && ColWidth(c) <= 0) c += dir;
      if (c >= fixedCols_ && c < colCount_) {
        SelectCellByUser(c, row_, true);
        if (self) Raise(OnClick, this);
      }
      break;
    }
    case Qt::Key_F2:
      BeginEdit(col_, row_);
      break;
    default:
      // Keys the grid has no use for go to the base class and are not accepted here, so a parent
      // widget can still act on them.
      QAbstractScrollArea::keyPressEvent(e);
      return;
  }
  e->accept();
}

void TAdvStringGrid::keyReleaseEvent(QKeyEvent *e) {
  int key = WindowsKeyCode(e->key());
  if (key != 0) Raise(OnKeyUp, this, key, e->modifiers());
  QAbstractScrollArea::keyReleaseEvent(e);
}

QString TAdvStringGrid::HintAt(int x, int y) const {
  int col, row;
  if (!(hintShowCells_ || hintShowLargeText_) || !MouseToCell(x, y, col, row)) return {};
  const QRect rect = CellRect(col, row);
  const bool cutOff = ContentWidth(col, row) > rect.width() || ContentHeight(col, row) > rect.height();
  // With hintShowCells_ a hint appears for any cell with text; with hintShowLargeText_ alone, just
  // for one whose contents do not fit its rectangle in width or height.
  if (!hintShowCells_ && !cutOff) return {};
  const QString tip = PlainCellText(col, row);
  return tip.trimmed().isEmpty() ? QString() : tip;
}

bool TAdvStringGrid::viewportEvent(QEvent *e) {
  if (e->type() == QEvent::ToolTip) {
    auto *he = static_cast<QHelpEvent *>(e);
    const QString tip = HintAt(he->pos().x(), he->pos().y());
    if (tip.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(he->globalPos(), tip, viewport());
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

// ---- editing: lets the user select and copy a cell's text where the screen allows --------

void TAdvStringGrid::BeginEdit(int col, int row) {
  // Does nothing unless editing is switched on. The handler is asked next and may refuse or
  // destroy the grid, and a cell that is not visible gets no editor.
  if (!editing_ || !At(col, row)) return;
  QPointer<TAdvStringGrid> self(this);
  bool canEdit = true;
  Raise(OnCanEditCell, this, row, col, canEdit);
  if (!self || !canEdit) return;
  const QRect rect = CellRect(col, row);
  if (rect.isEmpty()) return;
  // A cell still being edited is finished and its text kept before the new editor replaces it.
  EndEdit(true);
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setFont(CellFont(col, row));
  // The editor shows the text without its markup, and line breaks become blanks because a
  // QLineEdit holds a single line. Text set this way does not count as modified.
  editor_->setText(PlainCellText(col, row).replace('\n', ' '));
  editor_->setGeometry(rect.adjusted(1, 1, -1, -1));
  editor_->selectAll();
  editCol_ = col;
  editRow_ = row;
  // Sent on Enter and also when the editor loses the focus, so clicking elsewhere keeps the text.
  connect(editor_, &QLineEdit::editingFinished, this, [this] { EndEdit(true); });
  editor_->show();
  editor_->setFocus();
}

void TAdvStringGrid::EndEdit(bool commit) {
  if (!editor_) return;
  QLineEdit *ed = editor_;
  // Cleared first, because hiding the editor takes its focus away and can send editingFinished
  // once more; the nested call then returns at the top.
  editor_ = nullptr;
  // only a real change replaces the cell's text (and its markup)
  if (commit && ed->isModified()) SetCellText(editCol_, editRow_, ed->text());
  ed->disconnect(this);
  ed->hide();
  // Deleted later and not at once, as this call may come from one of the editor's own signals,
  // which is still running.
  ed->deleteLater();
  editCol_ = editRow_ = -1;
  setFocus();
}
