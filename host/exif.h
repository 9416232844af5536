// What the host reads of an EXIF block: IFD0 XResolution, YResolution, ResolutionUnit and Orientation.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace host {

struct Resolution {
  std::int32_t x = 0;  // pixels per metre
  std::int32_t y = 0;
};

// The block may start with "Exif\0\0" (JPEG APP1) or directly with the TIFF header (WebP EXIF chunk).
// Every offset is checked against the block; a malformed block gives nothing.
std::optional<Resolution> exif_resolution(std::span<const std::uint8_t> block);
// The Orientation tag, 1 to 8; 1 (as stored) when absent or malformed.
int exif_orientation(std::span<const std::uint8_t> block);

}  // namespace host
