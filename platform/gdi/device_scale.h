// Device pixels per logical pixel: what the display asks for, and bitmaps at a scale. Everything
// the control sees stays in logical pixels; a surface of scale s holds s x s device pixels for
// each of them.
#pragma once

#include <memory>
#include <string_view>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

inline constexpr int kMaxScale = 3;

// The scale for the user's settings: MOSARO_SCALE, else GDK_SCALE (each taken when it is a whole
// number from 1 to 3), else the X resource Xft.dpi / 96 rounded to the nearest (1.5 gives 2) and
// kept within 1 to 3; 1 when none says anything (an empty value or a dpi of 0 says nothing).
int ChooseScale(std::string_view mosaroScale, std::string_view gdkScale, int xftDpi);
// ChooseScale over this process's environment and the given Xft.dpi.
int ScaleFromEnvironment(int xftDpi);

// The scale of the display in use (the backend's): window stores and the screen have it.
int DisplayScale();

// A 32-bit bitmap of width x height logical pixels whose surface has the given scale (1 to 3;
// others count as 1); GetObject reports the logical size. Null for a size no bitmap may have.
HBITMAP CreateScaledBitmap(int width, int height, int scale);
// The device pixels of a bitmap; null for a handle that is not one.
std::shared_ptr<const Surface> BitmapPixels(HBITMAP bitmap);

}  // namespace platform::gdi
