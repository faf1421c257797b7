// What a cell or row holds beside its text: colours, font, check box, button,
// merge, a number. It moves with its row when rows are sorted.
#include <QFontInfo>
#include <algorithm>

#include "AdvStringGrid.h"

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
  const QFont f = CellFont(col, row);
  return (f.bold() ? StyleBold : 0u) | (f.italic() ? StyleItalic : 0u) |
         (f.underline() ? StyleUnderline : 0u) | (f.strikeOut() ? StyleStrikeOut : 0u);
}
void TAdvStringGrid::SetFontStyles(int col, int row, unsigned styles) {
  Cell *c = At(col, row);
  if (!c) return;
  c->fontStyles = static_cast<int>(styles & 15u);
  c->ForgetLayout();
  Invalidate();
}
int TAdvStringGrid::FontSizes(int col, int row) const {
  const QFont f = CellFont(col, row);
  return f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
}
void TAdvStringGrid::SetFontSizes(int col, int row, int points) {
  Cell *c = At(col, row);
  if (!c) return;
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
void TAdvStringGrid::AddButton(int col, int row, int width, int height, const QString &caption) {
  if (Cell *c = At(col, row)) {
    c->button = std::make_shared<const CellButton>(CellButton{std::max(0, width), std::max(0, height), caption});
  }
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
  c->spanX = std::clamp(spanX, 1, colCount_ - col);
  if (c->spanX > 1) rows_[static_cast<std::size_t>(row)].mayHaveMerge = true;
  Invalidate();
}
