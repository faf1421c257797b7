// The per-row lists that the program can build itself; the generator writes
// them unless told not to, so they must come out exactly as the program's.
#include <map>
#include <utility>

#include "Content.h"

namespace gen {
namespace {

// Builds three lists with one line per catalogue item, in the order of cat.items, so a line's
// position is what ties it to its item. Names come from descriptor texts in one language, with
// templates resolved and a quantity suffix added for some categories; the other two lists join
// identifiers or relations to the items by id. An item without data still gets an empty line,
// since leaving it out would shift all later lines.
std::string Trim(const std::string &s) {
  size_t a = 0, b = s.size();
  while (a < b && static_cast<unsigned char>(s[a]) <= ' ') ++a;
  while (b > a && static_cast<unsigned char>(s[b - 1]) <= ' ') --b;
  return s.substr(a, b - a);
}

bool IsInteger(const std::string &s) {
  // A lone sign or an empty string is no integer, so std::stoi in Resolve is never called without
  // digits.
  size_t i = (!s.empty() && (s[0] == '-' || s[0] == '+')) ? 1 : 0;
  if (i >= s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// Every occurrence, at most eight.
std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
  if (from.empty()) return text;
  size_t pos = 0;
  for (int n = 0; n < 8; ++n) {
    pos = text.find(from, pos);
    if (pos == std::string::npos) break;
    text.replace(pos, from.size(), to);
    // Searching resumes behind the inserted text, so a replacement that contains the search text
    // is not replaced again.
    pos += to.size();
  }
  return text;
}

class Texts {
 public:
  Texts(const Catalogue &cat, int language) {
    for (const auto &d : cat.descriptors)
      if (d.Language == language) map_.emplace(d.Id, d.Text);  // the first record wins
  }
  std::string Get(std::int32_t id) const {
    auto it = map_.find(id);
    return it == map_.end() ? std::string() : it->second;
  }

 private:
  std::map<std::int32_t, std::string> map_;
};

// A reference is '#' plus the next eight characters, or fewer at the end of the text, and all of
// them must form an integer. Eight characters cannot overflow std::stoi. An id without a
// descriptor resolves to nothing, which removes the reference.
std::string Resolve(std::string text, const Texts &texts) {
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '#') {
      std::string digits = text.substr(i + 1, 8);
      if (IsInteger(digits)) {
        std::string t = texts.Get(std::stoi(digits));
        text = ReplaceAll(text, text.substr(i, 1 + digits.size()), t);
        // Skips the inserted text, so a '#' inside it is not expanded in turn.
        i += t.size();
        continue;
      }
    }
    ++i;
  }
  return text;
}

std::string Suffix(const Item &it, const Texts &texts) {
  // A ready-made suffix replaces the computed one entirely.
  if (!it.SZ2.empty()) return it.SZ2;
  std::string s;
  if (it.NZ2 != 0) {
    s += IntToDottedStr(it.NZ2) + " " + texts.Get(99900156);
    if (it.NZ3 != 0) s += "/" + std::to_string(it.NZ3) + "%";
  }
  // Each part from here on brings its own leading space, so NZ5 = 12 alone gives " 12 ml";
  // BuildNameList trims that before joining.
  if (it.NZ4 != 0) s += " " + std::to_string(it.NZ4) + " " + texts.Get(99900344);
  if (it.NZ5 != 0) s += " " + std::to_string(it.NZ5) + " ml";
  if (it.NZ6 != 0) s += " " + std::to_string(it.NZ6) + " " + texts.Get(99900521);
  return s;
}

}  // namespace

std::vector<std::string> BuildNameList(const Catalogue &cat, int language) {
  Texts texts(cat, language);
  std::vector<std::string> lines;
  lines.reserve(cat.items.size());
  for (const auto &it : cat.items) {
    if (it.Type != 2) {
      lines.push_back(texts.Get(it.Id));
      continue;
    }
    std::string name = it.NameTemplate.empty() ? it.LongText : Resolve(it.NameTemplate, texts);
    if (it.Category >= 145200000 && it.Category <= 145299999) {
      std::string suffix = Suffix(it, texts);
      if (!suffix.empty()) name = Trim(name + ", " + Trim(suffix));
    }
    lines.push_back(name);
  }
  return lines;
}

std::vector<std::string> BuildEanList(const Catalogue &cat) {
  std::multimap<std::int32_t, const Identifier *> byItem;
  for (const auto &d : cat.identifiers) byItem.emplace(d.ItemId, &d);
  std::vector<std::string> lines;
  lines.reserve(cat.items.size());
  for (const auto &it : cat.items) {
    std::string line;
    if (it.Type == 2) {
      // Equal keys keep their insertion order in a multimap, so the first fitting identifier in
      // table order wins.
      auto range = byItem.equal_range(it.Id);
      for (auto r = range.first; r != range.second; ++r)
        if (r->second->Kind == 2 && r->second->Flag == 0 && !r->second->Text.empty()) {
          line = r->second->Text;
          break;
        }
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> BuildRefList(const Catalogue &cat) {
  std::multimap<std::int32_t, std::int32_t> refs;
  for (const auto &r : cat.relations)
    if (r.Type == 0 && r.Subtype == 5) refs.emplace(r.Item, r.Related);
  std::vector<std::string> lines;
  lines.reserve(cat.items.size());
  for (const auto &it : cat.items) {
    std::string text;
    if (it.Type == 2) {
      auto range = refs.equal_range(it.Id);
      for (auto r = range.first; r != range.second; ++r) text += "," + std::to_string(r->second);
    }
    // Related ids 7 and 9 give ",7,9" and then "7,9", cut to 1000 characters. The empty case is
    // separate because substr(1) on an empty string throws.
    std::string line = text.empty() ? std::string() : text.substr(1, 1000);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace gen
