// Fonts and laid-out texts shared by painting, hit-testing and sizing, and
// where a cell's check box, button and text go.
#include <QFontInfo>
#include <algorithm>
#include <memory>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "GridInternal.h"

using namespace gridinternal;

// Turns a cell's style into a font key, the key into a font, and font, text and wrap width into a
// laid-out text. ScreenLayout keeps such layouts until layoutGen_ changes or the store grows too
// big; CellLayout builds a fresh one, for that store or for another paint device. Check box,
// button and text are placed from left to right with the same margins that WrapWidth subtracts, so
// a change to one of these has to be made in the others too.
QFont TAdvStringGrid::CellFont(int col, int row) const {
  return FontFor(FontKeyOf(col, row));
}

TAdvStringGrid::SizingFonts::Key TAdvStringGrid::FontKeyOf(int col, int row) const {
  const Cell *c = At(col, row);
  const bool fixed = (row < fixedRows_ || col < fixedCols_) && fixedFontSet_;
  return SizingFonts::Key{fixed, c ? StyleOf(*c).fontStyles : -1, c ? StyleOf(*c).fontSize : 0};
}

std::size_t TAdvStringGrid::LaidOutKeyHash::operator()(const LaidOutKey &k) const {
  return std::hash<std::string_view>()(k.text) ^
         (static_cast<std::size_t>(k.font.styles + 1) * 0x9E3779B97F4A7C15ull) ^
         (static_cast<std::size_t>(k.font.size) << 24) ^ (k.font.fixed ? 1u : 0u);
}

QFont TAdvStringGrid::FontFor(const SizingFonts::Key &key) const {
  QFont f = key.fixed ? fixedFont_ : font();
  // A cell's styles replace all four flags, so 0 turns off the bold of a bold base font. Only -1,
  // the key for an absent cell, keeps the base font's own flags.
  if (key.styles >= 0) {
    f.setBold(key.styles & StyleBold);
    f.setItalic(key.styles & StyleItalic);
    f.setUnderline(key.styles & StyleUnderline);
    f.setStrikeOut(key.styles & StyleStrikeOut);
  }
  if (key.size > 0) f.setPointSize(key.size);
  return f;
}

cellhtml::Layout TAdvStringGrid::CellLayout(int col, int row, const QPaintDevice *metrics) const {
  QFont f = CellFont(col, row);
  // On another device (a printer, an image) the cell keeps its screen size in
  // logical units: a point size would follow that device's resolution.
  if (metrics && f.pixelSize() <= 0) f.setPixelSize(QFontInfo(f).pixelSize());
  return cellhtml::Layout(cellhtml::Parse(CellText(col, row)), f, images_, metrics, WrapWidth(col, row));
}

int TAdvStringGrid::WrapWidth(int col, int row) const {
  const Cell *c = At(col, row);
  if (!c || !StyleOf(*c).wordWrap) return 0;
  const CellStyle &s = StyleOf(*c);
  int width = 0;
  // A span is cut at the last column: with 5 columns, a span of 4 from column 3 adds up columns 3
  // and 4.
  for (int k = col; k < std::min(colCount_, col + s.spanX); ++k) width += ColWidth(k);
  width -= 2 * kMarginX;
  if (s.hasCheck) width -= kCheckSize + kCheckGap;
  if (s.button) width -= s.button->w + kCheckGap;
  // At least 1, because 0 is the answer for a cell that does not wrap; a column narrower than its
  // margins would otherwise ask for no wrapping or a negative width.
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
    // Both go together: the layout keys hold positions in layoutFonts_, so old layouts beside a
    // new font list would be found under the wrong font.
    sharedLayouts_.clear();
    layoutFonts_.clear();
    sharedLayoutsGen_ = layoutGen_;
  }
  const int wrap = WrapWidth(col, row);
  const QFont font = CellFont(col, row);
  auto known = std::find(layoutFonts_.begin(), layoutFonts_.end(), font);
  if (known == layoutFonts_.end()) known = layoutFonts_.insert(layoutFonts_.end(), font);
  // A new key starts with a null pointer, filled just below. The layout lives on the heap, so the
  // returned reference survives a rehash but not the clear above.
  std::unique_ptr<cellhtml::Layout> &shared =
      sharedLayouts_[LayoutKey{static_cast<int>(known - layoutFonts_.begin()), wrap, std::string(TextOf(*c))}];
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

QRect TAdvStringGrid::ButtonRect(const QRect &cellRect, const CellStyle &cell) const {
  const int x = cellRect.left() + kMarginX + (cell.hasCheck ? kCheckSize + kCheckGap : 0);
  return QRect(x, cellRect.top() + (cellRect.height() - cell.button->h) / 2, cell.button->w, cell.button->h);
}

QPointF TAdvStringGrid::ContentOrigin(const QRect &cellRect, const CellStyle &cell,
                                      const cellhtml::Layout &layout) const {
  qreal x = cellRect.left() + kMarginX;
  if (cell.hasCheck) x += kCheckSize + kCheckGap;
  if (cell.button) x += cell.button->w + kCheckGap;
  // Text taller than the cell starts at the top edge instead of above it: in a 20 pixel cell, a
  // height of 14 gives an offset of 3, a height of 30 gives 0.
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
  const QPointF origin = ContentOrigin(rect, StyleOf(*c), l);
  // The point is made relative to the origin PaintCell draws from, so links are hit where they are
  // seen.
  return QStringToAnsi(l.HrefAt(QPointF(x, y) - origin));
}
