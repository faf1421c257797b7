/*
 * Builds the page of one reseller and lists the catalogue items it carries. Init reads the
 * reseller's entries once into two parallel vectors and hands their categories to the tree. After
 * that TreeSelect and tmrSeekTimer refill the one grid from those vectors, by category range or by
 * typed words, and each finishes with FinishList and FocusList. LastCode holds the category shown,
 * so choosing it again does nothing. Init has to run before either path, as it fills the vectors
 * and creates the tree.
 */
#include "UFormReseller.h"

#include <algorithm>

#include "AdvStringGrid.h"
#include "ImageScrollBox.h"
#include "ListCells.h"
#include "ListPageFrame.h"
#include "Main.h"
#include "PageLogo.h"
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

bool IsPrinterCategory(std::int32_t code) {
  return code >= 145100000 && code <= 145199999;
}

// The words may stand in any order and are compared byte for byte: 12 and AB are both found in
// AB-3312. An empty word fails the test, but a filter with no words at all passes it, so callers
// must refuse an empty filter first, as tmrSeekTimer does.
bool HoldsEveryWord(const std::string &text, const TWordFilter &filter) {
  return !filter.unwritable && std::all_of(filter.words.begin(), filter.words.end(), [&](const std::string &w) {
    return !w.empty() && text.find(w) != std::string::npos;
  });
}

}  // namespace

TFormReseller::TFormReseller(QWidget *owner) : TAddressListPage(owner) {
  setObjectName("FormReseller");
  SetClientSize(800, 560);

  CreatePageTitleBar(0);
  CreateAddressTop(155, 111, [this] { lblFavClick(); });

  const TListPageFrame frame = CreateListPageFrame(this, "pnlFit", 241, true);
  pnlFit = AdoptFrame(frame);
  edtFilter->OnChange = [this] { edtFilterChange(); };
  edtFilter->OnKeyPress = [this](QChar &key) { edtFilterKeyPress(key); };
  CreateIndexColumn();
  tmrSeek->OnTimer = [this] { tmrSeekTimer(); };

  CreateLogo();
}

void TFormReseller::Init(const recReseller &reseller) {
  TWaitCursor wait;
  ResellerRec = reseller;
  TDB61 &db = *FormMain->DB;
  const TApplicationParameter &param = FormMain->Parameter;

  FormMain->StyleTitleBar(lblTitle, imgPrint, imgExt);
  pnlFilter->SetColor(param.MainColor);
  // The panel's dark colour would reach the edit and hide the label.
  edtFilter->SetColor(clWindow);
  lblFilter->Font().SetColor(clWhite);
  sp1->SetColor(LightenColor(param.MainColor, 50));
  sp2->SetColor(LightenColor(param.MainColor, 50));
  sp3->SetColor(LightenColor(param.MainColor, 50));
  FormMain->StyleGrid(sg);

  if (!FormItem) FormItem = CreateItemPanel(this, pnlItem);
  ::SetVisible(FormItem, false);
  if (!FormIndex) {
    FormIndex = CreateIndexPanel(this, pnlIndex, false, [this](std::int32_t code) { TreeSelect(code); });
    // Tab goes down the left side before the list: the list was made first.
    QWidget::setTabOrder(FormIndex->sg, sg);
  }

  // The link first: the top panel makes room for it.
  lblFav->SetCaption(FavouriteCaption());
  ShowOwner(ResellerRec.Name, ResellerRec.Address, ResellerRec.PictureId);

  FormMain->AddHeaderCell(sg, "ID");
  FormMain->AddHeaderCell(sg, "$ARTIKEL");
  FormMain->AddHeaderCell(sg, db.GetText(99900127));
  FormMain->AddHeaderCell(sg, "OEM");
  FormMain->AddHeaderCell(sg, "Code");
  FormMain->AddHeaderCell(sg, db.GetText(99900104));
  FormMain->AddHeaderCell(sg, "EAN");
  FormMain->AddHeaderCell(sg, "$STORE");
  FormMain->AddHeaderCell(sg, "");

  // An entry whose item left the catalogue has nothing to show and no
  // category to offer in the tree.
  CategoryCodes.Clear();
  dbResellerItem &entries = db.ResellerItems;
  entries.SetPosition(0);
  recResellerItem entry;
  while (entries.ReadRecordTo(entry)) {
    if (entry.ResellerId != ResellerRec.Id) continue;
    // The record is checked against the id asked for, since a lookup that finds nothing still
    // returns a record. An id of 0 is refused as well.
    const recItem item = db.Items.GetRecord(entry.ItemId);
    if (item.Id != entry.ItemId || item.Id == 0) continue;
    // Both vectors grow together: index i means the same entry in each, and FillRange and
    // FilterWords rely on it.
    CarriedItems.push_back(item);
    CarriedEntries.push_back(entry);
    const std::string code = std::to_string(item.Category);
    if (CategoryCodes.IndexOf(code) < 0) CategoryCodes.Add(code);
  }
  FormIndex->Fill(CategoryCodes);
  FormIndex->FitDepth();
}

// Emptying the edit counts as a change of its text and restarts tmrSeek, so the timer is stopped
// after that step and not before it.
void TFormReseller::TreeSelect(std::int32_t code) {
  edtFilter->SetText("");
  tmrSeek->SetEnabled(false);
  if (code == LastCode) return;
  // A category is itself a record in Items, with its code as the id; its long text becomes the
  // subtitle.
  Subtitle = FormMain->DB->Items.GetRecord(code).LongText;
  // Must be set before FinishList, which picks the sort column from it.
  LastCode = code;
  const TCategoryRange range = CategoryRange(code);
  FillRange(sg, range.Low, range.High);
  FinishList(sg);
  FocusList();
}

// Both ends of the range belong to it.
void TFormReseller::FillRange(TAdvStringGrid *grid, std::int32_t low, std::int32_t high) {
  TWaitCursor wait;
  ClearList(grid);
  for (std::size_t i = 0; i < CarriedItems.size(); ++i)
    if (CarriedItems[i].Category >= low && CarriedItems[i].Category <= high) AddRow(CarriedItems[i], CarriedEntries[i]);
}

void TFormReseller::FilterWords(TAdvStringGrid *grid, const TWordFilter &filter) {
  TWaitCursor wait;
  ClearList(grid);
  TDB61 &db = *FormMain->DB;
  for (std::size_t i = 0; i < CarriedItems.size(); ++i)
    if (PassesWordFilter(db, CarriedItems[i], filter) || HoldsEveryWord(CarriedEntries[i].ArticleNo, filter))
      AddRow(CarriedItems[i], CarriedEntries[i]);
}

// The grid's Tag counts the rows filled so far. At 0 the blank row already there is used, so a
// list of one item has no empty row above it.
void TFormReseller::AddRow(const recItem &item, const recResellerItem &entry) {
  TDB61 &db = *FormMain->DB;
  if (sg->Tag() > 0) sg->AddRow();
  const int row = sg->RowCount() - 1;
  const std::string name = db.GetItemName(item);
  sg->SetCells(0, row, std::to_string(item.Id));
  sg->SetCells(1, row, entry.ArticleNo);
  sg->SetCells(2, row, listcells::Link(item.BrandId, db.Brands.GetRecord(item.BrandId).Name));
  sg->SetCells(3, row, item.SKU);
  sg->SetCells(4, row, item.Code);
  sg->SetCells(5, row, FormMain->ColourIcons(item.SZ3) + " " + listcells::Link(item.Id, name));
  sg->SetCells(6, row, db.GetItemEAN(item));
  sg->SetCells(7, row, std::string(1, entry.Store));
  // The bare name again, without the icons and link markup of column 5, so that the list can be
  // sorted by it.
  sg->SetCells(8, row, name);
  sg->SetRowColor(row, clWhite);
  sg->SetTag(sg->Tag() + 1);
}

// Printer categories sort by the bare name in column 8, others by the SKU in column 3. The first
// row is selected only after sorting, so the detail panel opens on the row that ends up on top.
void TFormReseller::FinishList(TAdvStringGrid *grid) {
  grid->SetStretchColumn(5);
  grid->AutoSizeCells(true, 2, 0);
  // The id and the sort name are hidden after the automatic sizing, which could widen them again.
  grid->SetColWidth(0, 0);
  grid->SetColWidth(8, 0);
  FormMain->SortGrid(grid, IsPrinterCategory(LastCode) ? 8 : 3);
  grid->SelectRows(1, 1);
  sgClick();
}

// Switching the timer off and on starts its interval afresh, so the search waits until the typing
// pauses.
void TFormReseller::edtFilterChange() {
  tmrSeek->SetEnabled(false);
  tmrSeek->SetEnabled(true);
}

void TFormReseller::edtFilterKeyPress(QChar &key) {
  if (key == QChar(13)) tmrSeekTimer();
}

void TFormReseller::tmrSeekTimer() {
  tmrSeek->SetEnabled(false);
  // Blanks or signs alone leave the list as an emptied edit does.
  const TWordFilter filter = TypedWordFilter(edtFilter->Text());
  if (filter.Empty()) return;
  // The list no longer shows a category. If the old one stayed in LastCode, choosing it again in
  // the tree would return early and leave the search result standing.
  ForgetCategory();
  Subtitle = edtFilter->AnsiText();
  FilterWords(sg, filter);
  FinishList(sg);
  FocusList();
}

bool TFormReseller::LoadLogo(bool allowDownload) {
  return Logo->Load(ResellerRec.PictureId, allowDownload);
}

std::string TFormReseller::FavouriteCaption() {
  if (FormMain->IsFavouriteReseller(ResellerRec.Id)) return "Remove " + ResellerRec.Name + " from favourites.";
  return "Add " + ResellerRec.Name + " to favourites.";
}

void TFormReseller::lblFavClick() {
  if (FormMain->IsFavouriteReseller(ResellerRec.Id))
    FormMain->RemoveFavouriteReseller(ResellerRec.Id);
  else
    FormMain->AddFavouriteResellers(std::to_string(ResellerRec.Id));
  lblFav->SetCaption(FavouriteCaption());
}
