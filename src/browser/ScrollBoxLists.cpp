/*
 * Provides the shared base of pages that stack several grids in one scroll box. CreateScrollBox
 * has to run before CreateBoxList, which puts its panels into that box, and CreateFirstFocusTimer
 * before ArmFirstFocus, which starts the timer. Wheel events from the grids and from the box's
 * viewport end in the same two methods, which move the vertical scroll bar. The first focus is
 * given later, by the timer, and is dropped if the user has turned elsewhere by then.
 */
#include "ScrollBoxLists.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "AdvStringGrid.h"
#include "InputElsewhere.h"
#include "Main.h"
#include "Seams.h"

namespace {

// The step is fixed per wheel event: the size of the turn does not count, only its direction.
constexpr int kWheelStep = 30;

}  // namespace

void TScrollListPage::CreateScrollBox(QWidget *parent) {
  sb = new TScrollBox(parent);
  sb->setObjectName("sb");
  ::SetAlign(sb, alClient);
  sb->viewport()->installEventFilter(this);
}

TScrollListPage::TBoxList TScrollListPage::CreateBoxList(const std::string &panelName, const std::string &headingName,
                                                         const std::string &gridName) {
  TBoxList l;
  l.panel = new TPanel(sb->Client());
  l.panel->setObjectName(QString::fromStdString(panelName));
  l.panel->resize(0, 135);
  ::SetAlign(l.panel, alTop);
  l.heading = new TLabel(l.panel);
  l.heading->setObjectName(QString::fromStdString(headingName));
  l.heading->Font().SetStyle(fsBold);
  // The grid starts below the heading, as tall as its face needs.
  const int top = std::max(20, 4 + l.heading->fontMetrics().height() + 1);
  ::SetBounds(l.heading, 10, 4, 300, top - 5);
  // With a heading font 16 pixels high, top is max(20, 4 + 16 + 1) = 21; the heading gets 16
  // pixels and, in a client height of 135, the grid gets 135 - 21 - 5 = 109. The bottom anchor
  // lets the grid follow when the panel is resized.
  TAdvStringGrid *grid = new TAdvStringGrid(l.panel);
  l.grid = grid;
  grid->setObjectName(QString::fromStdString(gridName));
  ::SetBounds(grid, 10, top, ::ClientWidth(l.panel) - 20, ::ClientHeight(l.panel) - top - 5);
  ::SetAnchors(grid, akLeft | akTop | akRight | akBottom);
  grid->SetColCount(2);
  grid->SetRowCount(2);
  grid->SetFixedRows(1);
  grid->SetDefaultRowHeight(18);
  grid->SetRowSelect(true);
  grid->SetColSizing(true);
  if (FormMain) FormMain->InitListGrid(grid);
  grid->OnAnchorClick = [this](TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                               bool &autoHandle) { sgAnchorClick(sender, row, col, anchor, autoHandle); };
  grid->OnMouseWheelUp = [this](TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sbMouseWheelUp(handled);
  };
  grid->OnMouseWheelDown = [this](TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sbMouseWheelDown(handled);
  };
  return l;
}

void TScrollListPage::CreateFirstFocusTimer(QWidget *panel, TAdvStringGrid *grid) {
  firstPanel_ = panel;
  firstGrid_ = grid;
  tmrSetFirstFocus = new TTimer(this, 100);
  tmrSetFirstFocus->setObjectName("tmrSetFirstFocus");
  tmrSetFirstFocus->OnTimer = [this] { tmrSetFirstFocusTimer(); };
}

void TScrollListPage::sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                                    bool &autoHandle) {
  FormMain->OpenLink(sender, row, col, anchor, autoHandle);
}

void TScrollListPage::imgExtClick() {
  FormMain->DetachPage(this);
}

// The scroll bar limits the value to its range, so no check is needed at the ends. The event
// counts as handled even when the box can move no further.
void TScrollListPage::sbMouseWheelUp(bool &handled) {
  sb->verticalScrollBar()->setValue(sb->verticalScrollBar()->value() - kWheelStep);
  handled = true;
}

void TScrollListPage::sbMouseWheelDown(bool &handled) {
  sb->verticalScrollBar()->setValue(sb->verticalScrollBar()->value() + kWheelStep);
  handled = true;
}

bool TScrollListPage::eventFilter(QObject *watched, QEvent *event) {
  if (watched == sb->viewport() && event->type() == QEvent::Wheel) {
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
    bool handled = false;
    SafeCall([&] {
      if (delta > 0)
        sbMouseWheelUp(handled);
      else if (delta < 0)
        sbMouseWheelDown(handled);
    });
    // Stops the event here, or the box would scroll a second time by its own wheel handling. A
    // purely sideways turn has a delta of 0 and goes on to the base class.
    if (handled) return true;
  }
  return TForm::eventFilter(watched, event);
}

void TScrollListPage::ArmFirstFocus() {
  // Arming again starts a fresh watch, so input seen by the earlier one no longer counts.
  delete inputWatch_;
  inputWatch_ = new TInputElsewhere(this);
  tmrSetFirstFocus->SetEnabled(true);
}

void TScrollListPage::tmrSetFirstFocusTimer() {
  // Switched off first, so each arming gives one run.
  tmrSetFirstFocus->SetEnabled(false);
  if (inputWatch_) {
    const bool elsewhere = inputWatch_->Seen();
    delete inputWatch_;
    // Cleared before the early return, since ArmFirstFocus deletes whatever the pointer holds.
    inputWatch_ = nullptr;
    if (elsewhere || !isVisible()) return;
  }
  try {
    // Tests whether the panel itself is hidden within the page, whatever the state of the windows
    // above it.
    if (firstPanel_->isVisibleTo(this)) {
      // Row 1, or the first one shown below it where a choice of the page
      // (a category, an ignored brand) has hidden it.
      int row = 1;
      while (row < firstGrid_->RowCount() - 1 && firstGrid_->RowHeight(row) == 0) ++row;
      // With five rows and rows 1 and 2 at height 0, this is row 3. The search ends at the last
      // row, which is taken even if it is hidden too.
      firstGrid_->SetRow(row);
      firstGrid_->setFocus();
      sb->verticalScrollBar()->setValue(0);
    }
  } catch (...) {
  }
}

// Header rows count and hidden rows add 0: a header and two shown rows of 18 pixels plus one
// hidden row give 54.
int SumOfRowHeights(const TAdvStringGrid *grid) {
  int sum = 0;
  for (int r = 0; r < grid->RowCount(); ++r) sum += grid->RowHeight(r);
  return sum;
}
