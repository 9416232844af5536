/*
 * Steps shared by picture decoders: loading a file, refusing oversized dimensions, wording errors,
 * scaling samples and undoing premultiplied alpha. The functions keep no state between calls.
 * scale_samples converts one row at a time into a reused buffer and feeds it to the downscaler, so
 * it needs no full-size BGRA copy.
 */
#include "host/decode_support.h"

#include <algorithm>

#include "host/codecs.h"
#include "host/downscale.h"

namespace host::codecs {

Result<std::vector<std::uint8_t>> read_whole_file(std::FILE* file, std::string_view format) {
  if (std::fseek(file, 0, SEEK_END) != 0) return format_error(format, "the file cannot be read");
  const long size = std::ftell(file);
  if (size < 0) return format_error(format, "the file cannot be read");
  // Checked before the buffer is allocated, so the file's size cannot force a huge allocation.
  if (size > kMaxWholeFileBytes) return format_error(format, "the file is too large");
  std::rewind(file);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  if (std::fread(data.data(), 1, data.size(), file) != data.size()) return format_error(format, "the file cannot be read");
  return data;
}

// The sign tests come first, so the casts to unsigned see positive values. The pixel limit is
// inclusive: 32768 by 16384 is exactly 2^29 and passes that test.
bool beyond_pixel_cap(std::int64_t width, std::int64_t height) {
  return width <= 0 || height <= 0 || width > kMaxDecodeSide || height > kMaxDecodeSide ||
         std::uint64_t(width) * std::uint64_t(height) > kMaxDecodePixels;
}

Error format_error(std::string_view format, std::string_view message) {
  std::string text(format);
  text.append(": ");
  text.append(message);
  return Error{std::move(text)};
}

Bitmap scale_samples(std::span<const std::uint8_t> pixels, std::size_t stride, Size size, const RowConverter& converter,
                     Size target) {
  AreaDownscaler scaler(size, target);
  std::vector<std::uint8_t> row(std::size_t(size.width) * 4);
  const std::size_t row_bytes = converter.input_bytes(size.width);
  for (int y = 0; y < size.height; ++y) {
    const std::size_t start = std::size_t(y) * stride;
    // Stops at the first row not wholly present; testing start first keeps the subtraction from
    // wrapping.
    if (start > pixels.size() || pixels.size() - start < row_bytes) break;
    converter.convert(pixels.subspan(start, row_bytes), row, size.width);
    scaler.push_row(row);
  }
  return scaler.take();
}

void unpremultiply(std::span<std::uint8_t> bgra) {
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
    const unsigned a = bgra[i + 3];
    if (a == 0 || a == 255) continue;
    // Divides by alpha with rounding: 64 at alpha 128 becomes 128. The clamp catches colours
    // larger than their alpha.
    for (int c = 0; c < 3; ++c) bgra[i + c] = std::uint8_t(std::min(255u, (bgra[i + c] * 255u + a / 2) / a));
  }
}

}  // namespace host::codecs
