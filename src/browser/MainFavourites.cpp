// The user's corner of the left panel: favourite brands and resellers, the
// ignored brands, the lookup entries and the hover underline of link grids.
#include <algorithm>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "ListCells.h"
#include "Tabs.h"
#include "Main.h"
#include "UDB61.h"
#include "UFormWizard.h"
#include "UGetBrand.h"
#include "UTools.h"
#include "platform/core/Registry.h"

namespace {

// The comma text of a list holding one empty text: an emptied favourites list.
const std::string kEmptyMarker = "\"\"";

int FindInColumn(const TAdvStringGrid *grid, int column, const std::string &text) {
  for (int r = 0; r < grid->RowCount(); ++r)
    if (grid->Cells(column, r) == text) return r;
  return -1;
}

std::string ColumnCommaText(const TAdvStringGrid *grid, int column) {
  TStringList list;
  for (const std::string &s : grid->ColTexts(column)) list.Add(s);
  return list.CommaText();
}

// A list holds an entry when its first row has an id.
bool HasEntries(const TAdvStringGrid *grid) {
  return !grid->Cells(1, 0).empty();
}

// Adds every piece of a comma list not yet in the id column; nameOf(id, bold,
// name) gives the name cell and whether it is bold, or false for an entry
// that is not shown.
template <class NameOf>
void AddPieces(TAdvStringGrid *grid, TStringList &pieces, const std::string &list, NameOf nameOf) {
  SplitToStrings(list, ",", pieces);
  for (const std::string &piece : pieces) {
    if (FindInColumn(grid, 1, piece) >= 0) continue;
    const std::int32_t id = StrToInt(piece);  // before any row changes
    bool bold = false;
    std::string name;
    if (!nameOf(id, bold, name)) continue;
    int row = 0;
    if (HasEntries(grid)) {
      grid->AddRow();
      row = grid->RowCount() - 1;
    }
    grid->ClearRow(row);
    grid->SetCells(0, row, name);
    grid->SetCells(1, row, piece);
    grid->SetFontStyles(0, row, bold ? TAdvStringGrid::StyleBold : 0);
  }
}

// A favourites list as it stood before a change: put back when the change
// cannot be stored, so that the list, the page's link and the settings agree.
class SavedRows {
 public:
  explicit SavedRows(const TAdvStringGrid *grid) : row_(grid->Row()), topRow_(grid->TopRow()) {
    for (int r = 0; r < grid->RowCount(); ++r)
      rows_.push_back({grid->Cells(0, r), grid->Cells(1, r), grid->FontStyles(0, r)});
  }
  void RestoreInto(TAdvStringGrid *grid) const {
    grid->SetRowCount(static_cast<int>(rows_.size()));
    for (int r = 0; r < grid->RowCount(); ++r) {
      const Row &row = rows_[static_cast<std::size_t>(r)];
      grid->ClearRow(r);
      grid->SetCells(0, r, row.name);
      grid->SetCells(1, r, row.id);
      grid->SetFontStyles(0, r, row.styles);
    }
    grid->SetRow(std::min(row_, grid->RowCount() - 1));
    grid->SetTopRow(topRow_);
  }

 private:
  struct Row {
    std::string name, id;
    unsigned styles;
  };
  std::vector<Row> rows_;
  int row_, topRow_;
};

void RemoveEntry(TAdvStringGrid *grid, std::int32_t id) {
  const int row = FindInColumn(grid, 1, std::to_string(id));
  if (row < 0) return;
  if (grid->RowCount() > 1)
    grid->RemoveRows(row, 1);
  else
    grid->ClearRow(row);
}

// The three lists live in the settings, which another running copy may change
// too: each change adds or removes only its own ids against what the file holds
// now, inside the locked write. mine is this copy's list after the change: its
// order is kept (the order of the grid), the other copy's ids follow, and it
// stands in for a value that is missing or holds nothing but damaged pieces.
void MergeListSetting(const std::string &name, const std::string &add, const std::string &remove,
                      const std::string &mine, bool emptyMarker) {
  UpdateSetting(name, [&](const std::string *current) {
    TStringList stored, own, pieces, merged;
    if (current) stored.SetCommaText(*current);
    const bool emptyList = current && *current == (emptyMarker ? kEmptyMarker : std::string());
    const bool holdsId =
        std::any_of(stored.begin(), stored.end(), [](const std::string &id) { return IsInteger(id); });
    if (!emptyList && !holdsId) stored.SetCommaText(mine);
    own.SetCommaText(mine);
    SplitToStrings(add, ",", pieces);
    for (const std::string &piece : pieces) stored.Add(piece);
    // Only ids count: the empty marker and damaged pieces are dropped.
    const auto keep = [&](const std::string &id) {
      return IsInteger(id) && id != remove && stored.IndexOf(id) >= 0 && merged.IndexOf(id) < 0;
    };
    for (const std::string &id : own)
      if (keep(id)) merged.Add(id);
    for (const std::string &id : stored)
      if (keep(id)) merged.Add(id);
    if (merged.Count() == 0) return emptyMarker ? kEmptyMarker : std::string();
    return merged.CommaText();
  });
}

// A change the settings cannot take (a read-only settings folder, a full disk)
// is taken back, so that the list shows what the next start shows, and the
// caller hears why. The load keeps what it read (keepShown): its lists come
// from the settings, and storing them back only tidies them.
template <class Store, class Refit>
void StoreOrRestore(bool keepShown, const SavedRows &before, TAdvStringGrid *grid, Store store, Refit refit) {
  try {
    store();
  } catch (const ERegistryException &) {
    if (keepShown) return;
    before.RestoreInto(grid);
    refit();
    throw;
  }
}

}  // namespace

bool TFormMain::IsFavouriteBrand(std::int32_t id) const {
  return sgFavBrand && FindInColumn(sgFavBrand, 1, std::to_string(id)) >= 0;
}

bool TFormMain::IsFavouriteReseller(std::int32_t id) const {
  return sgFavRes && FindInColumn(sgFavRes, 1, std::to_string(id)) >= 0;
}

bool TFormMain::IsIgnoredBrand(std::int32_t id) const {
  return IgnoredBrands && IgnoredBrands->IndexOf(std::to_string(id)) >= 0;
}

void TFormMain::AddFavouriteBrands(const std::string &list) {
  if (list == kEmptyMarker) return;
  if (!WorkList) WorkList = std::make_unique<TStringList>();
  const SavedRows before(sgFavBrand);
  AddPieces(sgFavBrand, *WorkList, list, [this](std::int32_t id, bool &bold, std::string &name) {
    // A brand the catalogue no longer holds is not shown; the setting keeps it
    // (the list is merged with what it holds), so a later catalogue shows it again.
    if (!DB || DB->Brands.RunStart(id) < 0) return false;
    const recBrand brand = DB->Brands.GetRecord(id);
    if (brand.Id != id) return false;
    bold = Parameter.OwnBrand > 0 && brand.Id == Parameter.OwnBrand;
    name = brand.Name;
    return true;
  });
  SortGrid(sgFavBrand, 0);
  sgFavBrand->SetColWidth(1, 0);
  SetFavouriteBrandsHeight();
  StoreOrRestore(
      loadingLists_, before, sgFavBrand,
      [&] { MergeListSetting("favourite brand", list, "", ColumnCommaText(sgFavBrand, 1), true); },
      [this] { SetFavouriteBrandsHeight(); });
}

void TFormMain::RemoveFavouriteBrand(std::int32_t id) {
  const SavedRows before(sgFavBrand);
  RemoveEntry(sgFavBrand, id);
  SetFavouriteBrandsHeight();
  StoreOrRestore(
      false, before, sgFavBrand,
      [&] {
        MergeListSetting("favourite brand", "", std::to_string(id), ColumnCommaText(sgFavBrand, 1), true);
      },
      [this] { SetFavouriteBrandsHeight(); });
}

void TFormMain::AddFavouriteResellers(const std::string &list) {
  const SavedRows before(sgFavRes);
  try {
    if (!WorkList) WorkList = std::make_unique<TStringList>();
    if (list != kEmptyMarker) {
      AddPieces(sgFavRes, *WorkList, list, [this](std::int32_t id, bool &, std::string &name) {
        // As with the brands: a reseller the catalogue no longer holds is not
        // shown, and the setting keeps it for a later catalogue.
        if (!DB) return false;
        const recReseller reseller = DB->Resellers.GetRecord(id);
        if (id == 0 || reseller.Id != id) return false;
        name = reseller.Name;
        return true;
      });
    }
    SetFavouriteResellersHeight();
    SortGrid(sgFavRes, 0);
    sgFavRes->SetColWidth(1, 0);
  } catch (...) {
    // A damaged reseller list is passed over with the rest of it.
    return;
  }
  // A list that cannot be stored is no damaged list: the user hears of it,
  // as with the brands.
  StoreOrRestore(
      loadingLists_, before, sgFavRes,
      [&] {
        MergeListSetting("favourite reseller", list == kEmptyMarker ? std::string() : list, "",
                         ColumnCommaText(sgFavRes, 1), true);
      },
      [this] { SetFavouriteResellersHeight(); });
}

void TFormMain::RemoveFavouriteReseller(std::int32_t id) {
  const SavedRows before(sgFavRes);
  RemoveEntry(sgFavRes, id);
  SetFavouriteResellersHeight();
  StoreOrRestore(
      false, before, sgFavRes,
      [&] {
        MergeListSetting("favourite reseller", "", std::to_string(id), ColumnCommaText(sgFavRes, 1), true);
      },
      [this] { SetFavouriteResellersHeight(); });
}

void TFormMain::AddIgnoredBrand(std::int32_t id) {
  if (!IgnoredBrands) IgnoredBrands = std::make_unique<TStringList>();
  if (IsIgnoredBrand(id)) return;
  IgnoredBrands->Add(std::to_string(id));
  try {
    MergeListSetting("ignore brand", std::to_string(id), "", IgnoredBrands->CommaText(), false);
  } catch (const ERegistryException &) {
    // Not stored: the brand is not ignored, here as after a restart.
    IgnoredBrands->Delete(IgnoredBrands->IndexOf(std::to_string(id)));
    throw;
  }
}

void TFormMain::RemoveIgnoredBrand(std::int32_t id) {
  if (!IgnoredBrands) return;
  const int index = IgnoredBrands->IndexOf(std::to_string(id));
  if (index < 0) return;
  IgnoredBrands->Delete(index);
  try {
    MergeListSetting("ignore brand", "", std::to_string(id), IgnoredBrands->CommaText(), false);
  } catch (const ERegistryException &) {
    IgnoredBrands->Insert(index, std::to_string(id));
    throw;
  }
}

void TFormMain::SetFavouriteBrandsHeight() {
  ::SetHeight(pnlFavB, sgFavBrand->RowCount() * sgFavBrand->DefaultRowHeight() + 6);
}

void TFormMain::SetFavouriteResellersHeight() {
  int height = HasEntries(sgFavRes) ? sgFavRes->RowCount() * sgFavRes->DefaultRowHeight() + 4 : 0;
  // So many resellers that they would run past the column's foot, the last
  // of them and every favourite brand out of reach: they take at most half
  // the room below the Favourites entry and scroll there.
  if (pnlLeft && pnlFav)
    height = std::min(height, std::max(0, (pnlLeft->height() - pnlFav->y() - pnlFav->height()) / 2));
  ::SetHeight(pnlFavR, height);
  // The brands' panel below has moved (not grown): its list ends at the
  // column's edge again.
  FitFavouriteBrandGrid();
}

std::string TFormMain::IgnoreBrandCaption(const recBrand &brand) {
  if (brand.Id == Parameter.OwnBrand) return std::string();
  if (brand.Kind != "COM") return std::string();
  const std::int32_t format = IsIgnoredBrand(brand.Id) ? 50074240 : 50074239;
  return listcells::FormatOne(DB ? DB->GetText(format) : std::string(), brand.Name);
}

void TFormMain::lblBrandsClick() {
  if (!BrandLookup || !DB) return;
  const QPoint at = lblBrands->mapToGlobal(QPoint(lblBrands->x(), lblBrands->y()));
  BrandLookup->PlaceInWorkArea(at);
  if (BrandLookup->ShowModal() == mrOk) OpenBrandPage(DB->Brands.GetRecord(BrandLookup->SelectedId));
}

void TFormMain::lblResellerClick() {
  if (!ResellerLookup || !DB) return;
  const QPoint at = lblReseller->mapToGlobal(QPoint(lblReseller->x(), lblReseller->y()));
  ResellerLookup->PlaceInWorkArea(at);
  if (ResellerLookup->ShowModal() == mrOk)
    OpenResellerPage(DB->Resellers.GetRecord(ResellerLookup->SelectedId));
}

TFormWizard *TFormMain::Wizard() {
  if (!FormWizard) FormWizard = new TFormWizard(this);
  return FormWizard;
}

void TFormMain::sgFavBrandClick() {
  // An empty list fails here with the conversion message.
  const std::int32_t id = StrToInt(sgFavBrand->Cells(1, sgFavBrand->Row()));
  if (!DB) return;
  TFormWizard *wizard = Wizard();
  const QPoint at = pc->mapToGlobal(QPoint(0, 0));
  wizard->SetBounds(at.x(), at.y(), wizard->Width(), pnlLeft->height());
  wizard->ShowBrand(id);
  wizard->Show();
}

void TFormMain::sgFavResClick() {
  const std::int32_t id = StrToInt(sgFavRes->Cells(1, sgFavRes->Row()));
  if (!DB) return;
  OpenResellerPage(DB->Resellers.GetRecord(id));
}

void TFormMain::pnlAZClick(TPanel *sender) {
  if (!DB) return;
  const std::string caption = QStringToAnsi(sender->Caption());
  TFormWizard *wizard = Wizard();
  const QPoint at = pnlLeft->mapToGlobal(QPoint(0, 0));
  wizard->SetBounds(at.x(), at.y(), wizard->Width(), pnlLeft->height());
  wizard->ShowLetter(caption.substr(0, 1));
  wizard->Show();
}

void TFormMain::sgMouseMove(TAdvStringGrid *grid, Qt::KeyboardModifiers, int x, int y) {
  try {
    int col = -1, row = -1;
    if (!grid->MouseToCell(x, y, col, row)) return;
    UnderlineRow(grid, row);
  } catch (...) {
  }
}

void TFormMain::UnderlineRow(TAdvStringGrid *grid, int row) {
  try {
    grid->SetFontStyles(0, grid->Tag(), 0);
    grid->SetFontStyles(0, row, TAdvStringGrid::StyleUnderline);
    grid->SetTag(row);
  } catch (...) {
  }
}
