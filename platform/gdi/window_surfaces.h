// Window backing stores. Each window draws into a surface of its own client size; the window
// manager reaches them through the SurfaceProvider this file registers at load time, the
// headless backend composes them into the screen, and tests read their pixels here.
#pragma once

#include <memory>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

// The window's backing store, null when the window has none (never sized, or destroyed).
const Surface* WindowSurface(HWND hwnd);
// A pixel of the window's backing store in client coordinates; CLR_INVALID outside it.
COLORREF WindowPixel(HWND hwnd, int x, int y);
// A DC drawing on the whole screen surface (GetDC of no window); released with ReleaseWindowDC.
HDC AcquireScreenDC();
void ReleaseWindowDC(HDC hdc);

}  // namespace platform::gdi
