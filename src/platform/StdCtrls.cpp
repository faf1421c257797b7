/*
 * Wraps Qt widgets in controls whose events are plain std::function members. Qt signals and
 * overridden event handlers end in an OnXxx callback, which is run only if set and only through
 * SafeCall, so an exception in a screen's handler does not travel back into Qt. Constructors
 * finish with ShowIfParentShown, after the control has been set up. Texts given as std::string
 * pass through AnsiToQString and then take the QString path. Where a size, tool tip or line count
 * depends on the font or width, it is computed again from the current state rather than kept.
 */
#include "StdCtrls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

#include "Ansi.h"
#include "Forms.h"

// Copies blanks and fitting words as they are and rebuilds only the words that are too wide. With
// letters 10 pixels wide and a width of 30, "ab/cdefg" becomes "ab/", "cde" and "fg": the first
// break follows the separator, the second comes before 'f', which would make its piece 40 wide.
QString WithBreakPoints(const QString &text, const QFontMetrics &metrics, int width) {
  constexpr QChar kBreak(0x200B);
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size();) {
    if (text.at(i).isSpace()) {
      out += text.at(i++);
      continue;
    }
    qsizetype end = i;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    const QString word = text.mid(i, end - i);
    i = end;
    if (metrics.horizontalAdvance(word) <= width) {
      out += word;
      continue;
    }
    // Start of the current piece in out, moved past each break inserted, so only the text since
    // the last break is measured. Requiring a non-empty piece before a break gives each piece at
    // least one character, even at width 0.
    qsizetype pieceStart = out.size();
    for (qsizetype k = 0; k < word.size(); ++k) {
      const QChar c = word.at(k);
      const bool separator = c == QLatin1Char('/') || c == QLatin1Char('\\');
      // Never between a surrogate pair, before a combining mark or before a
      // separator (which ends its line, a letter's width past it at most).
      if (out.size() > pieceStart && !c.isLowSurrogate() && !c.isMark() && !separator &&
          metrics.horizontalAdvance(out.mid(pieceStart) + c) > width) {
        out += kBreak;
        pieceStart = out.size();
      }
      out += c;
      // A separator that ends the word gets no break after it, since a blank or the end of the
      // text follows anyway.
      if (separator && k + 1 < word.size()) {
        out += kBreak;
        pieceStart = out.size();
      }
    }
  }
  return out;
}

namespace {

Qt::Alignment HorizontalOf(TAlignment a) {
  switch (a) {
    case taCenter:
      return Qt::AlignHCenter;
    case taRightJustify:
      return Qt::AlignRight;
    default:
      return Qt::AlignLeft;
  }
}

Qt::Alignment VerticalOf(TTextLayout l) {
  switch (l) {
    case tlCenter:
      return Qt::AlignVCenter;
    case tlBottom:
      return Qt::AlignBottom;
    default:
      return Qt::AlignTop;
  }
}

// Qt keeps sending mouse events to the widget that was pressed, so a release can arrive with a
// position outside it; such a release must not count as a click.
bool Inside(const QWidget *w, QMouseEvent *e) {
  return w->rect().contains(e->position().toPoint());
}

}  // namespace

// ---- TPanel ------------------------------------------------------------------------

TPanel::TPanel(QWidget *parent) : QWidget(parent) {
  ::SetColor(this, clBtnFace);
  RealignControls(this);
  ShowIfParentShown(this);
}

void TPanel::SetCaption(const QString &caption) {
  caption_ = caption;
  update();
}
void TPanel::SetCaption(const std::string &ansiCaption) {
  SetCaption(AnsiToQString(ansiCaption));
}

// The margin equals the frame's one pixel, and it is set before the realign so that the children
// are laid out against the new margins.
void TPanel::SetBevelOuter(TBevelCut bevel) {
  bevel_ = bevel;
  const int m = bevel == bvNone ? 0 : 1;
  setContentsMargins(m, m, m, m);
  RealignControls(this);
  update();
}

void TPanel::paintEvent(QPaintEvent *) {
  QPainter p(this);
  if (bevel_ != bvNone) {
    const QColor light(255, 255, 255), dark(160, 160, 160);
    // Light falls from the top left: a raised panel has light top and left edges and dark bottom
    // and right ones, a lowered panel the reverse.
    const QColor &tl = bevel_ == bvRaised ? light : dark;
    const QColor &br = bevel_ == bvRaised ? dark : light;
    const QRect r = rect().adjusted(0, 0, -1, -1);
    p.setPen(tl);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(br);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
  }
  if (!caption_.isEmpty()) {
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), HorizontalOf(alignment_) | Qt::AlignVCenter, caption_);
  }
}

// Remembers whether the latest press was the left button's; a press of another button while the
// left one is held therefore cancels the click.
void TPanel::mousePressEvent(QMouseEvent *event) {
  pressed_ = event->button() == Qt::LeftButton;
  QWidget::mousePressEvent(event);
}

void TPanel::mouseReleaseEvent(QMouseEvent *event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && Inside(this, event);
  // Cleared before the handler runs, so a handler that itself handles messages does not meet a
  // press that is already used up.
  pressed_ = false;
  if (click && OnClick) SafeCall(OnClick);
}

// Qt sends press, release, double click, release. The first release cleared pressed_, so the
// second one clicks only if it is set again here: the handlers then run as OnClick, OnDblClick,
// OnClick, otherwise as OnClick, OnDblClick.
void TPanel::mouseDoubleClickEvent(QMouseEvent *event) {
  if (DoubleClickAsClick) pressed_ = event->button() == Qt::LeftButton;
  if (event->button() == Qt::LeftButton && OnDblClick) SafeCall(OnDblClick);
}

void TPanel::mouseMoveEvent(QMouseEvent *event) {
  if (OnMouseMove) {
    const QPoint p = event->position().toPoint();
    const auto mods = event->modifiers();
    SafeCall([&] { OnMouseMove(p.x(), p.y(), mods); });
  }
  QWidget::mouseMoveEvent(event);
}

// ---- TLabel ------------------------------------------------------------------------

TLabel::TLabel(QWidget *parent, const QString &caption) : QLabel(parent) {
  // Captions are data: without this QLabel could take one that looks like markup for rich text.
  setTextFormat(Qt::PlainText);
  // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would miss
  // plain hovering.
  setMouseTracking(true);
  ApplyAlignment();
  SetCaption(caption);
  ShowIfParentShown(this);
}

// Fits first, because whether the caption is cut depends on the final width. The tool tip is
// updated explicitly since a new caption that leaves the size alone causes no resize event.
void TLabel::SetCaption(const QString &caption) {
  setText(caption);
  Fit();
  UpdateToolTip();
}
void TLabel::SetCaption(const std::string &ansiCaption) {
  SetCaption(AnsiToQString(ansiCaption));
}

void TLabel::SetTransparent(bool transparent) {
  setAutoFillBackground(!transparent);
}

void TLabel::SetColor(TColor color) {
  ::SetColor(this, color);
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  Fit();
}

void TLabel::SetWordWrap(bool wrap) {
  setWordWrap(wrap);
  Fit();
}

void TLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  ApplyAlignment();
}

void TLabel::ApplyAlignment() {
  setAlignment(HorizontalOf(alignment_) | VerticalOf(layout_));
}

// Leaves the size alone when the label is aligned, as its place then belongs to the layout. A
// wrapping label keeps its width, at least 1 pixel, and takes the height that width needs.
void TLabel::Fit() {
  if (!autoSize_ || GetAlign(this) != alNone) return;
  if (wordWrap()) {
    const int w = std::max(1, width());
    resize(w, heightForWidth(w));
  } else {
    resize(sizeHint());
  }
}

void TLabel::SetEndEllipsis(bool on) {
  endEllipsis_ = on;
  // UpdateToolTip does nothing while the ellipsis is off, so the tip left from the elided state
  // has to be removed here.
  if (!on) setToolTip(QString());
  UpdateToolTip();
  update();
}

// Measures the whole caption on one line: 100 pixels of text in 100 pixels of room still fit, 101
// are elided. Painting and the tool tip both ask this method, so they agree.
bool TLabel::CaptionElided() const {
  return endEllipsis_ && !wordWrap() && fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

// Without the ellipsis the tool tip is left untouched, so one set from outside stays.
void TLabel::UpdateToolTip() {
  if (endEllipsis_) setToolTip(CaptionElided() ? text() : QString());
}

// A new font changes the text's measures, and with them both the fitted size and whether the
// caption is cut.
void TLabel::changeEvent(QEvent *event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    Fit();
    UpdateToolTip();
  }
}

void TLabel::paintEvent(QPaintEvent *event) {
  if (!CaptionElided()) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter p(this);
  const QRect r = contentsRect();
  p.setFont(font());
  // This path bypasses QLabel's painting, so the greyed colour of a disabled label must be chosen
  // by hand.
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
  p.drawText(r, static_cast<int>(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, r.width()));
}

void TLabel::resizeEvent(QResizeEvent *event) {
  QLabel::resizeEvent(event);
  UpdateToolTip();
}

void TLabel::enterEvent(QEnterEvent *event) {
  QLabel::enterEvent(event);
  if (OnMouseEnter) SafeCall(OnMouseEnter);
}

void TLabel::leaveEvent(QEvent *event) {
  QLabel::leaveEvent(event);
  if (OnMouseLeave) SafeCall(OnMouseLeave);
}

void TLabel::mousePressEvent(QMouseEvent *event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TLabel::mouseReleaseEvent(QMouseEvent *event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && Inside(this, event);
  pressed_ = false;
  if (click && OnClick) SafeCall(OnClick);
}

// Does not set pressed_, so the release that ends a double click raises no second OnClick.
void TLabel::mouseDoubleClickEvent(QMouseEvent *event) {
  if (event->button() == Qt::LeftButton && OnDblClick) SafeCall(OnDblClick);
}

void TLabel::mouseMoveEvent(QMouseEvent *event) {
  if (OnMouseMove) {
    const QPoint p = event->position().toPoint();
    const auto mods = event->modifiers();
    SafeCall([&] { OnMouseMove(p.x(), p.y(), mods); });
  }
  QLabel::mouseMoveEvent(event);
}

// ---- TEdit -------------------------------------------------------------------------

TEdit::TEdit(QWidget *parent) : QLineEdit(parent) {
  // textChanged comes from typing and from setText alike, so SetText and SetCharCase also raise
  // OnChange when they alter the text.
  QObject::connect(this, &QLineEdit::textChanged, this, [this] {
    if (OnChange) SafeCall(OnChange);
  });
  ShowIfParentShown(this);
}

void TEdit::SetText(const QString &text) {
  setText(Cased(text));
}
void TEdit::SetText(const std::string &ansiText) {
  SetText(AnsiToQString(ansiText));
}
std::string TEdit::AnsiText() const {
  return FoldToAnsi(text());
}

// 32767 is QLineEdit's own default limit; passing 0 on would allow no text at all.
void TEdit::SetMaxLength(int length) {
  setMaxLength(length > 0 ? length : 32767);
}

// Converts the text already present; going back to ecNormal leaves it as it stands, since the
// former case is not kept.
void TEdit::SetCharCase(TEditCharCase charCase) {
  charCase_ = charCase;
  if (charCase != ecNormal) setText(Cased(text()));
}

QString TEdit::Cased(const QString &text) const {
  switch (charCase_) {
    case ecUpperCase:
      return text.toUpper();
    case ecLowerCase:
      return text.toLower();
    default:
      return text;
  }
}

// Moving the focus can run other code, and an exception leaving a noexcept function would end the
// program, so it is swallowed here.
void TEdit::SetFocus() noexcept {
  try {
    setFocus(Qt::OtherFocusReason);
  } catch (...) {
  }
}

// Two stages: OnKeyDown sees the key first, and a key set to 0 ends everything, OnKeyPress
// included. Then OnKeyPress sees the character, and what is left goes to QLineEdit.
void TEdit::keyPressEvent(QKeyEvent *event) {
  if (OnKeyDown) {
    int key = event->key();
    const auto mods = event->modifiers();
    SafeCall([&] { OnKeyDown(key, mods); });
    if (key == 0) return;
  }
  const QString text = event->text();
  // Only printable characters, Enter, Backspace and Escape reach OnKeyPress; arrow keys, which
  // carry no text, and other control characters go straight to QLineEdit.
  if (text.size() == 1 &&
      (text[0].isPrint() || text[0] == QChar(13) || text[0] == QChar(8) || text[0] == QChar(27))) {
    QChar ch = text[0];
    if (OnKeyPress) SafeCall([&] { OnKeyPress(ch); });
    if (ch.isNull()) return;
    if (ch.isPrint()) {
      const QString typed = Cased(QString(ch));
      // The event still carries the original character, so a replaced or re-cased one is inserted
      // by hand. It is compared as a string because casing may lengthen it: a sharp s in upper
      // case gives "SS".
      if (typed != text) {
        insert(typed);
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TEdit::keyReleaseEvent(QKeyEvent *event) {
  if (OnKeyUp) {
    int key = event->key();
    const auto mods = event->modifiers();
    SafeCall([&] { OnKeyUp(key, mods); });
    if (key == 0) return;
  }
  QLineEdit::keyReleaseEvent(event);
}

// QLineEdit goes first, so the cursor and selection are settled when OnClick reads them.
void TEdit::mouseReleaseEvent(QMouseEvent *event) {
  QLineEdit::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && Inside(this, event) && OnClick) SafeCall(OnClick);
}

// ---- TComboBox ---------------------------------------------------------------------

TComboBox::TComboBox(QWidget *parent) : QComboBox(parent) {
  setEditable(false);
  // activated is sent only for a choice by the user, even of the item already selected;
  // setCurrentIndex does not send it.
  QObject::connect(this, &QComboBox::activated, this, [this](int) {
    if (OnClick) SafeCall(OnClick);
  });
  ShowIfParentShown(this);
}

void TComboBox::SetItems(const QStringList &items) {
  clear();
  addItems(items);
  // Adding items to an empty combo box makes Qt select the first one; this undoes it.
  setCurrentIndex(-1);
}

QStringList TComboBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << itemText(i);
  return out;
}

void TComboBox::SetItemIndex(int index) {
  setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

// ---- TListBox ----------------------------------------------------------------------

TListBox::TListBox(QWidget *parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  ShowIfParentShown(this);
}

void TListBox::InsertItem(int index, const QString &text) {
  // An index out of range goes to the nearest end: in a list of 3, -1 inserts at the front and 99
  // at the end.
  insertItem(std::clamp(index, 0, count()), text);
  // The view would place its rows only when the event loop runs next; a list
  // filled during a long step (the loading screen's) must show a new line at
  // its next repaint. The lists here are short, so laying out now is cheap.
  doItemsLayout();
}

QString TListBox::Item(int index) const {
  // item() gives null for an index out of range, which is answered with an empty text.
  const QListWidgetItem *it = item(index);
  return it ? it->text() : QString();
}

QStringList TListBox::Items() const {
  QStringList out;
  for (int i = 0; i < count(); ++i) out << item(i)->text();
  return out;
}

// ---- TButton -----------------------------------------------------------------------

TButton::TButton(QWidget *parent, const QString &caption) : QPushButton(caption, parent) {
  // Enter presses the button that has the focus, as Space does; outside a
  // dialog a push button takes only Space unless it is an auto-default one.
  setAutoDefault(true);
  QObject::connect(this, &QPushButton::clicked, this, [this] {
    if (OnClick) SafeCall(OnClick);
    // Read after OnClick has run, so the handler can still choose the result, or set mrNone to
    // keep the form open. A button whose window is no TForm only runs its handler.
    if (modalResult_ != mrNone)
      if (auto *form = dynamic_cast<TForm *>(window())) form->SetModalResult(modalResult_);
  });
  ShowIfParentShown(this);
}

// ---- TCheckBox ---------------------------------------------------------------------

TCheckBox::TCheckBox(QWidget *parent, const QString &caption) : QCheckBox(caption, parent) {
  QObject::connect(this, &QCheckBox::toggled, this, [this] {
    if (OnClick) SafeCall(OnClick);
  });
  ShowIfParentShown(this);
}

void TCheckBox::SetCaption(const std::string &ansiCaption) {
  setText(AnsiToQString(ansiCaption));
}

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) {
  setReadOnly(true);
  // A line wider than the memo goes on in the next one (a long street or web
  // address too), as a word-wrapping memo does; nothing is cut at its edge.
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // With no vertical bar taking room, the text width depends only on the memo's width, frame and
  // margins, as DrawnLineCount assumes.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ShowIfParentShown(this);
}

void TMemo::SetText(const QString &text) {
  QString lines = text;
  // CR LF must go first: replacing lone CRs before it would turn "a\r\nb" into "a\n\nb", three
  // lines instead of two.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QChar('\r'), QChar('\n'));
  setPlainText(lines);
}

void TMemo::SetText(const std::string &ansiText) {
  SetText(AnsiToQString(ansiText));
}

int TMemo::LineCount() const {
  // As a string list counts them: a break at the very end starts no line.
  QString text = toPlainText();
  // Only one final break is dropped: "a\nb\n" counts 2, "a\n\n" also 2, the second line being
  // empty.
  if (text.endsWith(QChar('\n'))) text.chop(1);
  return text.isEmpty() ? 0 : static_cast<int>(text.count(QChar('\n'))) + 1;
}

// Lays the text out afresh with the memo's font and wrap mode instead of asking the view, so the
// count does not depend on the memo having been drawn.
int TMemo::DrawnLineCount() const {
  QString text = toPlainText();
  if (text.endsWith(QChar('\n'))) text.chop(1);
  if (text.isEmpty()) return 0;
  // The width the lines are laid out in: the memo's, inside its frame and the
  // document's margins.
  const qreal width = std::max<qreal>(1, this->width() - 2 * frameWidth() - 2 * document()->documentMargin());
  QTextOption option;
  option.setWrapMode(wordWrapMode());
  int lines = 0;
  for (const QString &line : text.split(QChar('\n'))) {
    QTextLayout layout(line, font());
    layout.setTextOption(option);
    layout.beginLayout();
    int count = 0;
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
      // The width decides how much text this line takes, so it must be set before the next
      // createLine, which starts where this one ends.
      l.setLineWidth(width);
      ++count;
    }
    layout.endLayout();
    // An empty line between two breaks still takes up one row.
    lines += std::max(1, count);
  }
  return lines;
}

// The text area is a separate child widget, the viewport, so the colour is given to both it and
// the memo.
void TMemo::SetColor(TColor color) {
  ::SetColor(this, color);
  ::SetColor(viewport(), color);
}

void TMemo::SetBorderNone(bool none) {
  // The frame's width enters DrawnLineCount, so a count taken before this call may no longer hold.
  setFrameShape(none ? QFrame::NoFrame : QFrame::StyledPanel);
}
