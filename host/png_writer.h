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

enum class PngStrategy { Default, Rle, HuffmanOnly };  // zlib's matching: full, runs only, none

// The defaults were chosen with bench_host_png (figures in the host's README): the Up filter at level 1 with
// zlib matching runs only writes the thumbnails of photographs fastest of all, at a size close to the best.

struct PngWriteOptions {
  PngFilter filter = PngFilter::Up;
  int level = 1;  // zlib's 0 to 9
  PngStrategy strategy = PngStrategy::Rle;
};

Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options = {});

// Every pixel's alpha is 255.
bool is_opaque(const Bitmap& bitmap);

}  // namespace host
