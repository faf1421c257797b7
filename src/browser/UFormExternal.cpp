/*
 * Hosts one page in the client-aligned pnl of a stand-alone window; closing only hides the window
 * and, when FormMain exists, hands the window to it to dock the page.
 */
#include "UFormExternal.h"

#include "Main.h"

TFormExternal::TFormExternal(QWidget *owner) : TForm(owner) {
  setObjectName("FormExternal");
  SetStandAlone(true);
  SetClientSize(897, 580);
  pnl = new TPanel(this);
  pnl->setObjectName("pnl");
  SetAlign(pnl, alClient);
  OnClose = [this](TCloseAction &action) { FormClose(action); };
}

TForm *TFormExternal::Page() const {
  for (QObject *child : pnl->children())
    if (auto *page = dynamic_cast<TForm *>(child)) return page;
  return nullptr;
}

void TFormExternal::FormClose(TCloseAction &action) {
  action = caHide;
  if (FormMain) FormMain->DockPage(this);
}
