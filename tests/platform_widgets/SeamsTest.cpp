/*
 * Checks the replaceable surroundings of the widgets: virtual time for timers and waits, scripted
 * message boxes, the exception guard around handlers, the wait cursor, a fixed screen size and
 * immediate painting. A VirtualClock or ScriptedMessages object takes effect while it is in scope,
 * and the test then advances the clock or queues answers and reads what was recorded. The PaintNow
 * tests use real time and a hook that answers whether the window system shows a window yet.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QThread>
#include <stdexcept>

#include "Application.h"
#include "Seams.h"
#include "StdCtrls.h"
#include "Timer.h"

namespace {

TEST(Timer, FiresOnVirtualTimeAndKeepsVclEnableRules) {
  seams::VirtualClock clock;
  TTimer t(nullptr, 100);
  int fired = 0;
  t.OnTimer = [&] { ++fired; };
  EXPECT_FALSE(t.Enabled());  // timers start disabled
  t.SetEnabled(true);
  clock.Advance(99);
  EXPECT_EQ(fired, 0);
  clock.Advance(1);
  EXPECT_EQ(fired, 1);
  // Time runs from 100 to 350, which leaves the next shot due at 400.
  clock.Advance(250);
  EXPECT_EQ(fired, 3);  // at 200 and 300

  // Enabling a running timer does not restart it; disable + enable does.
  t.SetEnabled(true);  // 50 to go
  clock.Advance(50);
  EXPECT_EQ(fired, 4);
  // Now at 450. Switching off and on moves the next shot from 500 to 550, so 99 more are not
  // enough and the last 1 fires it.
  clock.Advance(50);
  t.SetEnabled(false);
  t.SetEnabled(true);
  clock.Advance(99);
  EXPECT_EQ(fired, 4);
  clock.Advance(1);
  EXPECT_EQ(fired, 5);

  // A new interval counts from now.
  t.SetInterval(1000);
  clock.Advance(999);
  EXPECT_EQ(fired, 5);
  clock.Advance(1);
  EXPECT_EQ(fired, 6);
}

TEST(Timer, OneShotHandlersAndOrderOfTwoTimers) {
  seams::VirtualClock clock;
  std::vector<std::string> log;
  TTimer start(nullptr, 100), slow(nullptr, 250);
  start.OnTimer = [&] {
    // Switching itself off inside its own handler makes the timer a one-shot; otherwise it would
    // also fire at 200, 300 and so on.
    start.SetEnabled(false);  // runs once
    log.push_back("start");
  };
  slow.OnTimer = [&] { log.push_back("slow"); };
  start.SetEnabled(true);
  slow.SetEnabled(true);
  // Shots fall at 100 for the first timer and at 250 and 500 for the second; 750 lies beyond the
  // 600.
  clock.Advance(600);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "slow", "slow"}));
  TTimer zero(nullptr, 0);
  int z = 0;
  zero.OnTimer = [&] { ++z; };
  zero.SetEnabled(true);
  clock.Advance(100);
  EXPECT_EQ(z, 0);  // interval 0 never fires
}

TEST(Clock, WaitsRunOnVirtualTimeAndOnlyMessageWaitsFireTimers) {
  seams::VirtualClock clock(QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
  TTimer t(nullptr, 1000);
  int fired = 0;
  t.OnTimer = [&] { ++fired; };
  t.SetEnabled(true);
  // Handles messages while waiting, so the timer fires at 1000, 2000 and 3000.
  seams::WaitHandlingMessages(3000);
  EXPECT_EQ(fired, 3);
  seams::Sleep(10000);
  EXPECT_EQ(fired, 3);  // no messages handled while sleeping
  // Both kinds of wait move the clock, 3000 + 10000, and so Now() reads 13 seconds past noon.
  EXPECT_EQ(clock.Elapsed(), 13000);
  EXPECT_EQ(seams::Now(), QDateTime(QDate(2026, 3, 1), QTime(12, 0, 13)));
  ASSERT_EQ(clock.Waits().size(), 2u);
  EXPECT_EQ(clock.Waits()[0].ms, 3000);
  EXPECT_TRUE(clock.Waits()[0].handledMessages);
  EXPECT_FALSE(clock.Waits()[1].handledMessages);
  // The overdue timer fires once, not once per missed interval.
  clock.Advance(0);
  // Advancing by 0 moves no time but lets overdue timers run. Ten intervals passed during the
  // sleep, yet the count rises by one.
  EXPECT_EQ(fired, 4);
}

TEST(Clock, TimerEnabledBeforeTheVirtualClockMovesOntoIt) {
  TTimer t(nullptr, 60000);
  int fired = 0;
  t.OnTimer = [&] { ++fired; };
  t.SetEnabled(true);
  {
    // Built after the timer was enabled: a timer already running has to follow the new clock, or a
    // real minute would have to pass.
    seams::VirtualClock clock;
    clock.Advance(60000);
    EXPECT_EQ(fired, 1);
  }
  // The end of the virtual clock must not switch the timer off.
  EXPECT_TRUE(t.Enabled());
}

TEST(Messages, ScriptedAnswersAndRecordedTexts) {
  seams::ScriptedMessages boxes;
  SetApplicationTitle("Vimora Test");
  // Answers are used up in the order they were queued: No for the first box, Yes for the second.
  boxes.Answer(mrNo);
  boxes.Answer(mrYes);
  EXPECT_EQ(MessageDlg(QString("Save changes?"), mtConfirmation, mbYesNoCancel), mrNo);
  // The literal is split because a hex escape takes in every hex digit after it, and the "e" would
  // be read as part of DF. Byte 80 is the euro sign in the Windows code page, as the recorded text
  // shows.
  EXPECT_EQ(MessageDlg(std::string("Gr\xFC\xDF"
                                   "e \x80"),
                       mtWarning, mbYes | mbNo),
            mrYes);
  // Unscripted boxes give the default answer.
  EXPECT_EQ(MessageDlg(QString("Sure?"), mtConfirmation, mbYesNoCancel), mrCancel);
  // Without a Cancel button the default answer is No, not Cancel.
  EXPECT_EQ(MessageDlg(QString("Sure?"), mtConfirmation, mbYes | mbNo), mrNo);
  ShowMessage(std::string("plain"));
  EXPECT_EQ(MessageBox("TFormBrand", "Error", mtError, mbOK), mrOk);
  // All six boxes are recorded, scripted or not, including those of ShowMessage and MessageBox.
  ASSERT_EQ(boxes.Shown().size(), 6u);
  EXPECT_EQ(boxes.Texts()[1], QString::fromUtf8("Grüße €"));
  EXPECT_EQ(boxes.Shown()[0].type, mtConfirmation);
  EXPECT_EQ(boxes.Shown()[0].buttons, mbYesNoCancel);
  EXPECT_EQ(boxes.Shown()[0].caption, "Vimora Test");
  EXPECT_EQ(boxes.Shown()[4].text, "plain");
  EXPECT_EQ(boxes.Shown()[5].caption, "Error");
}

TEST(SafeCall, ShowsEscapedExceptionsAndGoesOn) {
  seams::ScriptedMessages boxes;
  bool after = false;
  SafeCall([] { throw std::runtime_error("'x' is not a valid integer value"); });
  // A thrown value that is no std::exception has no text of its own and is reported as "Unknown
  // error".
  SafeCall([] { throw 42; });
  SafeCall([&] { after = true; });
  // An empty handler is skipped without a box, as the two recorded texts show.
  SafeCall(nullptr);
  EXPECT_TRUE(after);
  ASSERT_EQ(boxes.Texts(), (QStringList{"'x' is not a valid integer value", "Unknown error"}));
  EXPECT_EQ(boxes.Shown()[0].type, mtError);
}

TEST(SafeCall, GuardsEveryEventHookup) {
  seams::ScriptedMessages boxes;
  seams::VirtualClock clock;
  TPanel panel;
  panel.resize(50, 50);
  panel.show();
  panel.OnClick = [] { throw std::runtime_error("click failed"); };
  QTest::mouseClick(&panel, Qt::LeftButton, {}, QPoint(10, 10));
  TTimer t(nullptr, 10);
  int ticks = 0;
  t.OnTimer = [&] {
    // Only the first tick throws. The clock then reaches 20, and a second tick proves the timer is
    // still running. The byte E9 must arrive in the box as é.
    if (++ticks == 1) throw std::runtime_error("tick \xE9");
  };
  t.SetEnabled(true);
  clock.Advance(20);
  EXPECT_EQ(ticks, 2);  // the timer runs on after the failure
  EXPECT_EQ(boxes.Texts(), (QStringList{"click failed", QString::fromUtf8("tick é")}));
}

TEST(Cursor, HourglassIsCountedAndRestoredOnError) {
  EXPECT_EQ(ScreenCursor(), crDefault);
  try {
    TWaitCursor outer;
    {
      // When the inner cursor ends, the outer one must still hold the hourglass; the exception
      // then ends the outer one by unwinding the stack.
      TWaitCursor inner;
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(ScreenCursor(), crHourGlass);
    throw std::runtime_error("load failed");
  } catch (const std::exception &) {
  }
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  SetScreenCursor(crHourGlass);
  // Unlike nested TWaitCursor objects, repeated calls do not add up: a single crDefault clears
  // both.
  SetScreenCursor(crHourGlass);
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  SetScreenCursor(crDefault);
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Screen, SizeCanBeFixedForTests) {
  seams::SetScreenSizeForTests(QSize(1280, 1024));
  EXPECT_EQ(seams::ScreenSize(), QSize(1280, 1024));
  // The work area follows the fixed size, as no separate area is set here.
  EXPECT_EQ(seams::ScreenWorkArea(), QRect(0, 0, 1280, 1024));
  seams::SetScreenSizeForTests(std::nullopt);
  EXPECT_TRUE(seams::ScreenSize().isValid());
}

}  // namespace

namespace {

TEST(PaintNow, PaintsWithoutRunningTimersThatFallDueMeanwhile) {
  TPanel screen;
  screen.resize(441, 251);
  screen.show();
  TTimer t(nullptr, 1);
  int fired = 0;
  t.OnTimer = [&] {
    t.SetEnabled(false);
    ++fired;
  };
  t.SetEnabled(true);
  // A real sleep, as no virtual clock is in use: the 1 ms timer is well overdue when PaintNow
  // runs.
  QThread::msleep(20);
  PaintNow(&screen);
  EXPECT_EQ(fired, 0);
  // The timer runs once the message loop gets its turn.
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 1);
}

// A window manager frames a window just shown before the window system shows
// it; a paint before that is lost and the screen stays an empty box.
TEST(PaintNow, PaintsAScreenJustShownOnceTheWindowSystemShowsIt) {
  // Notes at each paint whether the window system had already shown the window, so a paint that
  // came too early appears as false.
  struct Screen : TPanel {
    bool shown = false;
    std::vector<bool> paintedWhileShown;
    void paintEvent(QPaintEvent *event) override {
      paintedWhileShown.push_back(shown);
      TPanel::paintEvent(event);
    }
  } screen;
  screen.resize(441, 251);
  screen.show();
  QCoreApplication::processEvents();
  // Drops the paints of the normal showing, leaving only what PaintNow causes.
  screen.paintedWhileShown.clear();
  // Shown after a few rounds of the window system's messages.
  int asked = 0;
  // Says no three times and yes on the fourth call, which is why asked ends at 4.
  SetWindowShownForTests([&](const QWidget &) { return screen.shown = ++asked > 3; });
  PaintNow(&screen);
  SetWindowShownForTests(nullptr);
  EXPECT_EQ(asked, 4);
  // Exactly one paint, and it came after the yes; an earlier one would add a false entry.
  EXPECT_EQ(screen.paintedWhileShown, std::vector<bool>({true}));

  // Shown once, then out of sight (minimised, another desktop): a screen that
  // reports every step paints at once, without waiting for each.
  asked = 0;
  // This hook says no every time. A count of 0 shows that PaintNow does not ask again about a
  // window already seen as shown.
  SetWindowShownForTests([&](const QWidget &) { return ++asked, false; });
  for (int step = 0; step < 3; ++step) PaintNow(&screen);
  SetWindowShownForTests(nullptr);
  EXPECT_EQ(asked, 0);
  // A window minimised before it was ever shown is not waited for either.
  TPanel minimised;
  minimised.resize(100, 50);
  minimised.showMinimized();
  SetWindowShownForTests([&](const QWidget &) { return ++asked, false; });
  PaintNow(&minimised);
  SetWindowShownForTests(nullptr);
  EXPECT_EQ(asked, 0);
}

}  // namespace

namespace {

// SafeNotify passes on the result of the call it wraps. If that call throws, the text goes to a
// message box and the result is false.
TEST(Application, EscapedExceptionOfAnyEventIsShownAndNotHandled) {
  seams::ScriptedMessages boxes;
  EXPECT_TRUE(TApplication::SafeNotify([] { return true; }));
  EXPECT_FALSE(TApplication::SafeNotify([]() -> bool { throw std::runtime_error("paint failed"); }));
  EXPECT_FALSE(TApplication::SafeNotify([]() -> bool { throw 1; }));
  EXPECT_EQ(boxes.Texts(), (QStringList{"paint failed", "Unknown error"}));
}

}  // namespace
