// Logical and device pixels at the X server's boundary. The platform works in logical pixels; the
// server's windows, pointer and screen are device pixels, scale times as many each way. The scale is
// chosen from the user's settings as every toolkit on the desktop does: MOSARO_SCALE, else GDK_SCALE,
// else the X resource Xft.dpi / 96 (platform/gdi/device_scale.h).
#pragma once

#include <string_view>

#include "platform/core/types.h"

struct _XDisplay;

namespace platform::x11 {

// Xft.dpi from resources in the X resource file format (what RESOURCE_MANAGER holds), rounded to a
// whole number; 0 when they do not set it to a positive number.
int XftDpiFromResources(std::string_view resources);
// Xft.dpi from the server's resource database, as xrdb set it; 0 when unset.
int XftDpi(_XDisplay* dpy);

class DeviceScale {
 public:
  explicit DeviceScale(int factor = 1) : factor_(factor < 1 ? 1 : factor) {}
  int factor() const { return factor_; }

  // Logical to device pixels (kept within the range of X coordinates).
  int ToX(long long v) const;
  POINT ToX(POINT p) const { return POINT{ToX(p.x), ToX(p.y)}; }
  RECT ToX(const RECT& r) const { return RECT{ToX(r.left), ToX(r.top), ToX(r.right), ToX(r.bottom)}; }
  // Device to logical pixels: the logical pixel a device pixel lies in (rounded towards minus infinity).
  LONG FromX(long long v) const;
  POINT FromX(int x, int y) const { return POINT{FromX(x), FromX(y)}; }
  // An X window's place and size: the logical pixel of its corner, and as many logical pixels as fit in it.
  RECT FromX(int x, int y, long long width, long long height) const {
    const LONG left = FromX(x), top = FromX(y);
    return RECT{left, top, left + FromX(width), top + FromX(height)};
  }

 private:
  int factor_;
};

}  // namespace platform::x11
