#pragma once
// The word filter of the brand, reseller and category pages: every word of the
// filter text must occur in the item's upper-cased name line, its SKU or its
// Code, or begin its EAN line.
#include <QString>
#include <string>
#include <vector>

#include "UDBrecords.h"

class TDB61;

// The filter's words: the text normalised for searching, split at blanks,
// never an empty word. A text of blanks or signs only gives no words.
std::vector<std::string> WordFilterWords(const std::string &text);

// What a typed filter text asks for.
struct TWordFilter {
  std::vector<std::string> words;
  // A typed word that the catalogue's letters cannot write (no Windows-1252
  // form, or nothing left of it to search for): no item passes.
  bool unwritable = false;
  // Only blanks and signs: nothing to filter by, as an emptied edit.
  bool Empty() const { return words.empty() && !unwritable; }
};
TWordFilter TypedWordFilter(const QString &typed);

// True when every word passes for the item; with no words, true. An empty word
// passes for no item.
bool PassesWordFilter(const TDB61 &db, const recItem &item, const std::vector<std::string> &words);
// The same for a record read in place (its name and EAN lines by its Row).
bool PassesWordFilter(const TDB61 &db, const recItemView &item, const std::vector<std::string> &words);
bool PassesWordFilter(const TDB61 &db, const recItem &item, const TWordFilter &filter);
bool PassesWordFilter(const TDB61 &db, const recItemView &item, const TWordFilter &filter);
