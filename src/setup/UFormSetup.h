#pragma once
// The installer window. For now only what the program block needs; the pages and
// the install and uninstall steps come with their own work.
#include <QWidget>
#include <cstdint>

#include "UApplicationParameter.h"

class TFormSetup : public QWidget {
  Q_OBJECT
 public:
  explicit TFormSetup(QWidget *parent = nullptr);
  ~TFormSetup() override;

  // Stores the size and reads the parameter record behind the image of the
  // running program file; EInOutError when the file is too short to hold it.
  void SetParameterRecord(std::int32_t size);

  TApplicationParameter Parameter{};
  std::int32_t ImageSize = 0;
  bool Uninstall = false;

 private:
  void FormCreate();
};

extern TFormSetup *FormSetup;
