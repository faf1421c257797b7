// Selection, mouse and keyboard, hints, and the user's column sizing.
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

#include "AdvStringGrid.h"
#include "GridInternal.h"

using namespace gridinternal;

namespace {

// The scroll box a grid sits in when a page sizes it to all its rows (the
// pages that stack their lists): such a grid never scrolls itself.
QScrollArea *EnclosingScrollBox(const QWidget *grid) {
  for (QWidget *w = grid->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (auto *box = qobject_cast<QScrollArea *>(w); box && box->widget() && box->widget()->isAncestorOf(grid))
      return box;
  return nullptr;
}

}  // namespace

void TAdvStringGrid::SetRowSelect(bool on) {
  rowSelect_ = on;
  Invalidate();
}

void TAdvStringGrid::SetRow(int row) {
  if (row < 0 || row >= RowCount()) return;
  row_ = row;
  sel_ = TGridRect{rowSelect_ ? 0 : col_, row, rowSelect_ ? colCount_ - 1 : col_, row};
  ScrollRowIntoView(row);
  Invalidate();
}

void TAdvStringGrid::SetSelection(const TGridRect &r) {
  sel_ = r;
  if (r.Top <= r.Bottom && r.Top >= 0 && r.Top < RowCount()) {
    row_ = r.Top;
    col_ = std::clamp(r.Left, 0, colCount_ - 1);
  }
  Invalidate();
}

void TAdvStringGrid::SelectRows(int top, int count) {
  if (count <= 0) {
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
  auto bottomOf = [&](int t) {
    int s = 0;
    for (int r = t; r <= row; ++r) s += RowHeight(r);
    return s;
  };
  while (top < row && bottomOf(top) > avail) ++top;
  if (top != topRow_) SetTopRow(top);
}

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

int TAdvStringGrid::KeyPageRows(int dir) const {
  int shown = DataAreaHeight();
  if (const QScrollArea *box = EnclosingScrollBox(this)) shown = std::min(shown, box->viewport()->height());
  // By the rows' own heights: the lists' rows are mostly two lines high.
  int rows = 0, height = 0;
  for (int r = row_ + dir; r >= fixedRows_ && r < RowCount(); r += dir) {
    const int h = RowHeight(r);
    if (h <= 0) continue;
    if (height + h > shown) break;
    height += h;
    ++rows;
  }
  return std::max(1, rows);
}

void TAdvStringGrid::ShowRowInScrollBox(int row) {
  QScrollArea *box = EnclosingScrollBox(this);
  const int top = row >= 0 && row < RowCount() ? RowTop(row) : INT_MIN;
  if (!box || top == INT_MIN) return;
  QWidget *content = box->widget();
  const int rowTop = viewport()->mapTo(content, QPoint(0, top)).y();
  const int bottom = rowTop + std::max(0, RowHeight(row));
  // The first data row brings back what stands above it in its panel (the
  // list's heading and header).
  const bool first = row == std::min(fixedRows_, RowCount() - 1);
  const int from = first ? parentWidget()->mapTo(content, QPoint(0, 0)).y() : rowTop;
  // Across, the box stays where it is.
  const int x = box->horizontalScrollBar()->value() + box->viewport()->width() / 2;
  box->ensureVisible(x, (from + bottom) / 2, 0, (bottom - from + 1) / 2);
}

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
  if (self) ShowRowInScrollBox(target);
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
  pressedAnchor_.clear();
  pressOnButton_ = false;
  pressCol_ = pressRow_ = -1;
  if (e->button() != Qt::LeftButton) return;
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
  pressTopRow_ = topRow_;
  pressRect_ = CellRect(col, row);
  const CellStyle &s = StyleOf(*At(col, row));
  if (s.button && ButtonRect(CellRect(col, row), s).contains(pos)) {
    pressOnButton_ = true;
    return;
  }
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
  bool onCell = MouseToCell(pos.x(), pos.y(), col, row);
  const int pc = pressCol_, pr = pressRow_;
  pressCol_ = pressRow_ = -1;
  // A press on a row cut off at the foot scrolled it up from under the
  // pointer: released where the row was pressed, it is a click on that row.
  if (topRow_ != pressTopRow_ && pressRect_.contains(pos) && pr < RowCount() && pc < colCount_) {
    onCell = true;
    col = pc;
    row = pr;
  }
  if (!onCell || col != pc || row != pr) return;
  if (pressOnButton_) {
    pressOnButton_ = false;
    const Cell *c = At(col, row);
    if (c && StyleOf(*c).button && ButtonRect(CellRect(col, row), StyleOf(*c)).contains(pos))
      Raise(OnButtonClick, this, col, row);
    return;
  }
  const std::string anchor = pressedAnchor_;
  pressedAnchor_.clear();
  Raise(OnClickCell, this, row, col);
  if (!self) return;
  // A click is a choice of the selected row: a fixed cell (the header) selects
  // nothing, so the screens' click handlers acted on the row selected before.
  if (row >= fixedRows_ && col >= fixedCols_) Raise(OnClick, this);
  if (!self) return;
  if (!anchor.empty() && AnchorAt(pos.x(), pos.y()) == anchor) {
    bool autoHandle = true;  // reported to the screen only: links are never opened here
    Raise(OnAnchorClick, this, row, col, anchor, autoHandle);
  }
}

void TAdvStringGrid::mouseDoubleClickEvent(QMouseEvent *e) {
  // As a click: the left button on a cell. A double click into the space
  // below the last row chose the selected row of a lookup list.
  int col, row;
  const QPoint pos = e->position().toPoint();
  if (e->button() != Qt::LeftButton || !MouseToCell(pos.x(), pos.y(), col, row)) return;
  // On a cell button it is a press of its own: two quick clicks on a tree's
  // node button open and close the node again.
  if (const CellStyle &s = StyleOf(*At(col, row));
      s.button && ButtonRect(CellRect(col, row), s).contains(pos)) {
    mousePressEvent(e);
    return;
  }
  QPointer<TAdvStringGrid> self(this);
  Raise(OnDblClick, this);
  if (!self) return;
  BeginEdit(col, row);
}

void TAdvStringGrid::mouseMoveEvent(QMouseEvent *e) {
  const QPoint pos = e->position().toPoint();
  if (sizingCol_ >= 0) {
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
    const CellStyle &s = StyleOf(*At(col, row));
    hand = !AnchorAt(pos.x(), pos.y()).empty() || (s.button && ButtonRect(CellRect(col, row), s).contains(pos));
  }
  viewport()->setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
  Raise(OnMouseMove, this, e->modifiers(), pos.x(), pos.y());
}

void TAdvStringGrid::wheelEvent(QWheelEvent *e) {
  FlushGeometry();
  QPointer<TAdvStringGrid> self(this);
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
  if (std::find(keysDown_.begin(), keysDown_.end(), e->key()) == keysDown_.end()) keysDown_.push_back(e->key());
  if (editor_ && e->key() == Qt::Key_Escape) {  // from the editor: cancel
    EndEdit(false);
    e->accept();
    return;
  }
  QPointer<TAdvStringGrid> self(this);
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
      MoveCurrentRow(-KeyPageRows(-1));
      break;
    case Qt::Key_PageDown:
      MoveCurrentRow(KeyPageRows(1));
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
      if (rowSelect_) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dir * 20);
        break;
      }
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
      QAbstractScrollArea::keyPressEvent(e);
      return;
  }
  e->accept();
}

void TAdvStringGrid::keyReleaseEvent(QKeyEvent *e) {
  // Only the release of a key pressed here counts: Enter that closed a dialog
  // on its press (the about box, a button) came up in the list that had the
  // focus behind it and chose its row there too.
  const auto down = std::find(keysDown_.begin(), keysDown_.end(), e->key());
  const bool pressedHere = down != keysDown_.end();
  if (pressedHere && !e->isAutoRepeat()) keysDown_.erase(down);
  QPointer<TAdvStringGrid> self(this);
  int key = WindowsKeyCode(e->key());
  if (key != 0 && pressedHere) Raise(OnKeyUp, this, key, e->modifiers());
  if (self) QAbstractScrollArea::keyReleaseEvent(e);
}

void TAdvStringGrid::focusOutEvent(QFocusEvent *e) {
  keysDown_.clear();  // their releases go elsewhere
  QAbstractScrollArea::focusOutEvent(e);
  viewport()->update();  // the focus frame goes
}

void TAdvStringGrid::focusInEvent(QFocusEvent *e) {
  QAbstractScrollArea::focusInEvent(e);
  viewport()->update();  // the focus frame comes
  const bool tab = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason;
  if (!tab) return;
  bool shown = true;
  for (const QWidget *w = this; w && !w->isWindow(); w = w->parentWidget())
    if (w->width() <= 0 || w->height() <= 0) shown = false;
  // A window of nothing but such grids keeps the focus on the last one.
  static int passing = 0;
  if (shown || passing > 32) return;
  ++passing;
  focusNextPrevChild(e->reason() == Qt::TabFocusReason);
  --passing;
}

QVariant TAdvStringGrid::inputMethodQuery(Qt::InputMethodQuery query) const {
  // A scroll box brings the grid that Tab gives the focus into view by this
  // rectangle (else by the whole grid, of which a list taller than the box
  // showed its middle, the current row out of sight): the current row, the
  // first data row with what stands above it in its panel; across, the box
  // stays where it is.
  const QScrollArea *box = query == Qt::ImCursorRectangle ? EnclosingScrollBox(this) : nullptr;
  const int top = box && row_ >= 0 && row_ < RowCount() ? RowTop(row_) : INT_MIN;
  if (top == INT_MIN) return QAbstractScrollArea::inputMethodQuery(query);
  const int rowTop = viewport()->mapTo(this, QPoint(0, top)).y();
  const int bottom = rowTop + std::max(1, RowHeight(row_));
  const bool first = row_ == std::min(fixedRows_, RowCount() - 1);
  const int from = first ? -y() : rowTop;
  const int x = mapFrom(box->viewport(), QPoint(box->viewport()->width() / 2, 0)).x();
  return QRect(x, from, 1, bottom - from);
}

QString TAdvStringGrid::HintAt(int x, int y) const {
  int col, row;
  if (!(hintShowCells_ || hintShowLargeText_) || !MouseToCell(x, y, col, row)) return {};
  const QRect rect = CellRect(col, row);
  const bool cutOff = ContentWidth(col, row) > rect.width() || ContentHeight(col, row) > rect.height();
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

void TAdvStringGrid::SetColSizing(bool on) {
  colSizing_ = on;
}

// The column whose right edge lies under x in the fixed rows; -1 when none.
int TAdvStringGrid::ColumnEdgeAt(int x, int y) const {
  if (!colSizing_) return -1;
  int fixedH = 0;
  for (int r = 0; r < std::min(fixedRows_, RowCount()); ++r) fixedH += RowHeight(r);
  if (y < 0 || y >= fixedH) return -1;
  for (int c = colCount_ - 1; c >= 0; --c) {
    if (ColWidth(c) <= 0) continue;
    const int right = ColLeft(c) + ColWidth(c);
    if (std::abs(x - right) <= 3) return c;
  }
  return -1;
}
