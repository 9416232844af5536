// Read access to the window tree for the drawing layer and backends. All rectangles are in screen
// coordinates unless the name says otherwise.
#pragma once

#include <vector>

#include "platform/core/region.h"
#include "platform/core/types.h"

namespace platform::window {

// Visible top-level windows and pop-ups, back to front (the order to compose them in).
std::vector<HWND> TopLevelWindowsBackToFront();
// Children of hwnd (hwnd NULL: the top-level windows), back to front, visible or not.
std::vector<HWND> ChildrenBackToFront(HWND hwnd);
// hwnd and every visible descendant, back to front: parents before their children.
std::vector<HWND> VisibleTreeBackToFront(HWND topLevel);

bool WindowScreenRect(HWND hwnd, RECT* out);
bool ClientScreenRect(HWND hwnd, RECT* out);
// The client rectangle within the window rectangle (window coordinates: 0, 0 is the window's
// top-left corner), i.e. the non-client insets.
bool ClientRectInWindow(HWND hwnd, RECT* out);
HWND TopLevelOf(HWND hwnd);

// The part of the client area that can be seen, in client coordinates: clipped by every ancestor's
// client area and the screen, minus visible children (clipChildren) and visible siblings above it
// (clipSiblings; the backing stores make sibling clipping unnecessary for painting, but composition
// may want it). Empty for a hidden window.
Region VisibleClientRegion(HWND hwnd, bool clipChildren = true, bool clipSiblings = false);
// The same for the whole window rectangle, in window coordinates.
Region VisibleWindowRegion(HWND hwnd, bool clipChildren = true, bool clipSiblings = false);

// Live windows, not counting the desktop window (for leak checks).
std::size_t LiveWindowCount();

}  // namespace platform::window
