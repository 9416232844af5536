// Shared helpers of the locale tests: a temporary folder and scoped environment settings.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/locale/conventions.h"
#include "platform/locale/locale_info.h"

namespace mosaro_test {

// Sets (or, with nullopt, unsets) an environment variable for the scope and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied into a string before the change, because setenv may overwrite or
    // free what getenv points to. A variable that was unset leaves old_ empty, so the destructor
    // unsets it again instead of leaving an empty value.
    if (const char* old = getenv(name)) old_ = old;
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
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  // Kept as a pointer, not a copy, so the name must outlive the scope.
  const char* name_;
  std::optional<std::string> old_;
};

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer. If it fails,
    // path_ stays empty and the destructor removes nothing.
    std::string tmpl = (std::filesystem::temp_directory_path() / "mosaro-locale-XXXXXX").string();
    path_ = mkdtemp(tmpl.data()) ? tmpl : std::string();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  // Binary mode lets CRLF text reach the disk unchanged. The temporary stream closes at the end of
  // its statement, before the path is returned.
  std::string Write(const std::string& relative, const std::string& text) const {
    std::filesystem::path p = std::filesystem::path(path_) / relative;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
  }

 private:
  std::string path_;
};

inline constexpr const char* kUsLocale = "en_US.UTF-8";

// Chooses the POSIX locale behind the default locales for the scope; clears SetLocaleInfo values.
class ScopedLocale {
 public:
  explicit ScopedLocale(const std::string& name) {
    ok_ = platform::SetLocaleOverride(name);
    platform::ResetUserLocaleInfo();
  }
  // Removes the override altogether rather than putting back an earlier name, so one scope must
  // end before the next one starts.
  ~ScopedLocale() {
    platform::SetLocaleOverride(std::nullopt);
    platform::ResetUserLocaleInfo();
  }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = false;
};

// ASSERT_TRUE returns from the enclosing function, so use this directly in a test body or another
// void function.
#define MOSARO_REQUIRE_LOCALE(scoped)                                                          \
  ASSERT_TRUE((scoped).ok()) << "the locale is not installed; scripts/setup generates en_US.UTF-8"

}  // namespace mosaro_test
