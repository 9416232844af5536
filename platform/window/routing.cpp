// Input from the backend turned into messages for the window it is routed to.
#include <algorithm>
#include <cstdlib>

#include "platform/core/rect.h"
#include "platform/window/backend.h"
#include "platform/window/input.h"
#include "platform/window/input_sink.h"
#include "platform/window/manager.h"
#include "platform/window/message.h"
#include "platform/window/window.h"

namespace platform {
namespace {

using window::Find;
using window::S;
using window::State;

// Half the double-click rectangle (SM_CXDOUBLECLK = SM_CYDOUBLECLK = 4 pixels).
constexpr int kDoubleClickSlop = 2;

// The right and bottom edges are exclusive, hence the minus one: in an area from 0 to 800, x = 800
// becomes 799. The inner max keeps the upper bound from falling below the lower one when the area
// is empty, which std::clamp does not allow.
POINT Confine(POINT p) {
  State& s = S();
  RECT area = s.clip ? *s.clip : GetBackend().ScreenRect();
  return {std::clamp(p.x, area.left, std::max(area.left, area.right - 1)),
          std::clamp(p.y, area.top, std::max(area.top, area.bottom - 1))};
}

// A negative AsyncKey value means the key is held. InputMouseButton records the button before
// posting, so a left press carries MK_LBUTTON and its release does not.
WPARAM MouseKeyFlags() {
  WPARAM f = 0;
  if (window::AsyncKey(VK_LBUTTON) < 0) f |= MK_LBUTTON;
  if (window::AsyncKey(VK_RBUTTON) < 0) f |= MK_RBUTTON;
  if (window::AsyncKey(VK_MBUTTON) < 0) f |= MK_MBUTTON;
  if (window::AsyncKey(VK_SHIFT) < 0) f |= MK_SHIFT;
  if (window::AsyncKey(VK_CONTROL) < 0) f |= MK_CONTROL;
  return f;
}

// The casts keep the low 16 bits, so a negative coordinate survives as two's complement: -1 is
// packed as 0xFFFF and the reader has to sign-extend it.
LPARAM PointParam(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

// The message is stamped with the shared cursor position, so callers must update that before
// posting.
void Post(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, char ch = 0) {
  MSG m;
  m.hwnd = hwnd;
  m.message = msg;
  m.wParam = wp;
  m.lParam = lp;
  m.time = static_cast<DWORD>(window::Now());
  m.pt = S().cursorPos;
  window::PostQueued(m, ch, false);
}

struct Target {
  HWND hwnd;
  LRESULT hit = HTNOWHERE;
};

// The capture window, else the window under the cursor (after WM_NCHITTEST).
Target MouseTarget(POINT pt) {
  State& s = S();
  // A captured window gets HTCLIENT without a hit test, so its messages take the client form even
  // with the cursor outside it. A capture handle that no longer resolves falls through to the hit
  // test.
  if (s.capture && Find(s.capture)) return {s.capture, HTCLIENT};
  Target t;
  t.hwnd = window::HitTestScreen(pt, &t.hit);
  return t;
}

void SendSetCursor(const Target& t, UINT mouseMsg) {
  if (!t.hwnd || S().capture) return;
  // Going through SHORT keeps negative hit codes intact in the low word: HTERROR, -2, becomes
  // 0xFFFE.
  SendMessage(t.hwnd, WM_SETCURSOR, t.hwnd.v,
              MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(t.hit)), static_cast<WORD>(mouseMsg)));
}

UINT ButtonMessage(MouseButton b, bool down) {
  switch (b) {
    case MouseButton::Left: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    case MouseButton::Right: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case MouseButton::Middle: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
  }
  return 0;
}

int ButtonKey(MouseButton b) {
  switch (b) {
    case MouseButton::Left: return VK_LBUTTON;
    case MouseButton::Right: return VK_RBUTTON;
    case MouseButton::Middle: return VK_MBUTTON;
  }
  return 0;
}

// Posts the message for a mouse event at the target, in client or non-client form.
void PostMouse(const Target& t, UINT clientMsg, POINT screenPt) {
  // The handler of a message sent just before, such as WM_SETCURSOR, may have destroyed the
  // target.
  if (!t.hwnd || !Find(t.hwnd)) return;
  if (t.hit == HTCLIENT) {
    POINT c = screenPt;
    ScreenToClient(t.hwnd, &c);
    Post(t.hwnd, clientMsg, MouseKeyFlags(), PointParam(c));
  } else if (t.hit != HTERROR && t.hit != HTNOWHERE) {
    // Non-client messages lie at a constant distance from the client ones: WM_LBUTTONDOWN, 0x0201,
    // becomes 0x00A1, WM_NCLBUTTONDOWN. They carry the hit code in wParam and keep the point in
    // screen coordinates.
    UINT nc = clientMsg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    Post(t.hwnd, nc, static_cast<WPARAM>(t.hit), PointParam(screenPt));
  }
}

// Besides answering, this updates the remembered press, so call it once per press. With a
// double-click time of 500, presses at 1000 and 1500 ms can pair up; 1000 and 1501 cannot.
bool IsDoubleClick(MouseButton b, const Target& t, POINT pt) {
  State& s = S();
  UINT down = ButtonMessage(b, true);
  std::uint64_t now = window::Now();
  window::ClickMemory& last = s.lastClick;
  bool dbl = last.button == down && last.hwnd == t.hwnd && now - last.time <= s.doubleClickTime &&
             std::abs(pt.x - last.pt.x) <= kDoubleClickSlop && std::abs(pt.y - last.pt.y) <= kDoubleClickSlop;
  window::Window* w = Find(t.hwnd);
  if (dbl && w && (w->cls->style & CS_DBLCLKS)) {
    last = {};  // a third press starts over
    return true;
  }
  last = {down, t.hwnd, now, pt};
  return false;
}

// Activation by a click on a window whose top-level window is not active.
bool ActivateByClick(const Target& t, UINT downMsg) {
  State& s = S();
  HWND top = window::TopLevelAncestor(t.hwnd);
  window::Window* tw = Find(top);
  // True means the press still goes to the window, whether or not activation took place.
  if (!tw || top == s.active || (tw->exStyle & WS_EX_NOACTIVATE)) return true;
  LRESULT r = SendMessage(t.hwnd, WM_MOUSEACTIVATE, top.v,
                          MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(t.hit)), static_cast<WORD>(downMsg)));
  // Activating and swallowing the press are separate choices: MA_NOACTIVATE leaves the active
  // window alone yet lets the press through, while both "eat" answers drop it.
  if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) SetActiveWindow(top);
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

}  // namespace

void InputMouseMove(POINT screenPt) {
  State& s = S();
  POINT p = Confine(screenPt);
  s.cursorPos = p;
  Target t = MouseTarget(p);
  SendSetCursor(t, WM_MOUSEMOVE);
  PostMouse(t, WM_MOUSEMOVE, p);
}

void InputMouseButton(MouseButton button, bool down, POINT screenPt) {
  State& s = S();
  POINT p = Confine(screenPt);
  // A press at a new place first produces a move, which still carries the old button state because
  // the key is recorded afterwards.
  if (p != s.cursorPos) InputMouseMove(p);
  // Recorded ahead of the early returns below, so the key state stays right even when the press is
  // eaten or hits no window.
  window::SetAsyncKey(ButtonKey(button), down);
  Target t = MouseTarget(p);
  UINT msg = ButtonMessage(button, down);
  if (down) {
    SendSetCursor(t, msg);
    if (!t.hwnd || !Find(t.hwnd)) return;
    if (t.hit != HTERROR && !s.capture && !ActivateByClick(t, msg)) return;
    // WM_MOUSEACTIVATE and the activation it causes run window code that may destroy the target.
    if (!Find(t.hwnd)) return;
    // For all three buttons the double-click message is the down message plus 2, for example
    // 0x0201 to 0x0203.
    if (t.hit != HTERROR && t.hit != HTNOWHERE && IsDoubleClick(button, t, p)) msg += 2;
  }
  PostMouse(t, msg, p);
}

void InputMouseWheel(int delta, POINT screenPt) {
  State& s = S();
  POINT p = Confine(screenPt);
  if (p != s.cursorPos) InputMouseMove(p);
  HWND target = Find(s.capture) ? s.capture : (Find(s.focus) ? s.focus : s.active);
  if (!Find(target)) return;
  // The delta is signed and sits in the high word: -120 is stored as 0xFF88. The point stays in
  // screen coordinates, unlike that of client button messages.
  WPARAM wp = MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(static_cast<SHORT>(delta)));
  Post(target, WM_MOUSEWHEEL, wp, PointParam(p));
}

void InputKey(int vk, bool down, char ch) {
  State& s = S();
  vk &= 0xFF;
  // Read before the new state is stored, because bit 30 of lParam reports whether the key was
  // already down.
  bool wasDown = window::AsyncKey(vk) < 0;
  window::SetAsyncKey(vk, down);
  if (down && !ch) ch = window::CharForKey(vk, s.async);
  bool alt = window::AsyncKey(VK_MENU) < 0;
  bool ctrl = window::AsyncKey(VK_CONTROL) < 0;
  // Ctrl held with Alt makes an ordinary key message. The Alt keys are listed by code because on
  // release the Alt state may already be clear.
  bool sys = (alt && !ctrl) || vk == VK_F10 || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  HWND target = Find(s.focus) ? s.focus : HWND();
  if (!target) {
    // Without a focus window the active window gets its keys as system keys.
    target = Find(s.active) ? s.active : HWND();
    sys = true;
  }
  if (!target) return;
  LPARAM lp = 1;
  if (alt) lp |= LPARAM(1) << 29;
  // Releasing a key without Alt gives 0xC0000001: repeat count 1, previously down (bit 30) and
  // going up (bit 31).
  if (wasDown || !down) lp |= LPARAM(1) << 30;
  if (!down) lp |= LPARAM(1) << 31;
  lp = static_cast<LPARAM>(static_cast<DWORD>(lp));
  UINT msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  Post(target, msg, static_cast<WPARAM>(vk), lp, down ? ch : 0);
}

void InputChar(char ch) {
  State& s = S();
  HWND target = Find(s.focus) ? s.focus : HWND();
  if (!target) return;
  // The unsigned cast stops sign extension: character 0xE9 arrives as 233.
  Post(target, WM_CHAR, static_cast<unsigned char>(ch), 1);
}

}  // namespace platform

namespace platform {

void NativeWindowMoved(HWND hwnd, const RECT& screenRect) {
  window::Window* w = Find(hwnd);
  if (!w || !w->native) return;
  // The backend knows already; do not tell it again.
  bool saved = S().fromBackend;
  // The flag is put back to its saved value, not to false, so a nested call does not end the outer
  // one's suppression.
  S().fromBackend = true;
  window::SetPosition(hwnd, HWND(), screenRect.left, screenRect.top, Width(screenRect), Height(screenRect),
                      SWP_NOZORDER | SWP_NOACTIVATE);
  S().fromBackend = saved;
}

void NativeCloseRequested(HWND hwnd) {
  if (Find(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void NativeActivated(HWND hwnd, bool active) {
  if (!Find(hwnd)) return;
  // A deactivation counts only if it concerns the window that is active now. If another window
  // became active first, the late notice leaves it alone.
  if (active)
    SetActiveWindow(hwnd);
  else if (GetActiveWindow() == window::TopLevelAncestor(hwnd))
    SetActiveWindow(HWND());
}

}  // namespace platform
