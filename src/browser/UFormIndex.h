#pragma once
// The category tree panel that the item, brand and reseller pages and the
// finder embed: nine-digit category codes as an expandable tree in one list
// grid (a code's trailing zeros give its depth); the chosen code goes to the
// host through OnSelect.
#include <cstdint>
#include <functional>
#include <string>

#include "Forms.h"
#include "Graphics.h"

class TAdvStringGrid;
class TStringList;

// The codes a tree row stands for: from the code itself to the code with its
// trailing zeros turned into nines (145100000 .. 145199999; 145101000 ..
// 145101999). Inner zeros stay, so a row never covers a neighbouring subtree.
struct TCategoryRange {
  std::int32_t Low = 0;
  std::int32_t High = -1;
  bool Contains(std::int32_t category) const { return category >= Low && category <= High; }
  // A category held as decimal text (a list cell); text that is no number is
  // in no range.
  bool ContainsText(const std::string &category) const;
};
// Every host of the tree narrows its lists with this one rule.
TCategoryRange CategoryRange(std::int32_t code);

class TFormIndex : public TForm {
 public:
  explicit TFormIndex(QWidget *owner = nullptr);

  static constexpr int kColumns = 15;
  static constexpr int kRowHeight = 19;

  // Builds the tree from the codes; the list gets the missing parents and is
  // sorted in place. Never calls OnSelect. Errors leave the rows built so far.
  void Fill(TStringList &codes);
  // Hides the deepest levels (never 4 and 5) until the rows fit the grid.
  void FitDepth();
  // Chooses row 0 as a click would (OnSelect reports it before this returns),
  // then paints it unselected again.
  void SelectFirst();
  // Takes the shading off the chosen row and forgets it, so any row can be
  // chosen again.
  void ClearSelection();
  void ExpandRow(std::int32_t row, bool expand);
  TColor RowColour(const std::string &levelText) const;
  std::uint8_t CodeLevel(const std::string &code) const;
  int TotalRowHeight() const;

  void sgClick(int top);
  // Enter: chooses the row the keys reached, as a click on it does.
  void ChooseCurrentRow();
  void sgButtonClick(int col, int row);
  void sgMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void sgCanEditCell(int row, int col, bool &canEdit);

  std::function<void(std::int32_t code)> OnSelect;
  bool FlatMode = false;
  bool Filling = false;
  std::int32_t MaxLevel = 0;
  std::int32_t SelectedRow = -1;

  TAdvStringGrid *sg = nullptr;

 private:
  int LevelOfRow(int row) const;
  void Select(int row);
  // The grid's row was last moved by a key, not by the mouse.
  bool keyMoved_ = false;
};

// Writes a tree into container (client-aligned, borderless) and shows it.
TFormIndex *CreateIndexPanel(QWidget *owner, QWidget *container, bool flatMode,
                             std::function<void(std::int32_t code)> onSelect);
