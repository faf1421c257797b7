/*
 * Filters the events of the whole application for as long as the object lives, dropping user input
 * by returning true. Other event types pass at once. For input, the receiving widget's top-level
 * window decides: a modal one or the one the callback names gets it.
 */
#include "InputHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <utility>

namespace seams {

namespace {

bool IsUserInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
      return true;
    default:
      return false;
  }
}

}  // namespace

TUserInputHold::TUserInputHold(std::function<const QWidget *()> allowed) : allowed_(std::move(allowed)) {
  if (QCoreApplication *app = QCoreApplication::instance()) app->installEventFilter(this);
}

TUserInputHold::~TUserInputHold() {
  if (QCoreApplication *app = QCoreApplication::instance()) app->removeEventFilter(this);
}

bool TUserInputHold::eventFilter(QObject *watched, QEvent *event) {
  if (!IsUserInput(event->type())) return false;
  // Input reaches a window's widgets through the window: the widget decides.
  const auto *widget = qobject_cast<const QWidget *>(watched);
  // A QWindow hands input on to its widgets, so it passes here and is judged there; a shortcut
  // sent to a QShortcut object has no such later step.
  if (!widget) return event->type() == QEvent::Shortcut;
  const QWidget *window = widget->window();
  if (window->isModal()) return false;
  // Asked anew at each event; no callback, or a null answer, blocks every non-modal window.
  return !(allowed_ && window == allowed_());
}

}  // namespace seams
