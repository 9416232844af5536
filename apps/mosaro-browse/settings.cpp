/*
 * Turns the browser's settings into INI text and back, and finds, loads and saves the file that
 * holds them. Reading starts from a default Settings and overwrites one value at a time, so a bad
 * value costs only itself. Parsing and loading share settings_from, while saving formats the whole
 * text before handing it to the atomic writer. The keys and value syntax in settings_from and
 * format_settings must stay in step, or a saved value falls back to its default on the next start.
 */
#include "apps/mosaro-browse/settings.h"

#include <cstdlib>
#include <optional>

#include "apps/mosaro-browse/atomic_file.h"
#include "platform/locale/ini_file.h"

namespace browse {
namespace {

constexpr std::string_view kSection = "browse";
constexpr LONG kMinWindow = 200;
constexpr LONG kMaxWindow = 16384;
constexpr LONG kMinFontHeight = 6;
constexpr LONG kMaxFontHeight = 128;

// Drops the error of a failed parse, because read_into only needs to know whether there is a
// value.
template <class T>
std::optional<T> value_of(host::Result<T> result) {
  if (!result) return std::nullopt;
  return std::move(*result);
}

// A number outside low to high is refused, not clamped: a width of 100 leaves the default 900 in
// place, it does not become 200.
std::optional<LONG> bounded(std::string_view text, LONG low, LONG high) {
  return value_of(host::parse_bounded(text, low, high, "value"));
}

// "" (no text field shown) or the names of the shown fields.
std::optional<DWORD> text_fields(std::string_view text) {
  if (text.empty()) return DWORD{0};
  return value_of(host::parse_show_fields(text));
}

// "family,height" or "family,height,bold".
std::optional<host::FontChoice> font(std::string_view text) {
  // The height is taken after the last comma, so a family may itself contain commas: "A,B,12,bold"
  // first loses ",bold", then splits into family "A,B" and height 12. An empty family or a height
  // outside 6 to 128 rejects the whole font.
  host::FontChoice choice;
  if (text.ends_with(",bold")) {
    choice.bold = true;
    text.remove_suffix(5);
  }
  const auto comma = text.rfind(',');
  if (comma == std::string_view::npos || comma == 0) return std::nullopt;
  const auto height = bounded(text.substr(comma + 1), kMinFontHeight, kMaxFontHeight);
  if (!height) return std::nullopt;
  choice.family = std::string(text.substr(0, comma));
  choice.height = *height;
  return choice;
}

// A folder is kept only as an absolute path on one line.
bool storable_folder(std::string_view text) {
  return !text.empty() && text.front() == '/' && text.find_first_of("\r\n") == std::string_view::npos;
}

// A missing key and a value that parse refuses both leave target untouched, so target must already
// hold its default.
template <class T, class Parse>
void read_into(const platform::IniFile& ini, std::string_view key, T& target, Parse parse) {
  const auto text = ini.Find(kSection, key);
  if (!text) return;
  if (auto value = parse(*text)) target = *value;
}

Settings settings_from(const platform::IniFile& ini) {
  Settings s;
  host::ViewSettings& v = s.view;
  const auto window = [](std::string_view t) { return bounded(t, kMinWindow, kMaxWindow); };
  read_into(ini, "width", s.width, window);
  read_into(ini, "height", s.height, window);
  read_into(ini, "mode", v.display_mode, [](std::string_view t) { return bounded(t, 0, 4); });
  read_into(ini, "arrange", v.arrange_mode, [](std::string_view t) { return bounded(t, 0, 1); });
  // SHOW_THUMBS has a key of its own, so the flags are split before reading and joined afterwards.
  // An empty "fields" clears the text fields and still keeps the thumbnails; without either key
  // the default flags come back unchanged.
  DWORD fields = v.show_flags & ~SHOW_THUMBS;
  read_into(ini, "fields", fields, text_fields);
  LONG thumbnails = (v.show_flags & SHOW_THUMBS) ? 1 : 0;
  read_into(ini, "thumbnails", thumbnails, [](std::string_view t) { return bounded(t, 0, 1); });
  v.show_flags = (fields & ~SHOW_THUMBS) | (thumbnails ? SHOW_THUMBS : 0);
  read_into(ini, "size", v.size_percent, [](std::string_view t) { return bounded(t, 10, 500); });
  read_into(ini, "sort", v.sort, [](std::string_view t) { return value_of(host::parse_sort(t)); });
  read_into(ini, "date", v.date_taken, [](std::string_view t) { return value_of(host::parse_date_source(t)); });
  read_into(ini, "font", v.font, font);
  read_into(ini, "folder", s.folder, [](std::string_view t) {
    return storable_folder(t) ? std::optional<std::string>(t) : std::nullopt;
  });
  return s;
}

}  // namespace

host::ViewSettings default_view() {
  host::ViewSettings view;
  view.show_flags = SHOW_THUMBS | SHOW_NAME | SHOW_SIZE | SHOW_DATE | SHOW_DIMS;
  view.font = host::whole_lines_font();
  return view;
}

std::string settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  // A relative XDG_CONFIG_HOME is ignored, as if it were unset, so the file's place does not
  // depend on the working directory.
  if (config && config[0] == '/') {
    base = config;
  } else {
    const char* home = std::getenv("HOME");
    base = std::string(home && home[0] ? home : "/tmp") + "/.config";
  }
  return base + "/mosaro/browse.ini";
}

Settings parse_settings(std::string_view text) { return settings_from(platform::IniFile::Parse(text)); }

std::string format_settings(const Settings& s) {
  const host::ViewSettings& v = s.view;
  std::string out = "[browse]\n";
  const auto line = [&out](std::string_view key, const std::string& value) {
    out.append(key).append("=").append(value).append("\n");
  };
  line("width", std::to_string(s.width));
  line("height", std::to_string(s.height));
  line("mode", std::to_string(v.display_mode));
  line("arrange", std::to_string(v.arrange_mode));
  line("fields", host::show_field_names(v.show_flags & ~SHOW_THUMBS));
  line("thumbnails", (v.show_flags & SHOW_THUMBS) ? "1" : "0");
  line("size", std::to_string(v.size_percent));
  line("sort", host::sort_text(v.sort));
  line("date", host::date_source_text(v.date_taken));
  // A font that could not be read back as one line is left out, as is a folder that is not
  // storable; the next load then uses the default for it.
  if (v.font && !v.font->family.empty() && v.font->family.find_first_of("\r\n") == std::string::npos) {
    line("font", v.font->family + "," + std::to_string(v.font->height) + (v.font->bold ? ",bold" : ""));
  }
  if (storable_folder(s.folder)) line("folder", s.folder);
  return out;
}

Settings load_settings(const std::string& path) {
  const auto ini = platform::IniFile::Load(path);
  return ini ? settings_from(*ini) : Settings{};
}

// The text is built from the Settings alone, so keys or comments added to the file by hand are
// gone after a save.
host::Result<void> save_settings(const std::string& path, const Settings& settings) {
  return write_file_atomically(path, format_settings(settings));
}

}  // namespace browse
