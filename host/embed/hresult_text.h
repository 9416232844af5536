// An HRESULT as the text a message shows: 0x followed by eight hex digits.
#pragma once

#include <cstdio>
#include <string>

#include "platform/com/base.h"

namespace host {

inline std::string hresult_text(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
  return text;
}

}  // namespace host
