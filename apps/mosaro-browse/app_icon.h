// The browser's own icon, drawn at any size: a dark tile holding four picture thumbnails (a sky, a
// hill and a sun each), one of them framed as selected. The window shows it (the desktop's task
// bar and switcher) and the install puts it beside the .desktop file, at the sizes icon themes use.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/types.h"

namespace browse {

// The sizes the window offers and the icon theme gets.
inline constexpr std::array kWindowIconSizes{16, 32, 48, 64};
inline constexpr std::array kThemeIconSizes{16, 22, 24, 32, 48, 64, 128, 256};

// size x size pixels, 0xAARRGGBB (not premultiplied), row by row; edges smoothed.
std::vector<std::uint32_t> draw_app_icon(int size);
// Gives a top-level window the icon at kWindowIconSizes.
void set_app_icon(HWND window);

}  // namespace browse
