#pragma once
// The search result page: a new one for every search with several hits. For
// now it carries its title, caption and the two hit lists.
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "USeek.h"

class TFormSeek : public TForm {
 public:
  explicit TFormSeek(QWidget *owner = nullptr);

  // Caption: caption key "SEEK" + " '" + text + "'"; title: the caption and the hint.
  void Init(const TItemArray &exact, const TItemArray &similar, const std::string &text,
            const std::string &hint);

  TItemArray Exact;
  TItemArray Similar;
  TPanel *pnl = nullptr;
  TGradientLabel *lblTitle = nullptr;
};

// The latest search result page; null once it is freed.
extern TFormSeek *FormSeek;
