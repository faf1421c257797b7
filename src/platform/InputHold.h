#pragma once
#include <QObject>
#include <functional>

class QEvent;
class QWidget;

namespace seams {

// While one lives, the user's clicks, keys, wheel turns and touches are
// dropped, but for those meant for a modal window or the window that allowed
// names at that moment: a wait that handles messages then takes no input for
// windows whose data is gone meanwhile (a reload's retries, its failure shown
// before the end). Paints, timers and the window system's own events go on.
class TUserInputHold : public QObject {
 public:
  explicit TUserInputHold(std::function<const QWidget *()> allowed = {});
  ~TUserInputHold() override;
  TUserInputHold(const TUserInputHold &) = delete;
  TUserInputHold &operator=(const TUserInputHold &) = delete;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  std::function<const QWidget *()> allowed_;
};

}  // namespace seams
