#pragma once
// A form: a window of its own, or a page hosted without border inside another
// control (a tab sheet, a panel of a detached window) and moved between them.
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <string>

#include "Controls.h"
#include "Seams.h"

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

class TForm : public QWidget, public TAlignHost {
 public:
  // A top-level window. With an owner the form is freed together with the owner
  // and stands over it; SetStandAlone(true) gives it a task bar entry and
  // stacking of its own while the owner still frees it.
  explicit TForm(QWidget *owner = nullptr);
  ~TForm() override;

  QString Caption() const { return windowTitle(); }
  void SetCaption(const QString &caption) { setWindowTitle(caption); }
  void SetCaption(const std::string &ansiCaption);
  void SetCaption(const char *text) { setWindowTitle(QString::fromUtf8(text)); }
  TColor Color() const { return GetColor(this); }
  void SetColor(TColor color) { ::SetColor(this, color); }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // Show brings the window to the front; Close asks OnCloseQuery and OnClose
  // (default action: hide). Closing a hosted page just hides it.
  void Show();
  void Hide() { hide(); }
  void Close() { close(); }

  // Runs until ModalResult is set (or the window is closed: mrCancel); the form
  // is hidden again afterwards.
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result);

  // Placement: of the window on the screen, or of the hosted page in its parent.
  // Width and Height are the client size; the minimum size still applies.
  int Left() const;
  int Top() const;
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetBounds(int left, int top, int width, int height);
  void SetClientSize(int width, int height);
  int ClientWidth() const { return ::ClientWidth(this); }
  int ClientHeight() const { return ::ClientHeight(this); }
  // Constraints.MinWidth / MinHeight.
  void SetMinSize(int width, int height);
  void CenterOnScreen();
  // A window (not maximised, not full screen) never stands larger than the
  // screen's work area: its size, and its minimum size with it, are cut to the
  // area, frame included. Done whenever it is shown, placed while shown or
  // restored.
  void FitToWorkArea();
  // Moves the window's top-left corner to the screen point, fitted to the work
  // area, then as far left and up as it takes for the whole window (frame
  // included) to lie inside the area, also once shown with its frame: a popup
  // placed beside its caller never opens partly off the screen.
  void PlaceInWorkArea(const QPoint &topLeft);
  // Moves the window (with its frame) as little as needed to lie within the
  // primary screen's work area.
  void MoveIntoWorkArea();
  void setVisible(bool visible) override;

  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  void SetBorderStyle(TFormBorderStyle style);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetStandAlone(bool standAlone);

  // Keys pressed anywhere inside the form (hosted pages included) reach
  // OnKeyDown before the control that has the focus; a handler that sets the key
  // to 0 keeps it from that control.
  bool KeyPreview() const { return keyPreview_; }
  void SetKeyPreview(bool preview);

  // Puts the form without border into container, aligned to its client area, and
  // shows it. The container's owner frees it from then on.
  void HostIn(QWidget *container);
  // Makes a hosted form a window of its own again (owned as at creation).
  void MakeWindow();
  bool Hosted() const { return !isWindow(); }

  std::function<void()> OnShow;
  // The window stopped being the active window (another window or program
  // took the focus).
  std::function<void()> OnDeactivate;
  std::function<void(bool &canClose)> OnCloseQuery;
  std::function<void(TCloseAction &action)> OnClose;
  // key: a Qt::Key value; shift: the modifiers held.
  std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyDown;
  std::function<void(int &key, Qt::KeyboardModifiers shift)> OnKeyUp;

 protected:
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;

 private:
  class KeyPreviewFilter;
  void ApplyWindowFlags();
  // Runs OnKeyDown; true when the handler swallowed the key.
  bool PreviewKey(QKeyEvent *event, bool press);

  QPointer<QWidget> owner_;
  QMetaObject::Connection ownerGone_;
  KeyPreviewFilter *previewFilter_ = nullptr;
  QEventLoop *modalLoop_ = nullptr;
  TFormBorderStyle borderStyle_ = bsSizeable;
  int modalResult_ = mrNone;
  int tag_ = 0;
  bool keyPreview_ = false;
  bool standAlone_ = false;
  bool keepInWorkArea_ = false;  // placed by PlaceInWorkArea
};
