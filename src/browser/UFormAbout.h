#pragma once
// The about box: logo, product name, the build's owner line and web address,
// the trademark note and the program's and the data's folders.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TFormAbout : public TForm {
 public:
  // Runs FormCreate; without "applogo.jpg" in the catalogue it throws.
  explicit TFormAbout(QWidget *owner = nullptr);

  void FormCreate();
  void lblSiteClick();
  void pnlCloseClick();

  TPanel *pnlMain = nullptr;
  TImage *imgAppLogo = nullptr;
  TLabel *lblApp = nullptr;
  TLabel *lblCR = nullptr;
  TLabel *lblSite = nullptr;
  TLabel *lblTrademark1 = nullptr;
  TLabel *lblTrademark2 = nullptr;
  TLabel *lblAppPathHeading = nullptr;
  TLabel *lblAppPath = nullptr;
  TLabel *lblDataPathHeading = nullptr;
  TLabel *lblDataPath = nullptr;
  TPanel *pnlBottom = nullptr;
  TPanel *pnlClose = nullptr;

 private:
  TLabel *AddLine(const char *name, const QString &text, int &top);
  void FitLines();
};
