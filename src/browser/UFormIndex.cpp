#include "UFormIndex.h"

#include <algorithm>
#include <climits>

#include "AdvStringGrid.h"
#include "Main.h"
#include "UDB61.h"
#include "UTools.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

namespace {

// Signs, blanks and empty text are refused here; whether the number fits 32 bits is left to
// TryStrToInt.
bool AllDigits(const std::string &text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The code's first `keep` characters, then zeros up to its length.
std::string ParentCode(const std::string &code, std::size_t keep) {
  // The limit keeps the count of zeros from going below zero for a short code. With keep 4,
  // 145101000 becomes 145100000.
  keep = std::min(keep, code.size());
  return code.substr(0, keep) + std::string(code.size() - keep, '0');
}

// Where a level's caption starts: level 4 in column 2, one column per level
// deeper. Levels outside 4 .. 16 stay inside the visible columns.
int CaptionColumn(int level) {
  return std::clamp(level - 2, 2, TFormIndex::kColumns - 1);
}

}  // namespace

bool TCategoryRange::ContainsText(const std::string &category) const {
  std::int32_t value = 0;
  return AllDigits(category) && TryStrToInt(category, value) && Contains(value);
}

TCategoryRange CategoryRange(std::int32_t code) {
  TCategoryRange range;
  range.Low = code;
  range.High = code;
  // Zero is divisible by any step, so the loop below would find no end; zero and negative codes
  // cover just themselves.
  if (code <= 0) return range;
  std::int64_t high = code;
  std::int64_t step = 1;
  // Each trailing zero becomes a nine: 145100000 has five, which adds 9 + 90 + 900 + 9000 + 90000
  // and gives 145199999.
  while (code % (step * 10) == 0) {
    high += 9 * step;
    step *= 10;
  }
  // The sum is kept in 64 bits because 2000000000 would give 2999999999; it is cut to the largest
  // 32-bit value.
  range.High = static_cast<std::int32_t>(std::min<std::int64_t>(high, INT32_MAX));
  return range;
}

TFormIndex::TFormIndex(QWidget *owner) : TForm(owner) {
  setObjectName("FormIndex");
  SetClientSize(150, 400);
  sg = new TAdvStringGrid(this);
  sg->setObjectName("sg");
  ::SetAlign(sg, alClient);
  if (FormMain) FormMain->InitListGrid(sg);
  sg->SetColCount(kColumns);
  sg->SetFixedRows(0);
  sg->SetFixedCols(0);
  sg->SetRowCount(1);
  sg->SetDefaultRowHeight(kRowHeight);
  for (int c = 0; c < kColumns - 1; ++c) sg->SetColWidth(c, 11);
  sg->SetColWidth(kColumns - 1, 68);
  sg->SetStretchColumn(kColumns - 1);
  sg->SetBanding(false, clWhite, clWhite);
  sg->SetFontColor(clWhite);
  sg->SetHorzLines(true);
  sg->SetVertLines(false);
  sg->SetGridLineColor(clSilver);
  sg->SetRowSelect(true);
  sg->SetColSizing(true);
  // The selected row is painted through its row colour.
  sg->SetShowSelection(false);
  sg->OnSelectionChanged = [this](TAdvStringGrid *, int, int top, int, int) {
    if (!keyMoved_) sgClick(top);
  };
  // The arrow and page keys only move through the rows (the grid reports
  // their moves as selections), Enter chooses the row they reached: chosen at
  // every key, a host's lists (the finder's next page) took the keys away
  // from the tree after the first one.
  sg->OnKeyDown = [this](TAdvStringGrid *, int &, Qt::KeyboardModifiers) { keyMoved_ = true; };
  sg->OnKeyUp = [this](TAdvStringGrid *, int &key, Qt::KeyboardModifiers) {
    if (key == 13) ChooseCurrentRow();
  };
  sg->OnMouseDown = [this](TAdvStringGrid *, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    // A press on the row the keys reached is a choice of it too.
    if (keyMoved_ && sg->Row() != SelectedRow) sg->SelectRows(SelectedRow, SelectedRow >= 0 ? 1 : 0);
    keyMoved_ = false;
  };
  sg->OnButtonClick = [this](TAdvStringGrid *, int col, int row) { sgButtonClick(col, row); };
  sg->OnMouseMove = [this](TAdvStringGrid *, Qt::KeyboardModifiers shift, int x, int y) {
    sgMouseMove(shift, x, y);
  };
  sg->OnCanEditCell = [this](TAdvStringGrid *, int row, int col, bool &canEdit) { sgCanEditCell(row, col, canEdit); };
}

std::uint8_t TFormIndex::CodeLevel(const std::string &code) const {
  std::size_t level = code.size();
  while (level > 0 && code[level - 1] == '0') --level;
  // Flat mode knows two levels below the root: 145101000 has level 6 by its digits and counts as 5
  // here.
  if (FlatMode && level > 5) level = 5;
  return static_cast<std::uint8_t>(std::min<std::size_t>(level, 255));
}

int TFormIndex::LevelOfRow(int row) const {
  return StrToIntDef(sg->Cells(1, row), 0);
}

TColor TFormIndex::RowColour(const std::string &levelText) const {
  const TColor main = FormMain ? FormMain->Parameter.MainColor : clNavy;
  if (FlatMode) return levelText == "4" ? main : LightenColor(main, 75);
  const int level = StrToIntDef(levelText, 4);
  // Level 4 gives 100, level 5 gives 88 and level 9 gives 40; from level 13 on the value stays at
  // 0.
  const int percent = std::clamp(100 - 12 * (level - 4), 0, 100);
  return LightenColor(main, percent);
}

int TFormIndex::TotalRowHeight() const {
  int sum = 0;
  for (int r = 0; r < sg->RowCount(); ++r) sum += sg->RowHeight(r);
  return sum;
}

void TFormIndex::Fill(TStringList &codes) {
  // While this is set, sgClick reports nothing to OnSelect, even if the grid announces a selection
  // during the rebuild.
  Filling = true;
  // The old index must go before the rows do, or Select would recolour a row of the new tree.
  SelectedRow = -1;
  try {
    if (FormMain) {
      sg->SetColor(FormMain->Parameter.PanelColor);
      FormMain->StyleGrid(sg);
      sg->SetSelectionColor(FormMain->Parameter.SelectionColor);
      sg->SetSelectionTextColor(FormMain->Parameter.FontColor);
    }
    sg->SetRowCount(1);
    sg->ClearRow(0);
    sg->SetRowHeight(0, kRowHeight);

    // Missing parents first; the count is read again each step, so parents
    // added here get theirs as well.
    for (int i = 0; i < codes.Count(); ++i) {
      const std::string code = codes[i];
      const int level = CodeLevel(code);
      MaxLevel = std::max(MaxLevel, level);
      const auto addParent = [&codes](const std::string &parent) {
        // The check avoids duplicates and also ends the outer loop: a code found in the list adds
        // nothing.
        if (codes.IndexOf(parent) < 0) codes.Add(parent);
      };
      if (FlatMode) {
        addParent(ParentCode(code, 4));
      } else {
        // For 145101200, level 7, this asks for 145100000 twice, then 145101000, then the code
        // itself.
        for (int k = 4; k <= level; ++k) addParent(ParentCode(code, static_cast<std::size_t>(k)));
      }
    }
    // Among codes of equal length zeros sort lowest, so a parent stands directly before its
    // subtree. The button test and ExpandRow rely on that order.
    codes.Sort();

    for (const std::string &code : codes) {
      // A code that is no number ends the tree here; the rows so far stay.
      std::int32_t id = 0;
      if (!AllDigits(code) || !TryStrToInt(code, id)) break;
      const int level = CodeLevel(code);
      // The first code takes the blank row left by ClearRow.
      if (!sg->Cells(0, 0).empty()) sg->AddRow();
      const int row = sg->RowCount() - 1;
      const int col = CaptionColumn(level);
      sg->SetCells(0, row, code);
      sg->SetCells(1, row, std::to_string(level));
      sg->SetCells(col, row, FormMain && FormMain->DB ? FormMain->DB->Descriptors.GetText(id) : std::string());
      if (level == 4) sg->SetFontStyles(col, row, TAdvStringGrid::StyleBold);
      sg->MergeCells(col, row, kColumns);
    }
    sg->SetColWidth(0, 0);
    sg->SetColWidth(1, 0);
    if (FormMain)
      FormMain->SortGrid(sg, 0);
    else
      sg->SortByColumn(0);
    // Colours and buttons are set by row index, so they wait until sorting has settled the rows.
    for (int r = 0; r < sg->RowCount(); ++r) sg->SetRowColor(r, RowColour(sg->Cells(1, r)));
    for (int r = 0; r < sg->RowCount(); ++r) {
      if (sg->Cells(0, r).empty()) continue;
      const int col = CaptionColumn(LevelOfRow(r));
      // A deeper next row means this one has children; other captions get two blanks in front
      // instead of a button.
      if (r + 1 < sg->RowCount() && LevelOfRow(r + 1) > LevelOfRow(r))
        sg->AddButton(col, r, 9, 9, "+");
      else
        sg->SetCells(col, r, "  " + sg->Cells(col, r));
    }
  } catch (...) {
    // The rows built so far stay.
  }
  // Reached after an error too, so clicks are reported again in either case.
  Filling = false;
}

void TFormIndex::FitDepth() {
  int depth = MaxLevel;
  // With MaxLevel 7 the passes use depths 7, 6 and 5: the first hides nothing, the second level 7,
  // the third level 6 as well. Depth 4 ends the loop.
  while (TotalRowHeight() > sg->height() && depth > 4) {
    for (int r = 0; r < sg->RowCount(); ++r)
      if (LevelOfRow(r) > depth) sg->SetRowHeight(r, 0);
    --depth;
  }
}

void TFormIndex::ExpandRow(std::int32_t row, bool expand) {
  const int count = sg->RowCount();
  if (row < 0 || row + 1 >= count) return;
  const int level = LevelOfRow(row);
  if (!expand || FlatMode) {
    const int height = expand ? sg->DefaultRowHeight() : 0;
    // Closing takes the whole subtree, up to the next row that is not deeper; flat mode opens it
    // in the same way.
    for (int r = row + 1; r < count && LevelOfRow(r) > level; ++r) sg->SetRowHeight(r, height);
    return;
  }
  // One level at a time: a closed grandchild level stays closed.
  const int childLevel = LevelOfRow(row + 1);
  // The first row below sets the child level, which may skip one. With levels 4, 6, 7, 6, 4 and
  // row 0 opened, both rows of level 6 appear, level 7 keeps its height and the last 4 ends the
  // loop.
  for (int r = row + 1; r < count; ++r) {
    const int l = LevelOfRow(r);
    if (l < childLevel) break;
    if (l == childLevel) sg->SetRowHeight(r, sg->DefaultRowHeight());
  }
}

void TFormIndex::Select(int row) {
  // The previous row gets its level colour back before the new one is shaded, so one row at most
  // looks chosen.
  if (SelectedRow >= 0) sg->SetRowColor(SelectedRow, RowColour(sg->Cells(1, SelectedRow)));
  SelectedRow = row;
  sg->SetRowColor(row, sg->SelectionColor());
  ExpandRow(row, true);
}

void TFormIndex::sgClick(int top) {
  // The chosen row is not reported twice in a row; ClearSelection lifts that by setting
  // SelectedRow to -1.
  if (top == SelectedRow || top < 0 || top >= sg->RowCount()) return;
  try {
    Select(top);
  } catch (...) {
    return;
  }
  std::int32_t code = 0;
  if (OnSelect && !Filling && TryStrToInt(sg->Cells(0, SelectedRow), code)) OnSelect(code);
}

void TFormIndex::ChooseCurrentRow() {
  sgClick(sg->Row());
}

void TFormIndex::SelectFirst() {
  sg->SelectRows(0, 1);
  // If SelectRows has already led here through OnSelectionChanged, this call finds row 0 chosen
  // and returns, so OnSelect is not called twice.
  sgClick(0);
  sg->SetRowColor(0, RowColour(sg->Cells(1, 0)));
}

void TFormIndex::ClearSelection() {
  if (SelectedRow >= 0 && SelectedRow < sg->RowCount())
    sg->SetRowColor(SelectedRow, RowColour(sg->Cells(1, SelectedRow)));
  SelectedRow = -1;
  // The grid reports only a selection that moves: with none left, a click on
  // the same row counts again.
  sg->SelectRows(0, 0);
}

void TFormIndex::sgButtonClick(int, int row) {
  if (row < 0 || row + 1 >= sg->RowCount()) return;
  // The next row is the first child, and its height tells the state: 0 means closed, so the click
  // opens.
  ExpandRow(row, sg->RowHeight(row + 1) == 0);
}

void TFormIndex::sgMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  if (FormMain) FormMain->sgMouseMove(sg, shift, x, y);
}

void TFormIndex::sgCanEditCell(int, int, bool &canEdit) {
  // Captions and codes are never written back.
  canEdit = false;
}

TFormIndex *CreateIndexPanel(QWidget *owner, QWidget *container, bool flatMode,
                             std::function<void(std::int32_t code)> onSelect) {
  auto *panel = new TFormIndex(owner);
  panel->OnSelect = std::move(onSelect);
  // Set before the caller gets the panel, and so ahead of its first Fill.
  panel->FlatMode = flatMode;
  panel->HostIn(container);
  return panel;
}
