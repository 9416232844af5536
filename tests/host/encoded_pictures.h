// Pictures made by the encoders the distribution packages (ImageMagick, heif-enc, avifenc, cjxl, rsvg-convert),
// run as programs at test time, and the comparison of two thumbnails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/picture.h"
#include "test_pictures.h"

namespace host_test {

// The program is on PATH and executable.
bool program_available(std::string_view name);
// Runs a program found on PATH, its output discarded; its exit status, or -1 when it could not be started.
int run_program(const std::vector<std::string>& argv);

// An 8-bit RGB TIFF of one grey value, written with libtiff; with linear_profile it carries an ICC profile
// of sRGB's primaries with linear tone curves.
void write_tiff_grey_rgb(const std::string& path, int w, int h, std::uint8_t value, bool linear_profile);

// An 8-bit RGB TIFF of the gradient test pattern at w x h, followed by reduced copies of it, each half the
// size of the one before, marked as reduced images.
void write_tiff_pyramid(const std::string& path, int w, int h, int reduced_copies);

// A DNG of a camera whose sensor sees linear sRGB through an RGGB mosaic, 16 bits a sample: every 2 x 2 block
// holds the colour of one pixel of pattern at (w / 2) x (h / 2), so developed at half size it is that pattern.
// With a preview, a first directory holds the pattern as 8-bit RGB at full size (the sensor data then in a SubIFD).
struct DngOptions {
  int orientation = 1;
  bool preview = false;
  Pattern pattern = gradient;
};
void write_dng(const std::string& path, int w, int h, const DngOptions& options = {});

struct PixelDifference {
  double mean = 0;  // over every channel of every pixel
  int max = 0;
};
// The two bitmaps must have the same size (checked by the caller).
PixelDifference difference(const host::Bitmap& a, const host::Bitmap& b);

}  // namespace host_test
