#include "UNews.h"

#include "AdvStringGrid.h"
#include "Main.h"
#include "PageTitleBar.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

std::vector<recItem> NewsItems(TDB61 &db) {
  const dbItem &items = db.Items;
  // The flags are tested in place; only the news are decoded, at the end.
  std::vector<std::int64_t> found;
  std::int64_t pos = 0;
  recItemView item;
  bool haveCategory = false;
  std::int32_t lastCategory = 0;
  std::string column;
  for (;;) {
    const std::int64_t at = pos;
    if (!items.ReadViewAt(pos, item)) break;
    if (item.Type != 2) continue;
    if (!haveCategory || item.Category != lastCategory) {
      column = db.GetQualifierName(kNewsQualifier, item.Category);
      lastCategory = item.Category;
      haveCategory = true;
    }
    const bool flagged = (column == "BOOL1" && item.BOOL1 == 'T') ||
                         (column == "BOOL2" && item.BOOL2 == 'T') || (column == "BOOL3" && item.BOOL3 == 'T');
    if (flagged) found.push_back(at);
  }
  std::vector<recItem> news(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) items.ReadRecordAt(found[i], news[i]);
  return news;
}

TFormNews::TFormNews(QWidget *owner) : TForm(owner) {
  setObjectName("FormNews");
  SetCaption("News");
  SetClientSize(900, 560);

  TTitleBarLayout bar;
  bar.indent = 40;
  bar.fontHeight = 18;
  bar.icons = false;
  const TTitleBar title = CreateTitleBar(this, "pnlTop", bar);
  pnlTop = title.panel;
  lblTitle = title.title;
  lblTitle->SetCaption("News");
  imgNews = AddTitleIcon(lblTitle, "imgNews", ":/mainwin/news.png");

  pnlItem = new TPanel(this);
  pnlItem->setObjectName("pnlItem");
  ::SetAlign(pnlItem, alRight);
  ::SetWidth(pnlItem, 260);
  sp = new TSplitter(this);
  sp->setObjectName("sp");
  ::SetAlign(sp, alRight);
  ::SetWidth(sp, 4);

  pnl = new TPanel(this);
  pnl->setObjectName("pnl");
  ::SetAlign(pnl, alClient);
  sg = new TAdvStringGrid(pnl);
  sg->setObjectName("sg");
  ::SetBounds(sg, 9, 2, ::ClientWidth(pnl) - 18, ::ClientHeight(pnl) - 4);
  ::SetAnchors(sg, akLeft | akTop | akRight | akBottom);
  sg->SetFixedRows(1);
  if (FormMain) FormMain->InitListGrid(sg);
  sg->SetDefaultRowHeight(31);
  sg->SetHorzLines(true);
  sg->SetVertLines(true);
  sg->SetRowSelect(true);
  sg->OnSelectionChanged = [this](TAdvStringGrid *, int, int, int, int) { sgSelectionChanged(); };
  sg->OnClick = [this](TAdvStringGrid *) { sgClick(); };
  sg->OnAnchorClick = [this](TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                             bool &autoHandle) { sgAnchorClick(sender, row, col, anchor, autoHandle); };
}

void TFormNews::ShowNews() {
  const TApplicationParameter &param = FormMain->Parameter;
  FormMain->SetupItemGrid(sg);

  lblTitle->SetColor(param.MainColor);
  lblTitle->SetColorTo(param.GradientEndColor);
  ::SetWidth(lblTitle, Width() - 2 * lblTitle->x());
  pnlTop->SetColor(param.PanelColor);
  pnl->SetColor(param.PanelColor);
  sp->SetColor(LightenColor(param.MainColor, 50));

  pnlItem->SetColor(param.PanelColor);
  if (!FormItem) FormItem = CreateItemPanel(this, pnlItem);

  // The list starts as the header row and one empty data row.
  sg->SetRowCount(2);
  sg->ClearRow(1);
  sg->SetTag(0);
  FormMain->AddItemRows(sg, NewsItems(*FormMain->DB));

  sg->AutoGrowCells(true, 0, 0);

  ShownItemId = -1;
  sg->SetRow(1);
  FormMain->FinishItemGrid(sg);
  sg->SetRow(1);
  ShowSelectedItem();
}

void TFormNews::ShowSelectedItem() {
  std::int32_t id = 0;
  // A row without a number in column 0 leaves the panel as it is.
  if (!TryStrToInt(sg->Cells(0, sg->Row()), id)) return;
  if (id == ShownItemId) return;
  ShownItemId = id;
  if (FormItem) FormItem->ShowItem(FormMain->DB->Items.GetRecord(id));
}

void TFormNews::sgSelectionChanged() {
  ShowSelectedItem();
}

void TFormNews::sgClick() {
  ShowSelectedItem();
}

void TFormNews::sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                              bool &autoHandle) {
  FormMain->OpenLink(sender, row, col, anchor, autoHandle);
}
