#pragma once
// The page of one item (printer or supply), opened by TFormMain::OpenItemPage:
// its title, the category tree on the left, the detail panel on the right and
// up to four lists of related items in the middle (fit, ident, sim, confit).
#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "ScrollBoxLists.h"
#include "Graphics.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UDBrecords.h"
#include "UFormIndex.h"
#include "platform/core/Classes.h"

class TAdvStringGrid;
class TFormItem;

class TFormItemMore : public TScrollListPage {
 public:
  explicit TFormItemMore(QWidget *owner = nullptr);

  // Builds the page for the item; called once before the page is hosted.
  void Init(const recItem &item);

  // Fills the four lists, the tree (once per page) and the messages.
  void FillLists();
  // One related item into a list: a row up to the 500th, the notice row after
  // it, and its category for the tree in every case.
  void AddRelatedRow(TAdvStringGrid *grid, const recItem &item);
  void SetupRelatedGrid(TAdvStringGrid *grid);
  // Sorts, hides the helper columns, colours and sizes the list; its panel
  // shows while the list has rows.
  void FinishRelatedList(TAdvStringGrid *grid, TPanel *panel);
  void CategorySelected(std::int32_t code);
  // Shows the rows of the grid whose category lies in the range (the notice
  // row always), less those of the brands its ignore link has hidden.
  void FilterByRange(TAdvStringGrid *grid, const TCategoryRange &range);

  void sgClick(TAdvStringGrid *sender);
  void lblIgnClick(TLabel *sender);
  void lblIgnoredItemsClick();
  void imgPrintClick();

  // Most rows a list takes; one more item adds the notice row.
  static constexpr int kMaxRows = 500;
  static constexpr TColor kNoticeColour = 0xA8A8FF;

  recItem P;  // the page's item
  std::string BrandName;
  TStringList CategoryCodes;
  std::int32_t IgnoredCount = 0;
  bool ShowIgnored = false;
  TColor CompatibleColour = clWhite;
  TColor SpecialBrandColour = clWhite;
  // Id of the item the detail panel shows (the page item at first).
  std::int32_t ShownItemId = 0;

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgPrint = nullptr;
  TImage *imgExt = nullptr;
  TPanel *pnlIndex = nullptr;
  TSplitter *sp2 = nullptr;
  TPanel *pnlItem = nullptr;
  TSplitter *sp = nullptr;
  TPanel *pnlIgnoredItems = nullptr;
  TLabel *lblIgnoredItems = nullptr;
  TPanel *pnlFit = nullptr, *pnlIdent = nullptr, *pnlSim = nullptr, *pnlConFit = nullptr;
  TLabel *lblFit = nullptr, *lblIdent = nullptr, *lblSim = nullptr, *lblConFit = nullptr;
  TLabel *lblIgnFit = nullptr, *lblIgnIdent = nullptr, *lblIgnSim = nullptr, *lblIgnConFit = nullptr;
  TAdvStringGrid *sgFit = nullptr, *sgIdent = nullptr, *sgSim = nullptr, *sgConFit = nullptr;
  TFormItem *FormItem = nullptr;
  TFormIndex *FormIndex = nullptr;

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct TList {
    TPanel *panel;
    TLabel *heading;
    TLabel *ignore;
    TAdvStringGrid *grid;
    // Brands whose rows the list's ignore link has hidden on this page.
    std::set<std::int32_t> hiddenBrands;
    // The name column's width before it is stretched.
    int nameWidth = 0;
  };
  // fit, ident, sim, confit: the order the lists are filled and printed in.
  std::array<TList, 4> lists_{};
  TList *ListOf(const QObject *gridOrLabel);
  bool IsPrinterPage() const;
  void ShowInPanel(const recItem &item);
  // Rows shown by the tree's choice and the hidden brands, then the list
  // finished again.
  void Refilter(TList &list);
  // The panel as tall as the list's rows, with room for a horizontal scroll
  // bar only when the list, at the width it is shown at, needs one.
  void FitPanel(const TList &list);
  static int GridTop(const TList &list);
  // The ignore link at the panel's right edge, as wide as its caption (in
  // lines within the panel where it is narrower).
  void PlaceIgnoreLink(const TList &list);
  // The ignored-items message wraps within the page and its panel grows to
  // show every line; a text that fits stays one line as wide as it is.
  void FitIgnoredItemsMessage();
  void SetIgnoreCaption(const TList &list, const std::string &caption);
  // The category of the tree's choice; none until one is made.
  std::optional<TCategoryRange> range_;
  bool refitPending_ = false;
  // Ids of the distinct items left out for an ignored brand in this fill.
  std::set<std::int32_t> ignoredIds_;
  std::set<std::string> categorySet_;
  bool treeFilled_ = false;
};
