/*
 * Provides the nested message loop and the placement and owner handling shared by modal windows.
 * RunModalLoop tests done() before taking each message, so a result set by a handler ends it
 * before further input is processed, and it sleeps only when the queue is empty.
 */
#include "platform/controls/modal_loop.h"

#include <algorithm>
#include <string>

#include "platform/controls/control_base.h"

namespace platform::controls {

namespace {
// Waits until a message is queued; false when none can arrive (headless, nothing pending).
bool WaitForMessage() {
  // Peeks without removing, so the message is still there for RunModalLoop to take.
  return platform::modal::RunLoopUntil([] {
           MSG m;
           return PeekMessage(&m, HWND(), 0, 0, PM_NOREMOVE) != 0;
         }) == platform::modal::LoopEnd::Done;
}
}  // namespace

bool RunModalLoop(HWND window, const std::function<bool(MSG&)>& filter, const std::function<bool()>& done) {
  const platform::modal::LoopScope inLoop;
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

POINT FitOnScreen(int x, int y, int width, int height) {
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The outer max wins for a window larger than the screen: 1200 wide on 1024 gives min(x, -176),
  // then 0, so the left edge stays visible.
  x = std::max(0, std::min(x, sw - width));
  y = std::max(0, std::min(y, sh - height));
  return POINT{x, y};
}

SIZE DialogSizeFor(SIZE inner) {
  RECT r{0, 0, inner.cx, inner.cy};
  AdjustWindowRectEx(&r, kModalWindowStyle, FALSE, 0);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

POINT CenterOver(HWND top, SIZE size) {
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (top) GetWindowRect(top, &over);
  return FitOnScreen((over.left + over.right - size.cx) / 2, (over.top + over.bottom - size.cy) / 2, size.cx, size.cy);
}

ModalOwner::ModalOwner(HWND owner) : focus_(GetFocus()) {
  if (owner && IsWindow(owner)) top_ = GetAncestor(owner, GA_ROOT);
  if (top_ && IsWindowEnabled(top_)) {
    EnableWindow(top_, FALSE);
    // Set only when this object did the disabling, so a nested modal window leaves an already
    // disabled owner to the outer one.
    disabled_ = true;
  }
}

ModalOwner::~ModalOwner() {
  if (!IsWindow(top_)) return;
  if (disabled_) EnableWindow(top_, TRUE);
  SetActiveWindow(top_);
  if (focus_ && IsWindow(focus_)) SetFocus(focus_);
}

bool IsInputOutside(HWND modal, const MSG& m) {
  if (m.hwnd == modal || IsChild(modal, m.hwnd)) return false;
  return (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) ||
         (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST && m.message != WM_MOUSEMOVE);
}

}  // namespace platform::controls
