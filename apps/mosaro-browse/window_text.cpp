/*
 * Allocates room for the reported length plus a terminator, then trims the string to the count
 * actually copied.
 */
#include "apps/mosaro-browse/window_text.h"

#include <algorithm>
#include <cstddef>

namespace browse {

std::string window_text(HWND window) {
  std::string text(static_cast<std::size_t>(std::max(GetWindowTextLength(window), 0)) + 1, '\0');
  const int n = GetWindowText(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(n, 0)));
  return text;
}

}  // namespace browse
