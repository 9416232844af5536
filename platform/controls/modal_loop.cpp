#include "platform/controls/modal_loop.h"

#include <algorithm>
#include <string>

#include "platform/controls/control_base.h"

namespace platform::controls {

namespace {
// Waits until a message is queued; false when none can arrive (headless, nothing pending).
bool WaitForMessage() {
  return platform::modal::RunLoopUntil([] {
           MSG m;
           return PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE) != 0;
         }) == platform::modal::LoopEnd::Done;
}
}  // namespace

bool RunModalLoop(HWND window, const std::function<bool(MSG&)>& filter, const std::function<bool()>& done) {
  for (;;) {
    if (done()) return true;
    if (!IsWindow(window)) return false;
    MSG m;
    if (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE)) {
      if (m.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(m.wParam));
        return false;
      }
      if (filter && filter(m)) continue;
      TranslateMessage(&m);
      DispatchMessage(&m);
      continue;
    }
    if (!WaitForMessage()) return done();
  }
}

RECT DialogContentRect(const RECT& client) {
  RECT r = client;
  InflateRect(&r, -3, -3);
  r.top += kCaptionHeight + 1;
  return r;
}

RECT DrawDialogFrame(HDC hdc, HWND hwnd, const RECT& client) {
  RECT r = client;
  FillRect(hdc, &r, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(hdc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  InflateRect(&r, -1, -1);
  RECT cap{r.left, r.top, r.right, r.top + kCaptionHeight};
  FillRect(hdc, &cap, GetSysColorBrush(COLOR_ACTIVECAPTION));
  const std::string title = WindowText(hwnd);
  SelectScope font(hdc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(COLOR_CAPTIONTEXT));
  RECT t = cap;
  t.left += 4;
  DrawText(hdc, title.c_str(), static_cast<int>(title.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  return DialogContentRect(client);
}

POINT FitOnScreen(int x, int y, int width, int height) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  x = std::max(0, std::min(x, sw - width));
  y = std::max(0, std::min(y, sh - height));
  return POINT{x, y};
}

}  // namespace platform::controls
