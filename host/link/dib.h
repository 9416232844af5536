// 32-bit top-down DIB sections: the bitmaps the host draws into and lends to the control.
#pragma once

#include <cstdint>

#include "platform/gdi/api.h"

namespace host {

// A width x height 32-bit DIB section with rows top-down; bits receives its pixels. Null on failure.
HBITMAP make_dib32(HDC dc, int width, int height, std::uint8_t** bits);

}  // namespace host
