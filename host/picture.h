// What the host knows of a picture: the facts read from its headers, and thumbnails as 32-bit BGRA rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Colour type codes as the records carry them.
enum class ColourType : std::uint16_t { Gray = 1, Palette = 2, Rgb = 3, Cmyk = 4, None = 255 };

// Stored in the catalogue by number: new formats go at the end.
enum class PictureFormat : std::uint8_t { Unknown, Jpeg, Png, Webp, Gif, Tiff, Bmp, Heif, Avif, Jxl, Svg, Raw };

std::string_view format_name(PictureFormat format);

struct PictureFacts {
  PictureFormat format = PictureFormat::Unknown;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t res_x = 0;  // pixels per metre; 0 when the file gives none
  std::int32_t res_y = 0;
  ColourType colour = ColourType::None;
  std::uint16_t bit_depth = 0;  // bits per pixel
  bool has_alpha = false;
  friend bool operator==(const PictureFacts&, const PictureFacts&) = default;
};

// What the camera recorded, as far as the file says; zero and empty mean unknown.
struct PictureMetadata {
  std::int64_t taken = 0;  // when the picture was taken, seconds since 1970 (the camera's clock read as local time)
  std::string camera_make;
  std::string camera_model;
  double exposure_seconds = 0;
  double f_number = 0;
  std::int32_t iso = 0;
  double focal_length_mm = 0;
  bool has_gps = false;
  friend bool operator==(const PictureMetadata&, const PictureMetadata&) = default;
};

// "YYYY:MM:DD HH:MM:SS" (EXIF's form; "-" between the date's parts is taken too) as seconds since 1970 in
// local time; 0 when the text is no such date.
std::int64_t parse_exif_date(std::string_view text);

// Pixels per metre from dots per inch (or per centimetre), rounded to the nearest whole value.
std::int32_t ppm_from_dpi(double dpi);
std::int32_t ppm_from_dpcm(double dpcm);

// A top-down bitmap of 4 bytes per pixel in the order blue, green, red, alpha; rows are width * 4 bytes.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height) : m_width(width), m_height(height), m_pixels(std::size_t(width) * height * 4) {}

  int width() const { return m_width; }
  int height() const { return m_height; }
  bool empty() const { return m_pixels.empty(); }
  std::size_t stride() const { return std::size_t(m_width) * 4; }
  std::span<std::uint8_t> row(int y) { return {m_pixels.data() + stride() * y, stride()}; }
  std::span<const std::uint8_t> row(int y) const { return {m_pixels.data() + stride() * y, stride()}; }
  std::span<const std::uint8_t> bytes() const { return m_pixels; }
  std::span<std::uint8_t> bytes() { return m_pixels; }

 private:
  int m_width = 0;
  int m_height = 0;
  std::vector<std::uint8_t> m_pixels;
};

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// The bitmap turned upright as an EXIF orientation (1 to 8) asks; 5 to 8 swap width and height.
Bitmap orient(Bitmap source, int orientation);
// The box as the stored picture sees it, before orient(): swapped for orientations 5 to 8.
Size stored_box(Size box, int orientation);

// The largest size with the picture's aspect that fits the box, never larger than the picture, at least 1x1.
Size fit_in_box(Size picture, Size box);

}  // namespace host
