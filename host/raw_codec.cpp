// Camera RAW (the common makers' formats and DNG) through LibRaw. The preview the camera embedded is used when it
// covers the box (a JPEG through the JPEG decoder, or plain RGB); otherwise the sensor data is developed at
// half size (each 2 x 2 block of the mosaic one pixel) with the camera's white balance, in sRGB, exposure as
// shot. Either way the thumbnail is turned upright as the camera recorded.
#include <libraw/libraw.h>

#include <cstdio>
#include <memory>

#include "host/codecs.h"
#include "host/colour_convert.h"
#include "host/decode_support.h"

namespace host::codecs {
namespace {

constexpr unsigned kMaxRawMemoryMb = 1024;

struct MemoryFileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// LibRaw's flip (0 none, 3 half a turn, 5 a quarter anticlockwise, 6 a quarter clockwise) as an EXIF orientation.
int orientation_of(int flip) {
  switch (flip) {
    case 3: return 3;
    case 5: return 8;
    case 6: return 6;
    default: break;
  }
  return 1;
}

Error raw_error(int code) {
  if (code == LIBRAW_FILE_UNSUPPORTED) return format_error("RAW", "the camera's format is not supported");
  if (code == LIBRAW_UNSUFFICIENT_MEMORY || code == LIBRAW_TOO_BIG) return format_error("RAW", kTooLarge);
  if (code == LIBRAW_IO_ERROR) return format_error("RAW", kTruncated);
  return format_error("RAW", libraw_strerror(code));
}

bool preview_covers(const LibRaw& raw, Size target) {
  const libraw_thumbnail_t& t = raw.imgdata.thumbnail;
  return t.twidth >= target.width && t.theight >= target.height;
}

// The embedded preview; nothing when it cannot be read.
std::optional<Bitmap> preview(LibRaw& raw, Size target) {
  const libraw_thumbnail_t& t = raw.imgdata.thumbnail;
  if (raw.unpack_thumb() != LIBRAW_SUCCESS || t.thumb == nullptr || t.tlength == 0) return std::nullopt;
  if (t.tformat == LIBRAW_THUMBNAIL_JPEG) {
    const std::unique_ptr<std::FILE, MemoryFileClose> memory(fmemopen(t.thumb, t.tlength, "rb"));
    if (!memory) return std::nullopt;
    auto jpeg = decode_jpeg(memory.get(), &target);
    if (!jpeg || jpeg->thumbnail.empty()) return std::nullopt;
    return std::move(jpeg->thumbnail);
  }
  if (t.tformat == LIBRAW_THUMBNAIL_BITMAP && t.tcolors == 3 && std::size_t(t.twidth) * t.theight * 3 <= t.tlength) {
    const RowConverter rgb({SampleLayout::Rgb, 8}, {});
    const Size size{t.twidth, t.theight};
    return scale_samples({reinterpret_cast<const std::uint8_t*>(t.thumb), t.tlength}, std::size_t(t.twidth) * 3, size,
                         rgb, fit_in_box(size, target));
  }
  return std::nullopt;
}

struct ImageFree {
  void operator()(libraw_processed_image_t* i) const { LibRaw::dcraw_clear_mem(i); }
};

Result<Bitmap> develop(LibRaw& raw, Size box) {
  libraw_output_params_t& p = raw.imgdata.params;
  p.half_size = 1;
  p.use_camera_wb = 1;
  p.output_color = 1;  // sRGB
  p.output_bps = 8;
  p.no_auto_bright = 1;
  p.gamm[0] = 1 / 2.4;
  p.gamm[1] = 12.92;
  if (const int code = raw.unpack(); code != LIBRAW_SUCCESS) return raw_error(code);
  if (const int code = raw.dcraw_process(); code != LIBRAW_SUCCESS) return raw_error(code);
  int code = LIBRAW_SUCCESS;
  const std::unique_ptr<libraw_processed_image_t, ImageFree> image(raw.dcraw_make_mem_image(&code));
  if (!image || code != LIBRAW_SUCCESS) return raw_error(code);
  if (image->type != LIBRAW_IMAGE_BITMAP || image->colors != 3 || image->bits != 8)
    return format_error("RAW", "the developed picture is of an unexpected kind");
  const Size size{image->width, image->height};
  const RowConverter rgb({SampleLayout::Rgb, 8}, {});
  // The developed picture is already turned upright.
  return scale_samples({image->data, image->data_size}, std::size_t(size.width) * 3, size, rgb, fit_in_box(size, box));
}

}  // namespace

Result<DecodedPicture> decode_raw(std::FILE* file, const Size* box) {
  auto data = read_whole_file(file, "RAW");
  if (!data) return data.error();
  const auto raw = std::make_unique<LibRaw>(LIBRAW_OPIONS_NO_DATAERR_CALLBACK);
  raw->imgdata.params.max_raw_memory_mb = kMaxRawMemoryMb;
  if (const int code = raw->open_buffer(data->data(), data->size()); code != LIBRAW_SUCCESS) return raw_error(code);
  const libraw_image_sizes_t& s = raw->imgdata.sizes;
  DecodedPicture out;
  PictureFacts& f = out.facts;
  f.format = PictureFormat::Raw;
  f.width = s.width;
  f.height = s.height;
  f.colour = ColourType::Rgb;
  f.bit_depth = 48;  // developed at 16 bits a channel
  out.orientation = orientation_of(s.flip);
  const libraw_imgother_t& o = raw->imgdata.other;
  out.metadata.taken = o.timestamp > 0 ? std::int64_t(o.timestamp) : 0;
  out.metadata.camera_make = raw->imgdata.idata.make;
  out.metadata.camera_model = raw->imgdata.idata.model;
  out.metadata.exposure_seconds = o.shutter > 0 ? o.shutter : 0;
  out.metadata.f_number = o.aperture > 0 ? o.aperture : 0;
  out.metadata.iso = o.iso_speed > 0 && o.iso_speed < 1e7f ? std::int32_t(o.iso_speed) : 0;
  out.metadata.focal_length_mm = o.focal_len > 0 ? o.focal_len : 0;
  out.metadata.has_gps = o.parsed_gps.gpsparsed != 0;
  if (box == nullptr) return out;
  if (beyond_pixel_cap(f.width, f.height)) return format_error("RAW", kTooLarge);

  const Size stored = stored_box(*box, out.orientation);
  const Size target = fit_in_box({f.width, f.height}, stored);
  if (preview_covers(*raw, target)) {
    if (auto shown = preview(*raw, target)) {
      out.decoded = {raw->imgdata.thumbnail.twidth, raw->imgdata.thumbnail.theight};
      out.thumbnail = orient(std::move(*shown), out.orientation);
      return out;
    }
    // A preview that cannot be read (pointing outside the file, say) leaves LibRaw unable to go on: start again.
    raw->recycle();
    if (const int code = raw->open_buffer(data->data(), data->size()); code != LIBRAW_SUCCESS) return raw_error(code);
  }
  out.decoded = {(f.width + 1) / 2, (f.height + 1) / 2};
  auto developed = develop(*raw, *box);
  if (!developed) return developed.error();
  out.thumbnail = std::move(*developed);
  return out;
}

}  // namespace host::codecs
