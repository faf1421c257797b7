// The list grids of the catalogue screens: their standard look, column
// captions, the item list with its nine columns, sorting and sizing.
#include <QFont>
#include <algorithm>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "AdvStringGrid.h"
#include "BuiltRows.h"
#include "ColorIcons.h"
#include "ExchangeOrder.h"
#include "ItemRows.h"
#include "ListCells.h"
#include "Main.h"
#include "UDB61.h"


// Only the font families change here; the sizes are left for StyleGrid. The icon list is shared by
// the grids and built on first use, so a second grid finds it filled.
void TFormMain::InitListGrid(TAdvStringGrid *grid) {
  if (ilColors.isEmpty()) ilColors = coloricons::MakeIconList();
  QFont font = grid->font();
  font.setFamily("Tahoma");
  grid->setFont(font);
  QFont fixed = grid->FixedFont();
  fixed.setFamily("Tahoma");
  grid->SetFixedFont(fixed);
  grid->SetBanding(true, clInfoBk, clWindow);
  grid->SetGridLineColor(clSilver);
  grid->SetGridImages(ilColors);
}

void TFormMain::StyleGrid(TAdvStringGrid *grid) {
  QFont font = grid->font();
  font.setPixelSize(13);
  grid->setFont(font);
  QFont fixed = grid->FixedFont();
  fixed.setPixelSize(13);
  grid->SetFixedFont(fixed);
  // The header height is bounded by both counts, since a grid may hold fewer rows than its number
  // of fixed rows.
  for (int r = 0; r < grid->FixedRows() && r < grid->RowCount(); ++r) grid->SetRowHeight(r, 33);
  grid->SetSelectionColor(Parameter.SelectionColor);
  // The selection colour is a light one: its text stays dark.
  grid->SetSelectionTextColor(clWindowText);
  grid->SetHintShowCells(true);
  grid->SetHintShowLargeText(true);
}

// Puts the caption in the first free place: cell 0, then cell 1, then a new column at the right.
// The grid must therefore start with two columns whose header cells are empty.
void TFormMain::AddHeaderCell(TAdvStringGrid *grid, const std::string &caption) {
  std::string text;
  if (!caption.empty() && caption[0] == '$') {
    // The key is what follows the dollar sign, at most 199 characters: "$ARTIKEL" looks up
    // "ARTIKEL". Without a catalogue the text is empty and becomes the blank below.
    text = DB ? DB->GetTextByName(caption.substr(1, 199)) : std::string();
  } else {
    text = caption;
  }
  // A caption key without text takes its cell all the same, so later captions
  // stay in their columns.
  if (text.empty()) text = " ";
  if (grid->Cells(0, 0).empty()) {
    grid->SetCells(0, 0, text);
  } else if (grid->Cells(1, 0).empty()) {
    grid->SetCells(1, 0, text);
  } else {
    grid->SetColCount(grid->ColCount() + 1);
    grid->SetCells(grid->ColCount() - 1, 0, text);
  }
}

void TFormMain::SetupItemGrid(TAdvStringGrid *grid) {
  StyleGrid(grid);
  // Item lists always show colour icons, however their grid was made.
  if (ilColors.isEmpty()) ilColors = coloricons::MakeIconList();
  grid->SetGridImages(ilColors);
  const std::uint8_t language = DB ? DB->CurrentLanguage() : 0;
  // The captions are looked up only for an empty cache or a changed language; otherwise the stored
  // column count and header row are put back.
  if (ItemHeaderCache.empty() || language != ItemHeaderLanguage) {
    // Back to the state AddHeaderCell counts on. With old captions left in cells 0 and 1, the new
    // ones would be appended behind them. Of the nine captions two fill these cells and seven add
    // columns.
    grid->SetColCount(2);
    grid->SetCells(0, 0, std::string());
    grid->SetCells(1, 0, std::string());
    auto text = [this](std::int32_t id) { return DB ? DB->GetText(id) : std::string(); };
    const std::string links = text(99900495) + "/" + text(99900491);
    AddHeaderCell(grid, "ID");
    AddHeaderCell(grid, "$ARTIKEL");
    AddHeaderCell(grid, "<html>" + text(99900127) + "<BR>" + text(99900962) + "</html>");
    AddHeaderCell(grid, "<html>SKU<BR>Code</html>");
    AddHeaderCell(grid, "<html>" + text(99900104) + "<BR>" + text(50072460) + "</html>");
    AddHeaderCell(grid, "<html>" + text(99900115) + "<BR>DIN Carma</html>");
    if (HasOwnBrand()) {
      AddHeaderCell(grid, "<html>" + OwnBrand.Name + " " + links + "<BR>EAN</html>");
      AddHeaderCell(grid, "<html>OEM " + links + "</html>");
    } else {
      AddHeaderCell(grid, "<html>" + links + "<BR>EAN</html>");
      // The empty caption still takes column 7, so that the next one lands in column 8, the column
      // FinishItemGrid sorts by.
      AddHeaderCell(grid, "");
    }
    AddHeaderCell(grid, "");
    ItemHeaderCache = grid->RowTexts(0);
    ItemHeaderColCount = static_cast<std::uint16_t>(grid->ColCount());
    ItemHeaderLanguage = language;
  } else {
    grid->SetColCount(ItemHeaderColCount);
    grid->SetRowTexts(0, ItemHeaderCache);
  }
  grid->SetColWidth(0, 0);
  if (Parameter.ArticleColumn < 1) grid->SetColWidth(1, 0);
  grid->SetColWidth(7, 0);
}

// Every call sets up its own row builder, so a longer list is better handed to AddItemRows in one
// go.
void TFormMain::AddItemRow(TAdvStringGrid *grid, const recItem &item) {
  AddItemRows(grid, std::span<const recItem>(&item, 1));
}

void TFormMain::AddItemRows(TAdvStringGrid *grid, std::span<const recItem> items) {
  if (items.empty()) return;
  // One element per item, in the same order. Without a catalogue they all stay empty, but the
  // writer still gets them.
  std::vector<std::optional<TItemRowTexts>> rows(items.size());
  if (DB) rows = TItemRowBuilder(*DB, HasOwnBrand(), items).BuildAll(items);
  builtrows::Write<TItemRowTexts>(grid, rows, [&](int row, TItemRowTexts &texts) {
    auto &cells = texts.cells;
    grid->SetCells(0, row, std::move(cells[0]));
    grid->SetCells(1, row, std::string());
    grid->SetFontStyles(2, row, 0);
    grid->SetFontColors(2, row, Parameter.MainColor);
    grid->SetCells(2, row, std::move(cells[2]));
    grid->SetCells(3, row, std::move(cells[3]));
    grid->SetFontStyles(3, row, 0);
    grid->SetFontStyles(4, row, 0);
    grid->SetCells(4, row, std::move(cells[4]));
    // Without a relation the text already in the cell is kept as the upper line. "A" with dinCarma
    // "B" becomes "<html>A<BR>B</html>"; with an empty dinCarma the text goes in unwrapped.
    std::string c5 = texts.hasRelation ? std::move(cells[5]) : grid->Cells(5, row);
    if (!texts.dinCarma.empty()) c5 = "<html>" + c5 + "<BR>" + texts.dinCarma + "</html>";
    grid->SetCells(5, row, std::move(c5));
    grid->SetFontStyles(5, row, 0);
    grid->SetCells(6, row, std::move(cells[6]));
    if (HasOwnBrand()) grid->SetCells(7, row, std::move(cells[7]));
    grid->SetCells(8, row, std::move(cells[8]));
  });
}

// To be called once the rows are in. Automatic sizing runs first, so that the widths set
// afterwards, zero for the hidden columns among them, have the last word.
void TFormMain::FinishItemGrid(TAdvStringGrid *grid) {
  grid->AutoSizeCells(true, 0, 0);
  SortGrid(grid, 8);
  if (!HasOwnBrand()) {
    grid->SetColWidth(7, 0);
    grid->SetStretchColumn(6);
  } else {
    grid->SetStretchColumn(7);
  }
  if (grid->FixedRows() > 0) grid->SetRowHeight(0, 33);
  grid->SetColWidth(0, 0);
  if (Reseller > 65534) grid->SetColWidth(1, 0);
  grid->SetColWidth(8, 0);
  grid->SetTopRow(grid->FixedRows());
  // A column 6 wider than column 4 is cut back to the mean of both: widths 100 and 200 give 150. A
  // narrower one is left alone.
  if (grid->ColWidth(4) < grid->ColWidth(6))
    grid->SetColWidth(6, (grid->ColWidth(4) + grid->ColWidth(6)) / 2);
  if (HasOwnBrand()) {
    // One filled cell is enough to keep column 7, so the search stops there. A grid without data
    // rows counts as having none, and the column shrinks to one pixel.
    bool any = false;
    for (int r = grid->FixedRows(); r < grid->RowCount() && !any; ++r) any = !grid->Cells(7, r).empty();
    if (!any) grid->SetColWidth(7, 1);
  }
}

void TFormMain::SortGrid(TAdvStringGrid *grid, int column) {
  grid->SortByColumn(column);
}

std::string TFormMain::StripOuterTag(const std::string &text) {
  return listcells::StripOuterTag(text);
}

void TFormMain::SortRowsByColumns(TAdvStringGrid *grid, int firstColumn, int secondColumn) {
  // One key per row, built once; compared as bytes (unsigned char): character
  // codes, a prefix first. Equal keys end where the exchange sort leaves them.
  const int first = std::min(grid->FixedRows(), grid->RowCount());
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(grid->RowCount() - first));
  for (int r = first; r < grid->RowCount(); ++r) {
    std::string key(listcells::OuterTagContent(grid->CellView(firstColumn, r)));
    key += listcells::OuterTagContent(grid->CellView(secondColumn, r));
    keys.push_back(std::move(key));
  }
  // The views point into keys, which must stay alive and unchanged until the order is worked out.
  std::vector<int> order = ExchangeSortOrder(std::vector<std::string_view>(keys.begin(), keys.end()));
  // The order counts from the first data row, the grid from its top: with one fixed row, {1, 0}
  // becomes {2, 1}.
  for (int &r : order) r += first;
  grid->ReorderRows(order);
}

// Panel height less grid height is the room the panel needs around the grid, and it is kept. A
// panel of 200 with a grid of 180 and rows totalling 100 becomes 200 - 180 + 100 + 4 = 124, plus
// the scroll bar if one is shown. Row heights are added one by one because header rows can be
// taller.
void TFormMain::FitPanelToGrid(TAdvStringGrid *grid, QWidget *panel) {
  int rows = 0;
  for (int r = 0; r < grid->RowCount(); ++r) rows += grid->RowHeight(r);
  int height = panel->height() - grid->height() + rows + 4;
  if (grid->HorizontalScrollBarShown()) height += grid->HorizontalScrollBarHeight();
  ::SetHeight(panel, height);
}

std::string TFormMain::ColourIcons(const std::string &codes) const {
  return listcells::ColourIcons(codes);
}

std::vector<std::uint8_t> TFormMain::ColourCodeIndexes(const std::string &codes) const {
  return listcells::ColourCodeIndexes(codes);
}

std::string TFormMain::ItemLinks(const std::string &ids) {
  // Both cases give an empty text, so a caller can put the result in a cell without checking for a
  // catalogue first.
  if (ids.empty() || !DB) return std::string();
  return listcells::ItemLinks(ids, DB->Items);
}

std::string TFormMain::ConsumableLinks(const recItem &item) {
  if (!DB) return std::string();
  return listcells::ConsumableLinks(DB->GetItemRefs(item), DB->Items);
}
