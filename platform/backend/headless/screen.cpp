#include "platform/backend/headless/screen.h"

#include <algorithm>
#include <vector>

#include "platform/core/rect.h"
#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/png.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/backend.h"
#include "platform/window/tree.h"

namespace platform::headless {

namespace {

constexpr int kDefaultWidth = 1024, kDefaultHeight = 768;

std::shared_ptr<gdi::Surface>& Screen() {
  static auto screen = std::make_shared<gdi::Surface>(kDefaultWidth, kDefaultHeight, 0);
  return screen;
}

// One window to compose: its store, where it is on the screen and what of it can be seen.
struct Layer {
  std::shared_ptr<gdi::Surface> store;
  RECT screenRect;
  Region visible;  // window coordinates
};

std::vector<Layer> VisibleLayers() {
  std::vector<Layer> layers;
  for (HWND top : window::TopLevelWindowsBackToFront())
    for (HWND h : window::VisibleTreeBackToFront(top)) {
      Layer l;
      l.store = gdi::WindowStore(h);
      if (!l.store || !window::WindowScreenRect(h, &l.screenRect)) continue;
      l.visible = window::VisibleWindowRegion(h, false, false);
      layers.push_back(std::move(l));
    }
  return layers;
}

void Blit(gdi::Surface& screen, const Layer& l) {
  for (RECT r : l.visible.Rects()) {
    r = Intersection(r, l.store->Bounds());
    RECT dst = r;
    OffsetRect(&dst, l.screenRect.left, l.screenRect.top);
    dst = Intersection(dst, screen.Bounds());
    for (int y = dst.top; y < dst.bottom; ++y) {
      const std::uint32_t* src = l.store->Row(y - l.screenRect.top) + (dst.left - l.screenRect.left);
      std::copy(src, src + (dst.right - dst.left), screen.Row(y) + dst.left);
    }
  }
}

}  // namespace

SIZE ScreenSize() {
  if (Backend* b = CurrentBackendIfAny()) {
    RECT r = b->ScreenRect();
    return SIZE{r.right - r.left, r.bottom - r.top};
  }
  return SIZE{kDefaultWidth, kDefaultHeight};
}

std::shared_ptr<gdi::Surface> ScreenSurface() {
  SIZE size = ScreenSize();
  gdi::GdiLock lock(gdi::GdiMutex());
  auto& s = Screen();
  if (s->Width() != size.cx || s->Height() != size.cy)
    s->Resize(std::clamp<int>(size.cx, 1, 16384), std::clamp<int>(size.cy, 1, 16384), 0);
  return s;
}

void ComposeScreen() {
  std::vector<Layer> layers = VisibleLayers();
  auto screen = ScreenSurface();
  gdi::GdiLock lock(gdi::GdiMutex());
  screen->Fill(screen->Bounds(), gdi::PixelFromColor(GetSysColor(COLOR_DESKTOP)));
  for (const Layer& l : layers) Blit(*screen, l);
}

bool WriteScreenPng(const char* path) {
  ComposeScreen();
  gdi::GdiLock lock(gdi::GdiMutex());
  return gdi::WriteSurfacePng(*ScreenSurface(), path);
}

}  // namespace platform::headless
