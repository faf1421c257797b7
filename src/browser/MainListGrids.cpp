// The list grids of the catalogue screens: their standard look, column
// captions, the item list with its nine columns, sorting and sizing.
#include <QFont>
#include <algorithm>
#include <utility>
#include <vector>

#include "AdvStringGrid.h"
#include "ColorIcons.h"
#include "ListCells.h"
#include "Main.h"
#include "UDB61.h"

namespace {

constexpr std::int32_t kQualifierColourColumn = 99902054;

bool IsPrinter(std::int32_t category) {
  return category >= 145100000 && category <= 145199999;
}
bool IsSupply(std::int32_t category) {
  return category >= 145200000 && category <= 145499999;
}
bool HasDinCarma(std::int32_t category) {
  return category >= 145200000 && category <= 145299999;
}

// Keeps a table's read position and current record across lookups that move it,
// so a caller's own scan of that table goes on where it was.
template <class Table>
class KeepPlace {
 public:
  explicit KeepPlace(Table &table) : table_(table), position_(table.Position()), rec_(table.Rec) {}
  ~KeepPlace() {
    table_.SetPosition(position_);
    table_.Rec = rec_;
  }
  KeepPlace(const KeepPlace &) = delete;
  KeepPlace &operator=(const KeepPlace &) = delete;

 private:
  Table &table_;
  std::int64_t position_;
  decltype(Table::Rec) rec_;
};

}  // namespace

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
  for (int r = 0; r < grid->FixedRows() && r < grid->RowCount(); ++r) grid->SetRowHeight(r, 33);
  grid->SetSelectionColor(Parameter.SelectionColor);
  // The selection colour is a light one: its text stays dark.
  grid->SetSelectionTextColor(clWindowText);
  grid->SetHintShowCells(true);
  grid->SetHintShowLargeText(true);
}

void TFormMain::AddHeaderCell(TAdvStringGrid *grid, const std::string &caption) {
  std::string text;
  if (!caption.empty() && caption[0] == '$') {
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
  if (ItemHeaderCache.empty() || language != ItemHeaderLanguage) {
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

void TFormMain::AddItemRow(TAdvStringGrid *grid, const recItem &item) {
  const bool appended = grid->Tag() > 0;
  if (appended) grid->AddRow();
  const int row = grid->RowCount() - 1;
  try {
    if (!DB) throw Exception("no catalogue");
    if (item.Category != ColourColumnCategory) {
      ColourColumnCategory = item.Category;
      ColourColumnName = DB->GetQualifierName(kQualifierColourColumn, item.Category);
    }
    grid->SetCells(0, row, std::to_string(item.Id));
    grid->SetCells(1, row, std::string());

    const recBrand brand = DB->Brands.GetRecord(item.BrandId);
    grid->SetFontStyles(2, row, 0);
    grid->SetFontColors(2, row, Parameter.MainColor);
    std::string c2 = listcells::Link(item.BrandId, brand.Name);
    if (IsSupply(item.Category)) {
      if (brand.Kind == "OEM")
        c2 += "<BR>Original";
      else if (brand.Kind == "COM")
        c2 += "<BR>" + DB->GetText(99900697);
      else if (brand.Kind == "GRP")
        c2 += "<BR>" + DB->GetText(99900124);
    }
    grid->SetCells(2, row, c2);

    std::string c3 = item.SKU;
    if (!item.Code.empty()) c3 += "<BR><b>" + item.Code + "</b>";
    grid->SetCells(3, row, c3);
    grid->SetFontStyles(3, row, 0);
    grid->SetFontStyles(4, row, 0);

    const std::string name = DB->GetItemName(item);
    std::string c4 = ColourColumnName == "SZ3"
                         ? listcells::ColourIcons(item.SZ3) + " " + listcells::BoldLink(item.Id, name)
                         : listcells::BoldLink(item.Id, name);
    if (IsPrinter(item.Category)) c4 += "<BR>" + DB->GetText(item.Category);
    grid->SetCells(4, row, c4);

    // Group: the first hub with a long text; the last hub examined gives the
    // DIN and Carma numbers of a printer.
    recItem hub;
    hub.Row = -1;
    bool anyRelation = false;
    {
      KeepPlace<dbItem2Item> keep(DB->Relations);
      dbItem2Item &relations = DB->Relations;
      if (relations.Locate(item.Id)) {
        anyRelation = true;
        while (true) {
          const recItem2Item &rel = relations.Rec;
          if (rel.Type == 6 && (rel.Subtype == 1 || rel.Subtype == 8)) {
            hub = DB->Items.GetRecord(rel.Related);
            if (!hub.LongText.empty()) break;
          }
          if (relations.Eof()) break;
          recItem2Item next;
          if (!relations.ReadRecordTo(next) || next.Item != item.Id) break;
          relations.Rec = next;
        }
      }
    }
    std::string c5 = grid->Cells(5, row);
    if (anyRelation) c5 = hub.LongText;
    std::string first, second;
    if (IsPrinter(item.Category)) {
      first = hub.SZ2;
      second = hub.SZ3;
    } else if (HasDinCarma(item.Category)) {
      first = item.SZ4;
      second = item.SZ5;
    }
    std::string extra;
    if (!first.empty()) extra += listcells::Icon(listcells::kIconDin) + " " + first + " ";
    if (!second.empty()) extra += listcells::Icon(listcells::kIconCarma) + " " + second;
    if (!extra.empty()) c5 = "<html>" + c5 + "<BR>" + extra + "</html>";
    grid->SetCells(5, row, c5);
    grid->SetFontStyles(5, row, 0);

    std::string c6;
    const std::string consumables = brand.Kind == "COM" ? ConsumableLinks(item) : std::string();
    if (!consumables.empty())
      c6 = DB->GetText(99901911) + " " + consumables;
    else if (HasOwnBrand())
      c6 = ItemLinks(DB->GetItemComSupplies(item));
    else
      c6 = ItemLinks(item.LinkedIds);
    const std::string ean = DB->GetItemEAN(item);
    if (!ean.empty()) c6 = "<html>" + c6 + "<BR>" + ean + "</html>";
    grid->SetCells(6, row, c6);

    if (HasOwnBrand()) grid->SetCells(7, row, ItemLinks(item.LinkedIds));

    const std::string prefix = std::to_string(item.Category).substr(0, 4);
    grid->SetCells(8, row, prefix + brand.Name + (prefix == "1451" ? item.LongText : item.SKU));
    grid->SetTag(grid->Tag() + 1);
  } catch (...) {
    // A row that cannot be built leaves no trace: an appended row goes, the
    // grid's first data row is emptied again.
    if (appended)
      grid->RemoveRows(row, 1);
    else
      grid->ClearRow(row);
  }
}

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
  if (grid->ColWidth(4) < grid->ColWidth(6))
    grid->SetColWidth(6, (grid->ColWidth(4) + grid->ColWidth(6)) / 2);
  if (HasOwnBrand()) {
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
  // codes, a prefix first. Rows with equal keys keep their order.
  const int first = std::min(grid->FixedRows(), grid->RowCount());
  std::vector<std::string> keys;
  keys.reserve(static_cast<std::size_t>(grid->RowCount() - first));
  for (int r = first; r < grid->RowCount(); ++r) {
    std::string key(listcells::OuterTagContent(grid->CellView(firstColumn, r)));
    key += listcells::OuterTagContent(grid->CellView(secondColumn, r));
    keys.push_back(std::move(key));
  }
  grid->SortByKeys(std::vector<std::string_view>(keys.begin(), keys.end()));
}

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
  if (ids.empty() || !DB) return std::string();
  return listcells::ItemLinks(ids, DB->Items);
}

std::string TFormMain::ConsumableLinks(const recItem &item) {
  if (!DB) return std::string();
  return listcells::ConsumableLinks(DB->GetItemRefs(item), DB->Items);
}
