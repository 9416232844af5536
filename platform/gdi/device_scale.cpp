/*
 * Settles the display scale from environment settings or dpi, and makes and reads bitmaps whose
 * surfaces carry a scale, taking the GDI lock around each use of the object table.
 */
#include "platform/gdi/device_scale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi_state.h"
#include "platform/window/backend.h"

namespace platform::gdi {

namespace {

// A whole number from 1 to kMaxScale, or 0.
int ParseScale(std::string_view text) {
  int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The end check refuses trailing text, so "2x" and "1.5" give 0 rather than 2 and 1; empty text
  // fails in from_chars.
  if (ec != std::errc() || end != text.data() + text.size() || v < 1 || v > kMaxScale) return 0;
  return v;
}

std::string_view Env(const char* name) {
  const char* v = std::getenv(name);
  // An unset variable becomes an empty view, since a string_view must not be built from null.
  return v ? std::string_view(v) : std::string_view();
}

}  // namespace

int ChooseScale(std::string_view mosaroScale, std::string_view gdkScale, int xftDpi) {
  // A refused setting gives 0 and falls through: "5" here leaves the choice to gdkScale.
  if (int s = ParseScale(mosaroScale)) return s;
  if (int s = ParseScale(gdkScale)) return s;
  if (xftDpi <= 0) return 1;
  // Nearest whole number, halves up: 144 dpi (1.5) gives 2.
  const int s = static_cast<int>(std::floor(xftDpi / 96.0 + 0.5));
  // 40 dpi rounds to 0 and is raised to 1; 384 dpi gives 4 and is cut to 3.
  return s < 1 ? 1 : s > kMaxScale ? kMaxScale : s;
}

int ScaleFromEnvironment(int xftDpi) { return ChooseScale(Env("MOSARO_SCALE"), Env("GDK_SCALE"), xftDpi); }

int DisplayScale() {
  const int s = GetBackend().Scale();
  // An out-of-range scale becomes 1, not the nearest limit as in ChooseScale.
  return s < 1 || s > kMaxScale ? 1 : s;
}

HBITMAP CreateScaledBitmap(int width, int height, int scale) {
  if (scale < 1 || scale > kMaxScale) scale = 1;
  GdiLock lock(GdiMutex());
  return MakeBitmap(width, height, 32, scale);
}

std::shared_ptr<const Surface> BitmapPixels(HBITMAP bitmap) {
  GdiLock lock(GdiMutex());
  auto* data = LookupAs<BitmapData>(bitmap);
  // The returned shared_ptr keeps the surface alive after the lock is released, but the lock no
  // longer guards its pixels.
  return data ? data->surface : nullptr;
}

}  // namespace platform::gdi
