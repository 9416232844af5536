// The context menu from the keyboard (Shift+F10, the Menu key): it opens at the focus item's cell,
// where the user's attention is, rather than at the pointer.
#pragma once

#include "platform/window/api.h"

namespace browse {

// Whether the message is a key that opens the context menu: the Menu key, or Shift+F10 (without
// Control or Alt).
bool is_context_menu_key(const MSG& msg);

struct MenuPlace {
  POINT screen;
  bool over_item = false;
};

// The middle of the focus item's cell, kept inside the control's client area (a cell half
// scrolled away), read through the control's accessible items; the control's top left corner
// when no item has the focus or it is scrolled out of sight.
MenuPlace keyboard_menu_place(HWND control);

}  // namespace browse
