// What a cell or row holds beside its text: colours, font, check box, button,
// merge, a number. It moves with its row when rows are sorted. Cells share
// what they hold: each keeps the index of a style, and equal styles are one.
#include <QFontInfo>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "AdvStringGrid.h"

// Must agree with the equality of CellStyle: equal styles need equal hashes, or styleIndex_ would
// store one style twice. The button enters by its address, so two buttons with the same caption
// still count as different.
std::size_t TAdvStringGrid::CellStyleHash::operator()(const CellStyle &s) const {
  std::size_t h = std::hash<std::int64_t>()(s.data);
  const auto mix = [&h](std::size_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); };
  mix(static_cast<std::size_t>(s.color));
  mix(static_cast<std::size_t>(s.fontColor));
  mix(static_cast<std::size_t>(s.fontStyles + 1) | static_cast<std::size_t>(s.fontSize) << 8);
  // The low three bits are kept free for the flags: a span of 2 with a ticked box and no wrap
  // gives 16 + 1 + 2 = 19.
  mix(static_cast<std::size_t>(s.spanX) << 3 | (s.hasCheck ? 1u : 0u) | (s.checked ? 2u : 0u) |
      (s.wordWrap ? 4u : 0u));
  mix(std::hash<const void *>()(s.button.get()));
  return h;
}

// Returns the index of the style equal to s, appending s when there is none yet. styles_ must
// already hold its default at index 0.
std::uint32_t TAdvStringGrid::InternStyle(const CellStyle &s) {
  // ClearStyles leaves the map empty but the default in styles_; without this entry the default
  // would be appended a second time.
  if (styleIndex_.empty()) styleIndex_.emplace(styles_[0], 0);
  const auto [it, added] = styleIndex_.try_emplace(s, static_cast<std::uint32_t>(styles_.size()));
  if (added) {
    try {
      styles_.push_back(s);
    } catch (...) {
      // Without this the map would keep an index past the end of styles_ and hand it out at the
      // next lookup.
      styleIndex_.erase(it);
      throw;
    }
  }
  return it->second;
}

// Only index 0 is valid afterwards, so cells that still carry another index must be dropped or
// reset along with it.
void TAdvStringGrid::ClearStyles() {
  styles_.assign(1, CellStyle());
  styleIndex_.clear();
  styleMemo_.fill(StyleMemo());
}

// A list that starts again leaves the styles of its old rows behind, and every
// button is a style of its own: a grid filled anew all day (the finder's tree)
// grew by its buttons at every fill. When the styles outnumber the cells, those
// no cell uses go.
void TAdvStringGrid::DropUnusedStylesIfMany() {
  constexpr std::size_t kFewStyles = 64;
  if (styles_.size() <= kFewStyles) return;
  std::size_t cells = 0;
  for (const RowData &r : rows_) cells += r.cells.size();
  if (styles_.size() <= cells) return;
  try {
    constexpr std::uint32_t kUnused = UINT32_MAX;
    // Old index to new one, numbered in the order the cells are met: if they use 0, 7, 3, then 7
    // becomes 1 and 3 becomes 2. Style 0 keeps its place even when unused, because InternStyle
    // relies on it.
    std::vector<std::uint32_t> to(styles_.size(), kUnused);
    std::vector<CellStyle> kept{styles_[0]};
    to[0] = 0;
    for (const RowData &r : rows_)
      for (const Cell &c : r.cells)
        if (to[c.style] == kUnused) {
          to[c.style] = static_cast<std::uint32_t>(kept.size());
          kept.push_back(styles_[c.style]);
        }
    // The last step that allocates. The renumbering and swaps below need no memory, so a bad_alloc
    // cannot leave cells with new indexes beside the old table.
    decltype(styleIndex_) index;
    for (std::size_t i = 0; i < kept.size(); ++i) index.emplace(kept[i], static_cast<std::uint32_t>(i));
    // Nothing changes until everything is in place.
    for (RowData &r : rows_)
      for (Cell &c : r.cells) c.style = to[c.style];
    styles_.swap(kept);
    styleIndex_.swap(index);
    // The memo still speaks in old indexes; a hit would give a cell the wrong style.
    styleMemo_.fill(StyleMemo());
  } catch (const std::bad_alloc &) {
    // the styles stay as they are
  }
}

// Lists set the same few attributes on every row: the last change of each
// kind from each style is remembered.
template <typename Change>
void TAdvStringGrid::Restyle(Cell &c, StyleField field, std::int64_t value, const Change &change) {
  // Different changes may fall on one slot; the full key is compared below, so a clash costs only
  // a lookup. The value must capture all that the change depends on, since a hit skips the change
  // itself.
  const std::size_t slot =
      (static_cast<std::size_t>(c.style) * 31u + static_cast<std::size_t>(field) * 7u +
       static_cast<std::size_t>(value)) % styleMemo_.size();
  StyleMemo &memo = styleMemo_[slot];
  const bool memoOk = field != StyleField::Button;  // every button is a style of its own
  if (memoOk && memo.from == c.style && memo.field == field && memo.value == value) {
    c.style = memo.to;
    return;
  }
  // A copy, because other cells may share this style and must not change with it.
  CellStyle s = styles_[c.style];
  change(s);
  const std::uint32_t from = c.style;
  c.style = s == styles_[from] ? from : InternStyle(s);
  // With 500 rows in style 0 given the same colour, the first goes through InternStyle and the
  // other 499 can be answered from here.
  if (memoOk) memo = StyleMemo{from, field, value, c.style};
}

TColor TAdvStringGrid::Colors(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? StyleOf(*c).color : clNone;
}
void TAdvStringGrid::SetColors(int col, int row, TColor color) {
  if (Cell *c = At(col, row)) Restyle(*c, StyleField::Color, color, [&](CellStyle &s) { s.color = color; });
  Invalidate();
}
TColor TAdvStringGrid::FontColors(int col, int row) const {
  const Cell *c = At(col, row);
  return c ? StyleOf(*c).fontColor : clNone;
}
void TAdvStringGrid::SetFontColors(int col, int row, TColor color) {
  if (Cell *c = At(col, row)) Restyle(*c, StyleField::FontColor, color, [&](CellStyle &s) { s.fontColor = color; });
  Invalidate();
}

// Read from the font CellFont gives, not from the stored fontStyles.
unsigned TAdvStringGrid::FontStyles(int col, int row) const {
  const QFont f = CellFont(col, row);
  return (f.bold() ? StyleBold : 0u) | (f.italic() ? StyleItalic : 0u) |
         (f.underline() ? StyleUnderline : 0u) | (f.strikeOut() ? StyleStrikeOut : 0u);
}
void TAdvStringGrid::SetFontStyles(int col, int row, unsigned styles) {
  Cell *c = At(col, row);
  if (!c) return;
  // Masked before it becomes the memo key, so 19 and 3 are the same request.
  const int bits = static_cast<int>(styles & 15u);
  Restyle(*c, StyleField::FontStyles, bits, [&](CellStyle &s) { s.fontStyles = bits; });
  ForgetEstimate(col, row);
  Invalidate();
}
int TAdvStringGrid::FontSizes(int col, int row) const {
  const QFont f = CellFont(col, row);
  // pointSize() is -1 for a font sized in pixels; QFontInfo then tells the size in points.
  return f.pointSize() > 0 ? f.pointSize() : QFontInfo(f).pointSize();
}
void TAdvStringGrid::SetFontSizes(int col, int row, int points) {
  Cell *c = At(col, row);
  if (!c) return;
  const int size = std::max(0, points);
  Restyle(*c, StyleField::FontSize, size, [&](CellStyle &s) { s.fontSize = size; });
  ForgetEstimate(col, row);
  Invalidate();
}

// The row's colour lies in the row itself, outside the shared styles.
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
  return c ? StyleOf(*c).data : 0;
}
// The number is part of the style, so cells with different numbers cannot share one: 1,000 rows
// numbered 1 to 1,000 need 1,000 styles.
void TAdvStringGrid::SetCellData(int col, int row, std::int64_t v) {
  if (Cell *c = At(col, row)) Restyle(*c, StyleField::Data, v, [&](CellStyle &s) { s.data = v; });
}

void TAdvStringGrid::AddCheckBox(int col, int row, bool checked) {
  // The memo value keeps the outcomes apart: 2 ticked, 1 unticked, 0 removed.
  if (Cell *c = At(col, row))
    Restyle(*c, StyleField::Check, checked ? 2 : 1, [&](CellStyle &s) {
      s.hasCheck = true;
      s.checked = checked;
    });
  Invalidate();
}
void TAdvStringGrid::RemoveCheckBox(int col, int row) {
  // checked stays as it was, which is why CheckBoxState asks for hasCheck first.
  if (Cell *c = At(col, row)) Restyle(*c, StyleField::Check, 0, [](CellStyle &s) { s.hasCheck = false; });
  Invalidate();
}
bool TAdvStringGrid::HasCheckBox(int col, int row) const {
  const Cell *c = At(col, row);
  return c && StyleOf(*c).hasCheck;
}
bool TAdvStringGrid::CheckBoxState(int col, int row) const {
  const Cell *c = At(col, row);
  return c && StyleOf(*c).hasCheck && StyleOf(*c).checked;
}

void TAdvStringGrid::AddButton(int col, int row, int width, int height, const QString &caption) {
  if (Cell *c = At(col, row)) {
    auto button = std::make_shared<const CellButton>(CellButton{std::max(0, width), std::max(0, height), caption});
    // Moving is fine here: Restyle runs the change once at most, and never answers a button from
    // the memo.
    Restyle(*c, StyleField::Button, 0, [&](CellStyle &s) { s.button = std::move(button); });
  }
  Invalidate();
}
bool TAdvStringGrid::HasButton(int col, int row) const {
  const Cell *c = At(col, row);
  return c && StyleOf(*c).button;
}

void TAdvStringGrid::SetCellWordWrap(int col, int row, bool on) {
  if (Cell *c = At(col, row)) Restyle(*c, StyleField::WordWrap, on, [&](CellStyle &s) { s.wordWrap = on; });
  Invalidate();
}
bool TAdvStringGrid::CellWordWrap(int col, int row) const {
  const Cell *c = At(col, row);
  return c && StyleOf(*c).wordWrap;
}

void TAdvStringGrid::MergeCells(int col, int row, int spanX) {
  Cell *c = At(col, row);
  if (!c) return;
  // With 5 columns, a span of 4 from column 3 becomes 2; zero or less becomes 1, which undoes a
  // merge. std::clamp needs col below colCount_.
  const int span = std::clamp(spanX, 1, colCount_ - col);
  Restyle(*c, StyleField::Span, span, [&](CellStyle &s) { s.spanX = span; });
  // Not taken back when the span returns to 1, so the flag only says that a merge is possible.
  if (span > 1) rows_[static_cast<std::size_t>(row)].mayHaveMerge = true;
  Invalidate();
}
