/*
 * Implements the scroll-bar control and the calls that read and set it. Mouse, timer and key input
 * becomes WM_HSCROLL or WM_VSCROLL messages to the parent; the bar does not move its own position,
 * so the parent has to answer by setting a new one. Press starts an action, Drag and Repeat
 * continue it, and Release ends it, all sharing action_, over_ and the tracked position. The
 * public functions find the bar's window and talk to it through SBM_ messages.
 */
#include "platform/accessibility/api.h"
#include "platform/controls/scrollbar.h"

#include "platform/controls/control_base.h"
#include "platform/controls/scroll_geometry.h"

namespace platform::controls {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

class ScrollBar {
 public:
  ScrollBar(HWND hwnd, const CREATESTRUCT&) : hwnd_(hwnd) {}

  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

  // Returns the position after clamping, which may differ from the one asked for.
  int SetInfo(const SCROLLINFO& si, BOOL redraw) {
    const int pos = state_.Set(si);
    if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
    return pos;
  }
  BOOL GetInfo(SCROLLINFO& si) const {
    // Outside a drag the tracked position is the position.
    SCROLLINFO out = si;
    // Works on a copy, so a failed request leaves the caller's structure untouched.
    if (!state_.Get(out)) return FALSE;
    if ((si.fMask & SIF_TRACKPOS) && action_ != ScrollHit::Thumb) out.nTrackPos = state_.Pos();
    si = out;
    return TRUE;
  }

 private:
  bool Vertical() const { return (GetWindowLong(hwnd_, GWL_STYLE) & SBS_VERT) != 0; }
  ScrollGeometry Geometry() const;
  void Send(UINT code, int pos = 0);
  void Paint();
  void Press(POINT pt);
  void Drag(POINT pt);
  void Release();
  void Cancel();
  void Repeat();
  UINT CodeOf(ScrollHit hit) const;

  HWND hwnd_;
  ScrollState state_;
  ScrollHit action_ = ScrollHit::None;  // the part pressed
  bool over_ = false;                   // the mouse is still over the pressed part
  // Keeps the thumb from jumping under the mouse: pressed at 46 on a thumb starting at 40, it is
  // 6, and moving to 56 puts the start at 50.
  int grab_ = 0;                        // drag: offset of the mouse from the thumb's start
};

ScrollGeometry ScrollBar::Geometry() const {
  RECT rc;
  GetClientRect(hwnd_, &rc);
  // A copy, so that showing the tracked position does not change the real one.
  ScrollState shown = state_;
  if (action_ == ScrollHit::Thumb) {
    // While dragging, the thumb follows the tracked position.
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = state_.TrackPos();
    shown.Set(si);
  }
  return ComputeScrollGeometry(rc.right, rc.bottom, Vertical(), shown);
}

void ScrollBar::Send(UINT code, int pos) {
  const HWND parent = GetParent(hwnd_);
  if (!parent) return;
  // The position is cut to 16 bits in wParam: 70000 arrives as 4464. During SB_THUMBTRACK a parent
  // with a larger range can read the full value through GetScrollInfo with SIF_TRACKPOS.
  SendMessage(parent, Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
              static_cast<LPARAM>(hwnd_.v));
}

UINT ScrollBar::CodeOf(ScrollHit hit) const {
  switch (hit) {
    case ScrollHit::LineUp:
      return SB_LINEUP;
    case ScrollHit::LineDown:
      return SB_LINEDOWN;
    case ScrollHit::PageUp:
      return SB_PAGEUP;
    case ScrollHit::PageDown:
      return SB_PAGEDOWN;
    // Neither caller gets here: Press and Repeat both return earlier for None and Thumb.
    default:
      return SB_ENDSCROLL;
  }
}

void ScrollBar::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  if (rc.right <= 0 || rc.bottom <= 0) return;
  const ScrollGeometry g = Geometry();
  // A range that leaves no room to move looks the same as a disabled bar: grey arrows and no
  // thumb.
  const bool enabled = IsWindowEnabled(hwnd_) && state_.CanScroll();
  const bool vertical = g.vertical;
  // Track, with the pressed page area darkened.
  FillRect(dc, &rc, GetSysColorBrush(COLOR_3DLIGHT));  // the lighter track of the classic look
  // over_ is false while the mouse has left the pressed part, which is then drawn as released
  // although the action goes on.
  if (over_ && (action_ == ScrollHit::PageUp || action_ == ScrollHit::PageDown)) {
    const RECT page = action_ == ScrollHit::PageUp ? g.PageBefore() : g.PageAfter();
    FillRect(dc, &page, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  const RECT first = g.FirstArrow(), second = g.SecondArrow();
  DrawButtonFace(dc, first, over_ && action_ == ScrollHit::LineUp);
  DrawButtonFace(dc, second, over_ && action_ == ScrollHit::LineDown);
  DrawArrowGlyph(dc, first, vertical ? Arrow::Up : Arrow::Left, enabled);
  DrawArrowGlyph(dc, second, vertical ? Arrow::Down : Arrow::Right, enabled);
  if (g.thumb_visible && enabled) DrawButtonFace(dc, g.Thumb(), false);
}

void ScrollBar::Press(POINT pt) {
  if (!state_.CanScroll()) return;
  const ScrollGeometry g = Geometry();
  const ScrollHit hit = g.HitTest(pt);
  if (hit == ScrollHit::None) return;
  action_ = hit;
  over_ = true;
  // Capture brings moves and the button release here even when the mouse leaves the bar.
  SetCapture(hwnd_);
  if (hit == ScrollHit::Thumb) {
    grab_ = (g.vertical ? pt.y : pt.x) - g.thumb_start;
    // From now on Geometry places the thumb by the tracked position, so it has to start at the
    // real one.
    state_.SetTrackPos(state_.Pos());
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  InvalidateRect(hwnd_, nullptr, FALSE);
  // The first repeat comes after the longer delay; Repeat then shortens the interval.
  SetTimer(hwnd_, kRepeatTimer, kScrollRepeatDelay, nullptr);
  // Sent last, because the parent's handler may do anything, even destroy this bar; no member is
  // used afterwards.
  Send(CodeOf(hit));
}

void ScrollBar::Drag(POINT pt) {
  if (action_ == ScrollHit::None) return;
  const ScrollGeometry g = Geometry();
  if (action_ == ScrollHit::Thumb) {
    // The mouse offset is turned back into the thumb's leading edge, then into a position. Moves
    // too small to change the position send nothing.
    const int pos = g.PosForThumbStart(state_, (g.vertical ? pt.y : pt.x) - grab_);
    if (pos == state_.TrackPos()) return;
    state_.SetTrackPos(pos);
    InvalidateRect(hwnd_, nullptr, FALSE);
    Send(SB_THUMBTRACK, pos);
    return;
  }
  // Leaving the pressed part sends nothing; it only changes how the part is drawn.
  const bool over = g.HitTest(pt) == action_;
  if (over != over_) {
    over_ = over;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
}

void ScrollBar::Repeat() {
  if (action_ == ScrollHit::None || action_ == ScrollHit::Thumb) {
    KillTimer(hwnd_, kRepeatTimer);
    return;
  }
  // Setting the same timer id replaces the first delay, so messages come at about 400, 450 and 500
  // ms after the press.
  SetTimer(hwnd_, kRepeatTimer, kScrollRepeatPeriod, nullptr);
  // A page area stops repeating once the thumb has reached the mouse.
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(hwnd_, &pt);
  // The geometry is computed afresh because the parent may have moved the thumb since the last
  // tick. The timer keeps running while the mouse is away, so repeating resumes when it comes
  // back.
  over_ = Geometry().HitTest(pt) == action_;
  if (over_) Send(CodeOf(action_));
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void ScrollBar::Release() {
  if (action_ == ScrollHit::None) return;
  const ScrollHit was = action_;
  const int track = state_.TrackPos();
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED; a nested Release then finds None
  // and returns, so the end is reported once. The values still needed are copied first.
  action_ = ScrollHit::None;
  over_ = false;
  KillTimer(hwnd_, kRepeatTimer);
  // When another window has taken the capture, it must not be taken away from it.
  if (GetCapture() == hwnd_) ReleaseCapture();
  InvalidateRect(hwnd_, nullptr, FALSE);
  // The parent may destroy the bar while handling SB_THUMBPOSITION; the tracker lives outside the
  // bar, so it can be asked before the second Send.
  WindowTracker alive(hwnd_);
  if (was == ScrollHit::Thumb) Send(SB_THUMBPOSITION, track);
  if (!alive.Destroyed()) Send(SB_ENDSCROLL);
}

void ScrollBar::Cancel() {
  // Capture taken away (another window, a modal loop): the action ends as a release would.
  if (action_ != ScrollHit::None) Release();
}

LRESULT ScrollBar::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
      const DWORD style = static_cast<DWORD>(cs->style);
      // The align styles give the bar the system thickness along one edge of the given rectangle.
      if (style & (SBS_TOPALIGN | SBS_BOTTOMALIGN)) {
        const bool vertical = style & SBS_VERT;
        // A vertical bar takes its width from the system, a horizontal one its height.
        const int t = GetSystemMetrics(vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
        int x = cs->x, y = cs->y, w = cs->cx, h = cs->cy;
        if (vertical) {
          // The far edge stays in place: x 10, width 100 and thickness 16 give x 94 and width 16.
          if (style & SBS_RIGHTALIGN) x += w - t;
          w = t;
        } else {
          if (style & SBS_BOTTOMALIGN) y += h - t;
          h = t;
        }
        MoveWindow(hwnd_, x, y, w, h, FALSE);
      }
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint covers the whole client area itself.
      return 1;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second of two quick clicks arrives as a double click;
    // without this case it would be lost.
    case WM_LBUTTONDBLCLK:
      Press(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_MOUSEMOVE:
      Drag(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return 0;
    case WM_LBUTTONUP:
      Release();
      return 0;
    case WM_CAPTURECHANGED:
      // lp names the window gaining the capture; when it is this bar, the action goes on.
      if (HWND(static_cast<std::uint32_t>(lp)) != hwnd_) Cancel();
      return 0;
    case WM_TIMER:
      if (wp == kRepeatTimer) Repeat();
      return 0;
    case WM_KEYDOWN: {
      // Keys only send a code and start no action. Both arrow pairs work in either orientation,
      // since the line codes have the same meaning for both.
      UINT code = SB_ENDSCROLL;
      switch (static_cast<int>(wp)) {
        case VK_UP:
        case VK_LEFT:
          code = SB_LINEUP;
          break;
        case VK_DOWN:
        case VK_RIGHT:
          code = SB_LINEDOWN;
          break;
        case VK_PRIOR:
          code = SB_PAGEUP;
          break;
        case VK_NEXT:
          code = SB_PAGEDOWN;
          break;
        case VK_HOME:
          code = SB_TOP;
          break;
        case VK_END:
          code = SB_BOTTOM;
          break;
        default:
          return DefWindowProc(hwnd_, msg, wp, lp);
      }
      Send(code);
      return 0;
    }
    case WM_KEYUP:
      Send(SB_ENDSCROLL);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus.
      return DLGC_WANTARROWS;
    case SBM_SETSCROLLINFO:
      return lp ? SetInfo(*reinterpret_cast<const SCROLLINFO*>(lp), static_cast<BOOL>(wp)) : state_.Pos();
    case SBM_GETSCROLLINFO:
      return lp ? GetInfo(*reinterpret_cast<SCROLLINFO*>(lp)) : FALSE;
    case SBM_SETPOS: {
      const int old = state_.Pos();
      SCROLLINFO si;
      si.fMask = SIF_POS;
      // Going through the signed type keeps negative positions intact.
      si.nPos = static_cast<int>(static_cast<INT_PTR>(wp));
      SetInfo(si, static_cast<BOOL>(lp));
      return old;
    }
    case SBM_GETPOS:
      return state_.Pos();
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = state_.Pos();
      SCROLLINFO si;
      si.fMask = SIF_RANGE;
      si.nMin = static_cast<int>(static_cast<INT_PTR>(wp));
      si.nMax = static_cast<int>(lp);
      // The range can push the position to a new limit, yet the answer is the position before the
      // change. Only the REDRAW message repaints.
      SetInfo(si, msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE:
      if (wp) *reinterpret_cast<int*>(wp) = state_.Min();
      if (lp) *reinterpret_cast<int*>(lp) = state_.Max();
      return 0;
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

// The scroll-bar control a call with nBar addresses.
HWND BarWindow(HWND hwnd, int nBar) {
  // StateOf confirms that the window really is a scroll bar before SBM_ messages are sent to it.
  if (nBar == SB_CTL) return StateOf<ScrollBar>(hwnd) ? hwnd : HWND();
  // SB_HORZ ends here: only a vertical bar is kept as a child control.
  if (nBar != SB_VERT) return HWND();
  const HWND own = GetDlgItem(hwnd, kOwnVScrollId);
  return StateOf<ScrollBar>(own) ? own : HWND();
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass(WC_SCROLLBAR, &ControlProc<ScrollBar>, CS_DBLCLKS); }

}  // namespace platform::controls

using namespace platform::controls;

int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO info, BOOL redraw) {
  const HWND bar = BarWindow(hwnd, nBar);
  if (!bar || !info) return 0;
  int pos = static_cast<int>(SendMessage(bar, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  // Accessibility clients hear of a new value only when the caller set the position.
  if (info->fMask & SIF_POS) NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, bar, OBJID_CLIENT, CHILDID_SELF);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO info) {
  const HWND bar = BarWindow(hwnd, nBar);
  if (!bar || !info) return FALSE;
  return static_cast<BOOL>(SendMessage(bar, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND hwnd, int nBar, int pos, BOOL redraw) {
  const HWND bar = BarWindow(hwnd, nBar);
  if (!bar) return 0;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  // Reads the old position first, because SetScrollInfo answers the new one.
  GetScrollInfo(hwnd, nBar, &si);
  const int old = si.nPos;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, nBar, &si, redraw);
  return old;
}

// 0 may be a real position or mean that there is no bar; GetScrollInfo tells them apart.
int GetScrollPos(HWND hwnd, int nBar) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  return GetScrollInfo(hwnd, nBar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int nBar, int minPos, int maxPos, BOOL redraw) {
  // Checked here because SetScrollInfo answers a position, from which a missing bar cannot be
  // told.
  if (!BarWindow(hwnd, nBar)) return FALSE;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  SetScrollInfo(hwnd, nBar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int nBar, int* minPos, int* maxPos) {
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  // On failure the caller's variables keep their values; either pointer may be null.
  if (!GetScrollInfo(hwnd, nBar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}
