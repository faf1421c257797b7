#pragma once
// What the kiosk offers, computed from the catalogue alone: the supply kinds by
// category range, the compatible brands' hubs and references, the printers or
// cartridges of a brand, and the supplies that answer a chosen item. No
// widgets here, so the rules can be checked on a small catalogue.
#include <cstdint>
#include <string>
#include <vector>

#include "UDBrecords.h"

class TDB61;

namespace pos {

// The shop's choice on the settings page.
struct TPosOffer {
  bool Ink = false;
  bool Toner = false;
  bool TTR = false;
  bool Ribbon = false;
  bool OEM = false;
  // Ids of the ticked compatible brands, in list order.
  std::vector<std::int32_t> CompatibleBrandIds;

  bool IsCompatibleBrand(std::int32_t brandId) const;
};

// Start is allowed with at least one supply kind and either OEM supplies or one
// to three compatible brands.
bool StartAllowed(bool ink, bool toner, bool ttr, bool ribbon, bool oem, int compatibleCount);

// A supply category of an offered kind.
bool IsCartridgeOfKinds(const TPosOffer &offer, std::int32_t category);
// A printer category of an offered kind.
bool IsPrinterOfKinds(const TPosOffer &offer, std::int32_t category);

// Relation subtypes through which a compatible cartridge names the item it
// stands for; the list page and the result page use the same set.
bool IsReferenceSubtype(std::uint8_t subtype);

// Hubs that products of the compatible brands reach (type 6, subtype 1), in the
// order found, each once. Empty when OEM supplies are offered.
std::vector<std::int32_t> CompatibleHubs(TDB61 &db, const TPosOffer &offer);
// Items that compatible cartridges of the offered kinds name (type 0, reference
// subtypes). Empty when OEM supplies are offered.
std::vector<std::int32_t> CompatibleRefs(TDB61 &db, const TPosOffer &offer);

// The brands of the all-brands list: rank below 3, of kind "OEM" or a chosen
// compatible brand, sorted by name.
std::vector<recBrand> OfferedBrands(TDB61 &db, const TPosOffer &offer);

// The printers (or, byCartridge, the cartridges) of the brand in the offered
// kinds, in table order; without OEM only those that a compatible product
// reaches (through hubs, or refs for cartridges).
std::vector<recItem> ListItems(TDB61 &db, const TPosOffer &offer, std::int32_t brandId, bool byCartridge,
                               const std::vector<std::int32_t> &hubs, const std::vector<std::int32_t> &refs);

// The supplies offered for a printer, or a cartridge and its equivalents: each
// product once, kept by brand (the chosen brand when OEM is offered, else the
// compatible brands), ordered by news flag, brand id and category in the
// order of the exchange sort (equal keys included).
std::vector<recItem> ResultItems(TDB61 &db, const TPosOffer &offer, std::int32_t chosenBrandId,
                                 const recItem &chosen, bool byCartridge);

// The result page's order key: the character code of BOOL1, the brand id and
// the category, each in decimal, compared as text.
std::string ResultOrderKey(const recItem &item);

}  // namespace pos
