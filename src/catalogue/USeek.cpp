#include "USeek.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

#include "UBrandList.h"
#include "UBusyCursor.h"
#include "UDB61.h"
#include "UParallelOpen.h"
#include "UTools.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"

TItemArray SeekExact;
TItemArray SeekSimilar;
std::int32_t SeekBrandId = -1;
std::string SeekHint;

namespace {

struct TBrandList {
  bool taken = false;
  std::vector<std::string> names;
  std::vector<std::string> normalized;  // NormalizeSearchText of each name
};

TBrandList &BrandList() {
  static TBrandList list;
  return list;
}

void TakeBrandList(std::vector<std::string> names) {
  TBrandList &list = BrandList();
  list.names = std::move(names);
  list.normalized.clear();
  list.normalized.reserve(list.names.size());
  for (const std::string &n : list.names) list.normalized.push_back(NormalizeSearchText(n));
  list.taken = true;
}

// Names so short that they are taken only as a word of their own.
constexpr std::array<std::string_view, 13> kShortNames = {"ACU", "AFI",   "BUS", "BOS", "DESIGN", "EPS", "GE",
                                                          "NEC", "SEIKO", "TEC", "PHI", "DATA",   "NOVA"};

bool IsShortName(std::string_view name) {
  for (std::string_view s : kShortNames)
    if (s == name) return true;
  return false;
}

struct TAbbreviation {
  std::string_view shortForm, longForm;
};
constexpr std::array<TAbbreviation, 4> kAbbreviations = {
    {{"CAN", "CANON"}, {"EPS", "EPSON"}, {"LEX", "LEXMARK"}, {"XER", "XEROX"}}};

// normalizedOf(i) gives NormalizeSearchText of brandList[i].
template <class NormalizedOf>
TBrandSplit SplitBrandWith(const std::string &text, const std::vector<std::string> &brandList,
                           NormalizedOf normalizedOf) {
  TBrandSplit result;
  std::string s = NormalizeSearchText(Trim(UpperCase(text)));
  for (const TAbbreviation &a : kAbbreviations) {
    if (s.starts_with(a.shortForm) && IsWordBoundary(std::string_view(s).substr(a.shortForm.size())))
      s = std::string(a.longForm) + s.substr(a.shortForm.size(), 100);
  }
  for (std::size_t i = brandList.size(); i-- > 0;) {
    const std::string &entry = brandList[i];
    const std::string &norm = normalizedOf(i);
    // A name that normalises to nothing would match every text.
    if (norm.empty()) continue;
    // Compared over the normalised name's own length, so that a name whose
    // normalisation is longer or shorter ("A.B. DICK", "3M") is found as well.
    const std::size_t n = norm.size();
    if (!s.starts_with(norm)) continue;
    if (IsShortName(entry) && !(s == entry || (s.size() > n && s[n] == ' '))) continue;
    result.Brand = entry;
    result.Rest = s.substr(n);
    return result;
  }
  result.Rest = s;
  return result;
}

// AlphaNumOnly into a reused buffer.
void AlphaNumInto(std::string &out, std::string_view text) {
  out.clear();
  for (char c : text) {
    if (c >= 'a' && c <= 'z')
      out += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
      out += c;
  }
}

enum class TMatch { None, Words, Exact };

struct TQuery {
  std::string text;                // AlphaNumOnly of the rest
  std::vector<std::string> words;  // the non-empty words of the rest

  bool AllWordsIn(std::string_view t) const {
    for (const std::string &w : words)
      if (t.find(w) == std::string_view::npos) return false;
    return true;
  }
};

// A text holds every word of the query when it holds each word that no other
// word contains: repeats and words inside longer ones ("A A A", "A1A1A1") need
// no pass of their own. The words kept stay in their first order.
void DropImpliedWords(std::vector<std::string> &words) {
  std::vector<std::string> distinct = words;
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  auto implied = [&](const std::string &w) {
    for (const std::string &other : distinct)
      if (other.size() > w.size() && other.find(w) != std::string::npos) return true;
    return false;
  };
  std::vector<std::string> kept;
  for (const std::string &w : words)
    if (!implied(w) && std::find(kept.begin(), kept.end(), w) == kept.end()) kept.push_back(w);
  words = std::move(kept);
}

// Where the text leaves the search after the maker is split off.
struct TPrepared {
  bool searchItems = false;
  TQuery query;
};

TPrepared Prepare(TDB61 &db, const std::string &text) {
  TPrepared p;
  SeekHint.clear();
  SeekBrandId = -1;
  TBrandList &list = BrandList();
  if (!list.taken) TakeBrandList(BrandNamesFromTable(db.Brands));

  const TBrandSplit split = SplitBrandWith(
      UpperCase(text), list.names, [&](std::size_t i) -> const std::string & { return list.normalized[i]; });
  const std::string rest = Trim(split.Rest);

  std::string mainName;
  SeekBrandId = db.ResolveBrand(split.Brand, mainName);
  if (!mainName.empty() && mainName != split.Brand)
    SeekHint = "     (" + split.Brand + " >>> " + mainName + ")";
  if (rest.empty()) return p;

  p.searchItems = true;
  p.query.text = AlphaNumOnly(rest);
  TStringList parts;
  SplitToStrings(rest, " ", parts);
  // Empty parts (double blanks the normaliser leaves after 8 rounds) are no words.
  for (int i = 0; i < parts.Count(); ++i)
    if (!parts[i].empty()) p.query.words.push_back(parts[i]);
  DropImpliedWords(p.query.words);
  return p;
}

// Calls visit(item, code) for every product in table order, first with code
// null (the name test), then with each of its identifiers, by one merged pass
// over both tables. Items of other makers than brandId (when not -1) are passed
// over before anything is decoded beyond the item record.
template <class Visit, class Done>
void ScanProducts(TDB61 &db, std::int32_t brandId, Visit visit, Done done) {
  dbItem &items = db.Items;
  dbIdentifier &codes = db.Identifiers;
  items.SetPosition(0);
  codes.SetPosition(0);
  codes.ClearRecord();
  bool haveCode = false;  // codes.Rec holds a record read from the table
  bool codesDone = false;
  auto nextCode = [&] {
    haveCode = !codes.Eof() && codes.ReadRecordTo(codes.Rec);
    codesDone = !haveCode;
  };
  recItem &item = items.Rec;
  while (!items.Eof()) {
    const std::int64_t position = items.Position();
    if (!items.ReadRecordTo(item)) break;
    if (item.Type != 2) continue;
    if (brandId != -1 && item.BrandId != brandId) continue;
    visit(item, static_cast<const recIdentifier *>(nullptr));
    // Both tables are sorted by item id: one merged pass.
    while (!codesDone && (!haveCode || codes.Rec.ItemId < item.Id)) nextCode();
    while (haveCode && codes.Rec.ItemId == item.Id) {
      visit(item, &codes.Rec);
      nextCode();
    }
    done(item, position);
  }
}

// ---- the copy of the normalised names and codes -------------------------------

// Every product's normalised name (when it has no template) and codes but its
// EANs, each between two '\n' in one text, so that one pass of a byte search
// finds a word in all of them. Strings are in table order, a product's name
// before its codes. EANs only ever match whole: they are kept sorted apart.
struct TSeekIndex {
  // The catalogue it was made from.
  const TDB61 *db = nullptr;
  const void *itemBytes = nullptr;
  const void *codeBytes = nullptr;
  std::int64_t itemSize = 0, codeSize = 0;
  std::uint64_t fingerprint = 0;

  std::string text;                          // "\n" s0 "\n" s1 "\n" ...
  std::vector<std::uint32_t> starts;         // per string: its first character in text
  std::vector<std::uint32_t> owners;         // per string: the product's ordinal
  std::array<std::size_t, 256> frequency{};  // of every byte in text

  struct TEan {
    std::uint32_t start, length, owner;
  };
  std::string eanText;
  std::vector<TEan> eans;  // sorted by their text

  std::vector<std::int32_t> brands;     // per product: BrandId
  std::vector<std::int64_t> positions;  // per product: its record's position in the item table
  std::vector<std::uint8_t> marks;      // per product, for one search: a TMatch

  std::string_view Ean(const TEan &e) const { return std::string_view(eanText).substr(e.start, e.length); }
  std::string_view String(std::size_t s) const {
    const std::size_t end = s + 1 < starts.size() ? starts[s + 1] - 1 : text.size() - 1;
    return std::string_view(text).substr(starts[s], end - starts[s]);
  }
};

std::unique_ptr<TSeekIndex> &Index() {
  static std::unique_ptr<TSeekIndex> index;
  return index;
}

std::uint64_t Sample(const TMemoryStream &s, std::uint64_t h) {
  const std::string_view v = s.View();
  constexpr std::size_t kProbes = 64;
  for (std::size_t k = 0; k <= kProbes && !v.empty(); ++k) {
    const std::size_t at = (v.size() - 1) * k / kProbes;
    h = (h ^ static_cast<unsigned char>(v[at])) * 0x100000001B3ull;
  }
  return h;
}

// A few bytes of the tables, so that another catalogue at the same addresses is
// not taken for the one the copy was made from.
std::uint64_t Fingerprint(TDB61 &db) {
  std::uint64_t h = 0xCBF29CE484222325ull;
  h = Sample(db.Items.Stream, h);
  h = Sample(db.Identifiers.Stream, h);
  h = Sample(db.Items.Index, h);
  return h;
}

bool IndexFits(const TSeekIndex &x, TDB61 &db) {
  return x.db == &db && x.itemBytes == db.Items.Stream.Memory() && x.itemSize == db.Items.Stream.Size() &&
         x.codeBytes == db.Identifiers.Stream.Memory() && x.codeSize == db.Identifiers.Stream.Size() &&
         x.fingerprint == Fingerprint(db);
}

// Null when the catalogue is too large for 32-bit offsets (the scan is used then).
TSeekIndex *IndexFor(TDB61 &db) {
  std::unique_ptr<TSeekIndex> &index = Index();
  if (index && IndexFits(*index, db)) return index.get();
  index.reset();
  auto x = std::make_unique<TSeekIndex>();
  x->db = &db;
  x->itemBytes = db.Items.Stream.Memory();
  x->itemSize = db.Items.Stream.Size();
  x->codeBytes = db.Identifiers.Stream.Memory();
  x->codeSize = db.Identifiers.Stream.Size();
  x->fingerprint = Fingerprint(db);
  x->text.reserve(static_cast<std::size_t>(x->itemSize / 4 + x->codeSize / 2));
  x->text += '\n';
  constexpr std::size_t kLimit = std::numeric_limits<std::uint32_t>::max() / 2;
  std::string buffer;
  bool fits = true;
  std::size_t productStrings = 0;  // where the current product's strings begin
  auto add = [&](std::string_view raw, bool ean) {
    AlphaNumInto(buffer, raw);
    const auto owner = static_cast<std::uint32_t>(x->brands.size());
    if (ean) {
      x->eans.push_back(
          {static_cast<std::uint32_t>(x->eanText.size()), static_cast<std::uint32_t>(buffer.size()), owner});
      x->eanText += buffer;
    } else {
      // The same text twice in one product (a name that is its code) finds nothing more.
      for (std::size_t s = productStrings; s < x->starts.size(); ++s)
        if (x->String(s) == buffer) return;
      x->starts.push_back(static_cast<std::uint32_t>(x->text.size()));
      x->owners.push_back(owner);
      x->text += buffer;
      x->text += '\n';
    }
    if (x->text.size() > kLimit || x->eanText.size() > kLimit) fits = false;
  };
  ScanProducts(
      db, -1,
      [&](const recItem &item, const recIdentifier *code) {
        if (!fits) return;
        if (!code) {
          productStrings = x->starts.size();
          if (item.NameTemplate.empty()) add(item.LongText, false);
        } else {
          add(code->Text, code->Kind == 2);
        }
      },
      [&](const recItem &item, std::int64_t position) {
        x->brands.push_back(item.BrandId);
        x->positions.push_back(position);
      });
  if (!fits || x->brands.size() > kLimit) return nullptr;
  for (unsigned char c : x->text) ++x->frequency[c];
  std::stable_sort(x->eans.begin(), x->eans.end(), [&](const TSeekIndex::TEan &a, const TSeekIndex::TEan &b) {
    return x->Ean(a) < x->Ean(b);
  });
  x->marks.assign(x->brands.size(), 0);
  x->text.shrink_to_fit();
  x->eanText.shrink_to_fit();
  index = std::move(x);
  return index.get();
}

// The position in needle of its rarest byte in the text.
std::size_t RarestByte(const TSeekIndex &x, std::string_view needle) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < needle.size(); ++i)
    if (x.frequency[static_cast<unsigned char>(needle[i])] <
        x.frequency[static_cast<unsigned char>(needle[best])])
      best = i;
  return best;
}

// Calls found(string number) for every string that holds needle, each once, in
// ascending order. The search jumps from one occurrence of the needle's rarest
// byte to the next.
template <class Found>
void FindInStrings(const TSeekIndex &x, std::string_view needle, Found found) {
  if (needle.empty() || x.starts.empty()) return;
  const char *const begin = x.text.data();
  const char *const end = begin + x.text.size();
  const std::size_t rare = RarestByte(x, needle);
  const char key = needle[rare];
  const std::size_t count = x.starts.size();
  std::size_t string = 0;
  std::size_t last = std::numeric_limits<std::size_t>::max();
  for (const char *p = begin + rare; p < end;) {
    const char *hit = static_cast<const char *>(std::memchr(p, key, static_cast<std::size_t>(end - p)));
    if (!hit) break;
    p = hit + 1;
    const char *start = hit - rare;
    if (static_cast<std::size_t>(end - start) < needle.size() || start[0] != needle[0] ||
        start[needle.size() - 1] != needle.back() || std::memcmp(start, needle.data(), needle.size()) != 0)
      continue;
    const auto at = static_cast<std::uint32_t>(start - begin);
    if (string + 1 < count && x.starts[string + 1] <= at) {
      // Gallop to the string that holds the hit: hits may lie far apart.
      std::size_t low = string + 1, step = 1;
      while (low + step < count && x.starts[low + step] <= at) {
        low += step;
        step *= 2;
      }
      const auto first = x.starts.begin() + static_cast<std::ptrdiff_t>(low);
      const auto past = x.starts.begin() + static_cast<std::ptrdiff_t>(std::min(low + step, count));
      string = static_cast<std::size_t>(std::upper_bound(first, past, at) - x.starts.begin()) - 1;
    }
    if (string != last) {
      found(string);
      last = string;
    }
  }
}

void SearchIndex(TSeekIndex &x, const TQuery &q, std::int32_t brandId) {
  std::fill(x.marks.begin(), x.marks.end(), static_cast<std::uint8_t>(TMatch::None));
  auto ofMaker = [&](std::uint32_t owner) { return brandId == -1 || x.brands[owner] == brandId; };
  auto mark = [&](std::uint32_t owner, TMatch m) {
    std::uint8_t &slot = x.marks[owner];
    slot = std::max(slot, static_cast<std::uint8_t>(m));
  };

  // EANs equal to the query.
  const std::string_view query = q.text;
  auto from = std::lower_bound(x.eans.begin(), x.eans.end(), query,
                               [&](const TSeekIndex::TEan &e, std::string_view t) { return x.Ean(e) < t; });
  auto to = std::upper_bound(from, x.eans.end(), query,
                             [&](std::string_view t, const TSeekIndex::TEan &e) { return t < x.Ean(e); });
  for (auto e = from; e != to; ++e)
    if (ofMaker(e->owner)) mark(e->owner, TMatch::Exact);

  // The query is its words run together, so a string equal to it holds every
  // word too: both come from the strings that hold the rarest word.
  if (q.words.empty()) return;
  std::vector<std::string_view> words(q.words.begin(), q.words.end());
  std::stable_sort(words.begin(), words.end(), [&](std::string_view a, std::string_view b) {
    return x.frequency[static_cast<unsigned char>(a[RarestByte(x, a)])] <
           x.frequency[static_cast<unsigned char>(b[RarestByte(x, b)])];
  });
  std::vector<std::uint32_t> hold;
  FindInStrings(x, words[0], [&](std::size_t s) {
    if (ofMaker(x.owners[s])) hold.push_back(static_cast<std::uint32_t>(s));
  });
  for (std::uint32_t s : hold)
    if (x.String(s) == q.text) mark(x.owners[s], TMatch::Exact);
  for (std::size_t w = 1; w < words.size() && !hold.empty(); ++w) {
    const std::string_view word = words[w];
    if (hold.size() < x.starts.size() / 16) {
      std::erase_if(hold, [&](std::uint32_t s) { return x.String(s).find(word) == std::string_view::npos; });
    } else {
      std::vector<std::uint32_t> next;
      std::size_t k = 0;
      FindInStrings(x, word, [&](std::size_t s) {
        while (k < hold.size() && hold[k] < s) ++k;
        if (k < hold.size() && hold[k] == s) next.push_back(hold[k]);
      });
      hold.swap(next);
    }
  }
  for (std::uint32_t s : hold) mark(x.owners[s], TMatch::Words);
}

// The marked products' records, in table order, read by the item table. The
// records of the last search are overwritten in place, which keeps their text
// buffers: a long list costs no memory allocation per record the next time.
// Reading tens of thousands of records is most of a search for a common word:
// they are read in parts on several threads, each through its own position.
void FillResults(TDB61 &db, const TSeekIndex &x) {
  std::vector<std::uint32_t> exact, similar;  // product ordinals
  for (std::size_t i = 0; i < x.marks.size(); ++i) {
    if (x.marks[i] == static_cast<std::uint8_t>(TMatch::Exact))
      exact.push_back(static_cast<std::uint32_t>(i));
    else if (x.marks[i] == static_cast<std::uint8_t>(TMatch::Words))
      similar.push_back(static_cast<std::uint32_t>(i));
  }
  SeekExact.resize(exact.size());
  SeekSimilar.resize(similar.size());
  const dbItem &items = db.Items;
  constexpr std::size_t kPart = 4096;
  std::vector<std::function<void()>> parts;
  for (auto [ordinals, list] : {std::pair{&exact, &SeekExact}, std::pair{&similar, &SeekSimilar}}) {
    for (std::size_t from = 0; from < ordinals->size(); from += kPart) {
      const std::size_t to = std::min(ordinals->size(), from + kPart);
      parts.push_back([&items, &x, ordinals, list, from, to] {
        for (std::size_t k = from; k < to; ++k) {
          std::int64_t pos = x.positions[(*ordinals)[k]];
          items.ReadRecordAt(pos, (*list)[k]);
        }
      });
    }
  }
  if (parts.size() == 1)
    parts.front()();
  else
    parallelopen::RunAll(parts);
}

void SearchByScan(TDB61 &db, const TQuery &q, std::int32_t brandId) {
  TMatch match = TMatch::None;
  std::string buffer;
  ScanProducts(
      db, brandId,
      [&](const recItem &item, const recIdentifier *code) {
        if (!code) {
          match = TMatch::None;
          if (item.NameTemplate.empty()) {
            AlphaNumInto(buffer, item.LongText);
            if (buffer == q.text)
              match = TMatch::Exact;
            else if (q.AllWordsIn(buffer))
              match = TMatch::Words;
          }
        } else if (match != TMatch::Exact) {
          AlphaNumInto(buffer, code->Text);
          if (buffer == q.text)
            match = TMatch::Exact;
          else if (match == TMatch::None && code->Kind != 2 && q.AllWordsIn(buffer))
            match = TMatch::Words;
        }
      },
      [&](const recItem &item, std::int64_t) {
        if (match == TMatch::Exact)
          SeekExact.push_back(item);
        else if (match == TMatch::Words)
          SeekSimilar.push_back(item);
      });
}

}  // namespace

bool IsWordBoundary(std::string_view text) {
  return text.empty() || text[0] == ' ' || (text[0] >= '0' && text[0] <= '9');
}

TBrandSplit SplitBrand(const std::string &text, const std::vector<std::string> &brandList) {
  std::string norm;
  return SplitBrandWith(text, brandList, [&](std::size_t i) -> const std::string & {
    norm = NormalizeSearchText(brandList[i]);
    return norm;
  });
}

void SetSeekBrandList(std::vector<std::string> names) {
  for (std::string &n : names) n = UpperCase(n);
  TakeBrandList(std::move(names));
}

void ResetSeekBrandList() {
  BrandList() = TBrandList();
}

bool HaveSeekBrandList() {
  return BrandList().taken;
}

const std::vector<std::string> &SeekBrandList() {
  return BrandList().names;
}

void SeekItems(TDB61 &db, const std::string &text) {
  TBusyCursor busy;
  const TPrepared p = Prepare(db, text);
  TSeekIndex *index = p.searchItems ? IndexFor(db) : nullptr;
  if (index) {
    SearchIndex(*index, p.query, SeekBrandId);
    FillResults(db, *index);  // replaces both lists
  } else {
    SeekExact.clear();
    SeekSimilar.clear();
    if (p.searchItems) SearchByScan(db, p.query, SeekBrandId);
  }
  if (p.searchItems) SeekBrandId = -1;
}

void SeekItemsByScan(TDB61 &db, const std::string &text) {
  TBusyCursor busy;
  const TPrepared p = Prepare(db, text);
  SeekExact.clear();
  SeekSimilar.clear();
  if (!p.searchItems) return;
  SearchByScan(db, p.query, SeekBrandId);
  SeekBrandId = -1;
}

void ForgetSeekIndex() {
  Index().reset();
}

std::size_t SeekIndexBytes() {
  const TSeekIndex *x = Index().get();
  if (!x) return 0;
  return x->text.capacity() + x->eanText.capacity() + x->starts.capacity() * sizeof(std::uint32_t) +
         x->owners.capacity() * sizeof(std::uint32_t) + x->eans.capacity() * sizeof(TSeekIndex::TEan) +
         x->brands.capacity() * sizeof(std::int32_t) + x->positions.capacity() * sizeof(std::int64_t) +
         x->marks.capacity() + sizeof(TSeekIndex);
}
