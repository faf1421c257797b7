// Fixed ids of the sample catalogue that tests and the README name.
#pragma once

#include <cstdint>

namespace gen::ids {

// Languages.
inline constexpr int kEnglish = 44;
inline constexpr int kGerman = 49;

// Brands.
inline constexpr std::int32_t kBrandt = 20000229;  // kiosk panel 1
inline constexpr std::int32_t kCanon = 20000264;
inline constexpr std::int32_t kGeneric = 20000271;  // special GRP brand
inline constexpr std::int32_t kBellmark = 20000499;
inline constexpr std::int32_t kUniversal = 20000512;  // special GRP brand
inline constexpr std::int32_t kBrixton = 20000513;
inline constexpr std::int32_t kEpson = 20000593;
inline constexpr std::int32_t kHiPrint = 20000728;  // kiosk panel 4
inline constexpr std::int32_t kKanzo = 20000746;
inline constexpr std::int32_t kMitrax = 20000849;
inline constexpr std::int32_t kNec = 20000861;
inline constexpr std::int32_t kLexmark = 20000886;
inline constexpr std::int32_t kOlvera = 20000920;
inline constexpr std::int32_t kPanatek = 20000984;
inline constexpr std::int32_t kRicona = 20001018;
inline constexpr std::int32_t kSamsara = 20001074;
inline constexpr std::int32_t kSharpline = 20001076;
inline constexpr std::int32_t kTec = 20001099;
inline constexpr std::int32_t kToshiro = 20001122;
inline constexpr std::int32_t kKyorin = 20001164;
inline constexpr std::int32_t kXerox = 20001214;
inline constexpr std::int32_t kZebrix = 20001237;
inline constexpr std::int32_t kDatalon = 20001240;
inline constexpr std::int32_t kGe = 20001289;
inline constexpr std::int32_t kCitrine = 20001434;
inline constexpr std::int32_t kCubix = 20001453;
inline constexpr std::int32_t kPrimo = 20001484;
inline constexpr std::int32_t kPrimotec = 20001485;
inline constexpr std::int32_t kVantor = 20001535;
inline constexpr std::int32_t kEmaxa = 20001560;
inline constexpr std::int32_t kMinolux = 20001590;  // alias of Kanzo; the relation table's last record

// Compatible-supplies makers (the build's own brand is added beside them).
inline constexpr std::int32_t kColorwise = 20001002;
inline constexpr std::int32_t kPrintPartner = 20001003;
inline constexpr std::int32_t kTonerhaus = 20001004;
inline constexpr std::int32_t kRefillo = 20001005;

// Resellers.
inline constexpr std::int32_t kResellerOffice = 1;
inline constexpr std::int32_t kResellerWeber = 2;
inline constexpr std::int32_t kResellerNord = 3;

// Item id ranges.
inline constexpr std::int32_t kFirstProduct = 10000001;     // printers and the makers' own supplies
inline constexpr std::int32_t kFirstCompatible = 16000001;  // supplies of compatible brands
inline constexpr std::int32_t kFirstHub = 5000001;          // kind 2006; the first is the big refill hub
inline constexpr std::int32_t kFirstSeries = 6000001;       // kind 2007
inline constexpr std::int32_t kOfficeGroup = 7000001;       // kind 2002
inline constexpr std::int32_t kFirstPicture = 800001;       // item pictures
inline constexpr std::int32_t kFirstCompatiblePicture = 850001;  // pictures of compatible supplies
inline constexpr std::int32_t kFirstLogo = 900001;          // brand and reseller logos

// Caption keys (item Type 0; the Id is the descriptor of the text).
inline constexpr std::int32_t kKeyArtikel = 99903001;
inline constexpr std::int32_t kKeyStore = 99903002;
inline constexpr std::int32_t kKeyNorec = 99903003;
inline constexpr std::int32_t kKeyItemGroup = 99903004;
inline constexpr std::int32_t kKeyGroupRel = 99903005;
inline constexpr std::int32_t kKeyKategorie = 99903006;
inline constexpr std::int32_t kKeySeek = 99903007;
inline constexpr std::int32_t kKeyKatalog = 99903008;
inline constexpr std::int32_t kKeyMehr = 99903009;

// Qualifier keys.
inline constexpr std::int32_t kColourQualifier = 99902054;
inline constexpr std::int32_t kNewsQualifier = 99902032;

// Catalogue date (days since 1899-12-30): 2025-12-01.
inline constexpr double kCatalogueDate = 45992.0;

}  // namespace gen::ids
