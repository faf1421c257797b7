#pragma once
// The page of one category, opened by TFormMain::OpenCategoryPage. For now it
// carries its title and caption.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TFormCategory : public TForm {
 public:
  explicit TFormCategory(QWidget *owner = nullptr);

  // Caption: the category's LongText; title: caption key "KATEGORIE" and the LongText.
  void Init(const recItem &category);

  recItem Category;
  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
};
