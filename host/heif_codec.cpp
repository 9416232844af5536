// HEIF/HEIC and AVIF through libheif, with the HEVC and AV1 decoders it is built with: the primary image, or
// its thumbnail item when that still covers the box. libheif turns the picture as the file says (rotation and
// mirroring), so the thumbnail comes out upright; the facts are of the picture as shown. An ICC profile in the
// file is applied to the decoded pixels.
#include <libheif/heif.h>

#include <cmath>
#include <memory>
#include <vector>

#include "host/codecs.h"
#include "host/colour_convert.h"
#include "host/decode_support.h"
#include "host/exif.h"

namespace host::codecs {
namespace {

struct ContextFree {
  void operator()(heif_context* c) const { heif_context_free(c); }
};
struct HandleRelease {
  void operator()(heif_image_handle* h) const { heif_image_handle_release(h); }
};
struct ImageRelease {
  void operator()(heif_image* i) const { heif_image_release(i); }
};
struct OptionsFree {
  void operator()(heif_decoding_options* o) const { heif_decoding_options_free(o); }
};
using Handle = std::unique_ptr<heif_image_handle, HandleRelease>;

constexpr int kMaxThumbnailItems = 16;
constexpr std::size_t kMaxExifBytes = 1u << 20;

const char* name_of(PictureFormat format) { return format == PictureFormat::Avif ? "AVIF" : "HEIF"; }

Error heif_failure(PictureFormat format, const heif_error& e) {
  if (e.subcode == heif_suberror_End_of_data) return format_error(name_of(format), kTruncated);
  if (e.code == heif_error_Memory_allocation_error || e.subcode == heif_suberror_Security_limit_exceeded)
    return format_error(name_of(format), kTooLarge);
  return format_error(name_of(format), e.message != nullptr && e.message[0] != '\0' ? e.message : "the file is damaged");
}

// The thumbnail item that is the smallest still covering target, if any.
Handle covering_thumbnail(heif_image_handle* primary, Size target) {
  heif_item_id ids[kMaxThumbnailItems];
  const int count = heif_image_handle_get_list_of_thumbnail_IDs(primary, ids, kMaxThumbnailItems);
  Handle best;
  for (int i = 0; i < count; ++i) {
    heif_image_handle* raw = nullptr;
    if (heif_image_handle_get_thumbnail(primary, ids[i], &raw).code != heif_error_Ok) continue;
    Handle thumb(raw);
    const int w = heif_image_handle_get_width(raw), h = heif_image_handle_get_height(raw);
    if (w < target.width || h < target.height) continue;
    if (!best || std::int64_t(w) * h < std::int64_t(heif_image_handle_get_width(best.get())) *
                                           heif_image_handle_get_height(best.get()))
      best = std::move(thumb);
  }
  return best;
}

std::vector<std::uint8_t> icc_profile(const heif_image_handle* handle) {
  const auto type = heif_image_handle_get_color_profile_type(handle);
  if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
  std::vector<std::uint8_t> icc(heif_image_handle_get_raw_color_profile_size(handle));
  if (icc.empty() || heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) return {};
  return icc;
}

// The camera's facts from the picture's Exif item (which starts with the offset of its TIFF header).
PictureMetadata heif_metadata(const heif_image_handle* handle) {
  heif_item_id id = 0;
  if (heif_image_handle_get_list_of_metadata_block_IDs(handle, "Exif", &id, 1) < 1) return {};
  const std::size_t size = heif_image_handle_get_metadata_size(handle, id);
  if (size < 4 || size > kMaxExifBytes) return {};
  std::vector<std::uint8_t> block(size);
  if (heif_image_handle_get_metadata(handle, id, block.data()).code != heif_error_Ok) return {};
  const std::size_t offset = std::size_t(block[0]) << 24 | std::size_t(block[1]) << 16 | std::size_t(block[2]) << 8 | block[3];
  if (offset > size - 4) return {};
  return read_exif(std::span(block).subspan(4 + offset)).metadata;
}

}  // namespace

Result<DecodedPicture> decode_heif(std::FILE* file, const Size* box, PictureFormat format) {
  auto data = read_whole_file(file, name_of(format));
  if (!data) return data.error();
  const std::unique_ptr<heif_context, ContextFree> context(heif_context_alloc());
  // libheif refuses images above width * width pixels before it allocates them.
  heif_context_set_maximum_image_size_limit(context.get(), int(std::sqrt(double(kMaxDecodePixels))));
  heif_error e = heif_context_read_from_memory_without_copy(context.get(), data->data(), data->size(), nullptr);
  if (e.code != heif_error_Ok) return heif_failure(format, e);
  heif_image_handle* raw = nullptr;
  e = heif_context_get_primary_image_handle(context.get(), &raw);
  if (e.code != heif_error_Ok) return heif_failure(format, e);
  const Handle primary(raw);

  DecodedPicture out;
  PictureFacts& f = out.facts;
  f.format = format;
  f.width = heif_image_handle_get_width(raw);
  f.height = heif_image_handle_get_height(raw);
  f.colour = ColourType::Rgb;
  f.has_alpha = heif_image_handle_has_alpha_channel(raw) != 0;
  const int bits = std::max(heif_image_handle_get_luma_bits_per_pixel(raw), 1);
  f.bit_depth = static_cast<std::uint16_t>(bits * (f.has_alpha ? 4 : 3));
  // The picture is turned by libheif as its own properties say; an EXIF orientation is not applied again.
  out.metadata = heif_metadata(raw);
  if (box == nullptr) return out;
  if (beyond_pixel_cap(f.width, f.height)) return format_error(name_of(format), kTooLarge);

  const Size target = fit_in_box({f.width, f.height}, *box);
  const Handle thumbnail = covering_thumbnail(raw, target);
  heif_image_handle* chosen = thumbnail ? thumbnail.get() : raw;
  const std::unique_ptr<heif_decoding_options, OptionsFree> options(heif_decoding_options_alloc());
  options->convert_hdr_to_8bit = 1;
  heif_image* decoded_raw = nullptr;
  e = heif_decode_image(chosen, &decoded_raw, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, options.get());
  if (e.code != heif_error_Ok) return heif_failure(format, e);
  const std::unique_ptr<heif_image, ImageRelease> image(decoded_raw);
  int stride = 0;
  const std::uint8_t* pixels = heif_image_get_plane_readonly(decoded_raw, heif_channel_interleaved, &stride);
  const Size size{heif_image_get_width(decoded_raw, heif_channel_interleaved),
                  heif_image_get_height(decoded_raw, heif_channel_interleaved)};
  if (pixels == nullptr || stride < size.width * 4 || size.width <= 0 || size.height <= 0)
    return format_error(name_of(format), "the picture cannot be decoded");
  out.decoded = size;
  const std::span<const std::uint8_t> plane{pixels, std::size_t(stride) * std::size_t(size.height)};
  const RowConverter converter({SampleLayout::Rgba, 8}, icc_profile(raw));
  out.thumbnail = scale_samples(plane, std::size_t(stride), size, converter, target);
  return out;
}

}  // namespace host::codecs
