// What the decoders share beyond codecs.h: the whole file for libraries that read from memory, the pixel cap,
// and a full-size decoded picture turned into a thumbnail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture.h"
#include "host/result.h"

namespace host::codecs {

// Files larger than this are refused by the decoders that read a whole file.
inline constexpr long kMaxWholeFileBytes = 256L * 1024 * 1024;

// The file from its start; an Error "<format>: ..." when it is too large or cannot be read.
Result<std::vector<std::uint8_t>> read_whole_file(std::FILE* file, std::string_view format);

// More pixels than the decoders may produce (codecs::kMaxDecodePixels), or a side that is not positive.
bool beyond_pixel_cap(std::int64_t width, std::int64_t height);

// "<format>: <message>".
Error format_error(std::string_view format, std::string_view message);

// Rows of 8-bit RGB, RGBA or BGRA pixels (channels 3 or 4, bgra for the last) scaled by area to target.
Bitmap scale_pixels(std::span<const std::uint8_t> pixels, std::size_t stride, Size size, int channels, bool bgra,
                    Size target);

}  // namespace host::codecs
