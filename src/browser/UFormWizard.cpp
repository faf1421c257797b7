/*
 * Runs a small window that leads from a letter to a brand, then to a series or category, and at
 * last to an item page. The notebook holds these steps as pages 0 to 2; each choice fills the next
 * list and calls ShowPage. Rows carry their id in hidden column 1, and the click handlers read it
 * back from there. An opening starts with ShowLetter or ShowBrand, which call Prepare and set
 * StartPage, the page where going back closes the window. ItemBrandId, set by FillBrand, decides
 * whose items the later steps list.
 */
#include "UFormWizard.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>
#include <vector>

#include "AdvStringGrid.h"
#include "Main.h"
#include "PageTitleBar.h"
#include "Seams.h"
#include "Tabs.h"
#include "UDB61.h"
#include "UFormIndex.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace {

// Category of the Type 1 items that FillBrand lists as series.
constexpr std::int32_t kKindSeries = 2007;
// Relation type that ties an item to its series: Item is the member, Related the series.
constexpr std::uint8_t kRelationSeries = 7;
// Relation subtype that leads from an alias brand to the brand whose items it shows.
constexpr std::uint8_t kSubtypeAlias = 6;

// Both ends count as printers. CategorySelected shows such items by their long text and others by
// SKU and code.
bool IsPrinterCategory(std::int32_t code) {
  return code >= 145100000 && code <= 145199999;
}

// The series and item lists act on the release of the left button over one
// of their rows: a right click, or a click on the empty space below the last
// row, would otherwise open the row that happens to be selected.
bool ReleasedOnARow(const TAdvStringGrid *grid, Qt::MouseButton button, int x, int y) {
  int col = -1, row = -1;
  return button == Qt::LeftButton && grid->MouseToCell(x, y, col, row);
}

// Draws a left arrow on a transparent ground: a shaft and two barbs that meet at (8, 16).
QImage BackIcon() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(0x60, 0x60, 0x60), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(8, 16, 24, 16);
  p.drawLine(8, 16, 15, 9);
  p.drawLine(8, 16, 15, 23);
  return image;
}

// The sort key is kept apart from the text because the text of a supply starts with markup and
// icons, which would otherwise decide the order.
struct Row {
  std::string key;  // what the row sorts by
  std::string text;
  std::int32_t id;
};

// Rows with equal keys keep the order in which the table gave them. Keys compare byte by byte, so
// capitals come before small letters.
void SortRows(std::vector<Row> &rows) {
  std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.key < b.key; });
}

}  // namespace

TFormWizard::TFormWizard(QWidget *owner) : TForm(owner) {
  setObjectName("FormWizard");
  SetCaption("Wizard");
  SetBorderStyle(bsToolWindow);
  SetClientSize(264, 484);
  SetMinSize(272, 100);
  setMaximumWidth(333);
  OnKeyUp = [this](int &key, Qt::KeyboardModifiers shift) { FormKeyUp(key, shift); };
  OnDeactivate = [this] { FormDeactivate(); };

  TTitleBarLayout bar;
  bar.left = 44;
  bar.top = 8;
  bar.rightMargin = 4;
  bar.height = 30;
  bar.indent = 40;
  bar.icons = false;
  const TTitleBar title = CreateTitleBar(this, "pnlTop", bar);
  pnlTop = title.panel;
  pnlTop->SetColor(clWhite);
  lblTitle = title.title;
  imgBack = new TImage(pnlTop);
  imgBack->setObjectName("imgBack");
  ::SetBounds(imgBack, 7, 6, 32, 32);
  imgBack->SetPicture(BackIcon());
  ::SetCursor(imgBack, crHandPoint);
  imgBack->OnClick = [this] { imgBackClick(); };
  pnlLetter = new TPanel(pnlTop);
  pnlLetter->setObjectName("pnlLetter");
  ::SetBounds(pnlLetter, 52, 12, 21, 21);
  pnlLetter->Font().SetStyle(fsBold);
  pnlLetter->Font().SetColor(clWhite);

  nb = new TPageControl(this);
  nb->setObjectName("nb");
  // Without visible tabs the user cannot jump to a page whose list has not been filled; the steps
  // change only in code.
  nb->SetTabHeight(0);
  ::SetAlign(nb, alClient);
  TTabSheet *letterPage = nb->AddSheet();
  letterPage->setObjectName("letter");
  TTabSheet *brandPage = nb->AddSheet();
  brandPage->setObjectName("brand");
  TTabSheet *itemPage = nb->AddSheet();
  itemPage->setObjectName("item");

  sg = NewList(letterPage, "sg", 3);
  ::SetAlign(sg, alClient);
  // Like the other two lists: on the release of the left button over a row,
  // so that the arrow keys move through the brands (Enter chooses).
  sg->OnMouseUp = [this](TAdvStringGrid *grid, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (ClickedOnARow(grid, button, x, y)) sgClick();
  };

  pnlBrandTop = new TPanel(brandPage);
  pnlBrandTop->setObjectName("pnlBrandTop");
  pnlBrandTop->resize(0, 24);
  ::SetAlign(pnlBrandTop, alTop);
  lblCat = new TLabel(pnlBrandTop);
  lblCat->setObjectName("lblCat");
  ::SetBounds(lblCat, 8, 5, 250, 15);
  lblCat->Font().SetStyle(fsUnderline);
  ::SetCursor(lblCat, crHandPoint);
  lblCat->OnClick = [this] { lblCatClick(); };
  sb = new TScrollBox(brandPage);
  sb->setObjectName("sb");
  ::SetAlign(sb, alClient);
  sgBrand = NewList(sb->Client(), "sgBrand", 2);
  ::SetAlign(sgBrand, alTop);
  // The grid is made as tall as its rows, so the surrounding box scrolls the series and the tree
  // below as one. The wheel handlers pass the movement on to that box.
  sgBrand->SetScrollBars(TAdvStringGrid::ScrollBars::None);
  sgBrand->OnMouseUp = [this](TAdvStringGrid *grid, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (ClickedOnARow(grid, button, x, y)) sgBrandMouseUp();
  };
  sgBrand->OnMouseWheelDown = [this](TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sgBrandMouseWheelDown(handled);
  };
  sgBrand->OnMouseWheelUp = [this](TAdvStringGrid *, Qt::KeyboardModifiers, QPoint, bool &handled) {
    sgBrandMouseWheelUp(handled);
  };
  pnlIndex = new TPanel(sb->Client());
  pnlIndex->setObjectName("pnlIndex");
  ::SetAlign(pnlIndex, alClient);

  sgItem = NewList(itemPage, "sgItem", 2);
  ::SetAlign(sgItem, alClient);
  sgItem->OnMouseUp = [this](TAdvStringGrid *grid, Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (ClickedOnARow(grid, button, x, y)) sgItemMouseUp();
  };
  nb->SetActivePageIndex(0);
}

// Common set-up of the three lists: no heading, one visible text column and, to begin with, a
// single blank row that AddRow fills first.
TAdvStringGrid *TFormWizard::NewList(QWidget *parent, const char *name, int columns) {
  auto *grid = new TAdvStringGrid(parent);
  grid->setObjectName(name);
  if (FormMain) FormMain->InitListGrid(grid);
  grid->SetFixedRows(0);
  grid->SetFixedCols(0);
  grid->SetColCount(columns);
  grid->SetRowCount(1);
  grid->SetDefaultRowHeight(17);
  grid->SetColWidth(0, 275);
  // The one visible column takes the window's width; no sideways scrolling.
  grid->SetStretchColumn(0);
  grid->SetScrollBars(TAdvStringGrid::ScrollBars::Vertical);
  grid->SetRowSelect(true);
  grid->SetShowSelection(false);
  QFont font = grid->font();
  font.setFamily("Tahoma");
  font.setPointSize(12);
  grid->setFont(font);
  // Remembers where the press began; ClickedOnARow compares it with the list of the release.
  grid->OnMouseDown = [this](TAdvStringGrid *g, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
    pressedList_ = g;
  };
  grid->OnKeyUp = [this](TAdvStringGrid *sender, int &key, Qt::KeyboardModifiers shift) {
    if (key == 13)
      ListEnter(sender);
    else
      FormKeyUp(key, shift);
  };
  grid->OnMouseMove = [this](TAdvStringGrid *g, Qt::KeyboardModifiers, int x, int y) { sgMouseMove(g, x, y); };
  // The selection is not drawn: the row the arrow keys reach is underlined
  // as the one under the mouse.
  grid->OnClick = [this](TAdvStringGrid *g) { UnderlineRow(g, g->Row()); };
  return grid;
}

// Row 0 survives the cut to one row, so its text, height, font size and style are reset one by
// one. Otherwise a brand row of rank 1, 23 pixels high, would leave its height to the next list.
// The blank row is also what AddRow takes as free.
void TFormWizard::ResetList(TAdvStringGrid *grid, int columns) {
  grid->SetColCount(columns);
  grid->SetRowCount(1);
  grid->ClearRow(0);
  grid->SetRowHeight(0, grid->DefaultRowHeight());
  grid->SetFontSizes(0, 0, 0);
  grid->SetFontStyles(0, 0, 0);
  grid->SelectRows(0, 1);
}

bool TFormWizard::ClickedOnARow(TAdvStringGrid *grid, Qt::MouseButton button, int x, int y) {
  // The second half of a double click that opened this list's page began in
  // another list (its press came as a double click): no choice of its own.
  const bool pressedHere = pressedList_ == grid;
  // Cleared whatever the outcome, so one press allows one choice at most.
  pressedList_ = nullptr;
  return pressedHere && ReleasedOnARow(grid, button, x, y);
}

int TFormWizard::PageIndex() const {
  return nb->ActivePageIndex();
}

void TFormWizard::ShowPage(int index) {
  nb->SetActivePageIndex(index);
  // The keys go to the list of the page shown; a hidden one would keep them.
  TAdvStringGrid *list = index == 0 ? sg : index == 2 ? sgItem : sgBrand;
  // A blank id in row 0 means that the brand has no series; the keys then go to the category tree.
  if (index == 1 && sgBrand->Cells(1, 0).empty() && FormIndex) list = FormIndex->sg;
  list->setFocus();
}

// Runs at each opening, so a change of the colours in Parameter shows the next time. The tree is
// made on the first run only, and FillBrand depends on it.
void TFormWizard::Prepare() {
  const TApplicationParameter &param = FormMain->Parameter;
  lblTitle->SetColor(param.MainColor);
  lblTitle->SetColorTo(param.GradientEndColor);
  sg->SetColor(param.PanelColor);
  sg->SetFontColor(param.FontColor);
  sg->SetSelectionColor(param.SelectionColor);
  sg->SetSelectionTextColor(param.FontColor);
  for (TAdvStringGrid *grid : {sgBrand, sgItem}) {
    FormMain->StyleGrid(grid);
    grid->SetColor(param.PanelColor);
    grid->SetFontColor(param.FontColor);
    grid->SetSelectionTextColor(param.FontColor);
  }
  lblCat->Font().SetColor(param.FontColor);
  pnlLetter->SetColor(param.LetterColor);
  ::SetHeight(pnlIndex, Height() / 2);
  if (!FormIndex) {
    // The tree reports a chosen category to CategorySelected, which fills the item page.
    FormIndex = CreateIndexPanel(this, pnlIndex, false, [this](std::int32_t code) { CategorySelected(code); });
    // Esc, Enter and the wheel act inside the tree as over the series list.
    FormIndex->sg->OnKeyUp = sgBrand->OnKeyUp;
    FormIndex->sg->OnMouseWheelDown = sgBrand->OnMouseWheelDown;
    FormIndex->sg->OnMouseWheelUp = sgBrand->OnMouseWheelUp;
  }
}

// Tells an empty list by row 0 having neither text nor id and then writes into that row. This
// works only after ResetList has cleared the row.
void TFormWizard::AddRow(TAdvStringGrid *grid, const std::string &text, const std::string &idText) {
  if (!grid->Cells(0, 0).empty() || !grid->Cells(1, 0).empty()) grid->AddRow();
  const int row = grid->RowCount() - 1;
  grid->SetCells(0, row, text);
  grid->SetCells(1, row, idText);
}

// Enter does what a click on the current row would do. The tree's grid shares the key handler of
// the series list and arrives here as its own sender, hence the last branch.
void TFormWizard::ListEnter(TAdvStringGrid *grid) {
  if (grid == sg)
    sgClick();
  else if (grid == sgBrand)
    sgBrandMouseUp();
  else if (grid == sgItem)
    sgItemMouseUp();
  else if (FormIndex && grid == FormIndex->sg)
    FormIndex->ChooseCurrentRow();
}

void TFormWizard::ShowLetter(const std::string &letter) {
  Prepare();
  StartPage = 0;
  ShowPage(0);
  ResetList(sg, 3);
  pnlLetter->SetCaption(letter);
  // The letter box names the page; no brand's title from an earlier opening.
  lblTitle->SetCaption("");
  struct Brand {
    std::string name;
    std::int32_t id;
    std::uint8_t rank;
  };
  std::vector<Brand> brands;
  // The name's first byte is compared, so a letter that is not exactly one byte long gives an
  // empty list.
  if (letter.size() == 1) {
    dbBrand &table = FormMain->DB->Brands;
    table.SetPosition(0);
    recBrand b;
    while (table.ReadRecordTo(b))
      if (!b.Name.empty() && b.Name[0] == letter[0]) brands.push_back({b.Name, b.Id, b.Rank});
  }
  // Rank as a number (1 before 10), then the name.
  std::stable_sort(brands.begin(), brands.end(), [](const Brand &a, const Brand &b) {
    return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
  });
  for (const Brand &b : brands) {
    AddRow(sg, b.name, std::to_string(b.id));
    const int row = sg->RowCount() - 1;
    sg->SetCells(2, row, std::to_string(b.rank));
    // The font size follows the rank and the row is 9 pixels taller: rank 1 gives 14 and 23, rank
    // 2 gives 12 and 21, and other ranks give 8 and 17.
    const int size = b.rank == 1 ? 14 : b.rank == 2 ? 12 : 8;
    sg->SetFontSizes(0, row, size);
    sg->SetRowHeight(row, size + 9);
  }
  // The id and the rank stay in the grid as data and take no width.
  sg->SetColWidth(1, 0);
  sg->SetColWidth(2, 0);
}

void TFormWizard::sgClick() {
  std::int32_t id = 0;
  // An empty list still has its blank row, whose id cell is no number, so a click there ends here.
  // The series and item handlers guard themselves in the same way.
  if (!TryStrToInt(sg->Cells(1, sg->Row()), id)) return;
  ChosenBrandId = id;
  FillBrand(id);
}

// The page is shown before it is filled, and FillBrand shows it once more when its contents are
// known.
void TFormWizard::ShowBrand(std::int32_t brandId) {
  Prepare();
  ChosenBrandId = brandId;
  StartPage = 1;
  ShowPage(1);
  FillBrand(brandId);
}

// Collects the brand's series and categories in a single pass over the items, then lays out the
// series list above the tree.
void TFormWizard::FillBrand(std::int32_t brandId) {
  TWaitCursor wait;
  TDB61 &db = *FormMain->DB;
  ChosenBrand = db.Brands.GetRecord(brandId);
  // A favourite whose brand left the catalogue has no name and no letter.
  pnlLetter->SetCaption(ChosenBrand.Name.substr(0, 1));
  // Set before Fill, so that the tree is built in the right mode.
  FormIndex->FlatMode = ChosenBrand.Kind == "COM";

  ItemBrandId = brandId;
  dbItem2Item &relations = db.Relations;
  // Locate finds the brand's first relation and reading goes on from there, which needs the
  // relations of one item to stand together. The loop condition follows an alias: once brand 12
  // has turned into 40, the next record ends the loop unless it belongs to 40.
  if (relations.Locate(ItemBrandId)) {
    recItem2Item r = relations.Rec;
    while (r.Item == ItemBrandId) {
      if (r.Subtype == kSubtypeAlias) ItemBrandId = r.Related;
      if (!relations.ReadRecordTo(r)) break;
    }
  }

  // The headings keep the chosen brand's own name, even when an alias makes the items come from
  // another brand.
  lblTitle->SetCaption(ChosenBrand.Name);
  lblCat->SetCaption(ChosenBrand.Name + " " + db.GetTextByName("KATALOG"));

  ResetList(sgBrand, 2);
  CategoryCodes.Clear();
  std::vector<Row> series;
  dbItem &items = db.Items;
  items.SetPosition(0);
  recItem item;
  while (items.ReadRecordTo(item)) {
    if (item.BrandId != ItemBrandId) continue;
    // Type 2 items only add their category to the tree, each code once; Type 1 items of the series
    // category become rows.
    if (item.Type == 2) {
      const std::string code = std::to_string(item.Category);
      if (CategoryCodes.IndexOf(code) < 0) CategoryCodes.Add(code);
    } else if (item.Type == 1 && item.Category == kKindSeries) {
      const std::string text = item.LongText + " Series";
      series.push_back({text, text, item.Id});
    }
  }
  SortRows(series);
  for (const Row &r : series) AddRow(sgBrand, r.text, std::to_string(r.id));
  // The height is then set from the rows: with a row height of 17, three series need 3 * 17 + 4 =
  // 55 pixels. Without any series the blank row remains and the list is 21 high.
  sgBrand->SetColWidth(1, 0);
  ::SetHeight(sgBrand, sgBrand->DefaultRowHeight() * sgBrand->RowCount() + 4);

  FormIndex->Fill(CategoryCodes);
  // Below a series list the tree gets a height of its own, so the box can scroll past it; without
  // series it fills the space that is left.
  if (!series.empty()) {
    ::SetAlign(pnlIndex, alTop);
    ::SetHeight(pnlIndex, Height() / 2);
    FormIndex->FitDepth();
  } else {
    ::SetAlign(pnlIndex, alClient);
  }
  // A new fill starts at its first series, not where the last one was left.
  sb->verticalScrollBar()->setValue(0);
  // ShowPage looks at the filled series list to decide which list gets the keys, so it has to run
  // last.
  ShowPage(1);
}

void TFormWizard::sgBrandMouseUp() {
  std::int32_t id = 0;
  if (!TryStrToInt(sgBrand->Cells(1, sgBrand->Row()), id)) return;
  TWaitCursor wait;
  TDB61 &db = *FormMain->DB;
  std::vector<Row> rows;
  dbItem2Item &relations = db.Relations;
  relations.SetPosition(0);
  recItem2Item r;
  while (relations.ReadRecordTo(r)) {
    // Relations are read from the member's side, so finding the members of one series takes a pass
    // over the whole table.
    if (r.Related != id || r.Type != kRelationSeries) continue;
    const recItem member = db.Items.GetRecord(r.Item);
    // Skips a relation whose item is not in the catalogue: the record returned then has another id
    // or 0.
    if (member.Id != r.Item || member.Id == 0) continue;
    rows.push_back({member.LongText, member.LongText, member.Id});
  }
  ResetList(sgItem, 2);
  SortRows(rows);
  for (const Row &row : rows) AddRow(sgItem, row.text, std::to_string(row.id));
  sgItem->SetColWidth(1, 0);
  // The item page opens even when the series has no members; CategorySelected, by contrast, stays
  // on the tree when it finds nothing.
  ShowPage(2);
}

// Compares the category for equality, not as a range, so a branch of the tree that no item of the
// brand carries directly changes nothing.
void TFormWizard::CategorySelected(std::int32_t code) {
  TWaitCursor wait;
  TDB61 &db = *FormMain->DB;
  const bool printers = IsPrinterCategory(code);
  std::vector<Row> rows;
  dbItem &items = db.Items;
  items.SetPosition(0);
  recItem item;
  while (items.ReadRecordTo(item)) {
    if (item.Category != code || item.BrandId != ItemBrandId) continue;
    if (printers) {
      rows.push_back({item.LongText, item.LongText, item.Id});
      continue;
    }
    // An item with SKU AB1 and code 77 shows as AB1|77; without a code the SKU stands alone. The
    // same string is the sort key, so the icons do not affect the order.
    std::string visible = item.SKU;
    if (!item.Code.empty()) visible += "|" + item.Code;
    const std::string text = Trim("<a href=\"\"></a>" + FormMain->ColourIcons(item.SZ3) + " " + visible);
    rows.push_back({visible, text, item.Id});
  }
  // Returns before ResetList, so the former item list stays intact as well.
  if (rows.empty()) return;
  ResetList(sgItem, 2);
  SortRows(rows);
  for (const Row &row : rows) AddRow(sgItem, row.text, std::to_string(row.id));
  sgItem->SetColWidth(1, 0);
  ShowPage(2);
}

void TFormWizard::sgItemMouseUp() {
  std::int32_t id = 0;
  if (!TryStrToInt(sgItem->Cells(1, sgItem->Row()), id)) return;
  // A local copy, so nothing is needed from the wizard once it has closed and the item page opens.
  const recItem item = FormMain->DB->Items.GetRecord(id);
  Close();
  FormMain->OpenItemPage(item);
}

void TFormWizard::lblCatClick() {
  // An alias opens the page of the brand it stands for.
  const recBrand brand = FormMain->DB->Brands.GetRecord(ItemBrandId);
  Close();
  FormMain->OpenBrandPage(brand);
}

void TFormWizard::imgBackClick() {
  const int page = PageIndex();
  // After ShowLetter the way back runs 2, 1, 0 and then closes; after ShowBrand it runs 2, 1 and
  // closes, since page 0 was not filled for that opening.
  if (page <= StartPage) {
    Close();
    return;
  }
  // Back at the tree, the category just left counts as a new choice again.
  if (page - 1 == 1 && FormIndex) FormIndex->ClearSelection();
  ShowPage(page - 1);
}

void TFormWizard::FormKeyUp(int &key, Qt::KeyboardModifiers) {
  // Accepts Escape both as character code 27 and as Qt's key value, which is a different number.
  if (key == 27 || key == Qt::Key_Escape) Close();
}

// The window lasts only as long as it is active: a click into another window dismisses it.
void TFormWizard::FormDeactivate() {
  Close();
}

void TFormWizard::sgMouseMove(TAdvStringGrid *grid, int x, int y) {
  int col = -1, row = -1;
  // Off the rows the last underline stays, so the row reached last remains marked.
  if (!grid->MouseToCell(x, y, col, row)) return;
  UnderlineRow(grid, row);
}

// hoverGrid_ and HoverRow form one pair shared by all lists, and the old row is cleared before
// they change. Mouse and arrow keys both come through here, so they move the same underline.
void TFormWizard::UnderlineRow(TAdvStringGrid *grid, int row) {
  // The row underlined last loses its style in its own list.
  if (hoverGrid_) hoverGrid_->SetFontStyles(0, HoverRow, 0);
  hoverGrid_ = grid;
  grid->SetFontStyles(0, row, TAdvStringGrid::StyleUnderline);
  HoverRow = row;
}

// The scroll bar limits the value to its range, so neither end needs a check.
void TFormWizard::ScrollBy(int delta) {
  QScrollBar *bar = sb->verticalScrollBar();
  bar->setValue(bar->value() + delta);
}

void TFormWizard::sgBrandMouseWheelDown(bool &handled) {
  ScrollBy(sgBrand->DefaultRowHeight());
  // Marks the wheel as dealt with, so the grid does not act on it too. Each call moves the box by
  // one row height.
  handled = true;
}

void TFormWizard::sgBrandMouseWheelUp(bool &handled) {
  ScrollBy(-sgBrand->DefaultRowHeight());
  handled = true;
}
