// What the decoders share beyond codecs.h: the whole file for libraries that read from memory, the pixel cap,
// and a full-size decoded picture turned into a thumbnail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/colour_convert.h"
#include "host/picture.h"
#include "host/result.h"

namespace host::codecs {

// Files larger than this are refused by the decoders that read a whole file.
inline constexpr long kMaxWholeFileBytes = 256L * 1024 * 1024;

// The file from its start; an Error "<format>: ..." when it is too large or cannot be read.
Result<std::vector<std::uint8_t>> read_whole_file(std::FILE* file, std::string_view format);

// Longer sides are refused even within the pixel cap: the downscaler keeps a table entry per source column.
inline constexpr std::int64_t kMaxDecodeSide = 1 << 20;

// More pixels than the decoders may produce (codecs::kMaxDecodePixels), a side longer than kMaxDecodeSide, or
// a side that is not positive.
bool beyond_pixel_cap(std::int64_t width, std::int64_t height);

// "<format>: <message>".
Error format_error(std::string_view format, std::string_view message);

// A decoded picture's rows of samples (stride bytes apart) in the converter's format, converted to sRGB and
// scaled by area to target one row at a time.
Bitmap scale_samples(std::span<const std::uint8_t> pixels, std::size_t stride, Size size, const RowConverter& converter,
                     Size target);

// BGRA pixels with premultiplied colour turned into straight colour, in place.
void unpremultiply(std::span<std::uint8_t> bgra);

}  // namespace host::codecs
