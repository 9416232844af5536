#include "platform/gdi/window_surfaces.h"

#include <unordered_map>

#include "platform/backend/headless/screen.h"
#include "platform/core/rect.h"
#include "platform/core/surface_provider.h"
#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"

namespace platform::gdi {

namespace {

std::unordered_map<std::uint32_t, std::shared_ptr<Surface>>& Stores() {
  static std::unordered_map<std::uint32_t, std::shared_ptr<Surface>> stores;
  return stores;
}

std::shared_ptr<Surface> StoreFor(HWND hwnd) {
  auto& stores = Stores();
  auto it = stores.find(hwnd.v);
  if (it != stores.end()) return it->second;
  return stores.emplace(hwnd.v, std::make_shared<Surface>()).first->second;
}

HDC MakeWindowDC(HWND hwnd, std::shared_ptr<Surface> target, const Region& clip, DcKind kind) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->hwnd = hwnd;
  dc->target = std::move(target);
  dc->systemClip = clip;
  return AddDC(std::move(dc));
}

class WindowSurfaceProvider : public SurfaceProvider {
 public:
  HDC AcquireWindowDC(HWND hwnd, const Region& clip) override {
    GdiLock lock(GdiMutex());
    if (!hwnd) return MakeWindowDC(hwnd, headless::ScreenSurface(), clip, DcKind::Window);
    return MakeWindowDC(hwnd, StoreFor(hwnd), clip, DcKind::Window);
  }

  void ReleaseWindowDC(HDC hdc) override { gdi::ReleaseWindowDC(hdc); }

  void ScrollPixels(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip) override {
    GdiLock lock(GdiMutex());
    auto it = Stores().find(hwnd.v);
    if (it == Stores().end()) return;
    Surface& s = *it->second;
    // Pixels of `scroll` move by (dx, dy); only destinations inside both rectangles change.
    RECT src = Intersection(scroll, s.Bounds());
    RECT dst = src;
    OffsetRect(&dst, dx, dy);
    dst = Intersection(Intersection(dst, scroll), Intersection(clip, s.Bounds()));
    if (Empty(dst)) return;
    int w = dst.right - dst.left;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * (dst.bottom - dst.top));
    for (int y = dst.top; y < dst.bottom; ++y)
      std::copy(s.Row(y - dy) + (dst.left - dx), s.Row(y - dy) + (dst.left - dx) + w,
                rows.begin() + static_cast<std::ptrdiff_t>(y - dst.top) * w);
    for (int y = dst.top; y < dst.bottom; ++y)
      std::copy(rows.begin() + static_cast<std::ptrdiff_t>(y - dst.top) * w,
                rows.begin() + static_cast<std::ptrdiff_t>(y - dst.top + 1) * w, s.Row(y) + dst.left);
  }

  void WindowResized(HWND hwnd, int width, int height) override {
    GdiLock lock(GdiMutex());
    StoreFor(hwnd)->Resize(std::max(width, 0), std::max(height, 0), PixelFromColor(GetSysColor(COLOR_WINDOW)));
  }

  void WindowDestroyed(HWND hwnd) override {
    GdiLock lock(GdiMutex());
    Stores().erase(hwnd.v);  // a DC still held keeps the surface alive until it is released
  }
};

WindowSurfaceProvider g_provider;
const bool g_registered = (SetSurfaceProvider(&g_provider), true);

}  // namespace

const Surface* WindowSurface(HWND hwnd) {
  GdiLock lock(GdiMutex());
  auto it = Stores().find(hwnd.v);
  return it == Stores().end() ? nullptr : it->second.get();
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
  GdiLock lock(GdiMutex());
  const Surface* s = WindowSurface(hwnd);
  if (!s || !s->Contains(x, y)) return CLR_INVALID;
  return s->ColorAt(x, y);
}

HDC AcquireScreenDC() {
  GdiLock lock(GdiMutex());
  auto screen = headless::ScreenSurface();
  return MakeWindowDC(HWND(), screen, Region(screen->Bounds()), DcKind::Screen);
}

void ReleaseWindowDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  if (dc && dc->kind != DcKind::Memory) DestroyDC(hdc);
}

}  // namespace platform::gdi
