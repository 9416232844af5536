// Composition of window backing stores: a window with its visible descendants, each clipped by
// its ancestors' client areas. The headless screen and window PNGs use it; a display backend
// takes a top-level window's pixels from ComposeWindow when it presents them.
#pragma once

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

// Draws root and its visible descendants into target, whose pixel (0, 0) lies at screen point
// `origin` (logical pixels; the target's scale places its device pixels). Areas no store covers
// are left as they were.
void ComposeTree(HWND root, Surface& target, POINT origin);
// The window as it looks: a surface of its window size at the display's scale (empty for an
// unknown window).
Surface ComposeWindow(HWND hwnd);

}  // namespace platform::gdi
