#pragma once
// The page of one group (group, engine group or series), opened by
// TFormMain::OpenGroupPage. For now it carries its title and caption.
#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "UDBrecords.h"

class TFormGroup : public TForm {
 public:
  explicit TFormGroup(QWidget *owner = nullptr);

  // Caption: the group's LongText; title: the name of its kind and the LongText.
  void Init(const recItem &group);

  recItem G;
  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
};
