#pragma once
// Pictures, the gradient title label, the progress bar and the status bar.
#include <QByteArray>
#include <QImage>
#include <QProgressBar>
#include <QScrollArea>
#include <QString>
#include <QWidget>
#include <string>
#include <string_view>
#include <vector>

#include "Controls.h"
#include "StdCtrls.h"
#include "platform/core/Streams.h"

// A picture. Stretch fills the control; Proportional (with or without Stretch)
// keeps the picture's proportions, and without Stretch never enlarges it;
// Center puts a picture smaller than the control in its middle.
class TImage : public QWidget {
 public:
  explicit TImage(QWidget *parent = nullptr);

  // From encoded bytes (JPEG, PNG, ...; format as a Qt image format name, or
  // null to guess). A picture that cannot be read throws Exception and leaves the
  // control as it was.
  void LoadFromBytes(std::string_view bytes, const char *format = nullptr);
  // The rest of the stream from its position.
  void LoadFromStream(TStream &stream, const char *format = nullptr);
  // From a file or a Qt resource (":/..."); throws as LoadFromBytes.
  void LoadFromFile(const QString &path);
  // As LoadFromBytes, but a bad picture just gives false.
  bool TryLoadFromBytes(std::string_view bytes, const char *format = nullptr);
  void SetPicture(const QImage &picture);
  bool Empty() const { return picture_.isNull(); }
  const QImage &Picture() const { return picture_; }
  // Picture.Width / Picture.Height (0 when empty).
  int PictureWidth() const { return picture_.width(); }
  int PictureHeight() const { return picture_.height(); }

  void SetStretch(bool stretch);
  void SetProportional(bool proportional);
  void SetCenter(bool center);
  bool Stretch() const { return stretch_; }
  // The rectangle the picture is drawn into.
  QRect DrawRect() const;
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseMoveEvent OnMouseMove;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;

 private:
  QImage picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool pressed_ = false;
  int tag_ = 0;
};

// A label on a horizontal colour gradient from Color (left) to ColorTo (right),
// used for the title bars. Indent moves the text right (room for an icon).
class TGradientLabel : public QWidget {
 public:
  explicit TGradientLabel(QWidget *parent = nullptr, const QString &caption = QString());

  QString Caption() const { return caption_; }
  void SetCaption(const QString &caption);
  void SetCaption(const std::string &ansiCaption);
  void SetCaption(const char *text) { SetCaption(QString::fromUtf8(text)); }
  TColor Color() const { return from_; }
  void SetColor(TColor color);
  TColor ColorTo() const { return to_; }
  void SetColorTo(TColor color);
  int Indent() const { return indent_; }
  void SetIndent(int pixels);
  // The text stops this many pixels before the right edge (controls may lie
  // there); a caption too long for the rest ends in "..." and shows whole as
  // the tool tip.
  void SetTextRightMargin(int pixels);
  bool CaptionElided() const;
  TFont Font() { return TFont(this); }

  TNotifyEvent OnClick;

 protected:
  void paintEvent(QPaintEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  QRect TextRect() const;
  void UpdateToolTip();
  int rightMargin_ = 0;
  QString caption_;
  TColor from_ = clNavy;
  TColor to_ = clWhite;
  int indent_ = 0;
  TAlignment alignment_ = taLeftJustify;
};

// A progress bar: Position from Min to Max, drawn without text.
class TAdvProgress : public QProgressBar {
 public:
  explicit TAdvProgress(QWidget *parent = nullptr);

  int Min() const { return minimum(); }
  int Max() const { return maximum(); }
  void SetMin(int value) { setMinimum(value); }
  void SetMax(int value) { setMaximum(value); }
  int Position() const { return value(); }
  // Kept within Min and Max.
  void SetPosition(int position);
  void SetBarColor(TColor color);
};

// A status bar with panels of fixed width, each with its text; the last panel
// takes what is left of the width.
class TStatusBar : public QWidget {
 public:
  explicit TStatusBar(QWidget *parent = nullptr);

  int AddPanel(int width, const QString &text = QString());
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  QString PanelText(int index) const;
  // Out-of-range panels are ignored.
  void SetPanelText(int index, const QString &text);
  void SetPanelText(int index, const std::string &ansiText);
  QRect PanelRect(int index) const;
  TFont Font() { return TFont(this); }

 protected:
  void paintEvent(QPaintEvent *event) override;

 private:
  struct Panel {
    int width;
    QString text;
  };
  std::vector<Panel> panels_;
};

// A bar between an aligned control and the rest that the user drags to resize
// that control: the control aligned to the same side that lies just beyond the
// splitter (set the control's Align first, then the splitter's).
class TSplitter : public QWidget {
 public:
  explicit TSplitter(QWidget *parent = nullptr);

  void SetColor(TColor color) { ::SetColor(this, color); }
  // The control that the splitter resizes, or null.
  QWidget *Target() const;
  // Moves the splitter by delta pixels to the right (or down), resizing the
  // target as a drag does.
  void MoveBy(int delta);

  TNotifyEvent OnMoved;

 protected:
  void mousePressEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

 private:
  bool Vertical() const;
  int minSize_ = 30;  // smallest size the resized control keeps
  bool dragging_ = false;
  QPoint dragStart_;
};

// A scrolling area. Its children go into Client(), where they lay out as in a
// panel (alTop children stack from the top at the box's width); when they need
// more room than the box has, it scrolls.
class TScrollBox : public QScrollArea {
 public:
  explicit TScrollBox(QWidget *parent = nullptr);

  QWidget *Client() const;
  void SetColor(TColor color);
  // Height the children take (what the box scrolls over).
  int ContentHeight() const;

 protected:
  void resizeEvent(QResizeEvent *event) override;

 private:
  class Content;
  friend class Content;
  void Fit();
  bool fitting_ = false;
  Content *content_ = nullptr;
};
