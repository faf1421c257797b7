/*
 * Keeps an ordered list of strings that can also be read and written as line text, as one
 * comma-separated line, as name=value pairs or as a file. Every comparison goes through Compare,
 * so CaseSensitive governs searching, sorting, duplicate detection and name lookup alike. While
 * sorted_ is set, the items must stay in Compare order, because Find searches by halving; Add
 * places new items by it, and the bulk loaders sort again after filling the list. File loading and
 * saving are thin layers over SetText and Text.
 */
#include "platform/core/Classes.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

int TStringList::Compare(std::string_view a, std::string_view b) const {
  if (CaseSensitive) return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
  return AnsiCompareText(a, b);
}

// Negative indexes have to be stopped here: the accessors cast to size_t, which would turn -1 into
// a huge offset.
void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

// The reference is writable and nothing is sorted again after a write, so on a sorted list a new
// value must fit the same position or later searches can miss items.
std::string &TStringList::operator[](int index) {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

const std::string &TStringList::operator[](int index) const {
  CheckIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

// Returns where the item ended up. In a sorted list holding a, b, b, c, adding another b with
// duplicates accepted starts at index 1 from Find, steps past both equals and inserts at 3. With
// dupIgnore the result is the index of the entry already there.
int TStringList::Add(const std::string &s) {
  if (!sorted_) {
    items_.push_back(s);
    return Count() - 1;
  }
  int index;
  if (Find(s, index)) {
    if (Duplicates == dupIgnore) return index;
    if (Duplicates == dupError) throw EStringListError("String list does not allow duplicates");
    // Equal entries keep the order in which they came.
    while (index < Count() && Compare(items_[static_cast<std::size_t>(index)], s) == 0) ++index;
  }
  items_.insert(items_.begin() + index, s);
  return index;
}

// An index equal to Count() is valid and appends. Sorted lists refuse the call because a position
// chosen by the caller could break the order Find relies on.
void TStringList::Insert(int index, const std::string &s) {
  if (sorted_) throw EStringListError("Operation not allowed on sorted list");
  if (index < 0 || index > Count())
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
  items_.insert(items_.begin() + index, s);
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  items_.erase(items_.begin() + index);
}

int TStringList::IndexOf(const std::string &s) const {
  if (sorted_) {
    int index;
    return Find(s, index) ? index : -1;
  }
  for (int i = 0; i < Count(); ++i)
    if (Compare(items_[static_cast<std::size_t>(i)], s) == 0) return i;
  return -1;
}

// Sets index on a miss too, to the place where s would have to be inserted: looking for b in a, c
// gives false and index 1. On a hit it is the first of the equal entries.
bool TStringList::Find(const std::string &s, int &index) const {
  auto it =
      std::lower_bound(items_.begin(), items_.end(), s,
                       [this](const std::string &a, const std::string &b) { return Compare(a, b) < 0; });
  index = static_cast<int>(it - items_.begin());
  return it != items_.end() && Compare(*it, s) == 0;
}

std::string TStringList::Text() const {
  std::string out;
  for (const std::string &s : items_) {
    out += s;
    out += "\r\n";
  }
  return out;
}

// CR, LF and CR LF each end one line, and a break at the very end adds no empty item:
// "a\r\n\r\nb\r\n" gives a, an empty item and b.
void TStringList::SetText(std::string_view text) {
  items_.clear();
  // A per-row list has a line for each of hundreds of thousands of items: one
  // allocation instead of a trail of ever larger copies.
  items_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t start = p;
    while (p < text.size() && text[p] != '\r' && text[p] != '\n') ++p;
    items_.emplace_back(text.substr(start, p - start));
    if (p < text.size() && text[p] == '\r') ++p;
    if (p < text.size() && text[p] == '\n') ++p;
  }
  if (sorted_) Sort();
}

std::string TStringList::CommaText() const {
  // A lone empty item is written as a quoted empty string, since an empty list already gives the
  // empty text.
  if (items_.size() == 1 && items_[0].empty()) return "\"\"";
  std::string out;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const std::string &s = items_[i];
    if (i) out += ',';
    const bool quote = std::any_of(s.begin(), s.end(), [](char c) {
      return static_cast<unsigned char>(c) <= ' ' || c == '"' || c == ',';
    });
    if (!quote) {
      out += s;
      continue;
    }
    out += '"';
    // Quotes inside a quoted item are doubled, so a"b becomes "a""b"; SetCommaText folds each pair
    // back into one.
    for (char c : s) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

void TStringList::SetCommaText(std::string_view text) {
  items_.clear();
  // NUL is not a blank here, yet it ends an unquoted item. The branch at the end of the loop must
  // step over it, or the loop would add empty items without advancing.
  auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
  std::size_t p = 0;
  const std::size_t n = text.size();
  while (p < n && blank(text[p])) ++p;
  while (p < n) {
    std::string item;
    if (text[p] == '"') {
      ++p;
      while (p < n) {
        if (text[p] == '"') {
          if (p + 1 < n && text[p + 1] == '"') {
            item += '"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        item += text[p++];
      }
    } else {
      const std::size_t start = p;
      while (p<n &&static_cast<unsigned char>(text[p])> ' ' && text[p] != ',') ++p;
      item.assign(text.substr(start, p - start));
    }
    items_.push_back(item);
    while (p < n && blank(text[p])) ++p;
    if (p < n && text[p] == ',') {
      // A comma as the last character stands for one more empty item, which the loop would not
      // reach: "a," gives a and an empty item.
      if (p + 1 == n) items_.emplace_back();
      do {
        ++p;
      } while (p < n && blank(text[p]));
    } else if (p < n && text[p] == '\0') {
      ++p;  // a stray NUL separates like a blank
    }
  }
  if (sorted_) Sort();
}

std::string TStringList::Names(int index) const {
  const std::string &s = (*this)[index];
  const std::size_t eq = s.find('=');
  return eq == std::string::npos ? std::string() : s.substr(0, eq);
}

// Scans from the front even when sorted, as the order is that of whole entries, not of names.
// Entries without an equals sign never match.
int TStringList::IndexOfName(const std::string &name) const {
  for (int i = 0; i < Count(); ++i) {
    const std::string &s = items_[static_cast<std::size_t>(i)];
    const std::size_t eq = s.find('=');
    if (eq != std::string::npos && Compare(std::string_view(s).substr(0, eq), name) == 0) return i;
  }
  return -1;
}

std::string TStringList::Values(const std::string &name) const {
  const int i = IndexOfName(name);
  if (i < 0) return std::string();
  const std::string &s = items_[static_cast<std::size_t>(i)];
  // Cuts at the first equals sign, so a=b=c has the name a and the value b=c.
  return s.substr(s.find('=') + 1);
}

// An empty value removes the entry. In a sorted list a changed entry is taken out and added anew,
// because the new value can move it.
void TStringList::SetValues(const std::string &name, const std::string &value) {
  const int i = IndexOfName(name);
  if (value.empty()) {
    if (i >= 0) Delete(i);
    return;
  }
  if (i < 0) {
    Add(name + "=" + value);
  } else if (sorted_) {
    Delete(i);
    Add(name + "=" + value);
  } else {
    items_[static_cast<std::size_t>(i)] = name + "=" + value;
  }
}

void TStringList::LoadFromFile(const std::string &fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot open file \"" + fileName + "\". " + SysErrorMessage(errno));
  std::string bytes;
  char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may overwrite errno.
      const int err = errno;
      ::close(fd);
      throw EInOutError("Cannot read file \"" + fileName + "\". " + SysErrorMessage(err));
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  // Reached only after the whole file was read, so a failed open or read leaves the list as it
  // was.
  SetText(bytes);
}

void TStringList::SaveToFile(const std::string &fileName) const {
  const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw EInOutError("Cannot create file \"" + fileName + "\". " + SysErrorMessage(errno));
  const std::string bytes = Text();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      throw EInOutError("Cannot write file \"" + fileName + "\". " + SysErrorMessage(err));
    }
    // write may accept fewer bytes than asked; the loop carries on from there.
    done += static_cast<std::size_t>(n);
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (::close(fd) != 0)
    throw EInOutError("Cannot write file \"" + fileName + "\". " + SysErrorMessage(errno));
}

void TStringList::SetSorted(bool value) {
  // sorted_ is still false during this Sort, so duplicates already in the list survive switching
  // sorting on.
  if (value && !sorted_) Sort();
  sorted_ = value;
}

// The sort is stable, so equal items keep their order and unique, which compares neighbours only,
// keeps the earliest of each run.
void TStringList::Sort() {
  std::stable_sort(items_.begin(), items_.end(),
                   [this](const std::string &a, const std::string &b) { return Compare(a, b) < 0; });
  if (sorted_ && Duplicates == dupIgnore) {
    // Entries loaded into a sorted list obey its duplicate rule as added ones do.
    items_.erase(
        std::unique(items_.begin(), items_.end(),
                    [this](const std::string &a, const std::string &b) { return Compare(a, b) == 0; }),
        items_.end());
  }
}
