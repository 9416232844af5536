// The headless virtual screen: a surface of the backend's screen size that the visible windows
// are composed into, and its PNG.
#pragma once

#include <memory>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::headless {

// The screen size of the backend in use in logical pixels (1024 x 768 before one is chosen).
SIZE ScreenSize();
// Device pixels per logical pixel of the backend in use (1 before one is chosen).
int ScreenScale();
// The screen's device pixels (ScreenSize x ScreenScale), with that scale.
std::shared_ptr<gdi::Surface> ScreenSurface();
// Paints the desktop and every visible top-level window with its visible descendants, back to
// front, from their backing stores, each clipped by its ancestors and the screen.
void ComposeScreen();
// Composes the screen and writes it to a PNG file.
bool WriteScreenPng(const char* path);

}  // namespace platform::headless
