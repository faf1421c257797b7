#pragma once
// A timer as the forms use it: Interval in milliseconds, Enabled, OnTimer.
#include <QObject>
#include <QTimer>
#include <functional>

#include "Seams.h"

class TTimer : public QObject, private seams::detail::ClockTimer {
 public:
  // Unlike the original, a timer made in code starts disabled: every timer of
  // the program is disabled until its owner enables it.
  explicit TTimer(QObject *owner = nullptr, int intervalMs = 1000);
  ~TTimer() override;

  int Interval() const { return interval_; }
  // A running timer starts counting again from now.
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  // Enabling a timer that already runs changes nothing (it is not restarted);
  // disable and enable again to restart the count.
  void SetEnabled(bool enabled);

  // Runs inside SafeCall. The timer keeps running unless the handler disables it.
  std::function<void()> OnTimer;

 private:
  void Arm();
  void Fire();
  std::int64_t VirtualDue() const override;
  void FireVirtual() override;
  void ClockChanged() override;
  void HoldReleased() override;

  QTimer timer_;
  int interval_;
  bool enabled_ = false;
  bool heldBack_ = false;
  std::int64_t due_ = -1;
};
