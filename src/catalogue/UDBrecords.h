#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Streams.h"

// Records of the catalogue tables. Texts are single-byte Windows-1252 bytes.

struct recBrand {
  std::int32_t Id = 0;
  std::int32_t PictureId = 0;
  std::uint8_t Rank = 0;
  std::string Name;
  std::string Kind;  // "OEM", "COM" or "GRP": three characters as stored
  std::string Text;
  std::string Address;
};

struct recItem {
  std::int32_t Id = 0;
  std::int32_t Row = -1;
  std::uint8_t Type = 2;
  std::int32_t BrandId = 0;
  std::int32_t Category = 0;
  std::int32_t PictureId = 0;
  std::string SKU;
  std::string Code;
  std::string NameTemplate;
  std::string LinkedIds;
  std::string LongText;
  std::string SZ1, SZ2, SZ3, SZ4, SZ5, SZ6;
  std::int32_t NZ1 = 0, NZ2 = 0, NZ3 = 0, NZ4 = 0, NZ5 = 0, NZ6 = 0;
  char BOOL1 = 'F', BOOL2 = 'F', BOOL3 = 'F', BOOL4 = 'F', BOOL5 = 'F', BOOL6 = 'F';
  double Date = 0;
};

struct recItem2Item {
  std::int32_t Item = 0;
  std::int32_t Related = 0;
  std::uint8_t Type = 0;
  std::uint8_t Subtype = 0;
  std::array<std::uint8_t, 2> Spare{};
};

struct recDescriptor {
  std::int32_t Id = 0;
  std::uint8_t Language = 0;
  std::uint8_t Spare = 0;
  std::string Text;
};

struct recIdentifier {
  std::int32_t ItemId = 0;
  std::uint8_t Kind = 0;
  std::uint8_t Flag = 0;
  std::string Text;
};

struct recQualifier {
  std::int32_t From = 0;
  std::int32_t To = 0;
  std::int32_t Value = 0;
  std::string Name;
};

struct recReseller {
  std::int32_t Id = 0;
  std::int32_t PictureId = 0;
  std::string Name;
  std::string Address;
};

struct recResellerItem {
  std::int32_t ResellerId = 0;
  std::int32_t ItemId = 0;
  std::string ArticleNo;
  char Store = ' ';
};

struct recLanguage {
  std::uint8_t Number = 0;
  std::string Name;
};

struct recStatistics {
  std::string Text;
  double Date = 0;
  std::int32_t Items = 0;
  std::int32_t Links = 0;
  std::int32_t Groups = 0;
  std::int32_t OemBrands = 0;
  std::int32_t CompatibleBrands = 0;
  std::int32_t Resellers = 0;
};

// Row labels of identifier kinds 0..6.
inline constexpr std::array<const char *, 7> IdentifierKindNames = {"SKU",     "Code", "EAN", "old",
                                                                    "Part no", "SKU",  "Text"};

// Table and index entry names of the catalogue archive.
namespace dbnames {
inline constexpr const char kBrand[] = "brand.dbz";
inline constexpr const char kItem[] = "item.dbz";
inline constexpr const char kItem2Item[] = "item2item.dbz";
inline constexpr const char kItem2ItemVV[] = "item2itemVV.dbz";
inline constexpr const char kDescriptor[] = "descriptor.dbz";
inline constexpr const char kIdentifier[] = "identifier.dbz";
inline constexpr const char kQualifier[] = "qualifier.dbz";
inline constexpr const char kReseller[] = "reseller.dbz";
inline constexpr const char kResellerItem[] = "reselleritem.dbz";
inline constexpr const char kLanguage[] = "language.dbz";
inline constexpr const char kStatistics[] = "statistics.dbz";
inline constexpr const char kIxBrand[] = "ixbrand.dbz";
inline constexpr const char kIxItem[] = "ixitem.dbz";
inline constexpr const char kIxItem2Item[] = "ixitem2item.dbz";
inline constexpr const char kIxDescriptor[] = "ixdescriptor.dbz";
inline constexpr const char kIxIdentifier[] = "ixidentifier.dbz";
inline constexpr const char kIxResellerItem[] = "ixreselleritem.dbz";
inline constexpr const char kComSupplies[] = "comsupplies.dbz";
inline constexpr const char kEan[] = "ean.dbz";
inline constexpr const char kRefItem[] = "refitem.dbz";
}  // namespace dbnames
