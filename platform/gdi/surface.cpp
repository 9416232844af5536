#include "platform/gdi/surface.h"

#include <algorithm>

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

void Surface::Resize(int width, int height, std::uint32_t fill) {
  Surface next(width, height, fill);
  next.scale_ = scale_;
  int w = std::min(width_, next.width_), h = std::min(height_, next.height_);
  for (int y = 0; y < h; ++y) std::copy(Row(y), Row(y) + w, next.Row(y));
  *this = std::move(next);
}

}  // namespace platform::gdi
