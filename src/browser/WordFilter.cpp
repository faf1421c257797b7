#include "WordFilter.h"

#include "UDB61.h"
#include "UTools.h"

namespace {

// Only a to z: other bytes (Windows-1252 letters included) stay as they are.
std::string UpperAscii(std::string text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

bool Occurs(const std::string &text, const std::string &word) {
  return !word.empty() && text.find(word) != std::string::npos;
}

bool WordPasses(const TDB61 &db, const recItem &item, const std::string &word) {
  if (word.empty()) return false;
  if (Occurs(UpperAscii(db.GetItemName(item)), word)) return true;
  if (Occurs(item.SKU, word)) return true;
  if (Occurs(item.Code, word)) return true;
  return db.GetItemEAN(item).starts_with(word);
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
  // Every word is tested, as the filter always did; the result is the same.
  bool passes = true;
  for (const std::string &word : words)
    if (!WordPasses(db, item, word)) passes = false;
  return passes;
}
