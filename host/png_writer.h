// Writing a BGRA bitmap as an 8-bit RGBA PNG with text chunks.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "host/picture.h"
#include "host/result.h"

namespace host {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts);

}  // namespace host
