// The edit control ("EDIT"): single-line (ES_AUTOHSCROLL scrolls sideways, otherwise typing stops
// at the right edge) and multi-line (word-wrapped unless ES_AUTOHSCROLL; ES_AUTOVSCROLL scrolls
// down, otherwise typing stops at the bottom). ES_LEFT / ES_CENTER / ES_RIGHT are read at every
// paint, so changing them after creation takes effect. Text, caret and selection live in an
// EditBuffer; this file is input, painting, notifications and the messages.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "platform/controls/clipboard.h"
#include "platform/controls/control_base.h"
#include "platform/controls/edit_buffer.h"
#include "platform/controls/menu.h"
#include "platform/controls/menu_popup.h"
#include "platform/controls/own_scrollbar.h"
#include "platform/controls/standard_classes.h"
#include "platform/core/utf8.h"

namespace platform::controls {
namespace {

constexpr int kMargin = 1;
constexpr UINT kSelectAllCmd = 0xB1;  // the context menu's "Select All" (as EM_SETSEL 0, -1)

bool Down(int vk) { return GetKeyState(vk) < 0; }

class Edit {
 public:
  Edit(HWND hwnd, const CREATESTRUCT& cs)
      : hwnd_(hwnd), buf_((static_cast<DWORD>(cs.style) & ES_MULTILINE) != 0), vbar_(hwnd) {
    measure_.SetFont(font_);
  }
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  bool Multi() const { return buf_.Multiline(); }
  bool ReadOnly() const { return (Style() & ES_READONLY) != 0; }
  RECT Format() const;
  int LineHeight() const { return std::max(1, measure_.LineHeight()); }
  int VisibleLines() const;
  int CharWidth(std::string_view ch);
  void SetFont(HFONT font, bool redraw);
  void Relayout();
  int LineX(std::size_t line) const;
  int LineY(std::size_t line) const;
  POINT CaretPoint() const;
  std::size_t PosFromPoint(POINT pt) const;
  void ScrollToCaret();
  bool Fits() const;

  // Runs an editing step; a step that does not fit (see Fits) is undone. Notifies the parent.
  template <class F>
  bool Change(F&& step);
  bool Insert(std::string_view s);
  void Typed(char c);
  void Key(int vk);
  void Moved();
  void Notify(WORD code);

  void CopySel();
  void CutSel();
  void Paste();
  void ContextMenu(LPARAM lp);
  void Paint();

  void UpdateBar();
  void ScrollLines(int first);

  HWND hwnd_;
  EditBuffer buf_;
  OwnVScrollBar vbar_;  // with WS_VSCROLL on a multi-line edit
  HFONT font_;
  MeasureDC measure_;
  std::array<int, 128> ascii_widths_{};  // 0: not measured yet
  int scroll_x_ = 0;
  std::size_t first_line_ = 0;
  bool focused_ = false;
  bool selecting_ = false;
  bool modified_ = false;
};

RECT Edit::Format() const {
  RECT rc = vbar_.ContentRect();
  InflateRect(&rc, -kMargin, Multi() ? 0 : -kMargin);
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

int Edit::VisibleLines() const { return std::max(1, (Format().bottom - Format().top) / LineHeight()); }

int Edit::CharWidth(std::string_view ch) {
  if (ch.size() == 1 && static_cast<unsigned char>(ch[0]) < 128) {
    int& w = ascii_widths_[static_cast<unsigned char>(ch[0])];
    if (w == 0) w = std::max(1, measure_.Width(ch));
    return w;
  }
  return measure_.Width(ch);
}

void Edit::SetFont(HFONT font, bool redraw) {
  font_ = font;
  measure_.SetFont(font);
  ascii_widths_.fill(0);
  Relayout();
  ScrollToCaret();
  if (redraw) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Edit::Relayout() {
  const RECT f = Format();
  const bool wrap = Multi() && !(Style() & (ES_AUTOHSCROLL | WS_HSCROLL));
  buf_.SetLayout(f.right - f.left, wrap, [this](std::string_view ch) { return CharWidth(ch); });
  if (first_line_ >= buf_.Lines().size()) first_line_ = buf_.Lines().size() - 1;
}

int Edit::LineX(std::size_t line) const {
  const RECT f = Format();
  const int avail = f.right - f.left;
  const int width = buf_.LineWidth(line);
  const DWORD style = Style();
  int offset = 0;
  if (width < avail) {
    if (style & ES_CENTER) offset = (avail - width) / 2;
    else if (style & ES_RIGHT) offset = avail - width;
  }
  return f.left + offset - scroll_x_;
}

int Edit::LineY(std::size_t line) const {
  return Format().top + (static_cast<int>(line) - static_cast<int>(first_line_)) * LineHeight();
}

POINT Edit::CaretPoint() const {
  const std::size_t line = buf_.LineOf(buf_.Caret());
  return POINT{LineX(line) + buf_.XOf(buf_.Caret()), LineY(line)};
}

std::size_t Edit::PosFromPoint(POINT pt) const {
  long long line = static_cast<long long>(first_line_);
  if (Multi()) {
    const int dy = pt.y - Format().top;
    line += dy >= 0 ? dy / LineHeight() : -1 - (-dy - 1) / LineHeight();
  }
  line = std::clamp<long long>(line, 0, static_cast<long long>(buf_.Lines().size()) - 1);
  const auto l = static_cast<std::size_t>(line);
  return buf_.PositionAt(l, pt.x - LineX(l));
}

void Edit::ScrollToCaret() {
  const RECT f = Format();
  const std::size_t line = buf_.LineOf(buf_.Caret());
  if (Multi()) {
    const auto visible = static_cast<std::size_t>(VisibleLines());
    if (line < first_line_) first_line_ = line;
    else if (line >= first_line_ + visible) first_line_ = line - visible + 1;
  }
  // Sideways: only text wider than the box scrolls; the caret stays inside the box.
  const int avail = f.right - f.left;
  const int width = buf_.LineWidth(line);
  const int x = buf_.XOf(buf_.Caret());
  if (width < avail && !Multi()) {
    scroll_x_ = 0;
    return;
  }
  if (x - scroll_x_ < 0) scroll_x_ = std::max(0, x - avail / 3);
  else if (x - scroll_x_ >= avail) scroll_x_ = x - avail + 1 + avail / 3;
  scroll_x_ = std::clamp(scroll_x_, 0, std::max(0, std::max(width, x) - avail + 1));
  UpdateBar();
}

void Edit::UpdateBar() {
  if (Multi()) vbar_.Update(static_cast<int>(buf_.Lines().size()), VisibleLines(), static_cast<int>(first_line_), true);
}

void Edit::ScrollLines(int first) {
  const int total = static_cast<int>(buf_.Lines().size());
  first_line_ = static_cast<std::size_t>(std::clamp(first, 0, std::max(0, total - VisibleLines())));
  UpdateBar();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

bool Edit::Fits() const {
  const RECT f = Format();
  const DWORD style = Style();
  if (!Multi()) return (style & ES_AUTOHSCROLL) || buf_.LineWidth(0) <= f.right - f.left;
  if (style & ES_AUTOVSCROLL) return true;
  return static_cast<int>(buf_.Lines().size()) <= VisibleLines();
}

void Edit::Notify(WORD code) { NotifyParent(hwnd_, code); }

template <class F>
bool Edit::Change(F&& step) {
  const std::string before = buf_.Text();
  const std::size_t anchor = buf_.Anchor(), caret = buf_.Caret();
  if (!step()) return false;
  if (!Fits()) {
    buf_.SetText(before);
    buf_.SetSel(static_cast<long long>(anchor), static_cast<long long>(caret));
    return false;
  }
  modified_ = true;
  ScrollToCaret();
  InvalidateRect(hwnd_, nullptr, TRUE);
  WindowTracker alive(hwnd_);
  Notify(EN_UPDATE);
  if (!alive.Destroyed()) Notify(EN_CHANGE);
  return true;
}

bool Edit::Insert(std::string_view s) {
  if (!Multi()) {
    const auto cut = std::find_if(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n'; });
    s = s.substr(0, static_cast<std::size_t>(cut - s.begin()));
  }
  const std::size_t kept = buf_.Text().size() - (buf_.SelEnd() - buf_.SelStart());
  const bool truncated = kept + s.size() > buf_.Limit();
  const bool changed = Change([&] { return buf_.ReplaceSelection(s); });
  if (truncated) Notify(EN_MAXTEXT);
  return changed;
}

void Edit::Typed(char c) {
  const DWORD style = Style();
  if (c == '\b') {
    if (!ReadOnly()) Change([&] { return buf_.Backspace(); });
    return;
  }
  if (ReadOnly()) return;
  if (c == '\r' || c == '\n') {
    if (Multi()) Insert("\r\n");
    return;
  }
  if (c == '\t') {
    if (Multi()) Insert("\t");
    return;
  }
  if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return;  // control characters (Ctrl+letter)
  if ((style & ES_NUMBER) && !std::isdigit(static_cast<unsigned char>(c))) return;
  if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  Insert(std::string_view(&c, 1));
}

void Edit::Moved() {
  ScrollToCaret();
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void Edit::CopySel() {
  if (buf_.HasSelection() && !(Style() & ES_PASSWORD)) CopyTextToClipboard(hwnd_, buf_.SelectedText());
}

void Edit::CutSel() {
  if (ReadOnly() || !buf_.HasSelection()) return;
  CopySel();
  Change([&] { return buf_.DeleteSelection(); });
}

void Edit::Paste() {
  if (ReadOnly()) return;
  if (auto text = PasteTextFromClipboard(hwnd_)) Insert(*text);
}

void Edit::Key(int vk) {
  const bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL);
  switch (vk) {
    case VK_LEFT:
      buf_.MoveLeft(shift, ctrl);
      break;
    case VK_RIGHT:
      buf_.MoveRight(shift, ctrl);
      break;
    case VK_UP:
      if (Multi()) buf_.MoveUp(shift);
      else buf_.MoveLeft(shift, false);
      break;
    case VK_DOWN:
      if (Multi()) buf_.MoveDown(shift);
      else buf_.MoveRight(shift, false);
      break;
    case VK_PRIOR:
      if (Multi()) buf_.MoveUp(shift, VisibleLines());
      break;
    case VK_NEXT:
      if (Multi()) buf_.MoveDown(shift, VisibleLines());
      break;
    case VK_HOME:
      buf_.MoveHome(shift, ctrl || !Multi());
      break;
    case VK_END:
      buf_.MoveEnd(shift, ctrl || !Multi());
      break;
    case VK_DELETE:
      if (shift) CutSel();
      else if (!ReadOnly()) Change([&] { return buf_.DeleteForward(); });
      return;
    case VK_INSERT:
      if (ctrl) CopySel();
      else if (shift) Paste();
      return;
    default:
      if (!ctrl || shift) return;
      if (vk == 'A') buf_.SelectAll();
      else if (vk == 'C') return CopySel();
      else if (vk == 'X') return CutSel();
      else if (vk == 'V') return Paste();
      else return;
      break;
  }
  Moved();
}

void Edit::ContextMenu(LPARAM lp) {
  if (!focused_) SetFocus(hwnd_);
  POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  if (pt.x == -1 && pt.y == -1) {
    pt = CaretPoint();
    ClientToScreen(hwnd_, &pt);
  }
  const bool sel = buf_.HasSelection(), ro = ReadOnly();
  const HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING | MF_GRAYED, WM_UNDO, "&Undo");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | (sel && !ro ? 0 : MF_GRAYED), WM_CUT, "Cu&t");
  AppendMenu(menu, MF_STRING | (sel ? 0 : MF_GRAYED), WM_COPY, "&Copy");
  AppendMenu(menu, MF_STRING | (!ro && IsClipboardFormatAvailable(CF_TEXT) ? 0 : MF_GRAYED), WM_PASTE, "&Paste");
  AppendMenu(menu, MF_STRING | (sel && !ro ? 0 : MF_GRAYED), WM_CLEAR, "&Delete");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING | (buf_.Text().empty() ? MF_GRAYED : 0), kSelectAllCmd, "Select &All");
  WindowTracker alive(hwnd_);
  const auto cmd = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, pt.x, pt.y, 0, hwnd_, nullptr));
  DestroyMenu(menu);
  if (alive.Destroyed() || cmd == 0) return;
  if (cmd == kSelectAllCmd) SendMessage(hwnd_, EM_SETSEL, 0, -1);
  else SendMessage(hwnd_, cmd, 0, 0);
}

void Edit::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const bool enabled = IsWindowEnabled(hwnd_);
  const bool grey = ReadOnly() || !enabled;
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW));
  const HBRUSH bg = ParentBackground(hwnd_, dc, grey ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT, grey ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF text = GetTextColor(dc);
  FillRect(dc, &rc, bg);
  SelectScope font(dc, ControlFont(font_));
  const RECT f = Format();
  IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
  SetBkMode(dc, TRANSPARENT);
  const bool showSel = buf_.HasSelection() && (focused_ || (Style() & ES_NOHIDESEL));
  const std::size_t s0 = buf_.SelStart(), s1 = buf_.SelEnd();
  const int lh = LineHeight();
  const auto& lines = buf_.Lines();
  const std::string& t = buf_.Text();
  const bool password = (Style() & ES_PASSWORD) && !Multi();
  for (std::size_t i = first_line_; i < lines.size(); ++i) {
    const int y = LineY(i);
    if (y >= f.bottom) break;
    const int x0 = LineX(i);
    const EditLine& l = lines[i];
    auto draw = [&](std::size_t a, std::size_t b, bool selected) {
      if (a >= b) return;
      const int xa = x0 + buf_.XOf(a), xb = x0 + (b >= l.end ? buf_.LineWidth(i) : buf_.XOf(b));
      if (selected) {
        RECT r{xa, y, xb, y + lh};
        FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      } else {
        SetTextColor(dc, text);
      }
      if (password) {
        const std::string stars(b - a, '*');
        TextOut(dc, xa, y, stars.data(), static_cast<int>(stars.size()));
      } else {
        TextOut(dc, xa, y, t.data() + a, static_cast<int>(b - a));
      }
    };
    if (showSel) {
      draw(l.start, std::clamp(s0, l.start, l.end), false);
      draw(std::clamp(s0, l.start, l.end), std::clamp(s1, l.start, l.end), true);
      draw(std::clamp(s1, l.start, l.end), l.end, false);
    } else {
      draw(l.start, l.end, false);
    }
  }
  if (focused_) {
    const POINT c = CaretPoint();
    RECT caret{c.x, c.y, c.x + 1, c.y + lh};
    FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

LRESULT Edit::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      const LRESULT r = DefWindowProc(hwnd_, msg, wp, lp);
      OwnVScrollBar::GiveBackStrip(hwnd_, wp, lp);
      return r;
    }
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
      if (cs->lpszName) buf_.SetText(cs->lpszName);
      UpdateBar();  // the bar first: the text wraps beside it
      Relayout();
      UpdateBar();
      return 0;
    }
    case WM_VSCROLL:
      if (vbar_.From(lp))
        ScrollLines(vbar_.Scrolled(LOWORD(wp), static_cast<int>(first_line_), static_cast<int>(buf_.Lines().size()),
                                   VisibleLines()));
      return 0;
    case WM_MOUSEWHEEL:
      if (!Multi()) return DefWindowProc(hwnd_, msg, wp, lp);
      ScrollLines(static_cast<int>(first_line_) - 3 * (GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA));
      return 0;
    case WM_SIZE:
    case WM_STYLECHANGED:
      Relayout();
      ScrollToCaret();
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      buf_.SetText(lp ? reinterpret_cast<LPCSTR>(lp) : "");
      modified_ = false;
      scroll_x_ = 0;
      first_line_ = 0;
      Relayout();
      UpdateBar();
      InvalidateRect(hwnd_, nullptr, TRUE);
      if (!Multi()) {
        WindowTracker alive(hwnd_);
        Notify(EN_UPDATE);
        if (!alive.Destroyed()) Notify(EN_CHANGE);
      }
      return TRUE;
    }
    case WM_GETTEXT:
      return CopyOut(buf_.Text(), reinterpret_cast<LPSTR>(lp), wp);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(buf_.Text().size());
    case WM_SETFONT:
      SetFont(HFONT(static_cast<std::uint32_t>(wp)), lp != 0);
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(font_.v);
    case WM_SETFOCUS:
      focused_ = true;
      InvalidateRect(hwnd_, nullptr, FALSE);
      Notify(EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      selecting_ = false;
      InvalidateRect(hwnd_, nullptr, FALSE);
      Notify(EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      if (!focused_) {
        WindowTracker alive(hwnd_);
        SetFocus(hwnd_);
        if (alive.Destroyed()) return 0;
      }
      buf_.MoveTo(PosFromPoint({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), (wp & MK_SHIFT) != 0);
      selecting_ = true;
      SetCapture(hwnd_);
      Moved();
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const std::size_t p = PosFromPoint({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      // The word under the point, with the spaces after it.
      const std::size_t start = buf_.WordStart(NextCharBoundary(buf_.Text(), p));
      buf_.SetSel(static_cast<long long>(start), static_cast<long long>(buf_.WordEnd(p)));
      Moved();
      return 0;
    }
    case WM_MOUSEMOVE:
      if (selecting_) {
        buf_.MoveTo(PosFromPoint({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), true);
        Moved();
      }
      return 0;
    case WM_LBUTTONUP:
      if (selecting_) {
        selecting_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      if (HWND(static_cast<std::uint32_t>(lp)) != hwnd_) selecting_ = false;
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      ClientToScreen(hwnd_, &pt);
      SendMessage(hwnd_, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd_.v), MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
      return 0;
    }
    case WM_CONTEXTMENU:
      ContextMenu(lp);
      return 0;
    case WM_KEYDOWN:
      Key(static_cast<int>(wp));
      return 0;
    case WM_CHAR:
      Typed(static_cast<char>(wp));
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | (Multi() ? DLGC_WANTALLKEYS : 0);
    case WM_CUT:
      CutSel();
      return 0;
    case WM_COPY:
      CopySel();
      return 0;
    case WM_PASTE:
      Paste();
      return 0;
    case WM_CLEAR:
      if (!ReadOnly()) Change([&] { return buf_.DeleteSelection(); });
      return 0;
    case WM_UNDO:
      return FALSE;
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case EM_GETSEL: {
      const auto s = static_cast<DWORD>(buf_.SelStart()), e = static_cast<DWORD>(buf_.SelEnd());
      if (wp) *reinterpret_cast<DWORD*>(wp) = s;
      if (lp) *reinterpret_cast<DWORD*>(lp) = e;
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(s, 0xFFFF)),
                                           static_cast<WORD>(std::min<DWORD>(e, 0xFFFF))));
    }
    case EM_SETSEL:
      buf_.SetSel(static_cast<INT_PTR>(wp), static_cast<long long>(lp));
      InvalidateRect(hwnd_, nullptr, FALSE);
      return 0;
    case EM_SCROLLCARET:
      Moved();
      return TRUE;
    case EM_LIMITTEXT:
      buf_.SetLimit(static_cast<std::size_t>(wp));
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(buf_.Limit());
    case EM_REPLACESEL:
      if (lp) Insert(reinterpret_cast<LPCSTR>(lp));
      return 0;
    case EM_GETMODIFY:
      return modified_;
    case EM_SETMODIFY:
      modified_ = wp != 0;
      return 0;
    case EM_SETREADONLY: {
      const DWORD style = Style();
      SetWindowLong(hwnd_, GWL_STYLE, static_cast<LONG>(wp ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(hwnd_, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETLINECOUNT:
      return static_cast<LRESULT>(buf_.Lines().size());
    case EM_GETFIRSTVISIBLELINE:
      return static_cast<LRESULT>(first_line_);
    case EM_LINEINDEX: {
      const auto line = static_cast<INT_PTR>(wp) < 0 ? buf_.LineOf(buf_.Caret()) : static_cast<std::size_t>(wp);
      return line < buf_.Lines().size() ? static_cast<LRESULT>(buf_.Lines()[line].start) : -1;
    }
    case EM_LINEFROMCHAR: {
      const auto pos = static_cast<INT_PTR>(wp) < 0 ? buf_.Caret() : std::min<std::size_t>(wp, buf_.Text().size());
      return static_cast<LRESULT>(buf_.LineOf(pos));
    }
    case EM_LINELENGTH: {
      const auto pos = static_cast<INT_PTR>(wp) < 0 ? buf_.Caret() : std::min<std::size_t>(wp, buf_.Text().size());
      const EditLine& l = buf_.Lines()[buf_.LineOf(pos)];
      return static_cast<LRESULT>(l.end - l.start);
    }
    case EM_GETLINE: {
      if (!lp || wp >= buf_.Lines().size()) return 0;
      auto* out = reinterpret_cast<char*>(lp);
      const std::size_t room = *reinterpret_cast<const WORD*>(out);
      const EditLine& l = buf_.Lines()[wp];
      const std::size_t n = std::min(room, l.end - l.start);
      std::copy_n(buf_.Text().data() + l.start, n, out);
      return static_cast<LRESULT>(n);
    }
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = Format();
      return 0;
    case EM_POSFROMCHAR: {
      if (wp > buf_.Text().size()) return -1;
      const std::size_t line = buf_.LineOf(wp);
      const int x = LineX(line) + buf_.XOf(wp), y = LineY(line);
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y)));
    }
    case EM_CHARFROMPOS: {
      const std::size_t p = PosFromPoint({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
      return static_cast<LRESULT>(
          MAKELONG(static_cast<WORD>(std::min<std::size_t>(p, 0xFFFF)), static_cast<WORD>(buf_.LineOf(p))));
    }
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

}  // namespace

void RegisterEditClass() { RegisterControlClass(WC_EDIT, &ControlProc<Edit>, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace platform::controls
