#pragma once
// The news page, fixed tab 1 of the main window: the products that the
// catalogue flags as news, in the standard item list, with the item detail
// panel of the chosen row on the right.
#include <cstdint>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TAdvStringGrid;
class TDB61;
class TFormItem;

// Descriptor id of the qualifier that names a category range's news column.
inline constexpr std::int32_t kNewsQualifier = 99902032;

// The products (Type 2) whose category's news qualifier names "BOOL1", "BOOL2"
// or "BOOL3" and whose flag of that name is 'T', in table order. Scans the item
// table from its start.
std::vector<recItem> NewsItems(TDB61 &db);

class TFormNews : public TForm {
 public:
  explicit TFormNews(QWidget *owner = nullptr);

  // Builds the page; called once per load.
  void ShowNews();

  void sgSelectionChanged();
  void sgClick();
  void sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);

  // Id of the item the detail panel shows; -1 before the first selection.
  std::int32_t ShownItemId = -1;

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgNews = nullptr;
  TPanel *pnl = nullptr;
  TAdvStringGrid *sg = nullptr;
  TSplitter *sp = nullptr;
  // Holds the item detail panel.
  TPanel *pnlItem = nullptr;
  // The item detail panel inside pnlItem (made by ShowNews).
  TFormItem *FormItem = nullptr;

 private:
  void ShowSelectedItem();
};
