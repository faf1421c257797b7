#pragma once
// The home page, fixed tab 0 of the main window. Placeholder: the page's own
// work fills it.
#include "Forms.h"
#include "Timer.h"

class TFormHome : public TForm {
 public:
  explicit TFormHome(QWidget *owner = nullptr);

  // Fills a new page; called by the load routine before the page is hosted.
  void ShowHome();

  // The automatic update check, enabled after every complete load.
  TTimer *tmrCheckInitialUpdate = nullptr;
  void tmrCheckInitialUpdateTimer();
};
