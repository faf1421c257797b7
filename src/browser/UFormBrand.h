#pragma once
// The page of one brand, opened by TFormMain::OpenBrandPage. For now it carries
// its title and caption.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TFormBrand : public TForm {
 public:
  explicit TFormBrand(QWidget *owner = nullptr);

  // Caption and title: the brand's name.
  void Init(const recBrand &brand);

  recBrand Brand;
  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
};
