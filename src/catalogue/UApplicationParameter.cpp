/*
 * Loads and stores the fixed-size parameter record and keeps the program's settings under a
 * registry key named after the record's product. Reading a record ends by switching the shared key
 * path to its product name, so settings read before that come from the default product's key. The
 * read functions turn errors into an empty or false result. The write functions first compare with
 * what is stored, return if nothing changes, and otherwise throw when the key cannot be opened.
 */
#include "UApplicationParameter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "UTools.h"
#include "build_config.h"
#include "platform/core/Registry.h"

namespace {

// Built at first use and handed out by reference, so that SetSettingsKeyFor can replace it in
// place.
std::string &KeyPath() {
  static std::string key = [] {
    std::string k = std::string("\\Software\\") + build_config::kParamProductName;
    // The prefix takes 10 of the 110 characters, which leaves 100 for the name. SetSettingsKeyFor
    // makes the same cut, so both agree on the key of one product.
    return k.substr(0, 110);
  }();
  return key;
}

// Both addresses are stored as K - c per character; the length byte is plain.
void ScrambleAddress(ShortString<101> &field) {
  // The length byte may come from a file and claim up to 255, but chars holds 100. Bytes behind
  // the text stay as they are.
  const std::size_t n = field.length < sizeof field.chars ? field.length : sizeof field.chars;
  const std::string plain = ComplementChars(std::string(field.chars, n));
  std::memcpy(field.chars, plain.data(), n);
}

void ReadRecordAt(const std::string &fileName, std::int64_t offset, TApplicationParameter &record) {
  if (offset < 0) throw EInOutError(fileName + ": " + SysErrorMessage(EINVAL));
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw EInOutError(fileName + ": " + SysErrorMessage(errno));
  std::array<unsigned char, kParameterRecordSize> bytes{};
  std::size_t done = 0;
  int err = 0;
  // pread may deliver less than asked, so the loop goes on from done until the record is full; 0
  // bytes mean that the file ended.
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved before close, which may change errno.
      err = errno;
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (err) throw EInOutError(fileName + ": " + SysErrorMessage(err));
  if (done < bytes.size()) throw EInOutError(fileName + ": Reached end of file");
  // record is first touched here, so a failed read leaves the caller's record and the settings key
  // unchanged.
  record = DecodeParamRecord(bytes);
  SetSettingsKeyFor(record.ProductName.str());
}

}  // namespace

void ReadParamRecord(const std::string &fileName, std::int64_t offset, TApplicationParameter &record) {
  ReadRecordAt(fileName, offset, record);
}

void ReadParamFile(const std::string &fileName, TApplicationParameter &record) {
  ReadRecordAt(fileName, 0, record);
}

std::array<unsigned char, kParameterRecordSize> EncodeParamRecord(const TApplicationParameter &plain) {
  TApplicationParameter r = plain;
  ScrambleAddress(r.UpdateUrl);
  ScrambleAddress(r.PictureUrl);
  std::array<unsigned char, kParameterRecordSize> out{};
  // Copies the packed struct as it lies in memory, so its field order and sizes are the file
  // format.
  std::memcpy(out.data(), &r, out.size());
  return out;
}

TApplicationParameter DecodeParamRecord(const std::array<unsigned char, kParameterRecordSize> &stored) {
  TApplicationParameter r;
  std::memcpy(&r, stored.data(), stored.size());
  // The mapping is its own inverse.
  ScrambleAddress(r.UpdateUrl);
  ScrambleAddress(r.PictureUrl);
  return r;
}

TApplicationParameter DefaultParameterRecord() {
  TApplicationParameter r;
  // Clears the bytes that no line below sets, so that encoding the defaults gives the same record
  // each time.
  std::memset(&r, 0, sizeof r);
  r.BuildNumber = static_cast<std::uint8_t>(build_config::kParamBuildNumber);
  r.ProductName.assign(build_config::kParamProductName);
  r.MainColor = build_config::kParamMainColor;
  r.GradientEndColor = build_config::kParamGradientEndColor;
  r.LetterColor = build_config::kParamLetterColor;
  r.PanelColor = build_config::kParamPanelColor;
  r.SelectionColor = build_config::kParamSelectionColor;
  r.FontColor = build_config::kParamFontColor;
  r.UpdateUrl.assign(build_config::kParamUpdateUrl);
  r.PictureUrl.assign(build_config::kParamPictureUrl);
  r.ArticleColumn = build_config::kParamArticleColumn;
  r.OwnBrand = build_config::kParamOwnBrand;
  r.ProgramBaseName.assign(build_config::kParamProgramBaseName);
  r.ResellerSwitch = static_cast<std::uint8_t>(build_config::kParamResellerSwitch);
  return r;
}

std::string SettingsKey() {
  return KeyPath();
}

void SetSettingsKeyFor(const std::string &productName) {
  KeyPath() = (std::string("\\Software\\") + productName).substr(0, 110);
}

std::string ReadSetting(const std::string &name) {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(SettingsKey())) return reg.ReadString(name);
  } catch (const std::exception &) {
  }
  return std::string();
}

std::string ReadMachineSetting(const std::string &name) {
  try {
    return RegReadString(HKEY_LOCAL_MACHINE, SettingsKey(), name);
  } catch (const std::exception &) {
    return std::string();
  }
}

bool ReadSettingBool(const std::string &name) {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    // A stored 0 and a missing value look alike here; StoredInteger tells them apart.
    if (reg.OpenKeyReadOnly(SettingsKey()) && reg.ValueExists(name)) return reg.ReadInteger(name) != 0;
  } catch (const std::exception &) {
  }
  return false;
}

namespace {
// The value as the file holds it; null when it is missing, of the other type
// or cannot be read. A write of the value the file holds is left out: the start
// writes its lists back every time, and where nothing changes a read-only
// settings folder or a full disk must not stop it.
std::optional<std::string> StoredText(const std::string &name) {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(SettingsKey()) && reg.ValueExists(name)) return reg.ReadString(name);
  } catch (const std::exception &) {
  }
  return std::nullopt;
}

std::optional<std::int32_t> StoredInteger(const std::string &name) {
  try {
    TRegistry reg(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnly(SettingsKey()) && reg.ValueExists(name)) return reg.ReadInteger(name);
  } catch (const std::exception &) {
  }
  return std::nullopt;
}

TRegistry OpenSettingsForWriting(const std::string &name) {
  TRegistry reg(HKEY_CURRENT_USER);
  // A key we cannot open is a failed write, not a silent success.
  if (!reg.OpenKey(SettingsKey(), true)) {
    const int why = RegistryWriteError(HKEY_CURRENT_USER);
    throw ERegistryException("Failed to set data for '" + name + "': cannot open the registry key " +
                             SettingsKey() + " in " + RegistryFileOf(HKEY_CURRENT_USER) +
                             (why ? ": " + SysErrorMessage(why) : std::string()));
  }
  return reg;
}
}  // namespace

void WriteSetting(const std::string &name, const std::string &value) {
  // A missing value is nullopt and unequal to any text, so writing an empty string still creates
  // it.
  if (StoredText(name) == value) return;
  OpenSettingsForWriting(name).WriteString(name, value);
}

void WriteSettings(const std::vector<std::pair<std::string, std::string>> &values) {
  std::vector<std::pair<std::string, std::string>> changed;
  for (const auto &value : values)
    if (StoredText(value.first) != value.second) changed.push_back(value);
  if (changed.empty()) return;
  // The first name serves the error message alone; the write takes all changed values together.
  OpenSettingsForWriting(changed.front().first).WriteStrings(changed);
}

void WriteSettingBool(const std::string &name, bool value) {
  // Compares with the exact number: a stored 5 reads as true, yet writing true replaces it with 1.
  if (StoredInteger(name) == (value ? 1 : 0)) return;
  OpenSettingsForWriting(name).WriteInteger(name, value ? 1 : 0);
}

void UpdateSetting(const std::string &name,
                   const std::function<std::string(const std::string *current)> &change) {
  // change gets the value again under the lock when it is written after all.
  if (const auto stored = StoredText(name); stored && change(&*stored) == *stored) return;
  // Also reached when nothing is stored yet; change has then not run before.
  OpenSettingsForWriting(name).UpdateString(name, change);
}

std::string ProductNameFault(const std::string &productName) {
  bool control = false;
  // unsigned matters: as a signed char, a byte of a UTF-8 letter such as 0xC3 would be negative
  // and count as below 32.
  for (unsigned char c : productName)
    if (c < 32 || c == 127) control = true;
  // With a control character in it, the whole name is shown as a single "?", so that the character
  // does not reach the message.
  if (productName.empty() || productName == "." || productName == ".." || control ||
      productName.find_first_of("/\\") != std::string::npos)
    return "The product name \"" + (control ? std::string("?") : productName) +
           "\" cannot name the program's folders.";
  return std::string();
}
