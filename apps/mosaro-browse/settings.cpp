#include "apps/mosaro-browse/settings.h"

#include <array>
#include <charconv>
#include <cstdlib>

#include "apps/mosaro-browse/atomic_file.h"
#include "platform/locale/ini_file.h"

namespace browse {
namespace {

constexpr std::string_view kSection = "browse";
constexpr int kMinWindow = 200;
constexpr int kMaxWindow = 16384;

constexpr std::array<std::pair<host::SortKey, std::string_view>, 5> kSortKeys{{
    {host::SortKey::Name, "name"},
    {host::SortKey::Date, "date"},
    {host::SortKey::Size, "size"},
    {host::SortKey::Dimensions, "dimensions"},
    {host::SortKey::Folder, "folder"},
}};

std::optional<int> parse_int(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (err != std::errc() || end != text.data() + text.size() || value < low || value > high) return std::nullopt;
  return value;
}

template <class T, class Parse>
void read_into(const platform::IniFile& ini, std::string_view key, T& target, Parse parse) {
  const auto text = ini.Find(kSection, key);
  if (!text) return;
  if (auto value = parse(*text)) target = *value;
}

std::optional<FontChoice> parse_font(std::string_view text) {
  const auto comma = text.rfind(',');
  if (comma == std::string_view::npos || comma == 0) return std::nullopt;
  const auto points = parse_int(text.substr(comma + 1), 4, 96);
  if (!points) return std::nullopt;
  return FontChoice{std::string(text.substr(0, comma)), *points};
}

// A folder is kept only as an absolute path on one line.
std::optional<std::string> parse_folder(std::string_view text) {
  if (text.empty() || text.front() != '/' || text.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  return std::string(text);
}

}  // namespace

std::string settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/tmp") + "/.config";
  }
  return base + "/mosaro/browse.ini";
}

std::string_view sort_key_name(host::SortKey key) {
  for (const auto& [k, name] : kSortKeys) {
    if (k == key) return name;
  }
  return "name";
}

std::string format_sort(host::SortOrder order) {
  std::string out(sort_key_name(order.key));
  if (order.descending) out += ":desc";
  return out;
}

std::optional<host::SortOrder> parse_sort(std::string_view text) {
  host::SortOrder order;
  const auto colon = text.find(':');
  if (colon != std::string_view::npos) {
    const std::string_view direction = text.substr(colon + 1);
    if (direction == "desc") {
      order.descending = true;
    } else if (direction != "asc") {
      return std::nullopt;
    }
    text = text.substr(0, colon);
  }
  for (const auto& [key, name] : kSortKeys) {
    if (name == text) {
      order.key = key;
      return order;
    }
  }
  return std::nullopt;
}

namespace {

Settings settings_from(const platform::IniFile& ini) {
  Settings s;
  read_into(ini, "width", s.width, [](std::string_view v) { return parse_int(v, kMinWindow, kMaxWindow); });
  read_into(ini, "height", s.height, [](std::string_view v) { return parse_int(v, kMinWindow, kMaxWindow); });
  read_into(ini, "mode", s.mode, [](std::string_view v) { return parse_int(v, 0, 4); });
  read_into(ini, "arrange", s.arrange, [](std::string_view v) { return parse_int(v, 0, 1); });
  read_into(ini, "fields", s.show_flags, parse_show_flags);
  read_into(ini, "size", s.size_percent, [](std::string_view v) { return parse_int(v, 10, 500); });
  read_into(ini, "sort", s.sort, parse_sort);
  read_into(ini, "folder", s.folder, parse_folder);
  read_into(ini, "font", s.font, parse_font);
  return s;
}

}  // namespace

Settings parse_settings(std::string_view text) { return settings_from(platform::IniFile::Parse(text)); }

std::string format_settings(const Settings& s) {
  std::string out = "[browse]\n";
  const auto line = [&out](std::string_view key, const std::string& value) {
    out.append(key).append("=").append(value).append("\n");
  };
  line("width", std::to_string(s.width));
  line("height", std::to_string(s.height));
  line("mode", std::to_string(s.mode));
  line("arrange", std::to_string(s.arrange));
  line("fields", format_show_flags(s.show_flags));
  line("size", std::to_string(s.size_percent));
  line("sort", format_sort(s.sort));
  if (parse_folder(s.folder)) line("folder", s.folder);
  if (!s.font.family.empty() && s.font.family.find_first_of("\r\n") == std::string::npos) {
    line("font", s.font.family + "," + std::to_string(s.font.points));
  }
  return out;
}

Settings load_settings(const std::string& path) {
  const auto ini = platform::IniFile::Load(path);
  return ini ? settings_from(*ini) : Settings{};
}

host::Result<void> save_settings(const std::string& path, const Settings& settings) {
  return write_file_atomically(path, format_settings(settings));
}

}  // namespace browse
