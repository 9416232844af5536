// The headless virtual screen: a fixed-size surface that the visible windows are composed into,
// and its PNG.
#pragma once

#include <memory>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::headless {

inline constexpr int kDefaultScreenWidth = 1024;
inline constexpr int kDefaultScreenHeight = 768;

SIZE ScreenSize();
// Changes the screen size (tests use small screens); the content is recomposed on the next ComposeScreen.
void SetScreenSize(int width, int height);
std::shared_ptr<gdi::Surface> ScreenSurface();
// Paints the desktop and every visible top-level window with its visible children, bottom to
// top, from their backing stores.
void ComposeScreen();
// Composes the screen and writes it to a PNG file.
bool WriteScreenPng(const char* path);

}  // namespace platform::headless
