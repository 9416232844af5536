/*
 * Recognises the keys that ask for a context menu and finds the screen point where it should open.
 * The place starts as the control's corner and is replaced only when the focus item can be read
 * and is in sight.
 */
#include "apps/mosaro-browse/keyboard_menu.h"

#include <algorithm>

#include "platform/accessibility/api.h"

namespace browse {
namespace {
// How far inside the client area the menu opens at the least (it starts one pixel past the point).
constexpr LONG kInset = 4;
}  // namespace

bool is_context_menu_key(const MSG& msg) {
  // F10 arrives as WM_SYSKEYDOWN, so both messages count.
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  const auto key = static_cast<int>(msg.wParam);
  if (key == VK_APPS) return true;
  // A negative key state means the key is held down.
  return key == VK_F10 && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0;
}

MenuPlace keyboard_menu_place(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  POINT corner{client.left + kInset, client.top + kInset};
  ClientToScreen(control, &corner);
  MenuPlace place{corner, false};
  auto* items = reinterpret_cast<IAccessibleChildren*>(SendMessage(control, WM_GETOBJECT, 0, OBJID_CLIENT));
  if (items == nullptr) return place;
  const LONG focus = items->accFocus();
  ACCCHILDINFO info;
  if (focus < 0 || !items->accDescribe(focus, &info) || (info.state & STATE_SYSTEM_OFFSCREEN)) return place;
  POINT tl{client.left, client.top}, br{client.right, client.bottom};
  ClientToScreen(control, &tl);
  ClientToScreen(control, &br);
  const RECT& cell = info.location;
  // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
  // requires, when the client area is under 8 pixels wide.
  place.screen.x = std::clamp((cell.left + cell.right) / 2, tl.x + kInset, std::max(tl.x + kInset, br.x - kInset));
  place.screen.y = std::clamp((cell.top + cell.bottom) / 2, tl.y + kInset, std::max(tl.y + kInset, br.y - kInset));
  place.over_item = true;
  return place;
}

}  // namespace browse
