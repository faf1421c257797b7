#pragma once
// The C library's locale of a user (de_DE.UTF-8, tr_TR.UTF-8, de_DE.ISO-8859-1
// ...) for the length of a test, as the application object sets it from the
// environment. The locale is made with localedef into a folder of this test
// program (no system change); a machine without localedef or the locale's
// source gives available() false, and the test skips with reason().
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "TestSupport.h"

namespace testsupport {

class ScopedLocale {
 public:
  // name: "<language>_<TERRITORY>.<charset>", e.g. "de_DE.ISO-8859-1".
  explicit ScopedLocale(const std::string &name) : name_(name) {
    const char *current = std::setlocale(LC_ALL, nullptr);
    previous_ = current ? current : "C";
    if (const char *path = std::getenv("LOCPATH")) previousPath_ = path;
    const std::string folder = Made(name);
    if (folder.empty()) return;
    ::setenv("LOCPATH", folder.c_str(), 1);
    available_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    if (!available_) Restore();
  }
  ~ScopedLocale() {
    if (available_) Restore();
  }
  ScopedLocale(const ScopedLocale &) = delete;
  ScopedLocale &operator=(const ScopedLocale &) = delete;

  bool available() const { return available_; }
  std::string reason() const { return "the locale " + name_ + " cannot be made here (localedef and its sources)"; }

 private:
  void Restore() {
    if (previousPath_)
      ::setenv("LOCPATH", previousPath_->c_str(), 1);
    else
      ::unsetenv("LOCPATH");
    std::setlocale(LC_ALL, previous_.c_str());
  }

  // The folder that holds the made locale, "" when it cannot be made; made
  // once per test program and locale.
  static std::string Made(const std::string &name) {
    static const std::unique_ptr<TempDir> root = std::make_unique<TempDir>();
    static std::map<std::string, bool> made;
    const auto dot = name.find('.');
    if (dot == std::string::npos) return std::string();
    auto it = made.find(name);
    if (it == made.end()) {
      bool ok = false;
      try {
        // localedef exits 1 on mere warnings; whether setlocale takes it decides.
        const int rc = RunProgram("localedef", {"-i", name.substr(0, dot), "-f", name.substr(dot + 1),
                                                root->file(name)});
        ok = rc == 0 || rc == 1;
      } catch (...) {
      }
      it = made.emplace(name, ok).first;
    }
    return it->second ? root->str() : std::string();
  }

  std::string name_;
  std::string previous_;
  std::optional<std::string> previousPath_;
  bool available_ = false;
};

}  // namespace testsupport

// In a test: switches to the locale or skips the test.
#define VIMORA_USE_LOCALE(variable, name)           \
  ::testsupport::ScopedLocale variable(name);       \
  if (!variable.available()) GTEST_SKIP() << variable.reason()
