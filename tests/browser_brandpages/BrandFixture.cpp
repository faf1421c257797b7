/*
 * Adds two brands, a series, products and a reseller to the sample catalogue, and reads grids back
 * as plain text for the tests to compare. The order in SetUp matters: relations, reference lines
 * and reseller entries name items by id, so those ids must be assigned first.
 */
#include "BrandFixture.h"

#include "UDB61.h"
#include "UTools.h"

namespace brandpagestest {

void BrandPagesTest::SetUp() {
  SampleWindowTest::SetUp();
  // A fatal assertion in the base only returns from the base's SetUp; without this check the lines
  // below would run on a half-prepared window.
  if (HasFatalFailure()) return;
  Maker.Id = NextId();
  Maker.Name = "Zorvat";
  Maker.Kind = "OEM";
  Maker.Rank = 3;
  Maker.Address = "Hauptstr. 1\r\n12345 Musterstadt\r\nGermany";
  AddBrand(Maker);
  Compatible.Id = NextId();
  Compatible.Name = "Zapfill";
  Compatible.Kind = "COM";
  Compatible.Rank = 4;
  AddBrand(Compatible);

  recItem series;
  series.Id = SeriesId = NextId();
  series.Type = 1;
  series.Category = 2007;
  series.BrandId = Maker.Id;
  series.LongText = "Quanta";
  AddItem(series);

  Printer1 = Product(Maker.Id, 145110000, "Q-100", "Quanta Q-100 laser");
  Printer2 = Product(Maker.Id, 145111000, "Q-200", "Quanta Q-200 colour");
  Kit = Product(Maker.Id, 145203000, "ZK-100", "Maintenance kit 100");
  Toner = Product(Maker.Id, 145211000, "ZT-100", "Toner cartridge black");
  Ink = Product(Maker.Id, 145221000, "ZI-100", "Ink cartridge cyan");
  AddRelation(Printer1.Id, SeriesId, 7, 1);
  AddRelation(Printer2.Id, SeriesId, 7, 1);
  MissingId = NextId();  // never added
  AddRelation(MissingId, SeriesId, 7, 1);

  // The reference line is a comma-separated list of ids: one that exists and one without an item.
  CompToner = Product(Compatible.Id, 145211000, "ZF-T1", "Toner replaces ZT-100",
                      std::to_string(Toner.Id) + "," + std::to_string(MissingId));
  CompInk = Product(Compatible.Id, 145221000, "ZF-I1", "Ink replaces ZI-100", std::to_string(Ink.Id) + ",x12");
  CompCanon = Product(Compatible.Id, 145221000, "ZF-C1", "Ink replaces CX-510BK", std::to_string(kCanonInk));

  Shop.Id = 4711;
  Shop.Name = "Papierwelt";
  Shop.Address = "Am Markt 5";
  AddReseller(Shop);
  AddResellerItem(Shop.Id, Toner.Id, "ZT-55", 'A');
  AddResellerItem(Shop.Id, Ink.Id, "CYAN-7", 'B');
  AddResellerItem(Shop.Id, MissingId, "GONE-1", 'C');
  AddResellerItem(Shop.Id, Printer1.Id, "LASER-9", '*');
}

recItem BrandPagesTest::Product(std::int32_t brand, std::int32_t category, const std::string &sku,
                                const std::string &name, const std::string &refs) {
  recItem p;
  p.Id = NextId();
  p.Type = 2;
  p.BrandId = brand;
  p.Category = category;
  p.SKU = sku;
  p.LongText = name;
  // The record that AddItem returns is kept, since later lines take its Id.
  return AddItem(p, name, "", refs);
}

std::multiset<std::string> BrandPagesTest::SkusOf(const TAdvStringGrid *grid) {
  std::multiset<std::string> out;
  // Skips heading rows and rows with an empty column 0. Line breaks become "|" before the tags are
  // stripped, or the parts of a cell would run together. The multiset ignores row order but still
  // shows a product listed twice.
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
    if (!grid->Cells(0, r).empty()) out.insert(StripTags(ReplaceAll(grid->Cells(3, r), "<BR>", "|")));
  return out;
}

std::vector<std::string> BrandPagesTest::TextsOf(const TAdvStringGrid *grid) {
  std::vector<std::string> out;
  // Keeps empty rows and the grid's order, so entry 0 is the first row below the headings.
  for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) out.push_back(StripTags(grid->Cells(0, r)));
  return out;
}

}  // namespace brandpagestest
