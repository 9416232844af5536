// A 32-bit pixel surface: what bitmaps, window backing stores and the screen are made of.
// Pixels are 0x00RRGGBB words (blue in the lowest byte, as a 32-bit DIB stores them). A surface
// either owns its pixels or views memory someone else owns (a DIB section's bits), possibly
// bottom-up, which a negative row stride expresses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/types.h"

namespace platform::gdi {

constexpr std::uint32_t PixelFromColor(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}
constexpr COLORREF ColorFromPixel(std::uint32_t p) {
  return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

class Surface {
 public:
  Surface() = default;
  // An owned surface filled with `fill`.
  Surface(int width, int height, std::uint32_t fill = 0);
  // A view over foreign memory: `top` is row 0, `stride` the distance in pixels from one row to the next.
  static Surface View(std::uint32_t* top, int width, int height, std::ptrdiff_t stride);

  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;
  Surface(Surface&& other) noexcept { *this = std::move(other); }
  Surface& operator=(Surface&& other) noexcept;

  int Width() const { return width_; }
  // Device pixels per logical pixel each way (1, 2 or 3): drawing maps logical coordinates onto
  // scale x scale pixels. A surface's size is in device pixels.
  int Scale() const { return scale_; }
  void SetScale(int scale) { scale_ = scale; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  RECT Bounds() const { return RECT{0, 0, width_, height_}; }

  std::uint32_t* Row(int y) { return top_ + y * stride_; }
  const std::uint32_t* Row(int y) const { return top_ + y * stride_; }
  std::uint32_t At(int x, int y) const { return Row(y)[x] & 0xFFFFFF; }
  COLORREF ColorAt(int x, int y) const { return ColorFromPixel(At(x, y)); }

  void Fill(const RECT& r, std::uint32_t pixel);
  // Resizes an owned surface, keeping the pixels that still fit and filling the rest.
  void Resize(int width, int height, std::uint32_t fill);

 private:
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  std::ptrdiff_t stride_ = 0;
  std::uint32_t* top_ = nullptr;
  std::vector<std::uint32_t> owned_;
};

}  // namespace platform::gdi
