#pragma once
// The page of one group item (group, engine group or series), opened by
// TFormMain::OpenGroupPage: its member groups and member items in two lists,
// the detail panel of the chosen member on the right.
#include <QPoint>
#include <cstdint>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "ScrollBoxLists.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UDBrecords.h"

class TAdvStringGrid;
class TFormItem;

class TFormGroup : public TScrollListPage {
 public:
  explicit TFormGroup(QWidget *owner = nullptr);

  // Caption: the group's LongText; title: the name of its kind and the LongText.
  void Init(const recItem &group);

  void AddGroupRow(const recItem &member, const recItem2Item &relation);
  void AddMemberRow(const recItem &member);
  void FinishGroupList();
  void FinishMemberList();

  void sgClick(TAdvStringGrid *sender);
  // Prints the title and the shown lists.
  void imgPrintClick();

  // Most member items listed; one more member adds the notice row.
  static constexpr int kMaxMembers = 500;
  static constexpr TColor kNoticeColour = 0xA8A8FF;

  recItem G;
  // Id of the member item the detail panel shows (0: none yet).
  std::int32_t ShownItemId = 0;

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgPrint = nullptr;
  TImage *imgExt = nullptr;
  TPanel *pnlMain = nullptr;
  TPanel *pnlItem = nullptr;
  TSplitter *sp1 = nullptr;
  TPanel *pnlGroup = nullptr;
  TLabel *lblGroup = nullptr;
  TAdvStringGrid *sgGroup = nullptr;
  TPanel *pnlItems = nullptr;
  TLabel *lblItems = nullptr;
  TAdvStringGrid *sgItem = nullptr;
  // The embedded detail panel (made by Init).
  TFormItem *FormItem = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  void ShowInPanel(const recItem &item);
  // The list's panel: its rows, the margins and, when its columns are wider
  // than the grid, the grid's own scroll bar.
  void FitPanel(TPanel *panel, TAdvStringGrid *grid, int stretchCol, int stretchWidth);

  // The stretched name columns at the width of their texts.
  int groupNameWidth_ = 0;
  int itemNameWidth_ = 0;
  bool refitPending_ = false;
};
