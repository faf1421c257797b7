#pragma once
// The page of one item (printer or supply), opened by TFormMain::OpenItemPage.
// For now it carries its title and caption; the lists and panels come later.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TFormItemMore : public TForm {
 public:
  explicit TFormItemMore(QWidget *owner = nullptr);

  // Fills the page for the item: caption (the tab's text) and title.
  void Init(const recItem &item);

  recItem P;  // the page's item
  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
};
