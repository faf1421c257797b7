/*
 * Shows one brand's products and lets three inputs replace the product list: the category tree,
 * the left list and the word filter. Init stores the brand, styles the page, creates the detail
 * and tree panels and scans the brand's items for the tree codes and the left rows. Each of the
 * three inputs clears the list, adds the matching products and ends in FinishList, which selects
 * the first one. CompatibleMode, set from the brand's kind, decides whether the ids in the left
 * list are series items or brands.
 */
#include "UFormBrand.h"

#include <algorithm>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ImageScrollBox.h"
#include "ListCells.h"
#include "ListPageFrame.h"
#include "Main.h"
#include "PageLogo.h"
#include "PageParts.h"
#include "PagePrint.h"
#include "PageTitleBar.h"
#include "Seams.h"
#include "UDB61.h"
#include "UFormIndex.h"
#include "UFormItem.h"
#include "UTools.h"
#include "WordFilter.h"
#include "platform/core/SysUtils.h"

namespace {

// Category of the group items that ScanItems lists as series; kRelationSeries is the type of the
// relation records that tie products to them.
constexpr std::int32_t kKindSeries = 2007;
constexpr std::int32_t kRelationSeries = 7;

}  // namespace

TFormBrand::TFormBrand(QWidget *owner) : TAddressListPage(owner) {
  setObjectName("FormBrand");
  SetClientSize(800, 560);

  CreatePageTitleBar(0);
  CreateAddressTop(142, 98, [this] { lblFavClick(); });
  lblIgnore = CreateLink(pnlTop, "lblIgnore", 371, 62, [this] { lblIgnoreClick(); });
  Address.ignore = lblIgnore;

  const TListPageFrame frame = CreateListPageFrame(this, "pnl", 241, false);
  pnl = AdoptFrame(frame);
  edtFilter->OnKeyUp = [this](int &key, Qt::KeyboardModifiers shift) { edtFilterKeyUp(key, shift); };
  // A paste with the mouse releases no key.
  edtFilter->OnChange = [this] { RestartSeek(); };
  pnlGrp = CreateAlignedPanel(pnlLeft, "pnlGrp", alTop, 158);
  sgGrp = CreateLeftList(pnlGrp, "sgGrp");
  sgGrp->OnClick = [this](TAdvStringGrid *) { sgGrpClick(); };
  sgGrp->OnMouseMove = [this](TAdvStringGrid *, Qt::KeyboardModifiers shift, int x, int y) {
    sgGrpMouseMove(shift, x, y);
  };
  CreateIndexColumn();
  // Half the column as the page is shown, not as it was made: on a small
  // screen the makers took the tree's room.
  static_cast<TAlignHost *>(pnlLeft)->OnResize = [this] { FitMakerList(); };
  tmrSeek->OnTimer = [this] { tmrSeekTimer(); };

  CreateLogo();
}

// BrandRec and CompatibleMode must be set before the rest, because the scan, the captions, the
// links and FitMakerList all read them.
void TFormBrand::Init(const recBrand &brand) {
  TWaitCursor wait;
  BrandRec = brand;
  CompatibleMode = BrandRec.Kind == "COM";
  const TApplicationParameter &param = FormMain->Parameter;

  pnlTop->SetColor(param.PanelColor);
  pnl->SetColor(param.PanelColor);
  pnlLeft->SetColor(param.PanelColor);
  pnlItem->SetColor(param.PanelColor);
  pnlFilter->SetColor(LightenColor(param.MainColor, 30));
  FormMain->StyleTitleBar(lblTitle, imgPrint, imgExt);
  sp1->SetColor(LightenColor(param.MainColor, 50));
  sp2->SetColor(LightenColor(param.MainColor, 50));
  sp3->SetColor(LightenColor(param.MainColor, 50));
  FormMain->StyleGrid(sg);
  FormMain->StyleGrid(sgGrp);
  FormMain->SetupItemGrid(sg);
  memoAddr->SetColor(param.PanelColor);
  memoAddr->Font().SetColor(param.FontColor);
  lblIgnore->Font().SetColor(param.FontColor);
  lblFav->Font().SetColor(param.FontColor);

  // The own brand gets neither link. UpdateIgnoreLink tests this again, since it sets the
  // visibility anew at each call.
  const bool ownBrand = BrandRec.Id == param.OwnBrand;
  ::SetVisible(lblFav, !ownBrand);
  ::SetVisible(lblIgnore, !ownBrand);

  // The null tests keep a further call from creating a second set of panels.
  if (!FormItem) FormItem = CreateItemPanel(this, pnlItem);
  if (!FormIndex) {
    FormIndex = CreateIndexPanel(this, pnlIndex, false, [this](std::int32_t code) { TreeSelect(code); });
    // Tab goes down the left side before the list: the list was made first.
    QWidget::setTabOrder(FormIndex->sg, sg);
  }

  // The links first: the top panel makes room for them.
  lblFav->SetCaption(FavouriteCaption());
  UpdateIgnoreLink();
  ShowOwner(BrandRec.Name, BrandRec.Address, BrandRec.PictureId);

  // Besides returning the rows, the scan fills CategoryCodes, which FormIndex->Fill needs further
  // down.
  const std::vector<LeftRow> rows = ScanItems();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The grid already has one row, which takes the first entry, so rows are added only from the
    // second on. Without entries that row stays blank and sgGrpClick finds no id in it.
    if (i > 0) sgGrp->AddRow();
    sgGrp->SetCells(0, static_cast<int>(i), rows[i].caption);
    sgGrp->SetCells(1, static_cast<int>(i), std::to_string(rows[i].id));
  }
  FitMakerList();

  FinishList(sg);
  FormMain->SortGrid(sgGrp, 0);
  // Hides the id column after sorting by caption. The ids must stay in the cells: sgGrpClick reads
  // the chosen one from there.
  sgGrp->SetColWidth(1, 0);
  FormIndex->Fill(CategoryCodes);
  FormIndex->FitDepth();
}

std::vector<recItem> TFormBrand::ReferencedItems(const recItem &product) {
  std::vector<recItem> out;
  const std::string refs = FormMain->DB->GetItemRefs(product);
  if (refs.empty()) return out;
  // RefList is one member used again for every product, so nothing may hold on to its content
  // between calls; the result is kept in out.
  SplitToStrings(refs, ",", RefList);
  for (const std::string &entry : RefList) {
    std::int32_t id = 0;
    // Each entry is trimmed first, so "12, x,15" gives 12 and 15 and drops the x.
    if (!TryStrToInt(Trim(entry), id)) continue;
    const recItem item = FormMain->DB->Items.GetRecord(id);
    // A failed lookup shows in an Id other than the one asked for. Zero is refused separately,
    // because an empty record with Id 0 would pass that comparison.
    if (item.Id != id || id == 0) continue;
    out.push_back(item);
  }
  return out;
}

// Collects everything in one pass over the brand's items. Products (type 2) give their category
// codes and, in compatible mode, the brands of the items they refer to; otherwise group items
// (type 1) of the series category give the rows. The id of a row is therefore a brand id in
// compatible mode and an item id in the other.
std::vector<TFormBrand::LeftRow> TFormBrand::ScanItems() {
  TDB61 &db = *FormMain->DB;
  CategoryCodes.Clear();
  std::vector<LeftRow> rows;
  std::vector<std::int32_t> makers;
  for (std::int64_t pos : db.ItemsOfBrand(BrandRec.Id)) {
    recItem item;
    db.Items.ReadRecordAt(pos, item);
    if (item.Type == 2) {
      const std::string code = std::to_string(item.Category);
      // Many products share a category; the test keeps each code in the tree's list once.
      if (CategoryCodes.IndexOf(code) < 0) CategoryCodes.Add(code);
      if (!CompatibleMode) continue;
      for (const recItem &ref : ReferencedItems(item))
        if (std::find(makers.begin(), makers.end(), ref.BrandId) == makers.end())
          makers.push_back(ref.BrandId);
    } else if (!CompatibleMode && item.Type == 1 && item.Category == kKindSeries) {
      rows.push_back({item.LongText + " Series", item.Id});
    }
  }
  if (CompatibleMode) {
    const std::string prefix = db.GetText(99900332);
    // Rows are made after the scan from the distinct makers, so a maker referred to by fifty
    // products still gets one row.
    for (std::int32_t maker : makers) rows.push_back({prefix + " " + db.Brands.GetRecord(maker).Name, maker});
  }
  return rows;
}

void TFormBrand::TreeSelect(std::int32_t code) {
  // Should this change start tmrSeek, the timer finds an empty filter and leaves the list alone.
  edtFilter->SetText("");
  Subtitle = FormMain->DB->Items.GetRecord(code).LongText;
  // The subtitle is renewed even when the code is the last one chosen; only the costly refill is
  // skipped.
  if (code == LastCode) return;
  LastCode = code;
  const TCategoryRange range = CategoryRange(code);
  FillRange(sg, range.Low, range.High);
  FinishList(sg);
}

// Keeps the products whose category lies from low to high, both ends included. Type and category
// are tested on the light view, and only records that pass are decoded in full.
void TFormBrand::FillRange(TAdvStringGrid *grid, std::int32_t low, std::int32_t high) {
  TWaitCursor wait;
  ClearList(grid);
  TDB61 &db = *FormMain->DB;
  std::vector<recItem> kept;
  for (std::int64_t pos : db.ItemsOfBrand(BrandRec.Id)) {
    recItemView head;
    // The view is read through a copy, so pos still names the start of the record for the full
    // read below.
    if (std::int64_t at = pos; !db.Items.ReadViewAt(at, head)) continue;
    if (head.Type != 2 || head.Category < low || head.Category > high) continue;
    db.Items.ReadRecordAt(pos, kept.emplace_back());
  }
  FormMain->AddItemRows(sg, kept);
  FocusList();
}

// Searches all products of the brand, whatever category or left row was chosen before.
void TFormBrand::FilterWords(TAdvStringGrid *grid, const TWordFilter &filter) {
  TWaitCursor wait;
  ClearList(grid);
  TDB61 &db = *FormMain->DB;
  std::vector<recItem> kept;
  for (std::int64_t pos : db.ItemsOfBrand(BrandRec.Id)) {
    recItem item;
    db.Items.ReadRecordAt(pos, item);
    if (item.Type != 2 || !PassesWordFilter(db, item, filter)) continue;
    kept.push_back(std::move(item));
  }
  FormMain->AddItemRows(sg, kept);
  FocusList();
}

void TFormBrand::AddRow(const recItem &item) {
  FormMain->AddItemRow(sg, item);
}

void TFormBrand::FinishList(TAdvStringGrid *grid) {
  FormMain->FinishItemGrid(grid);
  // Row 0 is the header, so the first product is row 1. The explicit sgClick then handles that row
  // as a click on it would.
  grid->SelectRows(1, 1);
  sgClick();
}

void TFormBrand::edtFilterKeyUp(int &key, Qt::KeyboardModifiers) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    tmrSeekTimer();
    // Leaves before RestartSeek, or the same filter would run a second time after the pause.
    return;
  }
  RestartSeek();
}

// Switching the timer off and on starts its interval afresh, so the filter waits for a pause in
// the typing.
void TFormBrand::RestartSeek() {
  tmrSeek->SetEnabled(false);
  tmrSeek->SetEnabled(true);
}

void TFormBrand::tmrSeekTimer() {
  // Stopped first, so one pause gives one run, and a run started by Enter cancels the one still
  // waiting.
  tmrSeek->SetEnabled(false);
  // Blanks or signs alone leave the list as an emptied edit does.
  const TWordFilter filter = TypedWordFilter(edtFilter->Text());
  if (filter.Empty()) return;
  ForgetCategory();
  FilterWords(sg, filter);
  FinishList(sg);
  Subtitle = edtFilter->AnsiText();
}

// Lists the products behind the chosen left row. In compatible mode these are the brand's products
// that refer to at least one item of the chosen maker; otherwise they are the members that the
// relation records name for the chosen series.
void TFormBrand::sgGrpClick() {
  const int row = sgGrp->Selection().Top;
  std::int32_t id = 0;
  // An empty left list has no id: the click leaves the page as it is.
  if (!TryStrToInt(sgGrp->Cells(1, row), id)) return;
  edtFilter->SetText("");
  Subtitle = sgGrp->Cells(0, row);
  ForgetCategory();
  ClearList(sg);
  TDB61 &db = *FormMain->DB;
  if (CompatibleMode) {
    for (std::int64_t pos : db.ItemsOfBrand(BrandRec.Id)) {
      recItem item;
      db.Items.ReadRecordAt(pos, item);
      if (item.Type != 2) continue;
      const std::vector<recItem> refs = ReferencedItems(item);
      // One match is enough, so a product that refers to five items of the maker still gives one
      // row.
      if (std::any_of(refs.begin(), refs.end(), [id](const recItem &r) { return r.BrandId == id; }))
        AddRow(item);
    }
  } else {
    dbItem2Item &relations = db.Relations;
    // The relations have a single read position shared through db, so the scan has to begin by
    // rewinding it.
    relations.SetPosition(0);
    recItem2Item relation;
    while (relations.ReadRecordTo(relation)) {
      if (relation.Type != kRelationSeries || relation.Related != id) continue;
      // Remembered past the record just read and set again below: the lookups for the row may move
      // the shared position, and the scan would then skip or repeat records.
      const std::int64_t position = relations.Position();
      const recItem member = db.Items.GetRecord(relation.Item);
      // A member that left the catalogue would be an empty row.
      if (member.Id == relation.Item && member.Id != 0) AddRow(member);
      relations.SetPosition(position);
    }
  }
  FinishList(sg);
  FocusList();
}

void TFormBrand::FitMakerList() {
  // A list of series keeps the height of 158 from the constructor. For makers, 10 rows of 20 need
  // 205, but a column 300 high allows only 150.
  if (!CompatibleMode) return;
  ::SetHeight(pnlGrp, Min(sgGrp->RowCount() * sgGrp->DefaultRowHeight() + 5, ::ClientHeight(pnlLeft) / 2));
}

void TFormBrand::sgGrpMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  FormMain->sgMouseMove(sgGrp, shift, x, y);
}

bool TFormBrand::LoadLogo(bool allowDownload) {
  return Logo->Load(BrandRec.PictureId, allowDownload);
}

// The caption also stands for the state: lblFavClick compares it with the text on the link, so the
// two texts have to differ.
std::string TFormBrand::FavouriteCaption() {
  const std::int32_t format = FormMain->IsFavouriteBrand(BrandRec.Id) ? 50074242 : 50074241;
  return listcells::FormatOne(FormMain->DB->GetText(format), BrandRec.Name);
}

void TFormBrand::UpdateIgnoreLink() {
  const std::string caption = FormMain->IgnoreBrandCaption(BrandRec);
  lblIgnore->SetCaption(caption);
  // A blank link would ignore the brand with no visible way back.
  ::SetVisible(lblIgnore, !caption.empty() && BrandRec.Id != FormMain->Parameter.OwnBrand);
}

// A link offers the change from the brand's state when it was written; another
// page may have made that change since. Then the click changes nothing more
// (a toggle would undo what the link says) and the link catches up.
void TFormBrand::lblFavClick() {
  if (lblFav->Caption() == AnsiToQString(FavouriteCaption())) {
    if (FormMain->IsFavouriteBrand(BrandRec.Id))
      FormMain->RemoveFavouriteBrand(BrandRec.Id);
    else
      FormMain->AddFavouriteBrands(std::to_string(BrandRec.Id));
  }
  lblFav->SetCaption(FavouriteCaption());
}

void TFormBrand::lblIgnoreClick() {
  const std::string caption = FormMain->IgnoreBrandCaption(BrandRec);
  // An empty caption offers no change, so the brand's state is left as it is.
  if (caption.empty()) return;
  if (lblIgnore->Caption() == AnsiToQString(caption)) {
    if (FormMain->IsIgnoredBrand(BrandRec.Id))
      FormMain->RemoveIgnoredBrand(BrandRec.Id);
    else
      FormMain->AddIgnoredBrand(BrandRec.Id);
  }
  UpdateIgnoreLink();
}
