#pragma once
// The news page, fixed tab 1 of the main window. Placeholder: the page's own
// work fills it.
#include "Forms.h"

class TFormNews : public TForm {
 public:
  explicit TFormNews(QWidget *owner = nullptr);

  // Builds the page; called once per load.
  void ShowNews();
};
