// The show flags the fields menu switches, with their labels: the text fields first, then the flags
// that change how thumbnails are laid out.
#pragma once

#include <span>
#include <string_view>

#include "platform/core/types.h"

namespace browse {

struct ShowField {
  std::string_view label;
  DWORD flag;
  bool layout = false;  // a layout flag rather than a text field
};

std::span<const ShowField> show_fields();

}  // namespace browse
