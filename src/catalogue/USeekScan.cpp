#include "USeekScan.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <limits>
#include <string_view>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "UDB61.h"
#include "platform/core/ThreadPool.h"

namespace seekscan {

namespace {

// Enough parts to keep every thread of the pool busy when some parts hold more
// hits than others.
constexpr std::size_t kMostParts = 64;
std::atomic<std::size_t> recordsPerPart{4096};

struct TBytes {
  const unsigned char *data;
  std::size_t size;
};

TBytes BytesOf(const TMemoryStream &s) {
  return {s.Memory(), static_cast<std::size_t>(s.Size())};
}

// Little-endian, as the tables store it.
std::int32_t I32(const unsigned char *p) {
  std::uint32_t u;
  std::memcpy(&u, p, sizeof u);
  if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
  return static_cast<std::int32_t>(u);
}

// The fields of an item record that the search looks at. Reads fail exactly
// where decoding the whole record would be cut off by the table's end.
struct TItemView {
  std::int32_t id = 0, brandId = 0;
  std::uint8_t type = 0;
  bool hasTemplate = false;
  std::string_view name;
  std::size_t end = 0;  // where the next record starts
};

constexpr std::size_t kItemHead = 21;  // Id, Row, Type, BrandId, Category, PictureId
constexpr std::size_t kItemTail = 38;  // NZ1..NZ6, BOOL1..BOOL6, Date
// The longest item record: ten str8 texts and one str16 at their longest.
constexpr std::size_t kLongestItem = kItemHead + 10 * 256 + 2 + 65535 + kItemTail;

bool ReadItem(TBytes t, std::size_t pos, TItemView &v) {
  if (pos > t.size || t.size - pos < kItemHead) return false;
  const unsigned char *p = t.data + pos;
  v.id = I32(p);
  v.type = p[8];
  v.brandId = I32(p + 9);
  const unsigned char *at = p + kItemHead;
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

// AlphaNumOnly as a table: letters upper-cased, digits kept, the rest dropped (0).
constexpr std::array<char, 256> kAlphaNum = [] {
  std::array<char, 256> table{};
  for (int c = 0; c < 256; ++c) {
    if (c >= 'a' && c <= 'z')
      table[static_cast<std::size_t>(c)] = static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      table[static_cast<std::size_t>(c)] = static_cast<char>(c);
  }
  return table;
}();

enum class TMatch { None, Words, Exact };

// How often each byte occurs, letters counted in lower case, in a sample of the
// tables: about 64 KB taken evenly from both.
std::array<std::size_t, 256> SampleFrequency(TBytes items, TBytes codes) {
  std::array<std::size_t, 256> count{};
  constexpr std::size_t kSlices = 64, kSlice = 512;
  for (TBytes t : {items, codes}) {
    for (std::size_t k = 0; k < kSlices && t.size > 0; ++k) {
      const std::size_t from = (t.size - 1) / kSlices * k;
      const std::size_t to = std::min(t.size, from + kSlice);
      for (std::size_t i = from; i < to; ++i) ++count[t.data[i] | 0x20u];
    }
  }
  return count;
}

class TMatcher {
 public:
  TMatcher(const TQuery &q, const std::array<std::size_t, 256> &frequency)
      : text_(q.text), words_(q.words.begin(), q.words.end()) {
    std::size_t longest = 0;
    for (std::string_view w : words_) longest = std::max(longest, w.size());
    // A text shorter than both the query and its longest word can match neither way.
    shortest_ = std::min(text_.size(), longest);
    // Every byte of a word is in the text of any match: the two rarest of them
    // rule out most names and codes before they are normalised.
    std::vector<unsigned char> keys;
    for (std::string_view w : words_)
      for (char c : w) keys.push_back(static_cast<unsigned char>(c) | 0x20u);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    std::stable_sort(keys.begin(), keys.end(),
                     [&](unsigned char a, unsigned char b) { return frequency[a] < frequency[b]; });
    if (!keys.empty()) {
      keyA_ = static_cast<char>(keys[0]);
      keyB_ = static_cast<char>(keys.size() > 1 ? keys[1] : keys[0]);
      haveKeys_ = true;
    }
  }

  // How raw (a name or code as stored in a table that ends at end) matches;
  // words count only when allowed.
  // Most names and codes fail the first tests: those stay in the scan's loop.
  [[gnu::always_inline]] TMatch Test(std::string_view raw, const char *end, bool wordsAllowed) {
    if (raw.size() < shortest_ || (haveKeys_ && !HoldsKeys(raw, end))) return TMatch::None;
    return Compare(raw, wordsAllowed);
  }

 private:
  TMatch Compare(std::string_view raw, bool wordsAllowed) {
    if (buffer_.size() < raw.size()) buffer_.resize(raw.size());
    char *out = buffer_.data();
    std::size_t n = 0;
    for (char c : raw) {
      const char m = kAlphaNum[static_cast<unsigned char>(c)];
      out[n] = m;
      n += m != 0;
    }
    const std::string_view t(out, n);
    if (t == text_) return TMatch::Exact;
    if (!wordsAllowed) return TMatch::None;
    for (std::string_view w : words_)
      if (t.find(w) == std::string_view::npos) return TMatch::None;
    return TMatch::Words;
  }

  // Whether raw holds both keys, a letter in either case: a byte b counts as the
  // key k when (b | 0x20) == k (some other bytes do too, which costs only time).
  // Bytes of raw's table up to end may be loaded beyond raw; they are not counted.
  [[gnu::always_inline]] bool HoldsKeys(std::string_view raw, const char *end) const {
    const char *p = raw.data();
    const std::size_t n = raw.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i bit = _mm_set1_epi8(0x20), ka = _mm_set1_epi8(keyA_), kb = _mm_set1_epi8(keyB_);
    unsigned seenA = 0, seenB = 0;
    auto look = [&](const char *at, unsigned mask) {
      const __m128i v = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(at)), bit);
      seenA |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ka))) & mask;
      seenB |= static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, kb))) & mask;
    };
    for (; i + 16 <= n; i += 16) look(p + i, 0xFFFFu);
    if (i < n && end - (p + i) >= 16) {
      look(p + i, (1u << (n - i)) - 1);
      i = n;
    }
    bool a = seenA != 0, b = seenB != 0;
#else
    (void)end;
    bool a = false, b = false;
#endif
    for (; i < n; ++i) {
      const char c = static_cast<char>(p[i] | 0x20);
      a |= c == keyA_;
      b |= c == keyB_;
    }
    return a && b;
  }

  std::string_view text_;
  std::vector<std::string_view> words_;
  std::size_t shortest_ = 0;
  bool haveKeys_ = false;
  char keyA_ = 0, keyB_ = 0;
  std::string buffer_;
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

  std::vector<std::int64_t> exact, similar;
  bool joins = true;
};

void ScanPartHere(TBytes items, TBytes codes, TBytes index, const TQuery &q,
                  const std::array<std::size_t, 256> &frequency, TPart &part) {
  TMatcher matcher(q, frequency);
  const char *const itemsEnd = reinterpret_cast<const char *>(items.data + items.size);
  const char *const codesEnd = reinterpret_cast<const char *>(codes.data + codes.size);
  TCodeCursor code(codes, part.codeFrom, part.checked);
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
    if (item.type != 2) continue;
    if (q.brandId != -1 && item.brandId != q.brandId) continue;
    TMatch match = item.hasTemplate ? TMatch::None : matcher.Test(item.name, itemsEnd, true);
    code.SkipBelow(item.id);
    for (; code.have && code.cur.itemId == item.id; code.Next()) {
      if (match == TMatch::Exact) continue;
      const TMatch m = matcher.Test(code.cur.text, codesEnd, match == TMatch::None && code.cur.kind != 2);
      if (m != TMatch::None) match = m;
    }
    if (match == TMatch::Exact)
      part.exact.push_back(static_cast<std::int64_t>(at));
    else if (match == TMatch::Words)
      part.similar.push_back(static_cast<std::int64_t>(at));
  }
  if (!part.checked) return;
  if (!part.last) {
    code.SkipBelow(part.stopId);
    if (pos != part.itemTo || code.Start() != part.codeTo) part.joins = false;
  }
  if (apart || !code.inOrder) part.joins = false;
}

// Neighbouring parts lie side by side in one array and are scanned on other
// threads: each is worked on in a copy of its own, so that the reads of its
// bounds and the growing of its hit lists do not share cache lines with them.
void ScanPart(TBytes items, TBytes codes, TBytes index, const TQuery &q,
              const std::array<std::size_t, 256> &frequency, TPart &part) {
  TPart own = part;
  ScanPartHere(items, codes, index, q, frequency, own);
  part = std::move(own);
}

// The first run of the identifier index whose item id is at least id: its
// position, or the table's end when there is none.
std::size_t FirstCodeAtLeast(const TMemoryStream &index, std::size_t codeSize, std::int32_t id) {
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

// Parts that start where the item index says records start. One part (the
// whole tables, unchecked) for a small table or an index that does not fit it.
std::vector<TPart> Plan(const TDB61 &db) {
  const TBytes items = BytesOf(db.Items.Stream);
  const TBytes codes = BytesOf(db.Identifiers.Stream);
  std::vector<TPart> parts(1);
  parts[0].itemTo = items.size;
  const TBytes index = BytesOf(db.Items.Index);
  const std::size_t records = index.size / 8;
  const std::size_t count = std::min(kMostParts, records / std::max<std::size_t>(1, recordsPerPart));
  if (count < 2) return parts;

  std::vector<TPart> planned(count);
  for (std::size_t k = 1; k < count; ++k) {
    const std::size_t entry = records * k / count;
    const auto from = static_cast<std::size_t>(static_cast<std::uint32_t>(I32(index.data + entry * 8 + 4)));
    TItemView first;
    if (from <= planned[k - 1].itemFrom || from >= items.size || !ReadItem(items, from, first)) return parts;
    const std::size_t codeFrom = FirstCodeAtLeast(db.Identifiers.Index, codes.size, first.id);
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

}  // namespace

THits FindProducts(const TDB61 &db, const TQuery &q) {
  const TBytes items = BytesOf(db.Items.Stream);
  const TBytes codes = BytesOf(db.Identifiers.Stream);
  std::vector<TPart> parts = Plan(db);
  const TBytes index = BytesOf(db.Items.Index);
  const std::array<std::size_t, 256> frequency = SampleFrequency(items, codes);
  bool joined = true;
  if (parts.size() > 1) {
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts.size());
    for (TPart &p : parts) tasks.push_back([&, part = &p] { ScanPart(items, codes, index, q, frequency, *part); });
    threadpool::RunAllWide(tasks);
    joined = std::all_of(parts.begin(), parts.end(), [](const TPart &p) { return p.joins; });
  }
  if (!joined) {
    // The parts do not tile the tables as one pass reads them: do that pass.
    parts.assign(1, TPart{});
    parts[0].itemTo = items.size;
  }
  if (parts.size() == 1 && !parts[0].checked) ScanPart(items, codes, index, q, frequency, parts[0]);

  THits hits;
  hits.parts = parts.size();
  std::size_t exact = 0, similar = 0;
  for (const TPart &p : parts) {
    exact += p.exact.size();
    similar += p.similar.size();
  }
  hits.exact.reserve(exact);
  hits.similar.reserve(similar);
  for (const TPart &p : parts) {
    hits.exact.insert(hits.exact.end(), p.exact.begin(), p.exact.end());
    hits.similar.insert(hits.similar.end(), p.similar.begin(), p.similar.end());
  }
  return hits;
}

std::size_t SetRecordsPerPart(std::size_t records) {
  return recordsPerPart.exchange(std::max<std::size_t>(1, records));
}

}  // namespace seekscan
