#pragma once
// The lookup popup for brands and resellers. Placeholder: the lookup's own work
// fills it.
#include "Forms.h"

class TFormGetBrand : public TForm {
 public:
  explicit TFormGetBrand(QWidget *owner = nullptr);

  // Called once per popup by the load routine, after its caption is set.
  void FillBrands();
  void FillResellers();
};
