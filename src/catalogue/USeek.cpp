#include "USeek.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>
#include <utility>

#include "UBrandList.h"
#include "UDB61.h"
#include "USearchTexts.h"
#include "USeekFill.h"
#include "USeekScan.h"
#include "UTools.h"
#include "platform/core/BusyCursor.h"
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
    seekfill::SearchTextsAndFill(db.Items, *texts, p.query, SeekExact, SeekSimilar);
  else
    seekfill::FillResults(db.Items, seekscan::FindProducts(db, p.query), SeekExact, SeekSimilar);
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

