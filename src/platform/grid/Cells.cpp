// The cell store: rows of cells (a long list's in the row pool), their texts,
// and rows added, removed and put in a new order with everything they hold.
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <iterator>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ByteOrder.h"
#include "GridInternal.h"

using namespace gridinternal;

TAdvStringGrid::TAdvStringGrid(QWidget *parent) : QAbstractScrollArea(parent) {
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
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

TAdvStringGrid::Cell *TAdvStringGrid::At(int col, int row) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

void TAdvStringGrid::UnpoolShortList() {
  if (rows_.size() >= kPooledFrom || rowPool_.Live() == 0) return;
  for (RowData &r : rows_)
    if (r.cells.get_allocator().pool)
      r.cells = CellVector(std::make_move_iterator(r.cells.begin()), std::make_move_iterator(r.cells.end()));
}

std::string TAdvStringGrid::Cells(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? c->text : std::string();
}

void TAdvStringGrid::SetCells(int col, int row, const std::string &text) {
  Cell *c = At(col, row);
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
  for (int c = 0; c < colCount_ && c < static_cast<int>(texts.size()); ++c)
    SetCells(c, row, texts[static_cast<std::size_t>(c)]);
}

void TAdvStringGrid::ClearRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  RowData &r = rows_[static_cast<std::size_t>(row)];
  for (Cell &c : r.cells) c = Cell();
  r.color = clNone;
  Invalidate();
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

// ---- rows and columns --------------------------------------------------------

void TAdvStringGrid::SetColCount(int n) {
  n = std::max(1, n);
  if (n == colCount_) return;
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

void TAdvStringGrid::SetRowCount(int n) {
  n = std::max(1, n);
  if (n == RowCount()) return;
  EndEdit(false);
  const std::size_t old = rows_.size();
  if (static_cast<std::size_t>(n) < old) sharedLayouts_.clear();  // a list starts again: the old rows' texts go
  rows_.resize(static_cast<std::size_t>(n));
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
  topRow_ = std::clamp(topRow_, std::min(fixedRows_, n - 1), n - 1);
  UpdateGeometryLater();
}

void TAdvStringGrid::SetFixedRows(int n) {
  fixedRows_ = std::max(0, n);
  topRow_ = std::min(fixedRows_, RowCount() - 1);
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
  std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  if (std::min(a, b) < fixedRows_) ++layoutGen_;  // a row crossed into or out of the fixed font
  // exchange sorts call this often: scrolling only changes with the heights
  if (sameHeight)
    Invalidate();
  else
    UpdateGeometryLater();
}

void TAdvStringGrid::ReorderRows(const std::vector<int> &order) {
  const int first = std::min(fixedRows_, RowCount());
  if (static_cast<int>(order.size()) != RowCount() - first) return;
  std::vector<char> seen(order.size(), 0);
  for (int r : order) {
    if (r < first || r >= RowCount() || seen[static_cast<std::size_t>(r - first)]) return;
    seen[static_cast<std::size_t>(r - first)] = 1;
  }
  EndEdit(false);
  std::vector<RowData> moved;
  moved.reserve(order.size());
  for (int r : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(r)]));
  std::move(moved.begin(), moved.end(), rows_.begin() + first);
  UpdateGeometryLater();
}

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
  if (texts.size() != rows_.size() - static_cast<std::size_t>(first)) return;
  std::vector<int> order = StableByteOrder(texts);
  for (int &r : order) r += first;
  ReorderRows(order);
}
