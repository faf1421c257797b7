#pragma once
// The search result page: a new one for every search with several hits. The
// exact and the similar hits in two item lists, the detail panel of the
// chosen hit on the right.
#include <cstdint>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "PageTitleBar.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "USeek.h"

class TAdvStringGrid;
class TFormItem;
class TInputElsewhere;

class TFormSeek : public TForm {
 public:
  explicit TFormSeek(QWidget *owner = nullptr);

  // Caption: caption key "SEEK" + " '" + text + "'"; title: the caption and the hint.
  void Init(const TItemArray &exact, const TItemArray &similar, const std::string &text,
            const std::string &hint);
  // The same with the text as the user typed it in the caption: letters the
  // catalogue's texts cannot hold (an emoji) are shown, not '?'.
  void Init(const TItemArray &exact, const TItemArray &similar, const QString &typedText,
            const std::string &hint);
  void Init(const TItemArray &exact, const TItemArray &similar, const char *text, const std::string &hint) {
    Init(exact, similar, std::string(text), hint);
  }
  // Once the page is hosted: a list too wide for the width it is shown at gets
  // its link columns narrowed (5 to at most 180 pixels, 6 to at most 110), and
  // each list's panel fits its rows with or without the scroll bar.
  void FitListsToShownWidth();

  void sgClick(TAdvStringGrid *sender);
  void sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);
  // Prints the title and the two lists.
  void imgPrintClick();
  void imgExtClick();
  void tmrSetFocusTimer();

  // Ids of the hits, in the order the search found them: the records of a
  // long list would cost more than the list shown.
  std::vector<std::int32_t> Exact;
  std::vector<std::int32_t> Similar;
  // Id of the item the detail panel shows (-1: none yet).
  std::int32_t ShownItemId = -1;
  // Id of the last row clicked.
  std::int32_t ClickedItemId = -1;

  TPanel *pnl = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgNews = nullptr;
  TImage *imgPrint = nullptr;
  TImage *imgExt = nullptr;
  TPanel *pnlItem = nullptr;
  TSplitter *Splitter1 = nullptr;
  TPanel *pnlMain = nullptr;
  TScrollBox *sb = nullptr;
  TPanel *pnlExact = nullptr;
  TLabel *lblExact = nullptr;
  TAdvStringGrid *sgExact = nullptr;
  TPanel *pnlSimilar = nullptr;
  TLabel *lblSimilar = nullptr;
  TAdvStringGrid *sgSimilar = nullptr;
  TTimer *tmrSetFocus = nullptr;
  // The embedded detail panel (made by Init).
  TFormItem *FormItem = nullptr;

 private:
  // From Init until tmrSetFocus has run: a key or click outside the page
  // meanwhile leaves the keys where the user took them.
  TInputElsewhere *inputWatch_ = nullptr;

  void FillList(TAdvStringGrid *grid, TLabel *label, QWidget *panel, const TItemArray &items,
                const char *matchesText, const char *noneText, bool hideEmptyGrid);
  void ShowInPanel(const recItem &item);
  // The id in column 0 of the grid's selected row; false when it is no number.
  bool SelectedId(const TAdvStringGrid *grid, std::int32_t &id) const;
  // The detail panel shows the item of that id unless it shows it already.
  void ShowId(std::int32_t id);
};

// The latest search result page; null once it is freed.
extern TFormSeek *FormSeek;
