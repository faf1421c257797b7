// A main window on the sample catalogue, with the left panel's parts, for the
// list, favourites and lookup tests.
#pragma once
#include <memory>
#include <string>

#include "Main.h"

namespace liststest {

class MainWindow {
 public:
  // ownBrand: the build's own brand id (0: a build without one).
  explicit MainWindow(std::int32_t ownBrand = -1);
  ~MainWindow();
  MainWindow(const MainWindow &) = delete;
  MainWindow &operator=(const MainWindow &) = delete;

  // The window's own load routine on the sample catalogue (favourites, lookups).
  void Load();

  TFormMain *operator->() const { return main_; }
  TFormMain &operator*() const { return *main_; }
  bool ok() const { return main_ && main_->DB; }

 private:
  TFormMain *main_ = nullptr;
};

// Forgets the favourites settings, as on a first start.
void ClearFavouriteSettings();

}  // namespace liststest
