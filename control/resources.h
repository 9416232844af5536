// Resource ids of the control's module and the pictures made for them.
#pragma once

#include "platform/com/resource_formats.h"

inline constexpr WORD IDB_NOTCACHED = 408;  // 128 x 128, 256 colours: the not-in-cache picture
inline constexpr WORD IDC_SIZECURSOR = 409;  // 32 x 32, monochrome, hot spot 9,7: the divider-drag cursor

// The picture drawn for an item whose thumbnail is not in the host's cache: a framed grey square
// reading "NOT IN CACHE".
platform::BitmapImage MakeNotCachedPicture();
// The divider-drag cursor: a vertical bar crossed by a double-headed horizontal arrow, centred
// on the hot spot.
platform::CursorImage MakeSizeCursorPicture();

// The module that holds the control's resources (the one whose code holds this function).
HINSTANCE ControlResourceModule();
