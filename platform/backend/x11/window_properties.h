// Properties of our top-level X windows that desktops read: which program made the window
// (WM_CLASS, _NET_WM_PID with the WM_CLIENT_MACHINE it needs, so a desktop can find and match the
// process and its .desktop file) and the window's icon (_NET_WM_ICON).
#pragma once

#include <span>

#include "platform/backend/x11/desktop_formats.h"
#include "platform/backend/x11/display.h"
#include "platform/window/window_icon.h"

namespace platform::x11 {

// WM_CLASS, WM_CLIENT_MACHINE and _NET_WM_PID for a window of this process.
void SetClientProperties(Display* dpy, const Atoms& atoms, Window w);

// _NET_WM_ICON with the pictures (IconCardinals).
void SetIconProperty(Display* dpy, Window w, std::span<const IconPicture> pictures);

}  // namespace platform::x11
