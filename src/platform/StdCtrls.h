#pragma once
// Panels, labels, edits, lists and buttons with the original's properties and
// events. Every event runs inside SafeCall. Texts: QString, std::string holding
// Windows-1252 bytes (catalogue texts), or const char * source literals (UTF-8).
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <string>

#include "Controls.h"
#include "Seams.h"

enum TBevelCut { bvNone, bvLowered, bvRaised };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

using TNotifyEvent = std::function<void()>;
// x and y in the control's own coordinates.
using TMouseMoveEvent = std::function<void(int x, int y, Qt::KeyboardModifiers shift)>;
// key: a Qt::Key value, set to 0 to swallow the key.
using TKeyEvent = std::function<void(int &key, Qt::KeyboardModifiers shift)>;
// The character typed (13 for Enter, 8 for Backspace); set it to 0 to swallow
// it, or to another character to type that one instead.
using TKeyPressEvent = std::function<void(QChar &key)>;

// A container with Align layout for its children, a background colour and an
// optional caption drawn in its middle. Unlike the original the outer bevel is
// bvNone by default, so children fill it to the pixel.
class TPanel : public QWidget, public TAlignHost {
 public:
  explicit TPanel(QWidget *parent = nullptr);

  QString Caption() const { return caption_; }
  void SetCaption(const QString &caption);
  void SetCaption(const std::string &ansiCaption);
  void SetCaption(const char *text) { SetCaption(QString::fromUtf8(text)); }
  TColor Color() const { return GetColor(this); }
  void SetColor(TColor color) { ::SetColor(this, color); }
  // bvRaised / bvLowered draw a 1-pixel frame that narrows the client area by 1.
  void SetBevelOuter(TBevelCut bevel);
  TBevelCut BevelOuter() const { return bevel_; }
  TFont Font() { return TFont(this); }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseMoveEvent OnMouseMove;
  // The second press of a double click counts as a press too: its release
  // clicks again.
  bool DoubleClickAsClick = false;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  QString caption_;
  TBevelCut bevel_ = bvNone;
  TAlignment alignment_ = taCenter;
  int tag_ = 0;
  bool pressed_ = false;
};

// The text with zero-width break points in every word wider than width
// pixels (a long search text, a folder path), for a label or box that wraps
// at blanks only: after each '/' or '\\' of such a word, and within any piece
// of it that is wider still (a piece ending in a separator may pass width by
// that separator). A text without such words comes back unchanged.
QString WithBreakPoints(const QString &text, const QFontMetrics &metrics, int width);

// A text label. AutoSize (the default) fits the label to its text while it is
// not aligned; with WordWrap it keeps its width and fits its height.
class TLabel : public QLabel {
 public:
  explicit TLabel(QWidget *parent = nullptr, const QString &caption = QString());

  QString Caption() const { return text(); }
  void SetCaption(const QString &caption);
  void SetCaption(const std::string &ansiCaption);
  void SetCaption(const char *text) { SetCaption(QString::fromUtf8(text)); }
  TFont Font() { return TFont(this); }
  // An opaque label paints its Color; a transparent one (the default here) shows
  // its parent through.
  void SetTransparent(bool transparent);
  void SetColor(TColor color);
  void SetAutoSize(bool autoSize);
  bool AutoSize() const { return autoSize_; }
  void SetWordWrap(bool wrap);
  void SetAlignment(TAlignment alignment);
  // A one-line caption too long for the label's width ends in "..." and shows
  // whole as the tool tip; Caption() stays whole.
  void SetEndEllipsis(bool on);
  bool CaptionElided() const;
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TMouseMoveEvent OnMouseMove;

 protected:
  void changeEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  void Fit();
  void ApplyAlignment();
  void UpdateToolTip();
  TAlignment alignment_ = taLeftJustify;
  TTextLayout layout_ = tlTop;
  int tag_ = 0;
  bool autoSize_ = true;
  bool pressed_ = false;
  bool endEllipsis_ = false;
};

// A one-line text field.
class TEdit : public QLineEdit {
 public:
  explicit TEdit(QWidget *parent = nullptr);

  QString Text() const { return text(); }
  void SetText(const QString &text);
  void SetText(const std::string &ansiText);
  void SetText(const char *text) { SetText(QString::fromUtf8(text)); }
  // The typed text as 1252 bytes (letters outside 1252 folded, see FoldToAnsi).
  std::string AnsiText() const;
  // 0: no limit.
  void SetMaxLength(int length);
  void SetCharCase(TEditCharCase charCase);
  void SelectAll() { selectAll(); }
  // Gives the field the focus; never fails (a hidden field just does not get it).
  void SetFocus() noexcept;
  TFont Font() { return TFont(this); }
  void SetColor(TColor color) { ::SetColor(this, color); }
  // bsNone: no frame of its own (the field sits in a frame picture).
  void SetBorderNone(bool none) { setFrame(!none); }

  TNotifyEvent OnChange;
  TNotifyEvent OnClick;
  TKeyEvent OnKeyDown;
  TKeyEvent OnKeyUp;
  TKeyPressEvent OnKeyPress;

 protected:
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  QString Cased(const QString &text) const;
  TEditCharCase charCase_ = ecNormal;
};

// A drop-down list to pick one of its items (not editable).
class TComboBox : public QComboBox {
 public:
  explicit TComboBox(QWidget *parent = nullptr);

  void SetItems(const QStringList &items);
  QStringList Items() const;
  // -1: nothing selected. Setting it raises no event.
  int ItemIndex() const { return currentIndex(); }
  void SetItemIndex(int index);
  QString Text() const { return currentText(); }
  TFont Font() { return TFont(this); }

  // The user picked an item.
  TNotifyEvent OnClick;
};

// A list of text lines.
class TListBox : public QListWidget {
 public:
  explicit TListBox(QWidget *parent = nullptr);

  void InsertItem(int index, const QString &text);
  QString Item(int index) const;
  QStringList Items() const;
  void SetColor(TColor color) { ::SetColor(this, color); }
  TFont Font() { return TFont(this); }
};

// A push button; a ModalResult other than mrNone ends the modal showing of the
// form it stands on with that result.
class TButton : public QPushButton {
 public:
  explicit TButton(QWidget *parent = nullptr, const QString &caption = QString());

  QString Caption() const { return text(); }
  void SetCaption(const QString &caption) { setText(caption); }
  int ModalResult() const { return modalResult_; }
  void SetModalResult(int result) { modalResult_ = result; }

  TNotifyEvent OnClick;

 private:
  int modalResult_ = mrNone;
};

// A check box. As in the original, OnClick runs whenever the ticked state
// changes, by the user or by SetChecked.
class TCheckBox : public QCheckBox {
 public:
  explicit TCheckBox(QWidget *parent = nullptr, const QString &caption = QString());

  bool Checked() const { return isChecked(); }
  void SetChecked(bool checked) { setChecked(checked); }
  QString Caption() const { return text(); }
  void SetCaption(const QString &caption) { setText(caption); }
  void SetCaption(const std::string &ansiCaption);
  TFont Font() { return TFont(this); }

  TNotifyEvent OnClick;
};

// A read-only text of several lines (an address block). Lines break at CR LF,
// LF or CR; a text without any break is one line, an empty text none, and a
// break at the very end adds no line.
class TMemo : public QPlainTextEdit {
 public:
  explicit TMemo(QWidget *parent = nullptr);

  void SetText(const std::string &ansiText);
  void SetText(const QString &text);
  QString Text() const { return toPlainText(); }
  int LineCount() const;
  // The lines as drawn at the memo's width: a line too wide for it counts once
  // for every line it is wrapped into.
  int DrawnLineCount() const;
  void SetColor(TColor color);
  TFont Font() { return TFont(this); }
  void SetBorderNone(bool none);
};
