#pragma once
// The page of one reseller, opened by TFormMain::OpenResellerPage: name, logo
// and address with the favourite link; on the left the word filter and the
// category tree of the items the reseller carries; in the middle those items
// with the reseller's article numbers; on the right the detail panel.
#include <cstdint>
#include <string>
#include <vector>

#include "ExtCtrls.h"
#include "Forms.h"
#include "ListPageFrame.h"
#include "StdCtrls.h"
#include "Timer.h"
#include "UDBrecords.h"
#include "WordFilter.h"
#include "platform/core/Classes.h"

class TAdvStringGrid;
class TFormIndex;
class TFormItem;
class TImageScrollBox;
class TPageLogo;
class TWebCopy;

class TFormReseller : public TAddressListPage {
 public:
  explicit TFormReseller(QWidget *owner = nullptr);

  void Init(const recReseller &reseller);

  void TreeSelect(std::int32_t code);
  void FillRange(TAdvStringGrid *grid, std::int32_t low, std::int32_t high);
  // Each carried entry whose item passes the word filter or whose article
  // number holds every word, once.
  void FilterWords(TAdvStringGrid *grid, const TWordFilter &filter);
  void AddRow(const recItem &item, const recResellerItem &entry);
  void FinishList(TAdvStringGrid *grid);
  bool LoadLogo(bool allowDownload);
  std::string FavouriteCaption();

  // Any change of the text restarts tmrSeek; Enter filters at once.
  void edtFilterChange();
  void edtFilterKeyPress(QChar &key);
  void tmrSeekTimer();
  void lblFavClick();

  recReseller ResellerRec;
  // The reseller's entries whose item is in the catalogue, in table order, and
  // those items; fixed after Init.
  std::vector<recItem> CarriedItems;
  std::vector<recResellerItem> CarriedEntries;

  TPanel *pnlFit = nullptr;
};
