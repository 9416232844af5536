// TIFF through libtiff: the first page, or the reduced-resolution copy of it that is the smallest still
// covering the box (following directories marked as reduced images, or SubIFDs). 8- and 16-bit grey, RGB
// and CMYK samples go through RowConverter with the file's ICC profile; everything else (palette, bilevel,
// YCbCr, odd depths) through libtiff's RGBA reader, one band of rows at a time, so no page is held whole.
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/codecs.h"
#include "host/colour_convert.h"
#include "host/decode_support.h"
#include "host/downscale.h"

namespace host::codecs {
namespace {

// 256 MiB, handed to libtiff in open_tiff as the most it may take in a single allocation.
constexpr tmsize_t kMaxLibraryAlloc = 256 << 20;
// The same 256 MiB for the buffers allocated here: a tile, a row of tiles, or a band of RGBA rows.
constexpr std::size_t kMaxBandBytes = 256u << 20;
constexpr int kMaxReducedCopies = 16;  // directories looked at for reduced copies of the first page
constexpr std::uint32_t kMinBandRows = 32;

// The handle is the FILE* given to open_tiff. A short count passes through as it is, which is how
// libtiff learns that the file ended early.
tmsize_t read_proc(thandle_t h, void* buf, tmsize_t n) {
  return n <= 0 ? 0 : tmsize_t(std::fread(buf, 1, std::size_t(n), static_cast<std::FILE*>(h)));
}
tmsize_t write_proc(thandle_t, void*, tmsize_t) { return 0; }
// toff_t is unsigned, so an offset past INT64_MAX would turn negative as an off_t; it is refused
// first. Failure is all ones, the value libtiff checks for.
toff_t seek_proc(thandle_t h, toff_t offset, int whence) {
  auto* f = static_cast<std::FILE*>(h);
  if (offset > toff_t(INT64_MAX) || ::fseeko(f, off_t(offset), whence) != 0) return toff_t(-1);
  return toff_t(::ftello(f));
}
// Does nothing, so TIFFClose leaves the FILE open: it belongs to the caller of decode_tiff.
int close_proc(thandle_t) { return 0; }
// Measures by seeking to the end, then puts the position back, since libtiff's reads go on from
// where they were. A failure gives 0.
toff_t size_proc(thandle_t h) {
  auto* f = static_cast<std::FILE*>(h);
  const off_t at = ::ftello(f);
  if (::fseeko(f, 0, SEEK_END) != 0) return 0;
  const off_t size = ::ftello(f);
  (void)::fseeko(f, at, SEEK_SET);
  return size < 0 ? 0 : toff_t(size);
}
// Zero means the file is not mapped, so libtiff goes through read_proc.
int map_proc(thandle_t, void**, toff_t*) { return 0; }
void unmap_proc(thandle_t, void*, toff_t) {}

// Keeps only the first message, cut to 255 characters: later ones tend to be consequences of it.
// Returning 1 tells libtiff the message is dealt with, so its global handler does not print it as
// well.
int on_error(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto* first = static_cast<std::string*>(user);
  if (first->empty()) {
    char text[256];
    std::vsnprintf(text, sizeof text, format, args);
    *first = text;
  }
  return 1;
}
int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
  void operator()(TIFF* t) const { TIFFClose(t); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
  void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

// libtiff gives no error code for a short file, so its wording decides. The search is
// case-sensitive: "Read error at scanline 4" counts as truncated.
bool looks_truncated(const std::string& message) {
  for (const char* word : {"Read error", "Cannot read", "Seek error", "Not enough data", "end of file", "past end"})
    if (message.find(word) != std::string::npos) return true;
  return false;
}

// The tags of one directory that choose the decoding path. A field keeps the default given here
// when its tag is absent and libtiff has no default of its own.
struct Page {
  std::uint32_t width = 0, height = 0;
  std::uint16_t bits = 1, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  std::uint16_t sample_format = SAMPLEFORMAT_UINT, ink_set = INKSET_CMYK;
  std::uint16_t extra_count = 0;
  std::uint16_t first_extra = EXTRASAMPLE_UNSPECIFIED;
};

// Reads whichever directory is current, so it has to be called again after each switch of
// directory.
Page read_page(TIFF* tif) {
  Page p;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &p.width);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &p.height);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &p.bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &p.samples);
  // Without a photometric tag the sample count decides: 3 or more is taken as RGB, fewer as grey
  // with 0 as black.
  if (TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &p.photometric) == 0)
    p.photometric = p.samples >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &p.planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &p.sample_format);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &p.ink_set);
  // The array belongs to libtiff and goes with the directory, so its first value is copied out.
  std::uint16_t* extra = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &p.extra_count, &extra) != 0 && p.extra_count > 0 && extra != nullptr)
    p.first_extra = extra[0];
  return p;
}

// For the reported facts only; direct_format decides how the samples are decoded. Kinds not
// listed, YCbCr among them, are reported as RGB.
ColourType colour_of(const Page& p) {
  switch (p.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE: return ColourType::Gray;
    case PHOTOMETRIC_PALETTE: return ColourType::Palette;
    case PHOTOMETRIC_SEPARATED: return ColourType::Cmyk;
    default: break;
  }
  return ColourType::Rgb;
}

bool alpha_of(const Page& p) {
  return p.extra_count > 0 && (p.first_extra == EXTRASAMPLE_ASSOCALPHA || p.first_extra == EXTRASAMPLE_UNASSALPHA);
}

// Returns a copy because libtiff's string lasts only as long as its directory is current. A
// missing tag gives an empty string, and trailing padding spaces are dropped.
std::string text_field(TIFF* tif, ttag_t tag) {
  char* text = nullptr;
  if (TIFFGetField(tif, tag, &text) == 0 || text == nullptr) return {};
  std::string s(text);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// A rational EXIF field, which libtiff hands out as a float or a double as its field table says.
double rational_field(TIFF* tif, ttag_t tag) {
  const TIFFField* field = TIFFFieldWithTag(tif, tag);
  if (field == nullptr) return 0;
  // The variable must match the size libtiff writes: a double stored through a pointer to a float
  // would overrun it. Missing, zero, negative and NaN values all come back as 0.
  if (TIFFFieldSetGetSize(field) == 8) {
    double v = 0;
    return TIFFGetField(tif, tag, &v) != 0 && v > 0 ? v : 0;
  }
  float v = 0;
  return TIFFGetField(tif, tag, &v) != 0 && v > 0 ? v : 0;
}

// The camera's facts: make, model and date in the first directory, the rest in its EXIF directory. Leaves the
// first directory current.
PictureMetadata tiff_metadata(TIFF* tif) {
  PictureMetadata m;
  // Reading the EXIF directory makes it the current one, so the way back is noted first.
  const toff_t first = TIFFCurrentDirOffset(tif);
  m.camera_make = text_field(tif, TIFFTAG_MAKE);
  m.camera_model = text_field(tif, TIFFTAG_MODEL);
  m.taken = parse_exif_date(text_field(tif, TIFFTAG_DATETIME));
  toff_t gps = 0, exif = 0;
  // Only the presence of a GPS directory is noted; it is not opened.
  m.has_gps = TIFFGetField(tif, TIFFTAG_GPSIFD, &gps) != 0 && gps != 0;
  if (TIFFGetField(tif, TIFFTAG_EXIFIFD, &exif) != 0 && exif != 0 && TIFFReadEXIFDirectory(tif, exif) != 0) {
    // The time the picture was taken replaces the first directory's date, but only when it parses;
    // otherwise that date stays.
    if (const std::int64_t original = parse_exif_date(text_field(tif, EXIFTAG_DATETIMEORIGINAL)); original != 0)
      m.taken = original;
    m.exposure_seconds = rational_field(tif, EXIFTAG_EXPOSURETIME);
    m.f_number = rational_field(tif, EXIFTAG_FNUMBER);
    m.focal_length_mm = rational_field(tif, EXIFTAG_FOCALLENGTH);
    std::uint16_t count = 0;
    std::uint16_t* iso = nullptr;
    if (TIFFGetField(tif, EXIFTAG_ISOSPEEDRATINGS, &count, &iso) != 0 && count > 0 && iso != nullptr) m.iso = iso[0];
  }
  (void)TIFFSetSubDirectory(tif, first);
  return m;
}

// Called while the first page is current, so size, depth and resolution describe that page even
// when a reduced copy is decoded later.
void read_facts(TIFF* tif, const Page& p, DecodedPicture& out) {
  PictureFacts& f = out.facts;
  f.format = PictureFormat::Tiff;
  // The tag is unsigned 32-bit and the fact signed: a width of 3000000000 is reported as
  // 2147483647 instead of a negative number.
  f.width = static_cast<std::int32_t>(std::min<std::uint32_t>(p.width, INT32_MAX));
  f.height = static_cast<std::int32_t>(std::min<std::uint32_t>(p.height, INT32_MAX));
  f.colour = colour_of(p);
  // Bits per pixel, not per sample: 8 bits with 3 samples gives 24.
  f.bit_depth = static_cast<std::uint16_t>(p.bits * p.samples);
  f.has_alpha = alpha_of(p);
  float rx = 0, ry = 0;
  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  if (TIFFGetField(tif, TIFFTAG_XRESOLUTION, &rx) != 0 && TIFFGetField(tif, TIFFTAG_YRESOLUTION, &ry) != 0) {
    // Any unit other than centimetre or inch gives only an aspect, not a density, so the
    // resolution stays 0.
    f.res_x = unit == RESUNIT_CENTIMETER ? ppm_from_dpcm(rx) : unit == RESUNIT_INCH ? ppm_from_dpi(rx) : 0;
    f.res_y = unit == RESUNIT_CENTIMETER ? ppm_from_dpcm(ry) : unit == RESUNIT_INCH ? ppm_from_dpi(ry) : 0;
  }
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
  out.orientation = orientation >= 1 && orientation <= 8 ? orientation : 1;
  out.metadata = tiff_metadata(tif);
}

// The directory (by its offset) to decode: the first page or its smallest reduced copy that covers target.
toff_t choose_directory(TIFF* tif, Size target) {
  // The offset identifies the first page throughout; the search below moves the current directory
  // about, and the caller must set the one returned.
  const toff_t first = TIFFCurrentDirOffset(tif);
  toff_t best = first;
  std::uint64_t best_pixels = UINT64_MAX;
  // Weighs the current directory and returns false when it is not marked as a reduced image. For a
  // target of 200x150 and copies of 800x600, 400x300 and 100x75, the last is too small and 400x300
  // wins with 120000 pixels against 480000.
  auto consider = [&] {
    std::uint32_t type = 0;
    TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type);
    if ((type & FILETYPE_REDUCEDIMAGE) == 0) return false;
    const Page p = read_page(tif);
    const std::uint64_t pixels = std::uint64_t(p.width) * p.height;
    if (p.width >= std::uint32_t(target.width) && p.height >= std::uint32_t(target.height) && pixels < best_pixels) {
      best = TIFFCurrentDirOffset(tif);
      best_pixels = pixels;
    }
    return true;
  };
  // Copied before the first TIFFSetSubDirectory, because libtiff's array goes with the directory
  // it came from.
  std::vector<toff_t> sub_offsets;
  std::uint16_t sub_count = 0;
  toff_t* subs = nullptr;
  if (TIFFGetField(tif, TIFFTAG_SUBIFD, &sub_count, &subs) != 0 && subs != nullptr)
    sub_offsets.assign(subs, subs + std::min<int>(sub_count, kMaxReducedCopies));
  for (const toff_t offset : sub_offsets)
    if (TIFFSetSubDirectory(tif, offset) != 0) consider();
  // The walk along the main chain has to begin at the first page; from a SubIFD, TIFFReadDirectory
  // would follow that directory's own chain.
  if (TIFFSetSubDirectory(tif, first) == 0) return first;
  // Ends at the first directory not marked as reduced: that is another page, and copies after it
  // would be of that page.
  for (int i = 0; i < kMaxReducedCopies && TIFFReadDirectory(tif) != 0; ++i)
    if (!consider()) break;
  if (best == first) return first;
  // The reduced copy must hold the same picture: a copy with another aspect is not used.
  (void)TIFFSetSubDirectory(tif, first);
  const Page full = read_page(tif);
  (void)TIFFSetSubDirectory(tif, best);
  const Page reduced = read_page(tif);
  // For a 4000x3000 page the ratio is 1.333 and the tolerance 0.027: a 160x120 copy passes, a
  // 160x107 one (1.495) does not.
  const double a = double(full.width) / full.height, b = double(reduced.width) / reduced.height;
  return std::abs(a - b) <= 0.02 * a ? best : first;
}

// The layout for RowConverter, or nothing, which sends the page to decode_rgba. Separate planes go
// that way too, as the converter is fed whole interleaved rows, and so does grey with 0 as white.
std::optional<SampleFormat> direct_format(const Page& p) {
  if (p.planar != PLANARCONFIG_CONTIG || p.sample_format != SAMPLEFORMAT_UINT || (p.bits != 8 && p.bits != 16))
    return std::nullopt;
  int colours = 0;
  SampleLayout plain{}, with_alpha{};
  switch (p.photometric) {
    case PHOTOMETRIC_MINISBLACK: colours = 1, plain = SampleLayout::Gray, with_alpha = SampleLayout::GrayAlpha; break;
    case PHOTOMETRIC_RGB: colours = 3, plain = SampleLayout::Rgb, with_alpha = SampleLayout::Rgba; break;
    case PHOTOMETRIC_SEPARATED:
      // With another ink set the four samples need not be cyan, magenta, yellow and black.
      if (p.ink_set != INKSET_CMYK) return std::nullopt;
      colours = 4, plain = SampleLayout::Cmyk, with_alpha = SampleLayout::CmykAlpha;
      break;
    default: return std::nullopt;
  }
  // With RGB, 3 samples give Rgb, 4 give Rgba and 5 give nothing.
  if (p.samples == colours) return SampleFormat{plain, p.bits};
  if (p.samples == colours + 1) return SampleFormat{with_alpha, p.bits};
  return std::nullopt;
}

// Holds references to decode_tiff's locals, so it must not outlive them. message is the string
// on_error fills. bgra is one row, reused for each push, and is sized from page, which therefore
// has to be declared before it.
struct Decoder {
  TIFF* tif;
  const Page& page;
  std::string& message;
  AreaDownscaler& scaler;
  std::vector<std::uint8_t> bgra = std::vector<std::uint8_t>(std::size_t(page.width) * 4);
};

// libtiff's own message comes first, with the common truncation text in place of its wording when
// it points to a short file; otherwise is used only when libtiff said nothing.
Result<void> fail(const std::string& message, const char* otherwise) {
  return format_error("TIFF", message.empty() ? otherwise : looks_truncated(message) ? kTruncated : message);
}

Result<void> decode_samples(Decoder& d, SampleFormat format, std::span<const std::uint8_t> icc) {
  const RowConverter converter(format, icc);
  const bool premultiplied = d.page.first_extra == EXTRASAMPLE_ASSOCALPHA;
  const std::size_t row_bytes = converter.input_bytes(int(d.page.width));
  // Rows must come from top to bottom, each once, since the scaler takes them without a row
  // number.
  auto push = [&](const std::uint8_t* row) {
    converter.convert({row, row_bytes}, d.bgra, int(d.page.width));
    if (premultiplied) unpremultiply(d.bgra);
    d.scaler.push_row(d.bgra);
  };
  if (TIFFIsTiled(d.tif) == 0) {
    // The converter reads row_bytes from each row, so a shorter scanline would have it read past
    // the buffer.
    if (TIFFScanlineSize64(d.tif) < row_bytes) return fail(d.message, "the picture's rows do not add up");
    std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize64(d.tif)));
    for (std::uint32_t y = 0; y < d.page.height; ++y) {
      if (TIFFReadScanline(d.tif, row.data(), y, 0) < 0) return fail(d.message, "a row cannot be read");
      push(row.data());
    }
    return {};
  }
  std::uint32_t tw = 0, th = 0;
  TIFFGetField(d.tif, TIFFTAG_TILEWIDTH, &tw);
  TIFFGetField(d.tif, TIFFTAG_TILELENGTH, &th);
  const std::size_t pixel_bytes = row_bytes / d.page.width;
  const std::uint64_t tile_bytes = TIFFTileSize64(d.tif);
  // Checked in 64 bits before anything is allocated: a tile must hold all the pixels copied out of
  // it below, and neither buffer may pass the limit.
  if (tw == 0 || th == 0 || tile_bytes < std::uint64_t(tw) * th * pixel_bytes || tile_bytes > kMaxBandBytes ||
      std::uint64_t(row_bytes) * th > kMaxBandBytes)
    return fail(d.message, "the picture's tiles do not add up");
  // band is one row of tiles laid out as full picture rows, since the scaler needs whole rows. A
  // 1000-pixel RGB picture with 8-bit samples and 256-row tiles takes 3000 * 256 = 768000 bytes.
  std::vector<std::uint8_t> tile(tile_bytes), band(row_bytes * th);
  for (std::uint32_t y = 0; y < d.page.height; y += th) {
    for (std::uint32_t x = 0; x < d.page.width; x += tw) {
      if (TIFFReadTile(d.tif, tile.data(), x, y, 0, 0) < 0) return fail(d.message, "a tile cannot be read");
      // Tiles at the right edge are padded to full width. With 1000 pixels and 256-pixel tiles,
      // the one at x = 768 gives 232 columns.
      const std::size_t cols = std::min<std::uint32_t>(tw, d.page.width - x) * pixel_bytes;
      for (std::uint32_t r = 0; r < th; ++r)
        std::memcpy(&band[r * row_bytes + x * pixel_bytes], &tile[r * tw * pixel_bytes], cols);
    }
    // Leaves out the padding rows of the bottom tiles: with 600 rows and 256-row tiles, the band
    // at y = 512 pushes 88.
    for (std::uint32_t r = 0; r < th && y + r < d.page.height; ++r) push(&band[r * row_bytes]);
  }
  return {};
}

Result<void> decode_rgba(Decoder& d) {
  char emsg[1024] = "";
  TIFFRGBAImage img{};
  if (TIFFRGBAImageOK(d.tif, emsg) == 0 || TIFFRGBAImageBegin(&img, d.tif, 1, emsg) == 0)
    return fail(d.message, emsg[0] != '\0' ? emsg : "the picture's kind cannot be shown");
  // Rows as stored; orient() turns the thumbnail afterwards.
  img.req_orientation = img.orientation;
  std::uint32_t band = 0;
  if (TIFFIsTiled(d.tif) != 0) {
    TIFFGetField(d.tif, TIFFTAG_TILELENGTH, &band);
  } else {
    TIFFGetFieldDefaulted(d.tif, TIFFTAG_ROWSPERSTRIP, &band);
  }
  // A file without the tag gets libtiff's default of one huge strip, cut here to the page height.
  // The lower bound of 1 keeps the division below from dividing by zero.
  band = std::clamp<std::uint32_t>(band, 1, d.page.height);
  // Raised to at least 32 rows in whole strips, so that no strip is decoded for two bands: strips
  // of 10 rows give (32 + 9) / 10 * 10 = 40.
  if (band < kMinBandRows) band = std::min(d.page.height, (kMinBandRows + band - 1) / band * band);
  if (std::uint64_t(band) * d.page.width * 4 > kMaxBandBytes) {
    // img has no owner that ends it, so this return must do it by hand; the failures in the loop
    // break out to the call at the end instead.
    TIFFRGBAImageEnd(&img);
    return format_error("TIFF", kTooLarge);
  }
  std::vector<std::uint32_t> raster(std::size_t(band) * d.page.width);
  Result<void> result;
  for (std::uint32_t y = 0; y < d.page.height && result.ok(); y += band) {
    const std::uint32_t rows = std::min(band, d.page.height - y);
    // libtiff starts each band at this row of the page; raster is filled anew from its beginning.
    img.row_offset = static_cast<int>(y);
    img.col_offset = 0;
    if (TIFFRGBAImageGet(&img, raster.data(), d.page.width, rows) == 0) {
      result = fail(d.message, "the picture cannot be read");
      break;
    }
    for (std::uint32_t r = 0; r < rows; ++r) {
      const std::uint32_t* s = &raster[std::size_t(r) * d.page.width];
      for (std::uint32_t x = 0; x < d.page.width; ++x) {
        // The macros take the channels out of the packed value whatever the machine's byte order;
        // they are stored in the B, G, R, A order the scaler is given.
        d.bgra[x * 4 + 0] = std::uint8_t(TIFFGetB(s[x]));
        d.bgra[x * 4 + 1] = std::uint8_t(TIFFGetG(s[x]));
        d.bgra[x * 4 + 2] = std::uint8_t(TIFFGetR(s[x]));
        d.bgra[x * 4 + 3] = std::uint8_t(TIFFGetA(s[x]));
      }
      unpremultiply(d.bgra);  // libtiff's RGBA reader gives premultiplied alpha
      d.scaler.push_row(d.bgra);
    }
  }
  TIFFRGBAImageEnd(&img);
  return result;
}

// on_error keeps a pointer to message, so the string must outlive the handle returned; decode_tiff
// declares it first for that reason. The options can go as soon as the file is open.
Tiff open_tiff(std::FILE* file, std::string& message) {
  const std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryAlloc);
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, &message);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, nullptr);
  // The caller may have read from the file already, and a TIFF header is read from the start.
  std::rewind(file);
  return Tiff(TIFFClientOpenExt("picture", "rm", file, read_proc, write_proc, seek_proc, close_proc, size_proc,
                                map_proc, unmap_proc, options.get()));
}

// A camera's RAW file in TIFF form: a DNG, or a first directory that is a reduced preview of a camera's picture
// with the sensor data in a SubIFD (Nikon, Sony, Pentax and others).
bool is_camera_raw(TIFF* tif) {
  // Only the tag's presence matters; the version itself is not looked at.
  void* version = nullptr;
  if (TIFFGetField(tif, TIFFTAG_DNGVERSION, &version) != 0) return true;
  std::uint32_t type = 0;
  std::uint16_t subs = 0;
  toff_t* offsets = nullptr;
  char* make = nullptr;
  // All three signs are needed: an ordinary TIFF that keeps a thumbnail in a SubIFD has a
  // full-size first directory and is decoded here.
  return TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &type) != 0 && (type & FILETYPE_REDUCEDIMAGE) != 0 &&
         TIFFGetField(tif, TIFFTAG_SUBIFD, &subs, &offsets) != 0 && subs > 0 && TIFFGetField(tif, TIFFTAG_MAKE, &make) != 0;
}

}  // namespace

// Without a box only the facts are read and no pixels are decoded. With one, the directory is
// chosen, its rows go through the scaler, and the result is turned upright last.
Result<DecodedPicture> decode_tiff(std::FILE* file, const Size* box) {
  std::string message;
  const Tiff tif = open_tiff(file, message);
  if (!tif) return format_error("TIFF", message.empty() || looks_truncated(message) ? kTruncated : message);
  if (is_camera_raw(tif.get())) return decode_raw(file, box);
  DecodedPicture out;
  const Page first = read_page(tif.get());
  read_facts(tif.get(), first, out);
  if (box == nullptr) return out;
  if (beyond_pixel_cap(first.width, first.height)) return format_error("TIFF", kTooLarge);

  // Rows are scaled as they are stored, so the box is adapted to the stored orientation first.
  const Size target = fit_in_box({out.facts.width, out.facts.height}, stored_box(*box, out.orientation));
  (void)TIFFSetSubDirectory(tif.get(), choose_directory(tif.get(), target));
  // Read again because the current directory may now be a reduced copy with its own size and
  // sample layout, which also needs its own check against the cap.
  const Page page = read_page(tif.get());
  if (beyond_pixel_cap(page.width, page.height)) return format_error("TIFF", kTooLarge);
  out.decoded = {int(page.width), int(page.height)};
  AreaDownscaler scaler(out.decoded, target);
  Decoder d{tif.get(), page, message, scaler};
  std::uint32_t icc_size = 0;
  void* icc = nullptr;
  // The profile is the chosen directory's; without one the span passed on is empty.
  if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &icc_size, &icc) == 0) icc_size = 0;
  const auto format = direct_format(page);
  const auto decoded = format ? decode_samples(d, *format, {static_cast<const std::uint8_t*>(icc), icc_size})
                              : decode_rgba(d);
  if (!decoded) return decoded.error();
  out.thumbnail = orient(scaler.take(), out.orientation);
  return out;
}

}  // namespace host::codecs
