// The decoders behind picture_file.h. Each reads from an open file positioned at its start; box null means
// facts only.
#pragma once

#include <cstdio>
#include <optional>

#include "host/picture_file.h"

namespace host::codecs {

Result<DecodedPicture> decode_jpeg(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_png(std::FILE* file, const Size* box);
Result<DecodedPicture> decode_webp(std::FILE* file, const Size* box);

// The message for a file that ended early, shared by every decoder.
inline constexpr const char* kTruncated = "the file ends before the picture does (truncated)";

}  // namespace host::codecs
