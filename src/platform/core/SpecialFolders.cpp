/*
 * Works out folder paths from the environment, the effective user and the home folder, reading
 * them anew on each call and caching nothing. The installation folders go through Choose, which
 * takes an override variable first, then the fixed path for root or the per-user path. An empty
 * string means "not found" and is handed on unchanged, so callers must test for it before
 * appending a name.
 */
#include "platform/core/SpecialFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {
// Relative paths do not count, as the desktop conventions say.
std::string FullPathFrom(const char *variable) {
  const char *value = std::getenv(variable);
  std::string path = value && *value == '/' ? value : "";
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string UnderHome(const std::string &sub) {
  const std::string home = HomeFolder();
  // Without a home the result stays empty; appending anyway would turn "/.config" into a folder at
  // the root of the file system.
  return home.empty() ? std::string() : home + sub;
}

std::string Choose(const char *variable, const char *forRoot, const std::string &forUser) {
  // The override is looked at before the user, so it moves the folder for root too.
  const std::string moved = FullPathFrom(variable);
  if (!moved.empty()) return moved;
  return RunsAsRoot() ? std::string(forRoot) : forUser;
}
}  // namespace

bool RunsAsRoot() {
  return ::geteuid() == 0;
}

std::string HomeFolder() {
  const std::string home = FullPathFrom("HOME");
  if (!home.empty()) return home;
  const passwd *pw = ::getpwuid(::geteuid());
  return pw && pw->pw_dir && *pw->pw_dir == '/' ? std::string(pw->pw_dir) : std::string();
}

std::string UserDataFolder() {
  const std::string data = FullPathFrom("XDG_DATA_HOME");
  return data.empty() ? UnderHome("/.local/share") : data;
}

std::string UserConfigFolder() {
  const std::string config = FullPathFrom("XDG_CONFIG_HOME");
  return config.empty() ? UnderHome("/.config") : config;
}

std::string ProgramFilesFolder() {
  return Choose("VIMORA_PROGRAM_FILES", "/opt", UnderHome("/.local/opt"));
}

std::string CommonAppDataFolder() {
  return Choose("VIMORA_COMMON_APPDATA", "/var/lib", UserDataFolder());
}

std::string ProgramsMenuFolder() {
  const std::string data = UserDataFolder();
  return Choose("VIMORA_PROGRAMS_MENU", "/usr/local/share/applications",
                data.empty() ? std::string() : data + "/applications");
}

std::string AutostartFolder() {
  const std::string config = UserConfigFolder();
  return Choose("VIMORA_AUTOSTART", "/etc/xdg/autostart", config.empty() ? std::string() : config + "/autostart");
}

std::string StateFolder() {
  const std::string state = FullPathFrom("XDG_STATE_HOME");
  return Choose("VIMORA_STATE", "/var/lib", state.empty() ? UnderHome("/.local/state") : state);
}

bool CanCreateFolder(const std::string &path) {
  if (path.empty() || path[0] != '/') return false;
  std::string part = path;
  for (;;) {
    struct stat st {};
    // The nearest existing part decides. For "/opt/a/b" with only "/opt" present, the loop tries
    // "/opt/a/b" and "/opt/a", then answers for "/opt". Both rights are needed: write to add an
    // entry, execute to reach it.
    if (::stat(part.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && ::access(part.c_str(), W_OK | X_OK) == 0;
    const auto slash = part.find_last_of('/');
    if (slash == std::string::npos) return false;
    part = slash == 0 ? std::string("/") : part.substr(0, slash);
  }
}
