// The table objects over arbitrary bytes: every table reads the same bytes as
// its table and, damaged and unsorted, as its index. Nothing may read outside
// them, loop without end or throw from a lookup.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "UDBrecords.h"

namespace {

// Builds the key from four bytes, lowest first, and counts bytes past the end as zero, so a short
// or empty input still gives a key: the bytes 01 02 alone give 513. The work is done unsigned
// because the top byte reaches the sign bit.
std::int32_t KeyAt(std::string_view bytes, std::size_t at) {
  std::uint32_t k = 0;
  for (std::size_t i = 0; i < 4 && at + i < bytes.size(); ++i)
    k |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return static_cast<std::int32_t>(k);
}

// Scans the whole table; every record read moves the position forward.
template <class Table>
void Scan(Table &t) {
  t.SetPosition(0);
  while (!t.Eof()) {
    const auto before = t.Position();
    t.ReadRecord();
    // A record read that does not advance would make this loop endless; the trap turns that into
    // an immediate crash.
    if (t.Position() <= before) __builtin_trap();
  }
}

// Stream must be filled before BuildIndex, which has nothing else to work from. The second Scan
// repeats the progress check on the table as DropCutOffTail leaves it.
template <class Table>
void Indexed(Table &t, std::string_view bytes, bool ownIndex) {
  t.Stream.Assign(bytes);
  if (ownIndex)
    t.Index.Assign(bytes);
  else
    t.BuildIndex();
  Scan(t);
  // Takes at most 16 keys, from offsets 0, 4 and so on to 60, out of the table's own bytes, so
  // some may match a record.
  for (std::size_t at = 0; at < bytes.size() && at < 64; at += 4) {
    const std::int32_t key = KeyAt(bytes, at);
    if (t.Locate(key))
      while (!t.Eof()) t.ReadRecord();
  }
  t.DropCutOffTail();
  Scan(t);
}

}  // namespace

// The first byte steers and the rest is the table. A first byte of 49 is odd, so the input serves
// as its own index, and it also selects language 49.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0) return 0;
  const bool ownIndex = data[0] & 1;
  const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);

  dbBrand brands;
  Indexed(brands, bytes, ownIndex);
  brands.GetRecord(KeyAt(bytes, 0));
  dbItem items;
  Indexed(items, bytes, ownIndex);
  items.SetPosition(0);
  items.GetRecord(KeyAt(bytes, 4));
  dbItem2Item relations;
  Indexed(relations, bytes, ownIndex);
  dbDescriptor descriptors;
  Indexed(descriptors, bytes, ownIndex);
  descriptors.SetLanguage(static_cast<std::uint8_t>(data[0]));
  descriptors.GetText(KeyAt(bytes, 0));
  descriptors.GetText(KeyAt(bytes, 8));
  dbIdentifier identifiers;
  Indexed(identifiers, bytes, ownIndex);
  dbResellerItem resellerItems;
  Indexed(resellerItems, bytes, ownIndex);

  dbQualifier qualifiers;
  qualifiers.Stream.Assign(bytes);
  Scan(qualifiers);
  dbReseller resellers;
  resellers.Stream.Assign(bytes);
  resellers.GetRecord(KeyAt(bytes, 0));
  dbLanguage languages;
  languages.Stream.Assign(bytes);
  languages.GetRecord(static_cast<std::uint8_t>(data[0]));
  languages.GetRecordByName(std::string(bytes.substr(0, 8)));
  dbStatistics statistics;
  statistics.Stream.Assign(bytes);
  Scan(statistics);
  // Scan left the position at the end, so the string readers need it back at the start.
  statistics.SetPosition(0);
  statistics.ReadShortString();
  statistics.ReadLongString();
  return 0;
}
