#include "UFormCategory.h"

#include "Main.h"
#include "UDB61.h"

TFormCategory::TFormCategory(QWidget *owner) : TForm(owner) {
  setObjectName("FormCategory");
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

void TFormCategory::Init(const recItem &category) {
  Category = category;
  lblTitle->SetCaption(FormMain->DB->GetTextByName("KATEGORIE") + " " + Category.LongText);
  SetCaption(Category.LongText);
  lblTitle->SetColor(FormMain->Parameter.MainColor);
  lblTitle->SetColorTo(FormMain->Parameter.GradientEndColor);
  pnlTop->SetColor(FormMain->Parameter.PanelColor);
}
