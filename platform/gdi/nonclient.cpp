// Window frames in the classic look: sizing and dialog frames as raised edges, thin borders,
// the caption bar with its title, client and static edges, and the scroll-bar areas.
#include "platform/gdi/api.h"
#include "platform/gdi/gdi_state.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/constants.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace platform::gdi {

namespace {

// Includes the separator below the bar: 17 rows of caption colour and 1 row of button face.
constexpr int kCaptionHeight = 18;
constexpr int kScrollSize = 16;

// Shrinks the caller's rectangle by one pixel per side on each pass, so on return it is the area
// inside the ring, ready for the next part of the frame.
void Ring(HDC dc, RECT* r, int width, int color) {
  for (int i = 0; i < width; ++i) {
    FrameRect(dc, r, GetSysColorBrush(color));
    InflateRect(r, -1, -1);
  }
}

void Caption(HDC dc, HWND hwnd, RECT* r) {
  RECT bar{r->left, r->top, r->right, r->top + kCaptionHeight - 1};
  bool active = GetActiveWindow() == hwnd;
  FillRect(dc, &bar, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  RECT line{r->left, bar.bottom, r->right, bar.bottom + 1};
  FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
  char title[256];
  int n = GetWindowText(hwnd, title, sizeof title);
  if (n > 0) {
    // The caption font is shared, so the previous font goes back into the DC once the title is
    // drawn.
    HGDIOBJ old = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    RECT text{bar.left + 3, bar.top, bar.right - 2, bar.bottom};
    DrawText(dc, title, n, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
  }
  r->top += kCaptionHeight;
}

}  // namespace

void PaintWindowFrame(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  RECT wr;
  if (!GetWindowRect(hwnd, &wr)) return;
  HDC dc = AcquireWholeWindowDC(hwnd);
  if (!dc) return;
  // The whole-window DC has its origin at the frame's top left corner, so the screen rectangle is
  // reduced to its size. Each step below then trims r from the outside in, which makes their order
  // matter.
  RECT r{0, 0, wr.right - wr.left, wr.bottom - wr.top};
  if (style & WS_THICKFRAME) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    Ring(dc, &r, 2, COLOR_BTNFACE);
  } else if ((style & WS_DLGFRAME) || (ex & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    Ring(dc, &r, 1, COLOR_BTNFACE);
  } else if (style & WS_BORDER) {
    Ring(dc, &r, 1, COLOR_WINDOWFRAME);
  }
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain bit test would give a caption to
  // windows that have only a border.
  if ((style & WS_CAPTION) == WS_CAPTION) Caption(dc, hwnd, &r);
  if (ex & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (ex & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  bool v = style & WS_VSCROLL, h = style & WS_HSCROLL;
  if (v) {
    // Stops short of the corner when both bars exist. In a 200 x 100 area this bar covers x 184 to
    // 200 and y 0 to 84, the horizontal one x 0 to 184 and y 84 to 100, and the corner square
    // fills the rest.
    RECT bar{r.right - kScrollSize, r.top, r.right, r.bottom - (h ? kScrollSize : 0)};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
  }
  if (h) {
    RECT bar{r.left, r.bottom - kScrollSize, r.right - (v ? kScrollSize : 0), r.bottom};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_SCROLLBAR));
  }
  if (v && h) {
    RECT corner{r.right - kScrollSize, r.bottom - kScrollSize, r.right, r.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
  ReleaseWindowDC(dc);
}

}  // namespace platform::gdi
