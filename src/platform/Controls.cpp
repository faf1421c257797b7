/*
 * Lays out child widgets by aligned edges and by anchors, and sets their fonts, colours and
 * cursors. The layout state lives in dynamic properties on the widgets themselves, so a plain
 * QWidget can take part. SetAlign and SetAnchors put one shared event filter on the control and
 * its parent; the events it sees, like the setters, lead to Realign. That moves the anchored
 * children by the parent's change in size since its last layout, places the aligned ones in what
 * room there is, then goes down into children that are parents too.
 */
#include "Controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPalette>
#include <QPointer>
#include <algorithm>
#include <vector>

#include "Seams.h"

// Realign, in the unnamed namespace, calls TAlignHost::ChildrenAligned through this class.
class AlignEngineAccess {
 public:
  static void ChildrenAligned(TAlignHost *host) { host->ChildrenAligned(); }
};

namespace {

constexpr const char *kAlign = "vclAlign";
constexpr const char *kAlignSeq = "vclAlignSeq";
constexpr const char *kAnchors = "vclAnchors";
constexpr const char *kLastSize = "vclLastSize";
// Set on a parent while Realign places its children; see the check at its start.
constexpr const char *kLayingOut = "vclLayingOut";
constexpr const char *kIsParent = "vclAlignParent";
// A control stretched between two anchored edges whose size was cut at 0 keeps
// what it lacked (kAnchorLack) beside the size it was given (kAnchorGiven).
constexpr const char *kAnchorLack = "vclAnchorLack";
constexpr const char *kAnchorGiven = "vclAnchorGiven";

// Numbers the controls in the order they became aligned, which decides who lies nearer the edge.
int g_nextSeq = 1;

void Realign(QWidget *parent);

// One filter watches every parent that lays out children and every child that
// takes part in a layout.
class AlignFilter : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w) return false;
    switch (event->type()) {
      case QEvent::Resize:
        // A widget can be both parent and child. Its own children follow its new size, and its
        // siblings may have to move: a taller alTop control pushes down what lies below it.
        if (w->property(kIsParent).toBool()) Realign(w);
        if (IsLaidOut(w) && w->parentWidget()) Realign(w->parentWidget());
        break;
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        // A hidden aligned control gives up its room and takes it back when shown.
        if (IsLaidOut(w) && w->parentWidget()) Realign(w->parentWidget());
        break;
      case QEvent::ParentChange:
        // parentWidget() is already the new parent here; the old one closes the gap on its
        // ChildRemoved event.
        if (IsLaidOut(w) && w->parentWidget()) {
          Attach(w->parentWidget());
          Realign(w->parentWidget());
        }
        break;
      case QEvent::ChildRemoved:
        if (w->property(kIsParent).toBool()) Realign(w);
        break;
      default:
        break;
    }
    return false;
  }

 public:
  static bool IsLaidOut(const QWidget *w) {
    return w->property(kAlign).toInt() != alNone || w->property(kAnchors).isValid();
  }
  void Attach(QWidget *parent) {
    // The mark keeps the filter from being installed again at each call. Where Track has installed
    // it already, Qt only moves it, so an event still arrives once.
    if (parent->property(kIsParent).toBool()) return;
    parent->setProperty(kIsParent, true);
    parent->installEventFilter(this);
  }
};

AlignFilter *Filter() {
  static QPointer<AlignFilter> filter;
  // The filter belongs to the application object and goes with it; the QPointer then reads null
  // instead of dangling.
  if (!filter) filter = new AlignFilter(QCoreApplication::instance());
  return filter;
}

void AdjustAnchored(QWidget *c, int dw, int dh) {
  QVariant v = c->property(kAnchors);
  if (!v.isValid()) return;
  const TAnchors a = v.toUInt();
  QRect g = c->geometry();
  // The distances to both edges hold whatever the parent went through: a
  // parent shrunk below the control's size and grown again gives it back its
  // whole size. What was lacked counts only while nobody else resized it.
  QSize lack(0, 0);
  const QVariant given = c->property(kAnchorGiven);
  if (given.isValid() && given.toSize() == c->size()) lack = c->property(kAnchorLack).toSize();
  // Anchored right only, the control moves with the edge; anchored on both sides, it stretches;
  // without akRight it stays.
  if (a & akRight) {
    if (a & akLeft) {
      // Width 100 and dw -130 give want -30: the width becomes 0 and the lack 30. When the parent
      // grows by 130 again, 0 - 30 + 130 gives back the 100.
      const int want = g.width() - lack.width() + dw;
      g.setWidth(std::max(0, want));
      lack.setWidth(g.width() - want);
    } else {
      g.moveLeft(g.left() + dw);
    }
  }
  if (a & akBottom) {
    if (a & akTop) {
      const int want = g.height() - lack.height() + dh;
      g.setHeight(std::max(0, want));
      lack.setHeight(g.height() - want);
    } else {
      g.moveTop(g.top() + dh);
    }
  }
  if (g != c->geometry()) c->setGeometry(g);
  c->setProperty(kAnchorLack, lack);
  // Read back after setGeometry, as the widget's minimum or maximum size may have changed what was
  // asked for.
  c->setProperty(kAnchorGiven, c->size());
}

void Realign(QWidget *parent) {
  // Placing a child sends resize events that lead back here for the same parent; without this
  // check the layout would start again inside itself.
  if (!parent || parent->property(kLayingOut).toBool()) return;
  parent->setProperty(kLayingOut, true);

  std::vector<QWidget *> aligned;
  std::vector<QWidget *> all;
  for (QObject *o : parent->children()) {
    auto *c = qobject_cast<QWidget *>(o);
    // Dialogs and other windows owned by the parent are not part of its surface.
    if (!c || c->isWindow()) continue;
    all.push_back(c);
    if (c->property(kAlign).toInt() != alNone) aligned.push_back(c);
  }
  std::stable_sort(aligned.begin(), aligned.end(), [](QWidget *a, QWidget *b) {
    return a->property(kAlignSeq).toInt() < b->property(kAlignSeq).toInt();
  });

  const QSize size = parent->size();
  const QVariant last = parent->property(kLastSize);
  // The first layout has no earlier size to compare with: anchored children stay put and the
  // present size becomes the reference.
  if (last.isValid()) {
    const QSize old = last.toSize();
    const int dw = size.width() - old.width(), dh = size.height() - old.height();
    if (dw != 0 || dh != 0)
      for (QWidget *c : all)
        if (c->property(kAlign).toInt() == alNone) AdjustAnchored(c, dw, dh);
  }

  QRect r = parent->contentsRect();
  // right and bottom lie one past the last pixel, unlike QRect::right(), so right - left is the
  // width.
  int left = r.left(), top = r.top(), right = r.left() + r.width(), bottom = r.top() + r.height();
  auto place = [](QWidget *c, int x, int y, int w, int h) {
    const QRect g(x, y, std::max(0, w), std::max(0, h));
    if (c->geometry() != g) c->setGeometry(g);
  };
  // Top and bottom take the full width first, left and right share the height between them,
  // alClient gets the rest. In 200 x 100 with an alTop of height 20 and an alLeft of width 50, the
  // client gets 150 x 80 at (50, 20).
  for (TAlign pass : {alTop, alBottom, alLeft, alRight, alClient}) {
    for (QWidget *c : aligned) {
      // isVisibleTo ignores whether the parent itself is shown, so a form can be laid out before
      // it appears.
      if (c->property(kAlign).toInt() != pass || !c->isVisibleTo(parent)) continue;
      switch (pass) {
        case alTop:
          place(c, left, top, right - left, c->height());
          top += c->height();
          break;
        case alBottom:
          place(c, left, bottom - c->height(), right - left, c->height());
          bottom -= c->height();
          break;
        case alLeft:
          place(c, left, top, c->width(), bottom - top);
          left += c->width();
          break;
        case alRight:
          place(c, right - c->width(), top, c->width(), bottom - top);
          right -= c->width();
          break;
        default:
          // Nothing is deducted here: several alClient controls get the same rectangle and lie on
          // top of each other.
          place(c, left, top, right - left, bottom - top);
          break;
      }
    }
  }

  const bool sizeChanged = !last.isValid() || last.toSize() != size;
  // Stored before the handlers below run, so a Realign they start does not move the anchored
  // children a second time.
  parent->setProperty(kLastSize, size);
  parent->setProperty(kLayingOut, false);

  // Children lay out their own children at once: resize events of hidden
  // widgets would only arrive when they are shown. A child whose resize event
  // already laid it out at this size is up to date.
  for (QWidget *c : all)
    if (c->property(kIsParent).toBool() && c->property(kLastSize).toSize() != c->size()) Realign(c);

  auto *host = dynamic_cast<TAlignHost *>(parent);
  if (!host) return;
  // ChildrenAligned may delete the parent, so host is touched again only if the guard still holds.
  // OnResize runs only for a new size, the first layout included.
  QPointer<QWidget> guard(parent);
  AlignEngineAccess::ChildrenAligned(host);
  if (guard && sizeChanged && host->OnResize) SafeCall([host] { host->OnResize(); });
}

// A control without a parent is watched all the same: its ParentChange event attaches the parent
// later.
void Track(QWidget *control) {
  AlignFilter *f = Filter();
  control->installEventFilter(f);
  if (control->parentWidget()) f->Attach(control->parentWidget());
}

}  // namespace

void SetAlign(QWidget *control, TAlign align) {
  if (!control) return;
  const TAlign old = GetAlign(control);
  control->setProperty(kAlign, static_cast<int>(align));
  // Only the step from alNone gives a new number; a change from alTop to alBottom keeps the
  // control's turn.
  if (align != alNone && old == alNone) control->setProperty(kAlignSeq, g_nextSeq++);
  Track(control);
  // The control's own children follow its size from now on.
  Filter()->Attach(control);
  RealignControls(control->parentWidget());
}

TAlign GetAlign(const QWidget *control) {
  return control ? static_cast<TAlign>(control->property(kAlign).toInt()) : alNone;
}

void SetAnchors(QWidget *control, TAnchors anchors) {
  if (!control) return;
  control->setProperty(kAnchors, anchors);
  Track(control);
  // The distances to hold are those of this moment, so the next change in size counts from the
  // parent's present size.
  if (control->parentWidget())
    control->parentWidget()->setProperty(kLastSize, control->parentWidget()->size());
}

TAnchors GetAnchors(const QWidget *control) {
  if (!control) return kDefaultAnchors;
  QVariant v = control->property(kAnchors);
  return v.isValid() ? v.toUInt() : kDefaultAnchors;
}

void RealignControls(QWidget *parent) {
  if (!parent) return;
  // Attaching first makes the parent follow its later resizes too, even if no child is aligned
  // yet.
  Filter()->Attach(parent);
  Realign(parent);
}

void SetBounds(QWidget *control, int left, int top, int width, int height) {
  if (!control) return;
  control->setGeometry(left, top, std::max(0, width), std::max(0, height));
  // For an aligned control the parent has the last word: it keeps the size across its edge, while
  // the position comes from the layout.
  if (GetAlign(control) != alNone) RealignControls(control->parentWidget());
  RealignControls(control);
}

void SetLeft(QWidget *c, int left) {
  SetBounds(c, left, c->y(), c->width(), c->height());
}
void SetTop(QWidget *c, int top) {
  SetBounds(c, c->x(), top, c->width(), c->height());
}
void SetWidth(QWidget *c, int width) {
  SetBounds(c, c->x(), c->y(), width, c->height());
}
void SetHeight(QWidget *c, int height) {
  SetBounds(c, c->x(), c->y(), c->width(), height);
}

void SetVisible(QWidget *control, bool visible) {
  if (!control) return;
  control->setVisible(visible);
  // Siblings need a new layout only if the control takes part in one.
  if (AlignFilter::IsLaidOut(control)) RealignControls(control->parentWidget());
}

int ClientWidth(const QWidget *control) {
  return control->contentsRect().width();
}
int ClientHeight(const QWidget *control) {
  return control->contentsRect().height();
}

// ---- look ----------------------------------------------------------------------

QString TFont::Name() const {
  return control_->font().family();
}
void TFont::SetName(const QString &name) {
  QFont f = control_->font();
  f.setFamily(name);
  control_->setFont(f);
}
int TFont::Height() const {
  const QFont f = control_->font();
  // pixelSize() is -1 for a font set in points; QFontInfo then gives the size in use.
  return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}
void TFont::SetHeight(int pixels) {
  QFont f = control_->font();
  // The sign is dropped, so -12 and 12 both mean 12 pixels. 0 becomes 1, as Qt does not accept a
  // pixel size of 0.
  f.setPixelSize(std::max(1, std::abs(pixels)));
  control_->setFont(f);
}
TFontStyles TFont::Style() const {
  const QFont f = control_->font();
  return (f.bold() ? fsBold : 0u) | (f.italic() ? fsItalic : 0u) | (f.underline() ? fsUnderline : 0u) |
         (f.strikeOut() ? fsStrikeOut : 0u);
}
void TFont::SetStyle(TFontStyles style) {
  QFont f = control_->font();
  f.setBold(style & fsBold);
  f.setItalic(style & fsItalic);
  f.setUnderline(style & fsUnderline);
  f.setStrikeOut(style & fsStrikeOut);
  control_->setFont(f);
}
TColor TFont::Color() const {
  // Reads one of the roles SetColor writes, from the Active group, so a disabled control still
  // reports its given colour.
  return FromQColor(control_->palette().color(QPalette::Active, QPalette::WindowText));
}
// The Disabled colours stay the style's: a disabled control shows greyed, in
// whatever colour it was given.
void TFont::SetColor(TColor color) {
  QPalette p = control_->palette();
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
      p.setColor(group, role, ToQColor(color));
  control_->setPalette(p);
}

void SetColor(QWidget *control, TColor color) {
  QPalette p = control->palette();
  // Edits and lists paint their background with Base, most other widgets with Window.
  p.setColor(QPalette::Window, ToQColor(color));
  p.setColor(QPalette::Base, ToQColor(color));
  control->setPalette(p);
  // Without this a plain child widget would go on showing its parent's background.
  control->setAutoFillBackground(true);
}

TColor GetColor(const QWidget *control) {
  return FromQColor(control->palette().color(QPalette::Window));
}

void SetCursor(QWidget *control, TCursor cursor) {
  switch (cursor) {
    case crHandPoint:
      control->setCursor(Qt::PointingHandCursor);
      break;
    case crHourGlass:
      control->setCursor(Qt::WaitCursor);
      break;
    case crIBeam:
      control->setCursor(Qt::IBeamCursor);
      break;
    default:
      // Drops the control's own cursor, so that the parent's shows again.
      control->unsetCursor();
      break;
  }
}

void ShowIfParentShown(QWidget *control) {
  // Qt leaves a child added to a visible parent hidden until it is shown; a parent not yet visible
  // shows its children along with itself.
  if (control->parentWidget() && !control->isWindow() && control->parentWidget()->isVisible())
    control->show();
}
