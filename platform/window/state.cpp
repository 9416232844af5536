/*
 * Keeps the state of the window system in one object and answers questions about the window tree
 * from it: which record a handle names, where a window lies on the screen, and whether its
 * ancestors leave it visible and enabled. Find turns a handle into a record or null, and the
 * upward walks end when it gives null. Screen positions come from mutual recursion: a window's
 * origin adds its parent's client origin, which in turn needs the parent's window origin.
 */
#include <algorithm>

#include "platform/window/backend.h"
#include "platform/window/manager.h"
#include "platform/window/window.h"

namespace platform::window {

State::State() {
  auto desk = std::make_unique<Window>();
  desk->style = WS_VISIBLE | WS_CLIPCHILDREN;
  desktop = HWND(windows.Add(std::move(desk)));
  // The handle exists only once Add has stored the record, so self is filled in afterwards.
  Window* d = windows.Get(desktop.v);
  d->self = desktop;
}

// Built on the first call. The State constructor must not reach S() again, directly or through
// Find, because the static is still being initialised then.
State& S() {
  static State state;
  return state;
}

bool IsDesktop(HWND hwnd) { return hwnd && hwnd == S().desktop; }

// The first thread to call this claims the state, as the exchange succeeds only while no thread is
// stored. Later calls compare the stored id. IsWindowThread only looks and never claims.
bool OnWindowThread() {
  std::thread::id none;
  std::thread::id self = std::this_thread::get_id();
  auto& t = S().thread;
  return t.compare_exchange_strong(none, self) || t.load() == self;
}

bool IsWindowThread() { return S().thread.load() == std::this_thread::get_id(); }

Window* Find(HWND hwnd, bool allowDesktop) {
  if (!hwnd) return nullptr;
  State& s = S();
  if (hwnd != s.desktop) return s.windows.Get(hwnd.v);
  if (!allowDesktop) return nullptr;
  Window* w = s.windows.Get(hwnd.v);
  if (w) {
    // Keep the desktop's rectangle equal to the screen.
    RECT screen = GetBackend().ScreenRect();
    w->rect = screen;
    w->client = {0, 0, Width(screen), Height(screen)};
  }
  return w;
}

POINT WindowOriginOnScreen(const Window& w) {
  POINT p{w.rect.left, w.rect.top};
  Window* parent = Find(w.parent, true);
  // A child's rect is relative to its parent's client area: a child at 10, 20 in a parent whose
  // client area starts at 104, 122 lies at 114, 142.
  if (parent && !IsDesktop(w.parent)) {
    POINT o = ClientOriginOnScreen(*parent);
    p.x += o.x;
    p.y += o.y;
  }
  return p;
}

POINT ClientOriginOnScreen(const Window& w) {
  if (IsDesktop(w.self)) return {0, 0};
  POINT p = WindowOriginOnScreen(w);
  return {p.x + w.client.left, p.y + w.client.top};
}

HWND TopLevelAncestor(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && (w->style & WS_CHILD)) {
    Window* p = Find(w->parent);
    // With no parent to be found, the highest window reached so far is the answer.
    if (!p) break;
    w = p;
  }
  return w ? w->self : HWND();
}

bool IsAncestorOrSelf(HWND ancestor, HWND hwnd) {
  if (!ancestor) return false;
  for (Window* w = Find(hwnd, true); w; w = Find(w->parent, true))
    if (w->self == ancestor) return true;
  return false;
}

bool IsEffectivelyVisible(const Window& w) {
  for (const Window* p = &w; p && !IsDesktop(p->self); p = Find(p->parent)) {
    if (!(p->style & WS_VISIBLE)) return false;
    // The walk ends at the first window without WS_CHILD, so what its parent field names has no
    // influence.
    if (!(p->style & WS_CHILD)) return true;
  }
  return true;
}

bool IsEffectivelyEnabled(const Window& w) {
  for (const Window* p = &w; p && !IsDesktop(p->self); p = Find(p->parent)) {
    if (p->style & WS_DISABLED) return false;
    if (!(p->style & WS_CHILD)) return true;
  }
  return true;
}

RECT ClientRectOf(const Window& w) { return {0, 0, Width(w.client), Height(w.client)}; }

// Frame widths and heights follow the classic defaults (border 1, edge 2, dialog frame 3,
// sizing frame 4, caption 18, scroll bar 16), which the drawing layer's metrics report too.
RECT NonClientInsets(DWORD style, DWORD exStyle) {
  RECT in{};
  auto add = [&](int l, int t, int r, int b) {
    in.left += l;
    in.top += t;
    in.right += r;
    in.bottom += b;
  };
  if (style & WS_THICKFRAME)
    add(4, 4, 4, 4);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    add(3, 3, 3, 3);
  else if (style & WS_BORDER)
    add(1, 1, 1, 1);
  // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so both must be set. With
  // WS_THICKFRAME as well, the top inset is 4 + 18 = 22.
  if ((style & WS_CAPTION) == WS_CAPTION) add(0, 18, 0, 0);
  if (exStyle & WS_EX_CLIENTEDGE) add(2, 2, 2, 2);
  if (exStyle & WS_EX_STATICEDGE) add(1, 1, 1, 1);
  if (style & WS_VSCROLL) add(0, 0, 16, 0);
  if (style & WS_HSCROLL) add(0, 0, 0, 16);
  return in;
}

// The desktop is an entry in the table too, hence the one taken off.
std::size_t LiveWindowCount() { return S().windows.Live() - 1; }

// Leaves the window table, the desktop and the claimed thread as they are.
void ResetStateForTesting() {
  State& s = S();
  ResetQueue();
  ResetTimers();
  s.focus = HWND();
  s.active = HWND();
  s.capture = HWND();
  s.clip.reset();
  s.cursorPos = {};
  s.cursor = HCURSOR();
  s.cursorShowCount = 0;
  s.async = {};
  s.sync = {};
  s.lastClick = {};
  s.doubleClickTime = 500;
  s.suppressActivateFocus = false;
}

}  // namespace platform::window
