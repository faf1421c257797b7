#include "Main.h"

#include <QTimer>

std::int32_t ExeImageSize = 0;
TFormMain *FormMain = nullptr;

TFormMain::TFormMain(QWidget *parent) : QWidget(parent) {
  setObjectName("FormMain");
  setWindowTitle("FormMain");
  tmrStart = new QTimer(this);
  tmrStart->setObjectName("tmrStart");
  tmrStart->setSingleShot(true);
  tmrStart->setInterval(100);
  connect(tmrStart, &QTimer::timeout, this, &TFormMain::tmrStartTimer);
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
  tmrStart->start();
}

void TFormMain::tmrStartTimer() {
  tmrStart->stop();
  show();
}
