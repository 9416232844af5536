#include "platform/controls/dialog.h"

#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/menu.h"
#include "platform/controls/modal_loop.h"
#include "platform/controls/standard_classes.h"

namespace platform::controls {
namespace {

constexpr const char* kStaticClass = "STATIC";
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;

// Carries the creation values into the window. It lives on the stack of CreateDialogIndirectParam,
// so DialogWindow copies it instead of keeping the pointer.
struct DialogCreate {
  DLGPROC proc = nullptr;
  HFONT font;
  bool ownsFont = false;
  SIZE base{};
};

// State of one dialog window, held by the ControlStates map and by whoever has a shared pointer to
// it. The modal code keeps such a pointer, so the result stays readable after the window is gone.
class DialogWindow {
 public:
  DialogWindow(HWND hwnd, const CREATESTRUCT& cs) : hwnd_(hwnd) {
    // A window of this class made without creation data keeps a null procedure, and its messages
    // all go to DefDlgProc.
    if (const auto* c = static_cast<const DialogCreate*>(cs.lpCreateParams)) create_ = *c;
  }
  ~DialogWindow() {
    if (create_.ownsFont && create_.font) DeleteObject(create_.font);
  }
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  SIZE Base() const { return create_.base; }
  HFONT Font() const { return create_.font; }
  // A modal dialog's end: EndDialog records the result; the modal loop then closes the dialog.
  void End(INT_PTR result) {
    // Nothing is closed here, and a second call replaces the earlier result.
    ended_ = true;
    result_ = result;
  }
  bool Ended() const { return ended_; }
  INT_PTR Result() const { return result_; }

 private:
  HWND hwnd_;
  DialogCreate create_;
  bool ended_ = false;
  INT_PTR result_ = 0;
};

// For these messages the procedure's own return value is the answer, such as a brush for a colour
// message; for others it only says "handled". The range test relies on the WM_CTLCOLOR messages
// being numbered consecutively.
bool ResultIsReturnValue(UINT msg) {
  return msg == WM_INITDIALOG || (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC);
}

LRESULT DialogWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  if (create_.proc && msg != WM_NCCREATE && msg != WM_NCDESTROY) {
    // Clears the answer slot so that a handler which sets none yields 0 rather than the previous
    // message's answer. The slot is shared by nested messages to the same dialog, so a procedure
    // should set it last, just before returning TRUE.
    SetWindowLongPtr(hwnd_, DWLP_MSGRESULT, 0);
    // The procedure may destroy the dialog. Afterwards the window can no longer be asked for its
    // answer or given default handling, though this object survives because ControlProc holds it
    // during the call.
    WindowTracker alive(hwnd_);
    const INT_PTR handled = create_.proc(hwnd_, msg, wp, lp);
    if (handled) {
      if (ResultIsReturnValue(msg)) return handled;
      return alive.Destroyed() ? 0 : GetWindowLongPtr(hwnd_, DWLP_MSGRESULT);
    }
    if (alive.Destroyed()) return 0;
  }
  return DefDlgProc(hwnd_, msg, wp, lp);
}

class Static {
 public:
  Static(HWND hwnd, const CREATESTRUCT&) : hwnd_(hwnd) {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
      case WM_PAINT: {
        PaintScope paint(hwnd_);
        const HDC dc = paint.dc();
        if (!dc) return 0;
        RECT rc;
        GetClientRect(hwnd_, &rc);
        SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd_) ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        const HBRUSH bg = ParentBackground(hwnd_, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
        FillRect(dc, &rc, bg);
        SelectScope font(dc, ControlFont(font_));
        SetBkMode(dc, TRANSPARENT);
        const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE));
        const UINT align = (style & 3) == SS_CENTER ? DT_CENTER : (style & 3) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
        const std::string text = WindowText(hwnd_);
        DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rc, align | DT_WORDBREAK | DT_EXPANDTABS);
        return 0;
      }
      case WM_ERASEBKGND:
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
      case WM_NCHITTEST:
        return HTTRANSPARENT;
      case WM_GETDLGCODE:
        return DLGC_STATIC;
      default:
        return DefWindowProc(hwnd_, msg, wp, lp);
    }
  }

 private:
  HWND hwnd_;
  HFONT font_;
};

}  // namespace

// Averages the 52 letters with rounding: w / 26 is twice the average, so adding 1 and halving
// rounds it. A width of 338 gives 13, then 7. The lower bound of 1 keeps a failed measurement from
// collapsing every size to zero.
SIZE DialogBaseUnits(const DialogTemplate& t) {
  bool created = false;
  const HFONT font = CreateDialogFont(t, &created);
  MeasureDC m;
  m.SetFont(font);
  const int w = m.Width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  SIZE base{std::max(1, (w / 26 + 1) / 2), std::max(1, m.LineHeight())};
  if (created) DeleteObject(font);
  return base;
}

// Converts edges, not sizes, so adjoining items meet exactly. With a base width of 6, an item at 5
// with width 5 runs from 8 (7.5 rounded) to 15 and is 7 pixels wide. The font is measured anew on
// each call.
RECT DialogUnitsToPixels(const DialogTemplate& t, RECT r) {
  const SIZE b = DialogBaseUnits(t);
  return RECT{MulDiv(r.left, b.cx, 4), MulDiv(r.top, b.cy, 8), MulDiv(r.right, b.cx, 4), MulDiv(r.bottom, b.cy, 8)};
}

HFONT CreateDialogFont(const DialogTemplate& t, bool* created) {
  *created = false;
  if (!(t.style & DS_SETFONT) || t.fontFace.empty()) return HFONT(GetStockObject(DEFAULT_GUI_FONT));
  // Points become pixels at 96 per inch: 8 points give 11, passed as -11 because a negative height
  // means character height without internal leading.
  const HFONT f = CreateFont(-MulDiv(t.pointSize, 96, 72), 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, t.fontFace.c_str());
  if (!f) return HFONT(GetStockObject(DEFAULT_GUI_FONT));
  *created = true;
  return f;
}

void RegisterDialogClasses() {
  WNDCLASS wc;
  if (!GetClassInfo(HINSTANCE(), WC_DIALOG, &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    wc.lpfnWndProc = &ControlProc<DialogWindow>;
    // Reserves the bytes that the DWLP_ offsets address; without them the answer slot could not be
    // stored.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    // A system colour is given as its index plus one, so that index 0 is not mistaken for no
    // brush.
    wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    RegisterClass(&wc);
  }
  RegisterControlClass(kStaticClass, &ControlProc<Static>, 0);
}

}  // namespace platform::controls

using namespace platform::controls;

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(HDC(static_cast<std::uint32_t>(wp)), &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
      SetBkColor(HDC(static_cast<std::uint32_t>(wp)), GetSysColor(COLOR_BTNFACE));
      return static_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE).v);
    case WM_GETFONT:
      if (auto d = StateOf<DialogWindow>(hwnd)) return static_cast<LRESULT>(d->Font().v);
      return 0;
    // The command is posted, so it runs after this message has finished. The window stays open
    // unless the dialog procedure acts on it.
    case WM_CLOSE:
      // Closing a dialog is its Cancel.
      PostMessage(hwnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), static_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL).v));
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

HWND CreateDialogIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND parent, DLGPROC proc, LPARAM init) {
  if (!t) return HWND();
  DialogCreate create;
  create.proc = proc;
  create.font = CreateDialogFont(*t, &create.ownsFont);
  create.base = DialogBaseUnits(*t);
  const RECT px = DialogUnitsToPixels(*t, RECT{t->x, t->y, t->x + t->cx, t->y + t->cy});
  RECT outer = px;
  // The template size describes the client area, so the frame is added around it. WS_VISIBLE is
  // held back until WM_INITDIALOG has run, which keeps a half-filled dialog off the screen.
  AdjustWindowRectEx(&outer, t->style & ~WS_VISIBLE, FALSE, t->exStyle);
  const HWND hwnd = CreateWindowEx(t->exStyle, WC_DIALOG, t->title.c_str(), t->style & ~WS_VISIBLE, px.left, px.top,
                                   outer.right - outer.left, outer.bottom - outer.top, parent, HMENU(), instance, &create);
  if (!hwnd) {
    if (create.ownsFont) DeleteObject(create.font);
    return HWND();
  }
  HWND first;
  for (const DialogItem& item : t->items) {
    const RECT r = DialogUnitsToPixels(*t, RECT{item.x, item.y, item.x + item.cx, item.y + item.cy});
    const HWND c = CreateWindowEx(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, r.left,
                                  r.top, r.right - r.left, r.bottom - r.top, hwnd,
                                  HMENU(static_cast<std::uint32_t>(item.id)), instance, nullptr);
    // A control that cannot be created is left out and the dialog still opens, so a procedure may
    // find an id missing.
    if (!c) continue;
    SendMessage(c, WM_SETFONT, static_cast<WPARAM>(create.font.v), FALSE);
    if (!first && (item.style & WS_TABSTOP)) first = c;
  }
  platform::window::WindowTracker alive(hwnd);
  const LRESULT focus = SendMessage(hwnd, WM_INITDIALOG, static_cast<WPARAM>(first.v), init);
  if (alive.Destroyed()) return HWND();
  // A nonzero answer to WM_INITDIALOG asks for the focus on the first tab stop; zero leaves it
  // where the procedure put it. Modal dialogs skip this block, since their copy of the template
  // has no WS_VISIBLE.
  if (t->style & WS_VISIBLE) {
    ShowWindow(hwnd, SW_SHOW);
    if (focus && first) SetFocus(first);
  }
  return hwnd;
}

BOOL MapDialogRect(HWND dialog, RECT* r) {
  auto d = StateOf<DialogWindow>(dialog);
  if (!d || !r) return FALSE;
  const SIZE b = d->Base();
  *r = RECT{MulDiv(r->left, b.cx, 4), MulDiv(r->top, b.cy, 8), MulDiv(r->right, b.cx, 4), MulDiv(r->bottom, b.cy, 8)};
  return TRUE;
}

// Returns at once with the window still there, so the procedure may go on using its controls. Only
// the modal code acts on the result; a modeless dialog has to be destroyed by its user.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  auto d = StateOf<DialogWindow>(dialog);
  if (!d) return FALSE;
  d->End(result);
  return TRUE;
}

namespace {
// The controls of a dialog that take the focus by Tab, in creation order.
std::vector<HWND> TabStops(HWND dialog) {
  std::vector<HWND> out;
  // Walks direct children only, so controls nested inside a child window are not reached by Tab.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if ((GetWindowLong(c, GWL_STYLE) & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE)) out.push_back(c);
  return out;
}

// A disabled button blocks the press, but a missing one does not: the command then goes out with a
// null handle. It is sent, not posted, so the procedure has finished when this returns and callers
// can check Ended at once.
void Press(HWND dialog, int id) {
  const HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), static_cast<LPARAM>(button.v));
}
}  // namespace

namespace platform::controls {
namespace {

bool Usable(HWND c) { return IsWindowVisible(c) && IsWindowEnabled(c); }

bool IsPushButton(HWND c) {
  const DWORD type = static_cast<DWORD>(GetWindowLong(c, GWL_STYLE)) & BS_TYPEMASK;
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// A label's access key gives the focus to the control after it (an edit's text all selected).
void FocusAfter(HWND label) {
  for (HWND c = GetWindow(label, GW_HWNDNEXT); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!Usable(c) || (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) continue;
    SetFocus(c);
    if (SendMessage(c, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(c, EM_SETSEL, 0, -1);
    return;
  }
}

struct AccessKeySearch {
  char key = 0;
  HWND found;
};

BOOL CALLBACK MatchAccessKey(HWND c, LPARAM lp) {
  auto* search = reinterpret_cast<AccessKeySearch*>(lp);
  if (!Usable(c) || !(SendMessage(c, WM_GETDLGCODE, 0, 0) & (DLGC_BUTTON | DLGC_STATIC))) return TRUE;
  if (ParseAccessKey(WindowText(c)).key != search->key) return TRUE;
  search->found = c;
  return FALSE;
}

}  // namespace

bool DoAccessKey(HWND dialog, const MSG& m) {
  if (m.message != WM_SYSCHAR && m.message != WM_CHAR) return false;
  if (m.message == WM_CHAR) {
    const HWND focus = GetFocus();
    if (focus && (SendMessage(focus, WM_GETDLGCODE, m.wParam, 0) & DLGC_WANTCHARS)) return false;
  }
  const auto c = static_cast<unsigned char>(m.wParam);
  AccessKeySearch search{static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c), HWND()};
  if (search.key == 0 || search.key == ' ') return false;
  EnumChildWindows(dialog, &MatchAccessKey, reinterpret_cast<LPARAM>(&search));
  if (!search.found) return false;
  if (SendMessage(search.found, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) {
    FocusAfter(search.found);
    return true;
  }
  // A check box or an option button takes the focus as it changes; a push button is pressed.
  if (!IsPushButton(search.found)) SetFocus(search.found);
  SendMessage(search.found, BM_CLICK, 0, 0);
  return true;
}

}  // namespace platform::controls

BOOL IsDialogMessage(HWND dialog, MSG* m) {
  if (!m || !IsWindow(dialog) || (m->hwnd != dialog && !IsChild(dialog, m->hwnd))) return FALSE;
  if (DoAccessKey(dialog, *m)) return TRUE;
  if (m->message != WM_KEYDOWN) return FALSE;
  const LRESULT code = SendMessage(m->hwnd, WM_GETDLGCODE, m->wParam, reinterpret_cast<LPARAM>(m));
  switch (static_cast<int>(m->wParam)) {
    case VK_TAB: {
      if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return FALSE;
      const auto stops = TabStops(dialog);
      if (stops.empty()) return TRUE;
      auto it = std::find(stops.begin(), stops.end(), GetFocus());
      const bool back = GetKeyState(VK_SHIFT) < 0;
      std::size_t i = it == stops.end() ? 0 : static_cast<std::size_t>(it - stops.begin());
      if (it != stops.end()) i = (i + (back ? stops.size() - 1 : 1)) % stops.size();
      SetFocus(stops[i]);
      if (SendMessage(stops[i], WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(stops[i], EM_SETSEL, 0, -1);
      return TRUE;
    }
    case VK_RETURN: {
      if (code & DLGC_WANTALLKEYS) return FALSE;
      // The focused push button, else the default one (OK).
      int id = IDOK;
      const HWND focus = GetFocus();
      if (focus && IsChild(dialog, focus) && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON)) id = GetDlgCtrlID(focus);
      Press(dialog, id);
      return TRUE;
    }
    case VK_ESCAPE:
      Press(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DialogTemplate* t, HWND owner, DLGPROC proc, LPARAM init) {
  if (!t) return -1;
  ModalOwner modal(owner);
  DialogTemplate popup = *t;
  // Works on a copy so the caller's template stays unchanged. Hiding the pop-up lets it be centred
  // before it is shown.
  popup.style = (popup.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP;
  const HWND dialog = CreateDialogIndirectParam(instance, &popup, modal.Top(), proc, init);
  if (!dialog) return -1;
  RECT r;
  GetWindowRect(dialog, &r);
  const POINT at = CenterOver(modal.Top(), SIZE{r.right - r.left, r.bottom - r.top});
  SetWindowPos(dialog, HWND(), at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOW);
  // Focus already set inside the dialog, for instance during WM_INITDIALOG, is left alone.
  if (const auto stops = TabStops(dialog); !stops.empty() && !IsChild(dialog, GetFocus())) SetFocus(stops.front());
  RedrawWindow(dialog, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  auto state = StateOf<DialogWindow>(dialog);
  platform::modal::DialogRequest request;
  request.owner = owner;
  request.dialog = dialog;
  request.caption = t->title;
  if (auto answer = platform::modal::Ask(request)) {
    // The answerer may have ended the dialog itself; otherwise its answer presses that button.
    if (state && !state->Ended() && IsWindow(dialog)) Press(dialog, static_cast<int>(*answer));
    // If the procedure did not call EndDialog for that button, the answer itself becomes the
    // result.
    if (state && !state->Ended()) state->End(*answer);
  } else {
    // Input outside the dialog is dropped first, then dialog keys are handled; the last function
    // tells the loop when EndDialog has been called.
    RunModalLoop(
        dialog, [&](MSG& m) { return IsInputOutside(dialog, m) || IsDialogMessage(dialog, &m); },
        [&] { return state && state->Ended(); });
    // Nobody can answer any more (headless): the dialog ends as Cancel would.
    if (state && !state->Ended() && IsWindow(dialog)) Press(dialog, IDCANCEL);
    if (state && !state->Ended()) state->End(IDCANCEL);
  }
  const INT_PTR result = state ? state->Result() : IDCANCEL;
  DestroyWindow(dialog);
  return result;
}
