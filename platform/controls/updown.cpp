/*
 * Implements the up-down control: two arrow buttons that step a number held in an UpDownModel and
 * can mirror it as text in a buddy window. Mouse presses, timer repeats and arrow keys all meet in
 * Step, which reads the buddy's text, lets the parent veto or alter the change, then stores, shows
 * and announces the result. With UDS_ARROWKEYS the buddy's window procedure is replaced by
 * BuddyProc, which uses the shared BuddyHooks table to find the control that takes its keys.
 */
#include "platform/controls/updown.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "platform/controls/control_base.h"
#include "platform/controls/standard_classes.h"
#include "platform/controls/updown_model.h"

namespace platform::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

// Buddy windows whose procedure the up-down control hooks for UDS_ARROWKEYS. The previous
// procedure stays recorded for as long as the buddy lives, so the chain never breaks.
struct BuddyHook {
  WNDPROC previous = nullptr;
  // Null once the control is gone; the buddy's messages then just pass through to the previous
  // procedure.
  HWND updown;
};
// Keyed by the buddy's handle value. An entry is added by SetBuddy and removed when the buddy gets
// WM_NCDESTROY.
std::unordered_map<std::uint32_t, BuddyHook>& BuddyHooks() {
  static std::unordered_map<std::uint32_t, BuddyHook> hooks;
  return hooks;
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// The state of one control. Mouse and key presses share press_time_, from which Step works out how
// long the button or key has been held.
class UpDown {
 public:
  UpDown(HWND hwnd, const CREATESTRUCT&) : hwnd_(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // Arrow keys in the buddy: true when handled.
  bool BuddyKey(UINT msg, WPARAM wp, LPARAM lp);

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  bool Horizontal() const { return (Style() & UDS_HORZ) != 0; }
  HWND SetBuddy(HWND buddy);
  void Align();
  void SyncFromBuddy();
  void ShowInBuddy();
  void Step(bool up);
  void Press(POINT pt);
  void Release();
  void SendScroll(UINT code);
  void Paint();

  HWND hwnd_;
  UpDownModel model_;
  HWND buddy_;
  int base_ = 10;
  enum class Part { None, Up, Down } pressed_ = Part::None;
  bool over_ = false;
  ULONGLONG press_time_ = 0;  // when the button (or key) went down
  bool key_down_ = false;
};

HWND UpDown::SetBuddy(HWND buddy) {
  const HWND old = buddy_;
  // A handle that is not a window clears the buddy.
  buddy_ = IsWindow(buddy) ? buddy : HWND();
  if (buddy_ && (Style() & UDS_ARROWKEYS)) {
    auto& hooks = BuddyHooks();
    auto it = hooks.find(buddy_.v);
    // A buddy that is already hooked only gets a new target. Hooking it again would record
    // BuddyProc as its own previous procedure and make it call itself without end.
    if (it == hooks.end()) {
      const auto prev = reinterpret_cast<WNDPROC>(
          SetWindowLongPtr(buddy_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc)));
      hooks[buddy_.v] = BuddyHook{prev, hwnd_};
    } else {
      it->second.updown = hwnd_;
    }
  }
  Align();
  if (buddy_ && (Style() & UDS_SETBUDDYINT)) ShowInBuddy();
  return old;
}

void UpDown::Align() {
  const DWORD style = Style();
  if (!buddy_ || !(style & (UDS_ALIGNLEFT | UDS_ALIGNRIGHT))) return;
  const HWND parent = GetParent(hwnd_);
  RECT b;
  GetWindowRect(buddy_, &b);
  POINT tl{b.left, b.top}, br{b.right, b.bottom};
  // MoveWindow takes a child's place in its parent's client coordinates, while GetWindowRect
  // answers screen ones.
  if (parent) {
    ScreenToClient(parent, &tl);
    ScreenToClient(parent, &br);
  }
  RECT mine;
  GetWindowRect(hwnd_, &mine);
  int w = mine.right - mine.left;
  if (w <= 0) w = GetSystemMetrics(SM_CXVSCROLL);
  // The arrows never take more than the buddy's width. A buddy spanning 10 to 110 with arrows 16
  // wide on the right ends at 94, and the arrows fill 94 to 110.
  w = std::min<int>(w, br.x - tl.x);
  // The buddy gives up the room the arrows take on its side.
  if (style & UDS_ALIGNRIGHT) {
    MoveWindow(buddy_, tl.x, tl.y, br.x - tl.x - w, br.y - tl.y, TRUE);
    MoveWindow(hwnd_, br.x - w, tl.y, w, br.y - tl.y, TRUE);
  } else {
    MoveWindow(buddy_, tl.x + w, tl.y, br.x - tl.x - w, br.y - tl.y, TRUE);
    MoveWindow(hwnd_, tl.x, tl.y, w, br.y - tl.y, TRUE);
  }
}

void UpDown::SyncFromBuddy() {
  if (!buddy_ || !(Style() & UDS_SETBUDDYINT)) return;
  std::string text = WindowText(buddy_);
  std::string digits;
  // Drops the thousands separators that ShowInBuddy puts in, so "1,234" reads back as 1234.
  for (char c : text)
    if (c != ',') digits += c;
  char* end = nullptr;
  const long long v = std::strtoll(digits.c_str(), &end, base_);
  // Text that does not start with a number leaves the position as it was; characters after the
  // number are ignored. The clamp keeps the cast to int from wrapping.
  if (end != digits.c_str()) model_.SetPos(static_cast<int>(std::clamp<long long>(v, INT32_MIN, INT32_MAX)));
}

void UpDown::ShowInBuddy() {
  if (!buddy_) return;
  const int pos = model_.Pos();
  std::string text;
  if (base_ == 16) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(pos));
    text = buf;
  } else {
    // Negated in 64 bits, since the smallest int has no positive counterpart.
    text = std::to_string(pos < 0 ? -static_cast<long long>(pos) : pos);
    // Works from the right so that earlier insertions don't shift later ones: 1234567 becomes
    // 1234,567 and then 1,234,567.
    if (!(Style() & UDS_NOTHOUSANDS))
      for (int i = static_cast<int>(text.size()) - 3; i > 0; i -= 3) text.insert(static_cast<std::size_t>(i), ",");
    // The sign goes in after the grouping; counted as a digit it would turn -123 into "-,123".
    if (pos < 0) text.insert(0, "-");
  }
  SetWindowText(buddy_, text.c_str());
}

void UpDown::SendScroll(UINT code) {
  if (const HWND parent = GetParent(hwnd_))
    SendMessage(parent, Horizontal() ? WM_HSCROLL : WM_VSCROLL,
                MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(model_.Pos())), static_cast<LPARAM>(hwnd_.v));
}

void UpDown::Step(bool up) {
  // A number typed into the buddy becomes the starting point of the step.
  SyncFromBuddy();
  const double seconds = static_cast<double>(GetTickCount64() - press_time_) / 1000.0;
  const int delta = model_.Delta(up, seconds);
  if (delta == 0) return;
  NMUPDOWN nm;
  nm.hdr.hwndFrom = hwnd_;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd_));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = model_.Pos();
  nm.iDelta = delta;
  WindowTracker alive(hwnd_);
  const HWND parent = GetParent(hwnd_);
  const LRESULT veto = parent ? SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
  // The parent's handler may have destroyed the control, so this is tested before any member is
  // touched. A nonzero answer refuses the step.
  if (alive.Destroyed() || veto != 0) return;
  // iDelta is read back from the structure, so the parent can change the size of the step as well
  // as refuse it.
  model_.SetPos(model_.Apply(nm.iDelta));
  if (Style() & UDS_SETBUDDYINT) ShowInBuddy();
  // Setting the buddy's text can notify the parent too, which gives it another chance to destroy
  // the control.
  if (alive.Destroyed()) return;
  SendScroll(SB_THUMBPOSITION);
}

void UpDown::Press(POINT pt) {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // The right half of a horizontal control and the top half of a vertical one count up. Paint
  // splits at the same point: with height 21, y 0 to 9 is up and 10 to 20 is down.
  const bool up = Horizontal() ? pt.x >= rc.right / 2 : pt.y < rc.bottom / 2;
  pressed_ = up ? Part::Up : Part::Down;
  over_ = true;
  press_time_ = GetTickCount64();
  SetCapture(hwnd_);
  InvalidateRect(hwnd_, nullptr, FALSE);
  SetTimer(hwnd_, kRepeatTimer, kUpDownRepeatDelay, nullptr);
  // The first step comes at once, and comes last because the parent may destroy the control during
  // it.
  Step(up);
}

void UpDown::Release() {
  if (pressed_ == Part::None) return;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED calls Release again; the test above
  // then stops the second pass.
  pressed_ = Part::None;
  KillTimer(hwnd_, kRepeatTimer);
  if (GetCapture() == hwnd_) ReleaseCapture();
  InvalidateRect(hwnd_, nullptr, FALSE);
  SendScroll(SB_ENDSCROLL);
}

bool UpDown::BuddyKey(UINT msg, WPARAM wp, LPARAM lp) {
  const int vk = static_cast<int>(wp);
  const bool vertical = !Horizontal();
  // Only the two keys along the control's own axis are taken; for the rest the false answer lets
  // the caller pass the key on.
  const bool up = vk == (vertical ? VK_UP : VK_RIGHT), down = vk == (vertical ? VK_DOWN : VK_LEFT);
  if (!up && !down) return false;
  if (msg == WM_KEYDOWN) {
    // Bit 30: the key was already down (auto-repeat), so the acceleration keeps counting.
    if (!key_down_ || !(lp & (1 << 30))) press_time_ = GetTickCount64();
    // Without this flag, a key already held when the focus arrived would send only auto-repeats,
    // and its time would be counted from some older press.
    key_down_ = true;
    Step(up);
  } else {
    key_down_ = false;
    SendScroll(SB_ENDSCROLL);
  }
  return true;
}

void UpDown::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  RECT a = rc, b = rc;
  const bool enabled = IsWindowEnabled(hwnd_);
  if (Horizontal()) {
    // The left half is the down button, matching the split in Press.
    a.right = b.left = rc.right / 2;
    DrawButtonFace(dc, a, pressed_ == Part::Down && over_);
    DrawButtonFace(dc, b, pressed_ == Part::Up && over_);
    DrawArrowGlyph(dc, a, Arrow::Left, enabled);
    DrawArrowGlyph(dc, b, Arrow::Right, enabled);
  } else {
    a.bottom = b.top = rc.bottom / 2;
    DrawButtonFace(dc, a, pressed_ == Part::Up && over_);
    DrawButtonFace(dc, b, pressed_ == Part::Down && over_);
    DrawArrowGlyph(dc, a, Arrow::Up, enabled);
    DrawArrowGlyph(dc, b, Arrow::Down, enabled);
  }
}

LRESULT UpDown::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Takes the sibling just before this one in z-order, so the intended buddy has to be in
      // place before the control is created.
      if (Style() & UDS_AUTOBUDDY) SetBuddy(GetWindow(hwnd_, GW_HWNDPREV));
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (IsWindowEnabled(hwnd_)) Press({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      if (pressed_ != Part::None) {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        // Tests the whole control and not the pressed half, so sliding onto the other arrow keeps
        // stepping in the first direction.
        const bool over = PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        if (over != over_) {
          over_ = over;
          InvalidateRect(hwnd_, nullptr, FALSE);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      Release();
      return 0;
    case WM_CAPTURECHANGED:
      if (HWND(static_cast<std::uint32_t>(lp)) != hwnd_) Release();
      return 0;
    case WM_TIMER:
      if (wp == kRepeatTimer && pressed_ != Part::None) {
        // Replaces the long first delay with the repeat period. The timer runs on while the mouse
        // is outside, so stepping resumes when it returns.
        SetTimer(hwnd_, kRepeatTimer, kUpDownRepeatPeriod, nullptr);
        if (over_) Step(pressed_ == Part::Up);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      if ((Style() & UDS_ARROWKEYS) && BuddyKey(msg, wp, lp)) return 0;
      return DefWindowProc(hwnd_, msg, wp, lp);
    case WM_NCDESTROY: {
      // The buddy keeps its hook (others may have subclassed it since) but stops asking us.
      for (auto& [h, hook] : BuddyHooks())
        if (hook.updown == hwnd_) hook.updown = HWND();
      return DefWindowProc(hwnd_, msg, wp, lp);
    }
    case UDM_SETRANGE:
      // The low word is the upper limit and the high word the lower, both signed: a low word of
      // 100 and a high word of 0 mean 0..100.
      model_.SetRange(static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lp))), static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))));
      return 0;
    case UDM_SETRANGE32:
      model_.SetRange(static_cast<int>(static_cast<INT_PTR>(wp)), static_cast<int>(lp));
      return 0;
    case UDM_GETRANGE:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(model_.Upper()), static_cast<WORD>(model_.Lower())));
    case UDM_GETRANGE32:
      if (wp) *reinterpret_cast<int*>(wp) = model_.Lower();
      if (lp) *reinterpret_cast<int*>(lp) = model_.Upper();
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      // The 16-bit form is sign-extended, so a low word of 0xFFFF means -1.
      const int pos = msg == UDM_SETPOS ? static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lp))) : static_cast<int>(lp);
      const int old = model_.SetPos(pos);
      if (Style() & UDS_SETBUDDYINT) ShowInBuddy();
      return old;
    }
    case UDM_GETPOS:
      // Picks up what was typed since the last step, so the answer matches the buddy's text.
      SyncFromBuddy();
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(model_.Pos()), 0));
    case UDM_GETPOS32:
      SyncFromBuddy();
      if (lp) *reinterpret_cast<BOOL*>(lp) = FALSE;
      return model_.Pos();
    case UDM_SETBUDDY:
      return static_cast<LRESULT>(SetBuddy(HWND(static_cast<std::uint32_t>(wp))).v);
    case UDM_GETBUDDY:
      return static_cast<LRESULT>(buddy_.v);
    case UDM_SETACCEL: {
      if (!lp || static_cast<INT_PTR>(wp) <= 0) return FALSE;
      model_.SetAccel(std::span<const UDACCEL>(reinterpret_cast<const UDACCEL*>(lp), static_cast<std::size_t>(wp)));
      return TRUE;
    }
    case UDM_GETACCEL: {
      const auto& a = model_.Accel();
      if (lp)
        for (std::size_t i = 0; i < a.size() && i < wp; ++i) reinterpret_cast<UDACCEL*>(lp)[i] = a[i];
      return static_cast<LRESULT>(a.size());
    }
    case UDM_SETBASE: {
      // 0 marks a refused base; success answers the old one. The buddy's text changes only when it
      // is next written.
      if (wp != 10 && wp != 16) return 0;
      const int old = base_;
      base_ = static_cast<int>(wp);
      return old;
    }
    case UDM_GETBASE:
      return base_;
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

LRESULT CALLBACK BuddyProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto& hooks = BuddyHooks();
  auto it = hooks.find(hwnd.v);
  if (it == hooks.end()) return DefWindowProc(hwnd, msg, wp, lp);
  // A copy, because the entry may be erased on the next line and the previous procedure is still
  // needed below.
  const BuddyHook hook = it->second;
  // Removed with the window, so a later window given the same handle value does not inherit the
  // hook.
  if (msg == WM_NCDESTROY) hooks.erase(it);
  if ((msg == WM_KEYDOWN || msg == WM_KEYUP) && hook.updown)
    if (auto ud = StateOf<UpDown>(hook.updown); ud && ud->BuddyKey(msg, wp, lp)) return 0;
  return hook.previous ? CallWindowProc(hook.previous, hwnd, msg, wp, lp) : DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterUpDownClass() { RegisterControlClass(UPDOWN_CLASS, &ControlProc<UpDown>, CS_DBLCLKS); }

}  // namespace platform::controls
