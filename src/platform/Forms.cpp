#include "Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QShowEvent>
#include <QThread>
#include <algorithm>

#include "Ansi.h"
#include "Seams.h"

// Sees key presses before the widget they are sent to. Qt hands a key that a
// widget ignores on to its parents, and application filters see every step of
// that walk; only the first step is the user's key.
class TForm::KeyPreviewFilter : public QObject {
 public:
  explicit KeyPreviewFilter(TForm *form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    const bool press = event->type() == QEvent::KeyPress;
    if (!press && event->type() != QEvent::KeyRelease) return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || (w != form_ && !form_->isAncestorOf(w))) return false;
    if (event == last_ && lastReceiver_ && w != lastReceiver_ && w->isAncestorOf(lastReceiver_)) return false;
    // A receiver that merely contains the focus widget is a later step of the walk, not the key's
    // first target.
    if (QWidget *focus = QApplication::focusWidget(); focus && focus != w && w->isAncestorOf(focus))
      return false;
    last_ = event;
    lastReceiver_ = w;
    return form_->PreviewKey(static_cast<QKeyEvent *>(event), press);
  }

 private:
  TForm *form_;
  // Only compared, never dereferenced, since the event may be gone by the next call.
  const QEvent *last_ = nullptr;
  QPointer<QWidget> lastReceiver_;
};

TForm::TForm(QWidget *owner) : QWidget(owner, Qt::Window), owner_(owner) {
  setAttribute(Qt::WA_DeleteOnClose, false);
  RealignControls(this);
}

TForm::~TForm() {
  // A form destroyed while modal must end its loop; ShowModal then finds self null and touches no
  // member.
  if (modalLoop_) modalLoop_->quit();
  // The filter is a child that lives until the QObject base destructor, so it has to stop
  // receiving events now.
  if (previewFilter_ && qApp) qApp->removeEventFilter(previewFilter_);
}

void TForm::SetCaption(const std::string &ansiCaption) {
  setWindowTitle(AnsiToQString(ansiCaption));
}

void TForm::Show() {
  show();
  // The offscreen platform used by tests has no stacking to change.
  if (isWindow() && QGuiApplication::platformName() != QLatin1String("offscreen")) {
    raise();
    activateWindow();
  }
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  if (!isWindow()) MakeWindow();
  setWindowModality(Qt::ApplicationModal);
  Show();
  if (keepInWorkArea_) {
    // A window manager frames the window as it maps it: with the frame known
    // the window may stand partly off the screen.
    QElapsedTimer waited;
    waited.start();
    QPointer<TForm> guard(this);
    while (guard && isVisible() && !WindowShown(*this) && waited.elapsed() < 500) {
      QThread::msleep(1);
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!guard) return mrCancel;
    FitToWorkArea();
    MoveIntoWorkArea();
  }
  QEventLoop loop;
  modalLoop_ = &loop;
  QPointer<TForm> self(this);
  if (modalResult_ == mrNone && isVisible()) loop.exec();
  if (!self) return mrCancel;
  modalLoop_ = nullptr;
  hide();
  setWindowModality(Qt::NonModal);
  return modalResult_;
}

void TForm::SetModalResult(int result) {
  modalResult_ = result;
  if (modalLoop_ && result != mrNone) {
    // The window goes at once: a message loop begun above its own (a
    // transfer started meanwhile) lets the modal loop end only when it ends.
    hide();
    modalLoop_->quit();
  }
}

int TForm::Left() const {
  // pos() includes the window frame, as move() does; with geometry() a SetTop would also shift a
  // framed window sideways.
  return isWindow() ? pos().x() : geometry().x();
}
int TForm::Top() const {
  return isWindow() ? pos().y() : geometry().y();
}

void TForm::SetBounds(int left, int top, int width, int height) {
  if (isWindow()) {
    move(left, top);
    resize(width, height);
    if (isVisible()) FitToWorkArea();
    RealignControls(this);
  } else {
    ::SetBounds(this, left, top, width, height);
  }
}
void TForm::SetLeft(int left) {
  SetBounds(left, Top(), width(), height());
}
void TForm::SetTop(int top) {
  SetBounds(Left(), top, width(), height());
}
void TForm::SetWidth(int w) {
  SetBounds(Left(), Top(), w, height());
}
void TForm::SetHeight(int h) {
  SetBounds(Left(), Top(), width(), h);
}

void TForm::SetClientSize(int width, int height) {
  const QMargins m = contentsMargins();
  SetBounds(Left(), Top(), width + m.left() + m.right(), height + m.top() + m.bottom());
}

void TForm::SetMinSize(int width, int height) {
  setMinimumSize(width, height);
  RealignControls(this);
}

void TForm::CenterOnScreen() {
  const QRect area = seams::ScreenWorkArea();
  move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

void TForm::FitToWorkArea() {
  if (!isWindow() || (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) return;
  const QRect area = seams::ScreenWorkArea();
  // The frame is known once the window manager has framed the window.
  const QSize frame = frameGeometry().size() - size();
  const int maxWidth = std::max(1, area.width() - frame.width());
  const int maxHeight = std::max(1, area.height() - frame.height());
  if (minimumWidth() > maxWidth) setMinimumWidth(maxWidth);
  if (minimumHeight() > maxHeight) setMinimumHeight(maxHeight);
  if (width() > maxWidth || height() > maxHeight) {
    resize(std::min(width(), maxWidth), std::min(height(), maxHeight));
    RealignControls(this);
    // Placed by its full size (centred on a window, say), it would stand
    // partly off the screen now.
    MoveIntoWorkArea();
  }
}

TWindowState TForm::WindowState() const {
  const Qt::WindowStates s = windowState();
  // A window minimised while maximised can have both flags, so minimised is tested first.
  if (s & Qt::WindowMinimized) return wsMinimized;
  if (s & Qt::WindowMaximized) return wsMaximized;
  return wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
  Qt::WindowStates s = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == wsMinimized) s |= Qt::WindowMinimized;
  if (state == wsMaximized) s |= Qt::WindowMaximized;
  setWindowState(s);
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  borderStyle_ = style;
  if (isWindow()) ApplyWindowFlags();
}

void TForm::SetStandAlone(bool standAlone) {
  if (standAlone == standAlone_) return;
  standAlone_ = standAlone;
  if (isWindow()) ApplyWindowFlags();
}

void TForm::ApplyWindowFlags() {
  // setParent hides the widget, so its visibility is noted here and restored at the end; that
  // show() raises OnShow again.
  const bool shown = isVisible();
  Qt::WindowFlags f = Qt::Window;
  switch (borderStyle_) {
    case bsNone:
      f |= Qt::FramelessWindowHint;
      break;
    case bsDialog:
      f = Qt::Dialog;
      break;
    case bsToolWindow:
    case bsSizeToolWin:
      f = Qt::Tool;
      break;
    default:
      break;
  }
  QObject::disconnect(ownerGone_);
  if (standAlone_) {
    // No parent window: the window manager stacks and minimises it on its own.
    setParent(nullptr, f);
    if (owner_) ownerGone_ = QObject::connect(owner_, &QObject::destroyed, this, [this] { delete this; });
  } else {
    setParent(owner_, f);
  }
  if (shown) show();
}

void TForm::SetKeyPreview(bool preview) {
  keyPreview_ = preview;
  if (preview && !previewFilter_) {
    previewFilter_ = new KeyPreviewFilter(this);
    qApp->installEventFilter(previewFilter_);
  } else if (!preview && previewFilter_) {
    qApp->removeEventFilter(previewFilter_);
    delete previewFilter_;
    previewFilter_ = nullptr;
  }
}

bool TForm::PreviewKey(QKeyEvent *event, bool press) {
  auto &handler = press ? OnKeyDown : OnKeyUp;
  if (!handler) return false;
  // The handler works on a copy of the key; setting it to 0 gives true, which makes the caller
  // stop the event.
  int key = event->key();
  const Qt::KeyboardModifiers shift = event->modifiers();
  SafeCall([&] { handler(key, shift); });
  return key == 0;
}

void TForm::HostIn(QWidget *container) {
  if (!container) return;
  // The container now decides how long the form lives, so the end of a stand-alone form's owner
  // must no longer delete it.
  QObject::disconnect(ownerGone_);
  setWindowModality(Qt::NonModal);
  setParent(container, Qt::Widget);
  SetAlign(this, alClient);
  show();
  RealignControls(container);
  update();
}

void TForm::PlaceInWorkArea(const QPoint &topLeft) {
  move(topLeft);
  if (!isWindow()) return;
  keepInWorkArea_ = true;
  FitToWorkArea();
  MoveIntoWorkArea();
}

void TForm::MoveIntoWorkArea() {
  const QRect area = seams::ScreenWorkArea();
  // Until the window is framed its frame counts as none, so the showing does
  // this again.
  const QRect frame = frameGeometry();
  const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (left != frame.left() || top != frame.top()) move(pos() + QPoint(left - frame.left(), top - frame.top()));
}

void TForm::MakeWindow() {
  if (isWindow()) return;
  SetAlign(this, alNone);
  ApplyWindowFlags();
}

void TForm::setVisible(bool visible) {
  // Before the window is made: the platform takes the fitted size from the start.
  const bool showing = visible && !isVisible();
  if (showing) FitToWorkArea();
  QWidget::setVisible(visible);
  // The frame may be known only now.
  if (showing && keepInWorkArea_) MoveIntoWorkArea();
}

void TForm::showEvent(QShowEvent *event) {
  // Again with the frame, which the window has now.
  if (!event->spontaneous()) FitToWorkArea();
  QWidget::showEvent(event);
  if (!event->spontaneous() && OnShow) SafeCall(OnShow);
}

void TForm::changeEvent(QEvent *event) {
  QWidget::changeEvent(event);
  // A window restored from minimised or maximised, now with its frame.
  if (event->type() == QEvent::WindowStateChange && isVisible() && windowState() == Qt::WindowNoState)
    FitToWorkArea();
  if (event->type() == QEvent::ActivationChange && isWindow() && !isActiveWindow() && OnDeactivate)
    SafeCall(OnDeactivate);
}

void TForm::closeEvent(QCloseEvent *event) {
  bool canClose = true;
  if (OnCloseQuery) SafeCall([&] { OnCloseQuery(canClose); });
  if (!canClose) {
    event->ignore();
    return;
  }
  TCloseAction action = caHide;
  if (OnClose) SafeCall([&] { OnClose(action); });
  switch (action) {
    case caNone:
      event->ignore();
      return;
    case caMinimize:
      event->ignore();
      SetWindowState(wsMinimized);
      return;
    case caFree:
      // Deleted later because the form is still inside its own close event.
      deleteLater();
      break;
    default:
      break;
  }
  if (modalLoop_) {
    // A result already set, for example in OnClose, is kept.
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    modalLoop_->quit();
  }
  event->accept();
}

void TForm::keyPressEvent(QKeyEvent *event) {
  // With preview on, the filter has already offered this key, and a second call would run the
  // handler twice.
  if (!keyPreview_ && PreviewKey(event, true)) return;
  QWidget::keyPressEvent(event);
}

void TForm::keyReleaseEvent(QKeyEvent *event) {
  if (!keyPreview_ && PreviewKey(event, false)) return;
  QWidget::keyReleaseEvent(event);
}
