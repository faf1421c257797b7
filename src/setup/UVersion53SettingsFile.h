#pragma once
// Reader of the previous generation's settings file "D8.DAT": one record of 613
// bytes without a header; the installer takes the old language from it.
#include <array>
#include <cstdint>
#include <string>

class TSettings {
 public:
  static constexpr std::size_t kRecordSize = 613;
  static constexpr std::size_t kLanguageOffset = 351;

  // The record as read; zero until a file is read, and beyond the end of a
  // file that was shorter.
  std::array<std::uint8_t, kRecordSize> Record{};
  // Field 23: the old installation's language number (44 English, 49 German).
  std::uint8_t Language() const { return Record[kLanguageOffset]; }
};

class TSettingsFile : public TSettings {
 public:
  // Trims the folder, gives it a trailing "/" and keeps it. 0 when it holds
  // "D8.DAT" (then read with Load, whose exceptions pass on), -1 otherwise.
  int Open(const std::string &folder);
  // Reads the record from the file (or from fileName + ".BAK" when the file is
  // empty); 0. Exception when the file is missing, empty without a backup, or
  // cannot be read.
  int Load(const std::string &fileName);

  const std::string &Folder() const { return folder_; }

 private:
  std::string folder_;
};
