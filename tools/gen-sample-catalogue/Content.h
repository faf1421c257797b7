// The sample catalogue as plain data: every table's rows in file order, the
// derived per-row lists and the pictures still to be drawn. Writing it out is
// the archive writer's job; nothing here knows about ZIP or JPEG.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace gen {

enum class Variant { Normal, NoCompatibles, OneCompatible };

struct Options {
  std::uint64_t seed = 1;
  int items = 400;  // number of products (printers and supplies)
  Variant variant = Variant::Normal;
  std::int32_t ownBrand = 0;  // the build's own brand id; 0 or less: none
};

struct Brand {
  std::int32_t Id = 0;
  std::int32_t PictureId = 0;
  std::uint8_t Rank = 0;
  std::string Name;
  std::string Kind;  // "OEM", "COM" or "GRP"
  std::string Text;
  std::string Address;
};

struct Item {
  std::int32_t Id = 0;
  std::int32_t Row = 0;
  std::uint8_t Type = 2;
  std::int32_t BrandId = 0;
  std::int32_t Category = 0;
  std::int32_t PictureId = 0;
  std::string SKU;
  std::string Code;
  std::string NameTemplate;
  std::string LinkedIds;
  std::string LongText;
  std::array<std::string, 6> SZ;
  std::array<std::int32_t, 6> NZ{};
  std::array<char, 6> BOOL{'F', 'F', 'F', 'F', 'F', 'F'};
  double Date = 0;
};

struct Relation {
  std::int32_t Item = 0;
  std::int32_t Related = 0;
  std::uint8_t Type = 0;
  std::uint8_t Subtype = 0;
};

struct Descriptor {
  std::int32_t Id = 0;
  std::uint8_t Language = 0;
  std::string Text;
};

struct Identifier {
  std::int32_t ItemId = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Flag = 0;
  std::string Text;
};

struct Qualifier {
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int32_t Value = 0;
  std::string Name;
};

struct Reseller {
  std::int32_t Id = 0;
  std::int32_t PictureId = 0;
  std::string Name;
  std::string Address;
};

struct ResellerItem {
  std::int32_t ResellerId = 0;
  std::int32_t ItemId = 0;
  std::string ArticleNo;
  char Store = ' ';
};

struct Language {
  std::uint8_t Number = 0;
  std::string Name;
};

struct Statistics {
  std::string Text;
  double Date = 0;
  std::int32_t Items = 0, Links = 0, Groups = 0, OemBrands = 0, CompatibleBrands = 0, Resellers = 0;
};

// A picture the writer draws: an item picture, a logo or one of the fixed
// pictures of the catalogue archive.
struct Picture {
  enum class Kind { Printer, Supply, Logo, AppLogo, Home, Pos };
  Kind kind = Kind::Supply;
  std::string entry;    // entry name, e.g. "800001.jpg"
  std::string label;    // main text drawn on it
  std::string colours;  // colour codes of a supply ("C M Y")
  std::uint32_t hue = 0;
};

struct Catalogue {
  std::vector<Brand> brands;              // by Id
  std::vector<Item> items;                // by Id, Row = ordinal
  std::vector<Relation> relations;        // by Item, alias last
  std::vector<std::uint8_t> relationsVV;  // "item2itemVV.dbz", not interpreted
  std::vector<Descriptor> descriptors;    // by Id
  std::vector<Identifier> identifiers;    // by ItemId
  std::vector<Qualifier> qualifiers;
  std::vector<Reseller> resellers;
  std::vector<ResellerItem> resellerItems;  // by ItemId
  std::vector<Language> languages;
  Statistics statistics;

  std::vector<std::string> comSupplies;  // "comsupplies.dbz", one line per item
  std::vector<Picture> archivePictures;  // "applogo.jpg", "home.jpg", "pos.jpg"
  std::vector<Picture> imagePictures;    // entries of "images.zip"
  std::string posIni;
  std::map<int, std::string> helpPdfs;  // language -> PDF bytes
};

// Builds the whole catalogue for the options; the same options give the same data.
Catalogue BuildCatalogue(const Options &options);

// The derived per-row lists exactly as the program would build them.
std::vector<std::string> BuildNameList(const Catalogue &cat, int language);
std::vector<std::string> BuildEanList(const Catalogue &cat);
std::vector<std::string> BuildRefList(const Catalogue &cat);

// Windows-1252 bytes of a UTF-8 text (the Latin-1 range maps one to one).
std::string Ansi(const std::string &utf8);

// Text helpers that the list builders share with the program's rules.
std::string IntToDottedStr(std::int64_t n);

}  // namespace gen
