// The fixed brands of the sample catalogue and the brand rows made from them.
#include <algorithm>

#include "Builder.h"

namespace gen::content {
namespace {

// One row of the brand table before conversion: texts are as typed in the source and go through
// Ansi in Brands(). The kind is "OEM", "COM" for makers of compatible supplies, or "GRP".
struct BrandSpec {
  std::int32_t id;
  const char *name;
  const char *kind;
  int rank;
  int logo;  // 0 none, 1 in images.zip, 2 missing there
  const char *address;
};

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

}  // namespace

// Fills comBrands_, brandNames_ and makers_ besides the rows, so it has to run before any family
// is built: Compatibles() leaves out each maker that is not in comBrands_.
void Builder::Brands() {
  // A copy, because the own brand may be appended and the static list must stay as it is for the
  // next builder.
  std::vector<BrandSpec> specs = FixedBrands();
  // An own brand whose id is already in the list keeps that row's name and kind; otherwise a
  // "Vimora" row is added. Zero or a negative id means no own brand.
  if (opt_.ownBrand > 0) {
    bool taken = false;
    for (auto &b : specs) taken = taken || b.id == opt_.ownBrand;
    if (!taken)
      specs.push_back(
          {opt_.ownBrand, "Vimora", "COM", 5, 1, "Vimora Supplies\r\nPrinterweg 1\r\n1011 Amsterdam"});
  }
  for (const auto &b : specs) {
    std::string kind = b.kind;
    // A maker skipped here gets no brand row, no logo number and no place in comBrands_, and so no
    // supplies later on.
    if (kind == "COM") {
      bool own = b.id == opt_.ownBrand;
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
    // Logo mode 2 uses up a picture number too but adds no picture, which gives a brand whose
    // PictureId has no file in images.zip.
    if (b.logo != 0) {
      br.PictureId = nextLogo_++;
      if (b.logo == 1)
        cat_.imagePictures.push_back({Picture::Kind::Logo, std::to_string(br.PictureId) + ".jpg", br.Name, "",
                                      static_cast<std::uint32_t>(b.id)});
    }
    brandNames_[br.Id] = br.Name;
    cat_.brands.push_back(br);
    // Each maker is entered as often as its weight, so a plain random pick favours high ranks:
    // rank 10 counts six times, rank 5 four times, rank 0 once. Minolux is left out; Finish()
    // links it to Kanzo instead.
    if (kind == "OEM" && b.id != ids::kMinolux) {
      int weight = b.rank >= 10 ? 6 : b.rank >= 5 ? 4 : b.rank >= 3 ? 3 : b.rank >= 2 ? 2 : 1;
      for (int i = 0; i < weight; ++i) makers_.push_back(b.id);
    }
  }
  // Logo numbers were given out in the order of the specs, so sorting afterwards does not change
  // them.
  std::sort(cat_.brands.begin(), cat_.brands.end(),
            [](const Brand &a, const Brand &b) { return a.Id < b.Id; });
  // Brand links (kind 2005) and their names.
  for (const auto &b : cat_.brands) {
    // The link item takes the brand's own id, so brands and items share one range of numbers, and
    // an own brand id equal to another item's id makes Finish() throw.
    Item it = BaseItem(1, b.Id);
    it.Category = 2005;
    it.BrandId = b.Id;
    it.LongText = b.Name;
    cat_.items.push_back(it);
    // Pushed directly and not through AddText, which would convert the name with Ansi a second
    // time.
    cat_.descriptors.push_back({b.Id, ids::kEnglish, 0, b.Name});
    cat_.descriptors.push_back({b.Id, ids::kGerman, 0, b.Name});
  }
}

}  // namespace gen::content
