// What the browser remembers between runs, in $XDG_CONFIG_HOME/mosaro/browse.ini (else
// ~/.config/mosaro/browse.ini), section [browse]. A value that is missing or not understood keeps its
// default; the file is replaced atomically when it is written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "apps/mosaro-browse/show_fields.h"
#include "host/link/sort_order.h"
#include "host/result.h"

namespace browse {

struct FontChoice {
  std::string family;  // empty: the control's own font
  int points = 0;
  friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

struct Settings {
  int width = 900;
  int height = 640;
  LONG mode = 1;     // display mode 0 to 4
  LONG arrange = 1;  // 0 down the columns, 1 across the rows
  DWORD show_flags = kDefaultShowFlags;
  LONG size_percent = 100;  // 10 to 500
  host::SortOrder sort;
  std::string folder;  // the last folder shown; empty: none yet
  FontChoice font;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// The settings file's place.
std::string settings_path();

Settings parse_settings(std::string_view text);
std::string format_settings(const Settings& settings);

// Defaults when the file is missing or unreadable.
Settings load_settings(const std::string& path);
host::Result<void> save_settings(const std::string& path, const Settings& settings);

// "name", "date:desc" ...
std::string format_sort(host::SortOrder order);
std::optional<host::SortOrder> parse_sort(std::string_view text);
std::string_view sort_key_name(host::SortKey key);

}  // namespace browse
