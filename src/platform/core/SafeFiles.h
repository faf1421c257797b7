#pragma once
// Creating files in folders that another user may write: nothing is followed
// through a symlink, nothing is written into a file someone else placed.
// Every failure is an EInOutError naming the file.
#include <string>

// Creates a new file (O_CREAT|O_EXCL, so a symlink or any file already under
// the name is an error) and returns its descriptor, open for writing.
int CreateNewFile(const std::string &path, unsigned mode);

// Creates the part file of a copy that is renamed into place at the end, and
// holds an exclusive lock (flock) on it while the descriptor stays open. A part
// file under the name that no running copy holds, a regular file of this user
// (what a killed copy leaves), is removed first; a held one, a symlink or any
// other file is an error. The descriptor is open for reading and writing.
int CreatePartFile(const std::string &path, unsigned mode);

// Empties the file and gives it a new modification time, creating it when
// missing. A symlink, a non-regular file or a file of another owner in its
// place is an error.
void TouchOwnFile(const std::string &path);

// Fails when path names a symlink, something that is not a regular file, or a
// file of another owner; a missing path is fine. For names about to be
// replaced by a rename.
void CheckReplaceable(const std::string &path);

// Writes every byte to fd; false on any failure (errno tells which).
bool WriteWhole(int fd, const char *data, std::size_t size);

// Makes a rename or creation in path's folder survive a power cut: fsync of
// the folder. False when that failed (some file systems cannot sync folders).
bool SyncFolderOf(const std::string &path);

// Writes bytes into path through a new file beside it ("<path>.XXXXXX"),
// flushed and renamed over path, the folder synced, with the given mode.
// CheckReplaceable first.
void WriteFileReplacing(const std::string &path, const std::string &bytes, unsigned mode);

// A new private folder (mode 0700) "<parent><prefix>XXXXXX"; its path with a
// trailing "/".
std::string MakePrivateFolder(const std::string &parent, const std::string &prefix);

// A folder with all missing parents, each made with exactly mode (whatever the
// umask: an install by root serves every user). True when path is a folder then.
bool ForceFolders(const std::string &path, unsigned mode = 0755);
