#include "UGetBrand.h"

TFormGetBrand::TFormGetBrand(QWidget *owner) : TForm(owner) {
  setObjectName("FormGetBrand");
}

void TFormGetBrand::FillBrands() {}

void TFormGetBrand::FillResellers() {}
