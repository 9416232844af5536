/*
 * Creates the folder tree, then points the process environment at it; programs must be started
 * after construction to inherit these settings, and finish with the tree before destruction
 * deletes it.
 */
#include "test_home.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace e2e {

TestHome::TestHome() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mosaro-e2e-XXXXXX";
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
  // mkdtemp has replaced the X's in place, so pattern now holds the real name. path() builds on
  // root_, so this must come before the folders are made.
  root_ = pattern;
  for (const char* dir : {"home", "config", "data", "cache", "runtime"})
    std::filesystem::create_directory(path(dir));
  std::filesystem::permissions(path("runtime"), std::filesystem::perms::owner_all);
  const std::pair<const char*, std::string> vars[] = {
      {"HOME", path("home")},
      {"XDG_CONFIG_HOME", path("config")},
      {"XDG_DATA_HOME", path("data")},
      {"XDG_CACHE_HOME", path("cache")},
      {"XDG_RUNTIME_DIR", path("runtime")},
      {"MOSARO_REGISTRY", path("data/registry")},
      {"MOSARO_CATALOGUE", path("data/catalogue.db")},
      {"MOSARO_PROFILE", path("config/win.ini")},
      {"MOSARO_BROWSE_LAYOUT", layout_file()},
  };
  for (const auto& [name, value] : vars) setenv(name, value.c_str(), 1);
  // GTK peers and the programs must not look for a session bus or an accessibility bus of the real user.
  setenv("NO_AT_BRIDGE", "1", 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TestHome::~TestHome() {
  // Passing an error code makes a failed removal report here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace e2e
