// What the browser remembers between runs, in $XDG_CONFIG_HOME/mosaro/browse.ini (else
// ~/.config/mosaro/browse.ini), section [browse]: the window size, the view (display and arrange
// mode, shown fields, thumbnail size, sort order, font) and the last folder. A value that is missing
// or not understood keeps its default; the file is replaced atomically when it is written.
#pragma once

#include <string>
#include <string_view>

#include "control/show_flags.h"
#include "host/result.h"
#include "host/session/view_settings.h"

namespace browse {

// The view at first: thumbnails with name, size, date and dimensions.
host::ViewSettings default_view();

struct Settings {
  int width = 900;
  int height = 640;
  host::ViewSettings view = default_view();
  std::string folder;  // the last folder shown; empty: none yet
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings file's place.
std::string settings_path();

Settings parse_settings(std::string_view text);
std::string format_settings(const Settings& settings);

// Defaults when the file is missing or unreadable.
Settings load_settings(const std::string& path);
host::Result<void> save_settings(const std::string& path, const Settings& settings);

}  // namespace browse
