/*
 * Backs windows with pixel surfaces kept in a map by handle, and registers a provider during
 * static initialisation that serves DCs, scrolling, resizing and region access from them. A window
 * DC shares its store, so what is drawn through one DC is visible to the others and to
 * WindowPixel. The map is touched only under the GDI lock; StoreFor and MakeDC rely on their
 * callers to hold it. Some paths take the lock again while holding it, so it must be re-entrant.
 */
#include "platform/gdi/window_surfaces.h"

#include <unordered_map>

#include "platform/backend/headless/screen.h"
#include "platform/core/rect.h"
#include "platform/core/surface_provider.h"
#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/window/tree.h"
#include "platform/window/window.h"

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
  // A window seen for the first time gets a surface of size 0 by 0, which has no pixels until
  // WindowResized gives it a size.
  return stores.emplace(hwnd.v, std::make_shared<Surface>()).first->second;
}

POINT ClientOrigin(HWND hwnd) {
  RECT c{};
  window::ClientRectInWindow(hwnd, &c);
  return POINT{c.left, c.top};
}

// clip is in the coordinates of `base`'s device space; the DC keeps it in store coordinates.
HDC MakeDC(DcKind kind, HWND hwnd, std::shared_ptr<Surface> target, POINT base, Region clip) {
  auto dc = std::make_unique<DeviceContext>();
  dc->kind = kind;
  dc->hwnd = hwnd;
  dc->target = std::move(target);
  dc->base = base;
  // With a client origin of (4, 23), a clip starting at (0, 0) moves to (4, 23) in the store.
  clip.Offset(base.x, base.y);
  dc->systemClip = std::move(clip);
  return AddDC(std::move(dc));
}

bool IsScreen(HWND hwnd) { return !hwnd || hwnd == GetDesktopWindow(); }

class WindowSurfaceProvider : public SurfaceProvider {
 public:
  HDC AcquireWindowDC(HWND hwnd, const Region& clip) override {
    if (IsScreen(hwnd)) {
      GdiLock lock(GdiMutex());
      return MakeDC(DcKind::Screen, hwnd, headless::ScreenSurface(), POINT{}, clip);
    }
    // The client origin is asked for before the GDI lock is taken, so this path does not call
    // window code while holding it.
    POINT base = ClientOrigin(hwnd);
    GdiLock lock(GdiMutex());
    return MakeDC(DcKind::Window, hwnd, StoreFor(hwnd), base, clip);
  }

  void ReleaseWindowDC(HDC hdc) override { gdi::ReleaseWindowDC(hdc); }

  void ScrollPixels(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip) override {
    POINT base = ClientOrigin(hwnd);
    GdiLock lock(GdiMutex());
    auto it = Stores().find(hwnd.v);
    if (it == Stores().end()) return;
    Surface& s = *it->second;
    // A move as long as the store or longer leaves nothing to move.
    if (std::abs(0LL + dx) >= s.Width() + 1LL || std::abs(0LL + dy) >= s.Height() + 1LL) return;
    // Limiting both rectangles to just around the store first keeps very large coordinates from
    // overflowing when the origin is added.
    RECT sc = Intersection(scroll, RECT{-1, -1, s.Width() + 1, s.Height() + 1});
    RECT cl = Intersection(clip, RECT{-1, -1, s.Width() + 1, s.Height() + 1});
    OffsetRect(&sc, base.x, base.y);
    OffsetRect(&cl, base.x, base.y);
    // Pixels of the scroll rectangle move by (dx, dy); only destinations inside both rectangles
    // change. Rows are copied through a buffer, so any overlap is safe.
    RECT dst = Intersection(sc, s.Bounds());
    // dst starts as the source pixels that exist in the store, so after the move and the clipping
    // each destination still has a valid source. In a store 100 wide, dx = 10 moves 0..100 to
    // 10..110, clipped to 10..100, which reads 0..90.
    OffsetRect(&dst, dx, dy);
    dst = Intersection(Intersection(dst, sc), Intersection(cl, s.Bounds()));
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
    // The surface is resized in place, so DCs already holding it see the new size. Newly exposed
    // pixels get the window colour.
    StoreFor(hwnd)->Resize(std::max(width, 0), std::max(height, 0), PixelFromColor(GetSysColor(COLOR_WINDOW)));
  }

  void WindowDestroyed(HWND hwnd) override {
    GdiLock lock(GdiMutex());
    Stores().erase(hwnd.v);  // a DC still held keeps the surface alive until it is released
  }

  bool ReadRegion(HRGN rgn, Region* out) override {
    GdiLock lock(GdiMutex());
    auto* r = LookupAs<RegionData>(rgn);
    if (!r || !out) return false;
    *out = r->region;
    return true;
  }

  bool WriteRegion(HRGN rgn, const Region& region) override {
    GdiLock lock(GdiMutex());
    auto* r = LookupAs<RegionData>(rgn);
    if (!r) return false;
    r->region = region;
    return true;
  }

  bool EraseBackground(HWND, HDC hdc, HBRUSH background) override {
    RECT box;
    // Without a valid clip box nothing is painted, and the caller is told the background was not
    // erased.
    if (GetClipBox(hdc, &box) == ERROR) return false;
    return FillRect(hdc, &box, background) != 0;
  }

  void PaintNonClient(HWND hwnd) override { PaintWindowFrame(hwnd); }
};

WindowSurfaceProvider g_provider;
// The constant exists for its side effect: initialising it registers the provider. g_provider is
// defined just above because objects in one source file are initialised in order.
const bool g_registered = (SetSurfaceProvider(&g_provider), true);

}  // namespace

// The pointer is borrowed and dies with the store, for instance in WindowDestroyed. WindowStore
// shares ownership for callers that need it longer.
const Surface* WindowSurface(HWND hwnd) {
  GdiLock lock(GdiMutex());
  auto it = Stores().find(hwnd.v);
  return it == Stores().end() ? nullptr : it->second.get();
}

std::shared_ptr<Surface> WindowStore(HWND hwnd) {
  GdiLock lock(GdiMutex());
  auto it = Stores().find(hwnd.v);
  return it == Stores().end() ? nullptr : it->second;
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
  POINT base = ClientOrigin(hwnd);
  GdiLock lock(GdiMutex());
  const Surface* s = WindowSurface(hwnd);
  // Coordinates count from the client area, so small negative ones reach the frame: with an origin
  // of (4, 23), y = -1 reads store row 22. Outside the store the answer is CLR_INVALID.
  if (!s || !s->Contains(x + base.x, y + base.y)) return CLR_INVALID;
  return s->ColorAt(x + base.x, y + base.y);
}

HDC AcquireWholeWindowDC(HWND hwnd) {
  if (IsScreen(hwnd)) return g_provider.AcquireWindowDC(hwnd, Region(headless::ScreenSurface()->Bounds()));
  if (!IsWindow(hwnd)) return HDC();
  // Children show only inside the client area, so they never hide any of the frame.
  Region visible = window::VisibleWindowRegion(hwnd, false, false);
  GdiLock lock(GdiMutex());
  // A zero base puts (0, 0) at the window's own corner rather than the client area's, so the frame
  // can be drawn.
  return MakeDC(DcKind::Window, hwnd, StoreFor(hwnd), POINT{}, visible);
}

void ReleaseWindowDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  // Memory DCs and unknown handles are ignored, so only DCs on a window or the screen are
  // destroyed here.
  if (dc && dc->kind != DcKind::Memory) DestroyDC(hdc);
}

}  // namespace platform::gdi
