// The sample catalogue as plain data: every table's rows in file order, the
// derived per-row lists and the pictures still to be drawn. Writing it out is
// the archive writer's job; nothing here knows about ZIP or JPEG.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "UDBrecords.h"

namespace gen {

enum class Variant { Normal, NoCompatibles, OneCompatible };

struct Options {
  std::uint64_t seed = 1;
  int items = 400;  // number of products (printers and supplies)
  Variant variant = Variant::Normal;
  std::int32_t ownBrand = 0;  // the build's own brand id; 0 or less: none
};

// The rows are the program's own record types, so the tables are written with
// its encoders exactly as the table objects read them.
using Brand = recBrand;
using Item = recItem;  // Row is set to the record's ordinal once all items exist
using Relation = recItem2Item;
using Descriptor = recDescriptor;
using Identifier = recIdentifier;
using Qualifier = recQualifier;
using Reseller = recReseller;
using ResellerItem = recResellerItem;
using Language = recLanguage;
using Statistics = recStatistics;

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
