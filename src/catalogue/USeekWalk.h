#pragma once
// The walk over the item and identifier tables that the search and the search
// texts share: records read straight from the tables' bytes, products met in
// table order with their identifiers, in parts that prove they join up.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "UDB61.h"

namespace seekscan::walk {

struct TBytes {
  const unsigned char *data;
  std::size_t size;
};

inline TBytes BytesOf(const TMemoryStream &s) {
  return {s.Memory(), static_cast<std::size_t>(s.Size())};
}

// Little-endian, as the tables store it.
inline std::int32_t I32(const unsigned char *p) {
  std::uint32_t u;
  std::memcpy(&u, p, sizeof u);
  if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
  return static_cast<std::int32_t>(u);
}

// The fields of an item record that the search looks at.
struct TItemView {
  std::int32_t id = 0, brandId = 0;
  std::uint8_t type = 0;
  bool hasTemplate = false;
  std::string_view name;
  std::size_t end = 0;  // where the next record starts
};

// Reads fail exactly where decoding the whole record would be cut off by the
// table's end.
bool ReadItem(TBytes t, std::size_t pos, TItemView &v);

struct TCodeView {
  std::int32_t itemId = 0;
  std::uint8_t kind = 0;
  std::string_view text;
};

// The identifier table read on in order, as the merge with the items reads it.
// With ordered set it notes whether the item ids it meets never go down.
class TCodeCursor {
 public:
  TCodeCursor(TBytes t, std::size_t from, bool ordered) : t_(t), next_(from), checkOrder_(ordered) {}

  bool have = false;  // cur holds a record
  TCodeView cur;
  bool inOrder = true;

  void Next() {
    if (next_ >= t_.size || t_.size - next_ < 7 || t_.size - next_ - 7 < t_.data[next_ + 6]) {
      // The end, or a record cut off there: no identifier follows.
      have = false;
      done_ = true;
      next_ = t_.size;
      return;
    }
    const unsigned char *p = t_.data + next_;
    const std::int32_t previous = cur.itemId;
    cur.itemId = I32(p);
    cur.kind = p[4];
    cur.text = std::string_view(reinterpret_cast<const char *>(p + 7), p[6]);
    if (checkOrder_ && have && cur.itemId < previous) inOrder = false;
    have = true;
    start_ = next_;
    next_ += 7 + p[6];
  }
  // Reads on while the current record's item id is below id.
  void SkipBelow(std::int32_t id) {
    while (!done_ && (!have || cur.itemId < id)) Next();
  }
  // Where the current record starts; the table's end when there is none.
  std::size_t Start() const { return have ? start_ : t_.size; }

 private:
  TBytes t_;
  std::size_t next_;
  std::size_t start_ = 0;
  bool done_ = false;
  bool checkOrder_;
};

// Item records in [itemFrom, itemTo), with the identifiers from codeFrom on.
// A checked part also tests that it joins the next one: its records end at
// itemTo, its ids stay below stopId and go up, and the identifiers below
// stopId end at codeTo, where the next part's begin.
struct TPart {
  std::size_t itemFrom = 0, itemTo = 0;
  // Entries of the item index that give the records' starts; a checked part
  // tests each against the end of the record before it.
  std::size_t entryFrom = 0, entryTo = 0;
  std::size_t codeFrom = 0, codeTo = 0;
  std::int32_t stopId = 0;
  bool last = true;
  bool checked = false;

  bool joins = true;
};

// Parts that start where the item index says records start, at most count of
// them. One part (the whole tables, unchecked) for a small table or an index
// that does not fit it.
std::vector<TPart> Plan(const TDB61 &db, std::size_t count);

// The one unchecked part of the whole tables: the pass a damaged or unsorted
// catalogue gets.
TPart WholeTables(const TDB61 &db);

// Walks the part's products (item records of type 2 that take(item) keeps):
// begin(item, position), then code(identifier) for each of its identifiers,
// then end(). Notes in part.joins whether a checked part joins the next.
template <class Take, class Begin, class Code, class End>
void WalkPart(TBytes items, TBytes codes, TBytes index, TPart &part, Take take, Begin begin, Code code,
              End end) {
  TCodeCursor cursor(codes, part.codeFrom, part.checked);
  // A checked part takes each record's start from the index rather than from
  // the record before, so that the reads of several records overlap; whether
  // they agree is only noted on the way.
  std::size_t pos = part.itemFrom;  // where the next record starts by the records
  std::size_t entry = part.entryFrom;
  bool apart = false;  // a start or an id out of place
  std::int64_t lastId = std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1;
  TItemView item;
  while (pos < part.itemTo) {
    std::size_t at = pos;
    if (entry < part.entryTo) {
      at = static_cast<std::uint32_t>(I32(index.data + entry++ * 8 + 4));
      apart |= at != pos;
    }
    if (!ReadItem(items, at, item)) {
      // A cut-off record ends the table, which only the last part may reach.
      if (!part.last) part.joins = false;
      break;
    }
    pos = item.end;
    if (part.checked) {
      apart |= item.id <= lastId;
      apart |= !part.last && item.id >= part.stopId;
      lastId = item.id;
    }
    if (item.type != 2 || !take(item)) continue;
    begin(item, at);
    cursor.SkipBelow(item.id);
    for (; cursor.have && cursor.cur.itemId == item.id; cursor.Next()) code(cursor.cur);
    end();
  }
  if (!part.checked) return;
  if (!part.last) {
    cursor.SkipBelow(part.stopId);
    if (pos != part.itemTo || cursor.Start() != part.codeTo) part.joins = false;
  }
  if (apart || !cursor.inOrder) part.joins = false;
}

}  // namespace seekscan::walk
