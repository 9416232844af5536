// The up-down control (UPDOWN_CLASS): two arrow buttons that step a position within a range,
// optionally attached to a buddy window whose text shows the position (UDS_SETBUDDYINT). Before
// each change the parent gets UDN_DELTAPOS through WM_NOTIFY with an NMUPDOWN; a non-zero answer
// cancels the change, and the parent may alter iDelta. After the change the parent gets
// WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION, and SB_ENDSCROLL on release.
// Holding a button repeats on a timer, the step growing with the seconds held (UDACCEL).
#pragma once

#include "platform/controls/defs.h"
#include "platform/window/window_types.h"

// UDN_DELTAPOS: iPos is the current position, iDelta the proposed change.
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};
using LPNMUPDOWN = NMUPDOWN*;

namespace platform::controls {
// Delay before a held button repeats, and the repeat period (milliseconds).
inline constexpr UINT kUpDownRepeatDelay = 500;
inline constexpr UINT kUpDownRepeatPeriod = 100;
}  // namespace platform::controls
