#include "UFormItemMore.h"

#include <QEvent>
#include <QResizeEvent>
#include <QTimer>

#include "AdvStringGrid.h"
#include "Ansi.h"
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

// Gap between a list panel's edge and its grid, heading and ignore link.
constexpr int kListMargin = 10;

bool IsNoticeRow(const TAdvStringGrid *grid, int row) {
  return grid->CellView(9, row) == kNoticeSortKey;
}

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
  ::SetBounds(lblIgnoredItems, kListMargin, 4, 500, 15);
  lblIgnoredItems->SetAutoSize(false);
  lblIgnoredItems->SetWordWrap(true);
  lblIgnoredItems->Font().SetStyle(fsUnderline);
  static_cast<TAlignHost *>(pnlIgnoredItems)->OnResize = [this] { FitIgnoredItemsMessage(); };
  ::SetCursor(lblIgnoredItems, crHandPoint);
  lblIgnoredItems->OnClick = [this] { lblIgnoredItemsClick(); };
  ::SetVisible(pnlIgnoredItems, false);

  auto makeList = [this](const char *name, TPanel *&panel, TLabel *&heading, TLabel *&ignore,
                         TAdvStringGrid *&grid) {
    const std::string n = name;
    const TBoxList l = CreateBoxList("pnl" + n, "lbl" + n, "sg" + n);
    panel = l.panel;
    heading = l.heading;
    grid = l.grid;
    // The heading keeps the width the ignore link leaves it; a longer one ends
    // in "..." with the whole text as its tool tip.
    heading->SetAutoSize(false);
    heading->SetEndEllipsis(true);
    ignore = new TLabel(panel);
    ignore->setObjectName(QString::fromStdString("lblIgn" + n));
    ::SetBounds(ignore, kListMargin, 4, 0, 15);
    ignore->SetAlignment(taRightJustify);
    // The caption is shown whole: the link keeps to its text's width at the
    // panel's right edge, whatever the panel's width.
    panel->installEventFilter(this);
    grid->installEventFilter(this);
    ignore->Font().SetStyle(fsUnderline);
    ::SetCursor(ignore, crHandPoint);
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
  lists_ = {TList{pnlFit, lblFit, lblIgnFit, sgFit, {}, 0}, TList{pnlIdent, lblIdent, lblIgnIdent, sgIdent, {}, 0},
            TList{pnlSim, lblSim, lblIgnSim, sgSim, {}, 0}, TList{pnlConFit, lblConFit, lblIgnConFit, sgConFit, {}, 0}};

  CreateFirstFocusTimer(pnlFit, sgFit);
}

TFormItemMore::TList *TFormItemMore::ListOf(const QObject *gridOrLabel) {
  for (TList &l : lists_)
    if (l.grid == gridOrLabel || l.ignore == gridOrLabel || l.panel == gridOrLabel) return &l;
  return nullptr;
}

bool TFormItemMore::IsPrinterPage() const {
  return IsPrinterCategory(P.Category);
}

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

  if (!FormIndex) {
    FormIndex = CreateIndexPanel(this, pnlIndex, true, [this](std::int32_t c) { CategorySelected(c); });
    // Tab reaches the tree on the left before the page's lists: it was made
    // last. Qt orders only widgets that take focus, so the page takes it for
    // the call.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget::setTabOrder(this, FormIndex->sg);
    setFocusPolicy(policy);
  }

  for (TList &l : lists_) {
    SetIgnoreCaption(l, std::string());
    l.hiddenBrands.clear();
  }
  SetupRelatedGrid(sgFit);
  for (TAdvStringGrid *g : {sgIdent, sgSim, sgConFit}) {
    g->SetColCount(sgFit->ColCount());
    g->SetRowTexts(0, sgFit->RowTexts(0));
  }

  FillLists();
  ArmFirstFocus();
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
  range_.reset();
  CategoryCodes.Clear();
  categorySet_.clear();
  for (TList &l : lists_) {
    l.grid->SetRowCount(2);
    l.grid->ClearRow(1);
    l.grid->SetRowHeight(1, l.grid->DefaultRowHeight());
    l.grid->SetTag(0);
    // The name column is measured afresh, not from its stretched width.
    l.grid->SetStretchColumn(-1);
    l.grid->SetColWidth(6, 1);
    // The lists are built anew: every item of a shown brand is in them again.
    l.hiddenBrands.clear();
  }

  const TRelatedItems related = FindRelatedItems(db, P);
  for (int l = 0; l < kRelatedListCount; ++l) {
    for (const recItem &x : related.Lists[static_cast<std::size_t>(l)]) {
      if (!ShowIgnored && FormMain->IsIgnoredBrand(x.BrandId)) {
        ignoredIds_.insert(x.Id);
        continue;
      }
      AddRelatedRow(lists_[static_cast<std::size_t>(l)].grid, x);
    }
  }
  IgnoredCount = static_cast<std::int32_t>(ignoredIds_.size());

  for (TList &l : lists_) {
    l.grid->AutoGrowCells(true, 2, 0);
    l.nameWidth = l.grid->ColWidth(6);
    FinishRelatedList(l.grid, l.panel);
  }

  if (!treeFilled_ && FormIndex) {
    FormIndex->Fill(CategoryCodes);
    treeFilled_ = true;
  }
  if (IsPrinterPage() && FormIndex) FormIndex->SelectFirst();

  if (IgnoredCount > 0) {
    lblIgnoredItems->SetCaption(FormatCount(db.GetText(50074238), IgnoredCount));
    FitIgnoredItemsMessage();
    ::SetVisible(pnlIgnoredItems, true);
  } else {
    ::SetVisible(pnlIgnoredItems, false);
  }

  bool anyList = false;
  for (const TList &l : lists_) anyList = anyList || l.grid->Tag() >= 1;
  for (QWidget *w : std::initializer_list<QWidget *>{pnlIndex, pnlItem, imgPrint, imgExt})
    ::SetVisible(w, anyList);
  if (!anyList) {
    lblIgnoredItems->SetCaption(
        listcells::FormatOne(db.GetTextByName("NOREC"), FormMain->ItemPageCaption(P)));
    FitIgnoredItemsMessage();
    ::SetVisible(pnlIgnoredItems, true);
  }
}

void TFormItemMore::AddRelatedRow(TAdvStringGrid *grid, const recItem &x) {
  TDB61 &db = *FormMain->DB;
  const std::string category = std::to_string(x.Category);
  if (categorySet_.insert(category).second) CategoryCodes.Add(category);

  const int tag = grid->Tag();
  if (tag > kMaxRows) return;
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
  grid->SetCellData(3, row, x.BrandId);
  grid->SetCells(4, row, x.SKU);
  grid->SetCells(5, row, x.Code);
  grid->SetCells(6, row, FormMain->ColourIcons(x.SZ3) + " " + listcells::Link(x.Id, name));
  grid->SetCells(7, row, db.GetItemEAN(x));
  grid->SetCells(8, row, category);
  grid->SetCells(9, row, std::string(1, mark) + brand.Name + (IsPrinterPage() ? category : name));
  grid->SetTag(tag + 1);
}

void TFormItemMore::FinishRelatedList(TAdvStringGrid *grid, TPanel *panel) {
  TList *list = ListOf(grid);
  if (grid->Tag() > 0) {
    // Stretched from its own width each time, so that a narrower window
    // narrows it again.
    if (list && list->nameWidth > 0) grid->SetColWidth(6, list->nameWidth);
    grid->SetStretchColumn(6);
    // The article-number column is never filled here: hidden while it holds
    // nothing, reseller or not.
    bool articles = false;
    for (int r = grid->FixedRows(); r < grid->RowCount() && !articles; ++r) articles = !grid->CellView(2, r).empty();
    if (!articles) grid->SetColWidth(2, 0);
    FormMain->SortGrid(grid, 9);
    for (int c : {1, 8, 9}) grid->SetColWidth(c, 0);
    int first = grid->FixedRows();
    while (first < grid->RowCount() - 1 && grid->RowHeight(first) == 0) ++first;
    grid->SelectRows(first, 1);
    const std::string special = FormMain->DB->GetText(99900124);
    for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
      const std::string tag = grid->Cells(0, r);
      grid->SetRowColor(r, tag == "compatible" ? CompatibleColour
                           : tag == special    ? SpecialBrandColour
                                               : clWhite);
    }
  }
  ::SetVisible(panel, grid->Tag() >= 1);
  if (list && grid->Tag() > 0) FitPanel(*list);
}

void TFormItemMore::FitPanel(const TList &list) {
  TAdvStringGrid *grid = list.grid;
  // The width the grid has once its panel is laid out in the box: a hidden
  // panel keeps the width it had when it was last shown.
  const int gridWidth = ::ClientWidth(sb->Client()) - (list.panel->width() - grid->width());
  const int room = gridWidth - 2 * grid->frameWidth();
  long columns = 0;
  for (int c = 0; c < grid->ColCount(); ++c) columns += c == 6 ? std::max(0, list.nameWidth) : grid->ColWidth(c);
  // Room for the horizontal scroll bar too, so it never covers the last row.
  const int bar = columns > room ? grid->HorizontalScrollBarHeight() : 0;
  const int top = GridTop(list);
  const int height = SumOfRowHeights(grid) + top + 10 + bar;
  if (list.panel->height() != height) ::SetHeight(list.panel, height);
  // Moved after the panel has grown, so that the grid is never shorter than
  // its rows on the way.
  if (grid->y() != top) ::SetBounds(grid, grid->x(), top, grid->width(), height - top - 5);
}

int TFormItemMore::GridTop(const TList &list) {
  // Below the heading and the ignore link, which PlaceIgnoreLink makes as
  // tall as their lines.
  return 4 + std::max(list.heading->height(), list.ignore->height()) + 1;
}

void TFormItemMore::SetIgnoreCaption(const TList &list, const std::string &caption) {
  list.ignore->SetCaption(caption);
  PlaceIgnoreLink(list);
}

void TFormItemMore::FitIgnoredItemsMessage() {
  TLabel *label = lblIgnoredItems;
  const int room = std::max(1, pnlIgnoredItems->width() - 2 * kListMargin);
  const int natural = label->fontMetrics().horizontalAdvance(label->text()) + 1;
  const int width = std::min(natural, room);
  const int height = std::max(15, label->heightForWidth(width));
  ::SetBounds(label, kListMargin, 4, width, height);
  const int panel = std::max(23, height + 8);
  if (pnlIgnoredItems->height() != panel) ::SetHeight(pnlIgnoredItems, panel);
}

void TFormItemMore::PlaceIgnoreLink(const TList &list) {
  const int panelWidth = list.panel->width();
  const int room = std::max(1, panelWidth - 2 * kListMargin);
  const int text = list.ignore->Caption().isEmpty()
                       ? 0
                       : list.ignore->fontMetrics().horizontalAdvance(list.ignore->Caption()) + 2;
  // A link wider than a narrow panel wraps rather than lose its start; the
  // heading and the link are as tall as their font needs.
  const bool wrap = text > room;
  list.ignore->setWordWrap(wrap);
  const int width = std::min(text, room);
  const int left = std::max(kListMargin, panelWidth - kListMargin - width);
  const int line = std::max({15, list.heading->fontMetrics().height(), list.ignore->fontMetrics().height()});
  const int linkHeight = wrap ? std::max(line, list.ignore->heightForWidth(width)) : line;
  ::SetBounds(list.ignore, left, 4, width, text > 0 ? linkHeight : line);
  // The heading gives way to the link rather than lie under it.
  const int headingRoom = text > 0 ? left - kListMargin - 8 : panelWidth - 2 * kListMargin;
  ::SetBounds(list.heading, list.heading->x(), 4, std::max(0, headingRoom), line);
  list.ignore->raise();
  // The grid starts below both.
  TAdvStringGrid *grid = list.grid;
  const int top = GridTop(list);
  if (grid->y() == top) return;
  if (grid->Tag() > 0 && !list.panel->isHidden())
    FitPanel(list);
  else
    ::SetBounds(grid, grid->x(), top, grid->width(), grid->height() + grid->y() - top);
}

bool TFormItemMore::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::Resize) {
    if (TList *list = ListOf(watched)) {
      const auto *resize = static_cast<QResizeEvent *>(event);
      if (watched == list->panel && resize->size().width() != resize->oldSize().width()) PlaceIgnoreLink(*list);
      // A grid of another width may need a scroll bar where it had none (or
      // the other way round): its panel is fitted again once the layout has
      // settled.
      if (watched == list->grid && resize->size().width() != resize->oldSize().width() && !refitPending_) {
        refitPending_ = true;
        QTimer::singleShot(0, this, [this] {
          refitPending_ = false;
          for (const TList &l : lists_)
            if (l.grid->Tag() > 0 && !l.panel->isHidden()) FitPanel(l);
        });
      }
    }
  }
  return TScrollListPage::eventFilter(watched, event);
}

void TFormItemMore::CategorySelected(std::int32_t code) {
  range_ = CategoryRange(code);
  for (const TList &l : lists_) FilterByRange(l.grid, *range_);
  for (const TList &l : lists_) FinishRelatedList(l.grid, l.panel);
}

void TFormItemMore::FilterByRange(TAdvStringGrid *grid, const TCategoryRange &range) {
  TWaitCursor wait;
  const TList *list = ListOf(grid);
  int shown = 0;
  for (int r = 1; r < grid->RowCount(); ++r) {
    // The notice says the list was cut; the items beyond it may lie in any
    // category, so it stays.
    bool in = IsNoticeRow(grid, r) || range.ContainsText(grid->Cells(8, r));
    if (in && list) {
      const auto brand = static_cast<std::int32_t>(grid->CellData(3, r));
      in = !(list->hiddenBrands.count(brand) && FormMain->IsIgnoredBrand(brand));
    }
    grid->SetRowHeight(r, in ? grid->DefaultRowHeight() : 0);
    shown += in;
  }
  grid->SetTag(shown);
}

void TFormItemMore::Refilter(TList &list) {
  // Before any choice of the tree every category is in range.
  FilterByRange(list.grid, range_ ? *range_ : TCategoryRange{0, 999999999});
  FinishRelatedList(list.grid, list.panel);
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
  TList *list = ListOf(sender);
  if (!list) return;
  std::int32_t id = 0;
  if (!TryStrToInt(sender->Cells(1, sender->Selection().Top), id)) return;
  if (id == ShownItemId) return;
  const recItem item = FormMain->DB->Items.GetRecord(id);
  ShowInPanel(item);
  ShownItemId = id;
  const recBrand brand = FormMain->DB->Brands.GetRecord(item.BrandId);
  list->ignore->SetTag(item.BrandId);
  SetIgnoreCaption(*list, FormMain->IgnoreBrandCaption(brand));
}

void TFormItemMore::lblIgnClick(TLabel *sender) {
  TList *list = ListOf(sender);
  if (!list) return;
  // The link acts on the brand it names, whatever row is selected now.
  const std::int32_t brandId = sender->Tag();
  if (brandId <= 0) return;
  const recBrand brand = FormMain->DB->Brands.GetRecord(brandId);
  const bool ignored = FormMain->IsIgnoredBrand(brandId);
  // The link offers what the brand's state was when it was written; another
  // page may have changed that state since. The click does what the link says.
  const bool inStep = sender->Caption() == AnsiToQString(FormMain->IgnoreBrandCaption(brand));
  const bool hide = inStep ? !ignored : ignored;
  if (hide) {
    if (!ignored) FormMain->AddIgnoredBrand(brandId);
    list->hiddenBrands.insert(brandId);
    Refilter(*list);
  } else {
    // Shown again: its rows come back wherever a link of this page hid them.
    if (ignored) FormMain->RemoveIgnoredBrand(brandId);
    for (TList &l : lists_)
      if (l.hiddenBrands.erase(brandId)) Refilter(l);
  }
  // Every link that names the brand offers the other action now, so that none
  // undoes what it does not say.
  const std::string caption = FormMain->IgnoreBrandCaption(brand);
  for (const TList &l : lists_)
    if (&l == list || (l.ignore->Tag() == brandId && !l.ignore->Caption().isEmpty())) SetIgnoreCaption(l, caption);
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
