#include "USetupTools.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <unistd.h>

#include "UTools.h"
#include "platform/core/SafeFiles.h"
#include "platform/core/SpecialFolders.h"

namespace fs = std::filesystem;

namespace {
// Stops at one character so that the root "/" survives; "/home/u/Desktop//" becomes
// "/home/u/Desktop", and an empty path stays empty.
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// XDG_DESKTOP_DIR of user-dirs.dirs: "$HOME/..." or a full path, in double
// quotes; empty when the file does not set it.
std::string DesktopFromUserDirs(const std::string &home) {
  const std::string config = UserConfigFolder();
  if (config.empty()) return std::string();
  std::ifstream in(config + "/user-dirs.dirs");
  std::string found;
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_DESKTOP_DIR=\"";
    const auto start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    const auto end = line.find('"', start + key.size());
    if (end == std::string::npos) continue;
    std::string value = line.substr(start + key.size(), end - start - key.size());
    if (value.rfind("$HOME", 0) == 0 && (value.size() == 5 || value[5] == '/'))
      value = home.empty() ? std::string() : home + value.substr(5);
    if (!value.empty() && value[0] == '/') found = value;  // the last setting counts
  }
  return found;
}

std::string DesktopFolder() {
  const std::string fromEnv = GetEnvVar("XDG_DESKTOP_DIR");
  if (!fromEnv.empty() && fromEnv[0] == '/') return fromEnv;
  const std::string home = HomeFolder();
  const std::string fromFile = DesktopFromUserDirs(home);
  if (!fromFile.empty()) return fromFile;
  return home.empty() ? std::string() : home + "/Desktop";
}

std::string UnescapeDesktopString(const std::string &text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c == 's' ? ' ' : c;
  }
  return out;
}

// Keys of a desktop entry's main group, values unescaped; empty when unreadable.
std::map<std::string, std::string> ReadDesktopEntry(const std::string &path) {
  std::map<std::string, std::string> keys;
  std::ifstream in(path);
  bool main = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '[') {
      main = line == "[Desktop Entry]";
      continue;
    }
    const auto eq = line.find('=');
    if (!main || eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    std::string value = line.substr(eq + 1);
    value.erase(0, value.find_first_not_of(' '));
    keys[key] = UnescapeDesktopString(value);
  }
  return keys;
}

std::string NormalFolder(const std::string &folder) {
  std::string normal = fs::path(folder).lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

constexpr const char kPendingRemovalPrefix[] = "vimora-uninstall-";
constexpr const char kRemovesKey[] = "X-Vimora-Removes";
constexpr const char kScriptKey[] = "X-Vimora-Script";

// String values of desktop entries: "\" doubled, control characters escaped.
std::string EscapeDesktopString(const std::string &text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += c;
    }
  }
  return out;
}
}  // namespace

std::string GetEnvVar(const std::string &name) {
  const char *value = std::getenv(name.c_str());
  return value ? std::string(value) : std::string();
}

std::string GetSpecialFolder(int csidl) {
  try {
    switch (csidl) {
      case CSIDL_DESKTOP:
        return WithoutTrailingSlash(DesktopFolder());
      case CSIDL_PROGRAMS:
        return ProgramsMenuFolder();
      case CSIDL_COMMON_APPDATA:
        return CommonAppDataFolder();
      case CSIDL_PROGRAM_FILES:
        return ProgramFilesFolder();
      default:
        return std::string();
    }
  } catch (...) {
    return std::string();
  }
}

std::string LinkFileName(const std::string &linkName) {
  std::string name = linkName;
  for (char &c : name)
    if (c == '\\') c = '/';
  return name + ".desktop";
}

std::string QuoteDesktopExecArgument(const std::string &argument) {
  // Quoted whole: inside the quotes ", `, $ and \ take a backslash; the string
  // level then doubles every backslash, and a field code sign is doubled.
  std::string quoted = "\"";
  // The two levels must run in this order, because the string level has to double the backslashes
  // added here. For example a$b% becomes "a\$b%" here and "a\\$b%%" in the result, and a single
  // backslash ends up as four.
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  std::string out;
  for (char c : EscapeDesktopString(quoted)) {
    out += c;
    if (c == '%') out += '%';
  }
  return out;
}

std::string DesktopEntryText(const std::string &target, const std::string &displayName,
                             const std::string &icon) {
  const std::string &name = displayName;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" +
         EscapeDesktopString(name) +
         "\n"
         "Exec=" +
         QuoteDesktopExecArgument(target) + "\n" + (icon.empty() ? std::string() : "Icon=" + EscapeDesktopString(icon) + "\n") +
         "Terminal=false\n";
}

void WriteProgramIcon(const std::string &path) {
  // A supplies cartridge: body, label and outlet.
  QImage icon(128, 128, QImage::Format_ARGB32);
  icon.fill(Qt::transparent);
  {
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 90), 4));
    QLinearGradient body(0, 0, 128, 0);
    body.setColorAt(0, QColor(70, 120, 190));
    body.setColorAt(1, QColor(40, 80, 150));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(22, 10, 84, 100), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(34, 30, 60, 40), 4, 4);
    const QColor inks[] = {QColor(0, 170, 230), QColor(220, 0, 130), QColor(250, 220, 0)};
    for (int i = 0; i < 3; ++i) {
      p.setBrush(inks[i]);
      p.drawEllipse(QRectF(40 + i * 17, 42, 14, 14));
    }
    p.setBrush(QColor(40, 60, 90));
    p.drawRect(QRectF(52, 108, 24, 12));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!icon.save(&buffer, "PNG")) throw EInOutError("Cannot write file \"" + path + "\". No picture");
  WriteFileReplacing(path, bytes.toStdString(), 0644);
}

void CreateShellLink(const std::string &target, const std::string &linkName, int csidl,
                     const std::string &icon) {
  const std::string folder = GetSpecialFolder(csidl);
  if (folder.empty()) throw Exception("No folder for links of kind " + IntToStr(csidl));
  // The desktop always exists where links are made; here it may not yet.
  if (csidl == CSIDL_DESKTOP && !ForceFolders(folder))
    throw EInOutError("Unable to create directory " + folder);
  const std::string file = folder + "/" + LinkFileName(linkName);
  std::string display = linkName;
  const auto slash = display.find_last_of('\\');
  if (slash != std::string::npos) display = display.substr(slash + 1);
  // Mode 0755, so desktops trust it.
  WriteFileReplacing(file, DesktopEntryText(target, display, icon), 0755);
}

std::string CreateProgramGroup(const std::string &groupName) {
  try {
    const std::string programs = GetSpecialFolder(CSIDL_PROGRAMS);
    if (programs.empty()) return std::string();
    const std::string path = AddBackslash(programs) + AddBackslash(groupName);
    // The final separator is cut off just for this call; the returned path keeps it, so callers
    // can append a file name directly.
    if (!ForceFolders(path.substr(0, path.size() - 1))) return std::string();
    return path;
  } catch (...) {
    return std::string();
  }
}

int CreateProgramsShortcut(const std::string &target, const std::string &linkName, const std::string &icon) {
  try {
    CreateShellLink(target, linkName, CSIDL_PROGRAMS, icon);
    return 0;
  } catch (...) {
    return -1;
  }
}

int CreateDesktopShortcut(const std::string &target, const std::string &linkName, const std::string &icon) {
  try {
    CreateShellLink(target, linkName, CSIDL_DESKTOP, icon);
    return 0;
  } catch (...) {
    return -1;
  }
}

bool DeleteToRecycleBin(const std::string &path) {
  try {
    if (path.empty()) return false;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as present
    // and can be trashed.
    if (!fs::exists(fs::symlink_status(path, ec))) return false;
    // Without its folders the toolkit "trashes" into files/ and info/ of the
    // current folder: make the user's trash first.
    const std::string data = UserDataFolder();
    if (data.empty() || !ForceFolders(data + "/Trash/files", 0700) || !ForceFolders(data + "/Trash/info", 0700))
      return false;
    return QFile::moveToTrash(QString::fromStdString(path));
  } catch (...) {
    return false;
  }
}

std::string RunOnceEntryPath(const std::string &name) {
  const std::string folder = AutostartFolder();
  return folder.empty() ? std::string() : folder + "/vimora-runonce-" + name + ".desktop";
}

namespace {
constexpr const char kRunOnceSuffix[] = " (run once)";

bool IsOwnFile(const std::string &path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

// Every waiting entry of name: the first one and those beside it, which carry
// name in their Name key (a longer product name may share the file names'
// start).
std::vector<std::string> RunOnceEntries(const std::string &name) {
  std::vector<std::string> entries;
  const std::string first = RunOnceEntryPath(name);
  if (first.empty()) return entries;
  entries.push_back(first);
  const fs::path folder = fs::path(first).parent_path();
  const std::string prefix = "vimora-runonce-" + name + "-";
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file.size() <= prefix.size() + 8 || file.rfind(prefix, 0) != 0 ||
        file.compare(file.size() - 8, 8, ".desktop") != 0 || !IsOwnFile(it->path().string()))
      continue;
    if (ReadDesktopEntry(it->path().string())["Name"] == name + kRunOnceSuffix) entries.push_back(it->path().string());
  }
  return entries;
}

// Cancels one entry as CancelPendingRemoval does.
bool CancelRunOnceEntry(const std::string &entry, const std::string &folder) {
  struct stat st {};
  if (::lstat(entry.c_str(), &st) != 0) return false;
  // Only an entry of ours: anything else in its place is left to the writer,
  // which refuses it.
  if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  auto keys = ReadDesktopEntry(entry);
  const std::string removes = keys[kRemovesKey];
  // An entry of an older removal names no folder: it may be this one.
  if (!removes.empty() && NormalFolder(removes) != NormalFolder(folder)) return false;
  if (::unlink(entry.c_str()) != 0 && errno != ENOENT)
    throw EInOutError("Cannot erase file \"" + entry + "\". " + SysErrorMessage(errno));
  // Only a script in a private folder of ours: the entry may have been edited.
  const fs::path script = keys[kScriptKey];
  const fs::path parent = script.parent_path();
  const std::string state = StateFolder();
  if (script.is_absolute() && script.filename() == "uninstall2.bat" && !state.empty() &&
      NormalFolder(parent.parent_path().string()) == NormalFolder(state) &&
      parent.filename().string().rfind(kPendingRemovalPrefix, 0) == 0 && ::lstat(parent.c_str(), &st) == 0 &&
      S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()) {
    if (::lstat(script.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(script.c_str());
    ::rmdir(parent.c_str());
  }
  return true;
}
}  // namespace

// After -c and its text, sh binds the next argument to $0 and the one after it to $1. So script
// must stand before entry in the list; swapped, the shell would delete the script and run the
// entry. As rm -f succeeds on a missing file, an entry that is already gone does not stop the
// script.
std::vector<std::string> RunOnceCommand(const std::string &entry, const std::string &script) {
  // The entry goes first, as the log-on's own run-once list forgets a command
  // before it runs it; a user who cannot remove it (another user's session
  // meeting a system-wide entry) runs nothing. The paths are arguments, never
  // part of the shell text.
  return {"/bin/sh", "-c", "rm -f -- \"$1\" || exit 0; exec /bin/sh \"$0\"", script, entry};
}

std::string WriteRunOnce(const std::string &name, const std::string &script, const std::string &removes) {
  std::string entry = RunOnceEntryPath(name);
  if (entry.empty()) throw Exception("No folder for log-on entries");
  // A removal of another folder waits there: both run at the log-on. Anything
  // else under the name is refused by the writer below.
  if (IsOwnFile(entry)) {
    std::string suffix = fs::path(script).parent_path().filename().string();
    if (suffix.rfind(kPendingRemovalPrefix, 0) == 0) suffix.erase(0, std::strlen(kPendingRemovalPrefix));
    if (suffix.empty()) suffix = "next";
    entry = entry.substr(0, entry.size() - std::strlen(".desktop")) + "-" + suffix + ".desktop";
  }
  ForceFolders(fs::path(entry).parent_path().string());
  std::string exec;
  for (const std::string &argument : RunOnceCommand(entry, script)) {
    if (!exec.empty()) exec += ' ';
    exec += QuoteDesktopExecArgument(argument);
  }
  const std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=" +
      EscapeDesktopString(name) + kRunOnceSuffix +
      "\n"
      "Exec=" +
      exec +
      "\n"
      "NoDisplay=true\n"
      "Terminal=false\n" +
      std::string(kScriptKey) + "=" + EscapeDesktopString(script) + "\n" +
      (removes.empty() ? std::string() : std::string(kRemovesKey) + "=" + EscapeDesktopString(removes) + "\n");
  WriteFileReplacing(entry, text, 0644);
  return entry;
}

std::string MakePendingRemovalFolder() {
  const std::string state = StateFolder();
  if (state.empty() || !ForceFolders(state, 0700)) throw EInOutError("Unable to create directory " + state);
  return MakePrivateFolder(state, kPendingRemovalPrefix);
}

bool CancelPendingRemoval(const std::string &name, const std::string &folder) {
  bool cancelled = false;
  for (const std::string &entry : RunOnceEntries(name))
    if (CancelRunOnceEntry(entry, folder)) cancelled = true;
  return cancelled;
}
