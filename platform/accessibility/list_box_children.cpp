/*
 * Answers each accessibility query by sending LB_ messages to the list box, so nothing is cached
 * and an answer holds only for that moment. accChildCount supplies the bound that index lookup,
 * description and selection are checked against. accHitTest walks the items through accDescribe,
 * which in turn asks accFocus whether the item has the focus.
 */
#include "platform/accessibility/list_box_children.h"

#include <algorithm>
#include <string>

#include "platform/controls/defs.h"
#include "platform/window/api.h"

namespace platform::a11y {

// LB_ERR is negative, so a failed count reads as an empty list and no index passes the bounds
// checks.
LONG ListBoxChildren::accChildCount() { return std::max<LONG>(0, static_cast<LONG>(SendMessage(lb_, LB_GETCOUNT, 0, 0))); }

// A key of 0x80000000 or more turns negative in the cast and is answered with -1, like one past
// the end.
LONG ListBoxChildren::accChildIndex(DWORD key) {
  return static_cast<LONG>(key) >= 0 && static_cast<LONG>(key) < accChildCount() ? static_cast<LONG>(key) : -1;
}

bool ListBoxChildren::accDescribe(LONG index, ACCCHILDINFO* info) {
  if (index < 0 || index >= accChildCount()) return false;
  LRESULT len = SendMessage(lb_, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // The extra byte holds the terminator that LB_GETTEXT writes. A length of LB_ERR leaves an empty
  // name.
  std::string text(static_cast<std::size_t>(std::max<LRESULT>(len, 0)) + 1, '\0');
  if (len > 0) SendMessage(lb_, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(text.find('\0'));
  info->role = ROLE_SYSTEM_LISTITEM;
  info->name = std::move(text);
  info->state = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
  if (SendMessage(lb_, LB_GETSEL, static_cast<WPARAM>(index), 0) > 0) info->state |= STATE_SYSTEM_SELECTED;
  if (accFocus() == index) info->state |= STATE_SYSTEM_FOCUSED;
  RECT r{};
  RECT client{};
  GetClientRect(lb_, &client);
  // An item counts as offscreen only when wholly above or below the client area: with a client 100
  // high, one spanning 90 to 110 is still onscreen, one starting at 100 is not.
  if (SendMessage(lb_, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)) < 0 ||
      r.bottom <= client.top || r.top >= client.bottom)
    info->state |= STATE_SYSTEM_OFFSCREEN;
  POINT tl{r.left, r.top}, br{r.right, r.bottom};
  ClientToScreen(lb_, &tl);
  ClientToScreen(lb_, &br);
  info->location = RECT{tl.x, tl.y, br.x, br.y};
  return true;
}

LONG ListBoxChildren::accSelectionCount() {
  LRESULT cur = SendMessage(lb_, LB_GETCURSEL, 0, 0);
  return cur >= 0 ? 1 : 0;
}

LONG ListBoxChildren::accSelectedChild(LONG nth) {
  LRESULT cur = SendMessage(lb_, LB_GETCURSEL, 0, 0);
  return nth == 0 && cur >= 0 ? static_cast<LONG>(cur) : -1;
}

// A single-selection list box: selecting an item chooses it, as a click does, and its owner hears
// of the change when it asked to (LBS_NOTIFY).
bool ListBoxChildren::accSelect(LONG flags, LONG index) {
  LONG target = -1;
  if (flags & (SELFLAG_ADDSELECTION | SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS)) target = index;
  // Removing an item that is not the current one succeeds without sending anything. Otherwise -1
  // goes to LB_SETCURSEL, which clears the selection.
  if (flags & SELFLAG_REMOVESELECTION) {
    if (accSelectedChild(0) != index) return true;
    target = -1;
  }
  if (target < -1 || target >= accChildCount()) return false;
  SendMessage(lb_, LB_SETCURSEL, static_cast<WPARAM>(target), 0);
  // LB_SETCURSEL does not send LBN_SELCHANGE by itself, so the owner is told here.
  if (GetWindowLong(lb_, GWL_STYLE) & LBS_NOTIFY)
    SendMessage(GetParent(lb_), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(lb_), LBN_SELCHANGE), static_cast<LPARAM>(lb_.v));
  return true;
}

LONG ListBoxChildren::accHitTest(POINT screen) {
  for (LONG i = 0, n = accChildCount(); i < n; ++i) {
    ACCCHILDINFO info;
    if (accDescribe(i, &info) && screen.x >= info.location.left && screen.x < info.location.right &&
        screen.y >= info.location.top && screen.y < info.location.bottom)
      return i;
  }
  return -1;
}

LONG ListBoxChildren::accFocus() {
  // With the focus but no current item, LB_GETCURSEL gives LB_ERR, which is the same -1.
  if (GetFocus() != lb_) return -1;
  return static_cast<LONG>(SendMessage(lb_, LB_GETCURSEL, 0, 0));
}

}  // namespace platform::a11y
