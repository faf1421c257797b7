// The kiosk's way to a printer or cartridge: route, maker, all-brands list and
// the list page of the chosen maker.
#include "ListCells.h"
#include "Main.h"
#include "UDB61.h"
#include "UFormPOS.h"
#include "UFormPOSIntern.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace {

// The id kept in column 0, or -1 for a row without one.
std::int32_t RowId(TAdvStringGrid *grid, int row) {
  // Row 0 is never a choice: a grid of 5 rows accepts rows 1 to 4. Callers take a negative id as a
  // tap on nothing and stay on their page.
  if (row < 1 || row >= grid->RowCount()) return -1;
  std::int32_t id = -1;
  return TryStrToInt(Trim(grid->Cells(0, row)), id) ? id : -1;
}

}  // namespace

// The check boxes are read live from the settings page, but the brand ids are those
// LoadCompatibleBrandIds last stored, so a changed brand tick has no effect until it runs again.
pos::TPosOffer TFormPOS::Offer() const {
  pos::TPosOffer offer = Settings->Offer();
  offer.CompatibleBrandIds = CompatibleBrandIds;
  return offer;
}

void TFormPOS::pnlPrinterClick(TPanel *panel) {
  ShowPage(pgBrand);
  PressFeedback(panel);
  // Any panel but pnlCartridge means the printer route. ShowPrinters later reads this flag for the
  // query, the columns, the sorting and the caption.
  ByCartridge = panel == pnlCartridge;
  pnlBrand->SetCaption(FormMain->DB->GetText(ByCartridge ? 50078892 : 50078893));
  pnlBrand2->SetCaption(pnlBrand->Caption());
}

void TFormPOS::pnlBrandClick(TPanel *panel) {
  PressFeedback(panel);
  // The panel's Tag carries the id of its brand record.
  ChosenBrand = FormMain->DB->Brands.GetRecord(panel->Tag());
  ShowPrinters();
  ShowPage(pgItem);
  edtItem->SetFocus();
}

void TFormPOS::pnlOtherClick() {
  PressFeedback(pnlOther);
  ShowPage(pgBrandAll);
  edtBrand->SetText("");
  FilterGrid(sgBrand, "", 1);
  // One keyboard serves both list pages and moves to the one in use. Qt hides a widget when its
  // parent changes, hence the show() after it.
  pnlKeys->setParent(tsBrandAll);
  pnlKeys->show();
  edtBrand->SetFocus();
}

void TFormPOS::sgBrandClick(int row) {
  const std::int32_t id = RowId(sgBrand, row);
  if (id < 0) return;
  ChosenBrand = FormMain->DB->Brands.GetRecord(id);
  ShowPrinters();
}

void TFormPOS::sgItemClick(int row) {
  const std::int32_t id = RowId(sgItem, row);
  if (id < 0) return;
  // Set before ShowResult, which takes no argument and works from the form's state.
  CurrentItem = FormMain->DB->Items.GetRecord(id);
  ShowResult();
  ShowPage(pgResult);
}

void TFormPOS::LoadCompatibleBrandIds() {
  // The ids of the brand records the settings page listed: a name looked up
  // again could lead elsewhere through an alias.
  CompatibleBrandIds = Settings->Offer().CompatibleBrandIds;
}

void TFormPOS::FillBrandGrid() {
  const std::vector<recBrand> brands = pos::OfferedBrands(*FormMain->DB, Offer());
  // One row more than there are brands, for the empty row 0: 12 brands fill rows 1 to 12 of 13.
  sgBrand->SetRowCount(static_cast<int>(brands.size()) + 1);
  sgBrand->ClearAll();
  for (std::size_t i = 0; i < brands.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    sgBrand->SetCells(0, row, std::to_string(brands[i].Id));
    sgBrand->SetCells(1, row, brands[i].Name);
  }
  FilterGrid(sgBrand, "", 1);
  sgBrand->SetColWidth(0, 0);
}

// Kept in a member that ShowPrinters passes to each query. It depends on the offer, so it has to
// be built after LoadCompatibleBrandIds, as do the refs below.
void TFormPOS::BuildCompatibleHubs() {
  CompatibleHubs = pos::CompatibleHubs(*FormMain->DB, Offer());
}

void TFormPOS::BuildCompatibleRefs() {
  CompatibleRefs = pos::CompatibleRefs(*FormMain->DB, Offer());
}

void TFormPOS::ShowPrinters() {
  // Building() stays true until the function returns, however it returns, so presses are ignored
  // while the rows change.
  BuildGuard guard(*this);
  RestartNoInputTimer();
  pnlKeys->setParent(tsItem);
  pnlKeys->show();
  TDB61 &db = *FormMain->DB;
  const std::vector<recItem> items =
      pos::ListItems(db, Offer(), ChosenBrand.Id, ByCartridge, CompatibleHubs, CompatibleRefs);

  sgItem->SetRowCount(static_cast<int>(items.size()) + 1);
  sgItem->ClearAll();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const recItem &item = items[i];
    const int row = static_cast<int>(i) + 1;
    const std::string name = db.GetItemName(item);
    sgItem->SetCells(0, row, std::to_string(item.Id));
    // A cartridge with code "12", name "Black" and SKU "X5" shows "12" and "Black (X5)". Without a
    // code the SKU takes column 1. Printers leave that column empty.
    if (ByCartridge && !item.Code.empty()) {
      sgItem->SetCells(1, row, item.Code);
      sgItem->SetCells(2, row, name + " (" + item.SKU + ")");
    } else {
      sgItem->SetCells(1, row, ByCartridge ? item.SKU : std::string());
      sgItem->SetCells(2, row, name);
    }
    sgItem->SetFontStyles(1, row, fsBold);
  }
  // Row 0 is empty and sorts first.
  FormMain->SortGrid(sgItem, ByCartridge ? 1 : 2);
  pnlItem->SetCaption(listcells::FormatOne(db.GetText(ByCartridge ? 50078895 : 50078894), ChosenBrand.Name));
  FitItemColumns();
  FilterGrid(sgItem, "", 1);
  sgItem->SetRowHeight(0, 0);
  ShowPage(pgItem);
  edtItem->SetText("");
  edtItem->SetFocus();
}

void TFormPOS::FitItemColumns() {
  sgItem->AutoSizeColumns(false, 10);
  // Hiding comes after the automatic sizing, which would otherwise give these columns a width
  // again.
  sgItem->SetColWidth(0, 0);
  if (!ByCartridge) sgItem->SetColWidth(1, 0);
}

// Keeps a row when its cell contains every word of the text, in any order: "ab 12" asks for both
// AB and 12. Rows are hidden by height 0, not removed, so row numbers still lead RowId to the
// right record. Empty text shows all rows.
void TFormPOS::FilterGrid(TAdvStringGrid *grid, const std::string &text, int column) {
  const int rowHeight = grid->DefaultRowHeight();
  int sum = 0;
  WorkList.Clear();
  if (!text.empty()) SplitToStrings(UpperCase(text), " ", WorkList);
  for (int r = 1; r < grid->RowCount(); ++r) {
    bool keep = true;
    if (WorkList.Count() > 0) {
      const std::string cell = AlphaNumOnly(grid->Cells(column, r));
      for (const std::string &word : WorkList)
        if (!word.empty() && cell.find(word) == std::string::npos) keep = false;
    }
    grid->SetRowHeight(r, keep ? rowHeight : 0);
    if (keep) sum += rowHeight;
  }
  grid->SetRowHeight(0, 0);
  // The arrows appear only if the kept rows are taller than the grid: at height 400, ten rows of
  // 40 fit exactly and need none, eleven do.
  const bool arrows = grid->height() < sum;
  if (grid == sgItem) {
    ::SetVisible(pnlItemSU, arrows);
    ::SetVisible(pnlItemSD, arrows);
  } else {
    ::SetVisible(pnlBrandSU, arrows);
    ::SetVisible(pnlBrandSD, arrows);
  }
  // An earlier scroll position could lie beyond the rows that are left.
  grid->SetTopRow(1);
  // Nothing is chosen until the customer taps a row.
  grid->SelectRows(0, 0);
}
