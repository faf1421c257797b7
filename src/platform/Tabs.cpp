#include "Tabs.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "Ansi.h"
#include "Seams.h"

// ---- TAdvTabSet --------------------------------------------------------------------

TAdvTabSet::TAdvTabSet(QWidget *parent) : QWidget(parent) {
  ::SetColor(this, clWhite);
  ShowIfParentShown(this);
}

int TAdvTabSet::AddTab(const QString &caption) {
  tabs_.push_back({caption, true, nextId_++});
  KeepSelectedInView();
  return TabCount() - 1;
}

void TAdvTabSet::DeleteTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  tabs_.erase(tabs_.begin() + index);
  // Deleting before the selection keeps the same tab selected: with 2 selected, deleting 0 gives
  // 1. Deleting the selected tab passes the selection to its successor, or to the new last tab;
  // when none is left, min(0, -1) gives -1. OnChange is not run for either.
  if (index < tabIndex_)
    --tabIndex_;
  else if (index == tabIndex_)
    tabIndex_ = std::min(tabIndex_, TabCount() - 1);
  KeepSelectedInView();
}

void TAdvTabSet::ClearTabs() {
  tabs_.clear();
  tabIndex_ = -1;
  scroll_ = 0;
  update();
}

QString TAdvTabSet::TabCaption(int index) const {
  return index >= 0 && index < TabCount() ? tabs_[index].caption : QString();
}

bool TAdvTabSet::TabVisible(int index) const {
  return index >= 0 && index < TabCount() && tabs_[index].visible;
}

void TAdvTabSet::SetTabVisible(int index, bool visible) {
  if (index < 0 || index >= TabCount() || tabs_[index].visible == visible) return;
  tabs_[index].visible = visible;
  KeepSelectedInView();
  if (!visible && index == tabIndex_) {
    // The nearest visible tab to the right is preferred, then the nearest to the left. With tabs 0
    // to 3 and 2 already hidden, hiding the selected 1 moves on to 3.
    int next = -1;
    for (int i = index + 1; i < TabCount() && next < 0; ++i)
      if (tabs_[i].visible) next = i;
    for (int i = index - 1; i >= 0 && next < 0; --i)
      if (tabs_[i].visible) next = i;
    // With no other visible tab, or when OnChange refuses, the index stays on the hidden tab.
    if (next >= 0) SetTabIndex(next);
  }
}

// Returns whether the wanted tab is the selected one at the end. Choosing the current tab again
// succeeds without running OnChange. While OnChange runs, tabIndex_ still names the old tab.
bool TAdvTabSet::SetTabIndex(int index) {
  if (index < 0 || index >= TabCount()) return false;
  if (index == tabIndex_) return true;
  const std::uint64_t id = tabs_[static_cast<std::size_t>(index)].id;
  bool allow = true;
  if (OnChange) SafeCall([&] { OnChange(this, index, allow); });
  if (!allow) return false;
  // The handler may have changed the tabs (a page limit closes pages).
  const auto it = std::find_if(tabs_.begin(), tabs_.end(), [id](const Tab &t) { return t.id == id; });
  // The handler removed the very tab that was to be selected. If it only removed others, the new
  // position is used: choosing 3 while the handler deletes tab 0 selects 2.
  if (it == tabs_.end()) return false;
  tabIndex_ = static_cast<int>(it - tabs_.begin());
  KeepSelectedInView();
  return true;
}

void TAdvTabSet::SetColor(TColor color) {
  ::SetColor(this, color);
  update();
}

void TAdvTabSet::SetSelectedColors(TColor from, TColor to) {
  selectedFrom_ = from;
  selectedTo_ = to;
  update();
}

void TAdvTabSet::SetTextColor(TColor color) {
  text_ = color;
  update();
}

namespace {

constexpr int kMinTabWidth = 40;
// Below this a shrunk caption says too little to tell pages apart ("Search '...").
constexpr int kReadableTabWidth = 110;
// Added once for both sides. Captions are elided at the tab width less 8, so a tab at its natural
// width has 12 pixels to spare.
constexpr int kTabPadding = 20;
constexpr int kScrollButtonWidth = 18;

// Cuts widths down to what the row holds, each no lower than its minimum;
// every tab gives up the same share of what it could give.
void ShareRow(std::vector<int> &widths, const std::vector<int> &minimums, int avail) {
  // Wide type, because the products below could outgrow an int.
  long long total = 0, giveable = 0;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    total += widths[i];
    giveable += widths[i] - minimums[i];
  }
  const long long excess = total - avail;
  if (excess <= 0 || giveable <= 0) return;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    const long long give = widths[i] - minimums[i];
    // Rounded up so that the row surely fits. Widths 200 and 150 with minimums of 110 and room for
    // 300 have an excess of 50 and 130 to give: they lose 35 and 16 and end at 165 and 134,
    // together 299. Rounding down would leave 301. Hidden tabs have 0 for both values and stay 0.
    widths[i] -= static_cast<int>((give * std::min(excess, giveable) + giveable - 1) / giveable);
    widths[i] = std::max(widths[i], minimums[i]);
  }
}

}  // namespace

// Changes nothing in the object. Tabs keep their natural widths if these fit, else shrink towards
// their minimums, else take the minimums and scroll. starts counts from the row's beginning
// regardless of scrolling; full and shown are in widget coordinates. Hidden tabs keep empty
// rectangles and take no room.
TAdvTabSet::RowLayout TAdvTabSet::Layout() const {
  RowLayout out;
  const std::size_t n = tabs_.size();
  out.full.assign(n, QRect());
  out.shown.assign(n, QRect());
  out.starts.assign(n, 0);
  const QFontMetrics fm(font());
  const int ellipsis = fm.horizontalAdvance(QStringLiteral("\u2026"));
  std::vector<int> widths(n, 0), minimums(n, 0);
  int total = 0, totalMin = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!tabs_[i].visible) continue;
    const QString &caption = tabs_[i].caption;
    widths[i] = std::max(kMinTabWidth, fm.horizontalAdvance(caption) + kTabPadding);
    const QString first = caption.section(' ', 0, 0, QString::SectionSkipEmpty);
    // Room for the ellipsis is needed only when more text follows the first word.
    const int firstWord =
        fm.horizontalAdvance(first) + (first.size() < caption.trimmed().size() ? ellipsis : 0);
    // A tab that is naturally narrower than the readable width cannot shrink: one of 70 has the
    // minimum 70, while one of 300 with a short first word can go down to 110.
    minimums[i] = std::min(widths[i], std::max(kReadableTabWidth, firstWord + kTabPadding));
    total += widths[i];
    totalMin += minimums[i];
  }
  const int height = std::max(1, this->height() - 2);
  // Two pixels stay free on each side; the lower bound of 3 keeps the area at least 1 wide in a
  // tiny widget.
  int areaRight = std::max(3, width() - 2);
  if (total > areaRight - 2) {
    if (totalMin > areaRight - 2) {
      // Not even the shortest readable tabs fit: the row scrolls.
      areaRight = std::max(3, width() - 2 - 2 * kScrollButtonWidth);
      // In a widget 400 wide the area ends at 362 and the buttons start at 364 and 382, reaching
      // exactly to the right edge.
      out.back = QRect(areaRight + 2, 0, kScrollButtonWidth, height);
      out.forth = QRect(areaRight + 2 + kScrollButtonWidth, 0, kScrollButtonWidth, height);
      widths = minimums;
      total = totalMin;
    } else {
      ShareRow(widths, minimums, areaRight - 2);
      total = 0;
      for (int w : widths) total += w;
    }
  }
  out.area = QRect(2, 0, areaRight - 2, height);
  out.maxScroll = std::max(0, total - out.area.width());
  // After tabs went or the widget grew, scroll_ may lie beyond the end, so a limited copy is used.
  out.scroll = std::clamp(scroll_, 0, out.maxScroll);
  int x = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!tabs_[i].visible) continue;
    out.starts[i] = x;
    out.full[i] = QRect(out.area.left() + x - out.scroll, 0, widths[i], height);
    // full keeps the uncut rectangle, so a half-visible tab is not squeezed when painted; shown is
    // the part that can be seen and clicked.
    out.shown[i] = out.full[i].intersected(out.area);
    x += widths[i];
  }
  return out;
}

void TAdvTabSet::KeepSelectedInView() {
  const RowLayout l = Layout();
  // Takes over the limited position first, since the rectangles in l were computed with it.
  scroll_ = l.scroll;
  if (tabIndex_ >= 0 && tabIndex_ < TabCount() && tabs_[tabIndex_].visible) {
    // Scrolls just far enough: with the area's right edge at 361, a tab ending at 409 moves the
    // row by 48.
    const QRect r = l.full[static_cast<std::size_t>(tabIndex_)];
    if (r.left() < l.area.left())
      scroll_ -= l.area.left() - r.left();
    else if (r.right() > l.area.right())
      scroll_ += r.right() - l.area.right();
    scroll_ = std::clamp(scroll_, 0, l.maxScroll);
  }
  update();
}

void TAdvTabSet::ScrollBy(bool towardsEnd) {
  const RowLayout l = Layout();
  // Goes to the nearest tab start in the wanted direction, with the end of the range as fallback.
  // With starts 0, 110 and 220 and a scroll of 50, forward gives 110 and back gives 0; if
  // maxScroll is 90, forward stops at 90.
  int target = towardsEnd ? l.maxScroll : 0;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (!tabs_[i].visible) continue;
    const int s = l.starts[i];
    if (towardsEnd && s > l.scroll) target = std::min(target, s);
    if (!towardsEnd && s < l.scroll) target = std::max(target, s);
  }
  scroll_ = std::clamp(target, 0, l.maxScroll);
  update();
}

QRect TAdvTabSet::TabRect(int index) const {
  if (index < 0 || index >= TabCount()) return QRect();
  return Layout().shown[static_cast<std::size_t>(index)];
}

int TAdvTabSet::TabAt(const QPoint &point) const {
  const RowLayout l = Layout();
  for (std::size_t i = 0; i < l.shown.size(); ++i)
    if (!l.shown[i].isEmpty() && l.shown[i].contains(point)) return static_cast<int>(i);
  return -1;
}

QString TAdvTabSet::ShownCaption(int index) const {
  if (index < 0 || index >= TabCount() || !tabs_[index].visible) return QString();
  const QRect r = Layout().full[static_cast<std::size_t>(index)];
  // The same width and elision as in paintEvent(); the two must stay in step for this to match
  // what is drawn.
  return QFontMetrics(font()).elidedText(tabs_[index].caption, Qt::ElideRight, r.width() - 8);
}

QRect TAdvTabSet::ScrollButtonRect(bool towardsEnd) const {
  const RowLayout l = Layout();
  return towardsEnd ? l.forth : l.back;
}

void TAdvTabSet::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const RowLayout l = Layout();
  p.setFont(font());
  const QFontMetrics fm(font());
  p.save();
  // Tabs are painted with their full rectangles, so the clip keeps those at the edge from running
  // under the buttons.
  p.setClipRect(l.area);
  for (std::size_t i = 0; i < l.full.size(); ++i) {
    if (l.shown[i].isEmpty()) continue;
    const QRect r = l.full[i];
    if (static_cast<int>(i) == tabIndex_) {
      QLinearGradient g(r.topLeft(), r.bottomLeft());
      g.setColorAt(0, ToQColor(selectedFrom_));
      g.setColorAt(1, ToQColor(selectedTo_));
      p.fillRect(r, g);
    }
    p.setPen(QColor(160, 160, 160));
    p.drawLine(r.topRight(), r.bottomRight());
    p.setPen(ToQColor(text_));
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter,
               fm.elidedText(tabs_[i].caption, Qt::ElideRight, r.width() - 8));
  }
  // The clip must be lifted before the buttons are drawn, as they lie outside the area.
  p.restore();
  if (l.back.isNull()) return;
  // Scroll buttons: a triangle each, grey at the end it points to.
  for (const bool towardsEnd : {false, true}) {
    const QRect b = towardsEnd ? l.forth : l.back;
    const bool enabled = towardsEnd ? l.scroll < l.maxScroll : l.scroll > 0;
    p.fillRect(b, QColor(240, 240, 240));
    p.setPen(QColor(160, 160, 160));
    p.setBrush(Qt::NoBrush);
    p.drawRect(b.adjusted(0, 0, -1, -1));
    const QPoint c = b.center();
    // The sign turns the triangle round: its base lies at c.x() - dx and its tip at c.x() + dx.
    const int dx = towardsEnd ? 3 : -3;
    const QPolygon arrow(
        {QPoint(c.x() - dx, c.y() - 5), QPoint(c.x() + dx, c.y()), QPoint(c.x() - dx, c.y() + 5)});
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? ToQColor(text_) : QColor(190, 190, 190));
    p.drawPolygon(arrow);
  }
}

void TAdvTabSet::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const RowLayout l = Layout();
  // Layout() sets both buttons or neither, so testing one for null is enough.
  if (!l.back.isNull() && (l.back.contains(point) || l.forth.contains(point))) {
    ScrollBy(l.forth.contains(point));
    return;
  }
  const int i = TabAt(point);
  if (i >= 0) SetTabIndex(i);
}

void TAdvTabSet::wheelEvent(QWheelEvent *event) {
  const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  // A row that fits lets the event go, so that a parent can scroll with it.
  if (delta == 0 || Layout().maxScroll == 0) {
    event->ignore();
    return;
  }
  // Each event moves by one step, however large its delta is.
  ScrollBy(delta < 0);
  event->accept();
}

void TAdvTabSet::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  KeepSelectedInView();
}

QSize TAdvTabSet::sizeHint() const {
  return QSize(200, 26);
}

// ---- TTabSheet, TPageControl -------------------------------------------------------

TTabSheet::TTabSheet(TPageControl *pageControl) : QWidget(pageControl), pageControl_(pageControl) {
  ::SetColor(this, clWhite);
  // An explicit hide keeps Qt from showing the sheet along with its parent; SetActivePage() shows
  // it when its turn comes.
  hide();
  RealignControls(this);
}

int TTabSheet::PageIndex() const {
  return pageControl_ ? pageControl_->IndexOf(this) : -1;
}

TPageControl::TPageControl(QWidget *parent) : QWidget(parent) {
  // Keeps a strip free at the bottom, out of the sheets' reach.
  setContentsMargins(0, 0, 0, tabHeight_);
  RealignControls(this);
  ShowIfParentShown(this);
}

// Qt deletes child widgets in the base destructor, when sheets_ no longer exists. A connection
// left in place would then run Forget() on a destroyed list.
TPageControl::~TPageControl() {
  // The sheets go with the widget's children, after this object's own part.
  for (TTabSheet *s : sheets_) QObject::disconnect(s, nullptr, this, nullptr);
  sheets_.clear();
  active_ = nullptr;
}

TTabSheet *TPageControl::AddSheet() {
  auto *sheet = new TTabSheet(this);
  sheets_.push_back(sheet);
  // A sheet freed from outside leaves the list as well.
  QObject::connect(sheet, &QObject::destroyed, this, [this, sheet] { Forget(sheet); });
  SetAlign(sheet, alClient);
  return sheet;
}

TTabSheet *TPageControl::Pages(int index) const {
  return index >= 0 && index < PageCount() ? sheets_[static_cast<std::size_t>(index)] : nullptr;
}

int TPageControl::IndexOf(const TTabSheet *sheet) const {
  const auto it = std::find(sheets_.begin(), sheets_.end(), sheet);
  return it == sheets_.end() ? -1 : static_cast<int>(it - sheets_.begin());
}

// Only compares the pointer, because the sheet may already be half destroyed when its signal
// arrives. A second call for the same sheet does nothing.
void TPageControl::Forget(TTabSheet *sheet) {
  std::erase(sheets_, sheet);
  if (active_ == sheet) active_ = nullptr;
}

void TPageControl::DeleteSheet(int index) {
  TTabSheet *sheet = Pages(index);
  if (!sheet) return;
  // Taken off the list before the delete, so nobody finds a dying sheet through Pages(). No other
  // page becomes active in its place.
  Forget(sheet);
  delete sheet;
}

int TPageControl::ActivePageIndex() const {
  return IndexOf(active_);
}

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(Pages(index));
}

void TPageControl::SetActivePage(TTabSheet *sheet) {
  // A sheet of another control is ignored. Null is allowed and leaves no page shown, which is also
  // what an index out of range leads to in SetActivePageIndex().
  if (sheet && IndexOf(sheet) < 0) return;
  if (active_ == sheet) return;
  if (active_) active_->hide();
  active_ = sheet;
  if (active_) {
    active_->show();
    active_->raise();
    RealignControls(this);
  }
}

void TPageControl::SetTabHeight(int pixels) {
  tabHeight_ = std::max(0, pixels);
  setContentsMargins(0, 0, 0, tabHeight_);
  RealignControls(this);
}
