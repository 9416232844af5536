// Cursor objects. A cursor is a picture (32-bit 0xAARRGGBB pixels, row by row) with a hot spot,
// held in the cursor handle table. The standard cursors (IDC_x) are shared and live for the whole
// process; cursors made from pictures belong to their creator (DestroyCursor).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/core/types.h"

namespace platform {

struct CursorPicture {
  int width = 0;
  int height = 0;
  POINT hotspot;
  std::span<const std::uint32_t> pixels;  // width * height values
};

// NULL when the picture is empty, too big (over 256 x 256) or its pixels do not match the size.
HCURSOR CreateCursorFromPicture(const CursorPicture& picture);

struct CursorInfo {
  int standardId = 0;  // 32512 ... for the standard cursors, 0 for pictures
  int width = 0;
  int height = 0;
  POINT hotspot;
  const std::uint32_t* pixels = nullptr;  // null for the standard cursors (backends draw their own)
};
// For backends: what a cursor looks like. FALSE for a bad handle.
bool GetCursorInfoOf(HCURSOR cursor, CursorInfo* out);

// A cursor's picture for a display of `scale` device pixels per logical pixel (1 to 3): scale times
// its size, each pixel a scale x scale block (nearest, as pixel art wants), the hot spot in the
// middle of its pixel's block.
struct ScaledCursorPicture {
  int width = 0;
  int height = 0;
  POINT hotspot;
  std::vector<std::uint32_t> pixels;
};
ScaledCursorPicture ScaleCursorPicture(int width, int height, POINT hotspot, const std::uint32_t* pixels, int scale);

// LoadCursor with a module handle asks this loader (set by the resource layer); it answers a
// cursor the module owns for the rest of its life, or NULL.
using ModuleCursorLoader = std::function<HCURSOR(HINSTANCE module, LPCSTR name)>;
void SetModuleCursorLoader(ModuleCursorLoader loader);

// Cursors created from pictures and not destroyed yet (for leak checks).
std::size_t LiveCursorCount();

}  // namespace platform
