/*
 * Small helpers without state that the picture readers share: format names, EXIF dates, resolution
 * units, turning bitmaps and sizing thumbnails. For a picture stored on its side, stored_box swaps
 * the target box, fit_in_box picks the size inside it, and orient turns the finished pixels.
 */
#include "host/picture.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace host {

std::string_view format_name(PictureFormat format) {
  switch (format) {
    case PictureFormat::Jpeg: return "JPEG";
    case PictureFormat::Png: return "PNG";
    case PictureFormat::Webp: return "WebP";
    case PictureFormat::Gif: return "GIF";
    case PictureFormat::Tiff: return "TIFF";
    case PictureFormat::Bmp: return "BMP";
    case PictureFormat::Heif: return "HEIF";
    case PictureFormat::Avif: return "AVIF";
    case PictureFormat::Jxl: return "JPEG XL";
    case PictureFormat::Svg: return "SVG";
    case PictureFormat::Raw: return "camera RAW";
    case PictureFormat::Unknown: break;
  }
  return "unknown";
}

std::int64_t parse_exif_date(std::string_view text) {
  int v[6] = {};
  const int widths[6] = {4, 2, 2, 2, 2, 2};
  std::size_t at = 0;
  for (int i = 0; i < 6; ++i) {
    if (i > 0) {
      // The first two separators may be ':' or '-', the third must be a space and the last two
      // ':'. Text that ends early also gives 0.
      if (at >= text.size() || (text[at] != (i < 3 ? ':' : i == 3 ? ' ' : ':') && !(i < 3 && text[at] == '-'))) return 0;
      ++at;
    }
    // Widths are fixed, so "2024:3:05" fails at the ':' found where the month's second digit
    // should be.
    for (int d = 0; d < widths[i]; ++d, ++at) {
      if (at >= text.size() || text[at] < '0' || text[at] > '9') return 0;
      v[i] = v[i] * 10 + (text[at] - '0');
    }
  }
  if (v[0] < 1800 || v[1] < 1 || v[1] > 12 || v[2] < 1 || v[2] > 31 || v[3] > 23 || v[4] > 59 || v[5] > 60) return 0;
  std::tm tm{};
  tm.tm_year = v[0] - 1900, tm.tm_mon = v[1] - 1, tm.tm_mday = v[2];
  tm.tm_hour = v[3], tm.tm_min = v[4], tm.tm_sec = v[5];
  // A value of -1 makes mktime work out whether daylight saving applied on that date.
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  return t == std::time_t(-1) ? 0 : std::int64_t(t);
}

std::int32_t ppm_from_dpi(double dpi) {
  // Written as a negated test so that NaN is refused too. The upper bound keeps the result within
  // 32 bits: 1e7 gives about 394 million.
  if (!(dpi > 0) || dpi > 1e7) return 0;
  // An inch is 254/10000 of a metre, so 300 dpi gives 11811.02, stored as 11811.
  return static_cast<std::int32_t>(std::lround(dpi * 10000.0 / 254.0));
}

std::int32_t ppm_from_dpcm(double dpcm) {
  if (!(dpcm > 0) || dpcm > 1e7) return 0;
  return static_cast<std::int32_t>(std::lround(dpcm * 100.0));
}

Bitmap orient(Bitmap source, int orientation) {
  if (orientation < 2 || orientation > 8 || source.empty()) return source;
  const int w = source.width(), h = source.height();
  const bool swap = orientation >= 5;
  Bitmap out(swap ? h : w, swap ? w : h);
  for (int y = 0; y < out.height(); ++y) {
    auto row = out.row(y);
    for (int x = 0; x < out.width(); ++x) {
      // Each output pixel looks up its source pixel. For a 4x3 source and orientation 6 the output
      // is 3x4, and its (0, 0) comes from source (0, 2), the bottom left corner: a quarter turn
      // clockwise.
      int sx = x, sy = y;
      switch (orientation) {
        case 2: sx = w - 1 - x; break;
        case 3: sx = w - 1 - x, sy = h - 1 - y; break;
        case 4: sy = h - 1 - y; break;
        case 5: sx = y, sy = x; break;
        case 6: sx = y, sy = h - 1 - x; break;
        case 7: sx = w - 1 - y, sy = h - 1 - x; break;
        case 8: sx = w - 1 - y, sy = x; break;
        default: break;
      }
      const auto from = source.row(sy);
      std::copy_n(&from[std::size_t(sx) * 4], 4, &row[std::size_t(x) * 4]);
    }
  }
  return out;
}

Size stored_box(Size box, int orientation) {
  return orientation >= 5 && orientation <= 8 ? Size{box.height, box.width} : box;
}

Size fit_in_box(Size picture, Size box) {
  if (picture.width <= 0 || picture.height <= 0 || box.width <= 0 || box.height <= 0) return {0, 0};
  if (picture.width <= box.width && picture.height <= box.height) return picture;
  // Compare the aspect ratios exactly in 64-bit integers to decide which side touches the box.
  const auto pw = std::int64_t(picture.width), ph = std::int64_t(picture.height);
  Size out;
  // For 4000x3000 in 256x256 this compares 1024000 with 768000, so the width touches the box and
  // the height is (768000 + 2000) / 4000 = 192. Adding half the divisor rounds to nearest.
  if (pw * box.height >= ph * box.width) {
    out.width = box.width;
    out.height = static_cast<int>((ph * box.width + pw / 2) / pw);
  } else {
    out.height = box.height;
    out.width = static_cast<int>((pw * box.height + ph / 2) / ph);
  }
  // A very thin picture can round to nothing: 10000x1 in 100x100 gives height 0, raised to 1 here.
  out.width = std::max(out.width, 1);
  out.height = std::max(out.height, 1);
  return out;
}

}  // namespace host
