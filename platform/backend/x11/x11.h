// The X11 backend: real windows on an X display. It is chosen by the window manager when DISPLAY
// is set (platform/window/backend.h); programs and tests can also open it on a named display.
#pragma once

#include <memory>

#include "platform/window/backend.h"

namespace platform::x11 {

// A backend on the display (null: $DISPLAY), or null when the display cannot be opened or has no
// true-colour visual.
std::unique_ptr<Backend> OpenBackend(const char* displayName = nullptr);
// Opens the backend and installs it (platform::InstallBackend); false when either fails.
bool Install(const char* displayName = nullptr);

}  // namespace platform::x11
