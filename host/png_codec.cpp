// PNG through libpng. Rows are expanded to 8-bit BGRA by libpng's own transformations and streamed into the
// downscaler; only interlaced pictures need the whole image in memory. libpng reports errors by jumping back
// to the setjmp here; the state it changes lives on the heap.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/codecs.h"
#include "host/downscale.h"

namespace host::codecs {
namespace {

constexpr std::uint32_t kMaxSide = 1u << 16;                   // larger pictures are refused
constexpr std::uint64_t kMaxInterlacedBytes = 1ull << 28;      // whole-image buffer for interlaced files
constexpr png_alloc_size_t kMaxLibraryAlloc = 16u << 20;  // any one allocation libpng makes

struct PngDecode {
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_infop end = nullptr;
  const Size* box = nullptr;
  std::string message;
  DecodedPicture out;
  std::optional<AreaDownscaler> scaler;
  std::vector<std::uint8_t> rows;  // one row, or every row for interlaced pictures
};

void on_error(png_structp png, png_const_charp message) {
  auto* d = static_cast<PngDecode*>(png_get_error_ptr(png));
  d->message = message != nullptr ? message : "unknown error";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// libpng allocates a text chunk's buffer at the length the file claims, before reading it: a few
// hundred bytes claiming 800 MB would get that much. Its own buffers (rows, zlib state, chunks of
// a real picture) stay far below the cap; a refused chunk is skipped with a warning.
png_voidp bounded_malloc(png_structp, png_alloc_size_t size) {
  return size <= kMaxLibraryAlloc ? std::malloc(size) : nullptr;
}
void library_free(png_structp, png_voidp p) { std::free(p); }

void read_texts(PngDecode& d, png_infop info) {
  png_textp text = nullptr;
  int count = 0;
  png_get_text(d.png, info, &text, &count);
  for (int i = 0; i < count; ++i) {
    d.out.texts.emplace_back(text[i].key != nullptr ? text[i].key : "",
                             text[i].text != nullptr ? std::string(text[i].text, text[i].text_length) : "");
  }
}

void read_facts(PngDecode& d) {
  png_uint_32 w = 0, h = 0;
  int depth = 0, type = 0, interlace = 0;
  png_get_IHDR(d.png, d.info, &w, &h, &depth, &type, &interlace, nullptr, nullptr);
  PictureFacts& f = d.out.facts;
  f.format = PictureFormat::Png;
  f.width = static_cast<std::int32_t>(w);
  f.height = static_cast<std::int32_t>(h);
  const int channels = png_get_channels(d.png, d.info);
  f.bit_depth = static_cast<std::uint16_t>(depth * channels);
  f.colour = type == PNG_COLOR_TYPE_PALETTE                   ? ColourType::Palette
             : (type & PNG_COLOR_MASK_COLOR) != 0             ? ColourType::Rgb
                                                               : ColourType::Gray;
  f.has_alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(d.png, d.info, PNG_INFO_tRNS) != 0;
  png_uint_32 rx = 0, ry = 0;
  int unit = 0;
  if (png_get_pHYs(d.png, d.info, &rx, &ry, &unit) != 0 && unit == PNG_RESOLUTION_METER) {
    f.res_x = rx <= 0x7FFFFFFF ? static_cast<std::int32_t>(rx) : 0;
    f.res_y = ry <= 0x7FFFFFFF ? static_cast<std::int32_t>(ry) : 0;
  }
  read_texts(d, d.info);
}

void set_bgra_output(PngDecode& d) {
  png_set_expand(d.png);  // palette to RGB, low grey depths to 8 bits, tRNS to alpha
  png_set_strip_16(d.png);
  png_set_gray_to_rgb(d.png);
  png_set_bgr(d.png);
  png_set_filler(d.png, 0xFF, PNG_FILLER_AFTER);  // opaque alpha where the picture has none
}

// Runs inside the setjmp frame of decode_png; holds no objects with destructors of its own.
void run(PngDecode& d, std::FILE* file) {
  png_init_io(d.png, file);
  png_set_user_limits(d.png, kMaxSide, kMaxSide);
  png_read_info(d.png, d.info);
  read_facts(d);
  if (d.box == nullptr) return;
  if (std::uint64_t(d.out.facts.width) * std::uint64_t(d.out.facts.height) > kMaxDecodePixels) png_error(d.png, kTooLarge);

  set_bgra_output(d);
  const int passes = png_set_interlace_handling(d.png);
  png_read_update_info(d.png, d.info);
  const PictureFacts& f = d.out.facts;
  const std::size_t stride = std::size_t(f.width) * 4;
  if (png_get_rowbytes(d.png, d.info) != stride) png_error(d.png, "unexpected row layout");
  d.out.decoded = {f.width, f.height};
  d.scaler.emplace(Size{f.width, f.height}, fit_in_box({f.width, f.height}, *d.box));
  if (passes == 1) {
    d.rows.resize(stride);
    for (int y = 0; y < f.height; ++y) {
      png_read_row(d.png, d.rows.data(), nullptr);
      d.scaler->push_row(d.rows);
    }
  } else {
    if (std::uint64_t(stride) * std::uint64_t(f.height) > kMaxInterlacedBytes) png_error(d.png, "picture too large");
    d.rows.resize(stride * std::size_t(f.height));
    for (int pass = 0; pass < passes; ++pass) {
      for (int y = 0; y < f.height; ++y) png_read_row(d.png, d.rows.data() + stride * y, nullptr);
    }
    for (int y = 0; y < f.height; ++y) d.scaler->push_row({d.rows.data() + stride * y, stride});
  }
  png_read_end(d.png, d.end);
  read_texts(d, d.end);
  d.out.thumbnail = d.scaler->take();
}

}  // namespace

Result<DecodedPicture> decode_png(std::FILE* file, const Size* box) {
  const auto d = std::make_unique<PngDecode>();
  d->box = box;
  d->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, d.get(), on_error, on_warning, nullptr, bounded_malloc,
                                    library_free);
  if (d->png == nullptr) return Error{"PNG: out of memory"};
  d->info = png_create_info_struct(d->png);
  d->end = png_create_info_struct(d->png);
  if (d->info == nullptr || d->end == nullptr) {
    png_destroy_read_struct(&d->png, &d->info, &d->end);
    return Error{"PNG: out of memory"};
  }
  if (setjmp(png_jmpbuf(d->png)) != 0) {
    png_destroy_read_struct(&d->png, &d->info, &d->end);
    const bool truncated = std::feof(file) != 0;
    return Error{"PNG: " + (truncated ? std::string(kTruncated) : d->message)};
  }
  run(*d, file);
  png_destroy_read_struct(&d->png, &d->info, &d->end);
  return std::move(d->out);
}

}  // namespace host::codecs
