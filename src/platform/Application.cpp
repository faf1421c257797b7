#include "Application.h"

#include <stdexcept>

#include "Seams.h"
#include "platform/core/SysUtils.h"

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv) {
  // Dates are shown in the user's short date format; the application object
  // has just set the C library's locale from the environment.
  if (const std::string format = LocaleShortDateFormat(); !format.empty()) ShortDateFormat = format;
}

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
