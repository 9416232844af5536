#include "host/picture.h"

#include <algorithm>
#include <cmath>

namespace host {

std::string_view format_name(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Webp: return "WebP";
    case PictureFormat::Unknown: break;
  }
  return "unknown";
}

std::int32_t ppm_from_dpi(double dpi) {
  if (!(dpi > 0) || dpi > 1e7) return 0;
  return static_cast<std::int32_t>(std::lround(dpi * 10000.0 / 254.0));
}

std::int32_t ppm_from_dpcm(double dpcm) {
  if (!(dpcm > 0) || dpcm > 1e7) return 0;
  return static_cast<std::int32_t>(std::lround(dpcm * 100.0));
}

Size fit_in_box(Size picture, Size box) {
  if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) return {0, 0};
  if (picture.width <= box.width && picture.height <= box.height) return picture;
  // Compare the aspect ratios exactly in 64-bit integers to decide which side touches the box.
  const auto pw = std::int64_t(picture.width), ph = std::int64_t(picture.height);
  Size out;
  if (pw * box.height >= ph * box.width) {
    out.width = box.width;
    out.height = static_cast<int>((ph * box.width + pw / 2) / pw);
  } else {
    out.height = box.height;
    out.width = static_cast<int>((pw * box.height + ph / 2) / ph);
  }
  out.width = std::max(out.width, 1);
  out.height = std::max(out.height, 1);
  return out;
}

}  // namespace host
