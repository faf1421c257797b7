#pragma once
// The page of one category, opened by TFormMain::OpenCategoryPage: the brands
// with products of exactly that category on the left, the chosen brand's
// products in the middle, the detail panel of the selected one on the right.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "ListPageFrame.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UDBrecords.h"
#include "WordFilter.h"

class TAdvStringGrid;
class TFormItem;

class TFormCategory : public TListPage {
 public:
  explicit TFormCategory(QWidget *owner = nullptr);

  // Caption: the category's LongText; title: caption key "KATEGORIE" and the LongText.
  void Init(const recItem &category);

  // The category's products of one brand (brandId above -1) or of all, by the
  // word filter (none when it is empty).
  void FillList(std::int32_t brandId, const TWordFilter &filter);
  void AddRow(const recItem &item);
  void WriteRows(std::vector<std::optional<std::array<std::string, 9>>> &rows);
  void FinishList(TAdvStringGrid *grid);

  void sgBrandClick();
  void sgBrandMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  // Enter filters at once; any other character restarts tmrSeek.
  void edtFilterChange();
  void edtFilterKeyPress(QChar &key);
  void tmrSeekTimer();

  recItem CategoryItem;

  TPanel *pnlColor = nullptr;
  TAdvStringGrid *sgBrand = nullptr;
  TPanel *pnl = nullptr;
};
