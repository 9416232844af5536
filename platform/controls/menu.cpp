/*
 * Implements the menu functions on a table that maps HMENU values to item lists. A sub-menu is a
 * separate table entry that its parent item refers to by handle, so handles are looked up again on
 * each call and may have gone stale. Functions that take an item and flags find it through Locate,
 * then read or change it in place. Destroying a menu follows the sub-menu handles, while removing
 * an item leaves its sub-menu alive.
 */
#include "platform/controls/menu.h"

#include <cstring>
#include <memory>

#include "platform/core/handle.h"

namespace platform::controls {
namespace {

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Built on first use, so menus can be created during static initialisation of other sources.
HandleTable<Menu>& Menus() {
  static HandleTable<Menu> table(kKindMenu);
  return table;
}

// The table keeps ownership; the pointer must not be kept past a call that destroys the menu.
Menu* Find(HMENU h) { return Menus().Get(h.v); }

HMENU NewMenu(bool popup) {
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  return HMENU(Menus().Add(std::move(m)));
}

// Index of an item by command id (searching sub-menus too) or by position.
struct ItemRef {
  // Null means that nothing was found, and index then has no meaning.
  Menu* menu = nullptr;
  std::size_t index = 0;
};

// A position refers to the given menu alone. A command id is searched depth first, so the result
// may lie in a sub-menu, and a match in an earlier sub-menu wins over a later item of the parent.
// The depth limit ends the search when menus contain each other.
ItemRef Locate(HMENU h, UINT item, UINT flags, int depth = 0) {
  Menu* m = Find(h);
  if (!m || depth > 16) return {};
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return {};
    return {m, item};
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    // A sub-menu item is entered but never matched itself, since its identity is a handle and not
    // a command id.
    if (it.flags & MF_POPUP) {
      ItemRef r = Locate(it.submenu, item, flags, depth + 1);
      if (r.menu) return r;
    } else if (!it.Separator() && it.id == item) {
      return {m, i};
    }
  }
  return {};
}

BOOL InsertAt(HMENU h, std::size_t index, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = Find(h);
  if (!m) return FALSE;
  MenuItem it;
  // Keeps just the bits that describe the item; lookup bits such as MF_BYPOSITION are not stored.
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR);
  if (flags & MF_POPUP) {
    it.submenu = HMENU(static_cast<std::uint32_t>(id));
    // An unknown sub-menu handle fails before the list is touched.
    if (!Find(it.submenu)) return FALSE;
  } else {
    it.id = id;
  }
  if (!(flags & MF_SEPARATOR) && text) it.text = text;
  // A position past the end appends.
  if (index > m->items.size()) index = m->items.size();
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(it));
  return TRUE;
}

void Destroy(HMENU h, int depth) {
  // The entry leaves the table before its sub-menus are visited, so a menu that is reached again
  // through a cycle is no longer found and the recursion ends. The local pointer keeps the items
  // alive during the loop.
  std::unique_ptr<Menu> m = Menus().Remove(h.v);
  if (!m || depth > 16) return;
  for (const MenuItem& it : m->items)
    if (it.flags & MF_POPUP) Destroy(it.submenu, depth + 1);
}

}  // namespace

std::optional<std::vector<MenuItem>> MenuItems(HMENU menu) {
  Menu* m = Find(menu);
  if (!m) return std::nullopt;
  return m->items;
}

// "Fish && &Chips" becomes "Fish & Chips" with key_index 7 and key 'c'. Only the first single "&"
// sets the key; later ones are dropped from the text, as is one at the very end.
AccessKeyLabel ParseAccessKey(std::string_view label) {
  AccessKeyLabel out;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (label[i] != '&') {
      out.text += label[i];
      continue;
    }
    if (i + 1 >= label.size()) break;
    if (label[i + 1] == '&') {
      out.text += '&';
      ++i;
      continue;
    }
    if (out.key_index < 0) {
      // The marked character is appended in the next round, so the current length is its offset.
      out.key_index = static_cast<int>(out.text.size());
      const auto c = static_cast<unsigned char>(label[i + 1]);
      out.key = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
  }
  return out;
}

std::size_t LiveMenuCount() { return Menus().Live(); }

}  // namespace platform::controls

using namespace platform::controls;

HMENU CreateMenu() { return NewMenu(false); }
HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!Find(menu)) return FALSE;
  Destroy(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return Find(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = Find(menu);
  if (!m) return FALSE;
  return InsertAt(menu, m->items.size(), flags, id, text);
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  Menu* m = Find(menu);
  if (!m) return FALSE;
  std::size_t index = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (position != 0xFFFFFFFFu) index = position;
  } else {
    ItemRef r = Locate(menu, position, MF_BYCOMMAND);
    // An id found inside a sub-menu is refused, because its index would not apply to this menu's
    // list.
    if (r.menu != m) return FALSE;
    index = r.index;
  }
  return InsertAt(menu, index, flags & ~MF_BYPOSITION, id, text);
}

// A removed sub-menu keeps its handle and can be inserted elsewhere; the caller then has to
// destroy it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef r = Locate(menu, position, flags);
  if (!r.menu) return FALSE;
  r.menu->items.erase(r.menu->items.begin() + static_cast<std::ptrdiff_t>(r.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  ItemRef r = Locate(menu, position, flags);
  if (!r.menu) return FALSE;
  // Copied because the erase below would leave a reference to the item dangling, and the sub-menu
  // handle is still needed.
  const MenuItem it = r.menu->items[r.index];
  r.menu->items.erase(r.menu->items.begin() + static_cast<std::ptrdiff_t>(r.index));
  if (it.flags & MF_POPUP) Destroy(it.submenu, 0);
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef r = Locate(menu, item, flags);
  if (!r.menu) return 0xFFFFFFFFu;
  UINT& f = r.menu->items[r.index].flags;
  const UINT old = f & (MF_GRAYED | MF_DISABLED);
  // Replaces both state bits at once. MF_ENABLED is zero, so passing it clears them; for a grayed
  // item the call returns MF_GRAYED.
  f = (f & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  ItemRef r = Locate(menu, item, flags);
  if (!r.menu) return 0xFFFFFFFFu;
  UINT& f = r.menu->items[r.index].flags;
  const UINT old = f & MF_CHECKED;
  f = (f & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = Find(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return 0xFFFFFFFFu;
  const MenuItem& it = m->items[static_cast<std::size_t>(position)];
  // Sub-menu items have no command id and answer the same value as a bad position.
  if (it.flags & MF_POPUP) return 0xFFFFFFFFu;
  return static_cast<UINT>(it.id);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  ItemRef r = Locate(menu, item, flags);
  if (!r.menu) return 0xFFFFFFFFu;
  return r.menu->items[r.index].flags;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int max, UINT flags) {
  ItemRef r = Locate(menu, item, flags);
  if (!r.menu) return 0;
  const std::string& t = r.menu->items[r.index].text;
  // Checked before max, so a length query works with max 0.
  if (!buffer) return static_cast<int>(t.size());
  if (max <= 0) return 0;
  // One byte is reserved for the terminator: "Open" with max 3 is copied as "Op" and returns 2.
  const std::size_t n = std::min(t.size(), static_cast<std::size_t>(max - 1));
  std::memcpy(buffer, t.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// An empty handle stands both for a bad position and for an item without a sub-menu.
HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = Find(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return HMENU();
  const MenuItem& it = m->items[static_cast<std::size_t>(position)];
  return (it.flags & MF_POPUP) ? it.submenu : HMENU();
}
