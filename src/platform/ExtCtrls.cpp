/*
 * Paints and drives small display controls: pictures, gradient titles, progress and status bars,
 * splitters and scroll boxes. The painted ones store their settings, ask for a repaint with
 * update() and work out their geometry from the current size when drawn. The splitter and the
 * scroll box act on other controls instead: a drag resizes the neighbour, and the parent's
 * alignment then moves the splitter itself, while a layout inside a scroll box calls back to refit
 * its content. Event handlers are optional and run through SafeCall.
 */
#include "ExtCtrls.h"

#include <QFile>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "Ansi.h"
#include "platform/core/SysUtils.h"

namespace {

// Qt keeps sending mouse events to the pressed widget after the pointer has left it, so a release
// has to be tested against the rectangle before it counts as a click.
bool Inside(const QWidget *w, QMouseEvent *e) {
  return w->rect().contains(e->position().toPoint());
}

// Empty input and undecodable input both come back as a null image, the one failure sign callers
// test.
QImage Decode(std::string_view bytes, const char *format) {
  QImage img;
  if (!bytes.empty())
    img.loadFromData(reinterpret_cast<const uchar *>(bytes.data()), static_cast<int>(bytes.size()), format);
  return img;
}

}  // namespace

// ---- TImage ------------------------------------------------------------------------

TImage::TImage(QWidget *parent) : QWidget(parent) {
  ShowIfParentShown(this);
}

bool TImage::TryLoadFromBytes(std::string_view bytes, const char *format) {
  // Decoded into a local first, so a failure leaves the current picture in place.
  QImage img = Decode(bytes, format);
  if (img.isNull()) return false;
  SetPicture(img);
  return true;
}

void TImage::LoadFromBytes(std::string_view bytes, const char *format) {
  if (!TryLoadFromBytes(bytes, format)) throw Exception("The picture is damaged or in an unknown format");
}

void TImage::LoadFromStream(TStream &stream, const char *format) {
  // A position at or past the end counts as nothing left, which then fails in LoadFromBytes as a
  // bad picture.
  const std::int64_t n = std::max<std::int64_t>(0, stream.Size() - stream.Position());
  std::string bytes(static_cast<std::size_t>(n), '\0');
  const std::int64_t got = n > 0 ? stream.Read(bytes.data(), n) : 0;
  // Cut to what was really read, so a short read does not pass the buffer's zero filling to the
  // decoder.
  bytes.resize(static_cast<std::size_t>(std::max<std::int64_t>(0, got)));
  LoadFromBytes(bytes, format);
}

void TImage::LoadFromFile(const QString &path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    throw EFOpenError("Cannot open file \"" + QStringToAnsi(path) + "\". " + QStringToAnsi(f.errorString()));
  const QByteArray data = f.readAll();
  // The view only borrows from data, which lives until the decoding is done. No format is given,
  // so Qt guesses it from the content.
  LoadFromBytes(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

void TImage::SetPicture(const QImage &picture) {
  picture_ = picture;
  update();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}
void TImage::SetProportional(bool proportional) {
  proportional_ = proportional;
  update();
}
void TImage::SetCenter(bool center) {
  center_ = center;
  update();
}

QRect TImage::DrawRect() const {
  if (picture_.isNull()) return QRect();
  const int cw = width(), ch = height();
  // A picture made for a scaled screen covers its size in the screen's units.
  const QSize own = picture_.deviceIndependentSize().toSize();
  int w = own.width(), h = own.height();
  // Without Stretch only a picture too big for the control is scaled. The cross products, in 64
  // bits against overflow, tell which side limits: 400 x 200 in a 100 x 100 control compares 20000
  // with 40000, so the width limits and the result is 100 x 50. In a 300 x 100 control 60000
  // exceeds 40000, so the height limits and it becomes 200 x 100.
  if (proportional_ && w > 0 && h > 0 && (stretch_ || w > cw || h > ch)) {
    // Largest size of the picture's proportions that fits.
    if (static_cast<long long>(cw) * h <= static_cast<long long>(ch) * w) {
      // Uses the old w, so it must come before w is overwritten.
      h = static_cast<int>(static_cast<long long>(h) * cw / w);
      w = cw;
    } else {
      w = static_cast<int>(static_cast<long long>(w) * ch / h);
      h = ch;
    }
  } else if (stretch_) {
    w = cw;
    h = ch;
  }
  int x = 0, y = 0;
  if (center_) {
    // Negative for an unscaled picture larger than the control: 160 pixels in a width of 100 start
    // at -30, cropping both sides alike.
    x = (cw - w) / 2;
    y = (ch - h) / 2;
  }
  return QRect(x, y, w, h);
}

void TImage::paintEvent(QPaintEvent *) {
  if (picture_.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(DrawRect(), picture_);
}

void TImage::mousePressEvent(QMouseEvent *event) {
  // A press of another button clears the flag, so only a left press followed by a left release
  // inside makes a click.
  pressed_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void TImage::mouseReleaseEvent(QMouseEvent *event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && Inside(this, event);
  // Reset before OnClick runs, so the handler meets a finished click.
  pressed_ = false;
  if (click && OnClick) SafeCall(OnClick);
}

// The base class is not called, because its default treats a double click as another press.
// pressed_ therefore stays false, and the second release raises no further OnClick.
void TImage::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && OnDblClick) SafeCall(OnDblClick);
}

void TImage::mouseMoveEvent(QMouseEvent *event) {
  if (OnMouseMove) {
    const QPoint p = event->position().toPoint();
    const auto mods = event->modifiers();
    SafeCall([&] { OnMouseMove(p.x(), p.y(), mods); });
  }
  QWidget::mouseMoveEvent(event);
}

// ---- TGradientLabel ----------------------------------------------------------------

TGradientLabel::TGradientLabel(QWidget *parent, const QString &caption) : QWidget(parent), caption_(caption) {
  ShowIfParentShown(this);
}

void TGradientLabel::SetCaption(const QString &caption) {
  caption_ = caption;
  UpdateToolTip();
  update();
}
void TGradientLabel::SetTextRightMargin(int pixels) {
  // Zero, which negative values become, turns eliding off; the caption is then drawn in full and
  // clipped by the control.
  rightMargin_ = std::max(0, pixels);
  UpdateToolTip();
  update();
}
QRect TGradientLabel::TextRect() const {
  // At a width of 200 with indent 20 and margin 50 the text gets 130 pixels, starting at 20.
  return rect().adjusted(indent_, 0, -rightMargin_, 0);
}
bool TGradientLabel::CaptionElided() const {
  return rightMargin_ > 0 && QFontMetrics(font()).horizontalAdvance(caption_) > TextRect().width();
}
void TGradientLabel::UpdateToolTip() {
  if (rightMargin_ > 0) setToolTip(CaptionElided() ? caption_ : QString());
}
void TGradientLabel::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  UpdateToolTip();
}
void TGradientLabel::changeEvent(QEvent *event) {
  // A new font changes the caption's width without any resize, so whether it still fits is decided
  // again here.
  if (event->type() == QEvent::FontChange) UpdateToolTip();
  QWidget::changeEvent(event);
}
void TGradientLabel::SetCaption(const std::string &ansiCaption) {
  SetCaption(AnsiToQString(ansiCaption));
}
void TGradientLabel::SetColor(TColor color) {
  from_ = color;
  update();
}
void TGradientLabel::SetColorTo(TColor color) {
  to_ = color;
  update();
}
void TGradientLabel::SetIndent(int pixels) {
  indent_ = pixels;
  update();
}

void TGradientLabel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  // Ends at the last pixel column so that it gets the full end colour; the minimum of 1 keeps the
  // gradient from having no length in a very narrow label.
  QLinearGradient g(QPointF(0, 0), QPointF(std::max(1, width() - 1), 0));
  g.setColorAt(0, ToQColor(from_));
  g.setColorAt(1, ToQColor(to_));
  p.fillRect(rect(), g);
  p.setFont(font());
  p.setPen(palette().color(QPalette::WindowText));
  Qt::Alignment h = alignment_ == taCenter         ? Qt::AlignHCenter
                    : alignment_ == taRightJustify ? Qt::AlignRight
                                                   : Qt::AlignLeft;
  const QRect text = TextRect();
  // The text width goes below zero when indent and margin together exceed the label, hence the
  // lower limit.
  const QString shown =
      rightMargin_ > 0 ? p.fontMetrics().elidedText(caption_, Qt::ElideRight, std::max(0, text.width())) : caption_;
  p.drawText(text, h | Qt::AlignVCenter, shown);
}

void TGradientLabel::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && Inside(this, event) && OnClick) SafeCall(OnClick);
}

// ---- TAdvProgress ------------------------------------------------------------------

TAdvProgress::TAdvProgress(QWidget *parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
  ShowIfParentShown(this);
}

void TAdvProgress::SetPosition(int position) {
  // QProgressBar ignores a value outside its range, so without the clamp a position of 120 of 100
  // would leave the bar where it was instead of full.
  setValue(std::clamp(position, minimum(), maximum()));
}

void TAdvProgress::SetBarColor(TColor color) {
  QPalette p = palette();
  p.setColor(QPalette::Highlight, ToQColor(color));
  setPalette(p);
}

// ---- TStatusBar --------------------------------------------------------------------

TStatusBar::TStatusBar(QWidget *parent) : QWidget(parent) {
  ::SetColor(this, clBtnFace);
  ShowIfParentShown(this);
}

int TStatusBar::AddPanel(int width, const QString &text) {
  // The new panel becomes the stretching one; the panel before it falls back to its stored width.
  panels_.push_back({std::max(0, width), text});
  update();
  return PanelCount() - 1;
}

QString TStatusBar::PanelText(int index) const {
  return index >= 0 && index < PanelCount() ? panels_[static_cast<std::size_t>(index)].text : QString();
}

void TStatusBar::SetPanelText(int index, const QString &text) {
  if (index < 0 || index >= PanelCount()) return;
  panels_[static_cast<std::size_t>(index)].text = text;
  update();
}
void TStatusBar::SetPanelText(int index, const std::string &ansiText) {
  SetPanelText(index, AnsiToQString(ansiText));
}

// Stored widths 100, 50 and 80 in a bar 400 wide give left edges 0, 100 and 150, and the last
// panel takes 250 instead of its 80. An index out of range gives an empty rectangle.
QRect TStatusBar::PanelRect(int index) const {
  if (index < 0 || index >= PanelCount()) return QRect();
  int x = 0;
  for (int i = 0; i < index; ++i) x += panels_[static_cast<std::size_t>(i)].width;
  const int w =
      index == PanelCount() - 1 ? std::max(0, width() - x) : panels_[static_cast<std::size_t>(index)].width;
  return QRect(x, 0, w, height());
}

void TStatusBar::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.setFont(font());
  for (int i = 0; i < PanelCount(); ++i) {
    const QRect r = PanelRect(i);
    p.setPen(QColor(160, 160, 160));
    // drawRect's outline reaches one pixel beyond the given width and height, so taking off two
    // leaves a free pixel column between neighbouring frames.
    p.drawRect(r.adjusted(0, 1, -2, -2));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter, PanelText(i));
  }
}

// ---- TSplitter ---------------------------------------------------------------------

TSplitter::TSplitter(QWidget *parent) : QWidget(parent) {
  resize(3, 3);
  ::SetColor(this, clBtnFace);
  ShowIfParentShown(this);
}

// True when the splitter moves up and down, that is, when it lies as a horizontal bar.
bool TSplitter::Vertical() const {
  const TAlign a = GetAlign(this);
  return a == alTop || a == alBottom;
}

// Finds the neighbour purely by geometry, so the parent must have been laid out already. An alLeft
// control at 0 with width 150 matches an alLeft splitter whose left edge is 150. Sums of position
// and size are used because QRect::right() and bottom() lie one pixel short of that edge.
QWidget *TSplitter::Target() const {
  QWidget *parent = parentWidget();
  const TAlign a = GetAlign(this);
  if (!parent || a == alNone || a == alClient) return nullptr;
  const QRect me = geometry();
  for (QObject *o : parent->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    // isVisibleTo() asks about visibility within the parent, so this also works before the window
    // is shown.
    if (!w || w == this || w->isWindow() || GetAlign(w) != a || !w->isVisibleTo(parent)) continue;
    const QRect g = w->geometry();
    if ((a == alRight && g.left() == me.left() + me.width()) ||
        (a == alLeft && g.left() + g.width() == me.left()) ||
        (a == alTop && g.top() + g.height() == me.top()) ||
        (a == alBottom && g.top() == me.top() + me.height()))
      return w;
  }
  return nullptr;
}

void TSplitter::MoveBy(int delta) {
  QWidget *target = Target();
  if (!target || delta == 0) return;
  const TAlign a = GetAlign(this);
  // A left or top target lies before the splitter and grows with a positive delta; a right or
  // bottom one lies behind it and shrinks.
  const int grow = (a == alLeft || a == alTop) ? delta : -delta;
  const int now = Vertical() ? target->height() : target->width();
  // The rest of the parent keeps at least the minimum size as well: what the
  // controls aligned on the same axis (this splitter, another panel and its
  // splitter on the other side) leave over.
  QWidget *parent = parentWidget();
  const int parentSize = Vertical() ? ClientHeight(parent) : ClientWidth(parent);
  int taken = 0;
  for (QObject *o : parent->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || w == target || w->isWindow() || !w->isVisibleTo(parent)) continue;
    const TAlign wa = GetAlign(w);
    if (Vertical() ? (wa == alTop || wa == alBottom) : (wa == alLeft || wa == alRight))
      taken += Vertical() ? w->height() : w->width();
  }
  const int maxSize = std::max(minSize_, parentSize - taken - minSize_);
  // In a parent 400 wide with a 3 pixel splitter, a target of 100 may range from 30 to 367.
  // Including the present size in both limits keeps them in order for std::clamp, and a target
  // already outside the range is not made to jump: one of 20 can grow but not shrink.
  const int size = std::clamp(now + grow, std::min(minSize_, now), std::max(maxSize, now));
  if (size == now) return;
  if (Vertical())
    SetHeight(target, size);
  else
    SetWidth(target, size);
  if (OnMoved) SafeCall(OnMoved);
}

void TSplitter::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  // Taken in screen coordinates, since the splitter moves under the pointer and its local
  // coordinates move with it.
  dragStart_ = event->globalPosition().toPoint();
}

void TSplitter::mouseMoveEvent(QMouseEvent *event) {
  if (!dragging_) return;
  const QPoint p = event->globalPosition().toPoint();
  const int delta = Vertical() ? p.y() - dragStart_.y() : p.x() - dragStart_.x();
  // The comparison works because resizing the target realigns the parent at once, so pos() is
  // already new when MoveBy() returns.
  const QPoint before = pos();
  MoveBy(delta);
  // Only the distance the splitter really moved is used up.
  const QPoint moved = pos() - before;
  // If the pointer goes 50 pixels but the splitter stops after 20, the other 30 stay owed, and the
  // splitter moves back only once the pointer has returned to it.
  dragStart_ += Vertical() ? QPoint(0, moved.y()) : QPoint(moved.x(), 0);
}

void TSplitter::mouseReleaseEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton) dragging_ = false;
}

// ---- TScrollBox --------------------------------------------------------------------

class TScrollBox::Content : public QWidget, public TAlignHost {
 public:
  Content(TScrollBox *box) : box_(box) { RealignControls(this); }

 protected:
  // Any layout of the children may change the room they need, so the box measures again after each
  // one.
  void ChildrenAligned() override { box_->Fit(); }

 private:
  TScrollBox *box_;
};

TScrollBox::TScrollBox(QWidget *parent) : QScrollArea(parent) {
  content_ = new Content(this);
  setFrameShape(QFrame::NoFrame);
  // No Tab stop of its own (the original's TabStop is off): the focus would
  // vanish from the screen for a step; the lists in it scroll it themselves.
  setFocusPolicy(Qt::NoFocus);
  // Fit() alone sets the content's size; Qt's automatic resizing would compete with it.
  setWidgetResizable(false);
  setWidget(content_);
  // Must follow setWidget(), which switches the content's background filling on.
  content_->setAutoFillBackground(false);
  viewport()->setAutoFillBackground(true);
  ShowIfParentShown(this);
}

QWidget *TScrollBox::Client() const {
  return content_;
}

void TScrollBox::SetColor(TColor color) {
  ::SetColor(viewport(), color);
  ::SetColor(content_, color);
}

// Stacked children add up, while unaligned ones count by their lowest edge: two alTop controls of
// 40 and an alNone one ending at 100 give 100. Left, right and client children add nothing, as
// they take their height from the content.
int TScrollBox::ContentHeight() const {
  int stacked = 0, bottom = 0;
  for (QObject *o : content_->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (!w || w->isWindow() || !w->isVisibleTo(content_)) continue;
    const TAlign a = GetAlign(w);
    if (a == alTop || a == alBottom)
      stacked += w->height();
    else if (a == alNone)
      bottom = std::max(bottom, w->y() + w->height());
  }
  return std::max(stacked, bottom);
}

void TScrollBox::Fit() {
  // Resizing and realigning below lead back here through ChildrenAligned(), and fitting_ stops
  // that recursion. content_ is still null while the Content constructor runs its first layout.
  if (fitting_ || !content_) return;
  fitting_ = true;
  int right = 0;
  for (QObject *o : content_->children()) {
    auto *w = qobject_cast<QWidget *>(o);
    if (w && !w->isWindow() && GetAlign(w) == alNone && w->isVisibleTo(content_))
      right = std::max(right, w->x() + w->width());
  }
  // Never smaller than the viewport, so aligned children fill the box: children 260 high in a 200
  // x 150 viewport give a content of 200 x 260, which scrolls.
  const QSize want(std::max(viewport()->width(), right), std::max(viewport()->height(), ContentHeight()));
  if (content_->size() != want) {
    content_->resize(want);
    RealignControls(content_);
  }
  fitting_ = false;
}

void TScrollBox::resizeEvent(QResizeEvent *event) {
  QScrollArea::resizeEvent(event);
  Fit();
}
