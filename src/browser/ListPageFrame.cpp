/*
 * Creates the controls that the list pages share and gives them their common behaviour. The free
 * functions make controls and return them as structs of pointers; TListPage copies these into its
 * members and connects the list's events, and TAddressListPage adds the owner's logo and address.
 * Order matters: CreatePageTitleBar sets the pnlTop that CreateAddressTop fills, which in turn
 * sets the img that CreateLogo needs, and AdoptFrame sets the pnlLeft that CreateIndexColumn uses.
 * A click on the list runs through sgClick to ShowSelectedItem, which compares the row's id with
 * ShownItemId.
 */
#include "ListPageFrame.h"

#include <QApplication>
#include <QTextDocument>
#include <algorithm>
#include <exception>

#include "AdvStringGrid.h"
#include "ImageScrollBox.h"
#include "Main.h"
#include "PageLogo.h"
#include "PageParts.h"
#include "PagePrint.h"
#include "PageTitleBar.h"
#include "UDB61.h"
#include "UFormIndex.h"
#include "UFormItem.h"
#include "UTools.h"
#include "platform/core/SysUtils.h"

TListPageFrame CreateListPageFrame(TForm *form, const char *middleName, int itemWidth, bool listMargin) {
  TListPageFrame f;
  f.left = CreateAlignedPanel(form, "pnlLeft", alLeft, 150);
  f.filter = CreateAlignedPanel(f.left, "pnlFilter", alTop, 29);
  f.filterLabel = new TLabel(f.filter);
  f.filterLabel->setObjectName("lblFilter");
  f.filterLabel->SetCaption("Filter");
  f.filterEdit = new TEdit(f.filter);
  f.filterEdit->setObjectName("edtFilter");
  // The caption keeps its own width and the field starts right of it; both
  // (and the bar) as tall as the face needs.
  const int editHeight = std::max(21, f.filterEdit->fontMetrics().height() + 7);
  // A face 14 pixels high keeps the field at 21 and the bar at 29; one of 20 gives 27 and 35. The
  // field starts at 4 in both cases.
  const int barHeight = std::max(29, editHeight + 8);
  if (barHeight != f.filter->height()) ::SetHeight(f.filter, barHeight);
  const int top = (barHeight - editHeight) / 2;
  ::SetBounds(f.filterLabel, 6, top + (editHeight - f.filterLabel->height()) / 2, f.filterLabel->width(),
              f.filterLabel->height());
  // A caption 50 wide at 6 puts the field at 60, leaving it 84 of the column's 150 pixels; a short
  // caption leaves it at 40.
  const int editLeft = std::max(40, f.filterLabel->x() + f.filterLabel->width() + 4);
  ::SetBounds(f.filterEdit, editLeft, top, 150 - 6 - editLeft, editHeight);
  ::SetAnchors(f.filterEdit, akLeft | akTop | akRight);
  f.leftSplitter = CreateSplitter(form, "sp2", alLeft);

  f.item = CreateAlignedPanel(form, "pnlItem", alRight, itemWidth);
  f.itemSplitter = CreateSplitter(form, "sp1", alRight);

  f.middle = CreateAlignedPanel(form, middleName, alClient);
  f.list = new TAdvStringGrid(f.middle);
  f.list->setObjectName("sg");
  if (listMargin) {
    ::SetBounds(f.list, 10, 2, std::max(0, ::ClientWidth(f.middle) - 10),
                std::max(0, ::ClientHeight(f.middle) - 2));
    ::SetAnchors(f.list, akLeft | akTop | akRight | akBottom);
  } else {
    ::SetAlign(f.list, alClient);
  }
  f.list->SetColCount(2);
  f.list->SetRowCount(2);
  f.list->SetFixedRows(1);
  f.list->SetRowSelect(true);
  // Without a main window the grid simply goes without the common list setup.
  if (FormMain) FormMain->InitListGrid(f.list);

  f.seek = new TTimer(form, 500);
  f.seek->setObjectName("tmrSeek");
  return f;
}

TAdvStringGrid *CreateLeftList(QWidget *parent, const char *name) {
  auto *grid = new TAdvStringGrid(parent);
  grid->setObjectName(name);
  ::SetAlign(grid, alClient);
  grid->SetColCount(2);
  grid->SetFixedRows(0);
  grid->SetRowCount(1);
  grid->SetDefaultRowHeight(17);
  grid->SetRowSelect(true);
  grid->SetColWidth(0, 125);
  grid->SetColWidth(1, 20);
  grid->SetStretchColumn(0);
  if (FormMain) FormMain->InitListGrid(grid);
  return grid;
}

TLabel *CreateLink(QWidget *parent, const char *name, int x, int y, TNotifyEvent onClick) {
  auto *label = new TLabel(parent);
  label->setObjectName(name);
  ::SetBounds(label, x, y, 200, 15);
  label->Font().SetStyle(fsUnderline);
  ::SetCursor(label, crHandPoint);
  label->OnClick = std::move(onClick);
  return label;
}

TAddressBlock CreateAddressBlock(TPanel *top, int addressHeight, TNotifyEvent onFavourite) {
  // The ignore link stays null here; LayoutAddressBlock skips a link that is null.
  TAddressBlock b;
  b.logo = new TImageScrollBox(top);
  b.logo->setObjectName("img");
  ::SetBounds(b.logo, 10, 40, 100, 100);
  b.address = new TMemo(top);
  b.address->setObjectName("memoAddr");
  ::SetBounds(b.address, 120, 42, 229, addressHeight);
  ::SetAnchors(b.address, akLeft | akTop | akBottom);
  b.address->SetBorderNone(true);
  b.favourite = CreateLink(top, "lblFav", 371, 44, std::move(onFavourite));
  return b;
}

void LayoutAddressBlock(const TAddressBlock &block, TPanel *top, const std::string &address, bool hasLogo) {
  TMemo *memo = block.address;
  // Set first, because the line count below is that of the new text.
  memo->SetText(address);
  // The lines as this font draws them, inside the document's margins.
  const int drawn = memo->DrawnLineCount() * memo->fontMetrics().lineSpacing() +
                    2 * static_cast<int>(memo->document()->documentMargin()) + 2 * memo->frameWidth();
  // A memo at 42 with four lines of 15, margins of 4 and no frame gives 42 + 68 + 1 = 111; with a
  // logo the minimum of 142 applies, just below the picture's end at 140.
  int height = memo->y() + drawn + 1;
  // Visibility is asked relative to the top panel: on a page not shown yet, isVisible would be
  // false for every link and their height would be missed.
  for (TLabel *link : {block.favourite, block.ignore})
    if (link && link->isVisibleTo(top)) height = Max(height, link->y() + link->height() + 4);
  if (hasLogo) {
    height = Max(height, 142);
  } else {
    ::SetVisible(block.logo, false);
    ::SetLeft(memo, 50);
  }
  ::SetHeight(top, height);
}

void ShowSelectedItem(TAdvStringGrid *grid, TFormItem *panel, std::int32_t &shownId) {
  std::int32_t id = 0;
  // Column 0 of the selected row holds the item id; text that is no number counts as 0, like an
  // empty row.
  if (!TryStrToInt(grid->Cells(0, grid->Selection().Top), id)) id = 0;
  if (id == 0) {
    // An empty list shows no item: not the empty record, nor a picture of it,
    // nor the one of the item shown before.
    shownId = 0;
    if (!panel) return;
    // Stopped before the panel is hidden, or a pending picture could still arrive for the item
    // that is gone.
    panel->tmrShowImg->SetEnabled(false);
    ::SetVisible(panel, false);
    return;
  }
  if (id == shownId) return;
  // Noted before the item is shown, so an item that throws is not tried again by each further
  // click on its row.
  shownId = id;
  if (!panel) return;
  // A damaged link list of the item leaves the rows shown so far.
  try {
    panel->ShowItem(FormMain->DB->Items.GetRecord(id));
    ::SetVisible(panel, true);
  } catch (const std::exception &) {
  }
}

void TListPage::CreatePageTitleBar(int indent) {
  const TTitleBar bar = CreateTitleBar(
      this, "pnlTop", indent, [this] { imgPrintClick(); }, [this] { imgExtClick(); });
  pnlTop = bar.panel;
  lblTitle = bar.title;
  imgPrint = bar.print;
  imgExt = bar.ext;
}

// The filter field and tmrSeek get no handlers here, and the middle panel is kept in no member:
// both are left to the page.
TPanel *TListPage::AdoptFrame(const TListPageFrame &frame) {
  pnlLeft = frame.left;
  pnlFilter = frame.filter;
  lblFilter = frame.filterLabel;
  edtFilter = frame.filterEdit;
  sp2 = frame.leftSplitter;
  pnlItem = frame.item;
  sp1 = frame.itemSplitter;
  sg = frame.list;
  tmrSeek = frame.seek;
  sg->OnClick = [this](TAdvStringGrid *) { sgClick(); };
  sg->OnAnchorClick = [this](TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                             bool &autoHandle) { sgAnchorClick(sender, row, col, anchor, autoHandle); };
  return frame.middle;
}

void TListPage::ClearList(TAdvStringGrid *grid) {
  grid->SetTag(0);
  grid->SetRowCount(2);
  // Row 1 survives the change of the row count, so its old id has to be cleared; ShowSelectedItem
  // then reads 0 and hides the detail panel.
  grid->ClearRow(1);
}

void TListPage::FocusList() {
  // A filter's pause may end after the user went to the search field or to
  // another page: the rest of what they typed there is not the list's.
  if (!sg->isVisible()) return;
  const QWidget *focused = QApplication::focusWidget();
  // The page itself is tested apart because isAncestorOf is false for the widget itself. When no
  // widget has the focus, the list takes it.
  if (focused && focused != this && !isAncestorOf(focused)) return;
  sg->setFocus();
}

void TListPage::sgClick() {
  ShowSelectedItem(sg, FormItem, ShownItemId);
}

void TListPage::sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor,
                              bool &autoHandle) {
  FormMain->OpenLink(sender, row, col, anchor, autoHandle);
}

void TListPage::imgPrintClick() {
  PrintListPage(lblTitle->Caption(), Subtitle, sg);
}

void TListPage::imgExtClick() {
  FormMain->DetachPage(this);
}

void TAddressListPage::CreateAddressTop(int topHeight, int addressHeight, TNotifyEvent onFavourite) {
  ::SetHeight(pnlTop, topHeight);
  // The panel cannot become lower than this, whether by the splitter below it or by the height
  // LayoutAddressBlock sets.
  pnlTop->setMinimumHeight(37);
  // The struct is kept for LayoutAddressBlock; the three members below point to the same controls.
  // A further link counts for the panel's height only when it is entered in Address.ignore.
  Address = CreateAddressBlock(pnlTop, addressHeight, std::move(onFavourite));
  img = Address.logo;
  memoAddr = Address.address;
  lblFav = Address.favourite;
  sp3 = CreateSplitter(this, "sp3", alTop);
}

void TAddressListPage::CreateIndexColumn() {
  pnlIndex = CreateAlignedPanel(pnlLeft, "pnlIndex", alClient);
}

void TAddressListPage::CreateLogo() {
  Logo = new TPageLogo(this, img);
  // The same object that Logo holds, not a second download.
  WebCopy = Logo->WebCopy;
}

void TAddressListPage::ShowOwner(const std::string &name, const std::string &address,
                                 std::int32_t pictureId) {
  lblTitle->SetCaption(name);
  SetCaption(name);
  // This test and the one passed to the layout must agree: with id 0 nothing is loaded, the logo
  // is hidden and the address moves to its place.
  if (pictureId > 0) Logo->Load(pictureId, true);
  LayoutAddressBlock(Address, pnlTop, address, pictureId > 0);
}

void TAddressListPage::ForgetCategory() {
  // The page's note of the choice and the tree's selection are dropped together; with one of them
  // left, the two would disagree about the category shown.
  LastCode = 0;
  if (FormIndex) FormIndex->ClearSelection();
}
