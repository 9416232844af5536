/*
 * Makes picture files and metadata blocks for tests with libtiff, lcms2 and libexif, runs encoder
 * programs as child processes, and measures how far two bitmaps differ. The TIFF and DNG writers
 * open a path, throw if that fails, set the fields of a directory, then write its rows from top to
 * bottom. Fields have to come before the first row, because libtiff settles the layout there.
 * TIFFWriteDirectory ends one directory and starts an empty one, so the shared field setters run
 * again for each image in a file.
 */
#include "encoded_pictures.h"

#include "test_pictures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <lcms2.h>
#include <libexif/exif-data.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <cstdlib>

extern char** environ;

namespace host_test {

// Tries the directories of PATH in order: with "/usr/bin:/bin" and the name cjxl it asks for
// /usr/bin/cjxl, then /bin/cjxl. An unset PATH falls back to those two directories, while a PATH
// that is set but empty gives false at once.
bool program_available(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
  while (!dirs.empty()) {
    const auto colon = dirs.find(':');
    const std::string candidate = std::string(dirs.substr(0, colon)) + "/" + std::string(name);
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    // The last directory has no colon after it. npos + 1 would wrap to 0 and try the same
    // directory forever, so that case empties the view and ends the loop.
    dirs = colon == std::string_view::npos ? std::string_view{} : dirs.substr(colon + 1);
  }
  return false;
}

// Blocks until the child has ended. argv must hold at least the program name, since args[0] is
// what gets looked up on PATH.
int run_program(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // The argument array must end in a null pointer; the other pointers borrow from argv, which
  // outlives the call.
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // The error number is returned directly, not through errno, and pid means something only when it
  // is zero.
  const int started = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  // A program that exits with 3 gives 3; one killed by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace {

void set_camera_tags(TIFF* tif);

// Describes one 8-bit RGB directory with interleaved samples. Strips hold 16 rows, so a height of
// 40 makes strips of 16, 16 and 8; a caller wanting another strip size sets it again afterwards.
void set_rgb8_fields(TIFF* tif, int w, int h) {
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(16));
}

void set_camera_tags(TIFF* tif) {
  TIFFSetField(tif, TIFFTAG_MAKE, "Mosaro");
  TIFFSetField(tif, TIFFTAG_MODEL, "Test Camera");
  TIFFSetField(tif, TIFFTAG_DATETIME, "2001:02:03 04:05:06");
}

}  // namespace

// The profile is saved twice: a call without a buffer only reports the size, and the next fills a
// vector of that size.
std::vector<std::uint8_t> linear_srgb_profile() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<std::uint8_t> icc(size);
  cmsSaveProfileToMem(profile, icc.data(), &size);
  cmsCloseProfile(profile);
  // One curve stands for all three channels, so it is freed once, not three times.
  cmsFreeToneCurve(linear);
  return icc;
}

void write_tiff_grey_rgb(const std::string& path, int w, int h, std::uint8_t value, bool linear_profile,
                         bool camera_tags) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw std::runtime_error("cannot write " + path);
  set_rgb8_fields(tif, w, h);
  if (camera_tags) set_camera_tags(tif);
  const std::vector<std::uint8_t> icc = linear_profile ? linear_srgb_profile() : std::vector<std::uint8_t>{};
  // libtiff keeps its own copy of the profile bytes, so icc need not last until the file is
  // closed.
  if (linear_profile) TIFFSetField(tif, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.data());
  std::vector<std::uint8_t> row(std::size_t(w) * 3, value);
  for (int y = 0; y < h; ++y) TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
  // Closing writes out the pending directory, so a file of one image needs no TIFFWriteDirectory.
  TIFFClose(tif);
}

// With 64 x 48 and two copies the directories are 64 x 48, 32 x 24 and 16 x 12. Halving drops
// remainders, so w and h must be large enough to stay above zero at the last level.
void write_tiff_pyramid(const std::string& path, int w, int h, int reduced_copies) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw std::runtime_error("cannot write " + path);
  for (int level = 0; level <= reduced_copies; ++level, w /= 2, h /= 2) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, level == 0 ? 0 : FILETYPE_REDUCEDIMAGE);
    set_rgb8_fields(tif, w, h);
    std::vector<std::uint8_t> row(std::size_t(w) * 3);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Each level draws the gradient at its own size instead of shrinking the level before.
        const Rgb c = gradient(x, y, w, h);
        row[std::size_t(x) * 3] = c.r, row[std::size_t(x) * 3 + 1] = c.g, row[std::size_t(x) * 3 + 2] = c.b;
      }
      TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
    }
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

namespace {

// Decodes an sRGB byte to linear light from 0 to 1. The curve is a straight line near black: 10 /
// 255 is about 0.039 and is divided by 12.92, while 11 / 255 already takes the power branch.
double linear(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

void write_mosaic(TIFF* tif, int w, int h, const DngOptions& o) {
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(h));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_CFA);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(h));
  const std::uint16_t dim[2] = {2, 2};
  // Colour of each place in the 2 x 2 block, row by row: 0 is red, 1 green, 2 blue.
  const std::uint8_t cfa[4] = {0, 1, 1, 2};
  TIFFSetField(tif, TIFFTAG_CFAREPEATPATTERNDIM, dim);
  TIFFSetField(tif, TIFFTAG_CFAPATTERN, 4, cfa);
  const std::uint32_t white = 65535;
  TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white);
  std::vector<std::uint16_t> row(static_cast<std::size_t>(w));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Halving the coordinates gives the four sensor places of a block the same pattern pixel;
      // each then keeps just one of its channels. At x = 3, y = 1 the index is 1 * 2 + 1 = 3,
      // which is blue.
      const Rgb c = o.pattern(x / 2, y / 2, w / 2, h / 2);
      const int channel = cfa[(y % 2) * 2 + x % 2];
      const std::uint8_t v = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
      // Scaled to the white level set above: 255 becomes 65535, but 128 only about 0.216 of that,
      // because the samples are linear.
      row[std::size_t(x)] = static_cast<std::uint16_t>(std::lround(linear(v) * 65535));
    }
    TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
  }
}

void write_preview(TIFF* tif, int w, int h, const DngOptions& o) {
  set_rgb8_fields(tif, w, h);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, std::uint32_t(h));  // one strip, as cameras write previews
  TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
  std::vector<std::uint8_t> row(std::size_t(w) * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Rgb c = o.pattern(x, y, w, h);
      row[std::size_t(x) * 3] = c.r, row[std::size_t(x) * 3 + 1] = c.g, row[std::size_t(x) * 3 + 2] = c.b;
    }
    TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0);
  }
}

}  // namespace

// The DNG and camera tags go into whichever directory is written first: the mosaic itself, or the
// preview when there is one.
void write_dng(const std::string& path, int w, int h, const DngOptions& o) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw std::runtime_error("cannot write " + path);
  const std::uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, version);
  set_camera_tags(tif);
  TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Mosaro Test Camera");
  TIFFSetField(tif, TIFFTAG_ORIENTATION, std::uint16_t(o.orientation));
  // XYZ to the camera's linear sRGB, under D65; neutral is grey.
  const float xyz_to_camera[9] = {3.2404542f, -1.5371385f, -0.4985314f, -0.9692660f, 1.8760108f,
                                  0.0415560f, 0.0556434f,  -0.2040259f, 1.0572252f};
  TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, xyz_to_camera);
  TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, std::uint16_t(21));
  const float neutral[3] = {1, 1, 1};
  TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  if (!o.preview) {
    write_mosaic(tif, w, h, o);
    TIFFWriteDirectory(tif);
    TIFFClose(tif);
    return;
  }
  // Announcing one SubIFD makes libtiff write the next directory as a child of this one and fill
  // in its offset, so the zero is only a placeholder. The preview must therefore be written first
  // and the mosaic straight after it.
  toff_t sub = 0;
  TIFFSetField(tif, TIFFTAG_SUBIFD, 1, &sub);
  write_preview(tif, w, h, o);
  TIFFWriteDirectory(tif);
  write_mosaic(tif, w, h, o);
  TIFFWriteDirectory(tif);
  TIFFClose(tif);
}

namespace {

// Adds an entry with room for its value and returns it for the caller to fill. The data comes from
// the entry's own allocator, so libexif can free both together. The returned pointer is borrowed
// and lasts as long as data does.
ExifEntry* add_entry(ExifData* data, ExifIfd ifd, ExifTag tag, ExifFormat format, unsigned components) {
  ExifMem* mem = exif_mem_new_default();
  ExifEntry* e = exif_entry_new_mem(mem);
  e->size = exif_format_get_size(format) * components;
  e->data = static_cast<unsigned char*>(exif_mem_alloc(mem, e->size));
  e->tag = tag;
  e->format = format;
  e->components = components;
  exif_content_add_entry(data->ifd[ifd], e);
  exif_entry_unref(e);  // the content holds it now
  exif_mem_unref(mem);
  return e;
}

// EXIF text counts its closing zero byte, so "N" is stored as two components.
void add_text(ExifData* data, ExifIfd ifd, ExifTag tag, const std::string& text) {
  ExifEntry* e = add_entry(data, ifd, tag, EXIF_FORMAT_ASCII, unsigned(text.size() + 1));
  std::memcpy(e->data, text.c_str(), text.size() + 1);
}

void add_rational(ExifData* data, ExifIfd ifd, ExifTag tag, unsigned numerator, unsigned denominator) {
  exif_set_rational(add_entry(data, ifd, tag, EXIF_FORMAT_RATIONAL, 1)->data, EXIF_BYTE_ORDER_INTEL,
                    ExifRational{numerator, denominator});
}

}  // namespace

std::vector<std::uint8_t> camera_exif(const CameraExif& c) {
  ExifData* data = exif_data_new();
  exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
  add_text(data, EXIF_IFD_0, EXIF_TAG_MAKE, c.make);
  add_text(data, EXIF_IFD_0, EXIF_TAG_MODEL, c.model);
  add_text(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, c.taken);
  add_rational(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, 1, c.exposure_denominator);
  // Tenths over 10 keep the aperture exact: 28 / 10 is f/2.8.
  add_rational(data, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, c.f_number_tenths, 10);
  add_rational(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, c.focal_length_mm, 1);
  exif_set_short(add_entry(data, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, EXIF_FORMAT_SHORT, 1)->data,
                 EXIF_BYTE_ORDER_INTEL, static_cast<ExifShort>(c.iso));
  if (c.gps) add_text(data, EXIF_IFD_GPS, static_cast<ExifTag>(EXIF_TAG_GPS_LATITUDE_REF), "N");
  unsigned char* bytes = nullptr;
  unsigned size = 0;
  exif_data_save_data(data, &bytes, &size);
  std::vector<std::uint8_t> block(bytes, bytes + size);
  // libexif allocated the block with malloc and leaves it to the caller, so it is freed here once
  // copied.
  std::free(bytes);
  exif_data_unref(data);
  return block;
}

void write_tiff_pages(const std::string& path, int pages) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (tif == nullptr) throw std::runtime_error("cannot write " + path);
  const std::uint8_t row[4] = {10, 80, 150, 220};
  for (int page = 0; page < pages; ++page) {
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(4));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(2));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    for (std::uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(tif, const_cast<std::uint8_t*>(row), y, 0);
    TIFFWriteDirectory(tif);
  }
  TIFFClose(tif);
}

PixelDifference difference(const host::Bitmap& a, const host::Bitmap& b) {
  PixelDifference d;
  const auto x = a.bytes(), y = b.bytes();
  // Bitmaps that cannot be compared, or are empty, give the worst possible difference, so a check
  // against a tolerance fails instead of passing by accident.
  if (x.size() != y.size() || x.empty()) return {255, 255};
  double sum = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const int diff = std::abs(int(x[i]) - int(y[i]));
    sum += diff;
    d.max = std::max(d.max, diff);
  }
  // Bytes {10, 20} against {13, 20} give a max of 3 and a mean of 1.5.
  d.mean = sum / double(x.size());
  return d;
}

}  // namespace host_test
