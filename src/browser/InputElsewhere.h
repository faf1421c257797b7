#pragma once
// A page that gives its list the keys a moment after it opens asks first
// whether the user has meanwhile gone elsewhere: clicked into the search
// field, typed there, gone to another page.
#include <QObject>

class QEvent;
class QWidget;

// Notes a key or mouse press for a widget outside the page, from the end of
// the event that made it on: that event, passed on to the parents of a widget
// that left it, is not the user's going elsewhere. Owned by the page.
class TInputElsewhere : public QObject {
 public:
  explicit TInputElsewhere(QWidget *page);
  ~TInputElsewhere() override;

  bool Seen() const { return seen_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *page_;
  bool seen_ = false;
};
