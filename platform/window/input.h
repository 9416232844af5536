// Focus, activation, mouse capture, the cursor and the keyboard state.
#pragma once

#include "platform/core/types.h"
#include "platform/window/window_types.h"

// WM_KILLFOCUS (wParam: the new focus) to the old window, then WM_SETFOCUS (wParam: the old one)
// to the new. Activates the new window's top-level window first. Answers the previous focus, or
// NULL (and changes nothing) for a destroyed or disabled window.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
// Activates the top-level window of hwnd: WM_NCACTIVATE and WM_ACTIVATE (WA_INACTIVE) to the old,
// WM_NCACTIVATE and WM_ACTIVATE (WA_ACTIVE) to the new; the default WM_ACTIVATE handling gives the
// window the focus when the focus is not already inside it. Answers the previous active window.
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

// All mouse input goes to the capture window until it is released. A change sends
// WM_CAPTURECHANGED (lParam: the new capture window) to the old one.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

// Confines the cursor to a screen rectangle (NULL frees it). The cursor stays inside
// [left, right) x [top, bottom).
BOOL ClipCursor(const RECT* rect);
BOOL GetClipCursor(RECT* rect);
BOOL GetCursorPos(POINT* pt);
// Moves the cursor (kept inside the clip rectangle); the window under it gets WM_MOUSEMOVE.
BOOL SetCursorPos(int x, int y);

// Cursors. LoadCursor(NULL, IDC_x) answers the shared standard cursors (never destroyed);
// LoadCursor(module, MAKEINTRESOURCE(id)) asks the module's resources (see cursor.h).
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // answers the previous one
HCURSOR GetCursor();
BOOL DestroyCursor(HCURSOR cursor);
int ShowCursor(BOOL show);

// Keyboard state. High bit (value < 0): the key is down; low bit: toggled (Caps Lock ...).
// GetKeyState follows the messages retrieved so far; GetAsyncKeyState follows the input as it
// happens. VK_LBUTTON, VK_RBUTTON and VK_MBUTTON follow the mouse buttons.
SHORT GetKeyState(int vk);
SHORT GetAsyncKeyState(int vk);

// Mouse button pairs closer in time than this (ms) and closer in space than the double-click
// rectangle make a double click on a class with CS_DBLCLKS.
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);  // 0 restores the default of 500 ms
