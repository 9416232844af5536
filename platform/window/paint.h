// Invalidation and painting. Update regions are kept in client coordinates, clipped to the client
// area. Children are clipped out of their parent's painting: each window paints only its visible
// client area. Device contexts come from the drawing layer through platform::SurfaceProvider;
// until one is registered, BeginPaint/GetDC answer a NULL HDC but keep all region bookkeeping.
#pragma once

#include "platform/core/types.h"
#include "platform/window/window_types.h"

// rect NULL: the whole client area. erase TRUE: WM_ERASEBKGND comes before the next paint.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
// Copies the update region into rgn (client coordinates); answers its kind (0 error,
// 1 empty, 2 one rectangle, 3 several). erase TRUE sends the pending WM_ERASEBKGND now.
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has something to paint.
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
// Sends WM_ERASEBKGND first when erasing was asked (fErase tells whether the painter still has to
// erase), validates the update region and answers a DC clipped to it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A DC of the visible client area (hwnd NULL: the screen).
HDC GetDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC hdc);
// Moves the pixels of scroll (NULL: the client area) by dx, dy within clip (NULL: the client
// area), shifts the update region with them and invalidates (with erase) the uncovered strip.
// With scroll NULL the children move too.
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update,
                   RECT* updateRect, UINT flags);
