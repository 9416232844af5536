#include "platform/gdi/compose.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/rect.h"
#include "platform/core/region.h"
#include "platform/gdi/api.h"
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

void Blit(Surface& target, POINT origin, const Layer& l) {
  RECT dst = l.visible;
  OffsetRect(&dst, -origin.x, -origin.y);
  dst = Intersection(dst, target.Bounds());
  // Target pixel (x, y) shows store pixel (x - dx, y - dy).
  const int dx = l.screenRect.left + l.storeOrigin.x - origin.x, dy = l.screenRect.top + l.storeOrigin.y - origin.y;
  RECT storeArea = l.store->Bounds();
  OffsetRect(&storeArea, dx, dy);
  dst = Intersection(dst, storeArea);
  for (int y = dst.top; y < dst.bottom; ++y) {
    const std::uint32_t* src = l.store->Row(y - dy) + (dst.left - dx);
    std::copy(src, src + (dst.right - dst.left), target.Row(y) + dst.left);
  }
}

}  // namespace

void ComposeTree(HWND root, Surface& target, POINT origin) {
  std::vector<Layer> layers = Layers(root);
  GdiLock lock(GdiMutex());
  for (const Layer& l : layers) Blit(target, origin, l);
}

Surface ComposeWindow(HWND hwnd) {
  RECT r;
  if (!IsWindow(hwnd) || !window::WindowScreenRect(hwnd, &r)) return Surface();
  Surface out(r.right - r.left, r.bottom - r.top, PixelFromColor(GetSysColor(COLOR_WINDOW)));
  ComposeTree(hwnd, out, POINT{r.left, r.top});
  return out;
}

}  // namespace platform::gdi
