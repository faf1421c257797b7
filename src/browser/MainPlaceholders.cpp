// Empty handlers of the main window whose work belongs to other files. Each
// owner deletes its bodies here when its own file lands.
#include "Main.h"

// Search dispatch, links and page opening.
void TFormMain::edtSeekKeyPress(QChar &key) {
  if (key == QChar(13)) {
    key = QChar(0);
    imgGoClick();
  }
}
void TFormMain::imgGoClick() {}
void TFormMain::OpenLink(TAdvStringGrid *, int, int, const std::string &, bool &) {}
void TFormMain::imgPOSClick() {}
void TFormMain::StartKioskWhenReady() {}

// Favourites and list grids.
void TFormMain::AddFavouriteBrands(const std::string &) {}
void TFormMain::AddFavouriteResellers(const std::string &) {}
void TFormMain::StyleGrid(TAdvStringGrid *) {}
void TFormMain::pnlAZClick(TPanel *) {}
void TFormMain::lblBrandsClick() {}
void TFormMain::lblResellerClick() {}
void TFormMain::sgFavBrandClick() {}
void TFormMain::sgFavResClick() {}
void TFormMain::lblHelpClick() {}

// Log-off poll.
void TFormMain::tmrLogOffTimer() {}
