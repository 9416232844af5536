// JPEG through libjpeg-turbo. Thumbnails use DCT scaling: the decoder produces the smallest n/8 reduction
// that still covers the box, so the full image is never decoded. The file is read into memory for them (the
// decoder's fast path needs its input in long runs), and a progressive file's AC scans of components decoded
// at 1/8 are left out (jpeg_source.h). libjpeg reports errors through error_exit,
// which jumps back here; no C++ object with a destructor lives in the frames it jumps over.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// jpeglib.h expects size_t and FILE to be declared already.
#include <jerror.h>
#include <jpeglib.h>

#include "host/codecs.h"
#include "host/colour_convert.h"
#include "host/decode_support.h"
#include "host/downscale.h"
#include "host/exif.h"
#include "host/jpeg_source.h"

namespace host::codecs {
namespace {

struct JpegError {
  jpeg_error_mgr mgr{};
  std::jmp_buf jump{};
  char message[JMSG_LENGTH_MAX]{};
  bool truncated = false;
};

// Warnings that mean picture data was lost: the thumbnail would show garbage, so they end the decode.
bool is_data_loss(int code) {
  return code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC ||
         code == JWRN_HUFF_BAD_CODE || code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_PROGRESSION;
}

[[noreturn]] void on_error_exit(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

void on_emit_message(j_common_ptr cinfo, int level) {
  if (level >= 0) return;  // trace messages
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  const int code = cinfo->err->msg_code;
  ++cinfo->err->num_warnings;
  if (!is_data_loss(code)) return;
  err->truncated = code == JWRN_JPEG_EOF;
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}

struct JpegDecode {
  jpeg_decompress_struct cinfo{};
  JpegError err{};
  const Size* box = nullptr;
  std::optional<RangeSource> source;   // the file in memory; none: read through stdio
  std::span<const std::uint8_t> data;  // what source reads
  DecodedPicture out;
  std::optional<AreaDownscaler> scaler;
  std::vector<std::uint8_t> scanline;  // as libjpeg writes it
  std::optional<RowConverter> converter;  // for CMYK and pictures with a profile
  std::vector<std::uint8_t> bgra;      // converted rows
};

ColourType colour_of(J_COLOR_SPACE space, int components) {
  switch (space) {
    case JCS_GRAYSCALE: return ColourType::Gray;
    case JCS_YCbCr:
    case JCS_RGB: return ColourType::Rgb;
    case JCS_CMYK:
    case JCS_YCCK: return ColourType::Cmyk;
    default: break;
  }
  return components == 1 ? ColourType::Gray : components == 4 ? ColourType::Cmyk : ColourType::Rgb;
}

void read_markers(JpegDecode& d) {
  PictureFacts& f = d.out.facts;
  const jpeg_decompress_struct& c = d.cinfo;
  for (jpeg_saved_marker_ptr m = c.marker_list; m != nullptr; m = m->next) {
    // The first APP1 block that is EXIF is the picture's; others (XMP and the like) are not EXIF.
    if (m->marker != JPEG_APP0 + 1 || m->data_length < 6 || std::memcmp(m->data, "Exif\0\0", 6) != 0) continue;
    const ExifFacts exif = read_exif({m->data, m->data_length});
    d.out.orientation = exif.orientation;
    d.out.metadata = exif.metadata;
    if (exif.resolution) {
      f.res_x = exif.resolution->x;
      f.res_y = exif.resolution->y;
    }
    break;
  }
  if (c.saw_JFIF_marker && (c.density_unit == 1 || c.density_unit == 2) && c.X_density > 0 && c.Y_density > 0) {
    f.res_x = c.density_unit == 1 ? ppm_from_dpi(c.X_density) : ppm_from_dpcm(c.X_density);
    f.res_y = c.density_unit == 1 ? ppm_from_dpi(c.Y_density) : ppm_from_dpcm(c.Y_density);
  }
}

// Smallest n of n/8 whose output still covers the target size.
unsigned scale_numerator(const jpeg_decompress_struct& c, Size target) {
  for (unsigned n = 1; n < 8; ++n) {
    const auto w = (std::uint64_t(c.image_width) * n + 7) / 8;
    const auto h = (std::uint64_t(c.image_height) * n + 7) / 8;
    if (w >= std::uint64_t(target.width) && h >= std::uint64_t(target.height)) return n;
  }
  return 8;
}

// Decoded rows go through a converter for CMYK and for pictures with an ICC profile; the others come out of
// libjpeg as BGRA already.
void choose_output(JpegDecode& d) {
  const bool cmyk = d.out.facts.colour == ColourType::Cmyk;
  const bool grey = d.out.facts.colour == ColourType::Gray;
  JOCTET* icc = nullptr;
  unsigned icc_size = 0;
  if (jpeg_read_icc_profile(&d.cinfo, &icc, &icc_size) == FALSE) icc = nullptr, icc_size = 0;
  // Adobe writes CMYK inverted (0 = full ink); that is what nearly every CMYK JPEG holds.
  const SampleFormat format{cmyk ? SampleLayout::Cmyk : grey ? SampleLayout::Gray : SampleLayout::Rgb, 8,
                            cmyk && d.cinfo.saw_Adobe_marker != FALSE};
  d.converter.emplace(format, std::span<const std::uint8_t>(icc, icc_size));
  std::free(icc);
  if (!cmyk && !d.converter->uses_profile()) {
    d.converter.reset();
    d.cinfo.out_color_space = JCS_EXT_BGRA;
  } else {
    d.cinfo.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  }
}

// In a progressive file, the AC scans of the components decoded at 1/8 (their pixels are their DC values) are
// not handed to the decoder. Called once the scale is set and the first scan's header was read.
void drop_unused_scans(JpegDecode& d) {
  if (!d.source || d.cinfo.progressive_mode == FALSE) return;
  jpeg_calc_output_dimensions(&d.cinfo);
  std::vector<int> dc_only;
  for (int c = 0; c < d.cinfo.num_components; ++c) {
    if (d.cinfo.comp_info[c].DCT_scaled_size == 1) dc_only.push_back(d.cinfo.comp_info[c].component_id);
  }
  if (dc_only.empty()) return;
  d.source->replace_rest(ranges_without_ac_scans(d.data, d.source->position(), [&dc_only](int id) {
    return std::find(dc_only.begin(), dc_only.end(), id) != dc_only.end();
  }));
  // What smoothing would estimate are AC coefficients, which a 1/8 scale does not use.
  d.cinfo.do_block_smoothing = FALSE;
}

// Runs inside the setjmp frame of decode_jpeg; holds no objects with destructors of its own.
void run(JpegDecode& d) {
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_save_markers(&d.cinfo, JPEG_APP0 + 2, 0xFFFF);  // ICC profile
  jpeg_read_header(&d.cinfo, TRUE);
  PictureFacts& f = d.out.facts;
  f.format = PictureFormat::Jpeg;
  f.width = static_cast<std::int32_t>(d.cinfo.image_width);
  f.height = static_cast<std::int32_t>(d.cinfo.image_height);
  f.colour = colour_of(d.cinfo.jpeg_color_space, d.cinfo.num_components);
  f.bit_depth = static_cast<std::uint16_t>(d.cinfo.num_components * d.cinfo.data_precision);
  read_markers(d);
  if (d.box == nullptr) return;
  if (std::uint64_t(f.width) * std::uint64_t(f.height) > kMaxDecodePixels) {
    std::snprintf(d.err.message, sizeof d.err.message, "%s", kTooLarge);
    std::longjmp(d.err.jump, 1);
  }

  const Size target = fit_in_box({f.width, f.height}, stored_box(*d.box, d.out.orientation));
  choose_output(d);
  d.cinfo.scale_num = scale_numerator(d.cinfo, target);
  d.cinfo.scale_denom = 8;
  d.cinfo.dct_method = JDCT_ISLOW;
  d.cinfo.do_fancy_upsampling = d.cinfo.scale_num == 8 ? TRUE : FALSE;
  drop_unused_scans(d);
  jpeg_start_decompress(&d.cinfo);

  const Size decoded{int(d.cinfo.output_width), int(d.cinfo.output_height)};
  d.out.decoded = decoded;
  d.scaler.emplace(decoded, target);
  d.scanline.resize(std::size_t(d.cinfo.output_width) * d.cinfo.output_components);
  if (d.converter) d.bgra.resize(std::size_t(d.cinfo.output_width) * 4);
  while (d.cinfo.output_scanline < d.cinfo.output_height) {
    JSAMPROW row = d.scanline.data();
    if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) break;
    if (d.converter) {
      d.converter->convert(d.scanline, d.bgra, int(d.cinfo.output_width));
      d.scaler->push_row(d.bgra);
    } else {
      d.scaler->push_row(d.scanline);
    }
  }
  jpeg_finish_decompress(&d.cinfo);
  d.out.thumbnail = orient(d.scaler->take(), d.out.orientation);
}

}  // namespace

Result<DecodedPicture> decode_jpeg(std::FILE* file, const Size* box, JpegInput input) {
  // On the heap, so that what the decoder changed before a jump is still there after it.
  const auto d = std::make_unique<JpegDecode>();
  d->box = box;
  // Facts need the headers only; a file too large to hold is decoded through stdio.
  std::vector<std::uint8_t> whole;
  if (box != nullptr && input == JpegInput::Memory) {
    if (auto read = read_whole_file(file, "JPEG"); read) whole = std::move(*read);
    std::rewind(file);
  }
  d->cinfo.err = jpeg_std_error(&d->err.mgr);
  d->err.mgr.error_exit = on_error_exit;
  d->err.mgr.emit_message = on_emit_message;
  if (setjmp(d->err.jump) != 0) {
    jpeg_destroy_decompress(&d->cinfo);
    // The source reports running out of data as a warning, which on_emit_message turned into this.
    return Error{std::string("JPEG: ") + (d->err.truncated ? kTruncated : d->err.message)};
  }
  jpeg_create_decompress(&d->cinfo);
  // Progressive pictures keep all coefficients in memory; a hostile header must not take all of it.
  d->cinfo.mem->max_memory_to_use = 512L * 1024 * 1024;
  if (!whole.empty()) {
    d->data = whole;
    d->source.emplace(d->data);
    d->source->attach(&d->cinfo);
  } else {
    jpeg_stdio_src(&d->cinfo, file);
  }
  run(*d);
  jpeg_destroy_decompress(&d->cinfo);
  return std::move(d->out);
}

}  // namespace host::codecs
