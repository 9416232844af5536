// The list box ("LISTBOX"): single selection by click, drag and the arrow keys, LBS_SORT order
// (case-insensitive), the LB_ messages, LBN_ notifications to the parent with LBS_NOTIFY, and with
// WS_VSCROLL a vertical scroll bar of its own, shown while the items do not all fit.
#include <algorithm>

#include "platform/controls/control_base.h"
#include "platform/controls/listbox_model.h"
#include "platform/controls/own_scrollbar.h"
#include "platform/controls/scrollbar.h"
#include "platform/controls/standard_classes.h"

namespace platform::controls {
namespace {

// Turns window messages into changes of model_ and then brings the scroll bar and the picture back
// in line with it. Selections made by the user go through Select; messages that edit the contents
// change the model directly and then call Changed. Row positions are worked out afresh from the
// line height, the bar's content rectangle and the model's top index, so there is no cached layout
// to go stale.
class ListBox {
 public:
  // LBS_SORT is read once here and fixed in the model. Style() reads the other bits live, so
  // setting LBS_SORT later does not change the order.
  ListBox(HWND hwnd, const CREATESTRUCT& cs)
      : hwnd_(hwnd), model_((static_cast<DWORD>(cs.style) & LBS_SORT) != 0), bar_(hwnd) {
    measure_.SetFont(font_);
  }
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  DWORD Style() const { return static_cast<DWORD>(GetWindowLong(hwnd_, GWL_STYLE)); }
  // At least 1, because Visible, ItemAt, UpdateBar and the WM_SIZE rounding divide by it.
  int ItemHeight() const { return std::max(1, measure_.LineHeight()); }
  RECT ItemArea() const;
  // Counts full rows, and at least one even in a box lower than a row: 100 pixels at 16 per row
  // give 6, and the cut-off seventh does not count.
  int Visible() const { return std::max(1, (ItemArea().bottom - ItemArea().top) / ItemHeight()); }
  RECT ItemRect(int index) const;
  int ItemAt(POINT pt) const;
  void UpdateBar();
  void Changed();
  void Select(int index, bool notify);
  void Scroll(UINT code);
  void Notify(WORD code) {
    if (Style() & LBS_NOTIFY) NotifyParent(hwnd_, code);
  }
  void Paint();

  HWND hwnd_;
  ListBoxModel model_;
  HFONT font_;
  MeasureDC measure_;
  OwnVScrollBar bar_;
  bool focused_ = false;
  // Set while a left-button drag selects items; cleared on release or when another window takes
  // the capture.
  bool tracking_ = false;
  // Guards WM_SIZE against itself: its MoveWindow call can bring a nested WM_SIZE, which must not
  // start rounding again.
  bool resizing_ = false;
};

RECT ListBox::ItemArea() const { return bar_.ContentRect(); }

// The result is not clipped to the area: with top index 3 and 16-pixel rows, item 1 starts at
// a.top - 32.
RECT ListBox::ItemRect(int index) const {
  const RECT a = ItemArea();
  const int y = a.top + (index - model_.TopIndex()) * ItemHeight();
  return RECT{a.left, y, a.right, y + ItemHeight()};
}

// Answers the nearest item and reports no miss, which keeps a drag outside the box usable. For an
// empty list the result is 0, which names no item.
int ListBox::ItemAt(POINT pt) const {
  const RECT a = ItemArea();
  // Integer division rounds toward zero, so a point 5 pixels above the area would land in row 0
  // without the explicit -1.
  const int row = pt.y < a.top ? -1 : (pt.y - a.top) / ItemHeight();
  return std::clamp(model_.TopIndex() + row, 0, std::max(0, model_.Count() - 1));
}

void ListBox::UpdateBar() {
  // Whether the bar is needed depends on the whole client height, not on the area beside it.
  RECT rc;
  GetClientRect(hwnd_, &rc);
  const int fits = std::max(1, static_cast<int>(rc.bottom) / ItemHeight());
  // Fewer items or a taller box can leave the top index too large, so it is clamped before the bar
  // receives it. With 10 items, 4 visible and top 6, deleting one item brings the top to 5.
  model_.SetTopIndex(model_.TopIndex(), Visible());
  bar_.Update(model_.Count(), model_.Count() > fits ? Visible() : fits, model_.TopIndex(), false);
}

void ListBox::Changed() {
  UpdateBar();
  // LBS_NOREDRAW holds back the repaint alone; the top index and the bar are already up to date by
  // now.
  if (!(Style() & LBS_NOREDRAW)) InvalidateRect(hwnd_, nullptr, TRUE);
}

void ListBox::Select(int index, bool notify) {
  // Must come before the clamp, whose upper bound would be -1 here, below its lower bound.
  if (model_.Count() == 0) return;
  index = std::clamp(index, 0, model_.Count() - 1);
  const bool moved = index != model_.CurSel();
  model_.SetCurSel(index);
  // Scrolling comes before Changed so that the bar is given the new top index.
  model_.EnsureVisible(index, Visible());
  Changed();
  // Sent last, since the parent's handler may change or even destroy the list box. Selecting the
  // current item again repaints but does not notify.
  if (moved && notify) Notify(LBN_SELCHANGE);
}

void ListBox::Scroll(UINT code) {
  // Moves the view and leaves the selection alone, even when the selected item scrolls out of
  // sight.
  model_.SetTopIndex(bar_.Scrolled(code, model_.TopIndex(), model_.Count(), Visible()), Visible());
  Changed();
}

void ListBox::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  const RECT a = ItemArea();
  const bool enabled = IsWindowEnabled(hwnd_);
  // These defaults are set before ParentBackground asks the parent with WM_CTLCOLORLISTBOX, so a
  // parent that sets its own text colour wins; GetTextColor below reads back the colour then in
  // force.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  const HBRUSH bg = ParentBackground(hwnd_, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  const COLORREF text = GetTextColor(dc);
  FillRect(dc, &a, bg);
  SelectScope font(dc, ControlFont(font_));
  SetBkMode(dc, TRANSPARENT);
  for (int i = model_.TopIndex(); i < model_.Count(); ++i) {
    RECT r = ItemRect(i);
    // An item that starts inside the area is still drawn when the bottom edge cuts it off.
    if (r.top >= a.bottom) break;
    const bool sel = i == model_.CurSel();
    if (sel) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : text);
    const std::string& s = *model_.Text(i);
    RECT t = r;
    t.left += 2;
    DrawText(dc, s.c_str(), static_cast<int>(s.size()), &t, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    if (sel && focused_) DrawFocusRect(dc, &r);
  }
  // With nothing selected, the focus rectangle goes to the top row, so keyboard focus shows even
  // in an empty list.
  if (focused_ && model_.CurSel() < 0) {
    RECT r = ItemRect(model_.TopIndex());
    DrawFocusRect(dc, &r);
  }
}

LRESULT ListBox::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      const LRESULT r = DefWindowProc(hwnd_, msg, wp, lp);
      OwnVScrollBar::GiveBackStrip(hwnd_, wp, lp);
      return r;
    }
    case WM_CREATE:
      UpdateBar();
      return 0;
    case WM_SIZE: {
      if (!(Style() & LBS_NOINTEGRALHEIGHT) && !resizing_) {
        // A whole number of items: the box shrinks to the last full item.
        RECT wr, cr;
        GetWindowRect(hwnd_, &wr);
        GetClientRect(hwnd_, &cr);
        // A client height of 100 with 16-pixel items gives extra = 4, so the window shrinks to 6
        // full items. A box lower than one item is left alone, or it would shrink to nothing.
        const int extra = cr.bottom % ItemHeight();
        if (extra > 0 && cr.bottom > ItemHeight()) {
          POINT origin{wr.left, wr.top};
          // GetWindowRect answers in screen coordinates while MoveWindow places a child in its
          // parent's client coordinates; without the conversion the box would jump.
          if (const HWND parent = GetParent(hwnd_); parent && (Style() & WS_CHILD)) ScreenToClient(parent, &origin);
          resizing_ = true;
          MoveWindow(hwnd_, origin.x, origin.y, wr.right - wr.left, wr.bottom - wr.top - extra, TRUE);
          resizing_ = false;
        }
      }
      Changed();
      return 0;
    }
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Claims the background as erased, because Paint fills the item area itself.
      return 1;
    case WM_SETFONT:
      font_ = HFONT(static_cast<std::uint32_t>(wp));
      // The measuring font must change before Changed runs, since the row height, the visible
      // count and the bar depend on it.
      measure_.SetFont(font_);
      Changed();
      return 0;
    case WM_GETFONT:
      return static_cast<LRESULT>(font_.v);
    case WM_SETFOCUS:
      focused_ = true;
      InvalidateRect(hwnd_, nullptr, FALSE);
      Notify(LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      focused_ = false;
      InvalidateRect(hwnd_, nullptr, FALSE);
      Notify(LBN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      // SetFocus leads to LBN_SETFOCUS, and the parent may destroy this window while handling it.
      // The tracker is asked before any member is touched again.
      WindowTracker alive(hwnd_);
      if (!focused_) SetFocus(hwnd_);
      if (alive.Destroyed() || model_.Count() == 0) return 0;
      tracking_ = true;
      SetCapture(hwnd_);
      Select(ItemAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}), true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (tracking_) {
        const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        const RECT a = ItemArea();
        // Dragging past an edge scrolls by one item.
        int index = ItemAt(pt);
        // With top 2 and 5 visible rows, a pointer above the area picks item 1 and one below it
        // picks item 7. EnsureVisible in Select then moves the top to 1 or 3.
        if (pt.y < a.top) index = model_.TopIndex() - 1;
        else if (pt.y >= a.bottom) index = model_.TopIndex() + Visible();
        Select(index, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (tracking_) {
        tracking_ = false;
        if (GetCapture() == hwnd_) ReleaseCapture();
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      if (model_.Count() > 0) Notify(LBN_DBLCLK);
      return 0;
    case WM_CAPTURECHANGED:
      // lp is the window gaining the capture; a drag goes on when that is this window itself.
      if (HWND(static_cast<std::uint32_t>(lp)) != hwnd_) tracking_ = false;
      return 0;
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
      // Wheeling toward the user is negative: a delta of -240 is -2 notches and moves the top
      // index down by 6 items.
      model_.SetTopIndex(model_.TopIndex() - 3 * notches, Visible());
      Changed();
      return 0;
    }
    case WM_VSCROLL:
      if (bar_.From(lp)) Scroll(LOWORD(wp));
      return 0;
    case WM_KEYDOWN: {
      // This is -1 without a selection, and the arrow keys then begin at item 0. Steps past either
      // end rely on the clamp in Select.
      const int cur = model_.CurSel();
      switch (static_cast<int>(wp)) {
        case VK_UP:
        case VK_LEFT:
          Select(cur < 0 ? 0 : cur - 1, true);
          break;
        case VK_DOWN:
        case VK_RIGHT:
          Select(cur < 0 ? 0 : cur + 1, true);
          break;
        case VK_PRIOR:
          Select(cur - (Visible() - 1), true);
          break;
        case VK_NEXT:
          // Paging keeps one row of overlap: with 5 visible rows, Page Down moves the selection
          // from item 2 to item 6.
          Select(cur + (Visible() - 1), true);
          break;
        case VK_HOME:
          Select(0, true);
          break;
        case VK_END:
          Select(model_.Count() - 1, true);
          break;
        default:
          return DefWindowProc(hwnd_, msg, wp, lp);
      }
      return 0;
    }
    case WM_CHAR: {
      // A typed character selects the next item that starts with it.
      const char c = static_cast<char>(wp);
      // Control characters such as Enter, Escape and Backspace also arrive as WM_CHAR and must not
      // start a search. The unsigned cast keeps bytes from 0x80 up out of this test.
      if (static_cast<unsigned char>(c) < 0x20) return 0;
      // The search begins after the current selection, so repeating a letter cycles through the
      // items that start with it.
      const int found = model_.Find(std::string_view(&c, 1), model_.CurSel(), false);
      if (found >= 0) Select(found, true);
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ENABLE:
      InvalidateRect(hwnd_, nullptr, TRUE);
      return 0;
    case LB_ADDSTRING: {
      const int i = model_.Add(lp ? reinterpret_cast<LPCSTR>(lp) : "");
      Changed();
      return i;
    }
    case LB_INSERTSTRING: {
      // The cast through INT_PTR keeps a wp of -1 negative, which Insert takes as "append".
      const int i = model_.Insert(static_cast<int>(static_cast<INT_PTR>(wp)), lp ? reinterpret_cast<LPCSTR>(lp) : "");
      if (i < 0) return LB_ERR;
      Changed();
      return i;
    }
    case LB_DELETESTRING:
      if (!model_.Delete(static_cast<int>(static_cast<INT_PTR>(wp)))) return LB_ERR;
      Changed();
      return model_.Count();
    case LB_RESETCONTENT:
      model_.Reset();
      Changed();
      return 0;
    case LB_GETCOUNT:
      return model_.Count();
    case LB_GETCURSEL:
      return model_.CurSel();
    case LB_SETCURSEL: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wp));
      const bool ok = model_.SetCurSel(i);
      if (ok && i >= 0) model_.EnsureVisible(i, Visible());
      Changed();
      // Clearing the selection with -1 succeeds, yet it answers LB_ERR just like a bad index.
      return ok && i >= 0 ? i : LB_ERR;
    }
    case LB_GETSEL:
      // Without the second test, an index of -1 would count as selected whenever there is no
      // selection.
      return static_cast<int>(static_cast<INT_PTR>(wp)) == model_.CurSel() && model_.CurSel() >= 0 ? 1 : 0;
    case LB_GETTEXT: {
      // As the classic call: the buffer must hold LB_GETTEXTLEN + 1 bytes.
      const std::string* s = model_.Text(static_cast<int>(static_cast<INT_PTR>(wp)));
      if (!s || !lp) return LB_ERR;
      return CopyOut(*s, reinterpret_cast<LPSTR>(lp), s->size() + 1);
    }
    case LB_GETTEXTLEN: {
      const std::string* s = model_.Text(static_cast<int>(static_cast<INT_PTR>(wp)));
      return s ? static_cast<LRESULT>(s->size()) : LB_ERR;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING: {
      const int i = model_.Find(lp ? reinterpret_cast<LPCSTR>(lp) : "", static_cast<int>(static_cast<INT_PTR>(wp)),
                                msg == LB_FINDSTRINGEXACT);
      if (i < 0) return LB_ERR;
      // A selection made by the program sends no LBN_SELCHANGE, hence notify is false.
      if (msg == LB_SELECTSTRING) Select(i, false);
      return i;
    }
    case LB_GETTOPINDEX:
      return model_.TopIndex();
    case LB_SETTOPINDEX: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wp));
      // The max lets index 0 pass on an empty list. A valid index may still be clamped: with 10
      // items and 4 visible, asking for 8 gives top 6.
      if (i < 0 || i >= std::max(1, model_.Count())) return LB_ERR;
      model_.SetTopIndex(i, Visible());
      Changed();
      return 0;
    }
    case LB_GETITEMDATA:
      return model_.Data(static_cast<int>(static_cast<INT_PTR>(wp)));
    case LB_SETITEMDATA:
      return model_.SetData(static_cast<int>(static_cast<INT_PTR>(wp)), static_cast<std::uintptr_t>(lp)) ? 0 : LB_ERR;
    case LB_GETITEMHEIGHT:
      return ItemHeight();
    case LB_GETITEMRECT: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wp));
      if (i < 0 || i >= model_.Count() || !lp) return LB_ERR;
      *reinterpret_cast<RECT*>(lp) = ItemRect(i);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const RECT a = ItemArea();
      const bool outside = !PtInRect(&a, pt) || model_.TopIndex() + (pt.y - a.top) / ItemHeight() >= model_.Count();
      // The low word is the nearest item and the high word is 1 when the point hits none, as in
      // the blank space below the last item.
      return MAKELONG(static_cast<WORD>(ItemAt(pt)), static_cast<WORD>(outside ? 1 : 0));
    }
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

}  // namespace

// CS_DBLCLKS is required for WM_LBUTTONDBLCLK to arrive, and with it LBN_DBLCLK.
void RegisterListBoxClass() { RegisterControlClass(WC_LISTBOX, &ControlProc<ListBox>, CS_DBLCLKS); }

}  // namespace platform::controls
