/*
 * Reads INI text into sections and entries kept in file order, and answers lookups by section and
 * key. The constructor and FromBytes both hand their bytes to Parse, which fills the vectors along
 * with maps from folded names to vector positions. The read methods go through FindSection and
 * FindEntry, so names match without regard to letter case while the stored spelling stays as
 * written. For a repeated section or key, the first one counts.
 */
#include "platform/core/IniFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/core/SysUtils.h"

namespace {

std::string_view TrimBlanks(std::string_view s) {
  auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// Names compare as AnsiSameText does; the folded form is the lookup key.
std::string Folded(std::string_view name) {
  std::string out(name);
  for (char &c : out) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

TIniFile::TIniFile(const std::string &fileName) : fileName_(fileName) {
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  // A file that cannot be opened leaves the object empty, so every read gives its default.
  if (fd < 0) return;
  std::string bytes;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    // A read error (a folder, a bad sector) ends the text where it stands.
    if (n <= 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  Parse(bytes);
}

TIniFile TIniFile::FromBytes(std::string_view bytes) {
  TIniFile ini;
  ini.Parse(bytes);
  return ini;
}

void TIniFile::Parse(std::string_view bytes) {
  // Skips a UTF-8 byte order mark, which would otherwise hide a "[" at the start of the first
  // line.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::size_t current = 0;
  // False before the first section header and below a repeated one; entries met meanwhile are
  // dropped.
  bool inSection = false;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    const std::string_view line = TrimBlanks(bytes.substr(pos, end - pos));
    pos = end;
    if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    if (pos < bytes.size() && bytes[pos] == '\n') ++pos;

    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // For "[Main] x" close is 5, so 4 characters from position 1 give "Main"; text behind the
      // bracket is ignored. Without a closing bracket, the rest of the line is the name.
      const std::size_t close = line.find(']');
      const std::string name(
          TrimBlanks(line.substr(1, close == std::string_view::npos ? line.npos : close - 1)));
      // A repeated section adds nothing to the first.
      inSection = byName_.emplace(Folded(name), sections_.size()).second;
      // The map entry above was made with the size before this push_back, which is the index the
      // new section gets. The two must stay in step.
      if (inSection) {
        current = sections_.size();
        sections_.push_back(Section{name, {}, {}});
      }
      continue;
    }
    // The first "=" separates key and value, so a value may contain more of them.
    const std::size_t eq = line.find('=');
    if (!inSection || eq == std::string_view::npos) continue;
    const std::string key(TrimBlanks(line.substr(0, eq)));
    if (key.empty()) continue;
    std::string_view value = TrimBlanks(line.substr(eq + 1));
    // One pair of matching quotes is removed after trimming, so blanks inside them survive: key =
    // " x " stores a blank, x and a blank. A lone quote or an unmatched pair stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    Section &section = sections_[current];
    // emplace does nothing for a key already present, so the entry is stored only the first time
    // and byKey holds its position in entries.
    if (section.byKey.emplace(Folded(key), section.entries.size()).second)
      section.entries.push_back(Entry{key, std::string(value)});
  }
}

// The pointer leads into sections_, so it is valid only until that vector changes.
const TIniFile::Section *TIniFile::FindSection(const std::string &name) const {
  const auto found = byName_.find(Folded(name));
  return found == byName_.end() ? nullptr : &sections_[found->second];
}

const TIniFile::Entry *TIniFile::FindEntry(const std::string &section, const std::string &key) const {
  const Section *s = FindSection(section);
  if (!s) return nullptr;
  const auto found = s->byKey.find(Folded(key));
  return found == s->byKey.end() ? nullptr : &s->entries[found->second];
}

std::string TIniFile::ReadString(const std::string &section, const std::string &key,
                                 const std::string &defaultValue) const {
  const Entry *e = FindEntry(section, key);
  // The default stands in for a missing entry only; "key=" gives an empty string.
  return e ? e->value : defaultValue;
}

std::int32_t TIniFile::ReadInteger(const std::string &section, const std::string &key,
                                   std::int32_t defaultValue) const {
  const Entry *e = FindEntry(section, key);
  return e ? StrToIntDef(e->value, defaultValue) : defaultValue;
}

bool TIniFile::ReadBool(const std::string &section, const std::string &key, bool defaultValue) const {
  // The default travels as 1 or 0, and any number other than 0 counts as true.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool TIniFile::SectionExists(const std::string &section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string &section, const std::string &key) const {
  return FindEntry(section, key) != nullptr;
}

void TIniFile::ReadSection(const std::string &section, TStringList &keys) const {
  // Clearing first means an unknown section leaves the caller's list empty. Keys keep their
  // written spelling, and the file's order unless the caller's list is sorted.
  keys.Clear();
  if (const Section *s = FindSection(section))
    for (const Entry &e : s->entries) keys.Add(e.key);
}

void TIniFile::ReadSections(TStringList &sections) const {
  sections.Clear();
  for (const Section &s : sections_) sections.Add(s.name);
}
