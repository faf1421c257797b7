#pragma once
// The parameter record appended behind the program image, and the program's
// settings under its registry key.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#pragma pack(push, 1)
// A short text as stored: one length byte, then at most N - 1 characters.
template <std::size_t N>
struct ShortString {
  std::uint8_t length;
  char chars[N - 1];

  std::string str() const {
    std::size_t n = length < N - 1 ? length : N - 1;
    return std::string(chars, n);
  }
  void assign(const std::string &s) {
    std::size_t n = s.size() < N - 1 ? s.size() : N - 1;
    length = static_cast<std::uint8_t>(n);
    for (std::size_t i = 0; i < N - 1; ++i) chars[i] = i < n ? s[i] : '\0';
  }
};

// 440 bytes, little-endian, colours as 0x00BBGGRR.
struct TApplicationParameter {
  std::uint8_t BuildNumber;         // 0
  ShortString<103> ProductName;     // 1
  std::uint32_t MainColor;          // 104
  std::uint32_t GradientEndColor;   // 108
  std::uint32_t LetterColor;        // 112
  std::uint32_t PanelColor;         // 116
  std::uint32_t SelectionColor;     // 120
  std::uint32_t FontColor;          // 124
  ShortString<101> UpdateUrl;       // 128, scrambled in the file
  ShortString<101> PictureUrl;      // 229, scrambled in the file
  std::uint8_t Unused330;           // 330
  std::uint8_t Padding331;          // 331
  std::int32_t ArticleColumn;       // 332
  std::int32_t OwnBrand;            // 336
  ShortString<16> ProgramBaseName;  // 340
  std::uint8_t ResellerSwitch;      // 356
  std::uint8_t Reserved[83];        // 357
};
#pragma pack(pop)

static_assert(sizeof(TApplicationParameter) == 440);
static_assert(offsetof(TApplicationParameter, ProductName) == 1);
static_assert(offsetof(TApplicationParameter, MainColor) == 104);
static_assert(offsetof(TApplicationParameter, FontColor) == 124);
static_assert(offsetof(TApplicationParameter, UpdateUrl) == 128);
static_assert(offsetof(TApplicationParameter, PictureUrl) == 229);
static_assert(offsetof(TApplicationParameter, ArticleColumn) == 332);
static_assert(offsetof(TApplicationParameter, OwnBrand) == 336);
static_assert(offsetof(TApplicationParameter, ProgramBaseName) == 340);
static_assert(offsetof(TApplicationParameter, ResellerSwitch) == 356);
static_assert(offsetof(TApplicationParameter, Reserved) == 357);

inline constexpr std::size_t kParameterRecordSize = sizeof(TApplicationParameter);

// ---- the record ------------------------------------------------------------------

// Reads the record at offset of the file (the running program's own file behind its
// bare image), restores the two addresses to plain text and sets the settings key
// from the product name. A missing file or one too short throws EInOutError with
// the file system's error text.
void ReadParamRecord(const std::string &fileName, std::int64_t offset, TApplicationParameter &record);
// The same for a file that holds nothing but one record ("params.rec").
void ReadParamFile(const std::string &fileName, TApplicationParameter &record);

// The record as stored: a plain record with its two addresses scrambled.
std::array<unsigned char, kParameterRecordSize> EncodeParamRecord(const TApplicationParameter &plain);
// The plain record from stored bytes (the inverse of EncodeParamRecord).
TApplicationParameter DecodeParamRecord(const std::array<unsigned char, kParameterRecordSize> &stored);
// The plain record of this build's defaults (the build settings' kParam* values).
TApplicationParameter DefaultParameterRecord();

// Why a product name (as a file name, UTF-8) cannot name the program's folders:
// empty, ".", "..", a path separator or a control character; empty when it can.
std::string ProductNameFault(const std::string &productName);

// ---- the program's settings (HKEY_CURRENT_USER) -------------------------------------

// "\Software\" + product name, cut to 110 characters. Until a record is read it
// is the one of the build's default product name.
std::string SettingsKey();
// Sets the key as reading a record with this product name does.
void SetSettingsKeyFor(const std::string &productName);

// Empty when the key or the value is missing, or on any error.
std::string ReadSetting(const std::string &name);
// The same value of the program's key under HKEY_LOCAL_MACHINE, where an
// install for every user of the machine leaves its folders; empty likewise.
std::string ReadMachineSetting(const std::string &name);
// An integer value that is not 0; false when missing, not an integer, or on any error.
bool ReadSettingBool(const std::string &name);
// Create the key when missing; ERegistryException when the key cannot be opened
// or created or the value cannot be written.
void WriteSetting(const std::string &name, const std::string &value);
void WriteSettingBool(const std::string &name, bool value);
// Several text values in one write: another running copy, a kill or a full
// disk leaves all of them or none.
void WriteSettings(const std::vector<std::pair<std::string, std::string>> &values);
// Changes a text value against what the settings file holds, under its lock (see
// TRegistry::UpdateString): for lists that another running copy may change too.
// change may run twice (once to see whether anything changes); it keeps no state.
// All three leave out a write of the value that the file holds already.
void UpdateSetting(const std::string &name,
                   const std::function<std::string(const std::string *current)> &change);
