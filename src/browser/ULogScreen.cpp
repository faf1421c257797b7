/*
 * Lays out a small dialog in its constructor and centres it on the screen. It has no behaviour of
 * its own: its public controls are there for the owner to write to.
 */
#include "ULogScreen.h"

TFormLogScreen::TFormLogScreen(QWidget *owner) : TForm(owner) {
  setObjectName("FormLogScreen");
  SetBorderStyle(bsDialog);
  SetClientSize(441, 251);

  progressBar = new TAdvProgress(this);
  progressBar->setObjectName("progressBar");
  ::SetHeight(progressBar, 16);
  // Progress bar and list both dock at the bottom and pnlMain takes what they leave: 251 - 16 - 59
  // = 176 pixels of height.
  SetAlign(progressBar, alBottom);
  progressBar->SetMin(0);
  progressBar->SetMax(100);
  progressBar->SetBarColor(clGray);

  lbLog = new TListBox(this);
  lbLog->setObjectName("lbLog");
  ::SetHeight(lbLog, 59);
  SetAlign(lbLog, alBottom);
  lbLog->Font().SetColor(clGray);

  pnlMain = new TPanel(this);
  pnlMain->setObjectName("pnlMain");
  SetAlign(pnlMain, alClient);
  pnlMain->SetColor(clWhite);
  pnlMain->Font().SetColor(clNavy);
  pnlMain->Font().SetHeight(16);
  pnlMain->Font().SetStyle(fsBold);

  lbl = new TLabel(pnlMain);
  lbl->setObjectName("lbl");
  lbl->SetAutoSize(false);
  ::SetHeight(lbl, 23);
  SetAlign(lbl, alBottom);
  lbl->SetAlignment(taCenter);
  lbl->SetWordWrap(true);

  imgAppLogo = new TImageScrollBox(pnlMain);
  imgAppLogo->setObjectName("imgAppLogo");
  SetAlign(imgAppLogo, alClient);

  CenterOnScreen();
}
