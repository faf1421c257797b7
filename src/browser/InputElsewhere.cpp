#include "InputElsewhere.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

TInputElsewhere::TInputElsewhere(QWidget *page) : QObject(page), page_(page) {
  QMetaObject::invokeMethod(
      this, [this] { qApp->installEventFilter(this); }, Qt::QueuedConnection);
}

TInputElsewhere::~TInputElsewhere() {
  qApp->removeEventFilter(this);
}

bool TInputElsewhere::eventFilter(QObject *, QEvent *event) {
  // Asked of the widget the input is for, not of the one it reaches: an event
  // the widget leaves goes on to its parents, out of the page.
  const QWidget *target = nullptr;
  switch (event->type()) {
    case QEvent::KeyPress:
      target = QApplication::focusWidget();
      break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      target = QApplication::widgetAt(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
      break;
    default:
      return false;
  }
  if (target && target != page_ && !page_->isAncestorOf(target)) seen_ = true;
  return false;
}
