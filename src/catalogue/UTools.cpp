/*
 * Holds largely independent functions: text rewriting, reversible byte scrambles, file work on
 * POSIX calls, colour mixing, and access to the desktop and the registry. Functions that build a
 * text return a new string and leave their input alone, while SplitToStrings refills the caller's
 * list. The file queries report failure through their result; CopyFileData throws, after closing
 * its descriptors and removing its part file. TempFolder keeps its first answer, so later changes
 * to the environment reach only TempFolderFromEnvironment.
 */
#include "UTools.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "build_config.h"
#include "platform/core/ElfImage.h"
#include "platform/core/SafeFiles.h"

// ---- texts ---------------------------------------------------------------------

std::string DefaultIfEmpty(const std::string &text, const std::string &defaultText) {
  return text.empty() ? defaultText : text;
}

bool IsInteger(const std::string &text) {
  std::int32_t v;
  return TryStrToInt(text, v);
}

std::int32_t Max(std::int32_t a, std::int32_t b) {
  return a > b ? a : b;
}
std::int32_t Min(std::int32_t a, std::int32_t b) {
  return a < b ? a : b;
}

std::string AlphaNumOnly(const std::string &text) {
  std::string out;
  for (char c : UpperCase(text))
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) out += c;
  return out;
}

std::string IntToDottedStr(std::int64_t value) {
  // The dots go between the digits; a minus sign is not a digit to count.
  std::string digits = std::to_string(value);
  std::string sign;
  if (!digits.empty() && digits[0] == '-') {
    sign = "-";
    digits.erase(0, 1);
  }
  if (digits.size() > 3) digits.insert(digits.size() - 3, ".");
  // The 7 counts the first dot: 1234567 is "1234.567" by now, 8 characters, and gets a dot at 1,
  // while "123.456" has 7 and stays.
  if (digits.size() > 7) digits.insert(digits.size() - 7, ".");
  return sign + digits;
}

std::string TextBetween(const std::string &text, const std::string &startMark, const std::string &endMark) {
  if (startMark.empty() || endMark.empty()) return std::string();
  const std::size_t start = text.find(startMark);
  if (start == std::string::npos) return std::string();
  // The end mark must lie wholly inside this window. As the search starts behind the start mark,
  // both marks may be the same text, such as a quote.
  const std::string rest = text.substr(start + startMark.size(), 10000);
  const std::size_t end = rest.find(endMark);
  if (end == std::string::npos) return std::string();
  return rest.substr(0, end);
}

std::string StripTags(const std::string &text) {
  if (text.find('<') == std::string::npos) return text;
  std::string out;
  bool inTag = false;
  for (char c : text) {
    // Inside a tag only ">" counts, so a second "<" is dropped with the rest: "a<b<c>d" gives
    // "ad". A ">" outside a tag is kept.
    if (inTag) {
      if (c == '>') inTag = false;
    } else if (c == '<') {
      inTag = true;
    } else {
      out += c;
    }
  }
  return out;
}

std::string ReplaceAll(const std::string &text, const std::string &oldText, const std::string &newText) {
  // An empty text would be found at position 0 in every round.
  if (oldText.empty()) return text;
  std::string s = text;
  // Each round searches from the start again, so a replacement can form a new match: four blanks
  // shrink to one when "  " becomes " ". The limit also ends the loop when newText contains
  // oldText.
  for (int round = 0; round < 8; ++round) {
    const std::size_t p = s.find(oldText);
    if (p == std::string::npos) break;
    s.replace(p, oldText.size(), newText);
  }
  return s;
}

std::string NormalizeSearchText(const std::string &text) {
  if (text.empty()) return std::string();
  const std::string s = Trim(UpperCase(text));
  if (s.empty()) return std::string();
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isLetter = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Starts as the kind of the first character, so a leading letter or digit gets no blank before
  // it.
  bool digitRun = isDigit(s[0]);
  std::string out;
  out.reserve(s.size() * 2);
  for (char c : s) {
    if (isLetter(c) && digitRun) {
      out += ' ';
      digitRun = false;
    } else if (isDigit(c) && !digitRun) {
      out += ' ';
      digitRun = true;
    }
    // Other characters leave digitRun as it was, so "LJ-1100A" becomes "LJ  1100 A" with two
    // blanks, one for the hyphen and one for the change to digits. The last step collapses them.
    out += isLetter(c) || isDigit(c) ? c : ' ';
  }
  return ReplaceAll(out, "  ", " ");
}

void SplitToStrings(const std::string &text, const std::string &separator, TStringList &list) {
  list.Clear();
  // An empty separator would match without moving pos on, and the loop would not end.
  if (separator.empty()) {
    if (!text.empty()) list.Add(text);
    return;
  }
  std::size_t pos = 0;
  for (;;) {
    const std::size_t p = text.find(separator, pos);
    if (p == std::string::npos) break;
    list.Add(text.substr(pos, p - pos));
    pos = p + separator.size();
  }
  // A separator at the very end adds no empty entry: "a;b;" gives "a" and "b".
  if (pos < text.size()) list.Add(text.substr(pos));
}

std::string PadVersion(const std::string &version) {
  if (version.empty()) return std::string();
  std::string s = version;
  // Positions count from 1 and refer to the text as it grows.
  for (std::size_t p = 2; p <= s.size(); p += 3) {
    // Every third position should hold a digit once the parts before it have two; a dot there
    // means a one-digit part. "6.1.1" grows to "06.1.1" and then "06.01.1". This relies on parts
    // of at most two digits.
    if (s[p - 1] == '.') s.insert(p - 2, "0");
  }
  // The last part has no dot behind it for the loop to find, so "06.1" becomes "06.01" here.
  if (s.size() >= 2 && s[s.size() - 2] == '.') s.insert(s.size() - 1, "0");
  return s;
}

// ---- scrambles -------------------------------------------------------------------

std::string ComplementChars(const std::string &text) {
  // Applying this twice gives the text back, since K - (K - c) is c modulo 256.
  std::string out = text;
  for (char &c : out)
    c = static_cast<char>(
        static_cast<unsigned char>(build_config::kAddressScrambleK - static_cast<unsigned char>(c)));
  return out;
}

std::string XorChars(const std::string &text) {
  std::string out = text;
  for (char &c : out) c = static_cast<char>(static_cast<unsigned char>(c) ^ build_config::kXorCharsConstant);
  return out;
}

std::string DecodeCodeText(const std::string &text) {
  static constexpr std::size_t kTableSize = sizeof build_config::kDecodeCodeTable - 1;
  static_assert(kTableSize == 44, "the code table covers the codes 47 to 90");
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Tested before the table, so a "T" in the table would have no effect.
    if (c == 'T') {
      out += '.';
      continue;
    }
    char decoded = '_';
    for (std::size_t i = 0; i < kTableSize; ++i) {
      if (build_config::kDecodeCodeTable[i] == c) {
        decoded = static_cast<char>(47 + i);
        break;
      }
    }
    out += decoded;
  }
  return out;
}

std::string OldInstallKey() {
  const auto &x = build_config::kOldInstallKeyXored;
  // XOR with the same constant undoes itself, so XorChars also serves to decode the stored bytes.
  return XorChars(std::string(reinterpret_cast<const char *>(x.data()), x.size()));
}

// ---- files and folders -----------------------------------------------------------

std::string AddBackslash(const std::string &path) {
  // An empty path stays empty, because a lone "/" would name the root folder.
  if (path.empty() || path.back() == '/') return path;
  return path + "/";
}

bool CanWriteToDir(const std::string &folder) {
  const std::string probe = AddBackslash(folder) + "_0_.x";
  // A symlink at the probe name makes the open fail instead of being followed. An existing plain
  // file of that name is emptied and then erased.
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool closed = ::close(fd) == 0;
  // Run even when close failed, so that the probe file is not left behind.
  const bool erased = ::unlink(probe.c_str()) == 0;
  return closed && erased;
}

void CopyFileData(const std::string &source, const std::string &target) {
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) throw EInOutError("Cannot open file \"" + source + "\". " + SysErrorMessage(errno));
  struct stat st {};
  if (::fstat(in, &st) != 0) st.st_mode = 0644;
  // The copy goes to a new file beside the target and replaces it only whole,
  // so a copy that fails (a full disk, a kill) leaves the old target as it was.
  const std::string part = target + ".part";
  int out = -1;
  try {
    // Done before any data is copied, so a target that is refused costs nothing but the open
    // source, which the handler closes.
    CheckReplaceable(target);
    // A part file that a killed copy left is replaced; the lock keeps a second
    // copy from taking this one's for such a leftover.
    out = CreatePartFile(part, 0600);
  } catch (...) {
    ::close(in);
    throw;
  }
  char buf[2048];
  std::string failure;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0) {
      // A read interrupted by a signal has lost nothing and is simply repeated.
      if (errno == EINTR) continue;
      failure = "Cannot read file \"" + source + "\". " + SysErrorMessage(errno);
      break;
    }
    if (n == 0) break;
    if (!WriteWhole(out, buf, static_cast<std::size_t>(n))) {
      failure = "Cannot write file \"" + target + "\". " + SysErrorMessage(errno);
      break;
    }
  }
  ::close(in);
  // The mask removes write permission for group and others: 0664 becomes 0644. The flush has to
  // come before the rename, so that the target's name is not given to data that may not have
  // reached the disk.
  if (failure.empty() && (::fchmod(out, st.st_mode & 0755) != 0 || ::fsync(out) != 0))
    failure = "Cannot write file \"" + target + "\". " + SysErrorMessage(errno);
  // Renamed or removed while the lock is held (fsync has reported any write
  // error): once it is released the name may be another copy's.
  if (failure.empty() && ::rename(part.c_str(), target.c_str()) != 0)
    failure = "Cannot write file \"" + target + "\". " + SysErrorMessage(errno);
  if (!failure.empty()) ::unlink(part.c_str());
  ::close(out);
  // Thrown last, when both descriptors are closed and the part file is gone.
  if (!failure.empty()) throw EInOutError(failure);
}

TDateTime GetFileDate(const std::string &fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return 0;
  return TimeTToDateTime(st.st_mtime);
}

bool EraseFile(const std::string &fileName) {
  struct stat st {};
  // lstat looks at a symlink itself, so a link is erased and what it points to stays, even when
  // that is a folder.
  if (::lstat(fileName.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return ::unlink(fileName.c_str()) == 0;
}

std::string GetFileVersionText(const std::string &fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return "-1";
  const auto section = elfimage::SectionContent(fileName, elfimage::kVersionSection);
  if (!section) return std::string();
  // The version ends at the first zero byte; without one the whole section is taken.
  return section->substr(0, section->find('\0'));
}

std::string TempFolderFromEnvironment() {
  for (const char *name : {"TMP", "TEMP", "TMPDIR"}) {
    const char *v = std::getenv(name);
    // A variable that is set but empty counts as missing, and the next name is tried.
    if (v && *v) return AddBackslash(v);
  }
  return AddBackslash("/tmp");
}

const std::string &TempFolder() {
  static const std::string folder = TempFolderFromEnvironment();
  return folder;
}

// ---- colours ---------------------------------------------------------------------

std::uint32_t LightenColor(std::uint32_t color, int percent) {
  std::uint32_t result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::int64_t c = (color >> shift) & 0xFF;
    // c + (255 - c) * (100 - percent) / 100 in hundredths, rounded half to even.
    const std::int64_t num = c * 100 + (255 - c) * (100 - percent);
    std::int64_t q = num / 100;
    std::int64_t r = num % 100;
    // A percent above 100 can make num negative, and C++ division cuts towards zero. This moves q
    // down so that r lies in 0 to 99, as the rounding expects.
    if (r < 0) {
      r += 100;
      --q;
    }
    if (r > 50 || (r == 50 && (q & 1))) ++q;
    if (q > 255) q = 255;
    if (q < 0) q = 0;
    result |= static_cast<std::uint32_t>(q) << shift;
  }
  return result;
}

// ---- system ----------------------------------------------------------------------

bool ShellOpen(void *, const std::string &fileOrAddress) {
  return ShellOpen(fileOrAddress);
}

bool ShellOpen(const std::string &fileOrAddress) {
  try {
    // Without a handler the answer is false, the same as when the handler throws.
    return ShellOpenHandler && ShellOpenHandler(fileOrAddress);
  } catch (...) {
    return false;
  }
}

bool IsAdmin() {
  try {
    // A missing or throwing handler counts as having no administrator rights.
    return IsAdminHandler && IsAdminHandler();
  } catch (...) {
    return false;
  }
}

std::string RegReadString(HKEY root, const std::string &key, const std::string &name) {
  TRegistry reg(root);
  if (!reg.OpenKeyReadOnly(key)) return std::string();
  return reg.ReadString(name);
}

bool RegWriteString(HKEY root, const std::string &key, const std::string &name, const std::string &value) {
  TRegistry reg(root);
  if (reg.OpenKey(key, true)) reg.WriteString(name, value);
  return true;
}

bool RegDeleteEntry(HKEY root, const std::string &key, const std::string &name) {
  TRegistry reg(root);
  // An empty name selects the whole key, so a caller whose name may be empty has to test it first.
  if (name.empty()) {
    reg.DeleteKey(key);
  } else if (reg.OpenKey(key, true)) {
    reg.DeleteValue(name);
  }
  return true;
}
