#include "Timer.h"

TTimer::TTimer(QObject *owner, int intervalMs) : QObject(owner), interval_(intervalMs) {
  timer_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { Fire(); });
  seams::detail::RegisterTimer(this);
}

TTimer::~TTimer() {
  seams::detail::UnregisterTimer(this);
}

void TTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Arm();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Arm();
}

void TTimer::Arm() {
  timer_.stop();
  due_ = -1;
  if (!enabled_ || interval_ <= 0) return;
  if (seams::VirtualTimeActive())
    due_ = seams::detail::VirtualNow() + interval_;
  else
    timer_.start(interval_);
}

void TTimer::Fire() {
  if (!enabled_) return;
  if (seams::detail::TimersHeld()) {
    heldBack_ = true;
    return;
  }
  // The handler may delete the timer: nothing of it is touched afterwards.
  SafeCall([this] {
    if (OnTimer) OnTimer();
  });
}

std::int64_t TTimer::VirtualDue() const {
  return due_;
}

void TTimer::FireVirtual() {
  if (due_ < 0) return;
  // Missed intervals do not pile up: the next one counts from now. Set before
  // the handler, which may disable, restart or delete the timer.
  due_ = seams::detail::VirtualNow() + interval_;
  Fire();
}

void TTimer::ClockChanged() {
  Arm();
}

void TTimer::HoldReleased() {
  if (!heldBack_) return;
  heldBack_ = false;
  // From the message loop, as a timer message that waited in the queue.
  QMetaObject::invokeMethod(
      this, [this] { Fire(); }, Qt::QueuedConnection);
}
