// Accessible names, roles and descriptions set on windows (dynamic annotation), and the name of
// the application. Window thread only.
#pragma once

#include <optional>
#include <string>

#include "platform/core/types.h"

namespace platform::a11y {
std::optional<std::string> GetWindowAccessibleName(HWND hwnd);
DWORD GetWindowAccessibleRole(HWND hwnd);  // 0: none set
std::optional<std::string> GetWindowAccessibleDescription(HWND hwnd);
void SetWindowAccessibleDescription(HWND hwnd, std::string description);
// The program's name (its executable's file name).
std::string ApplicationName();
}  // namespace platform::a11y
