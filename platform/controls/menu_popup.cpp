/*
 * Shows a popup menu and waits for the user's choice. TrackPopupMenu lets the owner update the
 * menu, copies the items, lays them out and creates a window that shares one TrackedMenu with it.
 * Mouse, key and accessibility handlers do not close the window: they record the choice and set a
 * done flag, which the nested loop polls before TrackPopupMenu destroys the window and reports the
 * result. The window avoids taking activation, so mouse input reaches it through the capture, and
 * the loop's filter forwards the keys to it.
 */
#include "platform/controls/menu_popup.h"

#include <algorithm>
#include <cctype>

#include "platform/accessibility/api.h"
#include "platform/controls/control_base.h"
#include "platform/controls/modal_loop.h"
#include "platform/controls/standard_classes.h"

namespace platform::controls {
namespace {

constexpr const char* kMenuClass = "#32768";
constexpr int kFrame = 3;        // raised edge and a pixel of margin
constexpr int kCheckColumn = 18; // room for a check mark left of the text
constexpr int kSeparatorHeight = 8;

// Shared by TrackPopupMenu, the window and its accessible children. rects[i] is the place of
// items[i], so both must keep the same length and order. hot is -1 when nothing is highlighted,
// and chosen stays 0 when the menu is dismissed.
struct TrackedMenu {
  std::vector<MenuItem> items;
  std::vector<RECT> rects;  // client coordinates
  int hot = -1;
  bool done = false;
  UINT chosen = 0;
  UINT flags = 0;
};

// The menu's items as its accessible children: named by their labels, the hot item focused.
class MenuChildren final : public IAccessibleChildren {
 public:
  MenuChildren(HWND hwnd, TrackedMenu* menu) : hwnd_(hwnd), menu_(menu) {}
  DWORD accRole() override { return ROLE_SYSTEM_MENUPOPUP; }
  DWORD accState() override { return 0; }
  LONG accChildCount() override { return static_cast<LONG>(menu_->items.size()); }
  // The position can serve as a lasting key because the copied items are not changed while the
  // window is open.
  DWORD accChildKey(LONG index) override { return static_cast<DWORD>(index); }
  LONG accChildIndex(DWORD key) override { return static_cast<LONG>(key) < accChildCount() ? static_cast<LONG>(key) : -1; }
  bool accDescribe(LONG index, ACCCHILDINFO* info) override {
    if (index < 0 || index >= accChildCount()) return false;
    const MenuItem& it = menu_->items[static_cast<std::size_t>(index)];
    info->role = ROLE_SYSTEM_MENUITEM;
    info->name = it.Separator() ? std::string() : ParseAccessKey(it.text).text;
    info->state = it.Selectable() ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
    if (menu_->hot == index) info->state |= STATE_SYSTEM_FOCUSED;
    if (it.flags & MF_CHECKED) info->state |= STATE_SYSTEM_CHECKED;
    // LayOut stores client coordinates while the accessible location is in screen coordinates, so
    // both corners are converted; accHitTest converts the other way.
    RECT r = menu_->rects[static_cast<std::size_t>(index)];
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ClientToScreen(hwnd_, &tl);
    ClientToScreen(hwnd_, &br);
    info->location = RECT{tl.x, tl.y, br.x, br.y};
    return true;
  }
  LONG accSelectionCount() override { return 0; }
  LONG accSelectedChild(LONG) override { return -1; }
  bool accSelect(LONG, LONG) override { return false; }
  std::string accDefaultAction(LONG index) override {
    return index >= 0 && index < accChildCount() && menu_->items[static_cast<std::size_t>(index)].Selectable()
               ? "click" : std::string();
  }
  bool accDoDefaultAction(LONG index) override {
    if (accDefaultAction(index).empty()) return false;
    menu_->chosen = static_cast<UINT>(menu_->items[static_cast<std::size_t>(index)].id);
    menu_->done = true;
    return true;
  }
  LONG accHitTest(POINT screen) override {
    ScreenToClient(hwnd_, &screen);
    for (std::size_t i = 0; i < menu_->rects.size(); ++i)
      if (PtInRect(&menu_->rects[i], screen)) return static_cast<LONG>(i);
    return -1;
  }
  LONG accFocus() override { return menu_->hot; }

 private:
  HWND hwnd_;
  TrackedMenu* menu_;
};

class MenuWindow {
 public:
  MenuWindow(HWND hwnd, const CREATESTRUCT& cs)
      : hwnd_(hwnd), menu_(static_cast<TrackedMenu*>(cs.lpCreateParams)), children_(hwnd, menu_) {}
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);

 private:
  int ItemAt(POINT pt) const;
  void SetHot(int index);
  void Choose(int index);
  void Dismiss();
  void Paint();

  HWND hwnd_;
  // Must stay declared before children_: members are initialised in declaration order, and
  // children_ is built from this pointer.
  TrackedMenu* menu_;
  MenuChildren children_;
};

int MenuWindow::ItemAt(POINT pt) const {
  for (std::size_t i = 0; i < menu_->rects.size(); ++i)
    if (PtInRect(&menu_->rects[i], pt)) return static_cast<int>(i);
  return -1;
}

void MenuWindow::SetHot(int index) {
  // A separator cannot be highlighted, so moving the mouse over one clears the highlight.
  if (index >= 0 && menu_->items[static_cast<std::size_t>(index)].Separator()) index = -1;
  if (index == menu_->hot) return;
  menu_->hot = index;
  InvalidateRect(hwnd_, nullptr, FALSE);
  // Child ids in accessibility events start at 1, because 0 means the object itself; item 0 is
  // announced as child 1.
  if (index >= 0) NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd_, OBJID_CLIENT, index + 1);
}

void MenuWindow::Choose(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= menu_->items.size()) return;
  const MenuItem& it = menu_->items[static_cast<std::size_t>(index)];
  // Grayed, disabled and separator items cannot be chosen; the menu stays open.
  if (!it.Selectable() || (it.flags & MF_POPUP)) return;
  menu_->chosen = static_cast<UINT>(it.id);
  menu_->done = true;
}

void MenuWindow::Dismiss() { menu_->done = true; }

void MenuWindow::Paint() {
  PaintScope paint(hwnd_);
  const HDC dc = paint.dc();
  if (!dc) return;
  RECT rc;
  GetClientRect(hwnd_, &rc);
  FillRect(dc, &rc, GetSysColorBrush(COLOR_MENU));
  RECT edge = rc;
  DrawEdge(dc, &edge, EDGE_RAISED, BF_RECT);
  SelectScope font(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < menu_->items.size(); ++i) {
    const MenuItem& it = menu_->items[i];
    RECT r = menu_->rects[i];
    if (it.Separator()) {
      // A two-pixel band around the middle: a separator from y = 21 to 29 gets its line between 24
      // and 26.
      RECT line{r.left + 1, (r.top + r.bottom) / 2 - 1, r.right - 1, (r.top + r.bottom) / 2 + 1};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
      continue;
    }
    const bool hot = static_cast<int>(i) == menu_->hot;
    const bool grayed = (it.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    if (hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    if (it.flags & MF_CHECKED) {
      const int cx = r.left + kCheckColumn / 2, cy = (r.top + r.bottom) / 2;
      const HBRUSH b = GetSysColorBrush(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
      // The check mark is built from one-pixel columns, each two pixels high: three go down to the
      // right, then five go up, eight columns in all.
      for (int k = 0; k < 3; ++k) {
        RECT a{cx - 3 + k, cy - 1 + k, cx - 2 + k, cy + 1 + k};
        FillRect(dc, &a, b);
      }
      for (int k = 0; k < 5; ++k) {
        RECT a{cx + k, cy + 1 - k, cx + k + 1, cy + 3 - k};
        FillRect(dc, &a, b);
      }
    }
    RECT t{r.left + kCheckColumn, r.top, r.right - 8, r.bottom};
    // Tab separates the label from an accelerator text shown at the right.
    const std::string& label = it.text;
    const std::size_t tab = label.find('\t');
    // Without a tab, find gives npos and substr(0, npos) is the whole label.
    const std::string left = label.substr(0, tab);
    auto draw = [&](const std::string& s, UINT align, COLORREF color, int dx) {
      RECT q = t;
      OffsetRect(&q, dx, dx);
      SetTextColor(dc, color);
      DrawText(dc, s.c_str(), static_cast<int>(s.size()), &q, align | DT_VCENTER | DT_SINGLELINE);
    };
    auto both = [&](COLORREF color, int dx) {
      draw(left, DT_LEFT, color, dx);
      if (tab != std::string::npos) draw(label.substr(tab + 1), DT_RIGHT, color, dx);
    };
    // The light copy, one pixel down and right, has to be drawn first so that the gray text lies
    // over it. On the highlight colour the item is drawn once, in plain gray.
    if (grayed && !hot) {
      both(GetSysColor(COLOR_BTNHIGHLIGHT), 1);  // embossed look of a grayed item
      both(GetSysColor(COLOR_GRAYTEXT), 0);
    } else {
      both(GetSysColor(grayed ? COLOR_GRAYTEXT : hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT), 0);
    }
  }
}

LRESULT MenuWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  // The state comes from the window's creation parameter; a window of this class created without
  // one has nothing to show and gets default handling.
  if (!menu_) return DefWindowProc(hwnd_, msg, wp, lp);
  switch (msg) {
    case WM_GETOBJECT:
      if (static_cast<LONG>(lp) != OBJID_CLIENT) return 0;
      return reinterpret_cast<LRESULT>(static_cast<IAccessibleChildren*>(&children_));
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so claiming the background as erased avoids a
      // flicker before each repaint.
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      SetHot(ItemAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      RECT rc;
      GetClientRect(hwnd_, &rc);
      // With the capture set, presses outside the window arrive here too, with coordinates beyond
      // the client area. A press inside does nothing yet; the release chooses.
      if (!PtInRect(&rc, POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) Dismiss();
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: {
      // The right button chooses only when the caller passed TPM_RIGHTBUTTON.
      if (msg == WM_RBUTTONUP && !(menu_->flags & TPM_RIGHTBUTTON)) return 0;
      Choose(ItemAt({GET_X_LPARAM(lp), GET_Y_LPARAM(lp)}));
      return 0;
    }
    case WM_CAPTURECHANGED:
      // lp names the window that gains the capture. Once it is another one, or none, outside
      // clicks no longer reach the menu, so it ends.
      if (HWND(static_cast<std::uint32_t>(lp)) != hwnd_) Dismiss();
      return 0;
    case WM_KEYDOWN: {
      const int n = static_cast<int>(menu_->items.size());
      // Moves the highlight by dir, wrapping at both ends and passing over separators; grayed
      // items are still visited. With 4 items, going down from item 3 gives (3 + 1 + 4) % 4 = 0.
      // At most n steps are tried, so a menu of separators alone, or an empty one, ends the
      // search.
      auto step = [&](int dir) {
        int i = menu_->hot;
        for (int k = 0; k < n; ++k) {
          i = (i + dir + n) % n;
          if (i < 0) i = dir > 0 ? 0 : n - 1;
          if (!menu_->items[static_cast<std::size_t>(i)].Separator()) return SetHot(i);
        }
      };
      switch (static_cast<int>(wp)) {
        case VK_DOWN:
          step(1);
          break;
        case VK_UP:
          // With no highlight hot is -1, which already counts as one step back: with 4 items, (-1
          // + 0 + 4) % 4 = 3 is the last item, while a step of -1 would give 2.
          step(menu_->hot < 0 ? 0 : -1);
          break;
        case VK_HOME:
          menu_->hot = -1;
          step(1);
          break;
        case VK_END:
          // Starting from item 0, one step back wraps to the last item, and further back past
          // separators.
          menu_->hot = 0;
          step(-1);
          break;
        case VK_RETURN:
          Choose(menu_->hot);
          break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10:
        case VK_LEFT:
          Dismiss();
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_CHAR: {
      // The access key: a unique match is chosen, several step through the matches.
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(wp)));
      // Grayed items count as matches, so a single grayed match is highlighted but Choose refuses
      // it and the menu stays open.
      std::vector<int> matches;
      for (std::size_t i = 0; i < menu_->items.size(); ++i)
        if (!menu_->items[i].Separator() && ParseAccessKey(menu_->items[i].text).key == c)
          matches.push_back(static_cast<int>(i));
      if (matches.size() == 1) {
        SetHot(matches[0]);
        Choose(matches[0]);
      } else if (!matches.empty()) {
        // matches is ascending, so upper_bound finds the next match after the highlight. For
        // matches 1, 4 and 6, a highlight on 4 moves to 6, and from 6 it wraps to 1.
        auto next = std::upper_bound(matches.begin(), matches.end(), menu_->hot);
        SetHot(next == matches.end() ? matches.front() : *next);
      }
      return 0;
    }
    default:
      return DefWindowProc(hwnd_, msg, wp, lp);
  }
}

// Sizes every item with the menu font; answers the window's client size.
SIZE LayOut(TrackedMenu& m) {
  // With a line height of 13 a row is max(17, 18) = 18 high. A widest label of 60 with a 40 wide
  // accelerator needs 60 + 24 + 40 = 124, so rows are 124 + 18 + 24 = 166 wide and the client area
  // 172. Two items around a separator end at y = 3 + 18 + 8 + 18 = 47, giving a height of 50.
  MeasureDC measure;
  const int line = std::max(measure.LineHeight() + 4, 18);
  int width = 0;
  for (const MenuItem& it : m.items) {
    if (it.Separator()) continue;
    // Measured without the markers, since an access key is drawn as an underline and takes no
    // width of its own.
    const auto label = ParseAccessKey(it.text).text;
    const std::size_t tab = label.find('\t');
    int w = measure.Width(label.substr(0, tab));
    if (tab != std::string::npos) w += 24 + measure.Width(label.substr(tab + 1));
    width = std::max(width, w);
  }
  width += kCheckColumn + 24;
  int y = kFrame;
  m.rects.clear();
  for (const MenuItem& it : m.items) {
    const int h = it.Separator() ? kSeparatorHeight : line;
    m.rects.push_back(RECT{kFrame, y, kFrame + width, y + h});
    y += h;
  }
  return SIZE{width + 2 * kFrame, y + kFrame};
}

bool Choosable(const std::vector<MenuItem>& items, UINT id) {
  return std::any_of(items.begin(), items.end(), [&](const MenuItem& it) {
    return it.Selectable() && !(it.flags & MF_POPUP) && static_cast<UINT>(it.id) == id;
  });
}

}  // namespace

void RegisterMenuClass() {
  RegisterControlClass(kMenuClass, &ControlProc<MenuWindow>, CS_SAVEBITS);
}

}  // namespace platform::controls

using namespace platform::controls;

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  platform::window::WindowTracker ownerAlive(owner);
  SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  // Sent before the items are copied, so what the owner enables, grays or checks in its handler
  // shows in this popup.
  SendMessage(owner, WM_INITMENUPOPUP, static_cast<WPARAM>(menu.v), 0);
  auto items = MenuItems(menu);
  // The handlers of the two messages above can destroy the menu or the owner, so both are checked
  // again.
  if (!items || ownerAlive.Destroyed()) return FALSE;

  // The window keeps a pointer to this local, so it has to be destroyed before this function
  // returns.
  TrackedMenu tracked;
  tracked.items = std::move(*items);
  tracked.flags = flags;
  const SIZE size = LayOut(tracked);
  int left = x, top = y;
  // A 172 wide menu asked for at x = 500 starts at 414 when centred and at 328 when right-aligned,
  // before it is fitted to the screen.
  if (flags & TPM_CENTERALIGN) left -= size.cx / 2;
  else if (flags & TPM_RIGHTALIGN) left -= size.cx;
  if (flags & TPM_VCENTERALIGN) top -= size.cy / 2;
  else if (flags & TPM_BOTTOMALIGN) top -= size.cy;
  const POINT at = FitOnScreen(left, top, size.cx, size.cy);

  const HWND window = CreateWindowEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, "#32768", nullptr, WS_POPUP,
                                     at.x, at.y, size.cx, size.cy, owner, HMENU(), HINSTANCE(), &tracked);
  if (!window) return FALSE;
  ShowWindow(window, SW_SHOWNA);
  UpdateWindow(window);
  SetCapture(window);

  platform::modal::PopupMenuRequest request;
  request.owner = owner;
  request.menu = menu;
  request.screenPt = POINT{x, y};
  request.flags = flags;
  for (const MenuItem& it : tracked.items)
    request.items.push_back({static_cast<UINT>(it.id), it.Separator() ? std::string() : it.text, it.flags});
  // An answer given here replaces the user's input, and the loop is not run.
  if (auto answer = platform::modal::Ask(request)) {
    // An answer that names no item the user could choose (grayed, separator, unknown) chooses nothing.
    tracked.chosen = Choosable(tracked.items, *answer) ? *answer : 0;
    tracked.done = true;
  } else {
    RunModalLoop(
        window,
        [&](MSG& m) {
          // The keyboard belongs to the menu while it is open.
          if (m.message == WM_KEYDOWN || m.message == WM_CHAR || m.message == WM_SYSKEYDOWN) {
            if (m.message != WM_CHAR) TranslateMessage(&m);  // the access key arrives as WM_CHAR
            // The menu window does not have the focus, so keys are sent to it whatever window they
            // were meant for. System keys are turned into WM_KEYDOWN, the one key-press message
            // Handle knows, which lets Alt and F10 dismiss the menu.
            SendMessage(window, m.message == WM_SYSKEYDOWN ? WM_KEYDOWN : m.message, m.wParam, m.lParam);
            return true;
          }
          return m.message == WM_KEYUP || m.message == WM_SYSKEYUP;
        },
        [&] { return tracked.done; });
  }
  const UINT chosen = tracked.chosen;
  if (GetCapture() == window) ReleaseCapture();
  DestroyWindow(window);
  // The owner may have been destroyed while the menu was open, so it is checked before each
  // message to it.
  if (!ownerAlive.Destroyed()) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted, not sent, so the owner handles the command from its queue instead of inside this call.
  if (chosen && !ownerAlive.Destroyed()) PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return chosen != 0;
}
