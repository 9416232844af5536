// The decoders behind picture_file.h. Each reads from an open file positioned at its start; box null means
// facts only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>

#include "host/picture_file.h"

namespace host::codecs {

// How a JPEG thumbnail's bytes reach the decoder: streamed through stdio with every scan (the way for files too
// large to hold), or from memory without the scans whose coefficients the chosen DCT scale does not use
// (jpeg_source.h; the same pixels, faster).
enum class JpegInput { Stream, Memory };
Result<DecodedPicture> decode_jpeg(std::FILE* file, const Size* box, JpegInput input = JpegInput::Memory);
Result<DecodedPicture> decode_png(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_webp(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_gif(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_tiff(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_bmp(std::FILE* file, const Size* box);
// HEIF and AVIF share one container and one library; format says which the file is.
Result<DecodedPicture> decode_heif(std::FILE* file, const Size* box, PictureFormat format);
Result<DecodedPicture> decode_jxl(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_svg(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_raw(std::FILE* file, const Size* box);

// Pictures with more pixels than this are described but not decoded: a hostile header must not keep a worker
// busy for minutes.
inline constexpr std::uint64_t kMaxDecodePixels = 1ull << 29;
inline constexpr const char* kTooLarge = "the picture is too large to show";

// The message for a file that ended early, shared by every decoder.
inline constexpr const char* kTruncated = "the file ends before the picture does (truncated)";

}  // namespace host::codecs
