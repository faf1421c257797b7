// Builds the sample catalogue: fixed brands, captions and categories, a set of
// hand-made product families that tests can rely on, then random families up
// to the requested size. Everything depends only on the options.
#include "Content.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <stdexcept>

#include "Extras.h"
#include "Ids.h"
#include "Texts.h"

namespace gen {

// Turns UTF-8 into one byte per character. "ß" is C3 9F, which gives (3 << 6) | 0x1F = 0xDF; "€"
// is E2 82 AC, which gives 0x20AC, above 0xFF, and so becomes '?'. Other bytes are copied as they
// stand. Convert a text only once: a second pass could take converted bytes from 0xC0 up for the
// start of a sequence.
std::string Ansi(const std::string &utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    unsigned cp = c;
    size_t len = 1;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < utf8.size()) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && i + 2 < utf8.size()) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
           (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
      len = 3;
    }
    out.push_back(cp <= 0xFF ? static_cast<char>(cp) : '?');
    i += len;
  }
  return out;
}

// Sets at most two dots: 1234567 becomes "1.234.567" and 1234567890 becomes "1234.567.890". The
// sign is taken off first so that it does not count as a digit: -1500 gives "-1.500".
std::string IntToDottedStr(std::int64_t n) {
  std::string s = std::to_string(n);
  std::string sign;
  if (!s.empty() && s[0] == '-') {
    sign = "-";
    s.erase(0, 1);
  }
  // The left dot goes in first, as the added character would otherwise shift the count of six from
  // the right.
  if (s.size() > 6) s.insert(s.size() - 6, ".");
  if (s.size() > 3) s.insert(s.size() - 3, ".");
  return sign + s;
}

namespace {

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
    // Needs lo <= hi. Range(8, 60) takes the remainder by 53 and so gives 8 to 60.
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // Draws one number whatever the percentage, so changing a percentage does not itself shift later
  // draws; only code that runs on the result can. 0 is never true, 100 always.
  bool Chance(int percent) { return Range(0, 99) < percent; }
  template <class T>
  const T &Pick(const std::vector<T> &v) {
    // The vector must not be empty, as Range would then divide by zero.
    return v[static_cast<size_t>(Range(0, static_cast<int>(v.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

// Decides the words in names, the categories of random products and which compatible makers may
// offer a copy.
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
  // Copied in order to NZ1 to NZ6. The ink helper in NotableFamilies puts pages into nz[1] and
  // millilitres into nz[4]; ribbons keep their length in nz[5].
  std::array<std::int32_t, 6> nz{};
  std::string sz1, sz2, sz4, sz5;
  // Same codes as in PrinterSpec.
  int picture = -1;
  bool news = false;
  bool main = true;     // gets compatibles
  int conditional = 0;  // fits its printers with restrictions only: by (2, 2) or (6, 2) to the hub
  // 0 lets AddSupply draw a date.
  double date = 0;
};

struct FamilySpec {
  std::int32_t maker = 0;
  FK kind = FK::Ink;
  std::string series;
  // When empty, the hub gets a German name only.
  std::string hubName;
  std::string din, carma;
  std::vector<PrinterSpec> printers;
  std::vector<SupplySpec> supplies;
  // Relates each unconditional main supply to the family's first printer.
  bool directFits = true;
  // Random families: supplies also fit the family's printers one by one, so
  // that a large catalogue has about three relations per product.
  bool fitsEachPrinter = false;
};

// Texts are UTF-8 here; Brands converts them.
struct BrandSpec {
  std::int32_t id;
  const char *name;
  const char *kind;
  // Also sets how often random families pick this maker.
  int rank;
  int logo;  // 0 none, 1 in images.zip, 2 missing there
  const char *address;
};

// The order of the rows counts. Brands hands out logo ids and fills makers_ in this order, so
// moving a row can change logo ids and the maker that a given random draw picks.
const std::vector<BrandSpec> &FixedBrands() {
  static const std::vector<BrandSpec> brands = {
      {ids::kBrandt, "Brandt", "OEM", 10, 1,
       "Brandt Office Systems GmbH\r\nIndustriestraße 12\r\n40210 Düsseldorf\r\nGermany"},
      {ids::kCanon, "Canon", "OEM", 10, 1, "Canon Printing Europe\r\nP.O. Box 100\r\nAmstelveen"},
      {ids::kGeneric, "Generic", "GRP", 0, 0, ""},
      {ids::kBellmark, "Bellmark", "OEM", 3, 2, "Bellmark Ltd., Leeds"},
      {ids::kUniversal, "Universal", "GRP", 1, 1, "Universal refill programme"},
      {ids::kBrixton, "Brixton", "OEM", 2, 0, ""},
      {ids::kEpson, "Epson", "OEM", 10, 1, "Epson Imaging Europe\r\nSuite 4\r\nLondon"},
      {ids::kHiPrint, "HiPrint", "OEM", 10, 1, "HiPrint Inc.\r\n1 Printer Way\r\nPalo Alto"},
      {ids::kKanzo, "Kanzo", "OEM", 5, 2, "Kanzo Business Machines\r\nOsaka"},
      {ids::kMitrax, "Mitrax", "OEM", 3, 0, ""},
      {ids::kNec, "NEC", "OEM", 2, 0, ""},
      {ids::kLexmark, "Lexmark", "OEM", 10, 1, "Lexmark Print Solutions\r\nLexington"},
      {ids::kOlvera, "Olvera", "OEM", 1, 0, ""},
      {ids::kPanatek, "Panatek", "OEM", 5, 2, "Panatek Europe, Hamburg"},
      {ids::kRicona, "Ricona", "OEM", 3, 1, "Ricona Imaging, Tokyo"},
      {ids::kSamsara, "Samsara", "OEM", 3, 0, ""},
      {ids::kSharpline, "Sharpline", "OEM", 2, 0, ""},
      {ids::kTec, "TEC", "OEM", 1, 0, ""},
      {ids::kToshiro, "Toshiro", "OEM", 3, 2, ""},
      {ids::kKyorin, "Kyorin", "OEM", 5, 0, ""},
      {ids::kXerox, "Xerox", "OEM", 5, 1, "Xerox Document Europe\r\nUxbridge"},
      {ids::kZebrix, "Zebrix", "OEM", 2, 0, ""},
      {ids::kDatalon, "Datalon", "OEM", 1, 0, ""},
      {ids::kGe, "GE", "OEM", 1, 0, ""},
      {ids::kCitrine, "Citrine", "OEM", 2, 0, ""},
      {ids::kCubix, "Cubix", "OEM", 0, 0, ""},
      {ids::kPrimo, "Primo", "OEM", 2, 0, ""},
      {ids::kPrimotec, "Primotec", "OEM", 1, 0, ""},
      {ids::kVantor, "Vantor", "OEM", 1, 0, ""},
      {ids::kEmaxa, "eMaxa", "OEM", 0, 0, ""},
      {ids::kMinolux, "Minolux", "OEM", 1, 0, "See Kanzo"},
      {ids::kColorwise, "Colorwise", "COM", 3, 1, "Colorwise Supplies\r\nUnit 7\r\nBristol"},
      {ids::kPrintPartner, "Print Partner", "COM", 2, 2, "Print Partner GmbH\r\nKöln"},
      {ids::kTonerhaus, "Tonerhaus", "COM", 1, 0, ""},
      {ids::kRefillo, "Refillo", "COM", 0, 0, ""},
  };
  return brands;
}

// Appended to article numbers, so the colours of one family stay apart: number 71 of Brandt gives
// BR-71BK and BR-71C. An unknown or empty colour adds nothing.
const char *ColourSuffix(const std::string &c) {
  if (c == "B") return "BK";
  if (c == "C") return "C";
  if (c == "M") return "M";
  if (c == "Y") return "Y";
  if (c == "CL") return "CL";
  if (c == "PB") return "PB";
  if (c == "C M Y") return "CMY";
  if (c == "B BL") return "BBL";
  return "";
}

// References for name templates. ColourEnglish gives the plain words for products whose name is a
// fixed English text; a new colour needs an entry in both and in ColourSuffix.
const char *ColourWord(const std::string &c) {
  if (c == "B") return "#40000101";
  if (c == "C") return "#40000102";
  if (c == "M") return "#40000103";
  if (c == "Y") return "#40000104";
  if (c == "CL") return "#40000105";
  if (c == "B BL") return "#40000106";
  if (c == "C M Y") return "#40000107";
  if (c == "PB") return "#40000108";
  return "";
}

const char *ColourEnglish(const std::string &c) {
  if (c == "B") return "black";
  if (c == "C") return "cyan";
  if (c == "M") return "magenta";
  if (c == "Y") return "yellow";
  if (c == "CL") return "colour";
  if (c == "B BL") return "black/blue";
  if (c == "C M Y") return "cyan, magenta, yellow";
  if (c == "PB") return "photo black";
  return "";
}

// Ribbon and Typewriter share one word, here and in KindEnglish.
std::string KindWord(FK k) {
  switch (k) {
    case FK::Ink:
      return "#40000001";
    case FK::Toner:
      return "#40000002";
    case FK::Label:
      return "#40000006";
    case FK::Ribbon:
      return "#40000005";
    case FK::Fax:
      return "#40000015";
    case FK::Typewriter:
      return "#40000005";
  }
  return "";
}

std::string KindEnglish(FK k) {
  switch (k) {
    case FK::Ink:
      return "Ink cartridge";
    case FK::Toner:
      return "Toner cartridge";
    case FK::Label:
      return "Thermal transfer ribbon";
    case FK::Ribbon:
      return "Ribbon";
    case FK::Fax:
      return "Fax film";
    case FK::Typewriter:
      return "Ribbon";
  }
  return "";
}

// Appends the check digit to twelve digits, weighting them 1 and 3 in turn from the left. For
// 400000000001 the sum is 4 + 3 = 7, so the digit is 3 and the result 4000000000013. The remainder
// keeps the number to twelve digits; the outer % 10 turns 10 into 0 when the sum ends in 0.
std::string Ean13(std::int64_t twelve) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%012lld", static_cast<long long>(twelve % 1000000000000ll));
  int sum = 0;
  for (int i = 0; i < 12; ++i) sum += (buf[i] - '0') * (i % 2 == 0 ? 1 : 3);
  buf[12] = static_cast<char>('0' + (10 - sum % 10) % 10);
  buf[13] = 0;
  return buf;
}

// Changes ASCII letters only, so converted characters such as "ß" pass through unchanged.
std::string Lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

std::string Join(const std::vector<std::int32_t> &v) {
  std::string s;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) s += ",";
    s += std::to_string(v[i]);
  }
  return s;
}

// Collects the whole catalogue in cat_ while its methods share the id counters, the lookup maps
// and rng_. Records are appended in the order of making and sorted only in Finish. Each draw from
// a random source moves all later draws from it, so an added, removed or moved draw changes the
// products that follow. Use one Builder for one Build, which moves the catalogue out.
class Builder {
 public:
  // The added 17 keeps the starting state from being zero for seed 0.
  explicit Builder(const Options &o) : opt_(o), rng_(o.seed * 2654435761ull + 17) {}

  Catalogue Build();

 private:
  // Takes UTF-8. An empty text makes no record for its language, which is how texts in one
  // language only come about. English goes first, and the stable sort in Finish keeps it so.
  void AddText(std::int32_t id, const std::string &en, const std::string &de) {
    if (!en.empty()) cat_.descriptors.push_back({id, ids::kEnglish, 0, Ansi(en)});
    if (!de.empty()) cat_.descriptors.push_back({id, ids::kGerman, 0, Ansi(de)});
  }
  bool HasCompatible(std::int32_t id) const { return comBrands_.count(id) != 0; }
  std::string BrandName(std::int32_t id) const {
    auto it = brandNames_.find(id);
    return it == brandNames_.end() ? std::string() : it->second;
  }
  // Type 2 marks products, which Resellers and Finish count. Type 1 serves for brands, captions,
  // categories, hubs, series and groups, type 0 for the key items.
  Item BaseItem(std::uint8_t type, std::int32_t id) {
    Item it;
    it.Id = id;
    it.Type = type;
    it.Date = 36526.0;  // 2000-01-01
    return it;
  }
  // Works in one direction only: the record is filed under a. Callers that need the way back add a
  // second relation. Nothing checks for duplicates.
  void Relate(std::int32_t a, std::int32_t b, int type, int subtype) {
    cat_.relations.push_back({a, b, static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(subtype), {}});
  }
  // Compatible supplies number their pictures apart, so that a variant without
  // some makers keeps the pictures of everything else.
  std::int32_t PictureFor(int mode, Rng &rng, Picture::Kind kind, const std::string &label,
                          const std::string &colours, bool compatible = false) {
    int &drawn = compatible ? compatiblePicturesDrawn_ : picturesDrawn_;
    const int limit = compatible ? kMaxCompatiblePictures : kMaxPictures;
    // By chance, a quarter of the items get no picture. The others get a drawn one with 80 percent
    // while the limit allows it, else an id without a file. Once the limit is reached the second
    // draw is skipped, so the count of drawn pictures affects the random sequence; fixed modes
    // draw nothing and ignore the limit.
    if (mode < 0) {
      if (!rng.Chance(75)) return 0;
      mode = (drawn < limit && rng.Chance(80)) ? 1 : 2;
    }
    if (mode == 0) return 0;
    // Mode 2 uses up an id as well, so the item points to a picture that images.zip does not hold.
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

  // Limits the pictures chosen by chance; those asked for with mode 1 count towards it but are
  // drawn regardless.
  static constexpr int kMaxPictures = 120;
  // Percent for a main supply and one printer of its family; the next constant is the same for a
  // compatible supply.
  static constexpr int kOemFitChance = 80;
  static constexpr int kCompatibleFitChance = 50;
  static constexpr int kMaxCompatiblePictures = 60;

  Options opt_;
  Rng rng_;
  Catalogue cat_;
  // Filled by Brands with the compatible makers that the chosen variant keeps.
  std::set<std::int32_t> comBrands_;
  std::map<std::int32_t, std::string> brandNames_;
  // Holds an id several times, once per unit of weight, so that a plain Pick favours the larger
  // makers.
  std::vector<std::int32_t> makers_;  // printer makers, weighted by rank
  std::int32_t nextProduct_ = ids::kFirstProduct;
  // Counted apart from nextProduct_, so leaving out compatible supplies does not shift the ids of
  // printers and OEM supplies.
  std::int32_t nextCompatible_ = ids::kFirstCompatible;
  // The first hub id belongs to the universal refill programme, which Categories adds.
  std::int32_t nextHub_ = ids::kFirstHub + 1;
  std::int32_t nextSeries_ = ids::kFirstSeries;
  std::int32_t nextPicture_ = ids::kFirstPicture;
  std::int32_t nextLogo_ = ids::kFirstLogo;
  int picturesDrawn_ = 0;
  int compatiblePicturesDrawn_ = 0;
  std::int32_t nextCompatiblePicture_ = ids::kFirstCompatiblePicture;
  std::uint64_t salt_ = 0;  // seeds the compatibles: fixed for the hand-made families
  // Printers and supplies made so far, compatible ones included; Build compares it with the
  // requested size.
  int products_ = 0;
  // Keyed by maker and then name; RandomFamily relies on this order to find a maker's first
  // series.
  std::map<std::pair<std::int32_t, std::string>, std::int32_t> series_;
  std::map<std::int32_t, std::vector<std::int32_t>> hubsOfMaker_;
  std::map<std::int32_t, std::vector<std::int32_t>> printersOfMaker_;
  // While Family runs, it also holds a temporary entry under the hub's id.
  std::map<std::int32_t, std::vector<std::int32_t>> comSupplies_;  // item -> own brand's compatibles
  std::map<std::int32_t, int> makerSkuCounter_;
};

void Builder::Languages() {
  cat_.languages.push_back({ids::kEnglish, "English"});
  cat_.languages.push_back({ids::kGerman, "Deutsch"});
}

void Builder::Brands() {
  std::vector<BrandSpec> specs = FixedBrands();
  // An own brand with the id of a fixed brand uses that brand's row; otherwise a row is added.
  // Zero or less means no own brand.
  if (opt_.ownBrand > 0) {
    bool taken = false;
    for (auto &b : specs) taken = taken || b.id == opt_.ownBrand;
    if (!taken)
      specs.push_back(
          {opt_.ownBrand, "Vimora", "COM", 5, 1, "Vimora Supplies\r\nPrinterweg 1\r\n1011 Amsterdam"});
  }
  for (const auto &b : specs) {
    std::string kind = b.kind;
    if (kind == "COM") {
      bool own = b.id == opt_.ownBrand;
      // A skipped maker never reaches comBrands_, so Compatibles passes over it later.
      if (opt_.variant == Variant::NoCompatibles) continue;
      if (opt_.variant == Variant::OneCompatible && !own) {
        // With no own brand the one compatible maker is Colorwise.
        if (!(opt_.ownBrand <= 0 && b.id == ids::kColorwise)) continue;
      }
      comBrands_.insert(b.id);
    }
    Brand br;
    br.Id = b.id;
    br.Rank = static_cast<std::uint8_t>(b.rank);
    br.Name = Ansi(b.name);
    br.Kind = kind;
    br.Text = kind == "COM" ? "compatible supplies" : "";
    br.Address = Ansi(b.address);
    // Logo 2 takes an id without adding a picture.
    if (b.logo != 0) {
      br.PictureId = nextLogo_++;
      if (b.logo == 1)
        cat_.imagePictures.push_back({Picture::Kind::Logo, std::to_string(br.PictureId) + ".jpg", br.Name, "",
                                      static_cast<std::uint32_t>(b.id)});
    }
    brandNames_[br.Id] = br.Name;
    cat_.brands.push_back(br);
    // Minolux makes no printers of its own: it is related to Kanzo as an alias in Finish.
    if (kind == "OEM" && b.id != ids::kMinolux) {
      // Rank 10 enters a maker six times, rank 5 four times, 3 three times, 2 twice and anything
      // lower once. So Brandt is six times as likely as Cubix.
      int weight = b.rank >= 10 ? 6 : b.rank >= 5 ? 4 : b.rank >= 3 ? 3 : b.rank >= 2 ? 2 : 1;
      for (int i = 0; i < weight; ++i) makers_.push_back(b.id);
    }
  }
  // Done after the loop, so that logo ids and makers_ follow the order of the specs and not that
  // of the ids.
  std::sort(cat_.brands.begin(), cat_.brands.end(),
            [](const Brand &a, const Brand &b) { return a.Id < b.Id; });
  // Brand links (kind 2005) and their names.
  for (const auto &b : cat_.brands) {
    Item it = BaseItem(1, b.Id);
    it.Category = 2005;
    it.BrandId = b.Id;
    it.LongText = b.Name;
    cat_.items.push_back(it);
    // Added directly and not through AddText, because b.Name is already converted.
    cat_.descriptors.push_back({b.Id, ids::kEnglish, 0, b.Name});
    cat_.descriptors.push_back({b.Id, ids::kGerman, 0, b.Name});
  }
}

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
  for (const auto &k : keys) {
    Item it = BaseItem(0, k.id);
    it.LongText = k.key;
    cat_.items.push_back(it);
  }
  // Items that name relation subtypes and types (and the group kinds).
  for (const auto &t : CaptionTexts()) {
    // Captions with higher ids have texts but no item record.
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
  // Hubs keep their DIN number in SZ2, as Family does with f.din.
  big.SZ2 = "9000";
  cat_.items.push_back(big);
  AddText(big.Id, "Universal refill programme", "Universal-Nachfüllprogramm");
  // Family relates printers of four categories to this group.
  Item grp = BaseItem(1, ids::kOfficeGroup);
  grp.Category = 2002;
  grp.LongText = "Office printers";
  cat_.items.push_back(grp);
  AddText(grp.Id, "Office printers", "Bürodrucker");
}

// Gives the id of the maker's series and makes it on first use. Two makers with the same series
// name get separate series. The name must come in as UTF-8, since it is converted here and again
// in AddText.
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

// Adds one printer and draws its properties from rng in a fixed order. Relations are left to
// Family.
std::int32_t Builder::AddPrinter(const FamilySpec &f, const PrinterSpec &p, Rng &rng) {
  Item it = BaseItem(2, nextProduct_++);
  ++products_;
  it.BrandId = f.maker;
  it.Category = p.category;
  it.LongText = Ansi(p.model);
  int n = makerSkuCounter_[f.maker]++;
  char sku[32];
  // With id 10 and n = 9 this gives 1070B009: 1000 + 70, the letter at 9 % 8 = 1, then n in three
  // digits. The first part stays between 1000 and 9999 and so always has four digits.
  std::snprintf(sku, sizeof sku, "%04d%c%03d", 1000 + (it.Id * 7) % 9000, "ABCDEFGH"[n % 8], n % 1000);
  it.SKU = sku;
  it.NZ1 = rng.Range(8, 60);
  it.NZ2 = rng.Chance(50) ? 600 : 1200;
  it.SZ1 = rng.Chance(50) ? "USB, LAN" : "USB";
  // BOOL1 is the news column that Qualifiers names for printers.
  it.BOOL1 = p.news ? 'T' : 'F';
  it.BOOL3 = (p.category == 145111000 || f.kind == FK::Ink) ? 'T' : 'F';
  it.BOOL4 = rng.Chance(40) ? 'T' : 'F';
  it.BOOL5 = rng.Chance(30) ? 'T' : 'F';
  // A day number from 38000 to 45900, on the same count as the one in BaseItem.
  it.Date = 38000 + rng.Range(0, 7900);
  it.PictureId = PictureFor(p.picture, rng, Picture::Kind::Printer, it.LongText, "");
  cat_.identifiers.push_back({it.Id, 4, 0, it.SKU});
  // Printers start with 45, supplies with 40 and flagged numbers with 49. An item id is too small
  // to reach those digits, so numbers from different groups cannot meet.
  if (rng.Chance(40)) cat_.identifiers.push_back({it.Id, 2, 0, Ean13(4500000000000ll / 10 + it.Id)});
  cat_.items.push_back(it);
  // Later families of this maker may relate a supply to its latest printer.
  printersOfMaker_[f.maker].push_back(it.Id);
  return it.Id;
}

// With id 0 the next product id is used; Compatibles passes an id from its own range. The flag
// compatible sets columns and texts, while id decides which picture counter is used.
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
  // These ranges must match the news rows in Qualifiers: toner and ink use BOOL3, thermal ribbons
  // BOOL1 and paper BOOL2. If one side changes alone, the news flag lands in a column with another
  // meaning.
  bool tonerOrInk = s.category >= 145210000 && s.category <= 145229999;
  bool ttr = s.category >= 145240000 && s.category <= 145259999;
  bool paper = s.category >= 145300000 && s.category <= 145399999;
  // News: BOOL3 for toner and ink, BOOL1 for TTR, BOOL2 for paper; ribbons have no news column.
  it.BOOL1 = (ttr && s.news) || (!ttr && !paper && rng.Chance(20)) ? 'T' : 'F';
  it.BOOL2 = paper ? (s.news ? 'T' : 'F') : (compatible ? 'T' : 'F');
  // For toner and ink the column holds the news flag alone; the draw is made for other categories
  // only.
  it.BOOL3 = (tonerOrInk && s.news) || (!tonerOrInk && rng.Chance(15)) ? 'T' : 'F';
  it.BOOL4 = compatible && rng.Chance(30) ? 'T' : 'F';
  it.BOOL5 = rng.Chance(10) ? 'T' : 'F';
  // A given date saves the draw.
  it.Date = s.date != 0 ? s.date : 38000 + rng.Range(0, 7900);
  std::string label = it.SKU;
  it.PictureId = PictureFor(s.picture, rng, Picture::Kind::Supply, label, s.colours, id != 0);
  // Identifiers: SKU, Code, sometimes an old number, a second SKU, a text; the EAN
  // mostly last, sometimes behind a flagged EAN that the list must skip.
  cat_.identifiers.push_back({it.Id, 0, 0, it.SKU});
  if (!it.Code.empty()) cat_.identifiers.push_back({it.Id, 1, 0, it.Code});
  if (rng.Chance(15)) cat_.identifiers.push_back({it.Id, 3, 0, it.SKU + "-OLD"});
  // The 1 in the third field is the flag that sets this number apart from the plain one below.
  if (rng.Chance(10)) cat_.identifiers.push_back({it.Id, 2, 1, Ean13(4900000000000ll / 10 + it.Id)});
  if (rng.Chance(10)) cat_.identifiers.push_back({it.Id, 5, 0, Lower(it.SKU)});
  if (compatible && rng.Chance(30)) cat_.identifiers.push_back({it.Id, 6, 0, "compatible " + it.SKU});
  if (rng.Chance(85)) cat_.identifiers.push_back({it.Id, 2, 0, Ean13(4000000000000ll / 10 + it.Id)});
  // Compatibles relies on the new item being the last in the list when this returns.
  cat_.items.push_back(it);
  return it.Id;
}

// Offers a copy of one OEM supply for each compatible maker that is present and passes its chance.
// Each copy is related to the OEM supply in both directions and to the hub. The result is empty
// when no maker takes part.
std::vector<std::int32_t> Builder::Compatibles(const FamilySpec &f, const SupplySpec &s, std::int32_t oem,
                                               std::int32_t hub) {
  std::vector<std::int32_t> added;
  struct Com {
    std::int32_t id;
    const char *prefix;
    int chance;
  };
  // Two makers serve certain kinds only; a chance of 0 shuts them out of the others.
  std::vector<Com> coms = {
      {opt_.ownBrand, "VM-", 70},
      {ids::kColorwise, "CW", 40},
      {ids::kPrintPartner, "PP-", 30},
      {ids::kTonerhaus, "TH", (f.kind == FK::Toner || f.kind == FK::Label || f.kind == FK::Fax) ? 50 : 0},
      {ids::kRefillo, "RF-", f.kind == FK::Ink ? 50 : 0}};
  // The copy takes the digits of the OEM number: CX-510BK gives 510, and with prefix and colour
  // VM-510BK. Without a digit, the last four digits of the id stand in.
  std::string digits;
  for (char c : s.sku)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) digits = std::to_string(oem % 10000);
  for (const auto &c : coms) {
    // A source of its own per OEM supply and maker, so that leaving a maker out
    // changes nothing else.
    Rng cr(static_cast<std::uint64_t>(oem) * 1000003u + static_cast<std::uint64_t>(c.id) + salt_ * 7919u);
    // When the own brand is one of the fixed makers it stands in the list twice. Only the first
    // entry counts, so it cannot offer two copies.
    bool duplicate = c.id == opt_.ownBrand && &c != &coms.front();
    if (c.id <= 0 || duplicate || !HasCompatible(c.id) || !cr.Chance(c.chance)) continue;
    // Category, colours, quantities and texts come from the original; the lines below replace what
    // must differ.
    SupplySpec x = s;
    x.sku = std::string(c.prefix) + digits + ColourSuffix(s.colours);
    x.code = cr.Chance(20) ? Lower(x.sku) : "";
    // A copy has either a template or a fixed English name, so the other one is cleared. An
    // original without a template always leads to the fixed name.
    if (!s.nameTemplate.empty() && cr.Chance(60)) {
      x.nameTemplate = s.nameTemplate + " #40000011";
      x.longText.clear();
    } else {
      x.nameTemplate.clear();
      x.longText = KindEnglish(f.kind) + " " + ColourEnglish(s.colours) + ", replaces " + s.sku;
    }
    // A tenth more pages than the original: 220 becomes 242. Zero stays zero, for products without
    // a page count.
    if (x.nz[1] > 0) x.nz[1] += x.nz[1] / 10;
    x.picture = -1;
    x.news = cr.Chance(10);
    x.date = 0;
    std::int32_t id = AddSupply(c.id, x, true, cr, nextCompatible_++);
    added.push_back(id);
    // Must come right after AddSupply, while the copy is still the last item.
    cat_.items.back().LinkedIds = std::to_string(oem);
    // Sixty in a hundred copies get subtype 5 towards the original and 3 back, the next 25 get 3
    // both ways, and the last 15 get 4 both ways.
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
    // Only the own brand's copies are recorded here; the other makers appear through relations
    // alone.
    if (c.id == opt_.ownBrand) {
      comSupplies_[oem].push_back(id);
      comSupplies_[hub].push_back(id);  // read back for the family's printers
    }
  }
  return added;
}

// Writes one family: first the hub, then the printers, then the supplies with their compatibles.
// Printers must exist before the supplies that are related to them, and the links from printers
// back to supplies can be filled in only at the end.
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
  // The new hub joins the list after these relations, so it cannot be related to itself. A maker's
  // first family makes no draw here.
  if (!makerHubs.empty()) {
    if (rng.Chance(15)) Relate(hub, makerHubs.back(), 6, 5);   // parent engine
    if (rng.Chance(25)) Relate(hub, makerHubs.front(), 6, 3);  // member group
  }
  makerHubs.push_back(hub);

  // 0 stands for no series and skips the relation below.
  std::int32_t series = f.series.empty() ? 0 : SeriesFor(f.maker, f.series);
  // A copy, taken before this family adds printers, so the relation (0, 2) further down leads to
  // an earlier family.
  std::vector<std::int32_t> previousPrinters = printersOfMaker_[f.maker];
  std::vector<std::int32_t> printers;
  // Positions and not pointers, because cat_.items grows and may move its records while supplies
  // are added.
  std::vector<size_t> printerRows;
  for (const auto &p : f.printers) {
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
    // A conditional supply gets this relation in place of the plain (6, 1): the value 2 gives (2,
    // 2), the value 6 gives (6, 2).
    if (s.conditional) {
      Relate(id, hub, s.conditional, 2);
    } else {
      Relate(id, hub, 6, 1);
      if (f.directFits && s.main && !printers.empty()) Relate(id, printers.front(), 0, 1);
    }
    if (s.main && firstMain == 0) firstMain = id;
    // Applies only to side products listed after a main supply, so the order within f.supplies
    // matters.
    if (!s.main && firstMain != 0 && rng.Chance(30)) Relate(id, firstMain, 0, 4);
    if (s.main && !previousPrinters.empty() && rng.Chance(10)) Relate(id, previousPrinters.back(), 0, 2);
    if (s.main) {
      std::vector<std::int32_t> coms = Compatibles(f, s, id, hub);
      if (f.fitsEachPrinter && !s.conditional) FitsEachPrinter(f, id, coms, printers, hub);
    }
  }
  // Printers list the OEM supplies that fit them; the own brand's compatibles go to comsupplies.
  std::vector<std::int32_t> mainOems;
  // oems has one id per entry of f.supplies in the same order, so one index serves both.
  for (size_t i = 0; i < f.supplies.size(); ++i)
    if (f.supplies[i].main && !f.supplies[i].conditional) mainOems.push_back(oems[i]);
  // The stored positions hold only until Finish sorts the items.
  for (size_t idx : printerRows) cat_.items[idx].LinkedIds = Join(mainOems);
  for (std::int32_t p : printers)
    if (comSupplies_.count(hub)) comSupplies_[p] = comSupplies_[hub];
  // Printers have their copy by now; without this the hub itself would get a line of compatible
  // supplies.
  comSupplies_.erase(hub);

  // Refills of the universal programme and generic toner.
  if (f.kind == FK::Ink) {
    // The first refill is black, the second has three colours. Both go to the family's hub and to
    // the hub of the whole programme.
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
    // Copies the family's first supply, which for this kind must be the toner, as the drum has no
    // colour for the name.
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
  // Seeded from supply, hub and salt_, so the draws here do not touch the source that the caller
  // goes on using.
  Rng fr(static_cast<std::uint64_t>(oem) * 2246822519u + static_cast<std::uint64_t>(hub) +
         salt_ * 3266489917u);
  // Family has already related the first printer when directFits is set; skipping it avoids the
  // same relation twice. No draw is made for it.
  for (size_t i = 0; i < printers.size(); ++i)
    if (!(i == 0 && f.directFits) && fr.Chance(kOemFitChance)) Relate(oem, printers[i], 0, 1);
  // Every compatible supply is tried with every printer, the first one included, as Family relates
  // none of them directly.
  for (std::int32_t c : coms)
    for (std::int32_t p : printers)
      if (fr.Chance(kCompatibleFitChance)) Relate(c, p, 0, 1);
}

// Hand-made families with fixed content: a fixed random source, so their ids and
// texts are the same for every seed.
void Builder::NotableFamilies() {
  // One source runs through all the blocks below. Their order matters for the draws and for the
  // ids, which later lines here count on.
  Rng r(20240613);
  // Builds a main ink cartridge with a single piece; callers override what differs. Photo black
  // has a category of its own.
  auto ink = [](std::string sku, std::string code, std::string col, int pages, int ml) {
    SupplySpec s;
    s.sku = std::move(sku);
    s.code = std::move(code);
    s.colours = col;
    s.category = col == "PB" ? 145221100 : 145221000;
    s.nameTemplate = KindWord(FK::Ink) + " " + ColourWord(col);
    s.nz[0] = 1;
    s.nz[1] = pages;
    s.nz[4] = ml;
    s.sz1 = "Inkjet";
    return s;
  };
  auto toner = [](std::string sku, std::string code, std::string col, int pages) {
    SupplySpec s;
    s.sku = std::move(sku);
    s.code = std::move(code);
    s.colours = col;
    s.category = 145211000;
    s.nameTemplate = KindWord(FK::Toner) + " " + ColourWord(col);
    s.nz[0] = 1;
    s.nz[1] = pages;
    // The coverage in percent, as in "3.500 pages/5%" below.
    s.nz[2] = 5;
    s.sz1 = "Laser";
    return s;
  };

  {  // F1 Canon ink: a printer named like "Printer 1100A", multipack, photo black
    FamilySpec f;
    f.maker = ids::kCanon;
    f.kind = FK::Ink;
    f.series = "Corvia";
    f.hubName = "Corvia 1100 group";
    f.din = "3521";
    f.carma = "C-1042";
    f.printers = {{"Corvia 1100A", 145130000, 1, true}, {"Corvia MP-2200", 145141000, 2, false}};
    auto bk = ink("CX-510BK", "2970A001", "B", 220, 9);
    // Fixed picture codes make no draw.
    bk.picture = 1;
    bk.sz4 = "4055";
    bk.sz5 = "C-8866";
    bk.news = true;
    auto cl = ink("CX-511CL", "", "CL", 244, 12);
    cl.picture = 2;
    // No pages and no single volume: the content of the pack is the text in sz2, with three pieces
    // in nz[0].
    auto mp = ink("CX-520MP", "2971A002", "C M Y", 0, 0);
    mp.sz2 = "3 x 13 ml";
    mp.nz[0] = 3;
    mp.picture = 0;
    mp.nameTemplate = "#40000012" + KindWord(FK::Ink) + " #40000107";  // first word English only
    auto pb = ink("CX-530PB", "2972A003", "PB", 0, 13);
    pb.date = 36540.0;  // exactly the date limit: no date row
    f.supplies = {bk, cl, mp, pb};
    Family(f, r);
  }
  {  // F2 Canon toner: hyphen-digit model names, a drum
    FamilySpec f;
    f.maker = ids::kCanon;
    f.kind = FK::Toner;
    f.series = "Lumetra";
    f.hubName = "Lumetra 703 group";
    f.printers = {{"Lumetra MF-4410", 145142000, 1, false}, {"Lumetra LBP-3010", 145110000, 0, true}};
    auto t = toner("CT-703", "7616A005", "B", 2000);
    t.picture = 1;
    SupplySpec d;
    d.sku = "CD-703";
    d.category = 145212000;
    d.nameTemplate = "#40000003";
    d.nz[1] = 12000;
    // Not a main supply, so no compatibles are made for it and it stays out of the printers' list.
    // The value 2 below relates it to the hub by (2, 2); the drum of F5 uses 6 to cover the other
    // form.
    d.main = false;
    d.conditional = 2;
    f.supplies = {t, d};
    Family(f, r);
  }
  {  // F3 Epson ink: a name with a comma, lower-case codes, four colours
    FamilySpec f;
    f.maker = ids::kEpson;
    f.kind = FK::Ink;
    f.series = "Stelvio";
    f.hubName = "Stelvio 700 group";
    f.printers = {{"Stelvio 700, Duplex", 145130000, 1, false}};
    f.supplies = {ink("T0711", "c13t07114010", "B", 245, 7), ink("T0712", "c13t07124010", "C", 250, 6),
                  ink("T0713", "c13t07134010", "M", 250, 6), ink("T0714", "c13t07144010", "Y", 250, 6)};
    Family(f, r);
  }
  {  // F4 Lexmark toner: the suffix example "3.500 pages/5%"
    FamilySpec f;
    f.maker = ids::kLexmark;
    f.kind = FK::Toner;
    f.series = "Optara";
    f.hubName = "Optara E-260 group";
    f.printers = {{"Optara E-260", 145110000, 2, false}, {"Optara E-360dn", 145110000, -1, false}};
    auto t = toner("E260A11E", "", "B", 3500);
    t.longText = "Return programme toner cartridge black";  // plain name, no template
    // Without a template longText is the name, and the compatibles get fixed English names too.
    t.nameTemplate.clear();
    f.supplies = {t};
    Family(f, r);
  }
  {  // F5 Brandt laser multifunction
    FamilySpec f;
    f.maker = ids::kBrandt;
    f.kind = FK::Toner;
    f.series = "Alto";
    f.hubName = "Alto 2100 group";
    f.din = "3610";
    f.printers = {{"Alto HL-2150 MFC", 145142000, 1, true}, {"Alto HL-2170W", 145110000, -1, false}};
    auto t = toner("TN-2120", "TN2120", "B", 2600);
    t.picture = 1;
    SupplySpec d;
    d.sku = "DR-2100";
    d.code = "DR2100";
    d.category = 145212000;
    d.nameTemplate = "#40000003";
    d.nz[1] = 12000;
    d.main = false;
    // Relates the drum to the hub by (6, 2).
    d.conditional = 6;
    f.supplies = {t, d};
    Family(f, r);
  }
  {  // F6 HiPrint ink multifunction
    FamilySpec f;
    f.maker = ids::kHiPrint;
    f.kind = FK::Ink;
    f.series = "Officeline";
    f.hubName = "Officeline 6500 group";
    f.printers = {{"Officeline 6500 Wide", 145141000, 1, false}, {"Officeline 7000", 145130000, -1, false}};
    auto bk = ink("No. 920XL", "CD975AE", "B", 1200, 32);
    bk.nameTemplate += " #40000109";
    bk.picture = 1;
    // bk is copied here, so changes to it must be made before this line.
    f.supplies = {bk, ink("No. 920C", "CD971AE", "C", 300, 4), ink("No. 920M", "CD972AE", "M", 300, 4),
                  ink("No. 920Y", "CD973AE", "Y", 300, 4)};
    Family(f, r);
  }
  {  // F7 Zebrix label printer, wax ribbon with a length
    FamilySpec f;
    f.maker = ids::kZebrix;
    f.kind = FK::Label;
    f.series = "Tagmaster";
    f.hubName = "Tagmaster 410 group";
    f.printers = {{"Tagmaster ZT-410", 145160000, 1, false}};
    SupplySpec w;
    w.sku = "ZX-110";
    w.code = "800110-450";
    w.colours = "B";
    w.category = 145241000;
    w.nameTemplate = KindWord(FK::Label) + " #40000013";
    w.nz[0] = 1;
    w.nz[5] = 450;
    w.news = true;
    f.supplies = {w};
    Family(f, r);
  }
  {  // F8 Olvera dot matrix, a black/blue ribbon
    FamilySpec f;
    f.maker = ids::kOlvera;
    f.kind = FK::Ribbon;
    f.series = "Matrixa";
    f.hubName = "Matrixa 320 group";
    f.printers = {{"Matrixa ML-320", 145170000, 2, false}};
    SupplySpec b;
    b.sku = "RB-320";
    b.colours = "B BL";
    b.category = 145231000;
    b.nameTemplate = KindWord(FK::Ribbon) + " #40000106";
    b.nz[5] = 12;
    f.supplies = {b};
    Family(f, r);
  }
  {  // F9 GE typewriter; the correction ribbon has no suffix
    FamilySpec f;
    f.maker = ids::kGe;
    f.kind = FK::Typewriter;
    f.series = "Typo";
    f.hubName = "Typo 250 group";
    f.printers = {{"Typo 250", 145180000, 0, false}};
    SupplySpec t;
    t.sku = "GE-250";
    t.colours = "B";
    t.category = 145233000;
    t.nameTemplate = "#40000005 #40000101";
    t.nz[5] = 150;
    SupplySpec c;
    c.sku = "GE-250C";
    c.category = 145232000;
    c.nameTemplate = "#40000007";
    // Keeps the correction ribbon from getting compatibles, which only the main ribbon has.
    c.main = false;
    f.supplies = {t, c};
    Family(f, r);
  }
  {  // F10 TEC thermal label printer, resin ribbon
    FamilySpec f;
    f.maker = ids::kTec;
    f.kind = FK::Label;
    f.series = "Barca";
    f.hubName = "Barca SX4 group";
    f.printers = {{"Barca B-SX4", 145143000, -1, false}};
    SupplySpec w;
    w.sku = "TX-4";
    w.code = "bx730450";
    w.colours = "B";
    w.category = 145243000;
    w.nameTemplate = KindWord(FK::Label) + " #40000014";
    w.nz[5] = 600;
    f.supplies = {w};
    Family(f, r);
  }
  {  // F11 Xerox colour laser, four toners
    FamilySpec f;
    f.maker = ids::kXerox;
    f.kind = FK::Toner;
    f.series = "Versana";
    f.hubName = "Versana C-7020 group";
    f.carma = "X-7020";
    f.printers = {{"Versana C-7020", 145111000, 1, false}};
    f.supplies = {toner("106R0701", "", "B", 8000), toner("106R0702", "", "C", 6000),
                  toner("106R0703", "", "M", 6000), toner("106R0704", "", "Y", 6000)};
    Family(f, r);
  }
  {  // F12 NEC LED printer; its hub has no name in English
    FamilySpec f;
    f.maker = ids::kNec;
    f.kind = FK::Toner;
    f.series = "Colormate";
    // hubName stays empty, so Family adds just the German text.
    f.printers = {{"Colormate 5800", 145120000, -1, false}};
    f.supplies = {toner("NT-5800", "PR-L5800", "B", 5000)};
    Family(f, r);
  }
  {  // F13 Kanzo fax machine with fax film; Minolux is its alias
    FamilySpec f;
    f.maker = ids::kKanzo;
    f.kind = FK::Fax;
    f.series = "Faxo";
    f.hubName = "Faxo 300 group";
    f.printers = {{"Faxo 300", 145150000, -1, false}, {"Faxo T-310", 145144000, -1, false}};
    SupplySpec film;
    film.sku = "KX-FA52";
    film.colours = "B";
    film.category = 145250000;
    film.nameTemplate = "#40000015";
    film.nz[0] = 2;
    film.nz[5] = 30;
    f.supplies = {film};
    Family(f, r);
  }
  {  // F14 Primo and Primotec: one name a prefix of the other
    FamilySpec f;
    f.maker = ids::kPrimo;
    f.kind = FK::Ink;
    f.series = "Jetto";
    f.hubName = "Jetto 100 group";
    f.printers = {{"Jetto 100", 145130000, -1, false}};
    f.supplies = {ink("PJ-100BK", "", "B", 150, 5)};
    Family(f, r);
    // A second family in the same block, so it takes a hub id of its own and moves the following
    // ones by one.
    FamilySpec g;
    g.maker = ids::kPrimotec;
    g.kind = FK::Label;
    g.series = "Lumo";
    g.hubName = "Lumo 50 group";
    g.printers = {{"Lumo 50", 145143000, -1, false}};
    SupplySpec w;
    w.sku = "PT-50W";
    w.colours = "B";
    w.category = 145242000;
    w.nameTemplate = KindWord(FK::Label);
    w.nz[5] = 300;
    g.supplies = {w};
    Family(g, r);
  }
  {  // F15 eMaxa, a brand with a lower-case initial
    FamilySpec f;
    f.maker = ids::kEmaxa;
    f.kind = FK::Ink;
    // No series is set, so these products have no series relation.
    f.hubName = "Easy 10 group";
    f.printers = {{"Easy 10", 145131000, -1, false}};
    f.supplies = {ink("EM-10", "", "CL", 120, 8)};
    Family(f, r);
  }
  {  // F16 a printer without any relation, and a photo paper with the news flag
    // Built without AddPrinter and Family, so it gets no hub, series or group and makes no draw.
    // The count in products_ must therefore be raised here.
    Item it = BaseItem(2, nextProduct_++);
    ++products_;
    it.BrandId = ids::kCubix;
    it.Category = 145140000;
    it.LongText = "Cubo 1";
    it.SKU = "CB-0001";
    it.Date = 45000;
    cat_.identifiers.push_back({it.Id, 4, 0, it.SKU});
    cat_.items.push_back(it);
    SupplySpec paper;
    paper.sku = "PP-A4-50";
    paper.category = 145310000;
    paper.nameTemplate = "#40000010";
    paper.sz1 = "A4";
    paper.nz[0] = 50;
    paper.news = true;
    paper.main = false;
    paper.picture = 0;
    // No Relate follows, so the paper belongs to no printer or hub.
    AddSupply(ids::kCanon, paper, false, r);
    // A maintenance kit in the category with an inner zero, for the Alto family.
    SupplySpec kit;
    kit.sku = "MK-2100";
    kit.category = 145203000;
    kit.nameTemplate = "#40000009";
    kit.nz[1] = 50000;
    kit.main = false;
    kit.picture = 1;
    std::int32_t kitId = AddSupply(ids::kBrandt, kit, false, r);
    // Hub ids follow the order of the calls to Family, the first being kFirstHub + 1. So + 5 is
    // F5, and below + 6 is F6 and + 7 is F7. A family inserted before these would lead the
    // relations to the wrong hub.
    Relate(kitId, ids::kFirstHub + 5, 6, 1);
    // Hand-made products for the last supply categories that random families may leave empty.
    SupplySpec waste;
    waste.sku = "WT-2100";
    waste.category = 145213000;
    waste.nameTemplate = "#40000016";
    waste.main = false;
    waste.picture = 0;
    Relate(AddSupply(ids::kBrandt, waste, false, r), ids::kFirstHub + 5, 6, 1);
    SupplySpec head;
    head.sku = "No. 940PH";
    head.code = "C4900A";
    head.category = 145222000;
    head.nameTemplate = "#40000004";
    head.main = false;
    head.picture = 2;
    Relate(AddSupply(ids::kHiPrint, head, false, r), ids::kFirstHub + 6, 6, 1);
    SupplySpec labels;
    labels.sku = "ZL-100x50";
    labels.category = 145320000;
    labels.nameTemplate = "#40000017";
    labels.sz1 = "100 x 50 mm";
    labels.nz[0] = 1000;
    labels.main = false;
    labels.picture = 0;
    Relate(AddSupply(ids::kZebrix, labels, false, r), ids::kFirstHub + 7, 6, 1);
    // A printer with two hubs: the later one holds its DIN number.
    Relate(ids::kFirstProduct + 1, ids::kFirstHub, 6, 8);
  }
}

// Draws a specification from rng_ without writing to the catalogue; Family does that. It reads
// makers_, brandNames_ and series_, so Brands must have run.
FamilySpec Builder::RandomFamily() {
  static const std::vector<std::string> a = {"Ar",  "Bel", "Cor", "Dax", "El",  "Fen", "Gal", "Hel",  "Ix",
                                             "Jor", "Kal", "Lum", "Mor", "Nex", "Or",  "Pax", "Quin", "Ros",
                                             "Sol", "Tar", "Ul",  "Ven", "Wix", "Yar", "Zen"};
  static const std::vector<std::string> b = {"ia", "ora", "ex", "on", "us", "ara", "eon", "ix", "ella", "o"};
  FamilySpec f;
  f.maker = rng_.Pick(makers_);
  // Of a hundred families about 35 are ink, 35 toner, 10 label, 8 ribbon, 6 fax and 6 typewriter.
  int k = rng_.Range(0, 99);
  f.kind = k < 35   ? FK::Ink
           : k < 70 ? FK::Toner
           : k < 80 ? FK::Label
           : k < 88 ? FK::Ribbon
           : k < 94 ? FK::Fax
                    : FK::Typewriter;
  // Two series per maker and kind at most.
  std::string s = rng_.Pick(a) + rng_.Pick(b);
  // The empty name sorts before all others, so this finds the maker's first series by name, or an
  // entry of a later maker, which the next line rules out. In 60 of 100 cases that series is used
  // again in place of the new name.
  auto known = series_.lower_bound(std::make_pair(f.maker, std::string()));
  if (known != series_.end() && known->first.first == f.maker && rng_.Chance(60)) s = known->first.second;
  f.series = s;
  int base = rng_.Range(1, 98) * 100;
  std::string sbase = std::to_string(base);
  // Three in a hundred hubs are left without an English name.
  f.hubName = rng_.Chance(3) ? "" : s + " " + sbase + " group";
  if (rng_.Chance(40)) f.din = std::to_string(rng_.Range(3000, 4999));
  if (rng_.Chance(30)) f.carma = "C-" + std::to_string(rng_.Range(1000, 9999));
  f.directFits = rng_.Chance(50);
  f.fitsEachPrinter = true;
  int np = rng_.Range(1, 4);
  for (int i = 0; i < np; ++i) {
    PrinterSpec p;
    // Steps of ten keep the model numbers of a family apart: with base 700 the third printer lies
    // between 720 and 729.
    int n = base + i * 10 + rng_.Range(0, 9);
    // A fifth of the models get letters and a hyphen before the number, one in twenty a comma, and
    // the others a plain number with a letter now and then.
    int style = rng_.Range(0, 99);
    if (style < 20)
      p.model = s + " " + static_cast<char>('A' + rng_.Range(0, 25)) +
                static_cast<char>('A' + rng_.Range(0, 25)) + "-" + std::to_string(n);
    else if (style < 25)
      p.model = s + " " + std::to_string(n) + ", " + (rng_.Chance(50) ? "Duplex" : "Wireless");
    else
      p.model =
          s + " " + std::to_string(n) + (rng_.Chance(30) ? std::string(1, "ADWX"[rng_.Range(0, 3)]) : "");
    // Drawn for every kind, also where one category leaves no choice.
    int c = rng_.Range(0, 99);
    switch (f.kind) {
      case FK::Ink:
        p.category = c < 50 ? 145130000 : c < 65 ? 145131000 : 145141000;
        break;
      case FK::Toner:
        p.category = c < 40 ? 145110000 : c < 60 ? 145111000 : c < 70 ? 145120000 : 145142000;
        break;
      case FK::Label:
        p.category = c < 60 ? 145160000 : 145143000;
        break;
      case FK::Ribbon:
        p.category = 145170000;
        break;
      case FK::Fax:
        p.category = c < 60 ? 145150000 : 145144000;
        break;
      case FK::Typewriter:
        p.category = 145180000;
        break;
    }
    p.news = rng_.Chance(8);
    f.printers.push_back(p);
  }
  std::string prefix;
  // Takes the first two ASCII letters in upper case: Brandt gives BR and eMaxa gives EM. Other
  // characters are skipped.
  for (char ch : BrandName(f.maker))
    if (prefix.size() < 2 && ((ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z')))
      prefix += static_cast<char>(ch >= 'a' ? ch - 'a' + 'A' : ch);
  // Shared by all supplies of the family; base 700 gives a number from 70 to 79.
  std::string num = std::to_string(base / 10 + rng_.Range(0, 9));
  auto code = [&]() {
    if (!rng_.Chance(50)) return std::string();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04dA%03d", rng_.Range(1000, 9999), rng_.Range(1, 999));
    std::string c = buf;
    return rng_.Chance(10) ? Lower(c) : c;
  };
  // Common part of each supply. It draws whether the name is a template or fixed text, so callers
  // that set their own template also clear longText where it must not remain.
  auto supply = [&](const std::string &colour, std::int32_t category) {
    SupplySpec x;
    x.colours = colour;
    x.category = category;
    x.sku = prefix + "-" + num + ColourSuffix(colour);
    x.code = code();
    if (rng_.Chance(75)) {
      x.nameTemplate = KindWord(f.kind) + (colour.empty() ? "" : " " + std::string(ColourWord(colour)));
    } else {
      x.longText = KindEnglish(f.kind) + (colour.empty() ? "" : " " + std::string(ColourEnglish(colour))) +
                   " for " + s + " " + sbase;
    }
    x.nz[0] = 1;
    x.news = rng_.Chance(8);
    return x;
  };
  switch (f.kind) {
    case FK::Ink: {
      std::vector<std::string> cols = rng_.Chance(50) ? std::vector<std::string>{"B", "C", "M", "Y"}
                                                      : std::vector<std::string>{"B", "CL"};
      // Black comes first in both sets, and the XL version below is made from the first entry.
      for (const auto &c : cols) {
        auto x = supply(c, 145221000);
        x.nz[1] = rng_.Range(15, 120) * 10;
        x.nz[4] = rng_.Range(4, 40);
        f.supplies.push_back(x);
      }
      if (rng_.Chance(40)) {
        // Keeps the code, colour and volume of the black cartridge. Pages double, so 300 become
        // 600, and the extra word is added only to a template, as a fixed name has none.
        auto xl = f.supplies.front();
        xl.sku += "XL";
        if (!xl.nameTemplate.empty()) xl.nameTemplate += " #40000109";
        xl.nz[1] *= 2;
        f.supplies.push_back(xl);
      }
      if (rng_.Chance(20)) {
        auto mp = supply("C M Y", 145221000);
        mp.sz2 = "3 x " + std::to_string(rng_.Range(5, 15)) + " ml";
        mp.nz[0] = 3;
        f.supplies.push_back(mp);
      }
      if (rng_.Chance(20)) {
        auto ph = supply("", 145222000);
        ph.nameTemplate = "#40000004";
        ph.longText.clear();
        ph.main = false;
        // 40 in 100 print heads are conditional, about half with 2 and half with 6; the others get
        // the plain relation to the hub.
        ph.conditional = rng_.Chance(40) ? (rng_.Chance(50) ? 2 : 6) : 0;
        f.supplies.push_back(ph);
      }
      if (rng_.Chance(15)) {
        auto pp = supply("", 145310000);
        pp.nameTemplate = "#40000010";
        pp.longText.clear();
        pp.sz1 = "A4";
        pp.nz[0] = 20;
        pp.main = false;
        f.supplies.push_back(pp);
      }
      break;
    }
    case FK::Toner: {
      // One colour laser among the printers is enough to give the whole family four toners.
      bool colour = std::any_of(f.printers.begin(), f.printers.end(),
                                [](const PrinterSpec &p) { return p.category == 145111000; });
      std::vector<std::string> cols =
          colour ? std::vector<std::string>{"B", "C", "M", "Y"} : std::vector<std::string>{"B"};
      for (const auto &c : cols) {
        auto x = supply(c, 145211000);
        // 1000 to 15000 pages in steps of 100.
        x.nz[1] = rng_.Range(10, 150) * 100;
        x.nz[2] = 5;
        if (rng_.Chance(10)) x.nz[3] = rng_.Range(50, 900);
        if (rng_.Chance(25)) x.sz4 = std::to_string(rng_.Range(4000, 4999));
        if (rng_.Chance(20)) x.sz5 = "C-" + std::to_string(rng_.Range(1000, 9999));
        f.supplies.push_back(x);
      }
      if (rng_.Chance(50)) {
        auto d = supply("", 145212000);
        d.nameTemplate = "#40000003";
        d.longText.clear();
        d.nz[1] = rng_.Range(10, 50) * 1000;
        d.main = false;
        // Same two forms of restriction as for print heads, here for 30 in 100 drums.
        d.conditional = rng_.Chance(30) ? (rng_.Chance(50) ? 2 : 6) : 0;
        f.supplies.push_back(d);
      }
      if (rng_.Chance(10)) {
        auto w = supply("", 145213000);
        w.nameTemplate = "#40000016";
        w.longText.clear();
        w.main = false;
        f.supplies.push_back(w);
      }
      if (rng_.Chance(10)) {
        auto m = supply("", 145203000);
        m.nameTemplate = "#40000009";
        m.longText.clear();
        m.main = false;
        f.supplies.push_back(m);
      }
      break;
    }
    case FK::Label: {
      // One number sets both the category and the added word, so the two always agree; the middle
      // type has no added word.
      int c = rng_.Range(0, 2);
      auto x = supply("B", c == 0 ? 145241000 : c == 1 ? 145242000 : 145243000);
      x.nameTemplate = KindWord(FK::Label) + (c == 0 ? " #40000013" : c == 2 ? " #40000014" : "");
      x.nz[5] = rng_.Range(3, 9) * 100;
      f.supplies.push_back(x);
      if (rng_.Chance(30)) {
        auto l = supply("", 145320000);
        l.nameTemplate = "#40000017";
        l.longText.clear();
        l.nz[0] = 1000;
        l.main = false;
        f.supplies.push_back(l);
      }
      break;
    }
    case FK::Ribbon: {
      auto x = supply(rng_.Chance(30) ? "B BL" : "B", 145231000);
      // Half of the ribbons have no length, which leaves nz[5] at 0.
      if (rng_.Chance(50)) x.nz[5] = rng_.Range(5, 40);
      f.supplies.push_back(x);
      break;
    }
    case FK::Fax: {
      auto x = supply("B", 145250000);
      x.nameTemplate = "#40000015";
      x.longText.clear();
      // One or two rolls, each with a length of 30 to 100.
      x.nz[0] = rng_.Range(1, 2);
      x.nz[5] = rng_.Range(3, 10) * 10;
      f.supplies.push_back(x);
      break;
    }
    case FK::Typewriter: {
      auto x = supply("B", 145233000);
      x.nz[5] = rng_.Range(100, 300);
      f.supplies.push_back(x);
      if (rng_.Chance(50)) {
        auto c = supply("", 145232000);
        c.nameTemplate = "#40000007";
        c.longText.clear();
        c.main = false;
        f.supplies.push_back(c);
      }
      break;
    }
  }
  // The chance is drawn first, so a fixed name does not change the number of draws.
  if (rng_.Chance(5) && !f.supplies.front().nameTemplate.empty())
    f.supplies.front().nameTemplate += "#40000018";  // a German-only word
  return f;
}

// Says for each category range which id labels which item column. The same column can mean
// different things from range to range: BOOL1 marks news for printers and thermal ribbons but not
// for toner.
void Builder::Qualifiers() {
  auto q = [&](std::int32_t from, std::int32_t to, std::int32_t value, const char *name) {
    cat_.qualifiers.push_back({from, to, value, name});
  };
  // Printers.
  q(145100000, 145199999, 99902101, "NZ1");
  q(145100000, 145199999, 99902102, "NZ2");
  q(145100000, 145199999, 99902103, "SZ1");
  // The one news column for printers; AddPrinter writes the flag there.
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
  // Must agree with AddSupply, which chooses the news column by the same category limits. The same
  // holds for the thermal ribbons and the paper below.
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

// Walks the products in the order in which they were made, so it must run after the families and
// before Finish sorts the items.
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
    ++n;
    char buf[32];
    // Every second product, and the very first of these has an empty order number. The letter
    // moves on with each entry: products 2, 4, 6 and 8 get 'B', 'C', '*' and 'A'. Product 10 is
    // offered by two resellers, as it is also a fifth one.
    if (n % 2 == 0) {
      std::snprintf(buf, sizeof buf, "OD-%06d", it.Id % 1000000);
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

// Brings the collected records into table order and derives what depends on it: rows, compatible
// supplies and statistics. No item or relation may be added afterwards.
void Builder::Finish() {
  auto byId = [](const Item &x, const Item &y) { return x.Id < y.Id; };
  std::sort(cat_.items.begin(), cat_.items.end(), byId);
  // Row is the position after sorting and must be set before comSupplies uses it.
  for (size_t i = 0; i < cat_.items.size(); ++i) cat_.items[i].Row = static_cast<std::int32_t>(i);
  // After sorting, equal ids stand side by side, so comparing neighbours finds any clash between
  // the id ranges.
  for (size_t i = 1; i < cat_.items.size(); ++i)
    if (cat_.items[i].Id == cat_.items[i - 1].Id)
      throw std::logic_error("duplicate item id " + std::to_string(cat_.items[i].Id));

  // Relations by Item, keeping the order in which they were made; the alias last.
  std::stable_sort(cat_.relations.begin(), cat_.relations.end(),
                   [](const Relation &x, const Relation &y) { return x.Item < y.Item; });
  cat_.relations.push_back({ids::kMinolux, ids::kKanzo, 5, 6, {}});
  cat_.relationsVV.clear();
  // Sixteen bytes from 0 to 255 in steps of 17.
  for (int i = 0; i < 16; ++i) cat_.relationsVV.push_back(static_cast<std::uint8_t>(i * 17));

  std::stable_sort(cat_.descriptors.begin(), cat_.descriptors.end(),
                   [](const Descriptor &x, const Descriptor &y) { return x.Id < y.Id; });
  // A stable sort keeps each item's identifiers as AddSupply made them, with the plain EAN at the
  // end.
  std::stable_sort(cat_.identifiers.begin(), cat_.identifiers.end(),
                   [](const Identifier &x, const Identifier &y) { return x.ItemId < y.ItemId; });
  // The table's last record is an EAN behind other identifiers of the same item.
  if (!cat_.identifiers.empty()) {
    std::int32_t last = cat_.identifiers.back().ItemId;
    auto first = std::find_if(cat_.identifiers.begin(), cat_.identifiers.end(),
                              [&](const Identifier &d) { return d.ItemId == last; });
    // Copied before the erase, which makes first invalid. As the list is sorted, everything from
    // first to the end belongs to the last item.
    std::vector<Identifier> run(first, cat_.identifiers.end());
    cat_.identifiers.erase(first, cat_.identifiers.end());
    std::vector<Identifier> others;
    for (const auto &d : run)
      if (d.Kind != 2) others.push_back(d);
    // Makes sure that at least one other identifier stands before the EAN, even if the item had
    // nothing but EANs.
    if (others.empty()) others.push_back({last, 0, 0, "LAST"});
    cat_.identifiers.insert(cat_.identifiers.end(), others.begin(), others.end());
    cat_.identifiers.push_back({last, 2, 0, Ean13(4000000000000ll / 10 + last)});
  }
  std::stable_sort(cat_.resellerItems.begin(), cat_.resellerItems.end(),
                   [](const ResellerItem &x, const ResellerItem &y) { return x.ItemId < y.ItemId; });

  // One line per item, with the row as index; items without compatible supplies keep an empty line
  // so that the rows stay in step.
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
    // Counts the office group, hubs and series. Brands, captions and categories have type 1 too
    // but are not groups here.
    if (it.Type == 1 && (it.Category == 2002 || it.Category == 2006 || it.Category == 2007)) ++st.Groups;
  }
  // Taken after the alias was added, so it is counted as well.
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

// The order is fixed by what each step needs: families use the makers and names from Brands,
// resellers need the products, and Finish needs everything.
Catalogue Builder::Build() {
  Languages();
  Brands();
  Captions();
  Categories();
  // A constant, so that the compatibles of the hand-made families do not depend on the seed.
  salt_ = 1;
  NotableFamilies();
  // Adding 2 gives seed 0 a different salt from the hand-made families. Families are added whole,
  // so the catalogue may end up larger than requested, and it never holds fewer products than the
  // hand-made ones.
  salt_ = opt_.seed + 2;
  while (products_ < opt_.items) Family(RandomFamily(), rng_);
  Qualifiers();
  Resellers();
  Finish();
  // A member is not moved by a plain return, which would copy the catalogue. Afterwards the
  // builder is spent.
  return std::move(cat_);
}

}  // namespace

Catalogue BuildCatalogue(const Options &options) {
  return Builder(options).Build();
}

}  // namespace gen
