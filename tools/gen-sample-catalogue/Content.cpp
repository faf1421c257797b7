// Builds the sample catalogue: fixed brands, captions and categories, a set of
// hand-made product families that tests can rely on, then random families up
// to the requested size. Everything depends only on the options.
#include "Content.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "Builder.h"
#include "Extras.h"
#include "Texts.h"

namespace gen {
namespace content {

// The numbers given here also decide which item-name lists WriteArchives writes, one per language.
void Builder::Languages() {
  cat_.languages.push_back({ids::kEnglish, "English"});
  cat_.languages.push_back({ids::kGerman, "Deutsch"});
}

// Texts become descriptor rows; items are added only for the key words and for captions that name
// relation kinds.
void Builder::Captions() {
  for (const auto &t : CaptionTexts()) AddText(t.id, t.en, t.de);
  for (const auto &t : WordTexts()) AddText(t.id, t.en, t.de);
  struct Key {
    std::int32_t id;
    const char *key;
  };
  static const Key keys[] = {
      {ids::kKeyArtikel, "ARTIKEL"},     {ids::kKeyStore, "STORE"},       {ids::kKeyNorec, "NOREC"},
      {ids::kKeyItemGroup, "ITEMGROUP"}, {ids::kKeyGroupRel, "GROUPREL"}, {ids::kKeyKategorie, "KATEGORIE"},
      {ids::kKeySeek, "SEEK"},           {ids::kKeyKatalog, "KATALOG"},   {ids::kKeyMehr, "MEHR"}};
  // These items have type 0 and no category. LongText holds the key word itself, which is plain
  // ASCII and needs no conversion.
  for (const auto &k : keys) {
    Item it = BaseItem(0, k.id);
    it.LongText = k.key;
    cat_.items.push_back(it);
  }
  // Items that name relation subtypes and types (and the group kinds).
  for (const auto &t : CaptionTexts()) {
    // Captions with higher ids are texts only and get no item row.
    if (t.id > 3000) continue;
    Item it = BaseItem(1, t.id);
    it.Category = 2000;
    it.LongText = Ansi(t.en);
    cat_.items.push_back(it);
  }
}

void Builder::Categories() {
  for (const auto &t : CategoryTexts()) {
    AddText(t.id, t.en, t.de);
    Item it = BaseItem(1, t.id);
    it.Category = 2001;
    it.LongText = Ansi(t.en);
    cat_.items.push_back(it);
  }
  // The big hub of the refill programme, and the office printers group.
  Item big = BaseItem(1, ids::kFirstHub);
  big.Category = 2006;
  big.BrandId = ids::kUniversal;
  big.LongText = "Universal refill programme";
  big.SZ2 = "9000";
  cat_.items.push_back(big);
  AddText(big.Id, "Universal refill programme", "Universal-Nachfüllprogramm");
  Item grp = BaseItem(1, ids::kOfficeGroup);
  grp.Category = 2002;
  grp.LongText = "Office printers";
  cat_.items.push_back(grp);
  AddText(grp.Id, "Office printers", "Bürodrucker");
}

// Gives the item id of a maker's series and creates it on first use. The key holds the maker too,
// so the same series name under two makers makes two items.
std::int32_t Builder::SeriesFor(std::int32_t maker, const std::string &name) {
  auto key = std::make_pair(maker, name);
  auto it = series_.find(key);
  if (it != series_.end()) return it->second;
  std::int32_t id = nextSeries_++;
  series_[key] = id;
  Item s = BaseItem(1, id);
  s.Category = 2007;
  s.BrandId = maker;
  s.LongText = Ansi(name);
  cat_.items.push_back(s);
  AddText(id, name + " series", name + "-Serie");
  return id;
}

// Adds the printer with its identifiers and gives its id. The random draws are part of the result:
// one more or one less shifts everything drawn later from the same source.
std::int32_t Builder::AddPrinter(const FamilySpec &f, const PrinterSpec &p, Rng &rng) {
  Item it = BaseItem(2, nextProduct_++);
  ++products_;
  it.BrandId = f.maker;
  it.Category = p.category;
  it.LongText = Ansi(p.model);
  // Counts the maker's printers from 0. Item id 100 as the tenth printer (n = 9) gives 1000 + 700
  // = 1700, the letter B and 009, so "1700B009".
  int n = makerSkuCounter_[f.maker]++;
  char sku[32];
  std::snprintf(sku, sizeof sku, "%04d%c%03d", 1000 + (it.Id * 7) % 9000, "ABCDEFGH"[n % 8], n % 1000);
  it.SKU = sku;
  it.NZ1 = rng.Range(8, 60);
  it.NZ2 = rng.Chance(50) ? 600 : 1200;
  it.SZ1 = rng.Chance(50) ? "USB, LAN" : "USB";
  it.BOOL1 = p.news ? 'T' : 'F';
  it.BOOL3 = (p.category == 145111000 || f.kind == FK::Ink) ? 'T' : 'F';
  it.BOOL4 = rng.Chance(40) ? 'T' : 'F';
  it.BOOL5 = rng.Chance(30) ? 'T' : 'F';
  it.Date = 38000 + rng.Range(0, 7900);
  it.PictureId = PictureFor(p.picture, rng, Picture::Kind::Printer, it.LongText, "");
  cat_.identifiers.push_back({it.Id, 4, 0, it.SKU});
  // Printer EANs start from 450000000000 plus the id, supplies from 400000000000 and flagged ones
  // from 490000000000. A 32-bit id cannot bridge these gaps, so the three sets do not meet.
  if (rng.Chance(40)) cat_.identifiers.push_back({it.Id, 2, 0, Ean13(4500000000000ll / 10 + it.Id)});
  cat_.items.push_back(it);
  printersOfMaker_[f.maker].push_back(it.Id);
  return it.Id;
}

// With id 0 the supply takes the next product number. A given id comes from the compatibles' range
// and also selects their separate picture numbers. Both kinds count towards the requested size.
std::int32_t Builder::AddSupply(std::int32_t brand, const SupplySpec &s, bool compatible, Rng &rng,
                                std::int32_t id) {
  Item it = BaseItem(2, id != 0 ? id : nextProduct_++);
  ++products_;
  it.BrandId = brand;
  it.Category = s.category;
  it.SKU = Ansi(s.sku);
  it.Code = Ansi(s.code);
  it.NameTemplate = s.nameTemplate;
  it.LongText = Ansi(s.longText);
  it.NZ1 = s.nz[0];
  it.NZ2 = s.nz[1];
  it.NZ3 = s.nz[2];
  it.NZ4 = s.nz[3];
  it.NZ5 = s.nz[4];
  it.NZ6 = s.nz[5];
  it.SZ1 = s.sz1;
  it.SZ2 = Ansi(s.sz2);
  it.SZ3 = s.colours;
  it.SZ4 = s.sz4;
  it.SZ5 = s.sz5;
  // The category range decides which BOOL column carries the news mark. Qualifiers() names the
  // same columns for the same ranges, so the two must be changed together.
  bool tonerOrInk = s.category >= 145210000 && s.category <= 145229999;
  bool ttr = s.category >= 145240000 && s.category <= 145259999;
  bool paper = s.category >= 145300000 && s.category <= 145399999;
  // News: BOOL3 for toner and ink, BOOL1 for TTR, BOOL2 for paper; ribbons have no news column.
  it.BOOL1 = (ttr && s.news) || (!ttr && !paper && rng.Chance(20)) ? 'T' : 'F';
  // Outside paper this column tells compatible supplies from the others.
  it.BOOL2 = paper ? (s.news ? 'T' : 'F') : (compatible ? 'T' : 'F');
  it.BOOL3 = (tonerOrInk && s.news) || (!tonerOrInk && rng.Chance(15)) ? 'T' : 'F';
  it.BOOL4 = compatible && rng.Chance(30) ? 'T' : 'F';
  it.BOOL5 = rng.Chance(10) ? 'T' : 'F';
  // A fixed date draws nothing; otherwise the day lies between 38000 and 45900 on the scale of
  // BaseItem's date.
  it.Date = s.date != 0 ? s.date : 38000 + rng.Range(0, 7900);
  std::string label = it.SKU;
  it.PictureId = PictureFor(s.picture, rng, Picture::Kind::Supply, label, s.colours, id != 0);
  // Identifiers: SKU, Code, sometimes an old number, a second SKU, a text; the EAN
  // mostly last, sometimes behind a flagged EAN that the list must skip.
  cat_.identifiers.push_back({it.Id, 0, 0, it.SKU});
  if (!it.Code.empty()) cat_.identifiers.push_back({it.Id, 1, 0, it.Code});
  if (rng.Chance(15)) cat_.identifiers.push_back({it.Id, 3, 0, it.SKU + "-OLD"});
  // The 1 in the third field is the flag. This row has to come before the plain EAN below; the
  // stable sort in Finish() keeps that order.
  if (rng.Chance(10)) cat_.identifiers.push_back({it.Id, 2, 1, Ean13(4900000000000ll / 10 + it.Id)});
  if (rng.Chance(10)) cat_.identifiers.push_back({it.Id, 5, 0, Lower(it.SKU)});
  if (compatible && rng.Chance(30)) cat_.identifiers.push_back({it.Id, 6, 0, "compatible " + it.SKU});
  if (rng.Chance(85)) cat_.identifiers.push_back({it.Id, 2, 0, Ean13(4000000000000ll / 10 + it.Id)});
  // The new item must be the last one in the vector on return, since Compatibles() changes it
  // through back().
  cat_.items.push_back(it);
  return it.Id;
}

// For one OEM supply, each maker in the catalogue gets a chance to offer a replacement. It copies
// the spec, changes number, name and dates, then relates the new item to the OEM supply and to the
// hub.
std::vector<std::int32_t> Builder::Compatibles(const FamilySpec &f, const SupplySpec &s, std::int32_t oem,
                                               std::int32_t hub) {
  std::vector<std::int32_t> added;
  struct Com {
    std::int32_t id;
    const char *prefix;
    int chance;
  };
  // The own brand must stay first, because the test for duplicates compares with the front row. A
  // chance of 0 rules a maker out for this kind of family.
  std::vector<Com> coms = {
      {opt_.ownBrand, "VM-", 70},
      {ids::kColorwise, "CW", 40},
      {ids::kPrintPartner, "PP-", 30},
      {ids::kTonerhaus, "TH", (f.kind == FK::Toner || f.kind == FK::Label || f.kind == FK::Fax) ? 50 : 0},
      {ids::kRefillo, "RF-", f.kind == FK::Ink ? 50 : 0}};
  // The digits of the OEM number are reused: "T-120X5" gives "1205", and with prefix "PP-" and
  // colours "C M Y" the new number is "PP-1205CMY". A number without digits falls back to the last
  // digits of the item id.
  std::string digits;
  for (char c : s.sku)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) digits = std::to_string(oem % 10000);
  for (const auto &c : coms) {
    // A source of its own per OEM supply and maker, so that leaving a maker out
    // changes nothing else.
    Rng cr(static_cast<std::uint64_t>(oem) * 1000003u + static_cast<std::uint64_t>(c.id) + salt_ * 7919u);
    // When the own brand is one of the fixed makers, its id stands in two rows; the first one
    // counts and the later one is skipped.
    bool duplicate = c.id == opt_.ownBrand && &c != &coms.front();
    if (c.id <= 0 || duplicate || !HasCompatible(c.id) || !cr.Chance(c.chance)) continue;
    SupplySpec x = s;
    x.sku = std::string(c.prefix) + digits + ColourSuffix(s.colours);
    x.code = cr.Chance(20) ? Lower(x.sku) : "";
    if (!s.nameTemplate.empty() && cr.Chance(60)) {
      x.nameTemplate = s.nameTemplate + " #40000011";
      x.longText.clear();
    } else {
      // The template has to be empty for LongText to serve as the name.
      x.nameTemplate.clear();
      x.longText = KindEnglish(f.kind) + " " + ColourEnglish(s.colours) + ", replaces " + s.sku;
    }
    // Raised by a tenth in whole numbers: 2500 becomes 2750, while values below 10 stay the same.
    if (x.nz[1] > 0) x.nz[1] += x.nz[1] / 10;
    x.picture = -1;
    x.news = cr.Chance(10);
    x.date = 0;
    // Compatibles are numbered from a range of their own, so leaving a maker out does not move the
    // ids of printers and OEM supplies.
    std::int32_t id = AddSupply(c.id, x, true, cr, nextCompatible_++);
    added.push_back(id);
    cat_.items.back().LinkedIds = std::to_string(oem);
    // Sixty in a hundred are related as (0, 5) with (0, 3) back, twenty-five as (0, 3) both ways
    // and fifteen as (0, 4) both ways.
    int r = cr.Range(0, 99);
    if (r < 60) {
      Relate(id, oem, 0, 5);
      Relate(oem, id, 0, 3);
    } else if (r < 85) {
      Relate(id, oem, 0, 3);
      Relate(oem, id, 0, 3);
    } else {
      Relate(id, oem, 0, 4);
      Relate(oem, id, 0, 4);
    }
    Relate(id, hub, 6, 1);
    // Filed under the OEM supply for good and under the hub for a while: Family() copies the hub's
    // list to its printers and then erases it.
    if (c.id == opt_.ownBrand) {
      comSupplies_[oem].push_back(id);
      comSupplies_[hub].push_back(id);  // read back for the family's printers
    }
  }
  return added;
}

// Turns one spec into rows: the hub first, since everything else is related to it, then the
// printers, the supplies with their compatibles, and last the refills and generic toner.
void Builder::Family(const FamilySpec &f, Rng &rng) {
  // The family's hub.
  std::int32_t hub = nextHub_++;
  Item h = BaseItem(1, hub);
  h.Category = 2006;
  h.BrandId = f.maker;
  h.LongText = Ansi(f.hubName);
  h.SZ2 = f.din;
  h.SZ3 = f.carma;
  cat_.items.push_back(h);
  if (!f.hubName.empty())
    AddText(hub, f.hubName, f.hubName);
  else
    AddText(hub, "", "Gerätegruppe ohne Namen");  // German only
  auto &makerHubs = hubsOfMaker_[f.maker];
  // The links are made before this hub joins the list, so they point to earlier hubs of the maker
  // and not to itself. The first family of a maker draws nothing here.
  if (!makerHubs.empty()) {
    if (rng.Chance(15)) Relate(hub, makerHubs.back(), 6, 5);   // parent engine
    if (rng.Chance(25)) Relate(hub, makerHubs.front(), 6, 3);  // member group
  }
  makerHubs.push_back(hub);

  std::int32_t series = f.series.empty() ? 0 : SeriesFor(f.maker, f.series);
  // Copied before the new printers are added; otherwise back() below would give a printer of this
  // family.
  std::vector<std::int32_t> previousPrinters = printersOfMaker_[f.maker];
  std::vector<std::int32_t> printers;
  std::vector<size_t> printerRows;
  for (const auto &p : f.printers) {
    // AddPrinter appends one item, so the present size is the index it will get. Indexes are kept
    // and not pointers, because the vector may move its contents as it grows.
    printerRows.push_back(cat_.items.size());
    std::int32_t id = AddPrinter(f, p, rng);
    printers.push_back(id);
    Relate(id, hub, 6, 8);
    if (series) Relate(id, series, 7, 1);
    if (p.category == 145110000 || p.category == 145111000 || p.category == 145142000 ||
        p.category == 145120000)
      Relate(id, ids::kOfficeGroup, 3, 1);
  }
  std::vector<std::int32_t> oems;
  std::int32_t firstMain = 0;
  for (const auto &s : f.supplies) {
    std::int32_t id = AddSupply(f.maker, s, false, rng);
    oems.push_back(id);
    // A restricted supply gets this one relation to the hub in place of (6, 1), and no direct fit
    // to a printer.
    if (s.conditional) {
      Relate(id, hub, s.conditional, 2);
    } else {
      Relate(id, hub, 6, 1);
      if (f.directFits && s.main && !printers.empty()) Relate(id, printers.front(), 0, 1);
    }
    if (s.main && firstMain == 0) firstMain = id;
    // A minor supply can be related just to a main one that stands before it in the spec.
    if (!s.main && firstMain != 0 && rng.Chance(30)) Relate(id, firstMain, 0, 4);
    if (s.main && !previousPrinters.empty() && rng.Chance(10)) Relate(id, previousPrinters.back(), 0, 2);
    if (s.main) {
      std::vector<std::int32_t> coms = Compatibles(f, s, id, hub);
      if (f.fitsEachPrinter && !s.conditional) FitsEachPrinter(f, id, coms, printers, hub);
    }
  }
  // Printers list the OEM supplies that fit them; the own brand's compatibles go to comsupplies.
  std::vector<std::int32_t> mainOems;
  // oems runs parallel to f.supplies, so the same index finds the id.
  for (size_t i = 0; i < f.supplies.size(); ++i)
    if (f.supplies[i].main && !f.supplies[i].conditional) mainOems.push_back(oems[i]);
  for (size_t idx : printerRows) cat_.items[idx].LinkedIds = Join(mainOems);
  for (std::int32_t p : printers)
    if (comSupplies_.count(hub)) comSupplies_[p] = comSupplies_[hub];
  // The hub is an item as well; if its list stayed, Finish() would write it out as a line of
  // compatible supplies for the hub.
  comSupplies_.erase(hub);

  // Refills of the universal programme and generic toner.
  if (f.kind == FK::Ink) {
    // Two refills per ink family, black and colour. Hub 123456 gives "UNI-23456BK" and
    // "UNI-23456CL".
    for (int k = 0; k < 2; ++k) {
      SupplySpec r;
      r.sku = "UNI-" + std::to_string(hub % 100000) + (k ? "CL" : "BK");
      r.colours = k ? "C M Y" : "B";
      r.category = k ? 145221111 : 145221110;
      r.nameTemplate = k ? "#40000008 #40000107" : "#40000008 #40000101";
      r.nz[4] = k ? 90 : 100;
      r.main = false;
      r.picture = 0;
      std::int32_t id = AddSupply(ids::kUniversal, r, false, rng);
      Relate(id, hub, 6, 1);
      Relate(id, ids::kFirstHub, 6, 3);
    }
  }
  if (f.kind == FK::Toner && firstMain && rng.Chance(40)) {
    // Starts from the family's first supply, so category, colours and figures match it. No id is
    // passed to AddSupply, so the item takes a product number although it is marked compatible.
    SupplySpec g = f.supplies.front();
    g.sku = "GEN-" + std::to_string(hub % 100000);
    g.code.clear();
    g.longText.clear();
    g.nameTemplate = KindWord(FK::Toner) + " " + ColourWord(g.colours) + " #40000011";
    g.main = false;
    g.picture = 0;
    std::int32_t id = AddSupply(ids::kGeneric, g, true, rng);
    Relate(id, hub, 6, 1);
    Relate(id, firstMain, 0, 4);
  }
}

// Direct fits (0, 1) of a main supply and its compatibles to the family's
// printers. A source of its own per supply, so that the rest of the catalogue
// stays as it is.
void Builder::FitsEachPrinter(const FamilySpec &f, std::int32_t oem, const std::vector<std::int32_t> &coms,
                              const std::vector<std::int32_t> &printers, std::int32_t hub) {
  Rng fr(static_cast<std::uint64_t>(oem) * 2246822519u + static_cast<std::uint64_t>(hub) +
         salt_ * 3266489917u);
  // The first printer is passed over when Family() has already related it, which avoids the same
  // relation twice. It uses up no draw.
  for (size_t i = 0; i < printers.size(); ++i)
    if (!(i == 0 && f.directFits) && fr.Chance(kOemFitChance)) Relate(oem, printers[i], 0, 1);
  for (std::int32_t c : coms)
    for (std::int32_t p : printers)
      if (fr.Chance(kCompatibleFitChance)) Relate(c, p, 0, 1);
}

// Each row says that, for categories from one number to the other, a column of the item record is
// labelled by the given text id. Ranges may overlap, so a supply finds its columns in several
// rows.
void Builder::Qualifiers() {
  auto q = [&](std::int32_t from, std::int32_t to, std::int32_t value, const char *name) {
    cat_.qualifiers.push_back({from, to, value, name});
  };
  // Printers.
  q(145100000, 145199999, 99902101, "NZ1");
  q(145100000, 145199999, 99902102, "NZ2");
  q(145100000, 145199999, 99902103, "SZ1");
  q(145100000, 145199999, ids::kNewsQualifier, "BOOL1");
  q(145100000, 145199999, 99902104, "BOOL2");
  q(145100000, 145199999, 99902105, "BOOL3");
  q(145100000, 145199999, 99902106, "BOOL4");
  q(145100000, 145199999, 99902107, "BOOL5");
  q(145100000, 145199999, 99902108, "BOOL6");
  // Supplies: the colour column, numbers and texts.
  q(145200000, 145299999, ids::kColourQualifier, "SZ3");
  q(145200000, 145299999, 99902111, "NZ1");
  q(145200000, 145299999, 99902112, "NZ2");
  q(145200000, 145299999, 99902113, "NZ3");
  q(145200000, 145299999, 99902114, "NZ4");
  q(145200000, 145299999, 99902115, "NZ5");
  q(145200000, 145299999, 99902116, "NZ6");
  q(145200000, 145299999, 99902117, "SZ1");
  q(145200000, 145299999, 99902118, "SZ2");
  q(145200000, 145299999, 99902119, "SZ4");
  q(145200000, 145299999, 99902120, "SZ5");
  q(145200000, 145299999, 99902121, "SZ6");
  // News columns differ by range; ribbons and maintenance kits have none.
  q(145210000, 145229999, 99902122, "BOOL1");
  // News stands on BOOL3 here because BOOL1 has another label in this range; for the range below
  // it is the other way round.
  q(145210000, 145229999, ids::kNewsQualifier, "BOOL3");
  q(145240000, 145259999, ids::kNewsQualifier, "BOOL1");
  q(145240000, 145259999, 99902126, "BOOL3");
  q(145200000, 145209999, 99902122, "BOOL1");
  q(145200000, 145209999, 99902126, "BOOL3");
  q(145230000, 145239999, 99902122, "BOOL1");
  q(145230000, 145239999, 99902126, "BOOL3");
  q(145200000, 145299999, 99902123, "BOOL2");
  q(145200000, 145299999, 99902124, "BOOL4");
  q(145200000, 145299999, 99902125, "BOOL5");
  q(145200000, 145299999, 99902108, "BOOL6");
  // Paper and media: news on BOOL2.
  q(145300000, 145399999, 99902131, "NZ1");
  q(145300000, 145399999, 99902132, "SZ1");
  q(145300000, 145399999, 99902122, "BOOL1");
  q(145300000, 145399999, ids::kNewsQualifier, "BOOL2");
  q(145300000, 145399999, 99902126, "BOOL3");
  q(145300000, 145399999, 99902124, "BOOL4");
  q(145300000, 145399999, 99902125, "BOOL5");
  q(145300000, 145399999, 99902108, "BOOL6");
}

// Walks the finished items, so it has to follow the families, and takes logo numbers on from where
// Brands() stopped.
void Builder::Resellers() {
  Reseller a{ids::kResellerOffice, nextLogo_++, "Office Direkt",
             Ansi("Office Direkt KG\r\nHafenstraße 3\r\n20457 Hamburg")};
  cat_.imagePictures.push_back({Picture::Kind::Logo, std::to_string(a.PictureId) + ".jpg", a.Name, "", 77});
  Reseller b{ids::kResellerWeber, 0, "Druckerhaus Weber", "Marktplatz 9, Ulm"};
  Reseller c{ids::kResellerNord, nextLogo_++, Ansi("Bürobedarf Nord"), Ansi("Bürobedarf Nord GmbH\r\nKiel")};
  cat_.resellers = {a, b, c};
  static const char stores[] = {'A', 'B', 'C', '*'};
  int n = 0;
  for (const auto &it : cat_.items) {
    if (it.Type != 2) continue;
    // Counts products and passes over groups, categories and links. Every second, fifth and
    // seventh product goes to one of the three resellers, so the tenth has two entries and the
    // seventieth three.
    ++n;
    char buf[32];
    if (n % 2 == 0) {
      std::snprintf(buf, sizeof buf, "OD-%06d", it.Id % 1000000);
      // The very first entry has an empty order number, for the case of an item listed without
      // one.
      cat_.resellerItems.push_back(
          {a.Id, it.Id, n == 2 ? std::string() : std::string(buf), stores[(n / 2) % 4]});
    }
    if (n % 5 == 0) {
      std::snprintf(buf, sizeof buf, "W%06d", (it.Id * 13) % 1000000);
      cat_.resellerItems.push_back({b.Id, it.Id, buf, stores[(n / 5) % 4]});
    }
    if (n % 7 == 0) {
      std::snprintf(buf, sizeof buf, "N-%s", it.SKU.c_str());
      cat_.resellerItems.push_back({c.Id, it.Id, buf, 'L'});
    }
  }
  // An entry whose item is not in the catalogue.
  cat_.resellerItems.push_back({a.Id, nextProduct_ + 1000, "OD-MISSING", 'X'});
}

// Puts the rows in their final order and derives what depends on it. The items come first, because
// the compatible supplies lines are placed by row number.
void Builder::Finish() {
  auto byId = [](const Item &x, const Item &y) { return x.Id < y.Id; };
  std::sort(cat_.items.begin(), cat_.items.end(), byId);
  for (size_t i = 0; i < cat_.items.size(); ++i) cat_.items[i].Row = static_cast<std::int32_t>(i);
  // Equal ids are neighbours after the sort, so comparing each item with the one before finds
  // every duplicate.
  for (size_t i = 1; i < cat_.items.size(); ++i)
    if (cat_.items[i].Id == cat_.items[i - 1].Id)
      throw std::logic_error("duplicate item id " + std::to_string(cat_.items[i].Id));

  // Relations by Item, keeping the order in which they were made; the alias last.
  std::stable_sort(cat_.relations.begin(), cat_.relations.end(),
                   [](const Relation &x, const Relation &y) { return x.Item < y.Item; });
  // Added behind the sorted relations on purpose; a sort after this line would move it to its
  // place by Item.
  cat_.relations.push_back({ids::kMinolux, ids::kKanzo, 5, 6, {}});
  cat_.relationsVV.clear();
  // Sixteen bytes from 0 to 15 * 17 = 255, the largest value that fits.
  for (int i = 0; i < 16; ++i) cat_.relationsVV.push_back(static_cast<std::uint8_t>(i * 17));

  // Must be stable, so that the English text of an id stays ahead of the German one, as AddText
  // adds them.
  std::stable_sort(cat_.descriptors.begin(), cat_.descriptors.end(),
                   [](const Descriptor &x, const Descriptor &y) { return x.Id < y.Id; });
  std::stable_sort(cat_.identifiers.begin(), cat_.identifiers.end(),
                   [](const Identifier &x, const Identifier &y) { return x.ItemId < y.ItemId; });
  // The table's last record is an EAN behind other identifiers of the same item.
  if (!cat_.identifiers.empty()) {
    std::int32_t last = cat_.identifiers.back().ItemId;
    auto first = std::find_if(cat_.identifiers.begin(), cat_.identifiers.end(),
                              [&](const Identifier &d) { return d.ItemId == last; });
    // The rows of the last item are taken out and put back with all EANs dropped, flagged ones
    // included, and one plain EAN at the end. If nothing but EANs was there, a "LAST" row goes
    // before it.
    std::vector<Identifier> run(first, cat_.identifiers.end());
    cat_.identifiers.erase(first, cat_.identifiers.end());
    std::vector<Identifier> others;
    for (const auto &d : run)
      if (d.Kind != 2) others.push_back(d);
    if (others.empty()) others.push_back({last, 0, 0, "LAST"});
    cat_.identifiers.insert(cat_.identifiers.end(), others.begin(), others.end());
    cat_.identifiers.push_back({last, 2, 0, Ean13(4000000000000ll / 10 + last)});
  }
  std::stable_sort(cat_.resellerItems.begin(), cat_.resellerItems.end(),
                   [](const ResellerItem &x, const ResellerItem &y) { return x.ItemId < y.ItemId; });

  // One line per item, in row order; it stays empty where the own brand offers nothing.
  cat_.comSupplies.assign(cat_.items.size(), std::string());
  for (const auto &it : cat_.items) {
    auto c = comSupplies_.find(it.Id);
    if (c != comSupplies_.end()) cat_.comSupplies[static_cast<size_t>(it.Row)] = Join(c->second);
  }

  // Statistics.
  auto &st = cat_.statistics;
  st.Text = "Sample catalogue";
  st.Date = ids::kCatalogueDate;
  for (const auto &it : cat_.items) {
    if (it.Type == 2) ++st.Items;
    if (it.Type == 1 && (it.Category == 2002 || it.Category == 2006 || it.Category == 2007)) ++st.Groups;
  }
  // Counts the alias relation too, as it was added above.
  st.Links = static_cast<std::int32_t>(cat_.relations.size());
  for (const auto &b : cat_.brands) {
    if (b.Kind == "OEM") ++st.OemBrands;
    if (b.Kind == "COM") ++st.CompatibleBrands;
  }
  st.Resellers = static_cast<std::int32_t>(cat_.resellers.size());

  // Pictures of the catalogue archive.
  cat_.archivePictures = {{Picture::Kind::AppLogo, "applogo.jpg", "Vimora", "", 1},
                          {Picture::Kind::Home, "home.jpg", "Printer supplies", "", 2},
                          {Picture::Kind::Pos, "pos.jpg", "", "", 3}};
  cat_.posIni = MakePosIni();
  cat_.helpPdfs[ids::kEnglish] = MakeHelpPdf(ids::kEnglish);
  cat_.helpPdfs[ids::kGerman] = MakeHelpPdf(ids::kGerman);
}

// The order matters: brands before families, resellers after the last item, and the sorting at the
// end. The result is moved out of the builder, so a builder can be used once.
Catalogue Builder::Build() {
  Languages();
  Brands();
  Captions();
  Categories();
  // A constant for the hand-made families, so the source for their compatibles does not take in
  // the seed. Random families use the seed plus 2, which differs from 1 for seeds counted up from
  // 0.
  salt_ = 1;
  NotableFamilies();
  // Families are added whole, so the number of products may end above the requested one. If the
  // hand-made families already reach it, no random family is added.
  salt_ = opt_.seed + 2;
  while (products_ < opt_.items) Family(RandomFamily(), rng_);
  Qualifiers();
  Resellers();
  Finish();
  return std::move(cat_);
}

}  // namespace content

Catalogue BuildCatalogue(const Options &options) {
  return content::Builder(options).Build();
}

}  // namespace gen
