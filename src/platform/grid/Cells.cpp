// The cell store: rows of cells (a long list's in the row pool), their texts,
// and rows added, removed and put in a new order with everything they hold.
#include <QPalette>
#include <QScrollBar>
#include <algorithm>
#include <iterator>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ByteOrder.h"
#include "GridInternal.h"

using namespace gridinternal;

// Keeps a grid's rows in rows_ and the bytes of their texts in texts_, where a cell holds just an
// offset and a length. Writing goes from SetCells through StoreText, which drops the old text,
// shares the one above if it is equal and appends otherwise. Dropped bytes add up in garbage_
// until CompactTexts copies the texts still shown into a new store. Rows from kPooledFrom on are
// created with cells from rowPool_, and UnpoolShortList takes them out again once the list is
// short. SetRowCount and RemoveRows end an open edit first and clamp the current row, selection
// and top row last.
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

TAdvStringGrid::~TAdvStringGrid() {
  // Read before the swap below empties rows_; trimming the heap is worth its cost only after a
  // long list.
  const bool wasLong = rows_.size() >= kPooledFrom;
  std::vector<RowData>().swap(rows_);  // with it the row pool's chunks
  texts_.Clear();
  ForgetEstimates();
  if (wasLong) GiveBackFreedMemory();
}

std::size_t TAdvStringGrid::CellStoreBytes() {
  return TRowPool::HeldInAll() + TCellTexts::HeldInAll();
}

void gridinternal::GiveBackFreedMemory() noexcept {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

void gridinternal::KeepHeapsTrimmed() noexcept {
#ifdef __GLIBC__
  // The static's initializer runs once for the whole process, even when several threads get here
  // together, and mallopt's settings apply process-wide.
  static const bool once = [] {
    // Setting the trim limit also fixes the limit from which blocks are
    // mapped on their own at 128 KB, so every sort's or sizing's scratch
    // vector of a long list would be mapped and faulted in afresh. Large
    // blocks stay in the heap, where they are reused; its end is trimmed.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    return true;
  }();
  (void)once;
#endif
}

// A long fill frees what was built for it once it is written: given back
// when the event loop turns.
void TAdvStringGrid::GiveBackAfterFill() {
  // A fill that adds rows one at a time comes here for each of them; the flag lets one trim serve
  // all calls made before the event loop turns. The queued call has the grid as its context, so Qt
  // drops it if the grid is destroyed first.
  if (giveBackQueued_) return;
  giveBackQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        giveBackQueued_ = false;
        GiveBackFreedMemory();
      },
      Qt::QueuedConnection);
}

// ---- cells ------------------------------------------------------------------

const TAdvStringGrid::Cell *TAdvStringGrid::At(int col, int row) const {
  // Null for a place outside the grid, which callers use as their range check. The pointer goes
  // stale when rows or columns are added, removed or moved.
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

TAdvStringGrid::Cell *TAdvStringGrid::At(int col, int row) {
  if (row < 0 || row >= RowCount() || col < 0 || col >= colCount_) return nullptr;
  return &rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(col)];
}

// Pooled rows can end up in a short list: with 300 rows, removing the first 200 brings row 256
// down to row 56, its cells still in the pool. They are moved to vectors built without the pool.
// The Live() test spares lists that hold nothing there the walk.
void TAdvStringGrid::UnpoolShortList() {
  if (rows_.size() >= kPooledFrom || rowPool_.Live() == 0) return;
  for (RowData &r : rows_)
    if (r.cells.get_allocator().pool)
      r.cells = CellVector(std::make_move_iterator(r.cells.begin()), std::make_move_iterator(r.cells.end()));
}

std::string TAdvStringGrid::Cells(int col, int row) const {
  return std::string(CellView(col, row));
}

// The view points into texts_, so it must not be kept across a change of texts: a compaction or
// ClearAll frees the bytes under it. Cells gives a copy that lasts.
std::string_view TAdvStringGrid::CellView(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? TextOf(*c) : std::string_view();
}

void TAdvStringGrid::SetCells(int col, int row, const std::string &text) {
  Cell *c = At(col, row);
  // An equal text returns early, so rewriting a cell with what it shows adds no garbage, keeps its
  // estimate and causes no repaint.
  if (!c || TextOf(*c) == text) return;
  StoreText(col, row, *c, text);
  ForgetEstimate(col, row);
  Invalidate();
}

// The bytes are copied into the text store either way, so there is no string buffer worth taking
// over.
void TAdvStringGrid::SetCells(int col, int row, std::string &&text) {
  SetCells(col, row, static_cast<const std::string &>(text));
}

// ---- the text store -----------------------------------------------------------

// A text equal to the one above it in its column is stored once: a list's
// rows in their first order repeat makers, groups and their supplies.
void TAdvStringGrid::StoreText(int col, int row, Cell &c, std::string_view text) {
  // Dropped first, so that the compaction further down does not copy the text being replaced. The
  // new text must not be a view into texts_, since that compaction may free what it points to.
  DropText(c);
  if (text.empty()) return;
  if (row > 0) {
    const Cell &above = rows_[static_cast<std::size_t>(row) - 1].cells[static_cast<std::size_t>(col)];
    // Only the next row up is compared, lengths first because that is cheap. A column filled
    // downwards with A, A, B, A stores three texts: the second A is shared, the last one is not.
    if (above.length == text.size() && TextOf(above) == text) {
      c.text = above.text;
      c.length = above.length;
      return;
    }
  }
  // Before the new text is added, while this cell is empty: the compaction gives each cell a new
  // offset, and one taken from the old store would be wrong.
  CompactTextsIfWasteful();
  c.text = texts_.Add(text);
  c.length = static_cast<std::uint32_t>(text.size());
}

void TAdvStringGrid::DropText(Cell &c) {
  // If three cells share one text of 10 bytes and all are dropped, garbage_ grows by 30. The count
  // can thus run ahead of the real waste, which only makes a compaction come sooner.
  garbage_ += c.length;  // counted whole even where the bytes are shared
  c.text = c.length = 0;
}

void TAdvStringGrid::DropTexts(std::size_t fromRow, std::size_t toRow) {
  for (std::size_t r = fromRow; r < toRow && r < rows_.size(); ++r)
    for (Cell &c : rows_[r].cells) DropText(c);
}

// When most of the store is texts no cell shows any more, the texts shown
// are copied into a new one and the old one goes back to the system.
void TAdvStringGrid::CompactTextsIfWasteful() {
  constexpr std::size_t kSmallWaste = 64u << 10;
  // With 200 KB stored, 90 KB of garbage is left alone (180 is below 200) and 100 KB starts a
  // compaction. Below 64 KB the copying is not worth it, whatever the share.
  if (garbage_ < kSmallWaste || garbage_ * 2 < texts_.Stored()) return;
  try {
    CompactTexts();
  } catch (const std::bad_alloc &) {
    // the old store stays as it is
  }
}

// Everything that may throw happens before the first cell is changed, which is what lets the
// caller carry on with the old store after std::bad_alloc. Texts shared with the cell above stay
// shared; without that test each repeat would be written out again.
void TAdvStringGrid::CompactTexts() {
  TCellTexts fresh;
  std::vector<std::uint32_t> offsets;  // every cell's new place, row by row; nothing changes until all are
  offsets.reserve(rows_.size() * static_cast<std::size_t>(colCount_));
  for (std::size_t r = 0; r < rows_.size(); ++r)
    for (std::size_t c = 0; c < rows_[r].cells.size(); ++c) {
      const Cell &cell = rows_[r].cells[c];
      const std::size_t i = offsets.size();
      if (r > 0 && cell.length > 0) {
        const Cell &above = rows_[r - 1].cells[c];
        if (above.text == cell.text && above.length == cell.length) {
          // Each cell before this one has pushed exactly one offset, so going back by the length
          // of the row above lands on the same column there. With 3 columns, row 2 column 1 has i
          // = 7, and 7 - 3 = 4 is row 1 column 1.
          offsets.push_back(offsets[i - rows_[r - 1].cells.size()]);  // the cell above
          continue;
        }
      }
      // Empty cells get 0 as a filler to keep the numbering whole; View does not look at the
      // offset when the length is 0.
      offsets.push_back(cell.length > 0 ? fresh.Add(TextOf(cell)) : 0);
    }
  std::size_t i = 0;
  // Has to walk the cells in the same order as the loop that filled offsets.
  for (RowData &row : rows_)
    for (Cell &cell : row.cells) cell.text = offsets[i++];
  // After the swap fresh holds the old bytes and frees them on return, so TextOf must not be
  // needed for the old offsets any more.
  texts_.Swap(fresh);
  garbage_ = 0;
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

// A row outside the grid gives colCount_ empty strings, not an empty vector.
std::vector<std::string> TAdvStringGrid::RowTexts(int row) const {
  std::vector<std::string> out;
  for (int c = 0; c < colCount_; ++c) out.push_back(Cells(c, row));
  return out;
}

// Texts beyond the last column are ignored, and columns without a text keep what they have.
void TAdvStringGrid::SetRowTexts(int row, const std::vector<std::string> &texts) {
  for (int c = 0; c < colCount_ && c < static_cast<int>(texts.size()); ++c)
    SetCells(c, row, texts[static_cast<std::size_t>(c)]);
}

void TAdvStringGrid::ClearRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  RowData &r = rows_[static_cast<std::size_t>(row)];
  for (int c = 0; c < colCount_; ++c) {
    // Before the cell is reset: afterwards its length is gone and the bytes would be missing from
    // garbage_.
    DropText(r.cells[static_cast<std::size_t>(c)]);
    r.cells[static_cast<std::size_t>(c)] = Cell();
    ForgetEstimate(c, row);
  }
  r.color = clNone;
  Invalidate();
}

void TAdvStringGrid::ClearAll() {
  // No DropText here, because the whole store is cleared below and garbage_ starts again at 0. The
  // number of rows and their heights stay.
  for (RowData &r : rows_) {
    for (Cell &c : r.cells) c = Cell();
    r.color = clNone;
  }
  texts_.Clear();
  garbage_ = 0;
  ClearStyles();
  ForgetEstimates();
  Invalidate();
}

QString TAdvStringGrid::PlainCellText(int col, int row) const {
  return cellhtml::PlainText(cellhtml::Parse(CellText(col, row)));
}

// ---- rows and columns --------------------------------------------------------

void TAdvStringGrid::SetColCount(int n) {
  n = std::max(1, n);
  if (n == colCount_) return;
  // The editor remembers its cell by column and row, which may be about to disappear, so what was
  // typed is discarded.
  EndEdit(false);
  // While the cells still exist: resizing the rows destroys their lengths, and with them the count
  // of wasted bytes.
  for (RowData &r : rows_)
    for (std::size_t c = static_cast<std::size_t>(n); c < r.cells.size(); ++c) DropText(r.cells[c]);
  colCount_ = n;
  colWidths_.resize(static_cast<std::size_t>(n), defaultColWidth_);
  for (RowData &r : rows_) r.cells.resize(static_cast<std::size_t>(n));
  ForgetEstimates();
  CompactTextsIfWasteful();
  col_ = std::min(col_, n - 1);
  sel_.Left = std::min(sel_.Left, n - 1);
  sel_.Right = std::min(sel_.Right, n - 1);
  ++layoutGen_;
  ApplyStretch();
  UpdateGeometryLater();
}

void TAdvStringGrid::SetRowCount(int n) {
  // At least one row remains, which the many uses of RowCount() - 1 as a valid index rely on.
  n = std::max(1, n);
  if (n == RowCount()) return;
  EndEdit(false);
  const std::size_t old = rows_.size();
  if (static_cast<std::size_t>(n) < old) {
    sharedLayouts_.clear();  // a list starts again: the old rows' texts go
    DropTexts(static_cast<std::size_t>(n), old);
  }
  rows_.resize(static_cast<std::size_t>(n));
  if (static_cast<std::size_t>(n) < old) DropUnusedStylesIfMany();
  CompactTextsIfWasteful();
  // Shrinking a long list counts too, since that is when most memory comes free.
  if (rows_.size() >= kPooledFrom || old >= kPooledFrom) {
    KeepHeapsTrimmed();
    GiveBackAfterFill();
  }
  // Reserves in one go for the new rows that will be pooled: going from 100 to 1000 rows that is
  // 744, from 500 to 1000 it is 500.
  if (rows_.size() > std::max(old, kPooledFrom)) {
    // Rounded up to a multiple of 16: a row of 60 bytes counts as 64, one of 64 stays 64.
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
  // Even the rows kept by a cut to fewer than 256 can be pooled ones, because sorting moves rows
  // together with their cells.
  UnpoolShortList();
  row_ = std::min(row_, n - 1);
  sel_.Top = std::min(sel_.Top, n - 1);
  sel_.Bottom = std::min(sel_.Bottom, n - 1);
  // The top row is a data row where there is one; with fewer rows than fixedRows_ it is the last
  // row.
  topRow_ = std::clamp(topRow_, std::min(fixedRows_, n - 1), n - 1);
  UpdateGeometryLater();
}

void TAdvStringGrid::SetFixedRows(int n) {
  // Not limited to the number of rows, as the rows may be added later; hence the std::min with
  // RowCount() wherever it is used.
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
  // A row equal to RowCount() is allowed and appends.
  row = std::clamp(row, 0, RowCount());
  EndEdit(false);
  RowData fresh;
  fresh.cells.assign(static_cast<std::size_t>(colCount_), Cell());
  fresh.height = defaultRowHeight_;
  rows_.insert(rows_.begin() + row, static_cast<std::size_t>(count), fresh);
  ForgetEstimates();
  ++layoutGen_;
  UpdateGeometryLater();
}

void TAdvStringGrid::RemoveRows(int row, int count) {
  if (row < 0 || row >= RowCount() || count <= 0) return;
  EndEdit(false);
  count = std::min(count, RowCount() - row);
  // Before the erase, so that the lengths can still be counted as garbage.
  DropTexts(static_cast<std::size_t>(row), static_cast<std::size_t>(row + count));
  rows_.erase(rows_.begin() + row, rows_.begin() + row + count);
  ForgetEstimates();
  CompactTextsIfWasteful();
  // Removing all rows leaves one blank row, keeping the rule that a grid has at least one.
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
  // Swaps cells, height and colour as one. The texts stay where they are, since the offsets mean
  // the same in whichever row they stand.
  std::swap(rows_[static_cast<std::size_t>(a)], rows_[static_cast<std::size_t>(b)]);
  ForgetEstimates();
  if (std::min(a, b) < fixedRows_) ++layoutGen_;  // a row crossed into or out of the fixed font
  // exchange sorts call this often: scrolling only changes with the heights
  if (sameHeight)
    Invalidate();
  else
    UpdateGeometryLater();
}

// The order lists grid rows, not positions from 0, and must name each data row exactly once;
// otherwise nothing changes. With one fixed row and four rows in all, 3, 1, 2 puts row 3 first,
// while 1, 1, 2 is refused.
void TAdvStringGrid::ReorderRows(const std::vector<int> &order) {
  const int first = std::min(fixedRows_, RowCount());
  if (static_cast<int>(order.size()) != RowCount() - first) return;
  std::vector<char> seen(order.size(), 0);
  for (int r : order) {
    if (r < first || r >= RowCount() || seen[static_cast<std::size_t>(r - first)]) return;
    seen[static_cast<std::size_t>(r - first)] = 1;
  }
  EndEdit(false);
  // The rows are moved aside first, because writing them straight into place would overwrite rows
  // not yet taken.
  std::vector<RowData> moved;
  moved.reserve(order.size());
  for (int r : order) moved.push_back(std::move(rows_[static_cast<std::size_t>(r)]));
  std::move(moved.begin(), moved.end(), rows_.begin() + first);
  ForgetEstimates();
  UpdateGeometryLater();
}

void TAdvStringGrid::SortByColumn(int col) {
  if (col < 0 || col >= colCount_) return;
  const int first = std::min(fixedRows_, RowCount());
  // Views instead of copies: the texts are not touched until the order has been worked out.
  std::vector<std::string_view> keys;
  keys.reserve(rows_.size() - static_cast<std::size_t>(first));
  for (int r = first; r < RowCount(); ++r) keys.push_back(CellView(col, r));
  SortByKeys(keys);
}

// The text at index i belongs to row first + i, and a list of another length is ignored.
void TAdvStringGrid::SortByKeys(const std::vector<std::string_view> &texts) {
  const int first = std::min(fixedRows_, RowCount());
  if (texts.size() != rows_.size() - static_cast<std::size_t>(first)) return;
  std::vector<int> order = StableByteOrder(texts);
  // From positions in texts to grid rows: with one fixed row, the keys b, a, c give 1, 0, 2, which
  // become rows 2, 1, 3.
  for (int &r : order) r += first;
  ReorderRows(order);
}
