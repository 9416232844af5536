// The pictures a desktop shows for a top-level window (task bar, window switcher, title bar): one
// picture per size, 32-bit 0xAARRGGBB pixels row by row, as the cursor pictures are.
#pragma once

#include <cstdint>
#include <span>

#include "platform/core/types.h"

namespace platform {

struct IconPicture {
  int width = 0;
  int height = 0;
  std::span<const std::uint32_t> pixels;  // width * height values
};

inline constexpr int kMaxIconSide = 1024;

// Gives a top-level window its icon at the sizes given (the desktop picks the one that fits).
// FALSE for a child or bad window, no pictures, or a picture that is empty, larger than
// kMaxIconSide on a side or whose pixels do not match its size; nothing changes then.
BOOL SetWindowIconPictures(HWND hwnd, std::span<const IconPicture> pictures);

}  // namespace platform
