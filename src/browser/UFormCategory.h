#pragma once
// The page of one category, opened by TFormMain::OpenCategoryPage: the brands
// with products of exactly that category on the left, the chosen brand's
// products in the middle, the detail panel of the selected one on the right.
#include <cstdint>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UDBrecords.h"

class TAdvStringGrid;
class TFormItem;

class TFormCategory : public TForm {
 public:
  explicit TFormCategory(QWidget *owner = nullptr);

  // Caption: the category's LongText; title: caption key "KATEGORIE" and the LongText.
  void Init(const recItem &category);

  // The category's products of one brand (brandId above -1) or of all, by the
  // word filter when text is not empty.
  void FillList(std::int32_t brandId, const std::string &text);
  void AddRow(const recItem &item);
  void FinishList(TAdvStringGrid *grid);

  void sgBrandClick();
  void sgBrandMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  // Enter filters at once; any other character restarts tmrSeek.
  void edtFilterKeyPress(QChar &key);
  void tmrSeekTimer();
  void sgClick();
  void sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);
  // Prints the title, the chosen brand and the product list.
  void imgPrintClick();
  void imgExtClick();

  recItem CategoryItem;
  // Id of the item the detail panel shows (0: none yet).
  std::int32_t ShownItemId = 0;
  // Name of the brand last chosen: the print-out's second title line.
  std::string Subtitle;

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TPanel *pnlColor = nullptr;
  TImage *imgPrint = nullptr;
  TImage *imgExt = nullptr;
  TPanel *pnlLeft = nullptr;
  TPanel *pnlFilter = nullptr;
  TLabel *lblFilter = nullptr;
  TEdit *edtFilter = nullptr;
  TAdvStringGrid *sgBrand = nullptr;
  TSplitter *sp2 = nullptr;
  TPanel *pnl = nullptr;
  TAdvStringGrid *sg = nullptr;
  TSplitter *sp1 = nullptr;
  TPanel *pnlItem = nullptr;
  TTimer *tmrSeek = nullptr;
  // The embedded detail panel (made by Init).
  TFormItem *FormItem = nullptr;

 private:
  void FocusList();
};
