// The seam between the window manager and the drawing layer. The window manager owns the tree,
// update regions and painting order; the drawing layer owns pixels and device contexts and plugs
// them in here, so windows never depend on drawing code.
#pragma once

#include "platform/core/region.h"
#include "platform/core/types.h"

namespace platform {

class SurfaceProvider {
 public:
  virtual ~SurfaceProvider() = default;
  // A device context drawing into the window's backing store, clipped to `clip` (client
  // coordinates) with the window's visible area already applied by the caller.
  virtual HDC AcquireWindowDC(HWND hwnd, const Region& clip) = 0;
  virtual void ReleaseWindowDC(HDC hdc) = 0;
  // Moves the pixels of `scroll` (client coordinates) by dx, dy, limited to `clip`.
  virtual void ScrollPixels(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip) = 0;
  // The window's size changed or it was destroyed: resize or free its backing store.
  virtual void WindowResized(HWND hwnd, int width, int height) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
};

// Registered once by the drawing layer at load time; null until then.
void SetSurfaceProvider(SurfaceProvider* provider);
SurfaceProvider* GetSurfaceProvider();

}  // namespace platform
