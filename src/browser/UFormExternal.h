#pragma once
// A window of its own for a page taken out of its tab. It has its own task bar
// entry and stacking; closing it docks the page again.
#include "Forms.h"
#include "StdCtrls.h"

class TFormExternal : public TForm {
 public:
  explicit TFormExternal(QWidget *owner = nullptr);

  TPanel *pnl = nullptr;
  // The page in pnl, or null.
  TForm *Page() const;

  void FormClose(TCloseAction &action);
};
