// Taps as the window system delivers them: each press and release goes through
// Qt's own input handling with a timestamp of its own, so a press that follows
// the last within the double-click time arrives as a double click, as it does
// from a touch screen or mouse. QTest's clicks leave a gap that never makes one.
// Qt test programs only; the widget's window is shown first.
#pragma once
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// count taps on the middle of w, or on the point at of w, gapMs apart (press
// to press); no real waiting.
inline void QuickTaps(QWidget *w, int count, int gapMs, QPoint at = QPoint(-1, -1)) {
  QWidget *top = w->window();
  if (!top->isVisible()) top->show();
  QWindow *window = top->windowHandle();
  if (!window) return;
  if (at == QPoint(-1, -1)) at = w->rect().center();
  const QPoint local = window->mapFromGlobal(w->mapToGlobal(at));
  const QPointF global = window->mapToGlobal(local);
  // Past QTest's own clock, so no earlier test event joins the first tap.
  int t = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval + 1000;
  for (int i = 0; i < count; ++i, t += gapMs) {
    qt_handleMouseEvent(window, local, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {},
                        t);
    qt_handleMouseEvent(window, local, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {},
                        t + 5);
    QApplication::processEvents();
  }
  QTest::lastMouseTimestamp = t + QTest::mouseDoubleClickInterval;
}

}  // namespace testsupport
