/*
 * Lists the products of one category, narrowed by brand or by words. Init sets up the columns,
 * fills the brand list and triggers the first listing through sgBrandClick; later listings come
 * from a click on a brand or from the filter's timer. Both go through FillList, which tests the
 * candidates in slices, gathers the shared brand data, builds the rows in slices and passes them
 * to WriteRows and FinishList. A slice writes only to its own indexes of vectors sized beforehand,
 * so the rows keep the catalogue's order and need no lock.
 */
#include "UFormCategory.h"

#include <array>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>

#include "AdvStringGrid.h"
#include "Ansi.h"
#include "BuiltRows.h"
#include "ListCells.h"
#include "ListPageFrame.h"
#include "Main.h"
#include "PagePrint.h"
#include "Seams.h"
#include "UDB61.h"
#include "UFormItem.h"
#include "UFormSeek.h"
#include "UTools.h"
#include "WordFilter.h"
#include "platform/core/SysUtils.h"

namespace {

// Both ends belong to the range: 145199999 passes, 145200000 does not. FinishList chooses its sort
// columns by this.
bool IsPrinterCategory(std::int32_t code) {
  return code >= 145100000 && code <= 145199999;
}

}  // namespace

TFormCategory::TFormCategory(QWidget *owner) : TListPage(owner) {
  setObjectName("FormCategory");
  SetClientSize(800, 560);

  CreatePageTitleBar(32);
  pnlColor = new TPanel(pnlTop);
  pnlColor->setObjectName("pnlColor");
  ::SetBounds(pnlColor, 13, 13, 21, 21);
  pnlColor->SetColor(clWhite);
  // Beneath the icons, above the title, as they were laid out.
  pnlColor->raise();
  imgPrint->raise();
  imgExt->raise();

  const TListPageFrame frame = CreateListPageFrame(this, "pnl", 240, true);
  pnl = AdoptFrame(frame);
  // Any change of the text starts the pause: Delete, cut and paste type no
  // character.
  edtFilter->OnChange = [this] { edtFilterChange(); };
  edtFilter->OnKeyPress = [this](QChar &key) { edtFilterKeyPress(key); };
  sgBrand = CreateLeftList(pnlLeft, "sgBrand");
  // Tab goes down the left side before the list: the list was made first.
  QWidget::setTabOrder(sgBrand, sg);
  sgBrand->OnClick = [this](TAdvStringGrid *) { sgBrandClick(); };
  sgBrand->OnMouseMove = [this](TAdvStringGrid *, Qt::KeyboardModifiers shift, int x, int y) {
    sgBrandMouseMove(shift, x, y);
  };
  tmrSeek->OnTimer = [this] { tmrSeekTimer(); };
}

void TFormCategory::Init(const recItem &category) {
  TWaitCursor wait;
  CategoryItem = category;
  TDB61 &db = *FormMain->DB;
  const TApplicationParameter &param = FormMain->Parameter;

  FormMain->StyleTitleBar(lblTitle, imgPrint, imgExt);
  sp1->SetColor(LightenColor(param.MainColor, 50));
  sp2->SetColor(LightenColor(param.MainColor, 50));
  FormMain->StyleGrid(sg);
  FormMain->StyleGrid(sgBrand);
  pnl->SetColor(param.PanelColor);
  pnlTop->SetColor(param.PanelColor);
  pnlLeft->SetColor(param.PanelColor);
  pnlItem->SetColor(param.PanelColor);
  pnlFilter->SetColor(LightenColor(param.MainColor, 30));

  if (!FormItem) FormItem = CreateItemPanel(this, pnlItem);

  lblTitle->SetCaption(db.GetTextByName("KATEGORIE") + " " + CategoryItem.LongText);
  SetCaption(CategoryItem.LongText);

  // The nine columns must keep the order of the cells in BuildCategoryRow, since filling, hiding
  // and sorting address them by number.
  FormMain->AddHeaderCell(sg, "ID");
  FormMain->AddHeaderCell(sg, "$ARTIKEL");
  FormMain->AddHeaderCell(sg, db.GetText(99900127));
  FormMain->AddHeaderCell(sg, "OEM");
  FormMain->AddHeaderCell(sg, "Code");
  FormMain->AddHeaderCell(sg, db.GetText(99900104));
  FormMain->AddHeaderCell(sg, "EAN");
  FormMain->AddHeaderCell(sg, db.GetText(99900495) + "/" + db.GetText(99900491));
  FormMain->AddHeaderCell(sg, "");

  // Brands with products of exactly this category. A brand without a record
  // has an empty name; it still gets a row of its own.
  std::set<std::int32_t> brands;
  for (std::int64_t pos : db.ProductsOfCategory(CategoryItem.Id)) {
    recItemView item;
    db.Items.ReadViewAt(pos, item);
    // The insertion fails for a brand already seen, so each gets one row, made at its first
    // product.
    if (!brands.insert(item.BrandId).second) continue;
    // The first brand takes the row the grid starts with; the set already counts the current
    // brand, hence the test for more than one.
    if (brands.size() > 1) sgBrand->AddRow();
    const int row = sgBrand->RowCount() - 1;
    sgBrand->SetCells(0, row, db.BrandOf(item.BrandId).Name);
    sgBrand->SetCells(1, row, std::to_string(item.BrandId));
  }
  FormMain->SortGrid(sgBrand, 0);
  sgBrand->SetColWidth(1, 0);
  // Selected after sorting, so that the first listing belongs to the first brand by name.
  // sgBrandClick reads this selection.
  sgBrand->SelectRows(0, 1);
  sgBrandClick();
}

void TFormCategory::sgBrandClick() {
  // Cleared before the timer is stopped: a change of the text can start tmrSeek through
  // edtFilterChange, and the reverse order would leave it running.
  edtFilter->SetText("");
  // Emptied here, the edit has no filter to run.
  tmrSeek->SetEnabled(false);
  const int row = sgBrand->Selection().Top;
  Subtitle = sgBrand->Cells(0, row);
  // An empty brand list (a category without products of its own) has no id:
  // the fill over every brand finds nothing either.
  std::int32_t brandId = -1;
  // Set to -1 again so that a failed conversion cannot leave another value; FillList takes -1 as
  // no limit on the brand.
  if (!TryStrToInt(sgBrand->Cells(1, row), brandId)) brandId = -1;
  FillList(brandId, TWordFilter());
  FocusList();
}

void TFormCategory::sgBrandMouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  FormMain->sgMouseMove(sgBrand, shift, x, y);
}

namespace {

using TCategoryRow = std::array<std::string, 9>;

// What the rows of a fill share, read on the GUI thread: the catalogue's
// lookups that keep caches run there only.
struct TCategoryRowShared {
  // An empty entry marks a brand whose lookup threw. BuildCategoryRow leaves out the products of
  // such a brand, and the rest of the fill goes on.
  std::unordered_map<std::int32_t, std::optional<recBrand>> brands;
  std::string supplies;

  // The ids come one per kept product and repeat. Only the first of each is fresh, so 300 products
  // of 4 brands cost 4 lookups.
  TCategoryRowShared(TDB61 &db, std::span<const std::int32_t> brandIds) {
    supplies = db.GetText(99901911);
    for (std::int32_t id : brandIds)
      if (auto [it, fresh] = brands.try_emplace(id); fresh) {
        try {
          it->second = db.BrandOf(id);
        } catch (...) {
        }
      }
  }
};

// Any thread. Empty where a damaged link list stops the row: it is left out.
std::optional<TCategoryRow> BuildCategoryRow(const TDB61 &db, const TCategoryRowShared &shared,
                                             const recItem &item) {
  // Any exception ends here as an empty row, so one damaged product cannot break off the slice
  // that builds it.
  try {
    const auto brand = shared.brands.find(item.BrandId);
    if (brand == shared.brands.end() || !brand->second) return std::nullopt;
    const std::string name = db.GetItemName(item);
    const std::string consumables = listcells::ConsumableLinks(db.GetItemRefs(item), db.Items);
    // Supplies take precedence: the product's own links are shown only when its reference line
    // yields no supplies.
    std::string links = consumables.empty() ? listcells::ItemLinks(item.LinkedIds, db.Items)
                                            : shared.supplies + " " + consumables;
    // The plain name in the last cell is the hidden sort key for printers; the visible name cell
    // holds a link instead.
    return TCategoryRow{std::to_string(item.Id),
                        std::string(),
                        listcells::Link(item.BrandId, brand->second->Name),
                        item.SKU,
                        item.Code,
                        listcells::Link(item.Id, name),
                        db.GetItemEAN(item),
                        std::move(links),
                        name};
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

// Works in two passes, so that full records are read and rows built only for products that passed
// the tests. With brandId -1 the brand is not tested.
void TFormCategory::FillList(std::int32_t brandId, const TWordFilter &filter) {
  TWaitCursor wait;
  TDB61 &db = *FormMain->DB;
  ClearList(sg);
  const dbItem &items = db.Items;
  const std::span<const std::int32_t> positions = db.ProductsOfCategory(CategoryItem.Id);
  // Tested in place; only the rows kept are decoded.
  std::vector<std::int32_t> keptBrand(positions.size());
  // Chars rather than bools: a vector of bool packs several flags into one byte, and slices
  // running side by side could then overwrite each other's neighbours.
  std::vector<char> kept(positions.size(), 0);
  builtrows::ForSlices(positions.size(), [&](std::size_t from, std::size_t to) {
    // Declared inside the slice, so no two slices share the record they read into.
    recItemView candidate;
    for (std::size_t i = from; i < to; ++i) {
      if (std::int64_t at = positions[i]; !items.ReadViewAt(at, candidate)) continue;
      if (brandId > -1 && candidate.BrandId != brandId) continue;
      if (!PassesWordFilter(db, candidate, filter)) continue;
      kept[i] = 1;
      keptBrand[i] = candidate.BrandId;
    }
  });
  std::vector<std::int64_t> keptAt;
  std::vector<std::int32_t> brandIds;
  // Gathered in index order: flags 1, 0, 0, 1, 1 give the positions at 0, 3 and 4, however the
  // slices were run. Both lists stay in step.
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (kept[i]) keptAt.push_back(positions[i]), brandIds.push_back(keptBrand[i]);

  // Must be complete before the second pass starts, because the slices only read it.
  const TCategoryRowShared shared(db, brandIds);
  std::vector<std::optional<TCategoryRow>> rows(keptAt.size());
  builtrows::ForSlices(keptAt.size(), [&](std::size_t from, std::size_t to) {
    recItem item;
    for (std::size_t i = from; i < to; ++i) {
      std::int64_t at = keptAt[i];
      items.ReadRecordAt(at, item);
      rows[i] = BuildCategoryRow(db, shared, item);
    }
  });
  WriteRows(rows);
  FinishList(sg);
}

// Goes through the same builder and writer as a fill, so a single row gets the same cells and
// colour.
void TFormCategory::AddRow(const recItem &item) {
  TDB61 &db = *FormMain->DB;
  const TCategoryRowShared shared(db, std::span<const std::int32_t>(&item.BrandId, 1));
  std::vector<std::optional<TCategoryRow>> rows{BuildCategoryRow(db, shared, item)};
  WriteRows(rows);
}

void TFormCategory::WriteRows(std::vector<std::optional<TCategoryRow>> &rows) {
  builtrows::Write<TCategoryRow>(sg, rows, [this](int row, TCategoryRow &cells) {
    // Moves the strings out of the rows, so the caller must not use their cells afterwards. The 9
    // has to match the size of TCategoryRow.
    for (int c = 0; c < 9; ++c) sg->SetCells(c, row, std::move(cells[static_cast<std::size_t>(c)]));
    sg->SetRowColor(row, clWhite);
  });
}

void TFormCategory::FinishList(TAdvStringGrid *grid) {
  grid->SetStretchColumn(7);
  // Sized before the columns below are set to zero width, as sizing them later could make them
  // visible again.
  grid->AutoSizeCells(true, 2, 0);
  if (FormMain->Reseller > 65534) grid->SetColWidth(1, 0);
  grid->SetColWidth(0, 0);
  grid->SetColWidth(8, 0);
  // Printers are sorted by brand and then by plain name, other products by brand and then by the
  // SKU in column 3.
  if (IsPrinterCategory(CategoryItem.Id))
    FormMain->SortRowsByColumns(grid, 2, 8);
  else
    FormMain->SortRowsByColumns(grid, 2, 3);
  grid->SelectRows(1, 1);
  sgClick();
}

void TFormCategory::edtFilterChange() {
  tmrSeek->SetEnabled(false);
  tmrSeek->SetEnabled(true);
}

void TFormCategory::edtFilterKeyPress(QChar &key) {
  // Character 13 is the carriage return of the Enter key; it runs the filter without waiting for
  // the timer.
  if (key == QChar(13)) tmrSeekTimer();
}

void TFormCategory::tmrSeekTimer() {
  tmrSeek->SetEnabled(false);
  // Blanks or signs alone leave the list as an emptied edit does.
  const TWordFilter filter = TypedWordFilter(edtFilter->Text());
  // The words are searched in all brands of the category, not only in the one selected on the
  // left.
  if (!filter.Empty()) FillList(-1, filter);
  FocusList();
}
