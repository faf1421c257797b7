/*
 * Sandboxes the installer for tests and records what it tries to do outside that sandbox. SetUp
 * points environment variables at folders under one root, swaps the form's static handlers for
 * recorders and writes a distributable. A test then prepares files and settings, calls Open,
 * clicks buttons, and reads the disk or the recorded launches, waits and reboot command. TearDown
 * puts back the environment and the administrator check. The free functions build and take apart
 * the file contents the tests compare.
 */
#pragma once
// A private world for the installer: program files, common data, desktop,
// applications menu, trash and both settings roots inside one temp folder, a
// distributable put together from a small image, a record and the sample
// catalogue.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Seams.h"
#include "TestSupport.h"
#include "UApplicationParameter.h"
#include "UFormSetup.h"
#include "UTools.h"
#include "platform/core/CommandLine.h"

namespace setuptest {
namespace fs = std::filesystem;

using testsupport::ReadFileBytes;

inline void WriteAll(const std::string &path, const std::string &bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// Returns 0 when stat fails, so a missing path reads as mode 0. The mask drops the file type and
// keeps the permission, set-id and sticky bits.
inline unsigned ModeOf(const std::string &path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

// A final newline adds no empty line, but blank lines inside count: "a\n\nb\n" gives "a", "" and
// "b".
inline std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The same length and seed give the same bytes on every run. Unsigned arithmetic wraps, so
// overflow is well defined. With seed 3 the first state is 3310558080, and bits 16 to 23 of it
// give 0x53.
inline std::string Bytes(std::size_t n, unsigned seed) {
  std::string s(n, '\0');
  unsigned v = seed;
  for (auto &c : s) {
    v = v * 1103515245u + 12345u;
    c = static_cast<char>(v >> 16);
  }
  return s;
}

class SetupTest : public ::testing::Test {
 protected:
  // Also the offset of the record in the distributable; Open passes it to SetParameterRecord, so
  // both must use this one value.
  static constexpr std::int32_t kImageSize = 5000;
  static constexpr const char *kProduct = "Shop Catalogue";
  static constexpr const char *kBase = "VIMORA";

  void SetUp() override {
    // Must come before the first Env call, which joins its folder onto root.
    root = fs::path(dir.str());
    for (const char *d : {"opt", "varlib", "Desktop", "home", "data", "config", "system", "state", "tmp"})
      fs::create_directories(root / d);
    Env("VIMORA_PROGRAM_FILES", "opt");
    Env("VIMORA_COMMON_APPDATA", "varlib");
    Env("XDG_DESKTOP_DIR", "Desktop");
    Env("HOME", "home");
    Env("XDG_DATA_HOME", "data");
    Env("XDG_CONFIG_HOME", "config");
    Env("VIMORA_SYSTEM_CONFIG", "system");
    Env("VIMORA_PROGRAMS_MENU", "data/applications");
    Env("VIMORA_AUTOSTART", "config/autostart");
    Env("VIMORA_STATE", "state");
    Env("TMP", "tmp");
    savedAdmin = IsAdminHandler;
    IsAdminHandler = [] { return true; };
    TFormSetup::LaunchHandler = [this](const std::string &path) { launched.push_back(path); };
    TFormSetup::RebootHandler = [this](const std::vector<std::string> &command) {
      ++reboots;
      rebootCommand = command;
    };
    TFormSetup::ReplaceWaitHandler = [this](int ms) {
      waits.push_back(ms);
      // Receives the number of waits so far, 1 for the first, so a test can change something
      // during a chosen wait.
      if (onWait) onWait(static_cast<int>(waits.size()));
    };
    // The settings key as reading the record sets it (tests write settings first).
    SetSettingsKeyFor(kProduct);
    // A catalogue that opens: the installer refuses one that does not.
    catalogue = testsupport::ReadFileBytes(testsupport::SampleCatalogueDir() + "db61.zip");
    // Needs the catalogue bytes loaded above, since it appends them to the file.
    MakeDistributable(kProduct, kBase);
  }

  void TearDown() override {
    std::error_code ec;
    // Reads BatchPath while the form still exists; the error code keeps a failed clean-up from
    // throwing.
    if (form && !form->BatchPath.empty()) fs::remove_all(fs::path(form->BatchPath).parent_path(), ec);
    form.reset();
    ProgramFilePathHandler = nullptr;
    IsAdminHandler = savedAdmin;
    for (auto &[name, value] : savedEnv) {
      if (value.first)
        setenv(name.c_str(), value.second.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

  void Env(const char *name, const char *sub) {
    const char *old = std::getenv(name);
    // Only the first call for a name saves the old value, so a test may redirect a variable again
    // and TearDown still restores the original. The copy is made before setenv, which may
    // invalidate the pointer.
    if (!savedEnv.count(name)) savedEnv[name] = {old != nullptr, old ? old : ""};
    setenv(name, (root / sub).c_str(), 1);
  }

  TApplicationParameter Record(const std::string &product, const std::string &base) {
    TApplicationParameter r = DefaultParameterRecord();
    r.BuildNumber = 17;
    r.ProductName.assign(product);
    r.ProgramBaseName.assign(base);
    return r;
  }

  // image, record, catalogue archive bytes
  void MakeDistributable(const std::string &product, const std::string &base) {
    // A second call with another product overwrites the same file and reuses the catalogue.
    image = Bytes(kImageSize, 3);
    const auto rec = EncodeParamRecord(Record(product, base));
    record.assign(reinterpret_cast<const char *>(rec.data()), rec.size());
    distributable = (root / "dist" / "setup.bin").string();
    WriteAll(distributable, image + record + catalogue);
    const std::string path = distributable;
    ProgramFilePathHandler = [path] { return path; };
  }

  // Creates the window as the program block does and lets its set-up run.
  TFormSetup &Open(bool uninstall = false) {
    // The new window is built before the previous one is destroyed; references from an earlier
    // Open are dead afterwards.
    form = std::make_unique<TFormSetup>();
    form->SetParameterRecord(kImageSize);
    form->Uninstall = uninstall;
    form->show();
    clock.Advance(100);
    return *form;
  }

  // The closing slash lets tests append file names directly.
  std::string AppDir() const { return (root / "opt" / kProduct).string() + "/"; }
  std::string DataDir() const { return (root / "varlib" / kProduct).string() + "/"; }
  std::string Menu() const { return (root / "data" / "applications" / kProduct).string() + "/"; }

  testsupport::TempDir dir;
  fs::path root;
  seams::VirtualClock clock;
  seams::ScriptedMessages boxes;
  std::unique_ptr<TFormSetup> form;
  // The installed program is expected to equal image + record, without the catalogue.
  std::string image, record, catalogue, distributable;
  std::vector<std::string> launched;
  std::vector<int> waits;
  std::function<void(int)> onWait;
  // The program's own administrator check, which the fixture replaces.
  std::function<bool()> SavedAdminHandler() const { return savedAdmin; }
  int reboots = 0;
  std::vector<std::string> rebootCommand;

 private:
  // The flag tells a variable that was unset from one that was set but empty.
  std::map<std::string, std::pair<bool, std::string>> savedEnv;
  std::function<bool()> savedAdmin;
};

// The arguments of a desktop entry's Exec value (string escapes, then quoted
// or bare arguments, %% to %).
inline std::vector<std::string> ExecArguments(const std::string &entry) {
  std::string exec;
  // The last matching line wins; without one the result is empty.
  for (const auto &line : Lines(entry))
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
  std::string value;
  // String escapes are undone before quotes are read, so four backslashes inside quotes become two
  // here and one in the argument.
  for (std::size_t i = 0; i < exec.size(); ++i) {
    if (exec[i] == '\\' && i + 1 < exec.size()) {
      const char n = exec[++i];
      value += n == 'n' ? '\n' : n == 't' ? '\t' : n == 'r' ? '\r' : n == 's' ? ' ' : n;
    } else if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
      value += '%';
      ++i;
    } else {
      value += exec[i];
    }
  }
  std::vector<std::string> arguments;
  std::string arg;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const char c = value[i];
    // Inside quotes a backslash takes the next character literally, so an escaped quote does not
    // end the argument.
    if (quoted && c == '\\' && i + 1 < value.size()) {
      arg += value[++i];
    } else if (c == '"') {
      quoted = !quoted;
      // Marks an argument as begun even if nothing follows, so "" yields an empty argument while
      // repeated spaces yield none.
      any = true;
    } else if (c == ' ' && !quoted) {
      if (any) arguments.push_back(arg);
      arg.clear();
      any = false;
    } else {
      arg += c;
      any = true;
    }
  }
  // The last argument has no space after it to push it.
  if (any) arguments.push_back(arg);
  return arguments;
}

}  // namespace setuptest
