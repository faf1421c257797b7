#include "platform/core/Registry.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unordered_map>

#include "platform/core/FileLock.h"
#include "platform/core/SafeFiles.h"

// File format, one root per file, lines ended by LF:
//   ; comment
//   [Software\Vimora]
//   DataPath=s:/home/shop/data/
//   Language=i:44
// Key paths, value names and texts escape every byte below 32 or above 126 and
// each of % = [ ] ; as %HH, so any byte string survives the trip. A value of
// another kind letter (a later program's) is kept as it stands.

namespace fs = std::filesystem;

namespace {

struct Value {
  std::string name;
  bool isInteger = false;
  std::string text;
  std::int32_t number = 0;
};

// Key paths and value names compare without regard to the case of a to z;
// this spelling of them finds them in the maps below.
std::string Folded(std::string_view s) {
  std::string out(s);
  for (char &c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// A file of tens of thousands of keys or values reads in one pass: each is
// found by its folded spelling, not by a scan of all before it.
struct Key {
  std::string path;  // normalised
  std::vector<Value> values;
  std::unordered_map<std::string, std::size_t> byName;
  // Values of a kind this program does not know (a later one wrote them):
  // folded name and the line as it stood, written back unchanged.
  std::vector<std::pair<std::string, std::string>> foreign;
};

struct Store {
  std::vector<Key> keys;
  std::unordered_map<std::string, std::size_t> byPath;
  bool damaged = false;    // lines we could not understand were dropped
  bool oversized = false;  // refused unread for its size (damaged too)
  bool refused = false;    // not a regular file: never read, never replaced
  int readError = 0;       // errno of a file that exists but cannot be read
};

// A settings file is a few kilobytes; anything this large is not one of ours
// and would be read whole at every call.
constexpr off_t kMaxStoreBytes = 1 << 20;

// The file a settings path stands for: a symlink is followed (also when its
// target does not exist yet), so that writes replace the target and not the link.
std::string ResolveLinks(const std::string &file) {
  fs::path p(file);
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::error_code ec;
    const fs::path target = fs::read_symlink(p, ec);
    if (ec) break;
    p = target.is_absolute() ? target : p.parent_path() / target;
  }
  return p.lexically_normal().string();
}

bool NeedsEscape(unsigned char c) {
  return c < 32 || c > 126 || c == '%' || c == '=' || c == '[' || c == ']' || c == ';';
}

std::string Escape(const std::string &s) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(s.size());
  for (unsigned char c : s) {
    if (NeedsEscape(c)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = HexDigit(s[i + 1]), lo = HexDigit(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

bool PathIsOrIsBelow(const std::string &path, const std::string &key) {
  if (key.empty()) return true;
  if (path.size() < key.size()) return false;
  if (!SameText(std::string_view(path).substr(0, key.size()), key)) return false;
  return path.size() == key.size() || path[key.size()] == '\\';
}

Key *FindKey(Store &store, const std::string &path) {
  const auto it = store.byPath.find(Folded(path));
  return it == store.byPath.end() ? nullptr : &store.keys[it->second];
}

// After keys were removed.
void ReindexKeys(Store &store) {
  store.byPath.clear();
  for (std::size_t i = 0; i < store.keys.size(); ++i) store.byPath.emplace(Folded(store.keys[i].path), i);
}

bool HasKey(const Store &store, const std::string &path) {
  if (path.empty()) return true;
  for (const Key &k : store.keys)
    if (PathIsOrIsBelow(k.path, path)) return true;
  return false;
}

// The key's path as first written, so CurrentPath does not depend on how the
// caller spelt it.
std::string StoredSpelling(Store &store, const std::string &path) {
  const Key *k = FindKey(store, path);
  return k ? k->path : path;
}
std::string StoredSpelling(const Store &store, const std::string &path) {
  return StoredSpelling(const_cast<Store &>(store), path);
}

Key &AddKey(Store &store, const std::string &path) {
  if (Key *k = FindKey(store, path)) return *k;
  store.byPath.emplace(Folded(path), store.keys.size());
  store.keys.push_back(Key{path, {}, {}, {}});
  return store.keys.back();
}

Value *FindValue(Key *key, const std::string &name) {
  if (!key) return nullptr;
  const auto it = key->byName.find(Folded(name));
  return it == key->byName.end() ? nullptr : &key->values[it->second];
}

// A value of ours under the name of a foreign one takes its place.
bool DropForeign(Key &key, const std::string &name) {
  return std::erase_if(key.foreign, [&](const auto &f) { return f.first == Folded(name); }) != 0;
}

// Sets the value of v's name (in v's spelling) or adds it.
void PutValue(Key &key, const Value &v) {
  DropForeign(key, v.name);
  if (Value *old = FindValue(&key, v.name)) {
    *old = v;
    return;
  }
  key.byName.emplace(Folded(v.name), key.values.size());
  key.values.push_back(v);
}

// After values were removed.
void ReindexValues(Key &key) {
  key.byName.clear();
  for (std::size_t i = 0; i < key.values.size(); ++i) key.byName.emplace(Folded(key.values[i].name), i);
}

void ParseLine(Store &store, Key *&current, std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line[0] == ';') return;
  if (line[0] == '[') {
    auto path =
        line.size() >= 2 && line.back() == ']' ? Unescape(line.substr(1, line.size() - 2)) : std::nullopt;
    if (!path) {
      store.damaged = true;
      current = nullptr;  // values of a damaged header belong to no key
      return;
    }
    current = &AddKey(store, NormalizeKeyPath(*path));
    return;
  }
  const std::size_t eq = line.find('=');
  if (!current || eq == std::string_view::npos || line.size() < eq + 3 || line[eq + 2] != ':') {
    store.damaged = true;
    return;
  }
  auto name = Unescape(line.substr(0, eq));
  const char type = line[eq + 1];
  if (name && type >= 'a' && type <= 'z' && type != 's' && type != 'i') {
    current->foreign.emplace_back(Folded(*name), std::string(line));
    return;
  }
  auto data = Unescape(line.substr(eq + 3));
  if (!name || !data || (type != 's' && type != 'i')) {
    store.damaged = true;
    return;
  }
  Value v;
  v.name = *name;
  if (type == 'i') {
    if (!TryStrToInt(*data, v.number) || data->empty() || (*data)[0] == ' ') {
      store.damaged = true;
      return;
    }
    v.isInteger = true;
  } else {
    v.text = *data;
  }
  PutValue(*current, v);
}

Store LoadStore(const std::string &file) {
  Store store;
  // Looked at before it is opened: opening a FIFO or a device could block the
  // start or have effects of its own.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) store.readError = errno;
    return store;
  }
  if (!S_ISREG(st.st_mode)) {
    store.refused = true;
    return store;
  }
  if (st.st_size > kMaxStoreBytes) {
    store.damaged = store.oversized = true;
    return store;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno != ENOENT && errno != ENOTDIR) store.readError = errno;
    return store;
  }
  // The path may have been swapped since the stat.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    store.refused = true;
    return store;
  }
  std::string bytes;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      store.readError = errno;
      break;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
    if (bytes.size() > static_cast<std::size_t>(kMaxStoreBytes)) {
      ::close(fd);
      store.damaged = store.oversized = true;
      return store;
    }
  }
  ::close(fd);
  if (store.readError) {
    Store failed;
    failed.readError = store.readError;
    return failed;
  }
  // Only a section line adds a key (and moves current), so current stays valid.
  Key *current = nullptr;
  std::size_t pos = 0;
  while (pos <= bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    ParseLine(store, current, std::string_view(bytes).substr(pos, end - pos));
    pos = end + 1;
  }
  return store;
}

std::string Serialise(const Store &store, HKEY root) {
  std::string out = root == HKEY_LOCAL_MACHINE ? "; vimora settings (HKEY_LOCAL_MACHINE)\n"
                                               : "; vimora settings (HKEY_CURRENT_USER)\n";
  for (const Key &k : store.keys) {
    out += '[' + Escape(k.path) + "]\n";
    for (const Value &v : k.values) {
      out += Escape(v.name);
      out += v.isInteger ? "=i:" + std::to_string(v.number) : "=s:" + Escape(v.text);
      out += '\n';
    }
    for (const auto &f : k.foreign) out += f.second + '\n';
  }
  return out;
}

// Writes the whole store through a temporary file in the same folder; returns
// errno on failure, 0 on success.
int SaveStore(const std::string &file, const Store &store, HKEY root) {
  const fs::path target(file);
  std::error_code ec;
  // The machine's settings are read by every user, whatever root's umask.
  if (!ForceFolders(target.parent_path().string())) return errno ? errno : EIO;
  if (store.damaged && !store.oversized) {
    // Keep what we could not read beside the new file rather than lose it.
    fs::copy_file(target, fs::path(file + ".damaged"), fs::copy_options::overwrite_existing, ec);
  }
  std::string tmpl = file + ".XXXXXX";
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  if (root == HKEY_LOCAL_MACHINE) ::fchmod(fd, 0644);
  const std::string bytes = Serialise(store, root);
  std::size_t done = 0;
  int err = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  // A file refused for its size is too large to copy cheaply: it moves aside
  // whole, just before the new one takes its place.
  if (!err && store.oversized && ::rename(file.c_str(), (file + ".damaged").c_str()) != 0) err = errno;
  if (!err && ::rename(tmpl.c_str(), file.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(tmpl.c_str());
    return err;
  }
  // The new file's bytes are on the disk (fsync above); now its name is too.
  // Without this a power cut could bring back the old settings.
  SyncFolderOf(file);
  return 0;
}

// Why the store's file cannot be written: errno, 0 when it can.
int StoreWriteError(const std::string &file) {
  const fs::path target(file);
  const fs::path folder = target.parent_path();
  if (!ForceFolders(folder.string())) {
    // The first missing part of the folder tells why it could not be made.
    fs::path missing = folder;
    struct stat st {};
    while (missing.has_parent_path() && missing != missing.parent_path() &&
           ::stat(missing.parent_path().c_str(), &st) != 0)
      missing = missing.parent_path();
    if (::stat(missing.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? EIO : ENOTDIR;
    if (::mkdir(missing.c_str(), 0700) != 0) return errno;
    ::rmdir(missing.c_str());
    return EIO;
  }
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  if (::access(file.c_str(), F_OK) == 0 && ::access(file.c_str(), W_OK) != 0) return errno;
  return 0;
}

bool CanWriteStore(const std::string &file) {
  return StoreWriteError(file) == 0;
}

std::string EnvOr(const char *name, const std::string &fallback) {
  const char *v = std::getenv(name);
  // Relative paths do not count, as the desktop conventions say.
  if (v && *v == '/') return v;
  return fallback;
}

// The store a reader sees: HKEY_LOCAL_MACHINE is the system file with this
// user's overlay laid over it (the overlay's keys and values win).
Store LoadRoot(HKEY root) {
  Store store = LoadStore(RegistryFileOf(root));
  if (root != HKEY_LOCAL_MACHINE) return store;
  const Store overlay = LoadStore(RegistryOverlayFile());
  if (!store.readError) store.readError = overlay.readError;
  store.refused = store.refused || overlay.refused;
  for (const Key &k : overlay.keys) {
    Key &into = AddKey(store, k.path);
    for (const Value &v : k.values) PutValue(into, v);
  }
  return store;
}

// A write that was killed leaves its temporary file "<file>.XXXXXX" beside the
// settings. Called with the store's lock held, which every writer holds while
// its own temporary file exists: any such file of ours is left over.
void RemoveLeftTemporaries(const std::string &file) {
  const fs::path target(file);
  const std::string base = target.filename().string();
  std::error_code ec;
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
      continue;
    if (!std::all_of(name.begin() + static_cast<std::ptrdiff_t>(base.size()) + 1, name.end(), [](char c) {
          return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        }))
      continue;
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
      ::unlink(it->path().c_str());
  }
}

template <typename Change>
void Modify(HKEY root, const std::string &what, Change change) {
  const std::string file = ResolveLinks(RegistryWriteFileOf(root));
  TFileLock lock(file);
  Store store = LoadStore(file);
  if (store.readError)
    throw ERegistryException("Failed to set data for '" + what + "': cannot read " + file + ": " +
                             SysErrorMessage(store.readError));
  if (store.refused)
    throw ERegistryException("Failed to set data for '" + what + "': " + file + " is not a regular file");
  // A value set to what the file already holds is not written: the start
  // stores its lists back every time, and a full disk must not stop it.
  if (!change(store)) return;
  if (lock.Held()) RemoveLeftTemporaries(file);
  if (int err = SaveStore(file, store, root))
    throw ERegistryException("Failed to set data for '" + what + "': cannot write " + file + ": " +
                             SysErrorMessage(err));
}

}  // namespace

std::string RegistryFileOf(HKEY root) {
  if (root == HKEY_LOCAL_MACHINE) return EnvOr("VIMORA_SYSTEM_CONFIG", "/etc/vimora") + "/hklm.reg";
  std::string home = EnvOr("HOME", "");
  if (home.empty()) {
    const passwd *pw = ::getpwuid(::geteuid());
    home = pw && pw->pw_dir && *pw->pw_dir == '/' ? pw->pw_dir : "/tmp";
  }
  return EnvOr("XDG_CONFIG_HOME", home + "/.config") + "/vimora/hkcu.reg";
}

std::string RegistryOverlayFile() {
  const std::string own = RegistryFileOf(HKEY_CURRENT_USER);
  return own.substr(0, own.find_last_of('/') + 1) + "hklm-overlay.reg";
}

int RegistryWriteError(HKEY root) {
  return StoreWriteError(ResolveLinks(RegistryWriteFileOf(root)));
}

std::string RegistryWriteFileOf(HKEY root) {
  const std::string file = RegistryFileOf(root);
  if (root != HKEY_LOCAL_MACHINE || CanWriteStore(file)) return file;
  return RegistryOverlayFile();
}

std::string NormalizeKeyPath(const std::string &path) {
  std::string out;
  for (char c : path) {
    if (c == '\\' && (out.empty() || out.back() == '\\')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string TRegistry::Resolve(const std::string &key) const {
  if (!key.empty() && key[0] == '\\') return NormalizeKeyPath(key);
  if (open_ && openRoot_ == RootKey && !path_.empty()) return NormalizeKeyPath(path_ + "\\" + key);
  return NormalizeKeyPath(key);
}

bool TRegistry::OpenKey(const std::string &key, bool canCreate) {
  const std::string path = Resolve(key);
  const HKEY root = RootKey;
  CloseKey();
  Store store = LoadRoot(root);
  if (store.readError || store.refused) return false;
  const bool exists = HasKey(store, path);
  if (!exists && !canCreate) return false;
  if (!CanWriteStore(ResolveLinks(RegistryWriteFileOf(root)))) return false;
  if (!exists) {
    try {
      Modify(root, path, [&](Store &s) {
        if (HasKey(s, path)) return false;
        AddKey(s, path);
        return true;
      });
    } catch (const ERegistryException &) {
      return false;
    }
  }
  open_ = true;
  readOnly_ = false;
  openRoot_ = root;
  path_ = StoredSpelling(store, path);
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string &key) {
  const std::string path = Resolve(key);
  const HKEY root = RootKey;
  CloseKey();
  const Store store = LoadRoot(root);
  if (!HasKey(store, path)) return false;
  open_ = true;
  readOnly_ = true;
  openRoot_ = root;
  path_ = StoredSpelling(store, path);
  return true;
}

void TRegistry::CloseKey() {
  open_ = false;
  readOnly_ = false;
  path_.clear();
}

bool TRegistry::KeyExists(const std::string &key) const {
  return HasKey(LoadRoot(RootKey), Resolve(key));
}

bool TRegistry::DeleteKey(const std::string &key) {
  const std::string path = Resolve(key);
  if (path.empty()) return false;
  bool removed = false;
  try {
    Modify(RootKey, path, [&](Store &s) {
      const auto before = s.keys.size();
      std::erase_if(s.keys, [&](const Key &k) { return PathIsOrIsBelow(k.path, path); });
      ReindexKeys(s);
      removed = s.keys.size() != before;
      return removed;
    });
  } catch (const ERegistryException &) {
    return false;
  }
  return removed;
}

bool TRegistry::ValueExists(const std::string &name) const {
  Store store = LoadRoot(OpenRoot());
  return FindValue(FindKey(store, path_), name) != nullptr;
}

std::string TRegistry::ReadString(const std::string &name) const {
  Store store = LoadRoot(OpenRoot());
  const Value *v = FindValue(FindKey(store, path_), name);
  if (!v) return std::string();
  if (v->isInteger) throw ERegistryException("Invalid data type for '" + name + "'");
  return v->text;
}

std::int32_t TRegistry::ReadInteger(const std::string &name) const {
  Store store = LoadRoot(OpenRoot());
  const Value *v = FindValue(FindKey(store, path_), name);
  if (!v || !v->isInteger) throw ERegistryException("Invalid data type for '" + name + "'");
  return v->number;
}

void TRegistry::WriteString(const std::string &name, const std::string &value) {
  WriteStrings({{name, value}});
}

void TRegistry::WriteStrings(const std::vector<std::pair<std::string, std::string>> &values) {
  if (values.empty()) return;
  const std::string &first = values.front().first;
  if (open_ && readOnly_)
    throw ERegistryException("Failed to set data for '" + first + "': key opened read-only");
  Modify(OpenRoot(), first, [&](Store &s) {
    Key &k = AddKey(s, path_);
    bool changed = false;
    for (const auto &[name, value] : values) {
      if (const Value *old = FindValue(&k, name); old && !old->isInteger && old->text == value) continue;
      Value v;
      v.name = name;
      v.text = value;
      PutValue(k, v);
      changed = true;
    }
    return changed;
  });
}

void TRegistry::WriteInteger(const std::string &name, std::int32_t value) {
  if (open_ && readOnly_)
    throw ERegistryException("Failed to set data for '" + name + "': key opened read-only");
  Modify(OpenRoot(), name, [&](Store &s) {
    Key &k = AddKey(s, path_);
    if (const Value *old = FindValue(&k, name); old && old->isInteger && old->number == value) return false;
    Value v;
    v.name = name;
    v.isInteger = true;
    v.number = value;
    PutValue(k, v);
    return true;
  });
}

void TRegistry::UpdateString(const std::string &name,
                             const std::function<std::string(const std::string *current)> &change) {
  if (open_ && readOnly_)
    throw ERegistryException("Failed to set data for '" + name + "': key opened read-only");
  Modify(OpenRoot(), name, [&](Store &s) {
    Key &k = AddKey(s, path_);
    Value *old = FindValue(&k, name);
    const std::string *current = old && !old->isInteger ? &old->text : nullptr;
    Value v;
    v.name = name;
    v.text = change(current);
    if (current && *current == v.text) return false;
    PutValue(k, v);
    return true;
  });
}

bool TRegistry::DeleteValue(const std::string &name) {
  if (open_ && readOnly_) return false;
  bool removed = false;
  try {
    Modify(OpenRoot(), name, [&](Store &s) {
      Key *k = FindKey(s, path_);
      if (!k) return false;
      const auto before = k->values.size();
      std::erase_if(k->values, [&](const Value &v) { return SameText(v.name, name); });
      ReindexValues(*k);
      removed = DropForeign(*k, name) || k->values.size() != before;
      return removed;
    });
  } catch (const ERegistryException &) {
    return false;
  }
  return removed;
}

std::vector<std::string> TRegistry::GetValueNames() const {
  Store store = LoadRoot(OpenRoot());
  std::vector<std::string> names;
  if (const Key *k = FindKey(store, path_))
    for (const Value &v : k->values) names.push_back(v.name);
  return names;
}
