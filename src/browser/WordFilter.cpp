#include "WordFilter.h"

#include "UDB61.h"
#include "UTools.h"

namespace {

// Only a to z: other bytes (Windows-1252 letters included) stay as they are.
void UpperAscii(std::string &text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool Occurs(std::string_view text, const std::string &word) {
  return !word.empty() && text.find(word) != std::string_view::npos;
}

std::string_view Line(const TLineList &list, std::int32_t row) {
  return row < 0 || row >= list.Count() ? std::string_view() : list.View(row);
}

bool Passes(const TDB61 &db, std::int32_t row, std::string_view sku, std::string_view code,
            const std::vector<std::string> &words) {
  if (words.empty()) return true;
  // The name upper-cased once per item, in a buffer that outlives the call.
  thread_local std::string name;
  name.assign(Line(db.ItemNames, row));
  UpperAscii(name);
  const std::string_view ean = Line(db.EanLines, row);
  for (const std::string &word : words) {
    const bool passes = Occurs(name, word) || Occurs(sku, word) || Occurs(code, word) ||
                        (!word.empty() && ean.starts_with(word));
    if (!passes) return false;
  }
  return true;
}

}  // namespace

std::vector<std::string> WordFilterWords(const std::string &text) {
  // The normalised text may still hold runs of blanks (its collapsing stops
  // after a few rounds) and starts with one when the text starts with a sign:
  // such gaps are no words, else a pasted "CX - 510" would match nothing.
  TStringList list;
  SplitToStrings(NormalizeSearchText(text), " ", list);
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(list.Count()));
  for (int i = 0; i < list.Count(); ++i)
    if (!list[i].empty()) words.push_back(list[i]);
  return words;
}

bool PassesWordFilter(const TDB61 &db, const recItem &item, const std::vector<std::string> &words) {
  return Passes(db, item.Row, item.SKU, item.Code, words);
}

bool PassesWordFilter(const TDB61 &db, const recItemView &item, const std::vector<std::string> &words) {
  return Passes(db, item.Row, item.SKU, item.Code, words);
}
