/*
 * Turns folder numbers into paths and writes the desktop entries, program group and log-on entry
 * an installer needs, and moves paths to the trash. CreateShellLink resolves a folder through
 * GetSpecialFolder, builds the text with DesktopEntryText and writes it; the two shortcut
 * functions wrap it and turn exceptions into -1. WriteRunOnce takes its command from
 * RunOnceCommand and quotes each argument the same way as a link target. Failures come back as an
 * empty string, false or -1, except from CreateShellLink and WriteRunOnce, which throw. No state
 * is kept between calls.
 */
#include "USetupTools.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

std::string DesktopFolder() {
  // GetEnvVar gives an empty string both for an unset and for an empty variable, so either case
  // falls through to the toolkit's lookup and then to the home folder.
  const std::string fromEnv = GetEnvVar("XDG_DESKTOP_DIR");
  if (!fromEnv.empty()) return fromEnv;
  const QString located = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  if (!located.isEmpty()) return located.toStdString();
  const std::string home = HomeFolder();
  return home.empty() ? std::string() : home + "/Desktop";
}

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

std::string DesktopEntryText(const std::string &target, const std::string &displayName) {
  const std::string &name = displayName;
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=" +
         EscapeDesktopString(name) +
         "\n"
         "Exec=" +
         QuoteDesktopExecArgument(target) +
         "\n"
         "Terminal=false\n";
}

void CreateShellLink(const std::string &target, const std::string &linkName, int csidl) {
  const std::string folder = GetSpecialFolder(csidl);
  // Without this check an empty folder would leave "/" plus the link name, a path in the root
  // folder.
  if (folder.empty()) throw Exception("No folder for links of kind " + IntToStr(csidl));
  const std::string file = folder + "/" + LinkFileName(linkName);
  std::string display = linkName;
  // Only the part after the last "\" is shown to the user: "Group\App" is written to
  // Group/App.desktop but displayed as "App".
  const auto slash = display.find_last_of('\\');
  if (slash != std::string::npos) display = display.substr(slash + 1);
  // Mode 0755, so desktops trust it.
  WriteFileReplacing(file, DesktopEntryText(target, display), 0755);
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

int CreateProgramsShortcut(const std::string &target, const std::string &linkName) {
  try {
    CreateShellLink(target, linkName, CSIDL_PROGRAMS);
    return 0;
  } catch (...) {
    return -1;
  }
}

int CreateDesktopShortcut(const std::string &target, const std::string &linkName) {
  try {
    CreateShellLink(target, linkName, CSIDL_DESKTOP);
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

void WriteRunOnce(const std::string &name, const std::string &script) {
  const std::string entry = RunOnceEntryPath(name);
  if (entry.empty()) throw Exception("No folder for log-on entries");
  ForceFolders(fs::path(entry).parent_path().string());
  std::string exec;
  // Each argument is quoted on its own and joined by single spaces, so the shell text stays one
  // argument despite its spaces, and its $0 and $1 reach sh unexpanded.
  for (const std::string &argument : RunOnceCommand(entry, script)) {
    if (!exec.empty()) exec += ' ';
    exec += QuoteDesktopExecArgument(argument);
  }
  const std::string text =
      "[Desktop Entry]\n"
      "Type=Application\n"
      "Version=1.0\n"
      "Name=" +
      EscapeDesktopString(name) +
      " (run once)\n"
      "Exec=" +
      exec +
      "\n"
      "NoDisplay=true\n"
      "Terminal=false\n";
  WriteFileReplacing(entry, text, 0644);
}
