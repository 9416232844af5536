/*
 * Draws the icon from a formula on the unit square, so no picture is stored and each size is
 * computed on its own. colour_at gives the colour of one point, draw_app_icon averages sixteen
 * such points for each pixel, and set_app_icon hands the results for the window's sizes to the
 * platform. Nothing is kept between calls.
 */
#include "apps/mosaro-browse/app_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/window/window_icon.h"

namespace browse {
namespace {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba kTile{43, 74, 111, 1};
constexpr Rgba kFrame{245, 245, 238, 1};
constexpr Rgba kSelected{255, 163, 38, 1};
constexpr Rgba kSky{126, 184, 232, 1};
constexpr Rgba kHill{84, 160, 82, 1};
constexpr Rgba kSun{255, 222, 89, 1};

// Samples per pixel side: the edges are the share of 4 x 4 samples inside.
constexpr int kSamples = 4;
// The thumbnails: two by two inside the tile.
constexpr double kMargin = 0.15, kGap = 0.08, kThumb = (1.0 - 2 * kMargin - kGap) / 2;

bool in_rounded_square(double x, double y, double lo, double hi, double radius) {
  if (x < lo || x > hi || y < lo || y > hi) return false;
  // The nearest point of the inner square, which is smaller by radius on each side. Along the
  // straight edges only one coordinate differs, so just the corners get cut: for the tile, (0.05,
  // 0.05) is compared with (0.2, 0.2), and 0.045 is more than 0.0324, so it lies outside.
  const double cx = std::clamp(x, lo + radius, hi - radius), cy = std::clamp(y, lo + radius, hi - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The colour at a point of the unit square (y downwards).
Rgba colour_at(double x, double y) {
  if (!in_rounded_square(x, y, 0.02, 0.98, 0.18)) return {};
  for (int row = 0; row < 2; ++row) {
    for (int col = 0; col < 2; ++col) {
      // kThumb works out at 0.31, so the second column or row runs from 0.54 to 0.85.
      const double x0 = kMargin + col * (kThumb + kGap), y0 = kMargin + row * (kThumb + kGap);
      const double u = (x - x0) / kThumb, v = (y - y0) / kThumb;
      if (u < 0 || u > 1 || v < 0 || v > 1) continue;
      const bool selected = row == 0 && col == 1;
      const double border = selected ? 0.16 : 0.09;
      if (u < border || u > 1 - border || v < border || v > 1 - border) return selected ? kSelected : kFrame;
      // The crest is a sine of nearly half a wave: v is 0.62 at its foot and 0.48 at its top. Row
      // and column shift it, so the hills are not all alike.
      if (v > 0.62 - 0.14 * std::sin((u + 0.15 * (row + col)) * 3.1)) return kHill;
      if ((u - 0.68) * (u - 0.68) + (v - 0.33) * (v - 0.33) < 0.018) return kSun;
      return kSky;
    }
  }
  return kTile;
}

}  // namespace

std::vector<std::uint32_t> draw_app_icon(int size) {
  // A size of zero or less gives an empty picture; without the max a negative size would turn into
  // a huge unsigned count.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(size, 0)) * static_cast<std::size_t>(std::max(size, 0)));
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      Rgba sum;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = colour_at((px + (sx + 0.5) / kSamples) / size, (py + (sy + 0.5) / kSamples) / size);
          // Colours are weighted by alpha, so samples outside the tile add no black to its edge.
          sum = Rgba{sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a};
        }
      }
      std::uint32_t argb = 0;
      if (sum.a > 0) {
        // Dividing by the summed alpha, not by 16, keeps the edge's full colour. With 4 of 16
        // samples in the tile, red stays 43 and alpha becomes 64.
        const auto channel = [&](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v / sum.a, 0.0, 255.0))); };
        const auto alpha = static_cast<std::uint32_t>(std::lround(255.0 * sum.a / (kSamples * kSamples)));
        argb = alpha << 24 | channel(sum.r) << 16 | channel(sum.g) << 8 | channel(sum.b);
      }
      pixels[static_cast<std::size_t>(py) * static_cast<std::size_t>(size) + static_cast<std::size_t>(px)] = argb;
    }
  }
  return pixels;
}

void set_app_icon(HWND window) {
  std::vector<std::vector<std::uint32_t>> pixels;
  std::vector<platform::IconPicture> pictures;
  for (const int size : kWindowIconSizes) pixels.push_back(draw_app_icon(size));
  for (std::size_t i = 0; i < pixels.size(); ++i) pictures.push_back({kWindowIconSizes[i], kWindowIconSizes[i], pixels[i]});
  platform::SetWindowIconPictures(window, pictures);
}

}  // namespace browse
