#include "USeek.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <string_view>
#include <utility>

#include "UBrandList.h"
#include "UDB61.h"
#include "USearchTexts.h"
#include "USeekScan.h"
#include "UTools.h"
#include "platform/core/BusyCursor.h"
#include "platform/core/Classes.h"
#include "platform/core/SysUtils.h"
#include "platform/core/ThreadPool.h"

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

using seekscan::TQuery;

bool AllWordsIn(const TQuery &q, std::string_view t) {
  for (const std::string &w : q.words)
    if (t.find(w) == std::string_view::npos) return false;
  return true;
}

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

// Positions of hits and where their records go: list[at] on. The list's
// records from unmade on were left unmade by its growth (UItemArray.h);
// kNoneUnmade until it has grown.
constexpr std::size_t kNoneUnmade = std::numeric_limits<std::size_t>::max();
struct TFill {
  const std::vector<std::int64_t> *positions;
  TItemArray *list;
  std::size_t at;
  std::size_t unmade;
};

// Hits whose records one task reads: positions[from, to) into out[from, to);
// out[unmade] on is not made yet, until the task has made it (made).
struct TSlice {
  const std::int64_t *positions;
  recItem *out;
  std::size_t from, to;
  std::size_t unmade;
  bool made = false;
};

// Makes the records of out[from, to) past unmade (which cannot fail).
void MakeRecords(recItem *out, std::size_t from, std::size_t to, std::size_t unmade) {
  for (std::size_t k = std::max(from, unmade); k < to; ++k) ::new (static_cast<void *>(out + k)) recItem();
}

// Grows list to size, its new records unmade: what fills it makes them.
std::size_t GrowUnmade(TItemArray &list, std::size_t size) {
  const std::size_t made = std::min(list.size(), size);
  const itemarray::TUnmadeRecords unmade;
  list.resize(size);
  return made;
}

// Makes, when it goes, the records a search that failed part way left
// unmade (the lists outlive it): every one of the fills while no slice is
// handed out, else those of the slices that never ran.
struct TMakeLeftUnmade {
  const std::vector<TFill> &fills;
  const std::vector<TSlice> &slices;
  bool handedOut = false;
  ~TMakeLeftUnmade() {
    if (!handedOut) {
      for (const TFill &fill : fills)
        MakeRecords(fill.list->data(), fill.at, fill.at + fill.positions->size(), fill.unmade);
      return;
    }
    for (const TSlice &slice : slices)
      if (!slice.made) MakeRecords(slice.out, slice.from, slice.to, slice.unmade);
  }
};

// Reads the records of one slice. The records lie apart in a table larger
// than the caches: a few ahead are asked for (their first lines and the slots
// they go to) while one is decoded. The records of the last search are
// overwritten in place, which keeps their text buffers: a long list costs no
// memory allocation per record the next time. (The prefetches stay in this
// loop: GCC takes a function of prefetches alone for one without effects and
// drops its calls, silently.)
void FillSlice(const dbItem &items, TSlice &slice) {
  constexpr std::size_t kAhead = 8;
  // All made before the first read, which may fail.
  MakeRecords(slice.out, slice.from, slice.to, slice.unmade);
  slice.made = true;
  const unsigned char *const bytes = items.Stream.Memory();
  for (std::size_t k = slice.from; k < slice.to; ++k) {
    if (k + kAhead < slice.to) {
      const unsigned char *ahead = bytes + slice.positions[k + kAhead];
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + 64);
      __builtin_prefetch(ahead + 128);
      // The slot is written whole (its texts in place where they fit).
      const char *slot = reinterpret_cast<const char *>(&slice.out[k + kAhead]);
      for (std::size_t line = 0; line < sizeof(recItem); line += 64) __builtin_prefetch(slot + line, 1);
    }
    std::int64_t pos = slice.positions[k];
    items.ReadRecordAt(pos, slice.out[k]);
  }
}

// Tasks that read the records of the hits into their lists, which are large
// enough; slices keeps what they read and must outlive them. Reading tens of
// thousands of records is much of a search for a common word: they are read
// in parts on several threads.
std::vector<std::function<void()>> FillTasks(const dbItem &items, const std::vector<TFill> &fills,
                                             std::vector<TSlice> &slices) {
  constexpr std::size_t kPart = 256;
  slices.clear();
  for (const TFill &fill : fills) {
    const std::vector<std::int64_t> &positions = *fill.positions;
    recItem *const out = fill.list->data() + fill.at;
    const std::size_t unmade = fill.unmade > fill.at ? fill.unmade - fill.at : 0;
    for (std::size_t from = 0; from < positions.size(); from += kPart)
      slices.push_back({positions.data(), out, from, std::min(positions.size(), from + kPart), unmade});
  }
  // The threads take the tasks in order, each the next. Records not made yet
  // mostly lie in memory just taken from the system, whose pages fault in as
  // they are filled; threads faulting within the same 2 MB wait for one
  // another on its page table. Such slices are handed out spread over the lists.
  const std::size_t n = slices.size();
  const bool fresh = std::any_of(slices.begin(), slices.end(), [](const TSlice &s) { return s.unmade < s.to; });
  std::size_t spread = 1;
  if (fresh) {
    const std::size_t threads = std::max<std::size_t>(1, threadpool::WideThreads(n));
    spread = (n + threads - 1) / threads;
  }
  std::vector<std::function<void()>> tasks;
  tasks.reserve(n);
  for (std::size_t first = 0; first < spread; ++first)
    for (std::size_t k = first; k < n; k += spread)
      // Small enough for the function object to hold without an allocation.
      tasks.push_back([&items, slice = &slices[k]] { FillSlice(items, *slice); });
  return tasks;
}

// The matching products' records, in table order, read by the item table.
void FillResults(TDB61 &db, const seekscan::THits &hits) {
  std::vector<TFill> fills = {{&hits.exact, &SeekExact, 0, kNoneUnmade}, {&hits.similar, &SeekSimilar, 0, kNoneUnmade}};
  std::vector<TSlice> slices;
  TMakeLeftUnmade made{fills, slices};
  fills[0].unmade = GrowUnmade(SeekExact, hits.exact.size());
  fills[1].unmade = GrowUnmade(SeekSimilar, hits.similar.size());
  const std::vector<std::function<void()>> parts = FillTasks(db.Items, fills, slices);
  made.handedOut = true;
  if (parts.size() == 1)
    parts.front()();
  else if (!parts.empty())
    threadpool::RunAllWide(parts);
}

// The search over the search texts' pieces and the reading of the records it
// finds, in one start of the threads: each piece's records go to their place
// once every piece is scanned.
void SearchTextsAndFill(TDB61 &db, const seekscan::TSearchTexts &texts, const TQuery &q) {
  const std::string_view word = seekscan::ScanWord(q);
  std::vector<seekscan::TPieceHits> found(texts.pieces.size());
  std::vector<std::function<void()>> scans;
  scans.reserve(texts.pieces.size());
  for (std::size_t k = 0; k < texts.pieces.size(); ++k)
    scans.push_back([&, k] {
      seekscan::TPieceHits own;  // apart from the neighbours' lists while it grows
      seekscan::ScanPiece(texts.pieces[k], q, word, own);
      found[k] = std::move(own);
    });
  std::vector<TFill> fills;
  std::vector<TSlice> slices;
  TMakeLeftUnmade made{fills, slices};
  threadpool::RunAllWideThen(scans, [&] {
    std::size_t exact = 0, similar = 0;
    fills.reserve(found.size() * 2);
    for (const seekscan::TPieceHits &h : found) {
      fills.push_back({&h.exact, &SeekExact, exact, kNoneUnmade});
      fills.push_back({&h.similar, &SeekSimilar, similar, kNoneUnmade});
      exact += h.exact.size();
      similar += h.similar.size();
    }
    const std::size_t exactMade = GrowUnmade(SeekExact, exact);
    for (TFill &fill : fills)
      if (fill.list == &SeekExact) fill.unmade = exactMade;
    const std::size_t similarMade = GrowUnmade(SeekSimilar, similar);
    for (TFill &fill : fills)
      if (fill.list == &SeekSimilar) fill.unmade = similarMade;
    std::vector<std::function<void()>> tasks = FillTasks(db.Items, fills, slices);
    made.handedOut = true;
    return tasks;
  });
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
            else if (AllWordsIn(q, buffer))
              match = TMatch::Words;
          }
        } else if (match != TMatch::Exact) {
          AlphaNumInto(buffer, code->Text);
          if (buffer == q.text)
            match = TMatch::Exact;
          else if (match == TMatch::None && code->Kind != 2 && AllWordsIn(q, buffer))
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
  TPrepared p = Prepare(db, text);
  if (!p.searchItems) {
    SeekExact.clear();
    SeekSimilar.clear();
    return;
  }
  p.query.brandId = SeekBrandId;
  // Both ways replace both lists.
  const std::shared_ptr<const seekscan::TSearchTexts> texts = seekscan::TextsFor(db, p.query);
  if (texts && texts->pieces.size() > 1)
    SearchTextsAndFill(db, *texts, p.query);
  else
    FillResults(db, seekscan::FindProducts(db, p.query));
  SeekBrandId = -1;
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

