#pragma once
// The application object: the last net under every event. An exception that
// escapes any event handler, also one connected without SafeCall, is shown in
// an error box and the program goes on.
#include <QApplication>
#include <functional>

class TApplication : public QApplication {
 public:
  TApplication(int &argc, char **argv);
  bool notify(QObject *receiver, QEvent *event) override;

  // Runs one delivery; an exception becomes the error box and "not handled".
  static bool SafeNotify(const std::function<bool()> &deliver) noexcept;
};
