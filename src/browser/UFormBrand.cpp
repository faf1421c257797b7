#include "UFormBrand.h"

#include "Main.h"

TFormBrand::TFormBrand(QWidget *owner) : TForm(owner) {
  setObjectName("FormBrand");
  SetClientSize(800, 560);
  pnlTop = new TPanel(this);
  pnlTop->setObjectName("pnlTop");
  ::SetAlign(pnlTop, alTop);
  ::SetHeight(pnlTop, 142);
  lblTitle = new TGradientLabel(pnlTop);
  lblTitle->setObjectName("lblTitle");
  ::SetBounds(lblTitle, 10, 10, ClientWidth() - 20, 26);
  ::SetAnchors(lblTitle, akLeft | akTop | akRight);
  lblTitle->Font().SetStyle(fsBold);
  lblTitle->Font().SetColor(clWhite);
}

void TFormBrand::Init(const recBrand &brand) {
  Brand = brand;
  lblTitle->SetCaption(Brand.Name);
  SetCaption(Brand.Name);
  lblTitle->SetColor(FormMain->Parameter.MainColor);
  lblTitle->SetColorTo(FormMain->Parameter.GradientEndColor);
  pnlTop->SetColor(FormMain->Parameter.PanelColor);
}
