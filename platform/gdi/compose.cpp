#include "platform/gdi/compose.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/rect.h"
#include "platform/core/region.h"
#include "platform/gdi/api.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/tree.h"
#include "platform/window/window.h"

namespace platform::gdi {

namespace {

struct Layer {
  std::shared_ptr<Surface> store;
  POINT storeOrigin{};  // the window point of the store's pixel (0, 0)
  RECT screenRect;
  RECT visible;  // screen coordinates: the window clipped by its ancestors' client areas
};

std::vector<Layer> Layers(HWND root) {
  std::vector<Layer> layers;
  std::vector<HWND> tree = window::VisibleTreeBackToFront(root);
  if (tree.empty() || tree.front() != root) tree.insert(tree.begin(), root);  // a hidden root still shows itself
  for (HWND h : tree) {
    Layer l;
    l.store = WindowStore(h, &l.storeOrigin);
    if (!l.store || !window::WindowScreenRect(h, &l.screenRect)) continue;
    l.visible = l.screenRect;
    for (HWND a = h; a != root;) {
      a = GetParent(a);
      RECT client;
      if (!a || !window::ClientScreenRect(a, &client)) break;
      l.visible = Intersection(l.visible, client);
    }
    layers.push_back(std::move(l));
  }
  return layers;
}

// Target pixel (x, y) in logical pixels shows store pixel (x - dx, y - dy); each side's device
// pixels follow from its scale. Stores and the screen share the display's scale, so this copies
// device pixels 1:1; a store of another scale is sampled at the nearest pixel.
void Blit(Surface& target, POINT origin, const Layer& l) {
  RECT dst = l.visible;
  OffsetRect(&dst, -origin.x, -origin.y);
  dst = Intersection(dst, LogicalBounds(target));
  const int dx = l.screenRect.left + l.storeOrigin.x - origin.x, dy = l.screenRect.top + l.storeOrigin.y - origin.y;
  RECT storeArea = LogicalBounds(*l.store);
  OffsetRect(&storeArea, dx, dy);
  dst = Intersection(dst, storeArea);
  if (Empty(dst)) return;
  const int t = target.Scale(), s = l.store->Scale();
  const RECT d{dst.left * t, dst.top * t, dst.right * t, dst.bottom * t};
  for (int y = d.top; y < d.bottom; ++y) {
    std::uint32_t* out = target.Row(y) + d.left;
    if (s == t) {
      const std::uint32_t* src = l.store->Row(y - dy * t) + (d.left - dx * t);
      std::copy(src, src + (d.right - d.left), out);
      continue;
    }
    const std::uint32_t* src = l.store->Row((y - dy * t) * s / t);
    for (int x = d.left; x < d.right; ++x) *out++ = src[(x - dx * t) * s / t];
  }
}

}  // namespace

void ComposeTree(HWND root, Surface& target, POINT origin) {
  std::vector<Layer> layers = Layers(root);
  // Each layer's shared pointer keeps its store alive between gathering and copying.
  GdiLock lock(GdiMutex());
  for (const Layer& l : layers) Blit(target, origin, l);
}

Surface ComposeWindow(HWND hwnd) {
  RECT r;
  if (!IsWindow(hwnd) || !window::WindowScreenRect(hwnd, &r)) return Surface();
  const int k = DisplayScale();
  Surface out((r.right - r.left) * k, (r.bottom - r.top) * k, PixelFromColor(GetSysColor(COLOR_WINDOW)));
  out.SetScale(k);
  ComposeTree(hwnd, out, POINT{r.left, r.top});
  return out;
}

}  // namespace platform::gdi
