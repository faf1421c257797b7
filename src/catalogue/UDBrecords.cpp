#include "UDBrecords.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "platform/core/SysUtils.h"

namespace {

// memcpy for the short texts most fields hold, without a call: two copies
// that may overlap.
inline void CopyBytes(char *to, const unsigned char *from, std::size_t n) {
  auto copy = [&](auto word) {
    constexpr std::size_t w = sizeof word;
    std::memcpy(&word, from, w);
    decltype(word) tail;
    std::memcpy(&tail, from + n - w, w);
    std::memcpy(to, &word, w);
    std::memcpy(to + n - w, &tail, w);
  };
  if (n > 16) return static_cast<void>(std::memcpy(to, from, n));
  if (n >= 8) return copy(std::uint64_t{});
  if (n >= 4) return copy(std::uint32_t{});
  if (n == 0) return;
  to[0] = static_cast<char>(from[0]);
  to[n / 2] = static_cast<char>(from[n / 2]);
  to[n - 1] = static_cast<char>(from[n - 1]);
}

// Bounded little-endian reads over a table's bytes. Once a read would pass the
// end, the cursor is cut and every further read gives zeros. Unchecked, it
// reads a record that is known to end before the table does. Measuring, it
// only moves over the texts: the record's texts are left as they are.
template <bool Checked, bool Measuring = false>
struct CursorOf {
  const unsigned char *data;
  std::size_t size;
  // Stays at or below size, so the subtraction in Need cannot wrap around.
  std::size_t pos;
  bool cut = false;

  bool Need(std::size_t n) {
    if constexpr (!Checked) return true;
    if (cut || n > size - pos) {
      cut = true;
      return false;
    }
    return true;
  }
  std::uint8_t U8() {
    if (!Need(1)) return 0;
    return data[pos++];
  }
  std::int32_t I32() {
    if (!Need(4)) return 0;
    std::uint32_t u;
    std::memcpy(&u, data + pos, sizeof u);  // one load where the loop would be four
    if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
    pos += 4;
    return static_cast<std::int32_t>(u);
  }
  double F64() {
    if (!Need(8)) return 0;
    std::uint64_t u;
    std::memcpy(&u, data + pos, sizeof u);
    if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap64(u);
    pos += 8;
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
  char Ch() { return static_cast<char>(U8()); }
  [[gnu::always_inline]] void Chars(std::string &s, std::size_t n) {
    if constexpr (Measuring) {
      if (Need(n)) pos += n;
      return;
    }
    // Most texts of a record are empty, and a record read over another often
    // finds room enough in place: those need no call into the string.
    if (n == 0 || !Need(n)) {
      if (!s.empty()) s.clear();  // an empty text's line is left clean
      return;
    }
    if (n <= s.size()) {
      CopyBytes(s.data(), data + pos, n);
      s.erase(n);
    } else {
      s.assign(reinterpret_cast<const char *>(data + pos), n);
    }
    pos += n;
  }
  void Chars(std::string_view &s, std::size_t n) {
    if (!Need(n)) {
      s = {};
      return;
    }
    s = std::string_view(reinterpret_cast<const char *>(data + pos), n);
    pos += n;
  }
  template <class S>
  [[gnu::always_inline]] void Str8(S &s) {
    const std::size_t n = U8();
    Chars(s, n);
  }
  template <class S>
  void Str16(S &s) {
    std::size_t n = U8();
    n |= static_cast<std::size_t>(U8()) << 8;
    Chars(s, n);
  }
};

using Cursor = CursorOf<true>;

// A negative position starts at 0. A position past the end gives a cursor that is already cut,
// while one exactly at the end is cut by its first read.
Cursor At(const TMemoryStream &stream, std::int64_t pos) {
  const auto size = static_cast<std::size_t>(stream.Size());
  const std::size_t p = pos < 0 ? 0 : static_cast<std::size_t>(pos);
  Cursor c{stream.Memory(), size, p > size ? size : p};
  if (p > size) c.cut = true;
  return c;
}

template <class C>
void Decode(C &c, recBrand &r) {
  r.Id = c.I32();
  r.PictureId = c.I32();
  r.Rank = c.U8();
  c.Str8(r.Name);
  c.Chars(r.Kind, 3);
  c.Str8(r.Text);
  c.Str16(r.Address);
}

// recItem and recItemView alike.
template <class R, class C>
void DecodeItem(C &c, R &r) {
  r.Id = c.I32();
  r.Row = c.I32();
  r.Type = c.U8();
  r.BrandId = c.I32();
  r.Category = c.I32();
  r.PictureId = c.I32();
  c.Str8(r.SKU);
  c.Str8(r.Code);
  c.Str8(r.NameTemplate);
  c.Str8(r.LinkedIds);
  c.Str16(r.LongText);
  // Written out: a loop over the fields is not unrolled, and this is the
  // record every search result is read into.
  c.Str8(r.SZ1);
  c.Str8(r.SZ2);
  c.Str8(r.SZ3);
  c.Str8(r.SZ4);
  c.Str8(r.SZ5);
  c.Str8(r.SZ6);
  r.NZ1 = c.I32();
  r.NZ2 = c.I32();
  r.NZ3 = c.I32();
  r.NZ4 = c.I32();
  r.NZ5 = c.I32();
  r.NZ6 = c.I32();
  r.BOOL1 = c.Ch();
  r.BOOL2 = c.Ch();
  r.BOOL3 = c.Ch();
  r.BOOL4 = c.Ch();
  r.BOOL5 = c.Ch();
  r.BOOL6 = c.Ch();
  r.Date = c.F64();
}

template <class C>
void Decode(C &c, recItem &r) {
  DecodeItem(c, r);
}

// The longest item record: ten str8 texts and one str16 at their longest.
constexpr std::size_t kLongestItem = 21 + 10 * 256 + 2 + 65535 + 38;

// Decodes the item record at pos without a check per field when the table
// goes on beyond the longest record there; false when it does not.
template <class R>
bool DecodeItemFar(const TMemoryStream &stream, std::int64_t &pos, R &r) {
  const auto size = static_cast<std::size_t>(stream.Size());
  if (pos < 0 || static_cast<std::size_t>(pos) > size || size - static_cast<std::size_t>(pos) < kLongestItem)
    return false;
  CursorOf<false> c{stream.Memory(), size, static_cast<std::size_t>(pos)};
  DecodeItem(c, r);
  pos = static_cast<std::int64_t>(c.pos);
  return true;
}
template <class C>
void Decode(C &c, recItemView &r) {
  DecodeItem(c, r);
}

template <class C>
void Decode(C &c, recItem2Item &r) {
  r.Item = c.I32();
  r.Related = c.I32();
  r.Type = c.U8();
  r.Subtype = c.U8();
  r.Spare[0] = c.U8();
  r.Spare[1] = c.U8();
}

template <class C>
void Decode(C &c, recDescriptor &r) {
  r.Id = c.I32();
  r.Language = c.U8();
  r.Spare = c.U8();
  c.Str16(r.Text);
}

template <class C>
void Decode(C &c, recIdentifier &r) {
  r.ItemId = c.I32();
  r.Kind = c.U8();
  r.Flag = c.U8();
  c.Str8(r.Text);
}

template <class C>
void Decode(C &c, recQualifier &r) {
  r.From = c.I32();
  r.To = c.I32();
  r.Value = c.I32();
  c.Str8(r.Name);
}

template <class C>
void Decode(C &c, recReseller &r) {
  r.Id = c.I32();
  r.PictureId = c.I32();
  c.Str8(r.Name);
  c.Str8(r.Address);
}

template <class C>
void Decode(C &c, recResellerItem &r) {
  r.ResellerId = c.I32();
  r.ItemId = c.I32();
  c.Str8(r.ArticleNo);
  r.Store = c.Ch();
}

template <class C>
void Decode(C &c, recLanguage &r) {
  r.Number = c.U8();
  c.Str8(r.Name);
}

template <class C>
void Decode(C &c, recStatistics &r) {
  c.Str8(r.Text);
  r.Date = c.F64();
  for (std::int32_t *n : {&r.Items, &r.Links, &r.Groups, &r.OemBrands, &r.CompatibleBrands, &r.Resellers})
    *n = c.I32();
}

void AppendEntry(TMemoryStream &index, std::int32_t key, std::int32_t pos) {
  unsigned char e[8];
  const auto k = static_cast<std::uint32_t>(key), p = static_cast<std::uint32_t>(pos);
  for (int i = 0; i < 4; ++i) {
    e[i] = static_cast<unsigned char>(k >> (8 * i));
    e[4 + i] = static_cast<unsigned char>(p >> (8 * i));
  }
  index.WriteBuffer(e, 8);
}

// Decodes the record at pos and moves pos past it. A table cut inside the
// record leaves clear(r) and pos at the table's end: false. Forced inline:
// item and view reads are hot paths, each keeps the decode in its own body.
template <class R, class Clear>
[[gnu::always_inline]] inline bool DecodeAt(const TMemoryStream &stream, std::int64_t &pos, R &r, Clear clear) {
  if constexpr (std::is_same_v<R, recItem> || std::is_same_v<R, recItemView>)
    if (DecodeItemFar(stream, pos, r)) return true;
  Cursor c = At(stream, pos);
  Decode(c, r);
  if (c.cut) {
    clear(r);
    pos = stream.Size();
    return false;
  }
  pos = static_cast<std::int64_t>(c.pos);
  return true;
}

}  // namespace

// ---- dbDB ------------------------------------------------------------------------

namespace {

struct Probe {
  std::int32_t position = -1;
  std::int64_t lastEnd = -1;  // end of the last entry looked at, -1 for none
};

Probe ProbeIndex(const TMemoryStream &index, std::int32_t key) {
  Probe probe;
  const std::int64_t count = index.Size() / 8;
  if (count <= 0) return probe;
  const unsigned char *entries = index.Memory();
  auto field = [entries](std::int64_t at) {
    Cursor c{entries + at, 4, 0};
    return c.I32();
  };
  std::int64_t lo = 0, hi = count - 1;
  for (int probes = 0; lo <= hi && probes < 1000; ++probes) {
    const std::int64_t mid = lo + (hi - lo) / 2;
    const std::int32_t k = field(mid * 8);
    const std::int32_t p = field(mid * 8 + 4);
    probe.lastEnd = mid * 8 + 8;
    if (k == key) {
      probe.position = p;
      return probe;
    }
    if (k < key)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return probe;
}

}  // namespace

// Leaves the index positioned after the last entry looked at, on a hit or a miss; an empty index
// keeps its position.
std::int32_t dbDB::FindPosition(TMemoryStream &index, std::int32_t key) {
  const Probe probe = ProbeIndex(index, key);
  if (probe.lastEnd >= 0) index.SetPosition(probe.lastEnd);
  return probe.position;
}

std::int32_t dbDB::PeekPosition(const TMemoryStream &index, std::int32_t key) {
  return ProbeIndex(index, key).position;
}

namespace {
// The text at the stream's position, read by read(cursor, text); the stream
// moves past it. A cut text is empty and leaves the stream at its end.
template <class Read>
std::string ReadTextAt(TMemoryStream &stream, Read read) {
  Cursor c = At(stream, stream.Position());
  std::string s;
  read(c, s);
  stream.SetPosition(c.cut ? stream.Size() : static_cast<std::int64_t>(c.pos));
  return c.cut ? std::string() : s;
}
}  // namespace

std::string dbDB::ReadShortString() {
  return ReadTextAt(Stream, [](Cursor &c, std::string &s) { c.Str8(s); });
}

std::string dbDB::ReadLongString() {
  return ReadTextAt(Stream, [](Cursor &c, std::string &s) { c.Str16(s); });
}

// ---- dbTable ---------------------------------------------------------------------

template <class R>
void dbTable<R>::ClearRecord(R &r) {
  r = R{};
  // A cleared item carries the value of Date() instead of a zero date.
  if constexpr (std::is_same_v<R, recItem>) r.Date = ::Date();
}

template <class R>
bool dbTable<R>::ReadRecordTo(R &r) {
  std::int64_t pos = Stream.Position();
  const bool whole = ReadRecordAt(pos, r);
  Stream.SetPosition(pos);
  return whole;
}

template <class R>
bool dbTable<R>::ReadRecordAt(std::int64_t &pos, R &r) const {
  return DecodeAt(Stream, pos, r, [](R &cut) { ClearRecord(cut); });
}

template <class R>
std::int64_t dbTable<R>::WholeRecordsSize() const {
  const auto size = static_cast<std::size_t>(Stream.Size());
  // Relations are 12 bytes each, whatever they hold.
  if constexpr (std::is_same_v<R, recItem2Item>) return static_cast<std::int64_t>(size - size % 12);
  // The texts are measured, not copied.
  CursorOf<true, true> c{Stream.Memory(), size, 0};
  R scratch;
  std::size_t whole = 0;
  while (c.pos < c.size) {
    Decode(c, scratch);
    if (c.cut) break;
    whole = c.pos;
  }
  return static_cast<std::int64_t>(whole);
}

// ---- dbIndexedTable --------------------------------------------------------------

template <class R>
void dbIndexedTable<R>::BuildIndex() {
  this->Index.Clear();
  this->SetPosition(0);
  std::int32_t lastKey = -1;
  bool first = true;
  while (!this->Eof()) {
    const auto pos = static_cast<std::int32_t>(this->Position());
    if (!this->ReadRecordTo(this->Rec)) break;
    const std::int32_t key = IndexKey(this->Rec);
    if (kPerRecordIndex<R> || first || key != lastKey) {
      AppendEntry(this->Index, key, pos);
      lastKey = key;
      first = false;
    }
  }
  this->SetPosition(this->Size());
}

template <class R>
bool dbIndexedTable<R>::HoldsKey(std::int64_t pos, std::int32_t key) const {
  // The key's place in the record: a reseller item starts with its reseller.
  constexpr std::int64_t offset = std::is_same_v<R, recResellerItem> ? 4 : 0;
  if (pos < 0 || pos + offset + 4 > this->Size()) return false;
  const unsigned char *p = this->Stream.Memory() + pos + offset;
  const auto stored = static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                                static_cast<std::uint32_t>(p[2]) << 16 |
                                                static_cast<std::uint32_t>(p[3]) << 24);
  return stored == key;
}

template <class R>
bool dbIndexedTable<R>::Locate(std::int32_t key) {
  const std::int32_t pos = dbDB::FindPosition(this->Index, key);
  if (!HoldsKey(pos, key)) return false;
  this->SetPosition(pos);
  this->ReadRecord();
  return true;
}

template <class R>
std::int64_t dbIndexedTable<R>::RunStart(std::int32_t key) const {
  const std::int32_t pos = dbDB::PeekPosition(this->Index, key);
  return HoldsKey(pos, key) ? pos : -1;
}

template <class R>
R dbIndexedTable<R>::GetIndexedRecord(std::int32_t id) {
  R result;
  const std::int64_t keep = this->Position();
  const std::int32_t pos = dbDB::FindPosition(this->Index, id);
  if (HoldsKey(pos, id)) {
    this->SetPosition(pos);
    this->ReadRecordTo(result);
  } else {
    this->ClearRecord(result);
  }
  this->SetPosition(keep);
  return result;
}

bool dbItem::ReadViewAt(std::int64_t &pos, recItemView &v) const {
  return DecodeAt(Stream, pos, v, [](recItemView &cut) { cut = recItemView{}; });
}

recItemView dbItem::GetView(std::int32_t id) const {
  recItemView v;
  std::int64_t pos = dbDB::PeekPosition(Index, id);
  if (HoldsKey(pos, id)) ReadViewAt(pos, v);
  return v;
}

// The template bodies are in this source file, so each record type used elsewhere must be
// instantiated here or linking fails. An indexed table also needs a KeyOf overload.
template class dbTable<recBrand>;
template class dbTable<recItem>;
template class dbTable<recItem2Item>;
template class dbTable<recDescriptor>;
template class dbTable<recIdentifier>;
template class dbTable<recQualifier>;
template class dbTable<recReseller>;
template class dbTable<recResellerItem>;
template class dbTable<recLanguage>;
template class dbTable<recStatistics>;
template class dbIndexedTable<recBrand>;
template class dbIndexedTable<recItem>;
template class dbIndexedTable<recItem2Item>;
template class dbIndexedTable<recDescriptor>;
template class dbIndexedTable<recIdentifier>;
template class dbIndexedTable<recResellerItem>;

// ---- lookups ---------------------------------------------------------------------

void dbDescriptor::SetLanguage(std::uint8_t language) {
  // The cached text belongs to one language, so a change of language drops it.
  if (language != language_) cacheId_.reset();
  language_ = language;
}

// Locate lands on the first record of the id, and the loop reads on through its languages. The
// last answer is cached, an empty one included, so repeated calls for one id skip the search.
std::string dbDescriptor::GetText(std::int32_t id) {
  if (cacheId_ && *cacheId_ == id) return cacheText_;
  std::string result;
  if (Locate(id)) {
    for (;;) {
      if (Rec.Id != id) break;
      if (Rec.Language == language_) {
        result = Rec.Text;
        break;
      }
      // Checked only after Rec was compared, because reading the last record already puts the
      // position at the end.
      if (Eof()) break;
      ReadRecord();
    }
  }
  cacheId_ = id;
  cacheText_ = result;
  return result;
}

namespace {
// Scan from the start until match(Rec) holds; the last record read is tested too.
template <class Table, class Match>
auto ScanFor(Table &t, Match match) {
  t.SetPosition(0);
  // Keeps a record left in Rec by an earlier scan from matching before anything is read.
  t.ClearRecord();
  while (!t.Eof() && !match(t.Rec)) t.ReadRecord();
  decltype(t.Rec) result;
  // The loop also stops at Eof, which becomes true as the last record is read, so that record
  // still has to be tested here.
  if (match(t.Rec))
    result = t.Rec;
  else
    t.ClearRecord(result);
  return result;
}
}  // namespace

// These tables have no index, so the lookup reads them from the start and moves their position and
// Rec.
recReseller dbReseller::GetRecord(std::int32_t id) {
  return ScanFor(*this, [id](const recReseller &r) { return r.Id == id; });
}

recLanguage dbLanguage::GetRecord(std::uint8_t number) {
  return ScanFor(*this, [number](const recLanguage &r) { return r.Number == number; });
}

recLanguage dbLanguage::GetRecordByName(const std::string &name) {
  return ScanFor(*this, [&name](const recLanguage &r) { return r.Name == name; });
}
