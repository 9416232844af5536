// Writing a BGRA bitmap as an 8-bit PNG with text chunks: RGB when every pixel is opaque, RGBA otherwise.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/picture.h"
#include "host/result.h"

namespace host {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

enum class PngFilter { None, Sub, Up, Paeth, Adaptive };

// The defaults were chosen with bench_host_png on the desktop backgrounds' thumbnails: the Up filter at level 1
// writes about three times as fast as adaptive filtering at level 6, for files a fifth larger (figures in
// the host's README).
struct PngWriteOptions {
  PngFilter filter = PngFilter::Up;
  int level = 1;  // zlib's 0 to 9
};

Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options = {});

// Every pixel's alpha is 255.
bool is_opaque(const Bitmap& bitmap);

}  // namespace host
