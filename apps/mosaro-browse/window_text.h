// A window's text as a string, for the browser's edits and dialogs.
#pragma once

#include <string>

#include "platform/window/api.h"

namespace browse {

std::string window_text(HWND window);

}  // namespace browse
