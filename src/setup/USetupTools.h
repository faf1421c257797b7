#pragma once
// Special folders, desktop links, the program group in the applications menu,
// the trash, environment variables. Links are freedesktop ".desktop" files.
// Paths are file-system bytes (UTF-8).
#include <string>
#include <vector>

// Folder numbers as the installer uses them.
inline constexpr int CSIDL_DESKTOP = 0;
inline constexpr int CSIDL_PROGRAMS = 2;
inline constexpr int CSIDL_COMMON_APPDATA = 35;
inline constexpr int CSIDL_PROGRAM_FILES = 38;

// Where each folder lies (without a trailing "/"):
//   0  desktop: $XDG_DESKTOP_DIR, else the desktop of the XDG user folders
//   2  applications menu, 35 common data, 38 programs: by who runs the program
//      (ProgramsMenuFolder, CommonAppDataFolder, ProgramFilesFolder)
// Empty for any other number or when the folder cannot be found.
std::string GetSpecialFolder(int csidl);

// Name of a link file: the link name with "\" as a folder separator, ".desktop"
// appended.
std::string LinkFileName(const std::string &linkName);
// Writes GetSpecialFolder(csidl) + "/" + LinkFileName(linkName), a desktop entry
// that runs target and shows icon (a full path; none when empty), mode 0755 so
// desktops trust it. The desktop folder is created when missing. Exception when
// the folder is unknown or the file cannot be written.
void CreateShellLink(const std::string &target, const std::string &linkName, int csidl,
                     const std::string &icon = std::string());
// The text of that desktop entry (displayName in UTF-8).
std::string DesktopEntryText(const std::string &target, const std::string &displayName,
                             const std::string &icon = std::string());
// Writes the program's icon (PNG) to path, through a new file renamed into place.
void WriteProgramIcon(const std::string &path);
// One Exec argument with the desktop-entry quoting rules, ready for the file.
std::string QuoteDesktopExecArgument(const std::string &argument);

// AddBackslash(programs folder) + AddBackslash(group), created with its parents;
// empty when that fails.
std::string CreateProgramGroup(const std::string &groupName);
// 0 when the link was written, -1 otherwise.
int CreateProgramsShortcut(const std::string &target, const std::string &linkName,
                           const std::string &icon = std::string());
int CreateDesktopShortcut(const std::string &target, const std::string &linkName,
                          const std::string &icon = std::string());
// Moves a file or folder into the trash, without asking; false when it is
// missing or cannot be moved.
bool DeleteToRecycleBin(const std::string &path);
// Empty when the variable is not set.
std::string GetEnvVar(const std::string &name);

// Run once at the next log-on: a freedesktop autostart entry (in
// AutostartFolder) named after name that removes itself, then runs the shell
// script, which removes the program folder removes (empty: none). Written by
// rename. An entry of name still waiting (one for another folder) stays: this
// one then gets a name of its own, after the script's private folder. Returns
// the entry's path.
std::string WriteRunOnce(const std::string &name, const std::string &script,
                         const std::string &removes = std::string());
// The entry's first name; further entries of name add a suffix to it.
std::string RunOnceEntryPath(const std::string &name);
// A new private folder for a removal script that waits for the next log-on,
// under StateFolder (a boot may empty the temporary folder); with a trailing "/".
std::string MakePendingRemovalFolder();
// Cancels the waiting removals of name that would remove folder or name no
// folder: their entries go, and their scripts with their private folders when
// they are where MakePendingRemovalFolder puts them. An entry that is no file
// of this user's is left alone. True when one was cancelled; EInOutError when
// an entry stays.
bool CancelPendingRemoval(const std::string &name, const std::string &folder);
// The entry's command as an argument list.
std::vector<std::string> RunOnceCommand(const std::string &entry, const std::string &script);
