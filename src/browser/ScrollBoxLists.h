#pragma once
// The item and group pages stack their lists in a scroll box: each list sits
// in a panel sized to its rows, so the wheel over a list or over the box's
// free space scrolls the box, not the list.
#include <QEvent>
#include <QObject>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Timer.h"

class TAdvStringGrid;
class TInputElsewhere;

class TScrollListPage : public TForm {
 public:
  explicit TScrollListPage(QWidget *owner) : TForm(owner) {}

  void sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);
  void imgExtClick();
  // One wheel step of the box.
  void sbMouseWheelUp(bool &handled);
  void sbMouseWheelDown(bool &handled);
  // Once, when the first list's panel shows, its first row takes the focus
  // and the box goes back to its top.
  void tmrSetFirstFocusTimer();
  // Starts tmrSetFirstFocus; a key or click outside the page before it ends
  // (the user went on to the search field or another page) leaves the keys
  // where the user took them.
  void ArmFirstFocus();

  TScrollBox *sb = nullptr;
  TTimer *tmrSetFirstFocus = nullptr;

 protected:
  // The client-aligned box "sb" on the parent; its wheel comes to this page.
  void CreateScrollBox(QWidget *parent);
  struct TBoxList {
    TPanel *panel = nullptr;
    TLabel *heading = nullptr;
    TAdvStringGrid *grid = nullptr;
  };
  // One list of the box: a 135-pixel top-aligned panel, its bold heading and
  // the grid below it (one header row, one data row, 18-pixel rows), whose
  // wheel and links come to this page.
  TBoxList CreateBoxList(const std::string &panelName, const std::string &headingName,
                         const std::string &gridName);
  // The 100 ms timer "tmrSetFirstFocus" for the list that takes the focus.
  void CreateFirstFocusTimer(QWidget *panel, TAdvStringGrid *grid);
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  QWidget *firstPanel_ = nullptr;
  TAdvStringGrid *firstGrid_ = nullptr;
  // Set by ArmFirstFocus until the timer has run.
  TInputElsewhere *inputWatch_ = nullptr;
};

// The height of all the grid's rows, the panel's height less its margins.
int SumOfRowHeights(const TAdvStringGrid *grid);
