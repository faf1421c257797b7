// The catalogue builder's own declarations, shared by the files that hold its
// parts: the random source, the family specs it turns into rows, the text
// helpers and the builder itself. Private to the generator.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Content.h"
#include "Ids.h"

namespace gen::content {

// splitmix64: small, fast and the same everywhere.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Range(int lo, int hi) {  // inclusive
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  bool Chance(int percent) { return Range(0, 99) < percent; }
  template <class T>
  const T &Pick(const std::vector<T> &v) {
    return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

enum class FK { Ink, Toner, Label, Ribbon, Fax, Typewriter };

struct PrinterSpec {
  std::string model;  // LongText
  std::int32_t category = 0;
  int picture = -1;  // -1 by chance, 0 none, 1 in images.zip, 2 missing there
  bool news = false;
};

struct SupplySpec {
  std::string sku, code;
  std::string colours;  // SZ3
  std::int32_t category = 0;
  std::string nameTemplate;  // empty: longText is the name
  std::string longText;
  std::array<std::int32_t, 6> nz{};
  std::string sz1, sz2, sz4, sz5;
  int picture = -1;
  bool news = false;
  bool main = true;     // gets compatibles
  int conditional = 0;  // fits its printers with restrictions only: by (2, 2) or (6, 2) to the hub
  double date = 0;
};

struct FamilySpec {
  std::int32_t maker = 0;
  FK kind = FK::Ink;
  std::string series;
  std::string hubName;
  std::string din, carma;
  std::vector<PrinterSpec> printers;
  std::vector<SupplySpec> supplies;
  bool directFits = true;
  // Random families: supplies also fit the family's printers one by one, so
  // that a large catalogue has about three relations per product.
  bool fitsEachPrinter = false;
};

const char *ColourSuffix(const std::string &c);        // "C M Y" -> "CMY"
const char *ColourWord(const std::string &c);          // word id of the colour
const char *ColourEnglish(const std::string &c);       // "cyan, magenta, yellow"
std::string KindWord(FK k);                            // word id of the supply kind
std::string KindEnglish(FK k);                         // "Ink cartridge"
std::string Ean13(std::int64_t twelve);                // the last twelve digits and a check digit
std::string Lower(std::string s);                      // ASCII only
std::string Join(const std::vector<std::int32_t> &v);  // "1,2,3"

class Builder {
 public:
  explicit Builder(const Options &o) : opt_(o), rng_(o.seed * 2654435761ull + 17) {}

  Catalogue Build();

 private:
  void AddText(std::int32_t id, const std::string &en, const std::string &de) {
    if (!en.empty()) cat_.descriptors.push_back({id, ids::kEnglish, 0, Ansi(en)});
    if (!de.empty()) cat_.descriptors.push_back({id, ids::kGerman, 0, Ansi(de)});
  }
  bool HasCompatible(std::int32_t id) const { return comBrands_.count(id) != 0; }
  std::string BrandName(std::int32_t id) const {
    auto it = brandNames_.find(id);
    return it == brandNames_.end() ? std::string() : it->second;
  }
  Item BaseItem(std::uint8_t type, std::int32_t id) {
    Item it;
    it.Id = id;
    it.Type = type;
    it.Date = 36526.0;  // 2000-01-01
    return it;
  }
  void Relate(std::int32_t a, std::int32_t b, int type, int subtype) {
    cat_.relations.push_back({a, b, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(subtype), {}});
  }
  // Compatible supplies number their pictures apart, so that a variant without
  // some makers keeps the pictures of everything else.
  std::int32_t PictureFor(int mode, Rng &rng, Picture::Kind kind, const std::string &label,
                          const std::string &colours, bool compatible = false) {
    int &drawn = compatible ? compatiblePicturesDrawn_ : picturesDrawn_;
    const int limit = compatible ? kMaxCompatiblePictures : kMaxPictures;
    if (mode < 0) {
      if (!rng.Chance(75)) return 0;
      mode = (drawn < limit && rng.Chance(80)) ? 1 : 2;
    }
    if (mode == 0) return 0;
    std::int32_t id = compatible ? nextCompatiblePicture_++ : nextPicture_++;
    if (mode == 1) {
      ++drawn;
      cat_.imagePictures.push_back(
          {kind, std::to_string(id) + ".jpg", label, colours, static_cast<std::uint32_t>(id * 47u)});
    }
    return id;
  }

  void Brands();
  void Languages();
  void Captions();
  void Categories();
  void Family(const FamilySpec &f, Rng &rng);
  std::int32_t AddPrinter(const FamilySpec &f, const PrinterSpec &p, Rng &rng);
  std::int32_t AddSupply(std::int32_t brand, const SupplySpec &s, bool compatible, Rng &rng,
                         std::int32_t id = 0);
  // Gives the ids of the compatible supplies it added.
  std::vector<std::int32_t> Compatibles(const FamilySpec &f, const SupplySpec &s, std::int32_t oem,
                                        std::int32_t hub);
  std::int32_t SeriesFor(std::int32_t maker, const std::string &name);
  void FitsEachPrinter(const FamilySpec &f, std::int32_t oem, const std::vector<std::int32_t> &coms,
                       const std::vector<std::int32_t> &printers, std::int32_t hub);
  void NotableFamilies();
  FamilySpec RandomFamily();
  void Qualifiers();
  void Resellers();
  void Finish();

  static constexpr int kMaxPictures = 120;
  static constexpr int kOemFitChance = 80;
  static constexpr int kCompatibleFitChance = 50;
  static constexpr int kMaxCompatiblePictures = 60;

  Options opt_;
  Rng rng_;
  Catalogue cat_;
  std::set<std::int32_t> comBrands_;
  std::map<std::int32_t, std::string> brandNames_;
  std::vector<std::int32_t> makers_;  // printer makers, weighted by rank
  std::int32_t nextProduct_ = ids::kFirstProduct;
  std::int32_t nextCompatible_ = ids::kFirstCompatible;
  std::int32_t nextHub_ = ids::kFirstHub + 1;
  std::int32_t nextSeries_ = ids::kFirstSeries;
  std::int32_t nextPicture_ = ids::kFirstPicture;
  std::int32_t nextLogo_ = ids::kFirstLogo;
  int picturesDrawn_ = 0;
  int compatiblePicturesDrawn_ = 0;
  std::int32_t nextCompatiblePicture_ = ids::kFirstCompatiblePicture;
  std::uint64_t salt_ = 0;  // seeds the compatibles: fixed for the hand-made families
  int products_ = 0;
  std::map<std::pair<std::int32_t, std::string>, std::int32_t> series_;
  std::map<std::int32_t, std::vector<std::int32_t>> hubsOfMaker_;
  std::map<std::int32_t, std::vector<std::int32_t>> printersOfMaker_;
  std::map<std::int32_t, std::vector<std::int32_t>> comSupplies_;  // item -> own brand's compatibles
  std::map<std::int32_t, int> makerSkuCounter_;
};

}  // namespace gen::content
