#include "platform/gdi/window_surfaces.h"

#include <cstring>
#include <unordered_map>

#include "platform/backend/headless/screen.h"
#include "platform/core/rect.h"
#include "platform/core/surface_provider.h"
#include "platform/gdi/api.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/gdi_state.h"
#include "platform/window/api.h"
#include "platform/window/backend.h"
#include "platform/window/paint.h"
#include "platform/window/tree.h"
#include "platform/window/window.h"

namespace platform::gdi {

namespace {

// A window's backing store: the pixels of the part of the window from `origin` (window
// coordinates) on. A window up to StoreLimit() wide and high keeps all of itself at origin 0, 0;
// a larger one keeps a part of the limit's size over what of it the screen can show, so that a
// hostile window size costs no more memory than that. Only what the screen shows is ever painted.
// Sizes, origins and the limit are logical pixels; the surface holds the display's scale times
// as many device pixels each way.
struct Store {
  std::shared_ptr<Surface> surface = std::make_shared<Surface>();
  POINT origin{};
  int width = 0, height = 0;  // the window's size
};

std::unordered_map<std::uint32_t, Store>& Stores() {
  static std::unordered_map<std::uint32_t, Store> stores;
  return stores;
}

Store& StoreFor(HWND hwnd) { return Stores()[hwnd.v]; }

// The largest store extent each way in logical pixels: the screen's, and never less than 4096
// device pixels.
SIZE StoreLimit() {
  const LONG least = 4096 / DisplayScale();
  RECT screen = GetBackend().ScreenRect();
  return SIZE{std::max(least, screen.right - screen.left), std::max(least, screen.bottom - screen.top)};
}

SIZE LogicalSize(const Surface& s) {
  RECT b = LogicalBounds(s);
  return SIZE{b.right, b.bottom};
}

// Where a store of `extent` pixels starts on a window side of `size` pixels whose screen
// position is `at`, so that it covers what of the window the screen range [lo, hi) shows.
LONG StoreStart(LONG size, LONG extent, LONG at, LONG lo) {
  if (extent >= size) return 0;
  return std::clamp<LONG>(lo - at, 0, size - extent);
}

// The store's origin for the window's present size and place.
POINT StoreOrigin(HWND hwnd, const Store& st) {
  const SIZE held = LogicalSize(*st.surface);
  if (held.cx >= st.width && held.cy >= st.height) return POINT{};
  RECT wr{}, screen = GetBackend().ScreenRect();
  window::WindowScreenRect(hwnd, &wr);
  return POINT{StoreStart(st.width, held.cx, wr.left, screen.left),
               StoreStart(st.height, held.cy, wr.top, screen.top)};
}

// Whether the store holds less than the whole window.
bool Partial(const Store& st) {
  const SIZE held = LogicalSize(*st.surface);
  return held.cx < st.width || held.cy < st.height;
}

// The window's store with its origin brought up to date: a window larger than its store that
// has moved keeps another part of itself, cleared and painted anew.
Store& CurrentStore(HWND hwnd) {
  Store& st = StoreFor(hwnd);
  POINT origin = StoreOrigin(hwnd, st);
  if (origin.x != st.origin.x || origin.y != st.origin.y) {
    st.origin = origin;
    st.surface->Fill(st.surface->Bounds(), PixelFromColor(GetSysColor(COLOR_WINDOW)));
    RedrawWindow(hwnd, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  }
  return st;
}

POINT ClientOrigin(HWND hwnd) {
  RECT c{};
  window::ClientRectInWindow(hwnd, &c);
  return POINT{c.left, c.top};
}

// Client (0, 0) in store coordinates.
POINT ClientInStore(HWND hwnd, const Store& st) {
  POINT c = ClientOrigin(hwnd);
  return POINT{c.x - st.origin.x, c.y - st.origin.y};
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
    GdiLock lock(GdiMutex());
    Store& st = CurrentStore(hwnd);
    return MakeDC(DcKind::Window, hwnd, st.surface, ClientInStore(hwnd, st), clip);
  }

  void ReleaseWindowDC(HDC hdc) override { gdi::ReleaseWindowDC(hdc); }

  void ScrollPixels(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip) override {
    GdiLock lock(GdiMutex());
    auto it = Stores().find(hwnd.v);
    if (it == Stores().end()) return;
    POINT base = ClientInStore(hwnd, it->second);
    Surface& s = *it->second.surface;
    const RECT bounds = LogicalBounds(s);
    // A move as long as the store or longer leaves nothing to move.
    if (std::abs(0LL + dx) >= bounds.right + 1LL || std::abs(0LL + dy) >= bounds.bottom + 1LL) return;
    RECT sc = Intersection(scroll, RECT{-1, -1, bounds.right + 1, bounds.bottom + 1});
    RECT cl = Intersection(clip, RECT{-1, -1, bounds.right + 1, bounds.bottom + 1});
    OffsetRect(&sc, base.x, base.y);
    OffsetRect(&cl, base.x, base.y);
    // Pixels of the scroll rectangle move by (dx, dy); only destinations inside both rectangles
    // change. Rows are moved in place, in the order that reads each source row before it is
    // overwritten (from the bottom when moving down), and within a row as one overlapping move.
    RECT dst = Intersection(sc, bounds);
    OffsetRect(&dst, dx, dy);
    dst = Intersection(Intersection(dst, sc), Intersection(cl, bounds));
    if (Empty(dst)) return;
    // The same move in the store's device pixels.
    const int k = s.Scale();
    dst = RECT{dst.left * k, dst.top * k, dst.right * k, dst.bottom * k};
    dx *= k;
    dy *= k;
    const std::size_t bytes = static_cast<std::size_t>(dst.right - dst.left) * sizeof(std::uint32_t);
    auto moveRow = [&](int y) { std::memmove(s.Row(y) + dst.left, s.Row(y - dy) + (dst.left - dx), bytes); };
    if (dy > 0) {
      for (int y = dst.bottom - 1; y >= dst.top; --y) moveRow(y);
    } else {
      for (int y = dst.top; y < dst.bottom; ++y) moveRow(y);
    }
  }

  void WindowResized(HWND hwnd, int width, int height) override {
    GdiLock lock(GdiMutex());
    Store& st = StoreFor(hwnd);
    st.width = std::max(width, 0);
    st.height = std::max(height, 0);
    SIZE limit = StoreLimit();
    std::uint32_t fill = PixelFromColor(GetSysColor(COLOR_WINDOW));
    const int k = DisplayScale();
    Surface& s = *st.surface;
    if (s.Scale() != k) {
      s = Surface();  // the display's scale changed: nothing of the old pixels is worth keeping
      s.SetScale(k);
    }
    s.Resize(std::min<LONG>(st.width, limit.cx) * k, std::min<LONG>(st.height, limit.cy) * k, fill);
    st.origin = StoreOrigin(hwnd, st);
  }

  // A move of any window can show another part of a window larger than its store (the window
  // itself or a descendant): such stores follow.
  void WindowMoved(HWND) override {
    GdiLock lock(GdiMutex());
    for (auto& [h, st] : Stores())
      if (Partial(st)) CurrentStore(HWND(h));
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

const Surface* WindowSurface(HWND hwnd, POINT* origin) {
  GdiLock lock(GdiMutex());
  auto it = Stores().find(hwnd.v);
  if (it == Stores().end()) return nullptr;
  if (origin) *origin = it->second.origin;
  return it->second.surface.get();
}

std::shared_ptr<Surface> WindowStore(HWND hwnd, POINT* origin) {
  GdiLock lock(GdiMutex());
  auto it = Stores().find(hwnd.v);
  if (it == Stores().end()) return nullptr;
  if (origin) *origin = it->second.origin;
  return it->second.surface;
}

COLORREF WindowPixel(HWND hwnd, int x, int y) {
  GdiLock lock(GdiMutex());
  auto it = Stores().find(hwnd.v);
  if (it == Stores().end()) return CLR_INVALID;
  POINT base = ClientInStore(hwnd, it->second);
  const Surface& s = *it->second.surface;
  const long long k = s.Scale(), sx = (0LL + x + base.x) * k, sy = (0LL + y + base.y) * k;
  if (sx < 0 || sy < 0 || sx >= s.Width() || sy >= s.Height()) return CLR_INVALID;
  return s.ColorAt(static_cast<int>(sx), static_cast<int>(sy));
}

HDC AcquireWholeWindowDC(HWND hwnd) {
  if (IsScreen(hwnd)) return g_provider.AcquireWindowDC(hwnd, Region(LogicalBounds(*headless::ScreenSurface())));
  if (!IsWindow(hwnd)) return HDC();
  // Children show only inside the client area, so they never hide any of the frame.
  Region visible = window::VisibleWindowRegion(hwnd, false, false);
  GdiLock lock(GdiMutex());
  Store& st = CurrentStore(hwnd);
  return MakeDC(DcKind::Window, hwnd, st.surface, POINT{-st.origin.x, -st.origin.y}, visible);
}

void ReleaseWindowDC(HDC hdc) {
  GdiLock lock(GdiMutex());
  DeviceContext* dc = LookupDC(hdc);
  // Memory DCs and unknown handles are ignored, so only DCs on a window or the screen are
  // destroyed here.
  if (dc && dc->kind != DcKind::Memory) DestroyDC(hdc);
}

}  // namespace platform::gdi
