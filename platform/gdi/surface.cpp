#include "platform/gdi/surface.h"

#include <algorithm>
#include <cstring>

#include "platform/core/rect.h"

namespace platform::gdi {

Surface::Surface(int width, int height, std::uint32_t fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), stride_(width_) {
  owned_.assign(static_cast<std::size_t>(width_) * height_, fill);
  top_ = owned_.data();
}

Surface Surface::View(std::uint32_t* top, int width, int height, std::ptrdiff_t stride) {
  Surface s;
  s.width_ = width;
  s.height_ = height;
  s.stride_ = stride;
  s.top_ = top;
  return s;
}

Surface& Surface::operator=(Surface&& other) noexcept {
  if (this == &other) return *this;
  bool ownedByOther = other.top_ == other.owned_.data() && !other.owned_.empty();
  width_ = other.width_;
  height_ = other.height_;
  scale_ = other.scale_;
  stride_ = other.stride_;
  owned_ = std::move(other.owned_);
  top_ = ownedByOther ? owned_.data() : other.top_;
  other.width_ = other.height_ = 0;
  other.stride_ = 0;
  other.top_ = nullptr;
  return *this;
}

void Surface::Fill(const RECT& r, std::uint32_t pixel) {
  RECT c = Intersection(r, Bounds());
  for (int y = c.top; y < c.bottom; ++y) std::fill(Row(y) + c.left, Row(y) + c.right, pixel);
}

namespace {
// The pixels a resized surface keeps for later growth whatever its new size (a 1024 x 1024 store).
constexpr std::size_t kKeptPixels = std::size_t{1} << 20;
}  // namespace

void Surface::Resize(int width, int height, std::uint32_t fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const std::size_t need = static_cast<std::size_t>(width) * height;
  const bool owned = top_ == owned_.data() && stride_ == width_;
  // Memory far beyond the new size (a window that was huge once) is given back.
  const bool oversized = owned_.size() > std::max<std::size_t>(4 * need, kKeptPixels);
  if (!owned || oversized) {
    Surface next(width, height, fill);
    next.scale_ = scale_;
    const int w = std::min(width_, next.width_), h = std::min(height_, next.height_);
    for (int y = 0; y < h; ++y) std::copy(Row(y), Row(y) + w, next.Row(y));
    *this = std::move(next);
    return;
  }
  // In place in the memory the surface already has (a window resized again and again keeps its
  // largest store): rows move to their new stride, from the last row when they get wider so that
  // no row is overwritten before it has moved, then the uncovered pixels are filled.
  if (owned_.size() < need) owned_.resize(need);
  std::uint32_t* base = owned_.data();
  const int keepW = std::min(width_, width), keepH = std::min(height_, height);
  const std::size_t bytes = static_cast<std::size_t>(keepW) * sizeof(std::uint32_t);
  auto moveRow = [&](int y) {
    std::memmove(base + static_cast<std::size_t>(y) * width, base + static_cast<std::size_t>(y) * width_, bytes);
  };
  if (width > width_) {
    for (int y = keepH - 1; y > 0; --y) moveRow(y);
  } else if (width < width_) {
    for (int y = 1; y < keepH; ++y) moveRow(y);
  }
  width_ = width;
  height_ = height;
  stride_ = width;
  top_ = base;
  for (int y = 0; y < keepH; ++y) std::fill(Row(y) + keepW, Row(y) + width, fill);
  for (int y = keepH; y < height; ++y) std::fill(Row(y), Row(y) + width, fill);
}

}  // namespace platform::gdi
