#include "WordFilter.h"

#include "UDB61.h"
#include "UTools.h"

namespace {

// Only a to z: other bytes (Windows-1252 letters included) stay as they are.
void UpperAscii(std::string &text) {
  for (char &c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

bool Occurs(const std::string &text, const std::string &word) {
  return !word.empty() && text.find(word) != std::string::npos;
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
  if (words.empty()) return true;
  // Name and EAN line once per item, not once per word.
  std::string name = db.GetItemName(item);
  UpperAscii(name);
  const std::string ean = db.GetItemEAN(item);
  for (const std::string &word : words) {
    const bool passes = Occurs(name, word) || Occurs(item.SKU, word) || Occurs(item.Code, word) ||
                        (!word.empty() && ean.starts_with(word));
    if (!passes) return false;
  }
  return true;
}
