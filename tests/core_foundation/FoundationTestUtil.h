/*
 * Sets environment variables for the life of an object and restores them in its destructor. The
 * fixture relies on member order: the folder is made before the variables that point into it, and
 * they are restored before it goes.
 */
#pragma once
// Points both settings roots at a private folder for one test and puts the
// previous environment back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "TestSupport.h"

class ScopedEnv {
 public:
  ScopedEnv(const char *name, const std::optional<std::string> &value) : name_(name) {
    // Copied at once, because setenv may invalidate the pointer getenv returned.
    if (const char *old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

 private:
  // Only the pointer is kept, so the name must outlive the object, as a literal does.
  const char *name_;
  std::optional<std::string> old_;
};

class SettingsRootsTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  ScopedEnv user{"XDG_CONFIG_HOME", dir.file("config")};
  ScopedEnv system{"VIMORA_SYSTEM_CONFIG", dir.file("system")};
};

using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;
