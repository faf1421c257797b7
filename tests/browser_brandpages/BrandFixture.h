// A main window on the sample catalogue with a small family of its own: a
// maker with a series and products in categories with and without inner
// zeros, a compatible brand whose reference lines name that maker, a missing
// item and a damaged entry, and a reseller that carries a missing item.
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "AdvStringGrid.h"
#include "SampleWindowTest.h"

namespace brandpagestest {

inline constexpr std::int32_t kCanon = 20000264;
inline constexpr std::int32_t kCanonInk = 10000003;  // CX-510BK

class BrandPagesTest : public testsupport::SampleWindowTest {
 protected:
  void SetUp() override;

  recItem Product(std::int32_t brand, std::int32_t category, const std::string &sku, const std::string &name,
                  const std::string &refs = "");
  template <class Page>
  Page *Current() {
    auto *page = dynamic_cast<Page *>(CurrentPage());
    EXPECT_NE(page, nullptr);
    return page;
  }

  // The SKU column (3) of every filled data row.
  static std::multiset<std::string> SkusOf(const TAdvStringGrid *grid);
  // Column 0 of every row, as the user reads it (markup removed).
  static std::vector<std::string> TextsOf(const TAdvStringGrid *grid);

  recBrand Maker, Compatible;
  recReseller Shop;
  std::int32_t SeriesId = 0, MissingId = 0;
  recItem Printer1, Printer2, Kit, Toner, Ink;
  recItem CompToner, CompInk, CompCanon;
};

}  // namespace brandpagestest
