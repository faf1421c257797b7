#pragma once
// The page of one brand, opened by TFormMain::OpenBrandPage: name, logo and
// address with the favourite and ignore links; on the left the word filter,
// the brand's series (for a maker of compatible supplies: the printer makers
// it serves) and the category tree of its products; in the middle the product
// list; on the right the detail panel of the selected product.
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

class TFormBrand : public TAddressListPage {
 public:
  explicit TFormBrand(QWidget *owner = nullptr);

  void Init(const recBrand &brand);

  // The tree's choice: the brand's products from the code to the end of its range.
  void TreeSelect(std::int32_t code);
  void FilterWords(TAdvStringGrid *grid, const TWordFilter &filter);
  void FillRange(TAdvStringGrid *grid, std::int32_t low, std::int32_t high);
  void AddRow(const recItem &item);
  void FinishList(TAdvStringGrid *grid);
  // False when the archive has no logo (a download may have been queued).
  bool LoadLogo(bool allowDownload);
  std::string FavouriteCaption();

  // Enter filters at once; any other key restarts tmrSeek.
  void edtFilterKeyUp(int &key, Qt::KeyboardModifiers shift);
  void RestartSeek();
  void tmrSeekTimer();
  void sgGrpClick();
  void sgGrpMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void lblFavClick();
  void lblIgnoreClick();

  recBrand BrandRec;
  bool CompatibleMode = false;
  // Split reference line of one product at a time.
  TStringList RefList;

  TLabel *lblIgnore = nullptr;
  TPanel *pnlGrp = nullptr;
  TAdvStringGrid *sgGrp = nullptr;
  TPanel *pnl = nullptr;

 private:
  struct LeftRow {
    std::string caption;
    std::int32_t id;
  };
  // The one scan of Init: the tree's codes and the left list's rows.
  std::vector<LeftRow> ScanItems();
  // The ids of a product's reference line that name items of the catalogue; a
  // damaged or dangling entry is passed over.
  std::vector<recItem> ReferencedItems(const recItem &product);
  void UpdateIgnoreLink();
  // In compatible mode the makers' list takes its rows' height, at most half
  // of the left column.
  void FitMakerList();
};
