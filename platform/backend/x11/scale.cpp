/*
 * Reads the font resolution out of X resource text, and converts between logical and device pixels
 * by multiplying with a clamp one way and dividing with a floor the other.
 */
#include "platform/backend/x11/scale.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace platform::x11 {

int XftDpiFromResources(std::string_view resources) {
  if (resources.empty()) return 0;
  XrmInitialize();
  const std::string text(resources);
  XrmDatabase db = XrmGetStringDatabase(text.c_str());
  if (!db) return 0;
  char* type = nullptr;
  XrmValue value{};
  int dpi = 0;
  if (XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
    const std::string s(value.addr, value.size ? value.size - 1 : 0);  // the size counts the final NUL
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() && std::isfinite(v) && v > 0 && v < 100000) dpi = static_cast<int>(std::lround(v));
  }
  // value.addr points into the database, so it is released only after the number has been copied
  // out and parsed.
  XrmDestroyDatabase(db);
  return dpi;
}

int XftDpi(_XDisplay* dpy) {
  const char* resources = dpy ? XResourceManagerString(dpy) : nullptr;
  return resources ? XftDpiFromResources(resources) : 0;
}

int DeviceScale::ToX(long long v) const {
  constexpr long long kLimit = std::numeric_limits<short>::max();  // X coordinates are 16 bits on the wire
  // Clamped after the multiplication: at factor 2, 20000 becomes 32767, not 40000.
  return static_cast<int>(std::clamp(v * factor_, -kLimit - 1, kLimit));
}

LONG DeviceScale::FromX(long long v) const {
  // Integer division truncates towards zero, which is one too high for inexact negatives: at
  // factor 2, -3 gives q = -1, and since -2 > -3 the result is -2.
  const long long q = v / factor_;
  return static_cast<LONG>(q * factor_ > v ? q - 1 : q);
}

}  // namespace platform::x11
