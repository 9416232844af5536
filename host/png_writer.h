// Writing a BGRA bitmap as an 8-bit PNG with text chunks: RGB when every pixel is opaque, RGBA otherwise. The
// rows are compressed with libdeflate (libpng can only use zlib, which is slower at the same size), and the
// few chunks a thumbnail needs (IHDR, tEXt, IDAT, IEND) are put around them here.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/picture.h"
#include "host/result.h"

namespace host {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

enum class PngFilter { None, Sub, Up, Paeth, Adaptive };

// The defaults were chosen with bench_host_png (figures in the host's README): the Sub filter at level 1
// writes the thumbnails of photographs fastest of all, at a size close to the best.

struct PngWriteOptions {
  PngFilter filter = PngFilter::Sub;
  int level = 1;  // libdeflate's 0 (stored) to 12
};

// The whole file in memory.
Result<std::vector<std::uint8_t>> encode_png(const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options = {});
Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options = {});

// Every pixel's alpha is 255.
bool is_opaque(const Bitmap& bitmap);

}  // namespace host
