// The button control ("BUTTON"): push buttons with text that send BN_CLICKED to the parent when
// released over themselves (mouse) or on Space (keyboard); check boxes and radio buttons (BS_PUSHLIKE:
// drawn as push buttons that stay down while checked); BS_OWNERDRAW buttons ask the parent to
// draw them with WM_DRAWITEM. A subclass may take over painting completely (WM_PAINT and
// WM_ERASEBKGND of its own), as a pop-up tip built on this class does.
#include <algorithm>

#include "platform/accessibility/api.h"
#include "platform/controls/control_base.h"
#include "platform/controls/standard_classes.h"

namespace platform::controls {
namespace {

// Press and check state of one window, fed through Handle by ControlProc. Mouse, Space and
// BM_SETSTATE all go through SetPushed; a completed press or BM_CLICK ends in Click. Type, text
// and enabled state are read back from the window at each use, so a change of style has no copy to
// update here.
class Button {
 public:
  Button(HWND hwnd, const CREATESTRUCT&) : hwnd_(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  // A BS_PUSHLIKE auto check box, 0x1003, gives 3 here, so the extra flag does not disturb the
  // comparisons.
  DWORD Type() const { return Style() & BS_TYPEMASK; }
  bool Checkable() const { return Type() == BS_CHECKBOX || Type() == BS_AUTOCHECKBOX || Type() == BS_RADIOBUTTON; }
  void Paint();
  void SetPushed(bool pushed);
  void Click();

  HWND hwnd_;
  HFONT font_;
  bool pushed_ = false;   // drawn pressed
  bool tracking_ = false; // mouse button held since a press on the button
  bool focused_ = false;
  // Set when Space goes down here, so a key release whose press went to another window makes no
  // click.
  bool space_ = false;
  int check_ = 0;
};

void Button::SetPushed(bool pushed) {
  if (pushed == pushed_) return;
  pushed_ = pushed;
  InvalidateRect(hwnd_, nullptr, FALSE);
}

// Flips an auto check box before telling the parent, so BM_GETCHECK in the parent's handler
// answers the new state; the other checkable types change only through BM_SETCHECK. The
// notification stays last because the handler may destroy the window.
void Button::Click() {
  if (Type() == BS_AUTOCHECKBOX) {
    check_ = check_ ? 0 : 1;
    InvalidateRect(hwnd_, nullptr, FALSE);
  }
  NotifyParent(hwnd_, BN_CLICKED);
}

void Button::Paint() {
  // Constructed before the early return so that EndPaint still runs, and before the font scope so
  // that the old font is back in the DC by then.
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const bool enabled = IsWindowEnabled(hwnd_);
  // The parent draws synchronously inside SendMessage, so a structure on the stack is enough; it
  // and the DC hold only for that call. Pressed with focus gives itemState 0x0011.
  if (Type() == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd_));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (pushed_ ? ODS_SELECTED : 0) | (focused_ ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd_;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (const HWND parent = GetParent(hwnd_))
      SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  const std::string text = WindowText(hwnd_);
  SelectScope font(dc, ControlFont(font_));
  SetBkMode(dc, TRANSPARENT);
  if (Checkable() && !(Style() & BS_PUSHLIKE)) {
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    const int box = 13;
    // Centres the box vertically: with rc from 0 to 20, (20 - 13) / 2 = 3, so it spans 3 to 16.
    RECT b{rc.left, (rc.top + rc.bottom - box) / 2, rc.left + box, (rc.top + rc.bottom - box) / 2 + box};
    RECT inner = b;
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(dc, &inner, GetSysColorBrush(pushed_ ? COLOR_BTNFACE : COLOR_WINDOW));
    if (check_) {
      RECT mark{inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
      FillRect(dc, &mark, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    RECT t{b.right + 4, rc.top, rc.right, rc.bottom};
    SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (focused_) DrawFocusRect(dc, &t);
    return;
  }
  RECT face = rc;
  const bool isDefault = Type() == BS_DEFPUSHBUTTON;
  if (isDefault) {
    FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&face, -1, -1);
  }
  const bool checkedDown = Checkable() && check_;
  const bool down = pushed_ || checkedDown;
  if (checkedDown) {
    // Held down: sunken, on a lighter face than a button only being pressed.
    FillRect(dc, &face, GetSysColorBrush(COLOR_WINDOW));
    RECT edge = face;
    DrawEdge(dc, &edge, EDGE_SUNKEN, BF_RECT);
  } else {
    DrawButtonFace(dc, face, down);
  }
  RECT t = face;
  if (down) OffsetRect(&t, 1, 1);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (focused_) {
    // Round the text, inside the edges: a small button's focus rectangle must not cross its label.
    RECT f = face;
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    // Space above and below the text: a face 21 high with 13 of text gives 4, one 16 high gives 1.
    // The clamp insets the rectangle by at least one pixel even when the text is taller and room
    // is negative.
    const int room = (face.bottom - face.top - tm.tmHeight) / 2;
    InflateRect(&f, -std::clamp(room, 1, 4), -std::clamp(room, 1, 4));
    DrawFocusRect(dc, &f);
  }
}

LRESULT Button::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased because Paint covers the whole client area, which spares
      // a flash between erasing and drawing; with BS_OWNERDRAW that covering falls to the parent.
      return 1;
    case WM_SETFONT:
      font_ = HFONT(static_cast<std::uint32_t>(wp));
      if (lp) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(font_.v);
    case WM_SETTEXT: {
      const LRESULT r = DefWindowProc(hwnd_, msg, wp, lp);
      InvalidateRect(hwnd_, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a quick pair arrives as this message;
    // handled as a plain press, it clicks too.
    case WM_LBUTTONDBLCLK:
      // A window without WS_CHILD, such as a pop-up built on this class, takes the press without
      // taking the focus.
      if (GetWindowLong(hwnd_, GWL_STYLE) & WS_CHILD) SetFocus(hwnd_);
      tracking_ = true;
      SetCapture(hwnd_);
      SetPushed(true);
      return 0;
    case WM_MOUSEMOVE:
      if (tracking_) {
        RECT rc;
        GetClientRect(hwnd_, &rc);
        SetPushed(PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
      }
      return 0;
    case WM_LBUTTONUP: {
      if (!tracking_) return 0;
      // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED would otherwise find a press still
      // running; the pushed state is saved first because SetPushed(false) wipes it.
      tracking_ = false;
      const bool click = pushed_;
      SetPushed(false);
      if (GetCapture() == hwnd_) ReleaseCapture();
      if (click) Click();
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (HWND(static_cast<std::uint32_t>(lp)) != hwnd_ && tracking_) {
        tracking_ = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      if (wp == static_cast<WPARAM>(VK_SPACE)) {
        space_ = true;
        SetPushed(true);
        return 0;
      }
      return DefWindowProc(hwnd_, msg, wp, lp);
    case WM_KEYUP:
      if (wp == static_cast<WPARAM>(VK_SPACE) && space_) {
        space_ = false;
        SetPushed(false);
        Click();
        return 0;
      }
      return DefWindowProc(hwnd_, msg, wp, lp);
    case WM_SETFOCUS:
      focused_ = true;
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      // Losing the focus abandons a Space press: the later key release finds space_ false.
      space_ = false;
      SetPushed(false);
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case WM_GETDLGCODE:
      return Type() == BS_DEFPUSHBUTTON ? DLGC_BUTTON | DLGC_DEFPUSHBUTTON : DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BM_CLICK:
      Click();
      return 0;
    case BM_GETSTATE:
      return (pushed_ ? BST_PUSHED : 0) | (focused_ ? BST_FOCUS : 0) | (check_ ? BST_CHECKED : 0);
    case BM_SETSTATE:
      SetPushed(wp != 0);
      return 0;
    case BM_GETCHECK:
      return check_;
    case BM_SETCHECK:
      if (check_ != static_cast<int>(wp)) {
        check_ = static_cast<int>(wp);
        NotifyWinEvent(EVENT_OBJECT_STATECHANGE, hwnd_, OBJID_CLIENT, CHILDID_SELF);
      }
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
      // Replaces the low word, which holds the BS_ bits, and keeps the WS_ bits above: 0x50010000
      // with wp 1 becomes 0x50010001.
      SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFu) | (static_cast<DWORD>(wp) & 0xFFFF)));
      if (lp) InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

}  // namespace

void RegisterButtonClass() { RegisterControlClass(WC_BUTTON, &ControlProc<Button>, CS_DBLCLKS); }

}  // namespace platform::controls
