// Pictures made on the fly with libjpeg and libpng, into a temporary folder that disappears with the test.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host_test {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return m_path; }
  std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

 private:
  std::string m_path;
};

// Pixel (x, y) of the test pattern: a colour that varies over the picture, red/green/blue in 0..255.
struct Rgb {
  std::uint8_t r, g, b;
};
using Pattern = Rgb (*)(int x, int y, int w, int h);
Rgb gradient(int x, int y, int w, int h);
Rgb solid_orange(int, int, int, int);
Rgb red_left_blue_right(int x, int y, int w, int h);

enum class JpegKind { Gray, Rgb, Cmyk };
struct JpegOptions {
  JpegKind kind = JpegKind::Rgb;
  int density_unit = 0;  // JFIF: 0 none, 1 dpi, 2 dpcm
  int x_density = 1, y_density = 1;
  std::optional<std::pair<double, double>> exif_dpi = std::nullopt;  // an APP1 EXIF block with X/YResolution in inches
  int exif_orientation = 0;  // non-zero: an APP1 EXIF block with this Orientation
  bool progressive = false;
  bool full_chroma = false;  // RGB: colour at full resolution (4:4:4) instead of halved both ways (4:2:0)
  Pattern pattern = gradient;
  std::vector<std::uint8_t> exif = {};  // a whole APP1 EXIF block ("Exif\0\0" first), written as it is
  std::vector<std::uint8_t> icc = {};   // an ICC profile, in APP2 markers
};
void write_jpeg(const std::string& path, int w, int h, const JpegOptions& options = {});

enum class PngKind { Gray, GrayAlpha, Palette, Rgb, RgbAlpha };
struct PngOptions {
  PngKind kind = PngKind::Rgb;
  int bit_depth = 8;
  std::optional<std::pair<std::uint32_t, std::uint32_t>> phys_ppm = std::nullopt;  // pHYs in pixels per metre
  bool interlaced = false;
  std::uint8_t alpha = 255;  // for kinds with alpha: every pixel's alpha
  Pattern pattern = gradient;
};
void write_png(const std::string& path, int w, int h, const PngOptions& options = {});

struct GifOptions {
  int colour_bits = 4;        // 2^bits colours: index i is red i * 255 / (count - 1), green 0, blue 200
  int transparent = -1;       // an index drawn transparent, -1 none
  int left = 0, top = 0;      // the frame's place on the screen
  int frame_w = 0, frame_h = 0;  // 0: the whole screen
  bool interlaced = false;
};
// Every frame pixel takes index (x + y) % count.
void write_gif(const std::string& path, int w, int h, const GifOptions& options = {});

std::vector<std::uint8_t> read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
void write_text(const std::string& path, std::string_view text);

// Runs f where file permissions hold: as an unprivileged user in a child process when the test runs as root.
// Answers what f answered.
std::string where_permissions_hold(const std::function<std::string()>& f);

}  // namespace host_test
