/*
 * Shows the hits of one search in an exact and a similar list beside a detail panel. The
 * constructor makes the empty widgets; Init fills the lists, shows the selected hit and starts a
 * one-shot timer that moves the keyboard focus to the similar list unless the user has turned
 * elsewhere. Later clicks run through SelectedId and ShowId to the panel, and ShownItemId spares a
 * second load of the same item. Each grid's Tag holds its number of hits and decides on captions,
 * sizes and which list supplies the first item.
 */
#include "UFormSeek.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "InputElsewhere.h"
#include "Main.h"
#include "Seams.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

TFormSeek *FormSeek = nullptr;

namespace {
constexpr TColor kNoMatchColour = clMaroon;  // $000080
}

TFormSeek::TFormSeek(QWidget *owner) : TForm(owner) {
  setObjectName("FormSeek");
  SetClientSize(800, 560);

  const TTitleBar bar = CreateTitleBar(
      this, "pnl", 40, [this] { imgPrintClick(); }, [this] { imgExtClick(); });
  pnl = bar.panel;
  lblTitle = bar.title;
  imgPrint = bar.print;
  imgExt = bar.ext;
  imgNews = AddTitleIcon(lblTitle, "imgNews", ":/mainwin/go.png");

  pnlItem = new TPanel(this);
  pnlItem->setObjectName("pnlItem");
  ::SetAlign(pnlItem, alRight);
  ::SetWidth(pnlItem, 260);
  Splitter1 = new TSplitter(this);
  Splitter1->setObjectName("Splitter1");
  ::SetAlign(Splitter1, alRight);
  ::SetWidth(Splitter1, 4);

  pnlMain = new TPanel(this);
  pnlMain->setObjectName("pnlMain");
  ::SetAlign(pnlMain, alClient);
  sb = new TScrollBox(pnlMain);
  sb->setObjectName("sb");
  ::SetAlign(sb, alClient);

  // Builds one list and hands its three widgets back through the reference parameters, so both
  // lists get the same set-up. The grid is sized from its panel and then anchored on all four
  // sides: with a client height of 117 it gets 87, which leaves 26 pixels above for the label and
  // 4 below.
  auto makeList = [this](const char *panelName, int height, const char *labelName, const char *gridName,
                         TPanel *&panel, TLabel *&label, TAdvStringGrid *&grid) {
    panel = new TPanel(sb->Client());
    panel->setObjectName(panelName);
    panel->resize(0, height);
    ::SetAlign(panel, alTop);
    label = new TLabel(panel);
    label->setObjectName(labelName);
    ::SetBounds(label, 10, 4, 300, 17);
    label->Font().SetStyle(fsBold);
    grid = new TAdvStringGrid(panel);
    grid->setObjectName(gridName);
    ::SetBounds(grid, 10, 26, ::ClientWidth(panel) - 20, ::ClientHeight(panel) - 30);
    ::SetAnchors(grid, akLeft | akTop | akRight | akBottom);
    grid->SetColCount(2);
    grid->SetRowCount(2);
    grid->SetFixedRows(1);
    grid->SetDefaultRowHeight(17);
    grid->SetRowSelect(true);
    // The page can be constructed without a main form; Init cannot run without one.
    if (FormMain) FormMain->InitListGrid(grid);
    grid->OnClick = [this](TAdvStringGrid *sender) { sgClick(sender); };
    grid->OnAnchorClick = [this](TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                                 bool &autoHandle) { sgAnchorClick(sender, row, col, anchor, autoHandle); };
  };
  makeList("pnlExact", 117, "lblExact", "sgExact", pnlExact, lblExact, sgExact);
  makeList("pnlSimilar", 218, "lblSimilar", "sgSimilar", pnlSimilar, lblSimilar, sgSimilar);

  tmrSetFocus = new TTimer(this, 300);
  tmrSetFocus->setObjectName("tmrSetFocus");
  tmrSetFocus->OnTimer = [this] { tmrSetFocusTimer(); };
}

void TFormSeek::Init(const TItemArray &exact, const TItemArray &similar, const std::string &text,
                     const std::string &hint) {
  Init(exact, similar, AnsiToQString(text), hint);
}

// Expects FormMain with an open database.
void TFormSeek::Init(const TItemArray &exact, const TItemArray &similar, const QString &typedText,
                     const std::string &hint) {
  TWaitCursor wait;
  Exact.clear();
  Similar.clear();
  for (const recItem &item : exact) Exact.push_back(item.Id);
  for (const recItem &item : similar) Similar.push_back(item.Id);
  const TApplicationParameter &param = FormMain->Parameter;

  const QString caption = AnsiToQString(FormMain->DB->GetTextByName("SEEK")) + " '" + typedText + "'";
  SetCaption(caption);
  lblTitle->SetCaption(caption + AnsiToQString(hint));
  FormMain->StyleTitleBar(lblTitle, imgPrint, imgExt);
  ::SetWidth(lblTitle, Width() - 2 * lblTitle->x());
  lblTitle->SetColor(param.MainColor);
  lblTitle->SetColorTo(param.GradientEndColor);
  pnl->SetColor(param.PanelColor);
  pnlMain->SetColor(param.PanelColor);
  pnlItem->SetColor(param.PanelColor);
  sb->SetColor(param.PanelColor);
  pnlExact->SetColor(param.PanelColor);
  pnlSimilar->SetColor(param.PanelColor);
  Splitter1->SetColor(LightenColor(param.MainColor, 50));

  FormMain->SetupItemGrid(sgExact);
  FormMain->SetupItemGrid(sgSimilar);

  if (!FormItem) FormItem = CreateItemPanel(this, pnlItem);

  // With no hits the exact panel shrinks to its message line, while the similar list only hides
  // its grid. That hidden state is what FitListsToShownWidth and tmrSetFocusTimer test later.
  FillList(sgExact, lblExact, pnlExact, exact, " exact matches.", "No exact matches.", false);
  FillList(sgSimilar, lblSimilar, pnlSimilar, similar, " similar matches.", "No similar matches.", true);

  // The lists are sorted now: the panel shows the row that stands selected,
  // not the search's first hit.
  TAdvStringGrid *first = sgExact->Tag() > 0 ? sgExact : sgSimilar;
  // The id is read back from the grid because the order of the exact and similar arrays no longer
  // matches the rows.
  if (std::int32_t id = 0; first->Tag() > 0 && SelectedId(first, id)) ShowId(id);

  // A watch left by an earlier Init is dropped first, so one at most is alive; deleting null does
  // nothing.
  delete inputWatch_;
  inputWatch_ = new TInputElsewhere(this);
  tmrSetFocus->SetEnabled(true);
}

void TFormSeek::FitListsToShownWidth() {
  // Before the page is laid out in its tab its lists are a few pixels wide,
  // and every list would look too wide.
  for (TAdvStringGrid *grid : {sgSimilar, sgExact}) {
    // Hidden and empty lists, and those that fit their width, keep their columns.
    if (!grid->isVisibleTo(this) || grid->Tag() == 0 || !grid->HorizontalScrollBarShown()) continue;
    // The minimum only ever narrows: a column of 240 becomes 180, one of 120 stays as it is.
    grid->SetColWidth(5, std::min(grid->ColWidth(5), 180));
    grid->SetColWidth(6, std::min(grid->ColWidth(6), 110));
  }
  // The panels are fitted last, because narrowing the columns can remove the horizontal scroll bar
  // and with it the height the panel needs.
  if (sgExact->Tag() > 0) FormMain->FitPanelToGrid(sgExact, pnlExact);
  if (sgSimilar->Tag() > 0 && sgSimilar->isVisibleTo(this)) FormMain->FitPanelToGrid(sgSimilar, pnlSimilar);
}

void TFormSeek::FillList(TAdvStringGrid *grid, TLabel *label, QWidget *panel, const TItemArray &items,
                         const char *matchesText, const char *noneText, bool hideEmptyGrid) {
  // Leaves the heading and one blank row. The Tag has to be 0 before AddItemRows, since it is read
  // afterwards as the number of hits.
  grid->SetRowCount(2);
  grid->ClearRow(1);
  grid->SetTag(0);
  FormMain->AddItemRows(grid, items);

  if (grid->Tag() == 0) {
    label->SetCaption(noneText);
    label->Font().SetColor(kNoMatchColour);
    if (hideEmptyGrid)
      ::SetVisible(grid, false);
    else
      ::SetHeight(panel, 25);
    return;
  }
  grid->AutoGrowCells(true, 2, 0);
  FormMain->FinishItemGrid(grid);
  // Selects the first row below the heading once the grid is finished; Init takes the item for the
  // detail panel from this selection.
  grid->SetRow(1);
  label->SetCaption(std::to_string(grid->Tag()) + matchesText);
  label->Font().SetColor(clBlack);
  FormMain->FitPanelToGrid(grid, panel);
}

void TFormSeek::ShowInPanel(const recItem &item) {
  ShownItemId = item.Id;
  if (FormItem) FormItem->ShowItem(item);
}

// The heading and a blank row hold no number in column 0, so they give false, as does a null grid.
bool TFormSeek::SelectedId(const TAdvStringGrid *grid, std::int32_t &id) const {
  return grid && TryStrToInt(grid->Cells(0, grid->Row()), id);
}

// The comparison comes before the database read, so moving within the same item costs nothing.
void TFormSeek::ShowId(std::int32_t id) {
  if (id != ShownItemId) ShowInPanel(FormMain->DB->Items.GetRecord(id));
}

// ClickedItemId is set even when the panel already shows the item. A click on a row without an id
// changes neither value.
void TFormSeek::sgClick(TAdvStringGrid *sender) {
  std::int32_t id = 0;
  if (!SelectedId(sender, id)) return;
  ClickedItemId = id;
  ShowId(id);
}

void TFormSeek::sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                              bool &autoHandle) {
  FormMain->OpenLink(sender, row, col, anchor, autoHandle);
}

void TFormSeek::imgPrintClick() {
  FormMain->PrintDocument(lblTitle->Caption(), fsBold, [this](int &x, int &y) {
    // isHidden tells whether the panel itself was hidden, not whether it is on screen, so the
    // lists also print while the page is covered by another tab. x and y are passed by reference
    // and carry the print position from the first list to the second.
    if (!pnlExact->isHidden()) FormMain->PrintList(lblExact->Caption(), sgExact, x, y);
    if (!pnlSimilar->isHidden()) FormMain->PrintList(lblSimilar->Caption(), sgSimilar, x, y);
  });
}

void TFormSeek::imgExtClick() {
  FormMain->DetachPage(this);
}

void TFormSeek::tmrSetFocusTimer() {
  // Makes the timer fire once per Init.
  tmrSetFocus->SetEnabled(false);
  if (inputWatch_) {
    // The answer is taken before the watch is deleted. Input elsewhere, or a page no longer on
    // screen, leaves focus and scroll position alone.
    const bool elsewhere = inputWatch_->Seen();
    delete inputWatch_;
    inputWatch_ = nullptr;
    if (elsewhere || !isVisible()) return;
  }
  try {
    if (sgSimilar->isVisibleTo(this)) sgSimilar->setFocus();
    // Follows setFocus because giving the grid the focus can scroll the box down to it.
    sb->verticalScrollBar()->setValue(0);
  } catch (...) {
  }
}
