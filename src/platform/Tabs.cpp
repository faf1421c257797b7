#include "Tabs.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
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
  update();
  return TabCount() - 1;
}
int TAdvTabSet::AddTab(const std::string &ansiCaption) {
  return AddTab(AnsiToQString(ansiCaption));
}

void TAdvTabSet::DeleteTab(int index) {
  if (index < 0 || index >= TabCount()) return;
  tabs_.erase(tabs_.begin() + index);
  if (index < tabIndex_)
    --tabIndex_;
  else if (index == tabIndex_)
    tabIndex_ = std::min(tabIndex_, TabCount() - 1);
  update();
}

void TAdvTabSet::ClearTabs() {
  tabs_.clear();
  tabIndex_ = -1;
  update();
}

QString TAdvTabSet::TabCaption(int index) const {
  return index >= 0 && index < TabCount() ? tabs_[index].caption : QString();
}

void TAdvTabSet::SetTabCaption(int index, const QString &caption) {
  if (index < 0 || index >= TabCount()) return;
  tabs_[index].caption = caption;
  update();
}

bool TAdvTabSet::TabVisible(int index) const {
  return index >= 0 && index < TabCount() && tabs_[index].visible;
}

void TAdvTabSet::SetTabVisible(int index, bool visible) {
  if (index < 0 || index >= TabCount() || tabs_[index].visible == visible) return;
  tabs_[index].visible = visible;
  update();
  if (!visible && index == tabIndex_) {
    int next = -1;
    for (int i = index + 1; i < TabCount() && next < 0; ++i)
      if (tabs_[i].visible) next = i;
    for (int i = index - 1; i >= 0 && next < 0; --i)
      if (tabs_[i].visible) next = i;
    if (next >= 0) SetTabIndex(next);
  }
}

bool TAdvTabSet::SetTabIndex(int index) {
  if (index < 0 || index >= TabCount()) return false;
  if (index == tabIndex_) return true;
  const std::uint64_t id = tabs_[static_cast<std::size_t>(index)].id;
  bool allow = true;
  if (OnChange) SafeCall([&] { OnChange(this, index, allow); });
  if (!allow) return false;
  // The handler may have changed the tabs (a page limit closes pages).
  const auto it = std::find_if(tabs_.begin(), tabs_.end(), [id](const Tab &t) { return t.id == id; });
  if (it == tabs_.end()) return false;
  tabIndex_ = static_cast<int>(it - tabs_.begin());
  update();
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

std::vector<QRect> TAdvTabSet::Layout() const {
  std::vector<QRect> rects(tabs_.size());
  const QFontMetrics fm(font());
  std::vector<int> widths(tabs_.size(), 0);
  int total = 0;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (!tabs_[i].visible) continue;
    widths[i] = std::max(40, fm.horizontalAdvance(tabs_[i].caption) + 20);
    total += widths[i];
  }
  const int avail = std::max(1, width() - 4);
  int x = 2;
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    if (!tabs_[i].visible) continue;
    // Too many tabs for the row: every tab gives up the same share.
    const int w = total > avail
                      ? std::max(1, static_cast<int>(static_cast<long long>(widths[i]) * avail / total))
                      : widths[i];
    rects[i] = QRect(x, 0, w, std::max(1, height() - 2));
    x += w;
  }
  return rects;
}

QRect TAdvTabSet::TabRect(int index) const {
  if (index < 0 || index >= TabCount()) return QRect();
  return Layout()[static_cast<std::size_t>(index)];
}

int TAdvTabSet::TabAt(const QPoint &point) const {
  const auto rects = Layout();
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (!rects[i].isNull() && rects[i].contains(point)) return static_cast<int>(i);
  return -1;
}

void TAdvTabSet::paintEvent(QPaintEvent *) {
  QPainter p(this);
  const auto rects = Layout();
  p.setFont(font());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    if (rects[i].isNull()) continue;
    const QRect r = rects[i];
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
               QFontMetrics(font()).elidedText(tabs_[i].caption, Qt::ElideRight, r.width() - 8));
  }
}

void TAdvTabSet::mousePressEvent(QMouseEvent *event) {
  if (event->button() != Qt::LeftButton) return;
  const int i = TabAt(event->position().toPoint());
  if (i >= 0) SetTabIndex(i);
}

QSize TAdvTabSet::sizeHint() const {
  return QSize(200, 26);
}

// ---- TTabSheet, TPageControl -------------------------------------------------------

TTabSheet::TTabSheet(TPageControl *pageControl) : QWidget(pageControl), pageControl_(pageControl) {
  ::SetColor(this, clWhite);
  hide();
  RealignControls(this);
}

int TTabSheet::PageIndex() const {
  return pageControl_ ? pageControl_->IndexOf(this) : -1;
}

TPageControl::TPageControl(QWidget *parent) : QWidget(parent) {
  setContentsMargins(0, 0, 0, tabHeight_);
  RealignControls(this);
  ShowIfParentShown(this);
}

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

void TPageControl::Forget(TTabSheet *sheet) {
  std::erase(sheets_, sheet);
  if (active_ == sheet) active_ = nullptr;
}

void TPageControl::DeleteSheet(int index) {
  TTabSheet *sheet = Pages(index);
  if (!sheet) return;
  Forget(sheet);
  delete sheet;
}

void TPageControl::Clear() {
  while (PageCount() > 0) DeleteSheet(PageCount() - 1);
}

int TPageControl::ActivePageIndex() const {
  return IndexOf(active_);
}

void TPageControl::SetActivePageIndex(int index) {
  SetActivePage(Pages(index));
}

void TPageControl::SetActivePage(TTabSheet *sheet) {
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
