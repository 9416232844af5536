// PNG files of a bitmap, a window's backing store or any surface (libpng, 8-bit RGB).
// The whole headless screen is written by platform/backend/headless/screen.h.
#pragma once

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

bool WriteSurfacePng(const Surface& surface, const char* path);
bool WriteBitmapPng(HBITMAP bitmap, const char* path);
bool WriteWindowPng(HWND hwnd, const char* path);

}  // namespace platform::gdi
