#include "UFormSeek.h"

#include "Main.h"
#include "UDB61.h"

TFormSeek *FormSeek = nullptr;

TFormSeek::TFormSeek(QWidget *owner) : TForm(owner) {
  setObjectName("FormSeek");
  SetClientSize(800, 560);
  pnl = new TPanel(this);
  pnl->setObjectName("pnl");
  ::SetAlign(pnl, alTop);
  ::SetHeight(pnl, 45);
  lblTitle = new TGradientLabel(pnl);
  lblTitle->setObjectName("lblTitle");
  ::SetBounds(lblTitle, 10, 10, ClientWidth() - 20, 26);
  ::SetAnchors(lblTitle, akLeft | akTop | akRight);
  lblTitle->Font().SetStyle(fsBold);
  lblTitle->Font().SetColor(clWhite);
}

void TFormSeek::Init(const TItemArray &exact, const TItemArray &similar, const std::string &text,
                     const std::string &hint) {
  Exact = exact;
  Similar = similar;
  const std::string caption = FormMain->DB->GetTextByName("SEEK") + " '" + text + "'";
  SetCaption(caption);
  lblTitle->SetCaption(caption + hint);
  lblTitle->SetColor(FormMain->Parameter.MainColor);
  lblTitle->SetColorTo(FormMain->Parameter.GradientEndColor);
}
