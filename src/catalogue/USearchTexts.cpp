#include "USearchTexts.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "UDB61.h"
#include "USeekWalk.h"
#include "platform/core/ThreadPool.h"

namespace seekscan {

namespace {

using walk::TBytes;
using TPiece = TSearchTexts::TPiece;

constexpr std::size_t kHead = 4;
constexpr std::size_t kPadding = 32;  // a 16-byte load at the last start of a word stays inside
constexpr std::uint32_t kMostProducts = 1u << 21;
enum : unsigned char { kName = 0, kCode = 1, kExactCode = 2 };

bool IsTextByte(unsigned char c) {
  return c < 0x80;
}

// Fills piece from one part of the walk; false when the part does not join
// the next or holds more products than a head can number.
class TPieceBuilder {
 public:
  explicit TPieceBuilder(TPiece &piece) : piece_(piece) {}

  void Begin(const walk::TItemView &item, std::size_t position) {
    if (begun_ && item.id <= lastId_) unordered = true;
    begun_ = true;
    lastId_ = item.id;
    position_ = position;
    brand_ = item.brandId;
    numbered_ = false;
    if (!item.hasTemplate) Add(kName, item.name);
  }
  void Code(const walk::TCodeView &code) { Add(code.kind == 2 ? kExactCode : kCode, code.text); }
  bool tooMany = false;
  bool unordered = false;

 private:
  void Add(unsigned char kind, std::string_view raw) {
    std::string &b = piece_.bytes;
    const std::size_t head = b.size();
    b.resize(head + kHead + raw.size());
    char *out = b.data() + head + kHead;
    std::size_t n = 0;
    for (const char c : raw) {
      const auto u = static_cast<unsigned char>(c);
      const char m = u >= 'a' && u <= 'z' ? static_cast<char>(u - 'a' + 'A')
                     : (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? c
                                                                        : '\0';
      out[n] = m;
      n += m != '\0';
    }
    if (n == 0) {  // nothing to match
      b.resize(head);
      return;
    }
    b.resize(head + kHead + n);
    if (!numbered_) {
      piece_.positions.push_back(static_cast<std::uint32_t>(position_));
      piece_.brands.push_back(brand_);
      numbered_ = true;
      if (piece_.positions.size() > kMostProducts) tooMany = true;
    }
    const auto number = static_cast<std::uint32_t>(piece_.positions.size() - 1);
    b[head] = static_cast<char>(0x80 | kind);
    b[head + 1] = static_cast<char>(0x80 | ((number >> 14) & 0x7F));
    b[head + 2] = static_cast<char>(0x80 | ((number >> 7) & 0x7F));
    b[head + 3] = static_cast<char>(0x80 | (number & 0x7F));
  }

  TPiece &piece_;
  std::size_t position_ = 0;
  std::int32_t brand_ = 0;
  bool numbered_ = false;
  bool begun_ = false;
  std::int32_t lastId_ = 0;
};

bool BuildPiece(TBytes items, TBytes codes, TBytes index, walk::TPart &part, TPiece &piece,
                bool *ordered = nullptr) {
  const std::size_t itemBytes = part.itemTo - std::min(part.itemTo, part.itemFrom);
  piece.bytes.reserve(itemBytes / 8 + (part.checked ? (part.codeTo - part.codeFrom) * 3 / 4 : codes.size));
  TPieceBuilder builder(piece);
  walk::WalkPart(
      items, codes, index, part, [](const walk::TItemView &) { return true; },
      [&](const walk::TItemView &item, std::size_t position) { builder.Begin(item, position); },
      [&](const walk::TCodeView &code) { builder.Code(code); }, [] {});
  piece.size = piece.bytes.size();
  piece.bytes.append(kPadding, static_cast<char>(0x80));
  // Kept as long as the catalogue is open: no room to spare.
  piece.bytes.shrink_to_fit();
  piece.positions.shrink_to_fit();
  piece.brands.shrink_to_fit();
  if (ordered) *ordered = !builder.unordered;
  return part.joins && !builder.tooMany;
}

std::shared_ptr<const TSearchTexts> Build(const TDB61 &db, std::size_t parts) {
  const TBytes items = walk::BytesOf(db.Items.Stream);
  const TBytes codes = walk::BytesOf(db.Identifiers.Stream);
  const TBytes index = walk::BytesOf(db.Items.Index);
  // Positions are kept in 32 bits.
  if (items.size > UINT32_MAX) return nullptr;
  auto texts = std::make_shared<TSearchTexts>();
  std::vector<walk::TPart> plan = walk::Plan(db, parts);
  bool joined = false;
  if (plan.size() > 1) {
    texts->pieces.resize(plan.size());
    std::vector<char> built(plan.size(), 0);
    std::vector<std::function<void()>> tasks;
    tasks.reserve(plan.size());
    for (std::size_t k = 0; k < plan.size(); ++k)
      tasks.push_back([&, k] { built[k] = BuildPiece(items, codes, index, plan[k], texts->pieces[k]); });
    threadpool::RunAllWide(tasks);
    joined = std::all_of(built.begin(), built.end(), [](char b) { return b != 0; });
    // Joined parts have proved that their ids go up.
    texts->ordered = joined;
  }
  if (!joined) {
    // The parts do not tile the tables as one pass reads them: take that pass.
    texts->pieces.assign(1, TPiece{});
    walk::TPart whole = walk::WholeTables(db);
    if (!BuildPiece(items, codes, index, whole, texts->pieces[0], &texts->ordered)) return nullptr;
  }
  return texts;
}

std::array<std::uint64_t, 4> VersionsOf(const TDB61 &db) {
  return {db.Items.Stream.Version(), db.Identifiers.Stream.Version(), db.Items.Index.Version(),
          db.Identifiers.Index.Version()};
}

// The first start at or after from where word (not empty) stands in the
// piece's bytes, or size when there is none.
std::size_t FindWord(const TPiece &piece, std::size_t from, std::string_view word) {
  const auto *b = reinterpret_cast<const unsigned char *>(piece.bytes.data());
  const std::size_t m = word.size(), size = piece.size;
  if (m > size) return size;
  const std::size_t lastStart = size - m;
  const auto first = static_cast<unsigned char>(word.front()), last = static_cast<unsigned char>(word.back());
  auto rest = [&](std::size_t p) {
    if (m > 16) return std::memcmp(b + p + 1, word.data() + 1, m - 2) == 0;
    for (std::size_t k = 1; k + 1 < m; ++k)
      if (b[p + k] != static_cast<unsigned char>(word[k])) return false;
    return true;
  };
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i f = _mm_set1_epi8(static_cast<char>(first)), l = _mm_set1_epi8(static_cast<char>(last));
  for (; i <= lastStart; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i + m - 1));
    auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, f), _mm_cmpeq_epi8(z, l))));
    while (mask != 0) {
      const std::size_t p = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (p > lastStart) return size;
      if (rest(p)) return p;
      mask &= mask - 1;
    }
  }
  return size;
#else
  for (; i <= lastStart; ++i)
    if (b[i] == first && b[i + m - 1] == last && rest(i)) return i;
  return size;
#endif
}

enum class TMatch { None, Words, Exact };

// Where the text holding the byte at p starts: after the last head byte before
// p. The piece starts with a head.
std::size_t TextStart(const unsigned char *b, std::size_t p) {
#if defined(__SSE2__)
  // Most texts are short: one look at the 16 bytes before p finds the head.
  while (p >= 16) {
    const auto heads = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + p - 16))));
    if (heads != 0) return p - 16 + static_cast<std::size_t>(31 - __builtin_clz(heads)) + 1;
    p -= 16;
  }
#endif
  while (IsTextByte(b[p - 1])) --p;
  return p;
}

// Where the text holding the byte before p ends: at the next head byte or the
// padding, from p on.
std::size_t TextEnd(const unsigned char *b, std::size_t p) {
#if defined(__SSE2__)
  for (;; p += 16) {
    const auto heads =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(b + p))));
    if (heads != 0) return p + static_cast<std::size_t>(__builtin_ctz(heads));
  }
#else
  while (IsTextByte(b[p])) ++p;
  return p;
#endif
}

}  // namespace

void ScanPiece(const TPiece &piece, const TQuery &q, std::string_view word, TPieceHits &hits) {
  const auto *b = reinterpret_cast<const unsigned char *>(piece.bytes.data());
  std::int64_t current = -1;  // the product whose match is being gathered
  TMatch match = TMatch::None;
  auto flush = [&] {
    if (current < 0) return;
    const auto position = static_cast<std::int64_t>(piece.positions[static_cast<std::size_t>(current)]);
    (match == TMatch::Exact ? hits.exact : hits.similar).push_back(position);
  };
  for (std::size_t i = 0;;) {
    const std::size_t p = FindWord(piece, i, word);
    if (p >= piece.size) break;
    const std::size_t start = TextStart(b, p);
    const std::size_t end = TextEnd(b, p + word.size());
    i = end;  // one look at each text is enough
    const unsigned char *head = b + start - kHead;
    const std::int64_t number = (head[1] & 0x7F) << 14 | (head[2] & 0x7F) << 7 | (head[3] & 0x7F);
    if (number == current && match == TMatch::Exact) continue;
    if (q.brandId != -1 && piece.brands[static_cast<std::size_t>(number)] != q.brandId) continue;
    const std::string_view text(reinterpret_cast<const char *>(b + start), end - start);
    TMatch m = TMatch::None;
    if (text == q.text) {
      m = TMatch::Exact;
    } else if ((head[0] & 0x7F) != kExactCode) {
      m = TMatch::Words;
      for (const std::string &w : q.words)
        if (w.data() != word.data() && text.find(w) == std::string_view::npos) {
          m = TMatch::None;
          break;
        }
    }
    if (m == TMatch::None) continue;
    if (number != current) {
      flush();
      current = number;
      match = m;
    } else if (m == TMatch::Exact) {
      match = m;
    }
  }
  flush();
}

namespace {

bool IsAlphaNum(const std::string &s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

}  // namespace

bool TextsCanAnswer(const TQuery &q) {
  return IsAlphaNum(q.text) && !q.words.empty() && std::all_of(q.words.begin(), q.words.end(), IsAlphaNum);
}

std::shared_ptr<const TSearchTexts> SearchTextsOf(const TDB61 &db, std::size_t parts) {
  TSearchTextsSlot &slot = db.SearchTexts;
  const std::lock_guard hold(slot.lock);
  const std::array<std::uint64_t, 4> versions = VersionsOf(db);
  if (slot.texts && slot.texts->versions == versions && slot.texts->partsAsked == parts) return slot.texts;
  slot.texts.reset();  // the old texts go before the new are taken
  std::shared_ptr<const TSearchTexts> texts = Build(db, parts);
  if (!texts) return nullptr;
  auto kept = std::const_pointer_cast<TSearchTexts>(texts);
  kept->versions = versions;
  kept->partsAsked = parts;
  slot.texts = texts;
  return texts;
}

std::string_view ScanWord(const TQuery &q) {
  std::string_view word = q.words.front();
  for (const std::string &w : q.words)
    if (w.size() > word.size()) word = w;
  return word;
}

THits FindInTexts(const TSearchTexts &texts, const TQuery &q) {
  const std::string_view word = ScanWord(q);
  std::vector<TPieceHits> found(texts.pieces.size());
  if (texts.pieces.size() == 1) {
    ScanPiece(texts.pieces[0], q, word, found[0]);
  } else {
    std::vector<std::function<void()>> tasks;
    tasks.reserve(texts.pieces.size());
    for (std::size_t k = 0; k < texts.pieces.size(); ++k)
      tasks.push_back([&, k] {
        TPieceHits own;  // apart from the neighbours' lists while it grows
        ScanPiece(texts.pieces[k], q, word, own);
        found[k] = std::move(own);
      });
    threadpool::RunAllWide(tasks);
  }
  return JoinHits(found);
}

}  // namespace seekscan
