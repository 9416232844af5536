// JPEG XL through libjxl: the first frame, turned upright by the decoder as the file says. Pixels come as 8-bit
// RGBA (grey and alpha for grey pictures); a lossy picture is asked for in sRGB, any other colour space is
// converted through its ICC profile. The decoder's memory is counted, so a hostile header cannot make it take
// more than a bounded amount.
#include <jxl/decode.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "host/codecs.h"
#include "host/colour_convert.h"
#include "host/decode_support.h"
#include "host/exif.h"

namespace host::codecs {
namespace {

constexpr std::size_t kMaxDecoderBytes = std::size_t(3) << 30;
constexpr std::size_t kExifChunk = 4096;
constexpr std::size_t kMaxExifBytes = 1u << 20;

struct Budget {
  std::size_t used = 0;
};

// Every block carries its size in front, so that freeing it can give the budget back.
constexpr std::size_t kHeader = 16;
void* counted_alloc(void* opaque, std::size_t size) {
  auto* budget = static_cast<Budget*>(opaque);
  if (size > kMaxDecoderBytes - budget->used) return nullptr;
  auto* block = static_cast<std::uint8_t*>(std::malloc(size + kHeader));
  if (block == nullptr) return nullptr;
  std::memcpy(block, &size, sizeof size);
  budget->used += size;
  return block + kHeader;
}
void counted_free(void* opaque, void* address) {
  if (address == nullptr) return;
  auto* block = static_cast<std::uint8_t*>(address) - kHeader;
  std::size_t size = 0;
  std::memcpy(&size, block, sizeof size);
  static_cast<Budget*>(opaque)->used -= size;
  std::free(block);
}

struct DecoderFree {
  void operator()(JxlDecoder* d) const { JxlDecoderDestroy(d); }
};

bool is_srgb(const JxlColorEncoding& c) {
  return (c.color_space == JXL_COLOR_SPACE_RGB || c.color_space == JXL_COLOR_SPACE_GRAY) &&
         c.white_point == JXL_WHITE_POINT_D65 && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
         (c.color_space == JXL_COLOR_SPACE_GRAY || c.primaries == JXL_PRIMARIES_SRGB);
}

// The profile of the decoded pixels when they are not sRGB already; empty for sRGB.
std::vector<std::uint8_t> data_profile(JxlDecoder* dec) {
  JxlColorEncoding encoding{};
  if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) == JXL_DEC_SUCCESS &&
      is_srgb(encoding))
    return {};
  std::size_t size = 0;
  if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS) return {};
  std::vector<std::uint8_t> icc(size);
  if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(), size) != JXL_DEC_SUCCESS)
    return {};
  return icc;
}

struct Decode {
  JxlBasicInfo info{};
  JxlPixelFormat pixel{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
  std::vector<std::uint8_t> icc;
  std::vector<std::uint8_t> pixels;
  Size size;
  std::vector<std::uint8_t> exif;  // the Exif box, while and after it is read
  bool in_exif = false;
};

// The Exif box is complete once the decoder moves on: what it left unused is cut off.
void finish_exif(JxlDecoder* dec, Decode& d) {
  if (!d.in_exif) return;
  d.exif.resize(d.exif.size() - std::min(d.exif.size(), JxlDecoderReleaseBoxBuffer(dec)));
  d.in_exif = false;
}

void start_box(JxlDecoder* dec, Decode& d) {
  finish_exif(dec, d);
  JxlBoxType type{};
  if (!d.exif.empty() || JxlDecoderGetBoxType(dec, type, JXL_TRUE) != JXL_DEC_SUCCESS || std::memcmp(type, "Exif", 4) != 0)
    return;
  d.exif.resize(kExifChunk);
  d.in_exif = JxlDecoderSetBoxBuffer(dec, d.exif.data(), d.exif.size()) == JXL_DEC_SUCCESS;
  if (!d.in_exif) d.exif.clear();
}

void grow_exif(JxlDecoder* dec, Decode& d) {
  const std::size_t used = d.exif.size() - std::min(d.exif.size(), JxlDecoderReleaseBoxBuffer(dec));
  if (d.exif.size() >= kMaxExifBytes) {  // no real Exif block is this large: left out
    d.exif.clear();
    d.in_exif = false;
    return;
  }
  d.exif.resize(d.exif.size() * 2);
  if (JxlDecoderSetBoxBuffer(dec, d.exif.data() + used, d.exif.size() - used) != JXL_DEC_SUCCESS) d.exif.clear(), d.in_exif = false;
}

// The camera's facts from the Exif box (which starts with the offset of its TIFF header).
PictureMetadata exif_metadata(const std::vector<std::uint8_t>& box) {
  if (box.size() < 4) return {};
  const std::size_t offset = std::size_t(box[0]) << 24 | std::size_t(box[1]) << 16 | std::size_t(box[2]) << 8 | box[3];
  if (offset > box.size() - 4) return {};
  return read_exif(std::span(box).subspan(4 + offset)).metadata;
}

Result<void> run(JxlDecoder* dec, const Size* box, DecodedPicture& out, Decode& d) {
  for (;;) {
    const JxlDecoderStatus status = JxlDecoderProcessInput(dec);
    if (status != JXL_DEC_BOX_NEED_MORE_OUTPUT && status != JXL_DEC_BOX) finish_exif(dec, d);
    switch (status) {
      case JXL_DEC_ERROR: return format_error("JPEG XL", "the file is damaged");
      case JXL_DEC_NEED_MORE_INPUT: return format_error("JPEG XL", kTruncated);
      case JXL_DEC_BASIC_INFO: {
        if (JxlDecoderGetBasicInfo(dec, &d.info) != JXL_DEC_SUCCESS) return format_error("JPEG XL", "the file is damaged");
        PictureFacts& f = out.facts;
        f.format = PictureFormat::Jxl;
        f.width = static_cast<std::int32_t>(std::min<std::uint32_t>(d.info.xsize, INT32_MAX));
        f.height = static_cast<std::int32_t>(std::min<std::uint32_t>(d.info.ysize, INT32_MAX));
        f.colour = d.info.num_color_channels == 1 ? ColourType::Gray : ColourType::Rgb;
        f.has_alpha = d.info.alpha_bits > 0;
        f.bit_depth = static_cast<std::uint16_t>(d.info.bits_per_sample * d.info.num_color_channels + d.info.alpha_bits);
        if (box == nullptr) return {};
        if (beyond_pixel_cap(d.info.xsize, d.info.ysize)) return format_error("JPEG XL", kTooLarge);
        d.pixel.num_channels = d.info.num_color_channels == 1 ? 2 : 4;
        break;
      }
      case JXL_DEC_COLOR_ENCODING: {
        if (d.info.uses_original_profile == JXL_FALSE) {
          JxlColorEncoding srgb{};
          srgb.color_space = d.info.num_color_channels == 1 ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
          srgb.white_point = JXL_WHITE_POINT_D65;
          srgb.primaries = JXL_PRIMARIES_SRGB;
          srgb.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
          srgb.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
          (void)JxlDecoderSetPreferredColorProfile(dec, &srgb);
        }
        d.icc = data_profile(dec);
        break;
      }
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        std::size_t bytes = 0;
        if (JxlDecoderImageOutBufferSize(dec, &d.pixel, &bytes) != JXL_DEC_SUCCESS)
          return format_error("JPEG XL", "the file is damaged");
        // Turned upright by the decoder: orientations 5 to 8 swap the sides.
        const bool swap = d.info.orientation >= JXL_ORIENT_TRANSPOSE;
        d.size = swap ? Size{int(d.info.ysize), int(d.info.xsize)} : Size{int(d.info.xsize), int(d.info.ysize)};
        if (bytes != std::size_t(d.size.width) * std::size_t(d.size.height) * d.pixel.num_channels)
          return format_error("JPEG XL", "the file is damaged");
        d.pixels.resize(bytes);
        if (JxlDecoderSetImageOutBuffer(dec, &d.pixel, d.pixels.data(), bytes) != JXL_DEC_SUCCESS)
          return format_error("JPEG XL", "the file is damaged");
        break;
      }
      case JXL_DEC_BOX: start_box(dec, d); break;
      case JXL_DEC_BOX_NEED_MORE_OUTPUT: grow_exif(dec, d); break;
      case JXL_DEC_FULL_IMAGE:
      case JXL_DEC_SUCCESS: return {};
      default: break;
    }
  }
}

}  // namespace

Result<DecodedPicture> decode_jxl(std::FILE* file, const Size* box) {
  auto data = read_whole_file(file, "JPEG XL");
  if (!data) return data.error();
  Budget budget;
  const JxlMemoryManager memory{&budget, counted_alloc, counted_free};
  const std::unique_ptr<JxlDecoder, DecoderFree> dec(JxlDecoderCreate(&memory));
  if (!dec) return format_error("JPEG XL", "the decoder cannot start");
  const int events =
      JXL_DEC_BASIC_INFO | (box != nullptr ? JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE | JXL_DEC_BOX : 0);
  if (JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(dec.get(), data->data(), data->size()) != JXL_DEC_SUCCESS)
    return format_error("JPEG XL", "the decoder cannot start");
  JxlDecoderCloseInput(dec.get());
  (void)JxlDecoderSetDecompressBoxes(dec.get(), JXL_TRUE);  // Exif may be stored brotli-compressed
  DecodedPicture out;
  Decode d;
  if (auto done = run(dec.get(), box, out, d); !done) return done.error();
  if (box == nullptr) return out;
  if (d.pixels.empty()) return format_error("JPEG XL", "the file holds no picture");
  out.metadata = exif_metadata(d.exif);
  out.decoded = d.size;
  const Size target = fit_in_box(d.size, *box);
  const bool grey = d.pixel.num_channels == 2;
  const RowConverter converter({grey ? SampleLayout::GrayAlpha : SampleLayout::Rgba, 8}, d.icc);
  out.thumbnail = scale_samples(d.pixels, std::size_t(d.size.width) * d.pixel.num_channels, d.size, converter, target);
  return out;
}

}  // namespace host::codecs
