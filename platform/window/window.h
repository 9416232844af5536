// Window classes, creation and destruction, the window tree, styles, text and geometry.
// Every call checks its handles: a destroyed or foreign HWND makes it fail (FALSE, 0 or NULL).
#pragma once

#include <string>

#include "platform/core/types.h"
#include "platform/window/window_types.h"

// ---- Classes ---------------------------------------------------------------------------------
// Class names compare case-insensitively. Registering a name twice fails (returns 0).
ATOM RegisterClass(const WNDCLASS* wc);
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);
DWORD GetClassLong(HWND hwnd, int index);

// ---- Creation and destruction ----------------------------------------------------------------
// Sends WM_NCCREATE (FALSE refuses), WM_NCCALCSIZE, WM_CREATE (-1 refuses; the window is then
// destroyed and NULL returned), then WM_SIZE and WM_MOVE, and shows the window when WS_VISIBLE
// was given. For a child, hMenu is its child id; WS_CHILD without a valid parent fails.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// Owned pop-ups are destroyed first; then WM_DESTROY goes to the window, its children are
// destroyed (each completely: WM_DESTROY, its own children, WM_NCDESTROY), and WM_NCDESTROY
// ends the window's life; its handle is refused from then on. Focus, capture, activation and
// timers of the destroyed windows are released. A window already being destroyed answers FALSE.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// ---- Window procedures -----------------------------------------------------------------------
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// GWLP_WNDPROC (answers the previous procedure, for subclassing), GWLP_ID, GWL_STYLE,
// GWL_EXSTYLE (both send WM_STYLECHANGING/WM_STYLECHANGED; the frame follows on
// SetWindowPos(SWP_FRAMECHANGED)), GWLP_USERDATA, GWLP_HINSTANCE, GWLP_HWNDPARENT (owner), and
// byte offsets 0 .. cbWndExtra - sizeof(LONG_PTR) into the window's extra bytes.
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);

// ---- Tree ------------------------------------------------------------------------------------
HWND GetDesktopWindow();
// The parent of a child window, the owner of a pop-up, else NULL.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);  // the top child of hwnd (NULL: the top top-level window)
HWND GetNextWindow(HWND hwnd, UINT cmd);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);  // all descendants, z-order
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);                    // top-level windows
HWND FindWindow(LPCSTR className, LPCSTR windowName);

// ---- Text ------------------------------------------------------------------------------------
BOOL SetWindowText(HWND hwnd, LPCSTR text);               // WM_SETTEXT
int GetWindowText(HWND hwnd, LPSTR buffer, int size);     // WM_GETTEXT; always terminated
int GetWindowTextLength(HWND hwnd);                       // WM_GETTEXTLENGTH
BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);

// ---- State -----------------------------------------------------------------------------------
// SW_HIDE, SW_SHOW, SW_SHOWNA, SW_SHOWNORMAL, SW_SHOWNOACTIVATE, SW_RESTORE, SW_SHOWMAXIMIZED,
// SW_MINIMIZE ...; answers whether the window was visible before.
BOOL ShowWindow(HWND hwnd, int cmd);
// Visible: WS_VISIBLE on the window and on every ancestor.
BOOL IsWindowVisible(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // answers whether it was disabled
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

// ---- Geometry --------------------------------------------------------------------------------
// Window rectangles of children are kept in their parent's client coordinates; these calls
// answer screen coordinates (GetWindowRect) or client coordinates (GetClientRect: 0, 0, w, h).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL BringWindowToTop(HWND hwnd);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// Answers the offset as MAKELONG(dx, dy); hwndFrom/hwndTo NULL mean the screen.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
// The deepest visible, enabled window under a screen point (WM_NCHITTEST's HTTRANSPARENT
// passes the point on to the window below).
HWND WindowFromPoint(POINT screenPt);
// The child of parent (or parent itself) whose rectangle holds pt (parent's client coordinates).
HWND ChildWindowFromPoint(HWND parent, POINT pt);
