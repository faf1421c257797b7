#pragma once
// Reader of INI text with the rules of the Windows profile functions: sections
// and keys compare without regard to letter case, a value is the whole rest of
// its line (commas are not separators) with blanks trimmed and one pair of
// enclosing quotes removed. The first of two equal sections or keys counts.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Classes.h"

class TIniFile {
 public:
  // Reads the file now; a missing or unreadable file reads as empty.
  explicit TIniFile(const std::string &fileName);
  // The same rules over bytes in memory (an archive entry).
  static TIniFile FromBytes(std::string_view bytes);

  const std::string &FileName() const { return fileName_; }

  // defaultValue when the section or key is missing; an empty value is "".
  std::string ReadString(const std::string &section, const std::string &key,
                         const std::string &defaultValue) const;
  // defaultValue also when the value is not a 32-bit integer (decimal, or hex
  // after "0x" or "$").
  std::int32_t ReadInteger(const std::string &section, const std::string &key,
                           std::int32_t defaultValue) const;
  // An integer other than 0 is true.
  bool ReadBool(const std::string &section, const std::string &key, bool defaultValue) const;

  bool SectionExists(const std::string &section) const;
  bool ValueExists(const std::string &section, const std::string &key) const;
  // Keys of the section in file order (cleared first).
  void ReadSection(const std::string &section, TStringList &keys) const;
  // Section names in file order (cleared first).
  void ReadSections(TStringList &sections) const;

 private:
  struct Entry {
    std::string key, value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;                         // file order
    std::unordered_map<std::string, std::size_t> byKey;  // folded key -> entry
  };

  TIniFile() = default;
  void Parse(std::string_view bytes);
  const Section *FindSection(const std::string &name) const;
  const Entry *FindEntry(const std::string &section, const std::string &key) const;

  std::string fileName_;
  std::vector<Section> sections_;                          // file order
  std::unordered_map<std::string, std::size_t> byName_;  // folded name -> section
};
