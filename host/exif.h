// What the host reads of an EXIF block, through libexif: IFD0's resolution and orientation, and the camera's
// facts (date taken, make and model, exposure, aperture, ISO, focal length, whether a position was recorded).
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "host/picture.h"

namespace host {

struct Resolution {
  std::int32_t x = 0;  // pixels per metre
  std::int32_t y = 0;
};

struct ExifFacts {
  int orientation = 1;  // 1 to 8; 1 (as stored) when absent or malformed
  std::optional<Resolution> resolution;
  PictureMetadata metadata;
};

// The block may start with "Exif\0\0" (JPEG APP1) or directly with the TIFF header (WebP's EXIF chunk, HEIF's
// Exif item after its offset). A malformed block gives what could be read of it, or nothing.
ExifFacts read_exif(std::span<const std::uint8_t> block);

}  // namespace host
