// The commands the control hands to its host window for keys it does not handle itself: the host
// window is the window of the control's in-place site. Tab is posted as WM_COMMAND with wParam
// KEY_COMMAND_TAB and lParam 0. Delete is sent as WM_COMMAND with the command in the low word of
// wParam (Control wins over Shift), the control window's own child id in the high word and the
// control window in lParam; the control answers the WM_KEYDOWN with the host window's result.
// The host gives them their meaning.
#pragma once

#include "platform/core/types.h"

inline constexpr WORD KEY_COMMAND_TAB = 1049;
inline constexpr WORD KEY_COMMAND_DELETE = 1000;
inline constexpr WORD KEY_COMMAND_SHIFT_DELETE = 1070;
inline constexpr WORD KEY_COMMAND_CONTROL_DELETE = 1098;
