// The show flags the user can switch, by name: the names the settings file and the fields menu use.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/types.h"

namespace browse {

struct ShowField {
  std::string_view name;   // in the settings file
  std::string_view label;  // in the fields menu
  DWORD flag;
};

// Every switchable flag, in menu order: the text fields first, then the layout flags.
std::span<const ShowField> show_fields();

// "name,size,thumbs" from the flags; unknown bits are left out.
std::string format_show_flags(DWORD flags);
// The flags of a list of names; nullopt when a name is unknown.
std::optional<DWORD> parse_show_flags(std::string_view names);

inline constexpr DWORD kDefaultShowFlags = 0x0001 | 0x0002 | 0x0004 | 0x0008 | 0x0020;  // name size date thumbs dims

}  // namespace browse
