#include "Main.h"

#include "UDB61.h"
#include "UGetBrand.h"
#include "UHome.h"
#include "UNews.h"

std::int32_t ExeImageSize = 0;
TFormMain *FormMain = nullptr;

TFormMain::TFormMain(QWidget *owner) : TForm(owner) {
  setObjectName("FormMain");
  tmrStart = new TTimer(this, 100);
  tmrStart->setObjectName("tmrStart");
  tmrStart->OnTimer = [this] { tmrStartTimer(); };
  FormCreate();
}

TFormMain::~TFormMain() {
  if (FormMain == this) FormMain = nullptr;
}

void TFormMain::SetExeImageSize(std::int32_t size) {
  ExeImageSize = size;
}

// Created hidden: the window starts itself once the message loop runs.
void TFormMain::FormCreate() {
  hide();
  tmrStart->SetEnabled(true);
}

void TFormMain::tmrStartTimer() {
  tmrStart->SetEnabled(false);
}
