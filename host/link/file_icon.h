// The picture of a file the host has no thumbnail for: a sheet with a folded corner, drawn with GDI calls
// for the size asked on the background colour given.
#pragma once

#include "platform/gdi/api.h"

namespace host {

// A new bitmap the caller owns (DeleteObject); null when the size is not drawable (below 1 or above 4096).
HBITMAP draw_file_icon(int width, int height, COLORREF background);

}  // namespace host
