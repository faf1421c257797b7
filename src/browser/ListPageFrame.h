#pragma once
// The frame that the brand, reseller and category pages share below their
// title bar: on the left the word filter (the page adds its lists below it),
// in the middle the page's list, on the right the detail panel's column; and
// for the brand and reseller pages the logo, address and favourite link of
// the top panel.
#include <cstdint>
#include <string>

#include "ExtCtrls.h"
#include "Forms.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "platform/core/Classes.h"

class TAdvStringGrid;
class TFormItem;
class TFormIndex;
class TImageScrollBox;
class TPageLogo;
class TWebCopy;

struct TListPageFrame {
  TPanel *left = nullptr;          // pnlLeft, 150 wide
  TPanel *filter = nullptr;        // pnlFilter
  TLabel *filterLabel = nullptr;   // lblFilter
  TEdit *filterEdit = nullptr;     // edtFilter
  TSplitter *leftSplitter = nullptr;  // sp2
  TPanel *item = nullptr;          // pnlItem
  TSplitter *itemSplitter = nullptr;  // sp1
  TPanel *middle = nullptr;        // the list's panel
  TAdvStringGrid *list = nullptr;  // sg: one header row and one data row
  TTimer *seek = nullptr;          // tmrSeek, 500 ms
};

// Built after the page's top panel. With listMargin the list keeps 10 pixels
// to the left and 2 above inside its panel, else it fills it.
TListPageFrame CreateListPageFrame(TForm *form, const char *middleName, int itemWidth, bool listMargin);

// A list of the left column: caption and hidden id, 17-pixel rows.
TAdvStringGrid *CreateLeftList(QWidget *parent, const char *name);

// A link label: underlined, hand cursor.
TLabel *CreateLink(QWidget *parent, const char *name, int x, int y, TNotifyEvent onClick);

struct TAddressBlock {
  TImageScrollBox *logo = nullptr;  // img
  TMemo *address = nullptr;         // memoAddr
  TLabel *favourite = nullptr;      // lblFav
  TLabel *ignore = nullptr;         // lblIgnore of the brand page
};
TAddressBlock CreateAddressBlock(TPanel *top, int addressHeight, TNotifyEvent onFavourite);
// The address text and the top panel's height: tall enough for the address
// lines as drawn and the links shown beside them, and with a logo at least 142
// pixels; without a logo the address takes its place. After the links'
// captions and visibility are set.
void LayoutAddressBlock(const TAddressBlock &block, TPanel *top, const std::string &address, bool hasLogo);

// The item of the list's selected row in the detail panel, when it is not the
// one shown already; a row without an item (an empty list) hides the panel.
void ShowSelectedItem(TAdvStringGrid *grid, TFormItem *panel, std::int32_t &shownId);

// The brand, reseller and category pages: the title bar, the frame's
// controls, the detail panel that follows the list's row and the print-out of
// the list. Each page adds its own middle panel, left lists and fills.
class TListPage : public TForm {
 public:
  explicit TListPage(QWidget *owner) : TForm(owner) {}

  void sgClick();
  void sgAnchorClick(TAdvStringGrid *sender, int row, int col, const std::string &anchor, bool &autoHandle);
  // Prints the title, the subtitle and the list.
  void imgPrintClick();
  void imgExtClick();

  // Id of the item the detail panel shows (0: none yet).
  std::int32_t ShownItemId = 0;
  // Second title line of the print-out: the filter text, the left-list row
  // or the category last chosen.
  std::string Subtitle;

  TPanel *pnlTop = nullptr;
  TGradientLabel *lblTitle = nullptr;
  TImage *imgPrint = nullptr;
  TImage *imgExt = nullptr;
  TPanel *pnlLeft = nullptr;
  TPanel *pnlFilter = nullptr;
  TLabel *lblFilter = nullptr;
  TEdit *edtFilter = nullptr;
  TSplitter *sp2 = nullptr;
  TAdvStringGrid *sg = nullptr;
  TSplitter *sp1 = nullptr;
  TPanel *pnlItem = nullptr;
  TTimer *tmrSeek = nullptr;
  // The embedded detail panel (made by Init).
  TFormItem *FormItem = nullptr;

 protected:
  // The 45-pixel title bar "pnlTop"; the title's text starts at the indent.
  void CreatePageTitleBar(int indent);
  // Takes the frame's controls; the list's clicks go to sgClick and
  // sgAnchorClick. Returns the middle panel.
  TPanel *AdoptFrame(const TListPageFrame &frame);
  // The list back to its header row and one empty row.
  void ClearList(TAdvStringGrid *grid);
  // The list takes the keys, while they are still on this page.
  void FocusList();
};

// The brand and reseller pages: a list page with the logo, address and
// favourite link in its top panel and the category tree in its left column.
class TAddressListPage : public TListPage {
 public:
  explicit TAddressListPage(QWidget *owner) : TListPage(owner) {}

  // Codes of the page's items, the tree's input.
  TStringList CategoryCodes;
  // The tree's choice the list shows (0: none).
  std::int32_t LastCode = 0;

  TImageScrollBox *img = nullptr;
  TMemo *memoAddr = nullptr;
  TLabel *lblFav = nullptr;
  TSplitter *sp3 = nullptr;
  TPanel *pnlIndex = nullptr;
  TAddressBlock Address;
  TPageLogo *Logo = nullptr;
  TWebCopy *WebCopy = nullptr;
  TFormIndex *FormIndex = nullptr;

 protected:
  // After the title bar: the top panel's height and the address block in it,
  // then the splitter "sp3" below the panel.
  void CreateAddressTop(int topHeight, int addressHeight, TNotifyEvent onFavourite);
  // The tree's panel: the rest of the left column.
  void CreateIndexColumn();
  // The logo of the top panel, with its download.
  void CreateLogo();
  // Title, caption, logo and address of the page's owner.
  void ShowOwner(const std::string &name, const std::string &address, std::int32_t pictureId);
  // The list no longer shows a category: the tree may report the same one again.
  void ForgetCategory();
};
