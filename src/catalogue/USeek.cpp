#include "USeek.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

#include "UBrandList.h"
#include "UBusyCursor.h"
#include "UDB61.h"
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
  const std::string copy = s;
  for (std::size_t i = brandList.size(); i-- > 0;) {
    const std::string &entry = brandList[i];
    const std::string &norm = normalizedOf(i);
    // A name that normalises to nothing would match every text.
    if (norm.empty()) continue;
    // Compared over the normalised name's own length, so that a name whose
    // punctuation normalisation changes ("A.B. DICK") can still be found.
    const std::size_t n = norm.size();
    if (copy.compare(0, n, norm) != 0 || copy.size() < n) continue;
    if (IsShortName(entry) && !(s == entry || (copy.size() > n && copy[n] == ' '))) continue;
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

// Where the text leaves the search after the maker is split off.
struct TPrepared {
  bool searchItems = false;
  TQuery query;
};

TPrepared Prepare(TDB61 &db, const std::string &text) {
  TPrepared p;
  SeekExact.clear();
  SeekSimilar.clear();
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

// Every product's normalised name (when it has no template) and codes, each
// between two '\n' in one text, so that one pass of a byte search finds a word
// in all of them. Strings are in table order, a product's name before its codes.
struct TSeekIndex {
  // The catalogue it was made from.
  const TDB61 *db = nullptr;
  const void *itemBytes = nullptr;
  const void *codeBytes = nullptr;
  std::int64_t itemSize = 0, codeSize = 0;
  std::uint64_t fingerprint = 0;

  std::string text;                     // "\n" s0 "\n" s1 "\n" ...
  std::vector<std::uint32_t> starts;    // per string: its first character in text
  std::vector<std::uint32_t> owners;    // per string: the product's ordinal
  std::vector<std::uint8_t> eans;       // per string: 1 for an EAN (whole matches only)
  std::vector<std::int32_t> brands;     // per product: BrandId
  std::vector<std::int64_t> positions;  // per product: its record's position in the item table
  std::vector<std::uint8_t> marks;      // per product, for one search: a TMatch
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
  std::string buffer;
  bool fits = true;
  auto add = [&](std::string_view raw, bool ean) {
    AlphaNumInto(buffer, raw);
    if (x->text.size() + buffer.size() + 1 > std::numeric_limits<std::uint32_t>::max()) fits = false;
    if (!fits) return;
    x->starts.push_back(static_cast<std::uint32_t>(x->text.size()));
    x->owners.push_back(static_cast<std::uint32_t>(x->brands.size()));
    x->eans.push_back(ean ? 1 : 0);
    x->text += buffer;
    x->text += '\n';
  };
  ScanProducts(
      db, -1,
      [&](const recItem &item, const recIdentifier *code) {
        if (!code) {
          if (item.NameTemplate.empty()) add(item.LongText, false);
        } else {
          add(code->Text, code->Kind == 2);
        }
      },
      [&](const recItem &item, std::int64_t position) {
        x->brands.push_back(item.BrandId);
        x->positions.push_back(position);
      });
  if (!fits) return nullptr;
  x->marks.assign(x->brands.size(), 0);
  index = std::move(x);
  return index.get();
}

// Calls found(string number) for every string that holds needle, each once, in
// ascending order. shift moves the hit position to the character that names the
// string (1 for a needle that starts with the '\n' before it).
template <class Found>
void FindInStrings(const TSeekIndex &x, std::string_view needle, std::size_t shift, Found found) {
  const char *base = x.text.data();
  const std::size_t size = x.text.size();
  const std::size_t count = x.starts.size();
  std::size_t at = 0, string = 0;
  std::size_t last = std::numeric_limits<std::size_t>::max();
  while (count > 0 && at + needle.size() <= size) {
    const void *hit = memmem(base + at, size - at, needle.data(), needle.size());
    if (!hit) break;
    const std::size_t p = static_cast<std::size_t>(static_cast<const char *>(hit) - base);
    while (string + 1 < count && x.starts[string + 1] <= p + shift) ++string;
    if (string != last) {
      found(string);
      last = string;
    }
    at = p + 1;
  }
}

bool StringHolds(const TSeekIndex &x, std::size_t string, std::string_view word) {
  const std::size_t begin = x.starts[string];
  const std::size_t end = x.text.find('\n', begin);
  return std::string_view(x.text).substr(begin, end - begin).find(word) != std::string_view::npos;
}

void SearchIndex(TDB61 &db, TSeekIndex &x, const TQuery &q, std::int32_t brandId) {
  std::fill(x.marks.begin(), x.marks.end(), static_cast<std::uint8_t>(TMatch::None));
  auto ofMaker = [&](std::size_t string) { return brandId == -1 || x.brands[x.owners[string]] == brandId; };
  auto mark = [&](std::size_t string, TMatch m) {
    std::uint8_t &slot = x.marks[x.owners[string]];
    slot = std::max(slot, static_cast<std::uint8_t>(m));
  };
  // A string equal to the query stands between two '\n'.
  FindInStrings(x, "\n" + q.text + "\n", 1, [&](std::size_t s) {
    if (ofMaker(s)) mark(s, TMatch::Exact);
  });
  // Strings that hold every word: those of the first word, narrowed word by word.
  std::vector<std::uint32_t> hold;
  if (!q.words.empty()) {
    FindInStrings(x, q.words[0], 0, [&](std::size_t s) {
      if (!x.eans[s] && ofMaker(s)) hold.push_back(static_cast<std::uint32_t>(s));
    });
  }
  for (std::size_t w = 1; w < q.words.size() && !hold.empty(); ++w) {
    const std::string &word = q.words[w];
    if (hold.size() < x.starts.size() / 16) {
      std::erase_if(hold, [&](std::uint32_t s) { return !StringHolds(x, s, word); });
    } else {
      std::vector<std::uint32_t> next;
      std::size_t k = 0;
      FindInStrings(x, word, 0, [&](std::size_t s) {
        while (k < hold.size() && hold[k] < s) ++k;
        if (k < hold.size() && hold[k] == s) next.push_back(hold[k]);
      });
      hold.swap(next);
    }
  }
  for (std::uint32_t s : hold) mark(s, TMatch::Words);

  // The records themselves, in table order, read by the item table.
  dbItem &items = db.Items;
  for (std::size_t i = 0; i < x.marks.size(); ++i) {
    if (x.marks[i] == static_cast<std::uint8_t>(TMatch::None)) continue;
    TItemArray &list = x.marks[i] == static_cast<std::uint8_t>(TMatch::Exact) ? SeekExact : SeekSimilar;
    items.SetPosition(x.positions[i]);
    list.emplace_back();
    items.ReadRecordTo(list.back());
  }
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
  if (!p.searchItems) return;
  if (TSeekIndex *index = IndexFor(db))
    SearchIndex(db, *index, p.query, SeekBrandId);
  else
    SearchByScan(db, p.query, SeekBrandId);
  SeekBrandId = -1;
}

void SeekItemsByScan(TDB61 &db, const std::string &text) {
  TBusyCursor busy;
  const TPrepared p = Prepare(db, text);
  if (!p.searchItems) return;
  SearchByScan(db, p.query, SeekBrandId);
  SeekBrandId = -1;
}

void ForgetSeekIndex() {
  Index().reset();
}
