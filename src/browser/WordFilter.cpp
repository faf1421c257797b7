#include "WordFilter.h"

#include <QList>

#include "Ansi.h"
#include "UDB61.h"
#include "UTools.h"

namespace {

// Only a to z: other bytes (Windows-1252 letters included) stay as they are.
char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Occurs(std::string_view text, const std::string &word) {
  return !word.empty() && text.find(word) != std::string_view::npos;
}

// Whether word occurs in the text upper-cased, without making that copy.
bool OccursUpper(std::string_view text, const std::string &word) {
  if (word.empty() || word.size() > text.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    std::size_t k = 0;
    while (k < word.size() && UpperAscii(text[at + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

std::string_view Line(const TLineList &list, std::int32_t row) {
  return row < 0 || row >= list.Count() ? std::string_view() : list.View(row);
}

bool Passes(const TDB61 &db, std::int32_t row, std::string_view sku, std::string_view code,
            const std::vector<std::string> &words) {
  const std::string_view name = Line(db.ItemNames, row);
  const std::string_view ean = Line(db.EanLines, row);
  for (const std::string &word : words) {
    const bool passes = OccursUpper(name, word) || Occurs(sku, word) || Occurs(code, word) ||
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

TWordFilter TypedWordFilter(const QString &typed) {
  TWordFilter filter;
  filter.words = WordFilterWords(FoldToAnsi(typed));
  // Words as the user sees them: runs of letters and digits. One that folds to
  // a '?' or to nothing searchable would otherwise drop out and widen the list.
  const QList<uint> codes = typed.toUcs4();
  for (qsizetype at = 0; at < codes.size() && !filter.unwritable;) {
    if (!QChar::isLetterOrNumber(codes[at])) {
      ++at;
      continue;
    }
    qsizetype end = at;
    while (end < codes.size() && QChar::isLetterOrNumber(codes[end])) ++end;
    const std::string word = FoldToAnsi(QString::fromUcs4(reinterpret_cast<const char32_t *>(codes.data() + at),
                                                          end - at));
    filter.unwritable = word.find('?') != std::string::npos || WordFilterWords(word).empty();
    at = end;
  }
  return filter;
}

bool PassesWordFilter(const TDB61 &db, const recItem &item, const std::vector<std::string> &words) {
  return Passes(db, item.Row, item.SKU, item.Code, words);
}

bool PassesWordFilter(const TDB61 &db, const recItemView &item, const std::vector<std::string> &words) {
  return Passes(db, item.Row, item.SKU, item.Code, words);
}

bool PassesWordFilter(const TDB61 &db, const recItem &item, const TWordFilter &filter) {
  return !filter.unwritable && PassesWordFilter(db, item, filter.words);
}

bool PassesWordFilter(const TDB61 &db, const recItemView &item, const TWordFilter &filter) {
  return !filter.unwritable && PassesWordFilter(db, item, filter.words);
}
