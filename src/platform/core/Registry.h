#pragma once
// Settings store in the shape of the Windows registry: two roots, key paths
// with "\" between their parts, string and integer values. Each root is one file
// of our own INI-like format (see Registry.cpp), rewritten whole through a
// temporary file and a rename, so a crash never leaves half a file.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/SysUtils.h"

enum HKEY : std::uint32_t {
  HKEY_CURRENT_USER = 0x80000001u,
  HKEY_LOCAL_MACHINE = 0x80000002u,
};

// Any failure to read or write a value that the caller has to hear about.
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// File that holds a root: HKEY_CURRENT_USER in $XDG_CONFIG_HOME/vimora/hkcu.reg
// (~/.config without the variable), HKEY_LOCAL_MACHINE in
// $VIMORA_SYSTEM_CONFIG/hklm.reg (/etc/vimora without it).
// A user who cannot write the HKEY_LOCAL_MACHINE file writes its values into an
// overlay of their own, RegistryOverlayFile() beside their HKEY_CURRENT_USER
// file; readers of HKEY_LOCAL_MACHINE see the overlay laid over the system file.
std::string RegistryFileOf(HKEY root);
std::string RegistryOverlayFile();
// The file that writes of this root go to now.
std::string RegistryWriteFileOf(HKEY root);
// Why that file cannot be written now (errno: a read-only or full file
// system, no right); 0 when it can.
int RegistryWriteError(HKEY root);

// Key path as stored: without leading, trailing or doubled "\".
std::string NormalizeKeyPath(const std::string &path);

class TRegistry {
 public:
  TRegistry() = default;
  explicit TRegistry(HKEY root) : RootKey(root) {}

  // Root of the next OpenKey; an open key keeps the root it was opened under.
  HKEY RootKey = HKEY_CURRENT_USER;

  // A path that starts with "\" is taken from the root; any other from the open
  // key (from the root when none is open). Opening closes the key open before.
  // Opens for reading and writing: false when the key is missing and canCreate is
  // false, or when the root's file cannot be written (no right, like a
  // non-administrator's HKEY_LOCAL_MACHINE) or the key cannot be created.
  bool OpenKey(const std::string &key, bool canCreate);
  // Opens for reading only; false when the key does not exist.
  bool OpenKeyReadOnly(const std::string &key);
  void CloseKey();
  bool KeyOpen() const { return open_; }
  // Normalised path of the open key; empty for the root.
  const std::string &CurrentPath() const { return path_; }

  bool KeyExists(const std::string &key) const;
  // Deletes the key with every key below it; false when there was none or the
  // file could not be written.
  bool DeleteKey(const std::string &key);

  // Values of the open key (of the root when none is open). Names compare
  // without regard to the case of a to z.
  bool ValueExists(const std::string &name) const;
  // Empty text when the value is missing; ERegistryException when it is an integer.
  std::string ReadString(const std::string &name) const;
  // ERegistryException when the value is missing or a text.
  std::int32_t ReadInteger(const std::string &name) const;
  // ERegistryException when the key is open read-only or the file cannot be written.
  void WriteString(const std::string &name, const std::string &value);
  // Several text values in one write of the file: another program, a kill or
  // a full disk leaves all of them or none. Errors as WriteString.
  void WriteStrings(const std::vector<std::pair<std::string, std::string>> &values);
  void WriteInteger(const std::string &name, std::int32_t value);
  // Read, change and write one text value under the store's lock, so that what
  // another program wrote meanwhile is the base of the change. change gets the
  // value as the file holds it (null when missing or not a text) and gives the
  // new text. Errors as WriteString.
  void UpdateString(const std::string &name,
                    const std::function<std::string(const std::string *current)> &change);
  // False when there was no such value or the file could not be written.
  bool DeleteValue(const std::string &name);
  std::vector<std::string> GetValueNames() const;

 private:
  std::string Resolve(const std::string &key) const;
  HKEY OpenRoot() const { return open_ ? openRoot_ : RootKey; }

  bool open_ = false;
  bool readOnly_ = false;
  HKEY openRoot_ = HKEY_CURRENT_USER;
  std::string path_;
};
