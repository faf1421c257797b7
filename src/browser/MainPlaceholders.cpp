// Empty handlers of the main window whose work belongs to other files. Each
// owner deletes its bodies here when its own file lands.
#include "Main.h"

// POS settings page.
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
