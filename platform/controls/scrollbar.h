// The scroll-bar control ("SCROLLBAR") and the scroll-information calls. A bar is a child window;
// clicks on its arrows (repeated on a timer while held), on its page areas and drags of its thumb
// send WM_HSCROLL / WM_VSCROLL to its parent with an SB_ code, the tracked position for
// SB_THUMBTRACK / SB_THUMBPOSITION, and the bar's handle; SB_ENDSCROLL ends every action.
#pragma once

#include "platform/controls/defs.h"

// nBar SB_CTL: hwnd is a scroll-bar control. SB_VERT / SB_HORZ: the window's own bar, which the
// list box keeps as a child control; other windows have none and the calls fail.
// Answers the position afterwards.
int SetScrollInfo(HWND hwnd, int nBar, LPCSCROLLINFO info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int nBar, LPSCROLLINFO info);
// Answers the previous position.
int SetScrollPos(HWND hwnd, int nBar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int nBar);
BOOL SetScrollRange(HWND hwnd, int nBar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int nBar, int* minPos, int* maxPos);

namespace platform::controls {
// Time before an arrow held down starts repeating, and the repeat period (milliseconds).
inline constexpr UINT kScrollRepeatDelay = 400;
inline constexpr UINT kScrollRepeatPeriod = 50;
void RegisterScrollBarClass();
}  // namespace platform::controls
