// Reading pictures from files: the facts from the headers, and, when a box is given, a thumbnail that fits it.
// Every failure (missing, empty, truncated, damaged, unknown format) is an Error with a status-line message;
// no input makes this crash or hang.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/picture.h"
#include "host/result.h"

namespace host {

struct DecodedPicture {
  PictureFacts facts;
  Bitmap thumbnail;  // empty when no box was asked for
  Size decoded;      // the size the decoder produced pixels at before the area downscale
  int orientation = 1;  // EXIF orientation; the thumbnail is already turned upright
  PictureMetadata metadata;
  std::vector<std::pair<std::string, std::string>> texts;  // PNG text chunks (key, value)
};

// Facts only: reads no more of the file than the headers.
Result<PictureFacts> read_picture_facts(std::string_view path);

// Facts and a thumbnail fitted to the box (aspect kept, never enlarged). The whole file is checked.
Result<DecodedPicture> decode_picture(std::string_view path, Size box);

// Enough of a file's start to tell every format, SVG's XML prologue included.
inline constexpr std::size_t kSniffBytes = 256;

// The format told by the first bytes of a file (kSniffBytes of them, or all of a shorter file), whatever its name.
PictureFormat sniff_format(std::span<const unsigned char> head);
// The same for a file on disk; Unknown when it cannot be read.
PictureFormat sniff_file(std::string_view path);

}  // namespace host
