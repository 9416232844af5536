// TrackPopupMenu: shows a popup menu as a modal pop-up window. The mouse chooses (an item that is
// grayed, disabled or a separator cannot be chosen), the arrow keys move the highlight, Enter
// chooses, an item's & access key chooses it, Escape or a click outside dismisses.
#pragma once

#include "platform/controls/menu.h"

// The menu's top-left (TPM_LEFTALIGN), centre or top-right sits at (x, y), kept on the screen.
// With TPM_RETURNCMD answers the chosen command id (0: none) and sends nothing; otherwise the
// command is sent to `owner` as WM_COMMAND (id in the low word, 0 in the high word) and the answer
// is TRUE when one was chosen. `reserved` and `rect` are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);
