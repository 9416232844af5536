// Where a colour lies in a picture: the bounding box of the pixels of exactly that colour and how many
// there are, so a test can tell a drawn thumbnail (a solid block of its picture's colour) from a placeholder.
#pragma once

#include <algorithm>
#include <cstdint>

namespace host_test {

struct ColourBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  long pixels = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // Every pixel of the box has the colour: a filled rectangle, not scattered dots.
  bool solid() const { return pixels > 0 && pixels == long(width()) * height(); }
};

// pixel(x, y) answers 0xRRGGBB.
template <class PixelAt>
ColourBox find_colour(int width, int height, std::uint32_t rgb, PixelAt pixel) {
  ColourBox box{width, height, 0, 0, 0};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixel(x, y) != rgb) continue;
      box.left = std::min(box.left, x);
      box.top = std::min(box.top, y);
      box.right = std::max(box.right, x + 1);
      box.bottom = std::max(box.bottom, y + 1);
      ++box.pixels;
    }
  }
  if (box.pixels == 0) box = {};
  return box;
}

}  // namespace host_test
