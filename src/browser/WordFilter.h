#pragma once
// The word filter of the brand, reseller and category pages: every word of the
// filter text must occur in the item's upper-cased name line, its SKU or its
// Code, or begin its EAN line.
#include <string>
#include <vector>

#include "UDBrecords.h"

class TDB61;

// The filter's words: the text normalised for searching, split at blanks,
// never an empty word. A text of blanks or signs only gives no words.
std::vector<std::string> WordFilterWords(const std::string &text);

// True when every word passes for the item; with no words, true. An empty word
// passes for no item.
bool PassesWordFilter(const TDB61 &db, const recItem &item, const std::vector<std::string> &words);
// The same for a record read in place (its name and EAN lines by its Row).
bool PassesWordFilter(const TDB61 &db, const recItemView &item, const std::vector<std::string> &words);
