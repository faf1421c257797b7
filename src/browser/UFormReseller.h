#pragma once
// The page of one reseller, opened by TFormMain::OpenResellerPage. For now it
// carries its title and caption.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TFormReseller : public TForm {
 public:
  explicit TFormReseller(QWidget *owner = nullptr);

  // Caption and title: the reseller's name.
  void Init(const recReseller &reseller);

  recReseller Reseller;
  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
};
