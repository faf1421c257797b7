#pragma once
// The catalogue's main window. For now only what the program block needs; the
// start-up and the pages come with their own work.
#include <QWidget>
#include <cstdint>

class QTimer;

// Offset of the parameter record in the program file, handed over by the
// program block.
extern std::int32_t ExeImageSize;

class TFormMain : public QWidget {
  Q_OBJECT
 public:
  explicit TFormMain(QWidget *parent = nullptr);
  ~TFormMain() override;

  void SetExeImageSize(std::int32_t size);

  QTimer *tmrStart = nullptr;

 private:
  void FormCreate();
  void tmrStartTimer();
};

extern TFormMain *FormMain;
