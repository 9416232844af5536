/*
 * Keeps one shared surface as the virtual screen and fits it to the current backend's size and
 * scale whenever it is asked for. ComposeScreen fills it with the desktop colour and draws the
 * window trees over it; WriteScreenPng composes first and then saves the result.
 */
#include "platform/backend/headless/screen.h"

#include <algorithm>
#include <vector>

#include "platform/core/rect.h"
#include "platform/gdi/api.h"
#include "platform/gdi/compose.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/png.h"
#include "platform/window/backend.h"
#include "platform/window/tree.h"

namespace platform::headless {

namespace {

constexpr int kDefaultWidth = 1024, kDefaultHeight = 768;

std::shared_ptr<gdi::Surface>& Screen() {
  static auto screen = std::make_shared<gdi::Surface>(kDefaultWidth, kDefaultHeight, 0);
  return screen;
}

}  // namespace

SIZE ScreenSize() {
  if (Backend* b = CurrentBackendIfAny()) {
    RECT r = b->ScreenRect();
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  return SIZE{kDefaultWidth, kDefaultHeight};
}

int ScreenScale() {
  Backend* b = CurrentBackendIfAny();
  return b ? std::clamp(b->Scale(), 1, 3) : 1;
}

std::shared_ptr<gdi::Surface> ScreenSurface() {
  const SIZE size = ScreenSize();
  const int scale = ScreenScale();
  // A 1024 x 768 screen at scale 2 needs 2048 x 1536 device pixels.
  const int w = std::clamp<int>(size.cx * scale, 1, 16384), h = std::clamp<int>(size.cy * scale, 1, 16384);
  gdi::GdiLock lock(gdi::GdiMutex());
  auto& s = Screen();
  // Assigning through the pointer keeps the same object, so earlier holders see the change.
  // SetScale sits in the size branch below, so a new scale relies on the fresh surface not already
  // measuring w x h.
  if (s->Scale() != scale) *s = gdi::Surface();  // nothing of another scale is worth keeping
  if (s->Width() != w || s->Height() != h) {
    s->Resize(w, h, 0);
    s->SetScale(scale);
  }
  return s;
}

void ComposeScreen() {
  auto screen = ScreenSurface();
  {
    gdi::GdiLock lock(gdi::GdiMutex());
    screen->Fill(screen->Bounds(), gdi::PixelFromColor(GetSysColor(COLOR_DESKTOP)));
  }
  // Back to front, so nearer windows paint over those behind them.
  for (HWND top : window::TopLevelWindowsBackToFront()) gdi::ComposeTree(top, *screen, POINT{0, 0});
}

bool WriteScreenPng(const char* path) {
  ComposeScreen();
  // ScreenSurface locks the same mutex again, so it must be one that a thread can take twice.
  gdi::GdiLock lock(gdi::GdiMutex());
  return gdi::WriteSurfacePng(*ScreenSurface(), path);
}

}  // namespace platform::headless
