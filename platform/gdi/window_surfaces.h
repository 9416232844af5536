// Window backing stores. Each window draws into a surface the size of its whole window rectangle
// (frame included), at the display's scale; client DCs are offset to the client area inside it. The window manager
// reaches the stores through the SurfaceProvider this file registers at load time, the headless
// backend composes them into the screen, and tests read their pixels here.
#pragma once

#include <memory>

#include "platform/core/types.h"
#include "platform/gdi/surface.h"

namespace platform::gdi {

// The window's backing store, null when it has none. Its pixel (0, 0) is the window's point
// *origin (0, 0 unless the window is larger than a store may be; see window_surfaces.cpp).
const Surface* WindowSurface(HWND hwnd, POINT* origin = nullptr);
// The same, shared, for composition.
std::shared_ptr<Surface> WindowStore(HWND hwnd, POINT* origin = nullptr);
// A pixel of the window's client area (client coordinates; at a scale, the top left device pixel
// of the logical one); CLR_INVALID outside the store.
COLORREF WindowPixel(HWND hwnd, int x, int y);
// A DC over the whole window rectangle, frame included (GetWindowDC); clipped to the visible part.
HDC AcquireWholeWindowDC(HWND hwnd);
// Gives back any DC the provider made (client, whole-window or screen DCs).
void ReleaseWindowDC(HDC hdc);
// Draws the window's frame: borders, edges, caption and the scroll-bar corners of its style.
void PaintWindowFrame(HWND hwnd);

}  // namespace platform::gdi
