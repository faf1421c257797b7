/*
 * Puts the program's message boxes, cursor, clock, screen measures and forced repaints behind
 * functions that tests can steer. Messages run through Ask, which prefers an installed handler and
 * otherwise shows a real box. The clock functions read the system's time until a VirtualClock
 * exists; from then on time moves only through sleeps, waits and Advance, which fires registered
 * timers in due order. The state lives in file-level variables without locks, so it belongs to the
 * GUI thread. Scripted objects install themselves when constructed and step back when destroyed.
 */
#include "Seams.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "Ansi.h"
#include "StdCtrls.h"

namespace {

QString g_title;
seams::MessageHandler g_handler;

// One row ties a request bit to Qt's button and to the result callers get. MakeMessageBox reads
// the table forwards and RealBox backwards, so a new button needs just a row here; without one it
// would not be shown.
struct BoxButton {
  TMsgDlgBtn bit;
  QMessageBox::StandardButton button;
  int result;
};
constexpr BoxButton kBoxButtons[] = {{mbYes, QMessageBox::Yes, mrYes},
                                     {mbNo, QMessageBox::No, mrNo},
                                     {mbOK, QMessageBox::Ok, mrOk},
                                     {mbCancel, QMessageBox::Cancel, mrCancel},
                                     {mbAbort, QMessageBox::Abort, mrAbort},
                                     {mbRetry, QMessageBox::Retry, mrRetry},
                                     {mbIgnore, QMessageBox::Ignore, mrIgnore}};

// Offscreen nobody could press a button and exec() would block for ever, so the text goes to
// stderr and the default answer comes back.
int RealBox(const seams::MessageRequest &r) {
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::fprintf(stderr, "[message box] %s\n", r.text.toLocal8Bit().constData());
    return seams::DefaultAnswer(r.buttons);
  }
  const std::unique_ptr<QMessageBox> box = seams::MakeMessageBox(r);
  const int pressed = box->exec();
  for (const BoxButton &b : kBoxButtons)
    if (pressed == b.button) return b.result;
  return mrCancel;
}

// The handler is asked before the platform is looked at, so scripted answers work offscreen and on
// a real screen alike.
int Ask(TMsgDlgType type, const QString &caption, const QString &text, TMsgDlgButtons buttons) {
  const seams::MessageRequest r{type, caption, text, buttons};
  if (g_handler) return g_handler(r);
  return RealBox(r);
}

// ---- cursor ----
int g_waitDepth = 0;
bool g_hourglassSet = false;
// Whether our one override lies on Qt's cursor stack. Qt stacks overrides, so each set needs
// exactly one restore.
bool g_overrideApplied = false;

// Brings Qt's cursor in line with the wanted state and does nothing when it already is. Two nested
// TWaitCursors set it at depth 1, leave it alone at 2 and back at 1, and restore it at 0. Without
// an application the flag stays unset, so a later call catches up.
void ApplyCursor() {
  const bool want = g_waitDepth > 0 || g_hourglassSet;
  if (!qApp) return;
  if (want && !g_overrideApplied) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_overrideApplied = true;
  } else if (!want && g_overrideApplied) {
    QApplication::restoreOverrideCursor();
    g_overrideApplied = false;
  }
}

// ---- clock ----
seams::VirtualClock *g_clock = nullptr;
std::int64_t g_virtualNow = 0;
QDateTime g_virtualStart;
// A function-local static, so the list exists even for a timer registered while other files'
// globals are being constructed. The pointers are not owned: a timer must unregister before it
// dies.
std::vector<seams::detail::ClockTimer *> &Timers() {
  static std::vector<seams::detail::ClockTimer *> timers;
  return timers;
}
std::optional<QSize> g_screenSize;
std::optional<QRect> g_workArea;
int g_timerHold = 0;
// How long PaintNow waits for the window system to show a window just shown.
constexpr qint64 kExposeWaitMs = 500;
// Set on a window once PaintNow has seen the window system show it.
constexpr const char *kShownOnce = "vimoraShownOnce";
std::function<bool(const QWidget &)> g_windowShown;

void NotifyClockChanged() {
  // A timer may unregister itself while being told; walk a copy.
  const auto timers = Timers();
  // The copy may still hold a timer that an earlier one in this walk unregistered or destroyed, so
  // each is looked up in the live list before it is called.
  for (auto *t : timers)
    if (std::find(Timers().begin(), Timers().end(), t) != Timers().end()) t->ClockChanged();
}

}  // namespace

int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return Ask(type, ApplicationTitle(), text, buttons);
}
int MessageDlg(const std::string &ansiText, TMsgDlgType type, TMsgDlgButtons buttons) {
  return MessageDlg(MessageToQString(ansiText), type, buttons);
}
void ShowMessage(const QString &text) {
  Ask(mtCustom, ApplicationTitle(), text, mbOK);
}
void ShowMessage(const std::string &ansiText) {
  ShowMessage(MessageToQString(ansiText));
}
int MessageBox(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons) {
  return Ask(type, caption, text, buttons);
}

QString ApplicationTitle() {
  if (!g_title.isEmpty()) return g_title;
  return QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
}
void SetApplicationTitle(const QString &title) {
  g_title = title;
}

// The last stop for an error: if showing the box throws too, the text goes to stderr, as nothing
// may leave a noexcept function.
void ShowException(const std::exception &error) noexcept {
  try {
    MessageDlg(MessageToQString(error.what()), mtError, mbOK);
  } catch (...) {
    std::fprintf(stderr, "%s\n", error.what());
  }
}

void SafeCall(const std::function<void()> &handler) noexcept {
  if (!handler) return;
  try {
    handler();
  } catch (const std::exception &e) {
    ShowException(e);
  } catch (...) {
    ShowException(std::runtime_error("Unknown error"));
  }
}

// Paints the control before returning, for code that works without going back to the event loop.
// User input stays queued, so no click can start something in the middle of the caller's work.
// Other events do run and may delete the control, hence the guard is tested again after every
// round. Timers can see the hold through TimersHeld meanwhile.
void PaintNow(QWidget *control) {
  if (!control) return;
  QPointer<QWidget> guard(control);
  ++g_timerHold;
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // A window manager frames a window just shown before the window system
  // shows it: a paint until then is lost, and a screen that reports progress
  // while no messages are handled would stay an empty box.
  // Only a window not shown yet is waited for: one shown before and hidden
  // since (minimised, on another desktop) shows no sooner for waiting, and
  // screens that report each step (the installer's) would wait at every one.
  QWidget *window = guard ? guard->window() : nullptr;
  if (guard && guard->isVisible() && !window->isMinimized() && !window->property(kShownOnce).toBool()) {
    QElapsedTimer waited;
    waited.start();
    bool shown = false;
    while (guard && !(shown = WindowShown(*guard)) && waited.elapsed() < kExposeWaitMs) {
      QThread::msleep(1);
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // A wait that ran out leaves the window unmarked, so the next call waits again.
    if (guard && shown) guard->window()->setProperty(kShownOnce, true);
  }
  if (guard) guard->repaint();
  // Calls can nest through the events handled above; the outermost one alone tells the timers that
  // the hold is over.
  if (--g_timerHold == 0) {
    const auto timers = Timers();
    for (auto *t : timers)
      if (std::find(Timers().begin(), Timers().end(), t) != Timers().end()) t->HoldReleased();
  }
}

// A control whose window has no native handle yet counts as not shown.
bool WindowShown(const QWidget &control) {
  if (g_windowShown) return g_windowShown(control);
  const QWindow *window = control.window()->windowHandle();
  return window && window->isExposed();
}

void SetWindowShownForTests(std::function<bool(const QWidget &)> answer) {
  g_windowShown = std::move(answer);
}

void SetScreenCursor(TCursor cursor) {
  if (cursor == crHourGlass) {
    g_hourglassSet = true;
  } else {
    g_hourglassSet = false;
    // Any other cursor ends all running waits at once, even while their TWaitCursor objects still
    // live.
    g_waitDepth = 0;
  }
  ApplyCursor();
}
TCursor ScreenCursor() {
  return g_waitDepth > 0 || g_hourglassSet ? crHourGlass : crDefault;
}
TWaitCursor::TWaitCursor() {
  ++g_waitDepth;
  ApplyCursor();
}
TWaitCursor::~TWaitCursor() {
  // SetScreenCursor may have zeroed the depth during this object's life. At -1 the next wait would
  // only reach 0 and show no hourglass.
  if (g_waitDepth > 0) --g_waitDepth;
  ApplyCursor();
}

namespace seams {

// Picks the least committing button offered: Yes and No give mrNo, and with Cancel added mrCancel.
// A set with none of the three tested gives mrOk.
int DefaultAnswer(TMsgDlgButtons buttons) {
  if (buttons & mbOK) return mrOk;
  if (buttons & mbCancel) return mrCancel;
  if (buttons & mbNo) return mrNo;
  return mrOk;
}

std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest &r) {
  auto box = std::make_unique<QMessageBox>();
  box->setWindowTitle(r.caption);
  // Messages quote catalogue texts and file names: never rich text, never links
  // that the box would open by itself.
  box->setTextFormat(Qt::PlainText);
  box->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The box wraps at blanks only and grows to its longest word: a search text
  // or a path with no blank ran past the screen's edge, cut off. No piece of
  // a word gets wider than half the screen.
  const int limit = std::max(100, std::min(seams::ScreenWorkArea().width() / 2, 500));
  const QString shown = WithBreakPoints(r.text, box->fontMetrics(), limit);
  box->setText(shown);
  if (shown != r.text) {
    // The break points are for the eye: a path selected and copied out of
    // the box would name no file with them.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, box.get(), [shown](QClipboard::Mode mode) {
      QClipboard *clipboard = QGuiApplication::clipboard();
      const QString copied = clipboard->text(mode);
      // The second test leaves text alone that did not come from this box. Setting the clipboard
      // signals a change again; the first test ends that round, as the break points are gone by
      // then.
      if (copied.contains(QChar(0x200B)) && shown.contains(copied))
        clipboard->setText(QString(copied).remove(QChar(0x200B)), mode);
    });
  }
  for (QLabel *label : box->findChildren<QLabel *>()) label->setOpenExternalLinks(false);
  switch (r.type) {
    case mtWarning:
      box->setIcon(QMessageBox::Warning);
      break;
    case mtError:
      box->setIcon(QMessageBox::Critical);
      break;
    case mtInformation:
      box->setIcon(QMessageBox::Information);
      break;
    case mtConfirmation:
      box->setIcon(QMessageBox::Question);
      break;
    default:
      break;
  }
  QMessageBox::StandardButtons set;
  for (const BoxButton &b : kBoxButtons)
    if (r.buttons & b.bit) set |= b.button;
  // A box without a known button still gets OK, which RealBox reports as mrOk, the same as
  // DefaultAnswer for an empty set.
  if (!set) set = QMessageBox::Ok;
  box->setStandardButtons(set);
  return box;
}

// Takes over from the handler in place and remembers it, so scripts nest when they are destroyed
// in reverse order. The handler holds this object's address. Answers are used up first in, first
// out; after the last one DefaultAnswer decides.
ScriptedMessages::ScriptedMessages() : previous_(g_handler) {
  g_handler = [this](const MessageRequest &r) {
    shown_.push_back(r);
    if (answers_.empty()) return DefaultAnswer(r.buttons);
    const int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  };
}
ScriptedMessages::~ScriptedMessages() {
  g_handler = previous_;
}
void ScriptedMessages::Answer(int modalResult) {
  answers_.push_back(modalResult);
}
QStringList ScriptedMessages::Texts() const {
  QStringList out;
  for (const auto &r : shown_) out << r.text;
  return out;
}

QDateTime Now() {
  if (g_clock) return g_virtualStart.addMSecs(g_virtualNow);
  return QDateTime::currentDateTime();
}

// Under a virtual clock time jumps without firing timers or handling events, like a blocked
// thread. A timer due at 200 that is passed by a sleep to 300 fires in the next Advance, with the
// clock still at 300.
void Sleep(int ms) {
  if (ms < 0) ms = 0;
  if (g_clock) {
    g_clock->waits_.push_back({ms, false});
    g_virtualNow += ms;
    return;
  }
  QThread::msleep(static_cast<unsigned long>(ms));
}

void WaitHandlingMessages(int ms, int stepMs) {
  if (ms < 0) ms = 0;
  if (stepMs < 1) stepMs = 1;
  if (g_clock) {
    VirtualClock *clock = g_clock;
    clock->waits_.push_back({ms, true});
    // Waiting 250 in steps of 100 advances 100, 100 and 50. An event or timer may destroy or
    // replace the clock, so it is compared with the current one before each use.
    for (int done = 0; done < ms && g_clock == clock;) {
      const int step = std::min(stepMs, ms - done);
      clock->Advance(step);
      done += step;
    }
    return;
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
    const qint64 left = ms - t.elapsed();
    // processEvents returns as soon as the queue is empty; without the sleep this loop would spin.
    // The sleep never exceeds the time left.
    if (left > 0) QThread::msleep(static_cast<unsigned long>(std::min<qint64>(stepMs, left)));
  }
  QCoreApplication::processEvents();
}

void ProcessMessages() {
  QCoreApplication::processEvents();
}

VirtualClock::VirtualClock(QDateTime start) {
  g_virtualStart = start;
  g_virtualNow = 0;
  g_clock = this;
  NotifyClockChanged();
}

VirtualClock::~VirtualClock() {
  // A clock that a newer one has replaced must not switch the newer one off.
  if (g_clock == this) g_clock = nullptr;
  NotifyClockChanged();
}

// Fires every timer due up to the target, earliest first, each with the clock standing at its due
// time: advancing 100 with timers due at 30 and 80 stops at 30, 80, then 100. On a tie the one
// registered first goes first. The search restarts after each firing, so a timer that rearms
// within the span fires again; one that stays due without moving on would keep the loop from
// ending.
void VirtualClock::Advance(int ms) {
  const std::int64_t target = g_virtualNow + std::max(0, ms);
  for (;;) {
    QCoreApplication::processEvents();
    detail::ClockTimer *next = nullptr;
    std::int64_t due = target + 1;
    for (auto *t : Timers()) {
      const std::int64_t d = t->VirtualDue();
      if (d >= 0 && d <= target && d < due) {
        due = d;
        next = t;
      }
    }
    if (!next) break;
    g_virtualNow = std::max(g_virtualNow, due);
    next->FireVirtual();
    // The timer's code may have ended or replaced this clock; its members and the shared time are
    // then left alone.
    if (g_clock != this) return;
  }
  g_virtualNow = target;
  QCoreApplication::processEvents();
}

std::int64_t VirtualClock::Elapsed() const {
  return g_virtualNow;
}

bool VirtualTimeActive() {
  return g_clock != nullptr;
}

QSize ScreenSize() {
  if (g_screenSize) return *g_screenSize;
  if (QScreen *s = QGuiApplication::primaryScreen()) return s->size();
  return QSize(1024, 768);
}

QRect ScreenWorkArea() {
  // A test's screen size outranks a test's work area and counts as free of task bars.
  if (g_screenSize) return QRect(QPoint(0, 0), *g_screenSize);
  if (g_workArea) return *g_workArea;
  if (QScreen *s = QGuiApplication::primaryScreen()) return s->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

// The top edge must lie within an area, since a window is dragged by its title bar. With an area
// from 0 to 767, a frame at top -10 is out of reach although most of it may show.
bool WindowReachable(const QRect &frame) {
  const auto within = [&frame](const QRect &area) {
    return area.intersects(frame) && frame.top() >= area.top() && frame.top() <= area.bottom();
  };
  // Set test measures stand for the only screen; otherwise a window on any connected screen
  // counts.
  if (g_screenSize || g_workArea || QGuiApplication::screens().isEmpty()) return within(ScreenWorkArea());
  for (const QScreen *s : QGuiApplication::screens())
    if (within(s->availableGeometry())) return true;
  return false;
}

void SetScreenSizeForTests(std::optional<QSize> size) {
  g_screenSize = size;
}

void SetWorkAreaForTests(std::optional<QRect> area) {
  g_workArea = area;
}

namespace detail {
void RegisterTimer(ClockTimer *timer) {
  Timers().push_back(timer);
}
void UnregisterTimer(ClockTimer *timer) {
  std::erase(Timers(), timer);
}
std::int64_t VirtualNow() {
  return g_virtualNow;
}
bool TimersHeld() {
  return g_timerHold > 0;
}
}  // namespace detail

}  // namespace seams
