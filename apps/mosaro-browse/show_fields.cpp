#include "apps/mosaro-browse/show_fields.h"

#include <array>

#include "control/show_flags.h"

namespace browse {
namespace {

constexpr std::array kFields{
    ShowField{"name", "Name", SHOW_NAME},
    ShowField{"size", "Size", SHOW_SIZE},
    ShowField{"date", "Date", SHOW_DATE},
    ShowField{"dimensions", "Dimensions", SHOW_DIMS},
    ShowField{"resolution", "Resolution", SHOW_RES},
    ShowField{"folder", "Folder", SHOW_FOLDER},
    ShowField{"keywords", "Keywords", SHOW_KEYWORDS},
    ShowField{"annotation", "Annotation", SHOW_ANNOTATION},
    ShowField{"bytes", "Size in bytes", SHOW_BYTES},
    ShowField{"thumbs", "Thumbnails", SHOW_THUMBS},
    ShowField{"fit", "Fit thumbnails to cells", SHOW_FITTHUMBS},
    ShowField{"cellframe", "Frame cells", SHOW_CELLFRAME},
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::span<const ShowField> show_fields() { return kFields; }

std::string format_show_flags(DWORD flags) {
  std::string out;
  for (const ShowField& f : kFields) {
    if ((flags & f.flag) == 0) continue;
    if (!out.empty()) out += ',';
    out += f.name;
  }
  return out;
}

std::optional<DWORD> parse_show_flags(std::string_view names) {
  DWORD flags = 0;
  while (!names.empty()) {
    const auto comma = names.find(',');
    const std::string_view name = trimmed(names.substr(0, comma));
    names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    if (name.empty()) continue;
    bool known = false;
    for (const ShowField& f : kFields) {
      if (f.name == name) {
        flags |= f.flag;
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  return flags;
}

}  // namespace browse
