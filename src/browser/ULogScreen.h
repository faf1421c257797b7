#pragma once
// The loading screen shown while the catalogue loads: logo, a status text,
// the progress lines (newest on top) and a progress bar.
#include "ExtCtrls.h"
#include "Forms.h"
#include "ImageScrollBox.h"
#include "StdCtrls.h"

class TFormLogScreen : public TForm {
 public:
  explicit TFormLogScreen(QWidget *owner = nullptr);

  TAdvProgress *progressBar = nullptr;
  TListBox *lbLog = nullptr;
  TPanel *pnlMain = nullptr;
  TLabel *lbl = nullptr;
  TImageScrollBox *imgAppLogo = nullptr;
};
