// The entries of fuzz_db61's structured input, in input order: the ten tables,
// the six indexes, then the per-row lists. Each is a two-byte length (low byte
// first) and that many bytes.
#pragma once
#include <cstddef>

#include "UDBrecords.h"

namespace fuzzentries {

inline const char *const kEntries[] = {dbnames::kBrand,
                                       dbnames::kItem,
                                       dbnames::kItem2Item,
                                       dbnames::kDescriptor,
                                       dbnames::kIdentifier,
                                       dbnames::kQualifier,
                                       dbnames::kReseller,
                                       dbnames::kResellerItem,
                                       dbnames::kLanguage,
                                       dbnames::kStatistics,
                                       dbnames::kIxBrand,
                                       dbnames::kIxItem,
                                       dbnames::kIxItem2Item,
                                       dbnames::kIxDescriptor,
                                       dbnames::kIxIdentifier,
                                       dbnames::kIxResellerItem,
                                       dbnames::kEan,
                                       dbnames::kRefItem,
                                       "44.dbz",
                                       dbnames::kComSupplies};
inline constexpr std::size_t kCount = sizeof kEntries / sizeof *kEntries;
inline constexpr std::size_t kFirstIndex = 10, kFirstList = 16;
// The first input byte: bit 0 the input is the whole archive, bit 1 the
// structured archive has its indexes, bit 2 its lists, bit 3 English is
// replaced by German.
inline constexpr unsigned kWholeArchive = 1, kWithIndexes = 2, kWithLists = 4, kGerman = 8;

}  // namespace fuzzentries
