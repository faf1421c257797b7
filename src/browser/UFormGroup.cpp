#include "UFormGroup.h"

#include <QResizeEvent>
#include <QTimer>


#include "AdvStringGrid.h"
#include "ListCells.h"
#include "Main.h"
#include "PageParts.h"
#include "Seams.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "UFormSeek.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace {

// Kind 2006 (engine group) takes member groups, refills and printers of the
// hub; kind 2007 (series) its printers. Other kinds have no members.
bool IsMembership(std::int32_t kind, const recItem2Item &r) {
  if (kind == 2006)
    return r.Type == 6 && (r.Subtype == 3 || r.Subtype == 4 || r.Subtype == 5 || r.Subtype == 8);
  if (kind == 2007) return r.Type == 7 && r.Subtype == 1;
  return false;
}

}  // namespace

TFormGroup::TFormGroup(QWidget *owner) : TScrollListPage(owner) {
  setObjectName("FormGroup");
  SetClientSize(800, 560);

  const TTitleBar bar = CreateTitleBar(
      this, "pnlTop", 10, [this] { imgPrintClick(); }, [this] { imgExtClick(); });
  pnlTop = bar.panel;
  lblTitle = bar.title;
  imgPrint = bar.print;
  imgExt = bar.ext;

  pnlMain = CreateAlignedPanel(this, "pnlMain", alClient);
  pnlItem = CreateAlignedPanel(pnlMain, "pnlItem", alRight, 240);
  sp1 = CreateSplitter(pnlMain, "sp1", alRight);
  CreateScrollBox(pnlMain);

  auto makeList = [this](const char *panelName, const char *labelName, const char *gridName, TPanel *&panel,
                         TLabel *&label, TAdvStringGrid *&grid) {
    const TBoxList l = CreateBoxList(panelName, labelName, gridName);
    panel = l.panel;
    label = l.heading;
    grid = l.grid;
    grid->SetStretchColumn(TAdvStringGrid::kStretchLast);
  };
  makeList("pnlGroup", "lblGroup", "sgGroup", pnlGroup, lblGroup, sgGroup);
  makeList("pnlItems", "lblItems", "sgItem", pnlItems, lblItems, sgItem);
  // A click in the related groups only follows its links.
  sgItem->OnClick = [this](TAdvStringGrid *sender) { sgClick(sender); };
  sgGroup->installEventFilter(this);
  sgItem->installEventFilter(this);

  CreateFirstFocusTimer(pnlItems, sgItem);
}

void TFormGroup::Init(const recItem &group) {
  TWaitCursor wait;
  G = group;
  TDB61 &db = *FormMain->DB;
  const TApplicationParameter &param = FormMain->Parameter;

  FormMain->StyleTitleBar(lblTitle, imgPrint, imgExt);
  lblGroup->Font().SetColor(param.FontColor);
  lblItems->Font().SetColor(param.FontColor);
  for (TPanel *p : {pnlTop, pnlGroup, pnlItems}) p->SetColor(param.PanelColor);
  sb->SetColor(param.PanelColor);
  pnlMain->SetColor(param.PanelColor);
  pnlItem->SetColor(param.PanelColor);
  sp1->SetColor(LightenColor(param.MainColor, 50));
  FormMain->StyleGrid(sgGroup);
  FormMain->StyleGrid(sgItem);

  if (!FormItem) FormItem = CreateItemPanel(this, pnlItem);

  lblTitle->SetCaption(db.Items.GetRecord(G.Category).LongText + " " + G.LongText);
  SetCaption(G.LongText);
  lblItems->SetCaption(listcells::FormatOne(db.GetTextByName("ITEMGROUP"), G.LongText));
  lblGroup->SetCaption(db.GetTextByName("GROUPREL"));

  const std::string nameHeader = db.GetText(99900104);
  for (const char *caption : {"ID", "Schema", ""}) FormMain->AddHeaderCell(sgGroup, caption);
  FormMain->AddHeaderCell(sgGroup, nameHeader);
  FormMain->AddHeaderCell(sgItem, "ID");
  FormMain->AddHeaderCell(sgItem, "$ARTIKEL");
  FormMain->AddHeaderCell(sgItem, db.GetText(99900127));
  FormMain->AddHeaderCell(sgItem, "OEM");
  FormMain->AddHeaderCell(sgItem, "Code");
  FormMain->AddHeaderCell(sgItem, nameHeader);
  FormMain->AddHeaderCell(sgItem, "EAN");
  FormMain->AddHeaderCell(sgItem, "");

  sgGroup->SetTag(0);
  sgItem->SetTag(0);
  if (G.Category == 2006 || G.Category == 2007) {
    dbItem2Item &relations = db.Relations;
    std::int64_t position = 0;
    relations.SetPosition(position);
    recItem2Item r;
    while (relations.ReadRecordTo(r)) {
      // The rows' own lookups must not move this scan.
      position = relations.Position();
      if (r.Related == G.Id && IsMembership(G.Category, r)) {
        const recItem member = db.Items.GetRecord(r.Item);
        if (member.Type == 1)
          AddGroupRow(member, r);
        else if (member.Type == 2)
          AddMemberRow(member);
      }
      relations.SetPosition(position);
    }
  }

  FinishGroupList();
  FinishMemberList();
  if (FormMain->Reseller > 65534) sgItem->SetColWidth(1, 0);
  ArmFirstFocus();
}

void TFormGroup::AddGroupRow(const recItem &member, const recItem2Item &relation) {
  TDB61 &db = *FormMain->DB;
  // The grid already has one blank data row, which the first member takes; a row is added from the
  // second member on.
  if (sgGroup->Tag() > 0) sgGroup->AddRow();
  const int row = sgGroup->RowCount() - 1;
  sgGroup->SetCells(0, row, std::to_string(member.Id));
  // The offsets turn type and subtype into item ids: a relation of type 6 and subtype 3 shows the
  // texts of items 2006 and 1003.
  sgGroup->SetCells(1, row, db.Items.GetRecord(2000 + relation.Type).LongText);
  sgGroup->SetCells(2, row, db.Items.GetRecord(1000 + relation.Subtype).LongText);
  sgGroup->SetCells(3, row, listcells::Link(member.Id, member.LongText));
  sgGroup->SetTag(sgGroup->Tag() + 1);
}

void TFormGroup::AddMemberRow(const recItem &member) {
  const int tag = sgItem->Tag();
  // Tags 0 to 499 write members. The 501st call finds 500, writes the notice and sets 501, so
  // later calls return here.
  if (tag > kMaxMembers) return;
  if (tag >= 1) sgItem->AddRow();
  const int row = sgItem->RowCount() - 1;
  if (tag == kMaxMembers) {
    sgItem->SetCells(5, row, "There are more than 500 records.");
    sgItem->SetColors(5, row, kNoticeColour);
    sgItem->SetTag(kMaxMembers + 1);
    return;
  }
  TDB61 &db = *FormMain->DB;
  const recBrand brand = db.Brands.GetRecord(member.BrandId);
  const std::string name = db.GetItemName(member);
  sgItem->SetCells(0, row, std::to_string(member.Id));
  sgItem->SetCells(2, row, listcells::Link(member.BrandId, brand.Name));
  sgItem->SetCells(3, row, member.SKU);
  sgItem->SetCells(4, row, member.Code);
  sgItem->SetCells(5, row, listcells::Link(member.Id, name));
  sgItem->SetCells(6, row, db.GetItemEAN(member));
  // Brand name and item name without link markup, so that FinishMemberList can sort by plain text.
  sgItem->SetCells(7, row, brand.Name + name);
  sgItem->SetTag(tag + 1);
}

void TFormGroup::FinishGroupList() {
  if (sgGroup->Tag() < 1) {
    ::SetVisible(pnlGroup, false);
    return;
  }
  sgGroup->SetStretchColumn(3);
  sgGroup->AutoGrowCells(true, 2, 0);
  sgGroup->SetColWidth(0, 0);
  groupNameWidth_ = sgGroup->ColWidth(3);
  FormMain->SortGrid(sgGroup, 3);
  sgGroup->SelectRows(1, 1);
  FitPanel(pnlGroup, sgGroup, 3, groupNameWidth_);
}

void TFormGroup::FinishMemberList() {
  if (sgItem->Tag() < 1) {
    ::SetVisible(pnlItems, false);
    return;
  }
  sgItem->SetStretchColumn(5);
  sgItem->AutoGrowCells(true, 2, 0);
  sgItem->SetColWidth(0, 0);
  if (FormMain->Parameter.ArticleColumn > 0) sgItem->SetColWidth(1, 0);
  sgItem->SetColWidth(7, 0);
  itemNameWidth_ = sgItem->ColWidth(5);
  FormMain->SortGrid(sgItem, 7);
  // The notice row has no sort key; it stays below the members it speaks of.
  if (sgItem->Tag() > kMaxMembers) {
    for (int r = sgItem->FixedRows(); r < sgItem->RowCount() - 1; ++r) {
      if (sgItem->Cells(0, r).empty()) sgItem->ExchangeRows(r, r + 1);
    }
  }
  sgItem->SelectRows(1, 1);
  sgClick(sgItem);
  FitPanel(pnlItems, sgItem, 5, itemNameWidth_);
}

void TFormGroup::FitPanel(TPanel *panel, TAdvStringGrid *grid, int stretchCol, int stretchWidth) {
  // The width the grid has once its panel is laid out in the box; the
  // stretched column counts with its own width.
  const int gridWidth = ::ClientWidth(sb->Client()) - (panel->width() - grid->width());
  const int room = gridWidth - 2 * grid->frameWidth();
  long columns = 0;
  for (int c = 0; c < grid->ColCount(); ++c) columns += c == stretchCol ? stretchWidth : grid->ColWidth(c);
  // Room for the list's own scroll bar too, so it never covers the last row.
  // A page not shown yet has no width of its own: its grids' first resize
  // fits the panels again.
  const int bar = isVisible() && columns > room ? grid->HorizontalScrollBarHeight() : 0;
  // The grid starts below the heading, as tall as its face needs.
  const int height = SumOfRowHeights(grid) + grid->y() + 10 + bar;
  if (panel->height() != height) ::SetHeight(panel, height);
}

bool TFormGroup::eventFilter(QObject *watched, QEvent *event) {
  // A grid of another width may need a scroll bar where it had none, or the
  // other way round: its panel is fitted again once the layout has settled.
  if ((watched == sgGroup || watched == sgItem) && event->type() == QEvent::Resize && !refitPending_) {
    const auto *resize = static_cast<QResizeEvent *>(event);
    if (resize->size().width() != resize->oldSize().width()) {
      refitPending_ = true;
      QTimer::singleShot(0, this, [this] {
        refitPending_ = false;
        if (sgGroup->Tag() > 0 && !pnlGroup->isHidden()) FitPanel(pnlGroup, sgGroup, 3, groupNameWidth_);
        if (sgItem->Tag() > 0 && !pnlItems->isHidden()) FitPanel(pnlItems, sgItem, 5, itemNameWidth_);
      });
    }
  }
  return TScrollListPage::eventFilter(watched, event);
}

void TFormGroup::sgClick(TAdvStringGrid *sender) {
  if (sender != sgItem) return;
  std::int32_t id = 0;
  // The header and the notice row hold no number in column 0, so choosing them leaves the panel as
  // it is.
  if (!TryStrToInt(sgItem->Cells(0, sgItem->Row()), id)) return;
  if (id == ShownItemId) return;
  ShowInPanel(FormMain->DB->Items.GetRecord(id));
}

void TFormGroup::ShowInPanel(const recItem &item) {
  // Set before loading, so another click on an item whose rows broke off does not load it again.
  ShownItemId = item.Id;
  // A damaged link list of the item leaves the rows shown so far; the page
  // itself goes on.
  try {
    if (FormItem) FormItem->ShowItem(item);
  } catch (const std::exception &) {
  }
}

void TFormGroup::imgPrintClick() {
  FormMain->PrintDocument(lblTitle->Caption(), fsUnderline, [this](int &x, int &y) {
    // isHidden asks for the panel's own state, set by the Finish methods, so a filled list prints
    // even while the page around it is not visible.
    if (!pnlGroup->isHidden()) FormMain->PrintList(lblGroup->Caption(), sgGroup, x, y);
    if (!pnlItems->isHidden()) FormMain->PrintList(lblItems->Caption(), sgItem, x, y);
  });
}
