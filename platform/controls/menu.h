// Menus: handles to item lists (strings, separators, sub-menus) with enabled and checked states.
// TrackPopupMenu, which shows one, is in menu_popup.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/controls/defs.h"

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its sub-menus; FALSE for an unknown handle.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// MF_POPUP makes `id` the HMENU of a sub-menu; MF_SEPARATOR ignores the text.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
// Both return the previous state (MF_ENABLED/MF_GRAYED/MF_DISABLED or MF_CHECKED/MF_UNCHECKED),
// or -1 (as UINT) when the item does not exist.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Copies at most max - 1 bytes and a terminator; returns the bytes copied (the text's length
// when `buffer` is null).
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags);
HMENU GetSubMenu(HMENU menu, int position);

namespace platform::controls {

struct MenuItem {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  UINT_PTR id = 0;
  std::string text;
  HMENU submenu;

  bool Separator() const { return (flags & MF_SEPARATOR) != 0; }
  bool Selectable() const { return !Separator() && !(flags & (MF_GRAYED | MF_DISABLED)); }
};

// A copy of a menu's items, for drawing and tracking it; nullopt for an unknown handle.
std::optional<std::vector<MenuItem>> MenuItems(HMENU menu);

// A label with its "&" access-key marker resolved: "&&" is a literal "&".
struct AccessKeyLabel {
  std::string text;          // without the markers
  int key_index = -1;        // byte offset in `text` of the underlined character, or -1
  char key = 0;              // the access key, lower case; 0 when there is none
};
AccessKeyLabel ParseAccessKey(std::string_view label);

// Live menus, for leak checks in tests.
std::size_t LiveMenuCount();

}  // namespace platform::controls
