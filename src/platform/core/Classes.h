#pragma once
// A list of text lines with the habits of the string lists the program was
// designed around: line text with CR LF, comma text with quoting, sorted lists
// that compare without regard to letter case.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/SysUtils.h"

// An index outside the list, or an operation a sorted list does not allow.
class EStringListError : public Exception {
 public:
  using Exception::Exception;
};

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList {
 public:
  TStringList() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  // EStringListError outside 0 .. Count - 1.
  std::string &operator[](int index);
  const std::string &operator[](int index) const;

  // Appends; a sorted list inserts in order, and with dupIgnore gives the index
  // of an equal entry instead of adding a second one (dupError throws).
  int Add(const std::string &s);
  // Not allowed on a sorted list.
  void Insert(int index, const std::string &s);
  void Delete(int index);
  void Clear() { items_.clear(); }

  // First entry equal to s, comparing as CaseSensitive says (without regard to
  // the case of the Windows-1252 letters by default); -1 when none.
  int IndexOf(const std::string &s) const;
  // Binary search of a sorted list: true when found; index is the place of the
  // entry or where it would go.
  bool Find(const std::string &s, int &index) const;

  // Every line followed by CR LF.
  std::string Text() const;
  // A CR, an LF or CR LF ends a line; a last line without an end counts when
  // it is not empty.
  void SetText(std::string_view text);

  // Items joined by ","; an item holding a blank, a control character, a comma or
  // a double quote is written in double quotes with inner quotes doubled. A
  // list of one empty item gives "\"\"".
  std::string CommaText() const;
  // Splits at commas and at blanks outside quotes; a quoted part is one item;
  // blanks around separators are skipped; ",," gives an empty item, a comma at
  // the end one more empty item.
  void SetCommaText(std::string_view text);

  // "name=value" entries.
  std::string Names(int index) const;
  // Value of the first entry whose name equals name; empty when none.
  std::string Values(const std::string &name) const;
  // Sets or adds name=value; an empty value removes the entry.
  void SetValues(const std::string &name, const std::string &value);
  int IndexOfName(const std::string &name) const;

  // EInOutError with the file system's text when the file cannot be read or written.
  void LoadFromFile(const std::string &fileName);
  void SaveToFile(const std::string &fileName) const;
  void LoadFromBytes(std::string_view bytes) { SetText(bytes); }
  std::string ToBytes() const { return Text(); }

  bool Sorted() const { return sorted_; }
  // Switching on sorts the list.
  void SetSorted(bool value);
  void Sort();
  TDuplicates Duplicates = dupIgnore;
  bool CaseSensitive = false;

  std::vector<std::string>::const_iterator begin() const { return items_.begin(); }
  std::vector<std::string>::const_iterator end() const { return items_.end(); }
  const std::vector<std::string> &Items() const { return items_; }

 private:
  int Compare(std::string_view a, std::string_view b) const;
  void CheckIndex(int index) const;

  std::vector<std::string> items_;
  bool sorted_ = false;
};
