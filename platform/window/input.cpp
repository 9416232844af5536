/*
 * Manages keyboard state, focus, activation, mouse capture and the cursor clip, and sends the
 * messages that go with their changes. Everything is kept in the State returned by S(), which
 * holds two key tables: one set directly through SetAsyncKey, one updated from messages. SetFocus
 * and SetActiveWindow call each other, and suppressActivateFocus keeps the default WM_ACTIVATE
 * handling from taking the focus in between. Handlers can destroy windows or move the focus during
 * a send, so handles and state are checked again afterwards.
 */
#include <algorithm>

#include "platform/core/rect.h"
#include "platform/accessibility/api.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/input_sink.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace platform::window {

// Clears the fields directly instead of calling SetFocus or ReleaseCapture, so the window receives
// no messages about the loss.
void ForgetWindowInput(HWND hwnd) {
  State& s = S();
  if (s.focus == hwnd) s.focus = HWND();
  if (s.active == hwnd) s.active = HWND();
  if (s.capture == hwnd) {
    s.capture = HWND();
    GetBackend().GrabPointer(HWND());
  }
  // Otherwise a later click could be paired with one made in the forgotten window.
  if (s.lastClick.hwnd == hwnd) s.lastClick = {};
}

namespace {

void SetKey(KeyState& k, int vk, bool down) {
  vk &= 0xFF;
  // Only a change from up to down flips the toggle, so the auto-repeat of a held Caps Lock does
  // not switch it back and forth.
  if (down && !k.down[vk]) k.toggled[vk] ^= 1;
  k.down[vk] = down ? 1 : 0;
  // The generic modifier keys follow their left and right keys.
  auto both = [&](int generic, int left, int right) {
    // Releasing left Shift while right Shift is still held keeps VK_SHIFT down.
    if (vk == left || vk == right) k.down[generic] = (k.down[left] || k.down[right]) ? 1 : 0;
  };
  both(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  both(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  both(VK_MENU, VK_LMENU, VK_RMENU);
}

// The high bit means down and the low bit toggled, so a held key that is also toggled on gives
// 0x8001. A down key therefore makes the result negative.
SHORT StateOf(const KeyState& k, int vk) {
  if (vk < 0 || vk > 255) return 0;
  SHORT v = 0;
  if (k.down[vk]) v = static_cast<SHORT>(0x8000);
  if (k.toggled[vk]) v = static_cast<SHORT>(v | 1);
  return v;
}

}  // namespace

void SetAsyncKey(int vk, bool down) { SetKey(S().async, vk, down); }

// This table changes only with the messages passed in, so SyncKey answers as of the last of them,
// whatever AsyncKey reports by then.
void UpdateSyncKeyState(const MSG& msg) {
  KeyState& k = S().sync;
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKey(k, static_cast<int>(msg.wParam), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKey(k, static_cast<int>(msg.wParam), false); break;
    // A double-click message replaces the second button-down message, so it must count as a press
    // too.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: SetKey(k, VK_LBUTTON, true); break;
    case WM_LBUTTONUP: SetKey(k, VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: SetKey(k, VK_RBUTTON, true); break;
    case WM_RBUTTONUP: SetKey(k, VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: SetKey(k, VK_MBUTTON, true); break;
    case WM_MBUTTONUP: SetKey(k, VK_MBUTTON, false); break;
    default: break;
  }
}

// Maps a key to a character by the US layout, with 0 for none. Ctrl together with Alt is not
// treated as Ctrl, so such keys give their ordinary character.
char CharForKey(int vk, const KeyState& k) {
  bool shift = k.down[VK_SHIFT] != 0;
  bool caps = k.toggled[VK_CAPITAL] != 0;
  bool ctrl = k.down[VK_CONTROL] != 0;
  bool alt = k.down[VK_MENU] != 0;
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives control codes 1 to 26: for C, 67 - 65 + 1 = 3.
    if (ctrl && !alt) return static_cast<char>(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other out.
    bool upper = shift != caps;
    return static_cast<char>(upper ? vk : vk - 'A' + 'a');
  }
  if (ctrl && !alt) return vk == VK_RETURN ? '\n' : (vk == VK_BACK ? 0x7F : (vk == VK_ESCAPE ? 0x1B : 0));
  // The string is indexed by digit, so Shift+2 picks '@' at index 2.
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : static_cast<char>(vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return static_cast<char>('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
    case VK_OEM_1: return shift ? ':' : ';';
    case VK_OEM_PLUS: return shift ? '+' : '=';
    case VK_OEM_COMMA: return shift ? '<' : ',';
    case VK_OEM_MINUS: return shift ? '_' : '-';
    case VK_OEM_PERIOD: return shift ? '>' : '.';
    case VK_OEM_2: return shift ? '?' : '/';
    case VK_OEM_3: return shift ? '~' : '`';
    case VK_OEM_4: return shift ? '{' : '[';
    case VK_OEM_5: return shift ? '|' : '\\';
    case VK_OEM_6: return shift ? '}' : ']';
    case VK_OEM_7: return shift ? '"' : '\'';
    default: return 0;
  }
}

SHORT SyncKey(int vk) { return StateOf(S().sync, vk); }
SHORT AsyncKey(int vk) { return StateOf(S().async, vk); }

}  // namespace platform::window

using namespace platform::window;

// Returns the previous focus. Null can mean a refusal (unknown, dying or disabled window) or that
// nothing had the focus before.
HWND SetFocus(HWND hwnd) {
  State& s = S();
  const HWND old = s.focus;
  if (!hwnd) {
    if (!old) return HWND();
    // Cleared before the message, so GetFocus already returns null inside the WM_KILLFOCUS
    // handler.
    s.focus = HWND();
    if (Find(old)) SendMessage(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Find(hwnd);
  if (!w || w->destroying || !IsEffectivelyEnabled(*w)) return HWND();
  if (hwnd == old) return old;
  WindowTracker alive(hwnd);
  HWND top = TopLevelAncestor(hwnd);
  if (top != s.active) {
    // The old value is restored rather than set to false, so a nested SetFocus does not lift the
    // outer call's suppression.
    bool saved = s.suppressActivateFocus;
    s.suppressActivateFocus = true;
    SetActiveWindow(top);
    s.suppressActivateFocus = saved;
    if (alive.Destroyed()) return HWND();
  }
  HWND current = s.focus;  // activation may have moved it
  // The new focus is recorded before the old window hears of its loss, so a window that hides
  // itself while losing the focus finds the focus already elsewhere and does not lose it again.
  s.focus = hwnd;
  if (current) {
    SendMessage(current, WM_KILLFOCUS, hwnd.v, 0);
    // A WM_KILLFOCUS handler that moved the focus itself wins.
    if (s.focus != hwnd) return old;
  }
  if (alive.Destroyed()) {
    s.focus = HWND();
    return old;
  }
  SendMessage(hwnd, WM_SETFOCUS, current.v, 0);
  // Announced only if the WM_SETFOCUS handler neither destroyed the window nor moved the focus on.
  if (!alive.Destroyed() && s.focus == hwnd) NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd, OBJID_CLIENT, CHILDID_SELF);
  return old;
}

// A recorded handle whose window is gone is reported as null.
HWND GetFocus() { return Find(S().focus) ? S().focus : HWND(); }

// Works on the top-level ancestor of hwnd; null deactivates without a successor. The old window
// hears of its loss first, while s.active still names it, then the focus is taken away, and only
// then is the new window recorded, raised and told.
HWND SetActiveWindow(HWND hwnd) {
  State& s = S();
  const HWND old = s.active;
  HWND top;
  if (hwnd) {
    top = TopLevelAncestor(hwnd);
    Window* w = Find(top);
    if (!w || w->destroying) return HWND();
  }
  if (top == old) return old;
  if (old && Find(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), static_cast<LPARAM>(top.v));
  }
  // The focus leaves with the old active window.
  if (s.focus && !IsAncestorOrSelf(top, s.focus)) SetFocus(HWND());
  s.active = top;
  if (!top) return old;
  // Handlers of the old window may have destroyed the new one in the meantime.
  if (!Find(top)) {
    s.active = HWND();
    return old;
  }
  // SWP_NOACTIVATE keeps raising the window from starting another activation.
  SetPosition(top, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (!Find(top)) return old;
  SendMessage(top, WM_NCACTIVATE, TRUE, 0);
  // Sent last, because the default handling may move the focus into the window, which must already
  // be active by then.
  if (Find(top)) SendMessage(top, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), static_cast<LPARAM>(old.v));
  return old;
}

HWND GetActiveWindow() { return Find(S().active) ? S().active : HWND(); }
// The result of SetActiveWindow is dropped, since null there may just mean that no window was
// active before.
BOOL SetForegroundWindow(HWND hwnd) { return Find(hwnd) && (SetActiveWindow(hwnd), true) ? TRUE : FALSE; }
HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
  State& s = S();
  const HWND old = s.capture;
  Window* w = Find(hwnd);
  if (!w || w->destroying) return HWND();
  if (hwnd == old) return old;
  // Recorded before the old owner is told, so its WM_CAPTURECHANGED handler already sees the new
  // owner through GetCapture.
  s.capture = hwnd;
  platform::GetBackend().GrabPointer(hwnd);
  if (old && Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(hwnd.v));
  return old;
}

BOOL ReleaseCapture() {
  State& s = S();
  const HWND old = s.capture;
  if (!old) return TRUE;
  // Cleared before the message, so a handler that calls ReleaseCapture again returns at the test
  // above instead of recursing.
  s.capture = HWND();
  platform::GetBackend().GrabPointer(HWND());
  if (Find(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Find(S().capture) ? S().capture : HWND(); }

BOOL ClipCursor(const RECT* rect) {
  State& s = S();
  platform::Backend& b = platform::GetBackend();
  if (!rect) {
    s.clip.reset();
    b.ConfinePointer(nullptr);
    return TRUE;
  }
  // Swapped edges are put in order: left 300 and right 100 become 100 and 300.
  RECT r{std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
         std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};
  RECT screen = b.ScreenRect();
  RECT c;
  if (!IntersectRect(&c, &r, &screen)) {
    // Nothing of it is on the screen: keep the cursor on the nearest screen pixel of it.
    c.left = std::clamp(r.left, screen.left, screen.right - 1);
    c.top = std::clamp(r.top, screen.top, screen.bottom - 1);
    c.right = c.left + 1;
    c.bottom = c.top + 1;
  }
  s.clip = c;
  b.ConfinePointer(&c);
  POINT p = s.cursorPos;
  // The right and bottom edges are exclusive, so a clip from 100 to 200 lets x reach 199 at most.
  POINT kept{std::clamp(p.x, c.left, c.right - 1), std::clamp(p.y, c.top, c.bottom - 1)};
  if (kept != p) platform::InputMouseMove(kept);
  return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
  if (!rect) return FALSE;
  State& s = S();
  *rect = s.clip ? *s.clip : platform::GetBackend().ScreenRect();
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  platform::InputMouseMove(POINT{x, y});
  // The position is read back from the state instead of reusing x and y, so the display's pointer
  // goes to what was actually recorded.
  platform::GetBackend().WarpPointer(S().cursorPos);
  return TRUE;
}

SHORT GetKeyState(int vk) { return SyncKey(vk); }
SHORT GetAsyncKeyState(int vk) { return AsyncKey(vk); }

UINT GetDoubleClickTime() { return S().doubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  // Zero selects the default of 500 ms.
  S().doubleClickTime = ms ? ms : 500;
  return TRUE;
}
