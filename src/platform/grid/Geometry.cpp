// Column widths, row heights, the stretch column, scrolling and where a cell
// lies on screen.
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <climits>

#include "AdvStringGrid.h"

// Turns column widths, row heights and the scroll position (topRow_ for rows, hOffset_ in pixels
// for columns) into scroll bar ranges, cell rectangles and the cell under a point. Size changes go
// through UpdateGeometryLater, which queues one update, and code that needs current values sooner
// calls FlushGeometry. UpdateScrollBars carries the position to the bars and scrollContentsBy
// carries a bar's move back; inScrollUpdate_ keeps the two from answering each other. A row height
// or column width of 0 means hidden.
void TAdvStringGrid::UpdateGeometryLater() {
  // The scroll bars walk every row: a fill of many rows updates them once.
  if (!geometryPending_) {
    geometryPending_ = true;
    QMetaObject::invokeMethod(this, [this] { FlushGeometry(); }, Qt::QueuedConnection);
  }
  Invalidate();
}

void TAdvStringGrid::FlushGeometry() const {
  // Const readers need the pending update too, hence the cast. The queued call then finds the flag
  // cleared and does nothing.
  if (geometryPending_) const_cast<TAdvStringGrid *>(this)->UpdateScrollBars();
}

int TAdvStringGrid::ColWidth(int col) const {
  if (col < 0 || col >= colCount_) return 0;
  return colWidths_[static_cast<std::size_t>(col)];
}

void TAdvStringGrid::SetColWidth(int col, int width) {
  if (col < 0 || col >= colCount_) return;
  width = std::max(0, width);
  const int sc = stretchColumn_ == kStretchLast ? colCount_ - 1 : stretchColumn_;
  colWidths_[static_cast<std::size_t>(col)] = width;
  // For the stretch column the width given becomes its new minimum. For another column the room
  // left has changed, so the stretch column is fitted again.
  if (col == sc)
    stretchMin_ = width;  // kept as given until the room changes
  else
    ApplyStretch();
  UpdateGeometryLater();
}

int TAdvStringGrid::RowHeight(int row) const {
  if (row < 0 || row >= RowCount()) return 0;
  return rows_[static_cast<std::size_t>(row)].height;
}

void TAdvStringGrid::SetRowHeight(int row, int height) {
  if (row < 0 || row >= RowCount()) return;
  // A height of 0 hides the row; negative values are taken as 0.
  rows_[static_cast<std::size_t>(row)].height = std::max(0, height);
  UpdateGeometryLater();
}

void TAdvStringGrid::SetDefaultRowHeight(int h) {
  defaultRowHeight_ = std::max(0, h);
  // Also replaces heights set for single rows.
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
  // The width the column has at this moment becomes the least it will shrink to.
  if (sc >= 0 && sc < colCount_) stretchMin_ = colWidths_[static_cast<std::size_t>(sc)];
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::LayOutNow() {
  // Setting the margins lays the bars and the viewport out by the ranges. A
  // grid not shown yet has its size, but Qt lays its viewport out only at its
  // first show: until then the ranges and the stretch column follow the
  // viewport's old size. So: the viewport first, then the ranges its height
  // gives, then the bars they need.
  setViewportMargins(viewportMargins());
  UpdateScrollBars();
  setViewportMargins(viewportMargins());
  ApplyStretch();
  UpdateScrollBars();
}

// The stretch column takes the room the other columns leave, never less than
// the width it was given; a hidden stretch column stays hidden.
void TAdvStringGrid::ApplyStretch() {
  const int sc = stretchColumn_ == kStretchLast ? colCount_ - 1 : stretchColumn_;
  // A stretch column outside the grid means that no column stretches.
  if (sc < 0 || sc >= colCount_) return;
  if (colWidths_[static_cast<std::size_t>(sc)] == 0) return;
  FlushGeometry();  // the room left depends on whether the scroll bars show
  long others = 0;
  for (int c = 0; c < colCount_; ++c)
    if (c != sc) others += colWidths_[static_cast<std::size_t>(c)];
  const long avail = static_cast<long>(viewport()->width()) - others;
  // In a viewport 500 wide with a minimum of 100, other columns of 380 leave 120, which is taken.
  // Others of 450 leave 50, so the column stays at 100 and the grid scrolls.
  const int w = static_cast<int>(std::max<long>(stretchMin_, avail));
  // At least 1, since a width of 0 would count as hidden and the column would not be stretched
  // again.
  colWidths_[static_cast<std::size_t>(sc)] = std::max(1, w);
}

int TAdvStringGrid::DataAreaHeight() const {
  int fixed = 0;
  for (int r = 0; r < std::min(fixedRows_, RowCount()); ++r) fixed += RowHeight(r);
  return std::max(0, viewport()->height() - fixed);
}

int TAdvStringGrid::VisibleRowCount() const {
  if (defaultRowHeight_ <= 0) return 0;
  // Reckoned with the default height, not the rows' own, and without a partly shown row: 205
  // pixels at 20 a row give 10.
  return DataAreaHeight() / defaultRowHeight_;
}

// The greatest top row that still fills the data area (or the first data row
// when everything fits).
int TAdvStringGrid::MaxTopRow() const {
  const int first = std::min(fixedRows_, RowCount() - 1);
  const int avail = DataAreaHeight();
  int sum = 0;
  int top = RowCount() - 1;
  // Adds up heights from the last row upwards until the next one no longer fits. Ten rows of 20
  // with one fixed and 70 pixels of room: rows 9, 8 and 7 make 60, row 6 would make 80, so the
  // answer is 7. Hidden rows pass without using room, and a last row taller than the area is still
  // returned.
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

bool TAdvStringGrid::HorizontalScrollBarShown() const {
  FlushGeometry();
  if (scrollBars_ != ScrollBars::Both && scrollBars_ != ScrollBars::Horizontal) return false;
  // Worked out from the widths instead of asking the bar itself.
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
  // Setting a bar's range or value can call scrollContentsBy, and a bar that appears or goes can
  // resize the viewport; both lead back into this class while the values are half set.
  if (inScrollUpdate_) return;
  inScrollUpdate_ = true;
  geometryPending_ = false;
  const int first = std::min(fixedRows_, RowCount());
  const int maxTop = MaxTopRow();
  int maxOrdinal = 0, topOrdinal = 0;
  for (int r = first; r < RowCount(); ++r) {
    if (RowHeight(r) <= 0) continue;
    // Both counts are of shown rows, so they are positions on the bar and not row numbers. With
    // data rows 1 to 9 and maxTop 7 the range is 0 to 6; if row 3 is hidden, 0 to 5.
    if (r < maxTop) ++maxOrdinal;
    if (r < topRow_) ++topOrdinal;
  }
  QScrollBar *v = verticalScrollBar();
  v->setRange(0, maxOrdinal);
  v->setPageStep(std::max(1, VisibleRowCount()));
  v->setValue(std::min(topOrdinal, maxOrdinal));

  int fixedW = 0;
  for (int c = 0; c < std::min(fixedCols_, colCount_); ++c) fixedW += ColWidth(c);
  long total = 0;
  for (int c = std::min(fixedCols_, colCount_); c < colCount_; ++c) total += ColWidth(c);
  const long avail = std::max(0, viewport()->width() - fixedW);
  QScrollBar *h = horizontalScrollBar();
  // The fixed columns do not scroll, so they are left out of both sides: a viewport of 400 with 50
  // fixed leaves 350, and 600 of other columns can then scroll by 250.
  const int hMax = static_cast<int>(std::max<long>(0, total - avail));
  h->setRange(0, hMax);
  h->setPageStep(static_cast<int>(std::max<long>(1, avail)));
  // Widening the viewport or narrowing columns may leave the old offset past the new end.
  hOffset_ = std::clamp(hOffset_, 0, hMax);
  h->setValue(hOffset_);
  inScrollUpdate_ = false;
}

void TAdvStringGrid::scrollContentsBy(int, int) {
  // UpdateScrollBars sets the bars from topRow_ and hOffset_; reading them back in the middle of
  // that would overwrite the position with a half-updated one.
  if (inScrollUpdate_) return;
  const int ordinal = verticalScrollBar()->value();
  const int first = std::min(fixedRows_, RowCount() - 1);
  int seen = 0, top = first;
  // The way back from a bar position to a row, skipping hidden rows. With data rows from 1 and row
  // 2 hidden, position 2 passes rows 1 and 3 and stops at row 4. A position past the end gives the
  // last shown row.
  for (int r = first; r < RowCount(); ++r) {
    if (RowHeight(r) <= 0) continue;
    top = r;
    if (seen == ordinal) break;
    ++seen;
  }
  topRow_ = top;
  hOffset_ = horizontalScrollBar()->value();
  // The editor was placed over its cell's old rectangle and does not move with the rows, so it is
  // closed and its text kept.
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
  // Scrolled columns may start beneath the fixed ones: with 50 pixels fixed and an offset of 30,
  // the first of them begins at 20.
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
  // INT_MIN marks a data row scrolled off above, which callers must test before calculating with
  // the result. Rows below the viewport still get their true position.
  if (row < topRow_) return INT_MIN;
  for (int r = 0; r < fr; ++r) y += RowHeight(r);
  for (int r = topRow_; r < row; ++r) y += RowHeight(r);
  return y;
}

bool TAdvStringGrid::BaseOfMerge(int col, int row, int &baseCol, int &baseRow) const {
  if (!At(col, row)) return false;
  const RowData &rd = rows_[static_cast<std::size_t>(row)];
  // Spares the walk to the left for rows that hold no merged cell.
  if (!rd.mayHaveMerge) return false;
  for (int c = col - 1; c >= 0; --c) {
    const int span = StyleOf(rd.cells[static_cast<std::size_t>(c)]).spanX;
    // A cell at column 2 with spanX 3 covers columns 2 to 4: for column 4, 2 + 3 = 5 is greater
    // and it is the base; for column 5 it is not.
    if (span > 1 && c + span > col) {
      baseCol = c;
      baseRow = row;
      return true;
    }
  }
  return false;
}

QRect TAdvStringGrid::CellRect(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return {};
  int bc, br;
  // The base lies further left each time, so this recursion ends.
  if (BaseOfMerge(col, row, bc, br)) return CellRect(bc, br);
  const int top = RowTop(row);
  if (top == INT_MIN || RowHeight(row) <= 0) return {};
  int width = 0;
  // A span reaching past the last column is cut off there.
  for (int k = col; k < std::min(colCount_, col + StyleOf(*c).spanX); ++k) width += ColWidth(k);
  if (width <= 0) return {};
  const QRect r(ColLeft(col), top, width, RowHeight(row));
  // A cell partly in view gives its whole rectangle, not the visible part.
  if (!r.intersects(viewport()->rect())) return {};
  return r;
}

bool TAdvStringGrid::MouseToCell(int x, int y, int &col, int &row) const {
  col = row = -1;
  if (x < 0 || y < 0 || x >= viewport()->width() || y >= viewport()->height()) return false;
  // row
  int yy = 0, found = -1;
  const int fr = std::min(fixedRows_, RowCount());
  for (int r = 0; r < fr && found < 0; ++r) {
    if (y >= yy && y < yy + RowHeight(r)) found = r;
    yy += RowHeight(r);
  }
  // Data rows are laid out from topRow_ directly below the fixed ones, as in RowTop. Hidden rows
  // have no height and cannot match; a point below the last row finds nothing.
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
  // Merges run only across, so the row stays and just the column moves to the base cell.
  if (BaseOfMerge(fcol, found, bc, br)) fcol = bc;
  col = fcol;
  row = found;
  return true;
}

void TAdvStringGrid::resizeEvent(QResizeEvent *e) {
  QAbstractScrollArea::resizeEvent(e);
  // Before the scroll bars, whose horizontal range depends on the stretched width.
  ApplyStretch();
  UpdateScrollBars();
}
