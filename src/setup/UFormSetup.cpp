#include "UFormSetup.h"

#include "platform/core/CommandLine.h"

TFormSetup *FormSetup = nullptr;

TFormSetup::TFormSetup(QWidget *parent) : QWidget(parent) {
  setObjectName("FormSetup");
  setWindowTitle("FormSetup");
  resize(750, 563);
  FormCreate();
}

TFormSetup::~TFormSetup() {
  if (FormSetup == this) FormSetup = nullptr;
}

void TFormSetup::FormCreate() {
  Uninstall = false;
}

void TFormSetup::SetParameterRecord(std::int32_t size) {
  ImageSize = size;
  ReadParamRecord(ParamStr(0), ImageSize, Parameter);
}
