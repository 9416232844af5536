// The default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/core/rect.h"
#include "platform/core/surface_provider.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

using namespace platform::window;

namespace {

// Takes a screen point and tests the areas from the inside out: client, scroll bars, caption, then
// the sizing frame. Whatever matches none of them but lies in the window is plain border.
LRESULT HitTest(Window& w, POINT screen) {
  RECT wr;
  GetWindowRect(w.self, &wr);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  POINT p{screen.x - wr.left, screen.y - wr.top};  // window coordinates
  if (PtInRect(&w.client, p)) return HTCLIENT;
  LONG width = platform::Width(wr), height = platform::Height(wr);
  if (w.style & WS_VSCROLL) {
    // Scroll bars lie just outside the client rectangle: with client.right at 180, the bar covers
    // x from 180 to 195.
    RECT bar{w.client.right, w.client.top, w.client.right + 16, w.client.bottom};
    if (PtInRect(&bar, p)) return HTVSCROLL;
  }
  if (w.style & WS_HSCROLL) {
    RECT bar{w.client.left, w.client.bottom, w.client.right, w.client.bottom + 16};
    if (PtInRect(&bar, p)) return HTHSCROLL;
  }
  // WS_CAPTION is made of two style bits, one of them WS_BORDER, so the whole mask is compared; a
  // merely bordered window has no caption.
  if ((w.style & WS_CAPTION) == WS_CAPTION) {
    int frame = (w.style & WS_THICKFRAME) ? 4 : 3;
    // With a sizing frame the caption covers y from 4 to 21, because PtInRect excludes the bottom
    // edge.
    RECT caption{frame, frame, width - frame, frame + 18};
    if (PtInRect(&caption, p)) return HTCAPTION;
  }
  if (w.style & WS_THICKFRAME) {
    const int f = 4;
    bool left = p.x < f, right = p.x >= width - f, top = p.y < f, bottom = p.y >= height - f;
    // Corners come before edges, since a corner point also satisfies two of the edge tests.
    if (top && left) return HTTOPLEFT;
    if (top && right) return HTTOPRIGHT;
    if (bottom && left) return HTBOTTOMLEFT;
    if (bottom && right) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  return HTBORDER;
}

// Ancestors are asked first, and a nonzero answer ends the search. A parent that falls back to
// this same default may set its own class cursor, but it returns FALSE, so the child's choice is
// applied last.
LRESULT SetCursorDefault(Window& w, WPARAM wParam, LPARAM lParam) {
  // The handle is copied because a parent's handler may destroy this window; w is not touched
  // after the send, and the window is looked up again.
  HWND hwnd = w.self;
  // A parent may set the cursor for its children.
  if ((w.style & WS_CHILD) && Find(w.parent)) {
    if (SendMessage(w.parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  }
  Window* cur = Find(hwnd);
  if (!cur) return FALSE;
  // Hit codes are signed: HTERROR is -2 and would read as 65534 without the cast to SHORT.
  auto hit = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam)));
  if (hit == HTCLIENT) {
    // A class without a cursor leaves the current one in place, so the window can manage it
    // itself.
    if (cur->cls->cursor) SetCursor(cur->cls->cursor);
    return FALSE;
  }
  if (hit == HTERROR) return FALSE;
  SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
  return FALSE;
}

LRESULT GetText(Window& w, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  // One byte is kept for the terminator: a size of 4 with the text "Hello" copies "Hel" and
  // returns 3.
  std::size_t n = std::min<std::size_t>(w.text.size(), size - 1);
  std::memcpy(out, w.text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

void SetText(Window& w, LPCSTR text) {
  w.text = text ? text : "";
  if (w.native) platform::GetBackend().SetNativeTitle(w.self, w.text);
}

}  // namespace

// Any SendMessage here can run handlers that destroy the window, so w must be looked up again
// before it is used after a send.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd, true);
  if (!w) return 0;
  if (IsDesktop(hwnd)) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // A name value below 65536 is an integer id, not a pointer, and must not be read as text.
      if (cs && cs->lpszName && (reinterpret_cast<std::uintptr_t>(cs->lpszName) >> 16) != 0)
        SetText(*w, cs->lpszName);
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return 0;
      // With wParam set, lParam points to a larger structure whose first rectangle is the one to
      // shrink from window to client area.
      if (wParam) r = &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
      RECT in = NonClientInsets(w->style, w->exStyle);
      r->left += in.left;
      r->top += in.top;
      r->right -= in.right;
      r->bottom -= in.bottom;
      // A window smaller than its frame gets an empty client area, not an inverted one: width 5
      // with insets of 4 gives left 4 and right 1, and right is raised to 4.
      if (r->right < r->left) r->right = r->left;
      if (r->bottom < r->top) r->bottom = r->top;
      return 0;
    }
    case WM_NCHITTEST:
      return HitTest(*w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      // The frame is drawn into the window's store and put on the screen: painting the client area
      // presents only what it painted.
      if (platform::SurfaceProvider* sp = platform::GetSurfaceProvider()) sp->PaintNonClient(hwnd);
      PresentWindow(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty paint pair marks the window as painted; without it WM_PAINT would keep coming.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      HDC dc(static_cast<std::uint32_t>(wParam));
      if (!dc || !w->cls->background) return 0;
      platform::SurfaceProvider* sp = platform::GetSurfaceProvider();
      return sp && sp->EraseBackground(hwnd, dc, w->cls->background) ? 1 : 0;
    }
    case WM_SETTEXT:
      SetText(*w, reinterpret_cast<LPCSTR>(lParam));
      return TRUE;
    case WM_GETTEXT:
      return GetText(*w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_SETCURSOR:
      return SetCursorDefault(*w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      // The parent answers first, so it can decide activation for clicks in its children.
      if ((w->style & WS_CHILD) && Find(w->parent)) {
        LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // Activation brings the focus along, except when SetFocus caused the activation and will
      // place the focus itself, when the window is minimized, or when the focus is already inside
      // it.
      if (LOWORD(wParam) != WA_INACTIVE && !S().suppressActivateFocus && !w->iconic &&
          !IsAncestorOrSelf(hwnd, S().focus))
        SetFocus(hwnd);
      return 0;
    case WM_MOUSEWHEEL:
      // Unhandled wheel turns go to the parent.
      if ((w->style & WS_CHILD) && Find(w->parent)) return SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // The button message carries client coordinates, WM_CONTEXTMENU screen coordinates. The WORD
      // casts keep negative values intact: -5 is packed as 65531 and GET_X_LPARAM reads it back as
      // -5.
      ClientToScreen(hwnd, &p);
      SendMessage(hwnd, WM_CONTEXTMENU, hwnd.v, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      if ((w->style & WS_CHILD) && Find(w->parent)) SendMessage(w->parent, msg, wParam, lParam);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) {
        POINT o{w->rect.left + w->client.left, w->rect.top + w->client.top};
        SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(o.x), static_cast<WORD>(o.y)));
        // The WM_MOVE handler may have destroyed the window, and the size step below reads it.
        if (!(w = Find(hwnd))) return 0;
      }
      if (!(pos->flags & SWP_NOSIZE)) {
        WPARAM kind = w->zoomed ? SIZE_MAXIMIZED : (w->iconic ? SIZE_MINIMIZED : SIZE_RESTORED);
        SendMessage(hwnd, WM_SIZE, kind,
                    MAKELPARAM(static_cast<WORD>(platform::Width(w->client)),
                               static_cast<WORD>(platform::Height(w->client))));
      }
      return 0;
    }
    case WM_SETREDRAW:
      w->redrawOff = !wParam;
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of the command are reserved for the system and masked off, so 0xF063
      // still counts as SC_CLOSE, 0xF060.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is held. Closing goes through WM_SYSCOMMAND and WM_CLOSE before
      // DestroyWindow, so a window can step in at either message.
      if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29))) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return 0;
    case WM_GETDLGCODE:
      return 0;
    default:
      return 0;
  }
}
