#include "USearchTexts.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "UDB61.h"
#include "USeekWalk.h"
#include "platform/core/ThreadPool.h"

namespace seekscan {

namespace {

using walk::TBytes;
using TPiece = TSearchTexts::TPiece;

constexpr std::size_t kHead = 4;
constexpr std::size_t kPadding = 128;  // a 64-byte step at the last start of a word stays inside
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

enum class TMatch { None, Words, Exact };

// Where the text holding the byte at p starts: after the last head byte before
// p. The piece starts with a head.
[[gnu::always_inline]] inline std::size_t TextStart(const unsigned char *b, std::size_t p) {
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
[[gnu::always_inline]] inline std::size_t TextEnd(const unsigned char *b, std::size_t p) {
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

// One piece's scan for the query: Take is called for each place of the word,
// in order, from the end of the text of the place taken before.
class TPieceScan {
 public:
  TPieceScan(const TPiece &piece, const TQuery &q, std::string_view word, TPieceHits &hits)
      : piece_(piece), q_(q), word_(word), hits_(hits), b_(reinterpret_cast<const unsigned char *>(piece.bytes.data())) {}

  const unsigned char *Bytes() const { return b_; }
  std::size_t Size() const { return piece_.size; }
  std::string_view Word() const { return word_; }

  // Whether the word stands at p, given that its first and last bytes do.
  [[gnu::always_inline]] bool WordAt(std::size_t p) const {
    const std::size_t m = word_.size();
    if (m > 16) return std::memcmp(b_ + p + 1, word_.data() + 1, m - 2) == 0;
    for (std::size_t k = 1; k + 1 < m; ++k)
      if (b_[p + k] != static_cast<unsigned char>(word_[k])) return false;
    return true;
  }

  // The word stands at p: its text is judged once. Gives where the next place
  // may start.
  [[gnu::always_inline]] std::size_t Take(std::size_t p) {
    return Judge(TextStart(b_, p), TextEnd(b_, p + word_.size()));
  }

  // The same for the text [start, end) that holds a place of the word.
  [[gnu::always_inline]] std::size_t Judge(std::size_t start, std::size_t end) {
    const unsigned char *head = b_ + start - kHead;
    const std::int64_t number = (head[1] & 0x7F) << 14 | (head[2] & 0x7F) << 7 | (head[3] & 0x7F);
    if (number == current_ && match_ == TMatch::Exact) return end;
    if (q_.brandId != -1 && piece_.brands[static_cast<std::size_t>(number)] != q_.brandId) return end;
    const std::string_view text(reinterpret_cast<const char *>(b_ + start), end - start);
    TMatch m = TMatch::None;
    if (text == q_.text) {
      m = TMatch::Exact;
    } else if ((head[0] & 0x7F) != kExactCode) {
      m = TMatch::Words;
      for (const std::string &w : q_.words)
        if (w.data() != word_.data() && text.find(w) == std::string_view::npos) {
          m = TMatch::None;
          break;
        }
    }
    if (m == TMatch::None) return end;
    if (number != current_) {
      Flush();
      current_ = number;
      match_ = m;
    } else if (m == TMatch::Exact) {
      match_ = m;
    }
    return end;
  }

  void Flush() {
    if (current_ < 0) return;
    const auto position = static_cast<std::int64_t>(piece_.positions[static_cast<std::size_t>(current_)]);
    (match_ == TMatch::Exact ? hits_.exact : hits_.similar).push_back(position);
    current_ = -1;
  }

 private:
  const TPiece &piece_;
  const TQuery &q_;
  std::string_view word_;
  TPieceHits &hits_;
  const unsigned char *b_;
  std::int64_t current_ = -1;  // the product whose match is being gathered
  TMatch match_ = TMatch::None;
};

// The word's places over the piece, sixteen bytes a step (or one where there
// is no SSE2). The padding after the bytes lets a wide load at any start
// before the end stay inside.
void ScanPlain(TPieceScan &scan) {
  const unsigned char *b = scan.Bytes();
  const std::string_view word = scan.Word();
  const std::size_t m = word.size(), size = scan.Size();
  if (m > size) return;
  const std::size_t lastStart = size - m;
  std::size_t next = 0;  // places before it lie in a text already judged
#if defined(__SSE2__)
  const __m128i f = _mm_set1_epi8(word.front()), l = _mm_set1_epi8(word.back());
  for (std::size_t i = 0; i <= lastStart; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
    const __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i + m - 1));
    for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, f), _mm_cmpeq_epi8(z, l))));
         mask != 0; mask &= mask - 1) {
      const std::size_t p = i + static_cast<std::size_t>(__builtin_ctz(mask));
      if (p > lastStart) return;
      if (p >= next && scan.WordAt(p)) next = scan.Take(p);
    }
  }
#else
  const auto first = static_cast<unsigned char>(word.front()), last = static_cast<unsigned char>(word.back());
  for (std::size_t p = 0; p <= lastStart; ++p)
    if (p >= next && b[p] == first && b[p + m - 1] == last && scan.WordAt(p)) next = scan.Take(p);
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same 64 bytes a step, where the processor has AVX2.
__attribute__((target("avx2"))) void ScanAvx2(TPieceScan &scan) {
  const unsigned char *b = scan.Bytes();
  const std::string_view word = scan.Word();
  const std::size_t m = word.size(), size = scan.Size();
  if (m > size) return;
  const std::size_t lastStart = size - m;
  std::size_t next = 0;
  const __m256i f = _mm256_set1_epi8(word.front()), l = _mm256_set1_epi8(word.back());
  for (std::size_t i = 0; i <= lastStart; i += 64) {
    const unsigned char *at = b + i, *end = b + i + m - 1;
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
    const __m256i z0 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(end));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at + 32));
    const __m256i z1 = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(end + 32));
    const auto low = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a0, f), _mm256_cmpeq_epi8(z0, l))));
    const auto high = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a1, f), _mm256_cmpeq_epi8(z1, l))));
    std::uint64_t mask = low | static_cast<std::uint64_t>(high) << 32;
    if (mask == 0) continue;
    // The block's head bytes: most texts start and end within it.
    const std::uint64_t heads = static_cast<std::uint32_t>(_mm256_movemask_epi8(a0)) |
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(a1))) << 32;
    for (; mask != 0; mask &= mask - 1) {
      const auto bit = static_cast<unsigned>(__builtin_ctzll(mask));
      const std::size_t p = i + bit;
      if (p > lastStart) return;
      if (p < next || !scan.WordAt(p)) continue;
      const std::uint64_t before = heads & ((std::uint64_t{1} << bit) - 1);
      const std::size_t start = before != 0 ? i + 64 - static_cast<std::size_t>(__builtin_clzll(before)) : TextStart(b, i);
      const unsigned after = bit + static_cast<unsigned>(m);  // where the word ends, from i
      const std::uint64_t beyond = after < 64 ? heads >> after : 0;
      const std::size_t end = beyond != 0 ? i + after + static_cast<std::size_t>(__builtin_ctzll(beyond))
                                          : TextEnd(b, after < 64 ? i + 64 : p + m);
      next = scan.Judge(start, end);
    }
  }
}
#endif

bool HaveAvx2() {
#if defined(__x86_64__) && defined(__GNUC__)
  __builtin_cpu_init();  // this runs among the constructors
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

const bool kHaveAvx2 = HaveAvx2();
std::atomic<bool> wideScan{kHaveAvx2};

}  // namespace

bool SetWideScan(bool wide) {
  return wideScan.exchange(wide && kHaveAvx2);
}

void ScanPiece(const TPiece &piece, const TQuery &q, std::string_view word, TPieceHits &hits) {
  TPieceScan scan(piece, q, word, hits);
#if defined(__x86_64__) && defined(__GNUC__)
  if (wideScan.load(std::memory_order_relaxed))
    ScanAvx2(scan);
  else
#endif
    ScanPlain(scan);
  scan.Flush();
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
