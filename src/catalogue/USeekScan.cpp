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
#include "USearchTexts.h"
#include "USeekWalk.h"
#include "platform/core/ThreadPool.h"

namespace seekscan {

namespace {

using walk::BytesOf;
using walk::TBytes;

// Enough parts to keep every thread of the pool busy when some parts hold more
// hits than others.
constexpr std::size_t kMostParts = 64;
std::atomic<std::size_t> recordsPerPart{4096};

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

// A part of the walk and the hits found in it.
struct TScanPart {
  walk::TPart walk;
  std::vector<std::int64_t> exact, similar;
};

void ScanPartHere(TBytes items, TBytes codes, TBytes index, const TQuery &q,
                  const std::array<std::size_t, 256> &frequency, TScanPart &part) {
  TMatcher matcher(q, frequency);
  const char *const itemsEnd = reinterpret_cast<const char *>(items.data + items.size);
  const char *const codesEnd = reinterpret_cast<const char *>(codes.data + codes.size);
  TMatch match = TMatch::None;
  std::size_t at = 0;
  walk::WalkPart(
      items, codes, index, part.walk,
      [&](const walk::TItemView &item) { return q.brandId == -1 || item.brandId == q.brandId; },
      [&](const walk::TItemView &item, std::size_t position) {
        at = position;
        match = item.hasTemplate ? TMatch::None : matcher.Test(item.name, itemsEnd, true);
      },
      [&](const walk::TCodeView &code) {
        if (match == TMatch::Exact) return;
        const TMatch m = matcher.Test(code.text, codesEnd, match == TMatch::None && code.kind != 2);
        if (m != TMatch::None) match = m;
      },
      [&] {
        if (match == TMatch::Exact)
          part.exact.push_back(static_cast<std::int64_t>(at));
        else if (match == TMatch::Words)
          part.similar.push_back(static_cast<std::int64_t>(at));
      });
}

// Neighbouring parts lie side by side in one array and are scanned on other
// threads: each is worked on in a copy of its own, so that the reads of its
// bounds and the growing of its hit lists do not share cache lines with them.
void ScanPart(TBytes items, TBytes codes, TBytes index, const TQuery &q,
              const std::array<std::size_t, 256> &frequency, TScanPart &part) {
  TScanPart own = part;
  ScanPartHere(items, codes, index, q, frequency, own);
  part = std::move(own);
}

}  // namespace

namespace {

std::size_t PartsFor(const TDB61 &db, std::size_t most = kMostParts) {
  const std::size_t records = static_cast<std::size_t>(db.Items.Index.Size()) / 8;
  return std::min(most, records / std::max<std::size_t>(1, recordsPerPart));
}

// The texts' pieces are scanned and their records read in one start of the
// threads, where those done first wait for the last: smaller pieces.
constexpr std::size_t kMostPieces = 2 * kMostParts;

}  // namespace

THits ScanTables(const TDB61 &db, const TQuery &q) {
  const TBytes items = BytesOf(db.Items.Stream);
  const TBytes codes = BytesOf(db.Identifiers.Stream);
  std::vector<TScanPart> parts;
  for (walk::TPart &p : walk::Plan(db, PartsFor(db))) parts.push_back({p, {}, {}});
  const TBytes index = BytesOf(db.Items.Index);
  const std::array<std::size_t, 256> frequency = SampleFrequency(items, codes);
  bool joined = true;
  if (parts.size() > 1) {
    std::vector<std::function<void()>> tasks;
    tasks.reserve(parts.size());
    for (TScanPart &p : parts)
      tasks.push_back([&, part = &p] { ScanPart(items, codes, index, q, frequency, *part); });
    threadpool::RunAllWide(tasks);
    joined = std::all_of(parts.begin(), parts.end(), [](const TScanPart &p) { return p.walk.joins; });
  }
  if (!joined) {
    // The parts do not tile the tables as one pass reads them: do that pass.
    parts.assign(1, TScanPart{walk::WholeTables(db), {}, {}});
  }
  if (parts.size() == 1 && !parts[0].walk.checked) ScanPart(items, codes, index, q, frequency, parts[0]);

  return JoinHits(parts);
}

std::shared_ptr<const TSearchTexts> TextsFor(const TDB61 &db, const TQuery &q) {
  if (!TextsCanAnswer(q)) return nullptr;
  std::shared_ptr<const TSearchTexts> texts = SearchTextsOf(db, PartsFor(db, kMostPieces));
  // The texts give each product the identifiers a pass over all products
  // meets; a pass over one maker's may meet others where the ids do not go up.
  if (texts && q.brandId != -1 && !texts->ordered) return nullptr;
  return texts;
}

THits FindProducts(const TDB61 &db, const TQuery &q) {
  if (const auto texts = TextsFor(db, q)) return FindInTexts(*texts, q);
  return ScanTables(db, q);
}

std::size_t SetRecordsPerPart(std::size_t records) {
  return recordsPerPart.exchange(std::max<std::size_t>(1, records));
}

}  // namespace seekscan
