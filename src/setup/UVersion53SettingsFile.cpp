#include "UVersion53SettingsFile.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "UTools.h"
#include "ZelUtilities.h"

int TSettingsFile::Open(const std::string &folder) {
  folder_ = AddBackslash(Trim(folder));
  const std::string file = folder_ + "D8.DAT";
  if (!FileExists(file)) return -1;
  Load(file);
  return 0;
}

int TSettingsFile::Load(const std::string &fileName) {
  try {
    if (!FileExists(fileName)) throw Exception("Error finding file of settings " + fileName);
    std::string source = fileName;
    if (FileSizeOf(fileName) == 0) {
      const std::string backup = fileName + ".BAK";
      if (!FileExists(backup))
        throw Exception(
            "Parameter file is damaged, unable to continue application. Please reinstall this software");
      source = backup;
    }
    // The old program opened the file without sharing; a reader here needs no
    // lock, since nothing of this program writes the file.
    std::unique_ptr<std::FILE, int (*)(std::FILE *)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!in) throw EInOutError(source + ": " + SysErrorMessage(errno));
    std::array<std::uint8_t, kRecordSize> buffer = Record;
    const std::size_t got = std::fread(buffer.data(), 1, buffer.size(), in.get());
    if (got < buffer.size() && std::ferror(in.get()))
      throw EInOutError(source + ": " + SysErrorMessage(errno));
    // A file that ends early leaves the fields it does not reach as they were.
    for (std::size_t i = 0; i < got; ++i) Record[i] = buffer[i];
  } catch (const std::exception &e) {
    throw Exception(e.what());
  }
  return 0;
}
