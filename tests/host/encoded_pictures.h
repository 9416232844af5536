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

// An ICC profile of sRGB's primaries and white with linear tone curves (made with lcms2).
std::vector<std::uint8_t> linear_srgb_profile();

// An 8-bit RGB TIFF of one grey value, written with libtiff; with linear_profile it carries an ICC profile
// of sRGB's primaries with linear tone curves; with camera_tags the first directory names the camera (make
// "Mosaro", model "Test Camera") and the date 2001:02:03 04:05:06.
void write_tiff_grey_rgb(const std::string& path, int w, int h, std::uint8_t value, bool linear_profile,
                         bool camera_tags = false);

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

// An EXIF block as a camera writes it (made with libexif): date taken, make and model, exposure, aperture,
// ISO, focal length and, when asked, a GPS position.
struct CameraExif {
  std::string taken = "2001:02:03 04:05:06";
  std::string make = "Mosaro";
  std::string model = "Test Camera";
  unsigned exposure_denominator = 250;  // 1/250 s
  unsigned f_number_tenths = 28;        // f/2.8
  unsigned iso = 400;
  unsigned focal_length_mm = 50;
  bool gps = true;
};
std::vector<std::uint8_t> camera_exif(const CameraExif& exif = {});

// A TIFF of that many 4 x 2 grey pages.
void write_tiff_pages(const std::string& path, int pages);

struct PixelDifference {
  double mean = 0;  // over every channel of every pixel
  int max = 0;
};
// The two bitmaps must have the same size (checked by the caller).
PixelDifference difference(const host::Bitmap& a, const host::Bitmap& b);

}  // namespace host_test
