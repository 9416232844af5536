/*
 * Encodes test images with known pixels and metadata, so that a test can compute what a reader
 * should find in them. The JPEG and PNG writers ask a pattern function for each pixel and convert
 * its 8-bit colour to the requested kind and depth, while the GIF writer computes palette indexes
 * itself. Metadata goes out between the header and the first row, which fixes the order of the
 * library calls. Failures to create a file surface as exceptions. The remaining helpers manage a
 * temporary folder, move raw bytes and run a function without root's rights.
 */
#include "test_pictures.h"

#include <ftw.h>
#include <pwd.h>
#include <sys/wait.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>
#include <png.h>
#include <gif_lib.h>

namespace host_test {

TempFolder::TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  // Only an absolute TMPDIR is used; an unset, empty or relative one falls back to /tmp, so the
  // folder's path does not depend on the working directory.
  std::string pattern = std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/mosaro-host-XXXXXX";
  // mkdtemp replaces the six X's inside the string's own buffer, so the pattern holds the real
  // path afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

// Removes the tree depth first, because a directory can only be removed once it is empty. FTW_PHYS
// keeps the walk from following symbolic links, so a link is deleted and its target is left alone.
TempFolder::~TempFolder() {
  ::nftw(
      m_path.c_str(),
      [](const char* p, const struct stat*, int, struct FTW*) { return ::remove(p); }, 16, FTW_DEPTH | FTW_PHYS);
}

Rgb gradient(int x, int y, int w, int h) {
  // The last column and row reach exactly 255: with w = 300, x = 299 gives 299 * 255 / 299. The
  // lower bound of 1 avoids dividing by zero for a picture one pixel wide or high.
  return {static_cast<std::uint8_t>(x * 255 / std::max(w - 1, 1)), static_cast<std::uint8_t>(y * 255 / std::max(h - 1, 1)),
          static_cast<std::uint8_t>(128)};
}

Rgb solid_orange(int, int, int, int) { return {240, 128, 16}; }

Rgb red_left_blue_right(int x, int, int w, int) {
  // The halves split at w / 2 rounded down, so an odd width gives blue the extra column: w = 5 has
  // two red columns and three blue ones.
  return x < w / 2 ? Rgb{250, 0, 0} : Rgb{0, 0, 250};
}

namespace {

// Owns the output stream for the length of a writer, so that an exception thrown halfway still
// closes it. Opening with "wb" empties a file that already exists.
struct FileGuard {
  std::FILE* f;
  explicit FileGuard(const std::string& path) : f(std::fopen(path.c_str(), "wb")) {
    if (f == nullptr) throw std::runtime_error("cannot create " + path);
  }
  ~FileGuard() { std::fclose(f); }
};

// "Exif\0\0", a little-endian TIFF header and IFD0 with X/YResolution and ResolutionUnit 2 (inch) when dpi
// are given, and Orientation when non-zero.
std::vector<std::uint8_t> exif_block(std::optional<std::pair<double, double>> dpi, int orientation) {
  std::vector<std::uint8_t> b = {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
  auto u16 = [&](unsigned v) { b.push_back(v & 0xFF), b.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF); };
  const unsigned entries = (dpi ? 3 : 0) + (orientation != 0 ? 1 : 0);
  // Where the resolution fractions start: after the 8-byte header, the 2-byte entry count, 12
  // bytes per entry and the 4-byte link to the next directory. With dpi and orientation there are
  // 4 entries, so 8 + 2 + 48 + 4 = 62, and the Y fraction follows at 70.
  const std::uint32_t rationals = 8 + 2 + entries * 12 + 4;  // offsets count from the TIFF header
  u16(entries);
  // Entries must be in ascending tag order, so orientation comes before the resolutions. A 16-bit
  // value sits in the low end of the 4-byte value field, which a little-endian u32 produces by
  // itself.
  if (orientation != 0) u16(0x0112), u16(3), u32(1), u32(static_cast<std::uint32_t>(orientation));
  if (dpi) {
    u16(0x011A), u16(5), u32(1), u32(rationals);
    u16(0x011B), u16(5), u32(1), u32(rationals + 8);
    u16(0x0128), u16(3), u32(1), u32(2);
  }
  // A zero link ends the chain of directories; the fractions must follow directly for the offsets
  // above to hold.
  u32(0);
  if (dpi) {
    // Each fraction is hundredths over 100, so 72.5 dpi becomes 7250 / 100; digits beyond the
    // second decimal are cut off.
    u32(static_cast<std::uint32_t>(dpi->first * 100)), u32(100);
    u32(static_cast<std::uint32_t>(dpi->second * 100)), u32(100);
  }
  return b;
}

}  // namespace

void write_jpeg(const std::string& path, int w, int h, const JpegOptions& o) {
  FileGuard out(path);
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  jpeg_stdio_dest(&c, out.f);
  c.image_width = static_cast<JDIMENSION>(w);
  c.image_height = static_cast<JDIMENSION>(h);
  const int comps = o.kind == JpegKind::Gray ? 1 : o.kind == JpegKind::Rgb ? 3 : 4;
  c.input_components = comps;
  c.in_color_space = o.kind == JpegKind::Gray ? JCS_GRAYSCALE : o.kind == JpegKind::Rgb ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  // Giving luma the same 1 x 1 sampling as chroma turns subsampling off. This has to follow
  // jpeg_set_defaults, which sets the sampling factors anew.
  if (o.full_chroma && o.kind == JpegKind::Rgb) c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
  if (o.progressive) jpeg_simple_progression(&c);
  // The densities below are stored in the JFIF header, so for CMYK, written without one, they do
  // not reach the file.
  c.write_JFIF_header = o.kind != JpegKind::Cmyk ? TRUE : FALSE;
  c.density_unit = static_cast<UINT8>(o.density_unit);
  c.X_density = static_cast<UINT16>(o.x_density);
  c.Y_density = static_cast<UINT16>(o.y_density);
  jpeg_start_compress(&c, TRUE);
  // Extra markers are accepted only between jpeg_start_compress and the first scanline.
  if (!o.icc.empty()) jpeg_write_icc_profile(&c, o.icc.data(), static_cast<unsigned>(o.icc.size()));
  // A ready-made EXIF block takes precedence: exif_dpi and exif_orientation are then ignored.
  if (!o.exif.empty()) {
    jpeg_write_marker(&c, JPEG_APP0 + 1, o.exif.data(), static_cast<unsigned>(o.exif.size()));
  } else if (o.exif_dpi || o.exif_orientation != 0) {
    const auto block = exif_block(o.exif_dpi, o.exif_orientation);
    jpeg_write_marker(&c, JPEG_APP0 + 1, block.data(), static_cast<unsigned>(block.size()));
  }
  std::vector<std::uint8_t> row(std::size_t(w) * comps);
  // jpeg_write_scanlines advances next_scanline, so the library's own counter drives the loop and
  // supplies y.
  while (c.next_scanline < c.image_height) {
    const int y = static_cast<int>(c.next_scanline);
    for (int x = 0; x < w; ++x) {
      const Rgb p = o.pattern(x, y, w, h);
      std::uint8_t* px = &row[std::size_t(x) * comps];
      if (o.kind == JpegKind::Gray) {
        // Integer luma with weights that sum to 1000, so white stays 255; pure red of 250 gives
        // 74750 / 1000 = 74.
        px[0] = static_cast<std::uint8_t>((p.r * 299 + p.g * 587 + p.b * 114) / 1000);
      } else if (o.kind == JpegKind::Rgb) {
        px[0] = p.r, px[1] = p.g, px[2] = p.b;
      } else {
        // Adobe-style inverted CMYK with no black: 255 - ink = the channel value.
        px[0] = p.r, px[1] = p.g, px[2] = p.b, px[3] = 255;
      }
    }
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&c, &r, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
}

void write_png(const std::string& path, int w, int h, const PngOptions& o) {
  FileGuard out(path);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, where it is turned into an exception.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("png write failed");
  }
  png_init_io(png, out.f);
  const int type = o.kind == PngKind::Gray        ? PNG_COLOR_TYPE_GRAY
                   : o.kind == PngKind::GrayAlpha ? PNG_COLOR_TYPE_GRAY_ALPHA
                   : o.kind == PngKind::Palette   ? PNG_COLOR_TYPE_PALETTE
                   : o.kind == PngKind::Rgb       ? PNG_COLOR_TYPE_RGB
                                                  : PNG_COLOR_TYPE_RGB_ALPHA;
  png_set_IHDR(png, info, w, h, o.bit_depth, type, o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  if (o.kind == PngKind::Palette) {
    for (int i = 0; i < (1 << o.bit_depth); ++i) {
      // The palette is a ramp, red rising and green falling: at 2 bits the reds are 0, 85, 170 and
      // 255, and the greens the reverse.
      const auto v = static_cast<png_byte>(i * 255 / ((1 << o.bit_depth) - 1));
      palette.push_back({v, static_cast<png_byte>(255 - v), 64});
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  // The resolution has to be set before png_write_info, which writes the chunks that precede the
  // pixels.
  if (o.phys_ppm) png_set_pHYs(png, info, o.phys_ppm->first, o.phys_ppm->second, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  const int channels = o.kind == PngKind::Gray || o.kind == PngKind::Palette ? 1
                       : o.kind == PngKind::GrayAlpha                        ? 2
                       : o.kind == PngKind::Rgb                              ? 3
                                                                             : 4;
  const int bytes = o.bit_depth == 16 ? 2 : 1;
  // All rows are kept in memory because Adam7 interlacing goes over the picture in several passes.
  // Depths below 8 fill just the front of each row.
  std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(std::size_t(w) * channels * bytes + 1));
  for (int y = 0; y < h; ++y) {
    auto& row = rows[y];
    std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < w; ++x) {
      const Rgb p = o.pattern(x, y, w, h);
      const int grey = (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
      int values[4] = {0, 0, 0, 0};
      int n = 0;
      switch (o.kind) {
        case PngKind::Gray: values[n++] = grey; break;
        case PngKind::GrayAlpha: values[n++] = grey, values[n++] = o.alpha; break;
        // The index comes from red alone and is rounded down: at 2 bits red 128 gives 128 * 3 /
        // 255 = 1, the entry whose red is 85.
        case PngKind::Palette: values[n++] = p.r * ((1 << o.bit_depth) - 1) / 255; break;
        case PngKind::Rgb: values[n++] = p.r, values[n++] = p.g, values[n++] = p.b; break;
        case PngKind::RgbAlpha: values[n++] = p.r, values[n++] = p.g, values[n++] = p.b, values[n++] = o.alpha; break;
      }
      for (int k = 0; k < n; ++k) {
        if (o.bit_depth == 16) {
          // Repeating the byte multiplies the value by 257, so 255 becomes the full 65535.
          row[(std::size_t(x) * n + k) * 2] = static_cast<png_byte>(values[k]);  // high byte = 8-bit value
          row[(std::size_t(x) * n + k) * 2 + 1] = static_cast<png_byte>(values[k]);
        } else if (o.bit_depth == 8) {
          row[std::size_t(x) * n + k] = static_cast<png_byte>(values[k]);
        } else {
          // Packed samples, most significant first; grey levels scaled down to the depth.
          const int depth = o.bit_depth;
          // A palette index is already within the depth and must not be shifted; grey 200 at 4
          // bits becomes 200 >> 4 = 12.
          const int v = o.kind == PngKind::Palette ? values[k] : values[k] >> (8 - depth);
          const std::size_t bit = std::size_t(x) * depth;
          // At depth 2, pixel 5 starts at bit 10: byte 1, shifted left by 8 - 2 - 2 = 4. The OR
          // keeps the neighbours that share the byte.
          row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (v << (8 - depth - bit % 8)));
        }
      }
    }
  }
  std::vector<png_bytep> pointers;
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

void write_gif(const std::string& path, int w, int h, const GifOptions& o) {
  int error = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
  if (gif == nullptr) throw std::runtime_error("cannot create " + path);
  const int count = 1 << o.colour_bits;
  std::vector<GifColorType> colours(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) colours[std::size_t(i)] = {static_cast<GifByteType>(i * 255 / (count - 1)), 0, 200};
  ColorMapObject* map = GifMakeMapObject(count, colours.data());
  // The version goes out with the screen descriptor, so it must be chosen first; the transparency
  // extension belongs to GIF89a.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, w, h, o.colour_bits, 0, map);
  if (o.transparent >= 0) {
    // The low bit of the first byte marks the transparent index as valid, and the two zeros are
    // the delay. The block applies to the image that follows, hence its place before the image
    // descriptor.
    const GifByteType gce[4] = {0x01, 0, 0, static_cast<GifByteType>(o.transparent)};
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce);
  }
  const int fw = o.frame_w > 0 ? o.frame_w : w, fh = o.frame_h > 0 ? o.frame_h : h;
  EGifPutImageDesc(gif, o.left, o.top, fw, fh, o.interlaced, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(fw));
  auto put_row = [&](int y) {
    for (int x = 0; x < fw; ++x) line[std::size_t(x)] = static_cast<GifPixelType>((x + y) % count);
    EGifPutLine(gif, line.data(), fw);
  };
  // giflib stores lines in the order given, so interlacing means supplying them pass by pass. For
  // 10 rows that is 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
  if (o.interlaced) {
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < fh; y += step[pass]) put_row(y);
  } else {
    for (int y = 0; y < fh; ++y) put_row(y);
  }
  EGifCloseFile(gif, &error);
  // The screen descriptor took its own copy of the colour map, so this one is still ours to free.
  GifFreeMapObject(map);
}

std::vector<std::uint8_t> read_bytes(const std::string& path) {
  std::vector<std::uint8_t> data;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  // A file that cannot be opened reads as empty, the same answer as for an empty file.
  if (f == nullptr) return data;
  std::uint8_t buf[65536];
  std::size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return data;
}

void write_bytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  FileGuard out(path);
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out.f);
}

void write_text(const std::string& path, std::string_view text) {
  write_bytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Root bypasses permission checks, hence the child. Only the returned string comes back through
// the pipe: anything f changes in memory stays in the child. Set-up failures are answered as text
// too, so a caller sees them in place of f's answer.
std::string where_permissions_hold(const std::function<std::string()>& f) {
  if (::geteuid() != 0) return f();
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) return "no unprivileged user";
  int out[2];
  if (::pipe(out) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(out[0]);
    // The group is changed first, because after setuid the process no longer has the right to do
    // it. The child then leaves through _exit, which skips the exit handlers and stream buffers
    // inherited from the test.
    std::string answer = ::setgid(nobody->pw_gid) == 0 && ::setuid(nobody->pw_uid) == 0 ? f() : "cannot drop root";
    (void)!::write(out[1], answer.data(), answer.size());
    ::_exit(0);
  }
  ::close(out[1]);
  std::string answer;
  char buffer[512];
  // Reads until end of file, which comes only once the parent's copy of the write end is closed as
  // well. Reading before waitpid matters: a child with an answer larger than the pipe's buffer
  // would block in write and never exit.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) answer.append(buffer, std::size_t(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return answer;
}

}  // namespace host_test
