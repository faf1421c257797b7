#include "UHome.h"

TFormHome::TFormHome(QWidget *owner) : TForm(owner) {
  setObjectName("FormHome");
  SetCaption("Home");
  tmrCheckInitialUpdate = new TTimer(this, 5000);
  tmrCheckInitialUpdate->setObjectName("tmrCheckInitialUpdate");
  tmrCheckInitialUpdate->OnTimer = [this] { tmrCheckInitialUpdateTimer(); };
}

void TFormHome::ShowHome() {}

void TFormHome::tmrCheckInitialUpdateTimer() {
  tmrCheckInitialUpdate->SetEnabled(false);
}
