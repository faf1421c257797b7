/*
 * Passes event delivery through one catch-all, so a throwing handler is reported as unhandled
 * instead of unwinding through Qt's event loop.
 */
#include "Application.h"

#include <stdexcept>

#include "Seams.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject *receiver, QEvent *event) {
  return SafeNotify([&] { return QApplication::notify(receiver, event); });
}

// Being noexcept, it ends the program if ShowException itself throws.
bool TApplication::SafeNotify(const std::function<bool()> &deliver) noexcept {
  try {
    return deliver();
  } catch (const std::exception &e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
  return false;
}
