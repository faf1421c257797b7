#pragma once
// Everything the screens ask of the desktop that tests must answer or control:
// message boxes, the screen cursor, the clock and waits, the screen size, and
// the one wrapper every event handler runs in.
#include <QDateTime>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Controls.h"

class QMessageBox;

// ---- message boxes ---------------------------------------------------------------

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
  mbIgnore = 64
};
using TMsgDlgButtons = unsigned;
inline constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
inline constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
// Modal results of dialogs and forms.
enum TModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};

// A box with the given sign and buttons; the answer is the modal result of the
// button pressed (mrCancel when the box is closed otherwise). Caption: the
// application title.
int MessageDlg(const QString &text, TMsgDlgType type, TMsgDlgButtons buttons);
int MessageDlg(const std::string &ansiText, TMsgDlgType type, TMsgDlgButtons buttons);
inline int MessageDlg(const char *text, TMsgDlgType type, TMsgDlgButtons buttons) {
  return MessageDlg(QString::fromUtf8(text), type, buttons);
}
// A box with the text and an OK button.
void ShowMessage(const QString &text);
void ShowMessage(const std::string &ansiText);
inline void ShowMessage(const char *text) {
  ShowMessage(QString::fromUtf8(text));
}
// A box with its own caption.
int MessageBox(const QString &text, const QString &caption, TMsgDlgType type, TMsgDlgButtons buttons);

// The application's title: caption of message boxes (the product name once set).
QString ApplicationTitle();
void SetApplicationTitle(const QString &title);

// ---- event handlers --------------------------------------------------------------

// Runs an event handler. An exception that escapes it is shown in an error box
// (its what() read as Windows-1252 text) and the program goes on. Never throws.
void SafeCall(const std::function<void()> &handler) noexcept;
// The box SafeCall shows for an escaped exception.
void ShowException(const std::exception &error) noexcept;

// ---- painting ---------------------------------------------------------------------

// Paints the control's window now, also one just shown that the window system
// has not drawn yet, without handling input or timers: a timer that falls due
// meanwhile runs afterwards, from the message loop. For screens that report
// progress while the program does not handle messages (the loading screen).
void PaintNow(QWidget *control);
// Whether the window system shows the control's window; tests may answer.
bool WindowShown(const QWidget &control);
void SetWindowShownForTests(std::function<bool(const QWidget &)> answer);

// ---- screen cursor ---------------------------------------------------------------

// The hourglass while at least one TWaitCursor lives or the screen cursor was set
// to crHourGlass; crDefault ends both.
void SetScreenCursor(TCursor cursor);
TCursor ScreenCursor();
// Hourglass for a scope; nested scopes count, and leaving by an exception
// restores the cursor as well.
class TWaitCursor {
 public:
  TWaitCursor();
  ~TWaitCursor();
  TWaitCursor(const TWaitCursor &) = delete;
  TWaitCursor &operator=(const TWaitCursor &) = delete;
};

namespace seams {

// ---- message boxes for tests ---------------------------------------------------

struct MessageRequest {
  TMsgDlgType type;
  QString caption;
  QString text;
  TMsgDlgButtons buttons;
};
// Without ScriptedMessages on the offscreen platform no box is shown (it could
// never be answered): the text goes to stderr and the default answer is given.
using MessageHandler = std::function<int(const MessageRequest &)>;
// The answer a box gives when nobody chooses: OK, else Cancel, else No.
int DefaultAnswer(TMsgDlgButtons buttons);
// The box the real seam shows for a request (plain text, standard buttons).
std::unique_ptr<QMessageBox> MakeMessageBox(const MessageRequest &request);

// While it lives, boxes are recorded and answered from a script (then by default).
class ScriptedMessages {
 public:
  ScriptedMessages();
  ~ScriptedMessages();
  ScriptedMessages(const ScriptedMessages &) = delete;
  ScriptedMessages &operator=(const ScriptedMessages &) = delete;
  // Queues the answer to the next box.
  void Answer(int modalResult);
  const std::vector<MessageRequest> &Shown() const { return shown_; }
  QStringList Texts() const;

 private:
  std::vector<MessageRequest> shown_;
  std::vector<int> answers_;
  MessageHandler previous_;
};

// ---- clock and waits -------------------------------------------------------------

// Local time; under a VirtualClock the clock's time.
QDateTime Now();
// Waits without handling any message.
void Sleep(int ms);
// Waits while handling messages (timers and clicks run meanwhile), in steps.
void WaitHandlingMessages(int ms, int stepMs = 10);
// Handles the messages waiting now.
void ProcessMessages();

// While it lives, time stands still unless the test advances it: TTimer
// intervals, Sleep and WaitHandlingMessages all run on it and return at once.
class VirtualClock {
 public:
  struct Wait {
    int ms;
    bool handledMessages;
  };
  explicit VirtualClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
  ~VirtualClock();
  VirtualClock(const VirtualClock &) = delete;
  VirtualClock &operator=(const VirtualClock &) = delete;
  // Moves time on, firing every timer that falls due on the way, in time order,
  // and handling the messages posted meanwhile.
  void Advance(int ms);
  std::int64_t Elapsed() const;
  // Sleeps and message-handling waits asked for so far.
  const std::vector<Wait> &Waits() const { return waits_; }

 private:
  friend void seams::Sleep(int);
  friend void seams::WaitHandlingMessages(int, int);
  std::vector<Wait> waits_;
};
bool VirtualTimeActive();

// ---- screen ----------------------------------------------------------------------

// Size and usable area of the primary screen; tests may fix it. A fixed screen
// size is also the work area; without one, a work area fixed on its own wins
// over the platform's.
QSize ScreenSize();
QRect ScreenWorkArea();
// Whether a window with this frame can be reached on some screen: it overlaps
// a screen's work area and its top edge (its title bar) lies within it.
bool WindowReachable(const QRect &frame);
void SetScreenSizeForTests(std::optional<QSize> size);
void SetWorkAreaForTests(std::optional<QRect> area);

// ---- for TTimer ------------------------------------------------------------------

namespace detail {
// Timers take their due times from the virtual clock while it lives.
class ClockTimer {
 public:
  virtual ~ClockTimer() = default;
  // Virtual time the timer falls due next, or -1 while it does not run.
  virtual std::int64_t VirtualDue() const = 0;
  virtual void FireVirtual() = 0;
  // The clock was switched between real and virtual time.
  virtual void ClockChanged() = 0;
  // Timers were held (PaintNow) and are free again.
  virtual void HoldReleased() = 0;
};
// True while PaintNow holds the timers back.
bool TimersHeld();
void RegisterTimer(ClockTimer *timer);
void UnregisterTimer(ClockTimer *timer);
std::int64_t VirtualNow();
}  // namespace detail

}  // namespace seams
