/*
 * Decodes item records straight from table bytes and cuts the item and identifier tables into
 * parts that can be walked separately. Plan takes each start from the item index, reads the record
 * there and looks up its id in the identifier index, so both tables are cut at the same product. A
 * start that does not fit makes it fall back to the single unchecked part of WholeTables. Only the
 * starts are tested here; the records between them are tested by WalkPart, for parts marked
 * checked.
 */
#include "USeekWalk.h"

#include <algorithm>

namespace seekscan::walk {

namespace {

constexpr std::size_t kItemHead = 21;  // Id, Row, Type, BrandId, Category, PictureId
constexpr std::size_t kItemTail = 38;  // NZ1..NZ6, BOOL1..BOOL6, Date
// The longest item record: ten str8 texts and one str16 at their longest.
constexpr std::size_t kLongestItem = kItemHead + 10 * 256 + 2 + 65535 + kItemTail;

// The first run of the identifier index whose item id is at least id: its
// position, or the table's end when there is none.
std::size_t FirstCodeAtLeast(const TMemoryStream &index, std::size_t codeSize, std::int32_t id) {
  // Index entries are 8 bytes, the id and then the record's position. The binary search needs the
  // ids in ascending order.
  const TBytes t = BytesOf(index);
  std::size_t lo = 0, hi = t.size / 8;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (I32(t.data + mid * 8) < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  if (lo == t.size / 8) return codeSize;
  return static_cast<std::uint32_t>(I32(t.data + lo * 8 + 4));
}

}  // namespace

bool ReadItem(TBytes t, std::size_t pos, TItemView &v) {
  // Written as a subtraction after the first test, so a huge pos cannot wrap round. On a false
  // result v may already be partly overwritten.
  if (pos > t.size || t.size - pos < kItemHead) return false;
  const unsigned char *p = t.data + pos;
  v.id = I32(p);
  v.type = p[8];
  v.brandId = I32(p + 9);
  const unsigned char *at = p + kItemHead;
  // With 68156 bytes left, even a record with every text at its longest fits, so the length bytes
  // can be followed without a test at each step.
  if (t.size - pos >= kLongestItem) {
    // Far enough from the end that the record cannot be cut off.
    at += 1 + at[0];
    at += 1 + at[0];
    v.hasTemplate = at[0] != 0;
    at += 1 + at[0];
    at += 1 + at[0];
    const std::size_t n = at[0] | static_cast<std::size_t>(at[1]) << 8;
    v.name = std::string_view(reinterpret_cast<const char *>(at + 2), n);
    at += 2 + n;
    for (int i = 0; i < 6; ++i) at += 1 + at[0];
    v.end = static_cast<std::size_t>(at - t.data) + kItemTail;
    return true;
  }
  const unsigned char *const end = t.data + t.size;
  auto text = [&](std::size_t lengthBytes, std::string_view *out) {
    if (static_cast<std::size_t>(end - at) < lengthBytes) return false;
    std::size_t n = at[0];
    if (lengthBytes == 2) n |= static_cast<std::size_t>(at[1]) << 8;
    at += lengthBytes;
    if (static_cast<std::size_t>(end - at) < n) return false;
    if (out) *out = std::string_view(reinterpret_cast<const char *>(at), n);
    at += n;
    return true;
  };
  std::string_view nameTemplate;
  if (!text(1, nullptr) || !text(1, nullptr) || !text(1, &nameTemplate) || !text(1, nullptr) ||
      !text(2, &v.name))
    return false;
  for (int i = 0; i < 6; ++i)
    if (!text(1, nullptr)) return false;
  if (static_cast<std::size_t>(end - at) < kItemTail) return false;
  v.hasTemplate = !nameTemplate.empty();
  v.end = static_cast<std::size_t>(at - t.data) + kItemTail;
  return true;
}

TPart WholeTables(const TDB61 &db) {
  TPart part;
  part.itemTo = BytesOf(db.Items.Stream).size;
  return part;
}

std::vector<TPart> Plan(const TDB61 &db, std::size_t count) {
  const TBytes items = BytesOf(db.Items.Stream);
  const TBytes codes = BytesOf(db.Identifiers.Stream);
  std::vector<TPart> parts(1, WholeTables(db));
  const TBytes index = BytesOf(db.Items.Index);
  const std::size_t records = index.size / 8;
  count = std::min(count, records);
  if (count < 2) return parts;

  std::vector<TPart> planned(count);
  for (std::size_t k = 1; k < count; ++k) {
    // Spreads the rounding over the parts: 10 records in 3 parts start at entries 0, 3 and 6.
    const std::size_t entry = records * k / count;
    // Read as unsigned, so a position beyond 2 GiB does not turn negative.
    const auto from = static_cast<std::size_t>(static_cast<std::uint32_t>(I32(index.data + entry * 8 + 4)));
    TItemView first;
    if (from <= planned[k - 1].itemFrom || from >= items.size || !ReadItem(items, from, first)) return parts;
    const std::size_t codeFrom = FirstCodeAtLeast(db.Identifiers.Index, codes.size, first.id);
    // Equal positions are allowed here, unlike for items: a part may have no identifiers at all.
    if (codeFrom < planned[k - 1].codeFrom || codeFrom > codes.size) return parts;
    planned[k].itemFrom = from;
    planned[k].entryFrom = entry;
    planned[k - 1].entryTo = entry;
    planned[k].codeFrom = codeFrom;
    planned[k - 1].itemTo = from;
    planned[k - 1].codeTo = codeFrom;
    planned[k - 1].stopId = first.id;
    planned[k - 1].last = false;
  }
  planned.back().itemTo = items.size;
  planned.back().entryTo = records;
  planned.back().codeTo = codes.size;
  for (TPart &p : planned) p.checked = true;
  return planned;
}

}  // namespace seekscan::walk
