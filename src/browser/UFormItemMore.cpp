#include "UFormItemMore.h"

#include "Main.h"
#include "UDB61.h"

TFormItemMore::TFormItemMore(QWidget *owner) : TForm(owner) {
  setObjectName("FormItemMore");
  SetClientSize(800, 560);
  pnlTop = new TPanel(this);
  pnlTop->setObjectName("pnlTop");
  ::SetAlign(pnlTop, alTop);
  ::SetHeight(pnlTop, 45);
  lblTitle = new TGradientLabel(pnlTop);
  lblTitle->setObjectName("lblTitle");
  ::SetBounds(lblTitle, 10, 10, ClientWidth() - 20, 26);
  ::SetAnchors(lblTitle, akLeft | akTop | akRight);
  lblTitle->Font().SetStyle(fsBold);
  lblTitle->Font().SetColor(clWhite);
}

void TFormItemMore::Init(const recItem &item) {
  P = item;
  SetCaption(FormMain->ItemPageCaption(P));
  const std::string brandName = FormMain->DB->Brands.GetRecord(P.BrandId).Name;
  std::string title = brandName + " " + P.SKU;
  if (!P.Code.empty()) title += "|" + P.Code;
  title += " " + FormMain->DB->GetItemName(P);
  lblTitle->SetCaption(title);
  lblTitle->SetColor(FormMain->Parameter.MainColor);
  lblTitle->SetColorTo(FormMain->Parameter.GradientEndColor);
  pnlTop->SetColor(FormMain->Parameter.PanelColor);
}
