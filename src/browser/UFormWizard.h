#pragma once
// The step-by-step finder: a narrow tool window that leads from a letter to a
// maker, from the maker to its series or categories, from there to printers
// or supplies, and opens the chosen item's page. The main window keeps one.
#include <QPoint>
#include <cstdint>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"
#include "platform/core/Classes.h"

class TAdvStringGrid;
class TFormIndex;
class TPageControl;
class TTabSheet;

class TFormWizard : public TForm {
 public:
  explicit TFormWizard(QWidget *owner = nullptr);

  // Page 0: the brands whose name starts with the letter (exact case).
  void ShowLetter(const std::string &letter);
  // Page 1 for the brand.
  void ShowBrand(std::int32_t brandId);
  void Prepare();
  void FillBrand(std::int32_t brandId);
  void AddRow(TAdvStringGrid *grid, const std::string &text, const std::string &idText);

  void sgClick();
  void sgBrandMouseUp();
  void CategorySelected(std::int32_t code);
  void sgItemMouseUp();
  void lblCatClick();
  void imgBackClick();
  void FormKeyUp(int &key, Qt::KeyboardModifiers shift);
  // Enter in one of the three lists: as a click on its selected row.
  void ListEnter(TAdvStringGrid *grid);
  void FormDeactivate();
  void sgMouseMove(TAdvStringGrid *grid, int x, int y);
  void sgBrandMouseWheelDown(bool &handled);
  void sgBrandMouseWheelUp(bool &handled);

  int PageIndex() const;

  std::int32_t ChosenBrandId = 0;
  // The brand whose items fill page 1: the chosen one, or the main brand of an alias.
  std::int32_t ItemBrandId = 0;
  recBrand ChosenBrand;
  int StartPage = 0;
  int HoverRow = 0;
  TStringList CategoryCodes;

  TPanel *pnlTop = nullptr;
  TImage *imgBack = nullptr;
  TPanel *pnlLetter = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TPageControl *nb = nullptr;
  TAdvStringGrid *sg = nullptr;
  TPanel *pnlBrandTop = nullptr;
  TLabel *lblCat = nullptr;
  TScrollBox *sb = nullptr;
  TAdvStringGrid *sgBrand = nullptr;
  TPanel *pnlIndex = nullptr;
  TAdvStringGrid *sgItem = nullptr;
  // The category tree of page 1, made by the first Prepare.
  TFormIndex *FormIndex = nullptr;

 private:
  TAdvStringGrid *NewList(QWidget *parent, const char *name, int columns);
  void ResetList(TAdvStringGrid *grid, int columns);
  void ShowPage(int index);
  void ScrollBy(int delta);
  void UnderlineRow(TAdvStringGrid *grid, int row);
  // A left-button release over a row of the list whose press it ends.
  bool ClickedOnARow(TAdvStringGrid *grid, Qt::MouseButton button, int x, int y);

  // The list of HoverRow.
  TAdvStringGrid *hoverGrid_ = nullptr;
  // The list the last mouse press went to, until its release.
  TAdvStringGrid *pressedList_ = nullptr;
};
