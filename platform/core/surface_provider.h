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
  // The window's size changed or it was destroyed: resize or free its backing store. The size is
  // the whole window rectangle; platform/window/tree.h tells where the client area lies in it.
  virtual void WindowResized(HWND hwnd, int width, int height) = 0;
  virtual void WindowDestroyed(HWND hwnd) = 0;
  // The window (and with it its descendants) moved on the screen.
  virtual void WindowMoved(HWND hwnd) { (void)hwnd; }

  // Region objects live in the drawing layer's handle table; the window manager reads and fills
  // them here (InvalidateRgn, GetUpdateRgn, ScrollWindowEx). False for a bad handle.
  virtual bool ReadRegion(HRGN rgn, Region* out) {
    (void)rgn;
    (void)out;
    return false;
  }
  virtual bool WriteRegion(HRGN rgn, const Region& region) {
    (void)rgn;
    (void)region;
    return false;
  }
  // Default WM_ERASEBKGND: fill the DC's clip area with the class background (a brush or
  // (HBRUSH)(COLOR_x + 1)). Answers true when it erased.
  virtual bool EraseBackground(HWND hwnd, HDC hdc, HBRUSH background) {
    (void)hwnd;
    (void)hdc;
    (void)background;
    return false;
  }
  // Default WM_NCPAINT: draw the window's frame (borders, edges) in its non-client area.
  virtual void PaintNonClient(HWND hwnd) { (void)hwnd; }
};

// Registered once by the drawing layer at load time; null until then.
void SetSurfaceProvider(SurfaceProvider* provider);
SurfaceProvider* GetSurfaceProvider();

}  // namespace platform
