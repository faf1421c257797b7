// The look (colours, lines, banding) and painting, on screen and for print.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "AdvStringGrid.h"

// Holds the grid's look and draws it. Setters store a value and call Invalidate, which merges
// requests until paintEvent clears the flag; changes of font or images also raise layoutGen_, so
// that kept layouts and estimates are made again. paintEvent walks the rows with a running y and a
// count of shown data rows, PaintRow fills backgrounds and draws grid lines, and PaintCell draws
// the selection and content, on other devices without the selection.
void TAdvStringGrid::Invalidate() {
  // A fill changes every cell of many rows: one request until it is painted;
  // a hidden grid is painted whole when it shows.
  if (updatePending_ || !viewport()->isVisible()) return;
  updatePending_ = true;
  viewport()->update();
}

TColor TAdvStringGrid::Color() const {
  return FromQColor(palette().color(QPalette::Base));
}

// The palette itself is the store: Color reads Base back, and paintEvent clears the exposed area
// with it.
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
  // Estimates are kept by cell, not by font, so without a new generation sizing could reuse those
  // made with the old font.
  ++layoutGen_;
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
// No new layout generation is needed: the link colour is handed over when a layout is painted, not
// when it is built.
void TAdvStringGrid::SetURLColor(TColor c) {
  urlColor_ = c;
  Invalidate();
}
void TAdvStringGrid::SetGridImages(const QList<QPixmap> &images) {
  images_ = images;
  // The key of a kept layout holds font, wrap width and text but not the images, so old layouts
  // would still be found after the pictures changed.
  ++layoutGen_;
  Invalidate();
}

// The order of precedence is the cell's own colour, fixed colour, row colour, band, base colour.
// PaintedBackground follows the same order and has to be kept in step with this.
TColor TAdvStringGrid::CellBackground(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c) return Color();
  if (StyleOf(*c).color != clNone) return StyleOf(*c).color;
  if (row < fixedRows_ || col < fixedCols_) return fixedColor_;
  const TColor rc = RowColor(row);
  if (rc != clNone) return rc;
  if (banding_) {
    int ordinal = 0;  // shown data rows above this one
    // Hidden rows are left out so the bands keep alternating: with one fixed row and row 2 hidden,
    // row 4 has rows 1 and 3 above it, count 2, and gets the primary colour. The walk costs time
    // in proportion to the row number.
    for (int r = std::min(fixedRows_, RowCount()); r < row; ++r)
      if (RowHeight(r) > 0) ++ordinal;
    return ordinal % 2 == 0 ? bandPrimary_ : bandSecondary_;
  }
  return Color();
}

TColor TAdvStringGrid::CellTextColor(int col, int row) const {
  const Cell *c = At(col, row);
  if (c && StyleOf(*c).fontColor != clNone) return StyleOf(*c).fontColor;
  return FontColor();
}

bool TAdvStringGrid::IsSelected(int col, int row) const {
  // Bottom above Top stands for an empty selection. Whether the selection is shown at all is left
  // to the callers.
  if (sel_.Bottom < sel_.Top) return false;
  if (row < sel_.Top || row > sel_.Bottom) return false;
  if (rowSelect_) return true;
  return col >= sel_.Left && col <= sel_.Right;
}

void TAdvStringGrid::PaintCell(QPainter &painter, const QRect &rect, int col, int row,
                               bool withBackground) const {
  const Cell *cell = At(col, row);
  if (!cell || rect.isEmpty()) return;
  const CellStyle *c = &StyleOf(*cell);
  painter.save();
  // Narrows the caller's clip instead of replacing it, so the limits set by paintEvent still hold.
  painter.setClipRect(rect, Qt::IntersectClip);
  if (withBackground) painter.fillRect(rect, ToQColor(CellBackground(col, row)));
  const bool onScreen = painter.device() == viewport();
  // Off screen, the layout is measured for that device and stays out of the shared store; this
  // local keeps it alive for the reference below.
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
    // With a one pixel pen drawRect reaches one pixel past the right and bottom of its rectangle,
    // so the size is reduced by one to stay inside the box.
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
    // The caption's size follows the button, not the cell's font: a height of 16 gives 16 pixels,
    // a height of 4 gives the minimum of 6.
    bf.setPixelSize(std::max(6, b.height()));
    painter.setFont(bf);
    painter.setPen(QColor(0, 0, 0));
    painter.drawText(b, Qt::AlignCenter, c->button->caption);
  }
  layout.Paint(painter, ContentOrigin(rect, *c, layout), text, ToQColor(urlColor_), true);
  painter.restore();
}

// The background a cell is painted with before its content, selection aside;
// bandOrdinal counts the shown data rows above it.
TColor TAdvStringGrid::PaintedBackground(const CellStyle &cell, int col, int row, int bandOrdinal) const {
  if (cell.color != clNone) return cell.color;
  if (row < fixedRows_ || col < fixedCols_) return fixedColor_;
  const TColor rowColor = rows_[static_cast<std::size_t>(row)].color;
  if (rowColor != clNone) return rowColor;
  // The count comes from the caller, which saves walking all rows above again for each cell, as
  // CellBackground does.
  if (banding_) return bandOrdinal % 2 == 0 ? bandPrimary_ : bandSecondary_;
  return Color();
}

void TAdvStringGrid::PaintRow(QPainter &p, const QRect &area, int r, int y, int bandOrdinal) const {
  const int h = RowHeight(r);
  if (h <= 0) return;
  const int fr = std::min(fixedRows_, RowCount());
  const int fc = std::min(fixedCols_, colCount_);
  const QColor line = ToQColor(gridLineColor_);
  // scrolled columns first, fixed columns over them
  for (int pass = 0; pass < 2; ++pass) {
    const int from = pass == 0 ? fc : 0;
    const int to = pass == 0 ? colCount_ : fc;
    for (int c = from; c < to; ++c) {
      if (ColWidth(c) <= 0) continue;
      int bc, br;
      // A cell covered by a merge is skipped; the merge's base cell paints across the columns it
      // spans.
      if (BaseOfMerge(c, r, bc, br)) continue;
      int w = 0;
      const CellStyle &cell = StyleOf(*At(c, r));
      for (int k = c; k < std::min(colCount_, c + cell.spanX); ++k) w += ColWidth(k);
      const QRect rect(ColLeft(c), y, w, h);
      if (!rect.intersects(area)) continue;
      // Filled here, where the band count is known, which is why PaintCell is told to leave the
      // background out.
      p.fillRect(rect, ToQColor(PaintedBackground(cell, c, r, bandOrdinal)));
      PaintCell(p, rect, c, r, false);
      p.setPen(line);
      const bool fixedCell = r < fr || c < fc;
      // Lines come after the content so that the selection fill does not cover them. They take the
      // cell's own last pixels: a cell at 0 with width 50 has its line at 49. Fixed cells get them
      // even when lines are switched off.
      if (vertLines_ || fixedCell) p.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
      if (horzLines_ || fixedCell) p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
  }
}

void TAdvStringGrid::paintEvent(QPaintEvent *e) {
  // Cleared first, so that a change made from here on can request another paint.
  updatePending_ = false;
  FlushGeometry();
  QPainter p(viewport());
  // Only what is exposed: a grid sized to all its rows (a page that scrolls
  // as a whole) would otherwise lay out every cell on each paint.
  const QRect area = e->rect() & viewport()->rect();
  p.fillRect(area, palette().color(QPalette::Base));
  const int fr = std::min(fixedRows_, RowCount());
  int y = 0;
  for (int r = 0; r < fr; ++r) {
    // The band count of 0 has no effect, as fixed rows get their colour before banding is looked
    // at.
    PaintRow(p, area, r, y, 0);
    y += RowHeight(r);
  }
  const int dataTop = y;
  int ordinal = 0;
  // Rows scrolled away still count, or the bands would swap colours while scrolling: with one
  // fixed row and topRow_ 4, three shown rows give row 4 the secondary colour.
  for (int r = fr; r < topRow_ && r < RowCount(); ++r)
    if (RowHeight(r) > 0) ++ordinal;
  p.setClipRect(QRect(0, dataTop, viewport()->width(), std::max(0, viewport()->height() - dataTop)) & area);
  int r = std::max(topRow_, fr);
  // With y at 20, rows 20 high and the exposed part starting at 60, the rows at 20 and 40 are
  // passed over: the second ends at pixel 59.
  for (; r < RowCount() && y + RowHeight(r) <= area.top(); ++r) {  // rows above the exposed part
    if (RowHeight(r) > 0) ++ordinal;
    y += RowHeight(r);
  }
  for (; r < RowCount() && y <= area.bottom(); ++r) {
    PaintRow(p, area, r, y, ordinal);
    if (RowHeight(r) > 0) ++ordinal;
    y += RowHeight(r);
  }
  if (hasFocus()) PaintFocusFrame(p);
}

void TAdvStringGrid::PaintFocusFrame(QPainter &p) const {
  if (row_ < fixedRows_ || row_ >= RowCount()) return;
  QRect frame;
  if (rowSelect_) {
    for (int c = fixedCols_; c < colCount_; ++c) frame |= CellRect(c, row_);
  } else {
    frame = CellRect(col_, row_);
  }
  // Cut to the visible part first, so a row wider than the viewport still shows a closed frame.
  frame &= viewport()->rect();
  // The inset below takes 3 from each dimension, so 4 is the smallest size that leaves anything to
  // draw.
  if (frame.width() < 4 || frame.height() < 4) return;
  // In the colour of the cell's text, so it shows on a dark label cell too.
  const bool selected = showSelection_ && IsSelected(rowSelect_ ? fixedCols_ : col_, row_);
  // A selected row takes the colour of its first data column, or of the last column when all are
  // fixed.
  const int textCol = rowSelect_ ? std::min(fixedCols_, colCount_ - 1) : col_;
  QPen pen(ToQColor(selected ? selectionTextColor_ : CellTextColor(textCol, row_)));
  pen.setStyle(Qt::DotLine);
  p.setPen(pen);
  p.setBrush(Qt::NoBrush);
  p.drawRect(frame.adjusted(1, 1, -2, -2));
}

void TAdvStringGrid::changeEvent(QEvent *e) {
  if (e->type() == QEvent::FontChange) {
    // Cells without a fixed font build on the widget's font, so kept layouts and estimates no
    // longer fit.
    ++layoutGen_;
    Invalidate();
  }
  QAbstractScrollArea::changeEvent(e);
}
