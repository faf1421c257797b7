#pragma once
// The point-of-sale settings page, the main window's "POS" tab. For now it
// carries its title and caption.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"

class TFormPosIntern : public TForm {
 public:
  explicit TFormPosIntern(QWidget *owner = nullptr);

  // Fills the page from the stored settings.
  void ShowSettings();

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
};
