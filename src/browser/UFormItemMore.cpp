/*
 * Builds and runs a page that lists the items related to one item, with a category tree and a
 * detail panel beside the lists. The constructor only creates the widgets; Init takes the item,
 * sets texts, colours and headings, then calls FillLists, which sends each related item through
 * AddRelatedRow and closes each list with FinishRelatedList. A category choice, a row click or an
 * ignore click works on rows already in the grids. The steps share each grid's Tag, which holds
 * its count of rows and decides whether the list's panel shows. Columns 1, 8 and 9 hold the id,
 * category and sort key with zero width, and later clicks and filters read the first two.
 */
#include "UFormItemMore.h"

#include "AdvStringGrid.h"
#include "ListCells.h"
#include "Main.h"
#include "PageParts.h"
#include "PageTitleBar.h"
#include "Printers.h"
#include "Seams.h"
#include "UDB61.h"
#include "UFormIndex.h"
#include "UFormItem.h"
#include "URelatedItems.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

namespace {

// Items of these two brands get sort mark 2 and the tag text 99900124 in AddRelatedRow, unless the
// page's item has the same brand.
constexpr std::int32_t kSpecialBrandA = 20000512, kSpecialBrandB = 20000271;
// Sort key of the notice row: after every item row.
const char *const kNoticeSortKey = "\xFF\xFF";

// Both ends belong to the range. The answer decides whether sort keys end in the category or the
// item name, and whether FillLists selects the first tree entry.
bool IsPrinterCategory(std::int32_t category) {
  return category >= 145100000 && category <= 145199999;
}

// A catalogue text with one integer argument: "%d" takes it, "%%" gives "%";
// anything else is copied, so the text never drives a printf.
std::string FormatCount(const std::string &format, std::int32_t count) {
  // With count 7, "%d of 100%%" becomes "7 of 100%". A lone "%" at the very end is copied, because
  // the look-ahead first checks that another character exists.
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 'd' || format[i + 1] == '%')) {
      out += format[i + 1] == 'd' ? std::to_string(count) : std::string("%");
      // Skips the second character of the pair, which would otherwise be copied as text or start a
      // new pair.
      ++i;
      continue;
    }
    out += format[i];
  }
  return out;
}

}  // namespace

TFormItemMore::TFormItemMore(QWidget *owner) : TScrollListPage(owner) {
  setObjectName("FormItemMore");
  SetClientSize(800, 560);

  const TTitleBar bar = CreateTitleBar(
      this, "pnlTop", 10, [this] { imgPrintClick(); }, [this] { imgExtClick(); });
  pnlTop = bar.panel;
  lblTitle = bar.title;
  imgPrint = bar.print;
  imgExt = bar.ext;

  pnlIndex = CreateAlignedPanel(this, "pnlIndex", alLeft, 150);
  sp2 = CreateSplitter(this, "sp2", alLeft);
  pnlItem = CreateAlignedPanel(this, "pnlItem", alRight, 260);
  sp = CreateSplitter(this, "sp", alRight);
  CreateScrollBox(this);

  pnlIgnoredItems = CreateAlignedPanel(sb->Client(), "pnlIgnoredItems", alTop, 23);
  lblIgnoredItems = new TLabel(pnlIgnoredItems);
  lblIgnoredItems->setObjectName("lblIgnoredItems");
  ::SetBounds(lblIgnoredItems, 10, 4, 500, 15);
  lblIgnoredItems->Font().SetStyle(fsUnderline);
  ::SetCursor(lblIgnoredItems, crHandPoint);
  lblIgnoredItems->OnClick = [this] { lblIgnoredItemsClick(); };
  ::SetVisible(pnlIgnoredItems, false);

  // The widget parameters are references to the page's own pointer members, so each call fills
  // four of them. The grids and labels therefore exist only after the calls below.
  auto makeList = [this](const char *name, TPanel *&panel, TLabel *&heading, TLabel *&ignore,
                         TAdvStringGrid *&grid) {
    const std::string n = name;
    const TBoxList l = CreateBoxList("pnl" + n, "lbl" + n, "sg" + n);
    panel = l.panel;
    heading = l.heading;
    grid = l.grid;
    ignore = new TLabel(panel);
    ignore->setObjectName(QString::fromStdString("lblIgn" + n));
    ::SetBounds(ignore, std::max(0, ::ClientWidth(panel) - 310), 4, 300, 15);
    ::SetAnchors(ignore, akTop | akRight);
    ignore->SetAlignment(taRightJustify);
    ignore->Font().SetStyle(fsUnderline);
    ::SetCursor(ignore, crHandPoint);
    // Capturing ignore by value copies the pointer it refers to, so the handler stays bound to
    // this label after the lambda returns.
    ignore->OnClick = [this, ignore] { lblIgnClick(ignore); };
    grid->SetHorzLines(true);
    grid->SetVertLines(true);
    QFont font = grid->font();
    font.setPointSize(12);
    grid->setFont(font);
    grid->OnClick = [this](TAdvStringGrid *sender) { sgClick(sender); };
  };
  makeList("Fit", pnlFit, lblFit, lblIgnFit, sgFit);
  makeList("Ident", pnlIdent, lblIdent, lblIgnIdent, sgIdent);
  makeList("Sim", pnlSim, lblSim, lblIgnSim, sgSim);
  makeList("ConFit", pnlConFit, lblConFit, lblIgnConFit, sgConFit);
  sgConFit->SetFontColor(clMaroon);
  pnlConFit->SetColor(kNoticeColour);
  // Copies the pointers, so it must follow the makeList calls; earlier the members are still null.
  // The order must match the list index used in FillLists.
  lists_ = {TList{pnlFit, lblFit, lblIgnFit, sgFit}, TList{pnlIdent, lblIdent, lblIgnIdent, sgIdent},
            TList{pnlSim, lblSim, lblIgnSim, sgSim}, TList{pnlConFit, lblConFit, lblIgnConFit, sgConFit}};

  CreateFirstFocusTimer(pnlFit, sgFit);
}

// Finds the list a clicked grid or ignore label belongs to, by comparing pointers. The result is
// null for any other object, which both callers test.
const TFormItemMore::TList *TFormItemMore::ListOf(const QObject *gridOrLabel) const {
  for (const TList &l : lists_)
    if (l.grid == gridOrLabel || l.ignore == gridOrLabel) return &l;
  return nullptr;
}

bool TFormItemMore::IsPrinterPage() const {
  return IsPrinterCategory(P.Category);
}

// Order matters here: the brand name goes into the title, the panels must exist before they are
// filled, and the headings must be set before FillLists adds rows. Existing detail and index
// panels are kept if they were created before.
void TFormItemMore::Init(const recItem &item) {
  TWaitCursor wait;
  P = item;
  ShownItemId = P.Id;
  ShowIgnored = false;
  CategoryCodes.Clear();
  TDB61 &db = *FormMain->DB;
  const TApplicationParameter &param = FormMain->Parameter;
  BrandName = db.Brands.GetRecord(P.BrandId).Name;

  SetCaption(FormMain->ItemPageCaption(P));
  std::string title = BrandName + " " + P.SKU;
  if (!P.Code.empty()) title += "|" + P.Code;
  title += " " + db.GetItemName(P);
  lblTitle->SetCaption(title);
  ::SetWidth(lblTitle, std::max(0, ClientWidth() - 2 * lblTitle->x()));

  lblFit->SetCaption(db.GetText(50074233));
  lblIdent->SetCaption(db.GetText(50074234));
  lblSim->SetCaption(db.GetText(50074235));
  lblConFit->SetCaption(db.GetText(50074237));

  FormMain->StyleTitleBar(lblTitle, imgPrint, imgExt);
  for (const TList &l : lists_) {
    l.heading->Font().SetColor(param.FontColor);
    l.ignore->Font().SetColor(param.FontColor);
  }
  lblIgnoredItems->Font().SetColor(param.FontColor);
  for (TPanel *p : {pnlTop, pnlFit, pnlIdent, pnlSim, pnlIgnoredItems, pnlIndex, pnlItem})
    p->SetColor(param.PanelColor);
  sb->SetColor(param.PanelColor);
  sp->SetColor(LightenColor(param.MainColor, 50));
  sp2->SetColor(LightenColor(param.MainColor, 50));
  CompatibleColour = LightenColor(param.MainColor, 7);
  SpecialBrandColour = LightenColor(0x008000, 10);
  for (const TList &l : lists_) FormMain->StyleGrid(l.grid);

  if (!FormItem) {
    FormItem = CreateItemPanel(this, pnlItem);
    // The page lists the OEM references itself.
    FormItem->ShowOEM = false;
  }
  ShowInPanel(P);

  if (!FormIndex)
    FormIndex = CreateIndexPanel(this, pnlIndex, true, [this](std::int32_t c) { CategorySelected(c); });

  for (const TList &l : lists_) l.ignore->SetCaption("");
  SetupRelatedGrid(sgFit);
  // The other three grids copy the column count and heading row from sgFit, so all four share one
  // column layout and AddRelatedRow can write to any of them.
  for (TAdvStringGrid *g : {sgIdent, sgSim, sgConFit}) {
    g->SetColCount(sgFit->ColCount());
    g->SetRowTexts(0, sgFit->RowTexts(0));
  }

  FillLists();
  tmrSetFirstFocus->SetEnabled(true);
}

// The order of the headings matches the column numbers used elsewhere: 0 tag text, 1 id, 3 brand
// link, 4 SKU, 5 code, 6 name, 7 EAN, 8 category, 9 sort key. Moving one means changing
// AddRelatedRow, FinishRelatedList, FilterByRange and the click handlers too.
void TFormItemMore::SetupRelatedGrid(TAdvStringGrid *grid) {
  TDB61 &db = *FormMain->DB;
  grid->SetColCount(2);
  grid->SetCells(0, 0, std::string());
  grid->SetCells(1, 0, std::string());
  FormMain->AddHeaderCell(grid, db.GetText(99900962));
  FormMain->AddHeaderCell(grid, "ID");
  FormMain->AddHeaderCell(grid, "$ARTIKEL");
  FormMain->AddHeaderCell(grid, db.GetText(99900127));
  FormMain->AddHeaderCell(grid, "OEM");
  FormMain->AddHeaderCell(grid, "Code");
  FormMain->AddHeaderCell(grid, db.GetText(99900104));
  FormMain->AddHeaderCell(grid, "EAN");
  FormMain->AddHeaderCell(grid, "");
  FormMain->AddHeaderCell(grid, "");
}

void TFormItemMore::FillLists() {
  TWaitCursor wait;
  TDB61 &db = *FormMain->DB;
  IgnoredCount = 0;
  ignoredIds_.clear();
  // A refill starts from the whole lists: the tree's choice goes with its shading.
  if (FormIndex) FormIndex->ClearSelection();
  CategoryCodes.Clear();
  categorySet_.clear();
  for (const TList &l : lists_) {
    // Leaves the heading row and one blank row, which the first item reuses. Its height is reset
    // because a filter or an ignored brand may have set it to 0.
    l.grid->SetRowCount(2);
    l.grid->ClearRow(1);
    l.grid->SetRowHeight(1, l.grid->DefaultRowHeight());
    l.grid->SetTag(0);
  }

  const TRelatedItems related = FindRelatedItems(db, P);
  const std::array<TList, 4> &lists = lists_;
  for (int l = 0; l < kRelatedListCount; ++l) {
    for (const recItem &x : related.Lists[static_cast<std::size_t>(l)]) {
      // Left-out items go into a set of ids, so an item found in both fit and sim counts once.
      // They skip AddRelatedRow, so they add no category either.
      if (!ShowIgnored && FormMain->IsIgnoredBrand(x.BrandId)) {
        ignoredIds_.insert(x.Id);
        continue;
      }
      AddRelatedRow(lists[static_cast<std::size_t>(l)].grid, x);
    }
  }
  IgnoredCount = static_cast<std::int32_t>(ignoredIds_.size());

  for (const TList &l : lists) {
    // Cells are sized first, since FinishRelatedList then sets the helper columns back to width 0
    // and adds up the row heights for the panel.
    l.grid->AutoGrowCells(true, 2, 0);
    FinishRelatedList(l.grid, l.panel);
  }

  if (!treeFilled_ && FormIndex) {
    FormIndex->Fill(CategoryCodes);
    treeFilled_ = true;
  }
  if (IsPrinterPage() && FormIndex) FormIndex->SelectFirst();

  if (IgnoredCount > 0) {
    lblIgnoredItems->SetCaption(FormatCount(db.GetText(50074238), IgnoredCount));
    ::SetVisible(pnlIgnoredItems, true);
  } else {
    ::SetVisible(pnlIgnoredItems, false);
  }

  // A Tag of 1 or more means that a list has rows. When none has, the tree, the detail panel and
  // both title icons are hidden and the message line says that nothing was found.
  bool anyList = false;
  for (const TList &l : lists) anyList = anyList || l.grid->Tag() >= 1;
  for (QWidget *w : std::initializer_list<QWidget *>{pnlIndex, pnlItem, imgPrint, imgExt})
    ::SetVisible(w, anyList);
  if (!anyList) {
    lblIgnoredItems->SetCaption(
        listcells::FormatOne(db.GetTextByName("NOREC"), FormMain->ItemPageCaption(P)));
    ::SetVisible(pnlIgnoredItems, true);
  }
}

void TFormItemMore::AddRelatedRow(TAdvStringGrid *grid, const recItem &x) {
  TDB61 &db = *FormMain->DB;
  const std::string category = std::to_string(x.Category);
  // The set's insert reports true only for a category not seen before, so CategoryCodes gets each
  // one once, in the order found. It runs before the row limit, so items beyond it still reach the
  // tree.
  if (categorySet_.insert(category).second) CategoryCodes.Add(category);

  const int tag = grid->Tag();
  // Tag is the number of rows so far. The 500th item finds 499 and leaves 500; the 501st finds
  // 500, writes the notice and leaves 501; from the 502nd on the method returns here.
  if (tag > kMaxRows) return;
  // The first item goes into the blank row that FillLists left; only later ones need a new row.
  if (tag >= 1) grid->AddRow();
  const int row = grid->RowCount() - 1;
  if (tag == kMaxRows) {
    grid->SetCells(6, row, "There are more than 500 records.");
    grid->SetColors(6, row, kNoticeColour);
    grid->SetCells(9, row, kNoticeSortKey);
    grid->SetTag(kMaxRows + 1);
    return;
  }

  const recBrand brand = db.Brands.GetRecord(x.BrandId);
  std::string tagText;
  char mark = '0';
  // The first matching case wins, so items of the page's own brand keep mark 0 even if that brand
  // is one of the two special ones. An item matching no case also keeps 0, with an empty tag text.
  if (x.BrandId == P.BrandId) {
    tagText = brand.Name;
  } else if (x.BrandId == kSpecialBrandA || x.BrandId == kSpecialBrandB) {
    tagText = db.GetText(99900124);
    mark = '2';
  } else if (x.BOOL2 == 'T') {
    tagText = "compatible";
    mark = '3';
  } else if (x.BOOL2 == 'F') {
    tagText = "OEM";
    mark = '1';
  }
  const std::string name = db.GetItemName(x);
  grid->SetCells(0, row, tagText);
  grid->SetCells(1, row, std::to_string(x.Id));
  grid->SetCells(3, row, listcells::Link(x.BrandId, brand.Name));
  grid->SetCells(4, row, x.SKU);
  grid->SetCells(5, row, x.Code);
  grid->SetCells(6, row, FormMain->ColourIcons(x.SZ3) + " " + listcells::Link(x.Id, name));
  grid->SetCells(7, row, db.GetItemEAN(x));
  grid->SetCells(8, row, category);
  // The mark comes first, so rows group as 0, 1, 2, 3, then by brand, then by category on a
  // printer page or by name elsewhere. A compatible item "Ink" of brand "Abc" gets "3AbcInk" on a
  // page that is not a printer's.
  grid->SetCells(9, row, std::string(1, mark) + brand.Name + (IsPrinterPage() ? category : name));
  grid->SetTag(tag + 1);
}

// Runs after every change to a list's rows: a fill, a category filter or a newly ignored brand.
// With a Tag of 0 it only hides the panel.
void TFormItemMore::FinishRelatedList(TAdvStringGrid *grid, TPanel *panel) {
  if (grid->Tag() > 0) {
    grid->SetStretchColumn(6);
    if (FormMain->Reseller > 65534) grid->SetColWidth(2, 0);
    // Sorting comes before the colouring below, because colours are set by row number.
    FormMain->SortGrid(grid, 9);
    // Zero width hides the id, category and sort key, but their texts stay readable through Cells.
    for (int c : {1, 8, 9}) grid->SetColWidth(c, 0);
    grid->SelectRows(1, 1);
    const std::string special = FormMain->DB->GetText(99900124);
    // The colour follows the tag text in column 0, so that text must be exactly what AddRelatedRow
    // wrote; rows with any other text become white.
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
      const std::string tag = grid->Cells(0, r);
      grid->SetRowColor(r, tag == "compatible" ? CompatibleColour
                           : tag == special    ? SpecialBrandColour
                                               : clWhite);
    }
    // Room for the horizontal scroll bar too, so it never covers the last row.
    const int bar = grid->HorizontalScrollBarShown() ? grid->HorizontalScrollBarHeight() : 0;
    ::SetHeight(panel, SumOfRowHeights(grid) + 30 + bar);
  }
  ::SetVisible(panel, grid->Tag() >= 1);
}

// All lists are filtered before any is finished, as FinishRelatedList relies on the Tag that the
// filter sets. A list without a match loses its panel until a later choice finds rows again.
void TFormItemMore::CategorySelected(std::int32_t code) {
  const TCategoryRange range = CategoryRange(code);
  for (const TList &l : lists_) FilterByRange(l.grid, range);
  for (const TList &l : lists_) FinishRelatedList(l.grid, l.panel);
}

// Rows outside the range stay in the grid with height 0, so another category can bring them back
// without a new search. If 2 of 5 rows match, Tag becomes 2.
void TFormItemMore::FilterByRange(TAdvStringGrid *grid, const TCategoryRange &range) {
  TWaitCursor wait;
  int shown = 0;
  for (int r = 1; r < grid->RowCount(); ++r) {
    const bool in = range.ContainsText(grid->Cells(8, r));
    grid->SetRowHeight(r, in ? grid->DefaultRowHeight() : 0);
    shown += in;
  }
  grid->SetTag(shown);
}

void TFormItemMore::ShowInPanel(const recItem &item) {
  // A damaged link list of the item leaves the rows shown so far; the page
  // itself goes on.
  try {
    if (FormItem) FormItem->ShowItem(item);
  } catch (const std::exception &) {
  }
}

void TFormItemMore::sgClick(TAdvStringGrid *sender) {
  const TList *list = ListOf(sender);
  if (!list) return;
  std::int32_t id = 0;
  // A row without a number in the id column, such as the notice row, ends the click here.
  if (!TryStrToInt(sender->Cells(1, sender->Selection().Top), id)) return;
  if (id == ShownItemId) return;
  const recItem item = FormMain->DB->Items.GetRecord(id);
  ShowInPanel(item);
  ShownItemId = id;
  const recBrand brand = FormMain->DB->Brands.GetRecord(item.BrandId);
  list->ignore->SetCaption(FormMain->IgnoreBrandCaption(brand));
  // Keeps the brand id on the label for lblIgnClick, which takes the brand from there.
  list->ignore->SetTag(item.BrandId);
}

// Switches the brand of the last clicked row between ignored and not ignored. Without a positive
// brand id on the label it does nothing.
void TFormItemMore::lblIgnClick(TLabel *sender) {
  const TList *list = ListOf(sender);
  if (!list) return;
  const std::int32_t brandId = sender->Tag();
  if (brandId <= 0) return;
  if (!FormMain->IsIgnoredBrand(brandId)) {
    FormMain->AddIgnoredBrand(brandId);
    TAdvStringGrid *grid = list->grid;
    // Each row of a brand holds the same link text in column 3, so comparing it with the selected
    // row's finds them all.
    const std::string brandLink = grid->Cells(3, grid->Selection().Top);
    for (int r = 1; r < grid->RowCount(); ++r)
      if (grid->Cells(3, r) == brandLink) grid->SetRowHeight(r, 0);
    FinishRelatedList(grid, list->panel);
  } else {
    FormMain->RemoveIgnoredBrand(brandId);
  }
  // Read after the switch, so the caption reflects the brand's new state.
  const recItem shown = FormItem ? FormItem->Item : P;
  sender->SetCaption(FormMain->IgnoreBrandCaption(FormMain->DB->Brands.GetRecord(shown.BrandId)));
}

// ShowIgnored stays set until Init runs again, so FillLists no longer leaves any brand out.
void TFormItemMore::lblIgnoredItemsClick() {
  ShowIgnored = true;
  FillLists();
}

void TFormItemMore::imgPrintClick() {
  // The callback moves y down as it prints, so each part starts below the one before.
  FormMain->PrintDocument(lblTitle->Caption(), fsBold, [this](int &x, int &y) {
    TFormMain &main = *FormMain;
    // The page item's own rows and picture, whatever a click showed last; the
    // panel keeps showing it, so a click on the same row works again.
    ShowInPanel(P);
    ShownItemId = P.Id;
    // Passing false shows the picture without queueing a download while printing.
    if (FormItem) FormItem->ShowPicture(false);
    TImageScrollBox picture;
    const bool hasPicture = P.PictureId > 0 && main.DB->LoadItemPicture(picture, P.PictureId);
    int gridX = x;
    const int pictureFoot = y + main.PrintScaleY(250);
    if (hasPicture) {
      Printer().Canvas().StretchDraw(QRect(QPoint(x, y), QPoint(main.PrintScaleX(310), pictureFoot)),
                                     picture.Picture());
      gridX = main.PrintScaleX(360);
    }
    // Remembers the page before the detail rows print. If they run onto a new page, the picture's
    // foot belongs to the old one and only gridY counts. On the same page the lower end wins: rows
    // ending at 900 and a picture at 1200 give 1200.
    const std::uint16_t page = main.PageNumber;
    int gridY = y;
    if (FormItem) main.PrintGrid(FormItem->sg, std::string(), gridX, gridY);
    // The lists start below both the detail rows and the picture.
    y = hasPicture && main.PageNumber == page ? std::max(gridY, pictureFoot) : gridY;
    // Lists hidden for having no rows are left out of the print. isHidden looks at the panel's own
    // state, not at whether the page is on screen.
    for (const TList &l : lists_)
      if (!l.panel->isHidden()) main.PrintList(l.heading->Caption(), l.grid, x, y);
  });
}
