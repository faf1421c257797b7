#pragma once
// Where an installation goes, chosen by who runs the program: root installs
// for every user of the machine, anyone else for themselves, with no root
// needed. Each folder can be moved by an environment variable (tests). Paths
// come without a trailing "/"; empty when no home folder can be found.
#include <string>

bool RunsAsRoot();
// $HOME when it is a full path, else the password database's entry.
std::string HomeFolder();

// Root: /opt. Others: $HOME/.local/opt. Moved by VIMORA_PROGRAM_FILES.
std::string ProgramFilesFolder();
// Root: /var/lib. Others: $XDG_DATA_HOME (~/.local/share). Moved by
// VIMORA_COMMON_APPDATA.
std::string CommonAppDataFolder();
// Root: /usr/local/share/applications. Others: $XDG_DATA_HOME/applications.
// Moved by VIMORA_PROGRAMS_MENU.
std::string ProgramsMenuFolder();
// Where log-on autostart entries go. Root: /etc/xdg/autostart. Others:
// $XDG_CONFIG_HOME/autostart (~/.config/autostart). Moved by VIMORA_AUTOSTART.
std::string AutostartFolder();
// Where files wait that must outlive a boot (the temporary folder may be
// emptied then). Root: /var/lib. Others: $XDG_STATE_HOME (~/.local/state).
// Moved by VIMORA_STATE.
std::string StateFolder();
// $XDG_DATA_HOME (~/.local/share).
std::string UserDataFolder();
// $XDG_CONFIG_HOME (~/.config).
std::string UserConfigFolder();

// True when path could be created as a folder by this user: the nearest part
// of it that exists is a folder this user may write into. Creates nothing.
bool CanCreateFolder(const std::string &path);
