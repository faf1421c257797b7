#include "UFormPOSIntern.h"

#include "Main.h"

TFormPosIntern::TFormPosIntern(QWidget *owner) : TForm(owner) {
  setObjectName("FormPosIntern");
  SetClientSize(800, 560);
  SetCaption("POS");
  pnlTop = new TPanel(this);
  pnlTop->setObjectName("pnlTop");
  ::SetAlign(pnlTop, alTop);
  ::SetHeight(pnlTop, 45);
  lblTitle = new TGradientLabel(pnlTop, "POS Screen");
  lblTitle->setObjectName("lblTitle");
  ::SetBounds(lblTitle, 10, 10, ClientWidth() - 20, 26);
  ::SetAnchors(lblTitle, akLeft | akTop | akRight);
  lblTitle->SetIndent(40);
  lblTitle->Font().SetStyle(fsBold);
  lblTitle->Font().SetColor(clWhite);
}

void TFormPosIntern::ShowSettings() {
  lblTitle->SetColor(FormMain->Parameter.MainColor);
  lblTitle->SetColorTo(FormMain->Parameter.GradientEndColor);
  pnlTop->SetColor(FormMain->Parameter.PanelColor);
}
