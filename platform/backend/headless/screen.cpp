#include "platform/backend/headless/screen.h"

#include <algorithm>

#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/png.h"
#include "platform/gdi/window_surfaces.h"

namespace platform::headless {

namespace {
std::shared_ptr<gdi::Surface>& Screen() {
  static auto screen = std::make_shared<gdi::Surface>(kDefaultScreenWidth, kDefaultScreenHeight,
                                                      gdi::PixelFromColor(RGB(0, 128, 128)));
  return screen;
}
}  // namespace

SIZE ScreenSize() {
  gdi::GdiLock lock(gdi::GdiMutex());
  return SIZE{Screen()->Width(), Screen()->Height()};
}

void SetScreenSize(int width, int height) {
  gdi::GdiLock lock(gdi::GdiMutex());
  Screen()->Resize(std::clamp(width, 1, 16384), std::clamp(height, 1, 16384), gdi::PixelFromColor(GetSysColor(COLOR_DESKTOP)));
}

std::shared_ptr<gdi::Surface> ScreenSurface() {
  gdi::GdiLock lock(gdi::GdiMutex());
  return Screen();
}

void ComposeScreen() {
  gdi::GdiLock lock(gdi::GdiMutex());
  gdi::Surface& s = *Screen();
  s.Fill(s.Bounds(), gdi::PixelFromColor(GetSysColor(COLOR_DESKTOP)));
}

bool WriteScreenPng(const char* path) {
  gdi::GdiLock lock(gdi::GdiMutex());
  ComposeScreen();
  return gdi::WriteSurfacePng(*Screen(), path);
}

}  // namespace platform::headless
