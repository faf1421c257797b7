#include "UFormGroup.h"

#include "Main.h"
#include "UDB61.h"

TFormGroup::TFormGroup(QWidget *owner) : TForm(owner) {
  setObjectName("FormGroup");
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

void TFormGroup::Init(const recItem &group) {
  G = group;
  const std::string kindName = FormMain->DB->Items.GetRecord(G.Category).LongText;
  lblTitle->SetCaption(kindName + " " + G.LongText);
  SetCaption(G.LongText);
  lblTitle->SetColor(FormMain->Parameter.MainColor);
  lblTitle->SetColorTo(FormMain->Parameter.GradientEndColor);
  pnlTop->SetColor(FormMain->Parameter.PanelColor);
}
