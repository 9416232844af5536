/*
 * Turns rows of decoded samples into 8-bit BGRA, either through an lcms2 transform or by plain
 * integer arithmetic. The RowConverter constructor settles which: it builds a transform only when
 * the profile opens and its colour space fits the sample layout, and otherwise returns early with
 * m_transform null. After that convert branches on this pointer for each row, so a converter
 * without a transform still gives pixels.
 */
#include "host/colour_convert.h"

#include <lcms2.h>

#include <algorithm>
#include <cstring>

namespace host {
namespace {

// Larger profiles are not real ones; lcms2 would still parse them.
constexpr std::size_t kMaxProfileBytes = 4u << 20;

struct ProfileCloser {
  void operator()(void* p) const { cmsCloseProfile(p); }
};
using Profile = std::unique_ptr<void, ProfileCloser>;

bool has_alpha(SampleLayout layout) {
  return layout == SampleLayout::GrayAlpha || layout == SampleLayout::Rgba || layout == SampleLayout::CmykAlpha;
}

cmsColorSpaceSignature space_of(SampleLayout layout) {
  switch (layout) {
    case SampleLayout::Gray:
    case SampleLayout::GrayAlpha: return cmsSigGrayData;
    case SampleLayout::Rgb:
    case SampleLayout::Rgba: return cmsSigRgbData;
    case SampleLayout::Cmyk:
    case SampleLayout::CmykAlpha: break;
  }
  return cmsSigCmykData;
}

// Alpha counts as an extra channel, not a colour: 16-bit Rgba becomes three channels plus one
// extra, two bytes each. The flavour bit tells lcms2 that 0 means full ink.
cmsUInt32Number lcms_type(SampleFormat f) {
  const cmsUInt32Number bytes = f.bits == 16 ? 2 : 1;
  const cmsUInt32Number extra = has_alpha(f.layout) ? 1 : 0;
  switch (f.layout) {
    case SampleLayout::Gray:
    case SampleLayout::GrayAlpha: return COLORSPACE_SH(PT_GRAY) | CHANNELS_SH(1) | EXTRA_SH(extra) | BYTES_SH(bytes);
    case SampleLayout::Rgb:
    case SampleLayout::Rgba: return COLORSPACE_SH(PT_RGB) | CHANNELS_SH(3) | EXTRA_SH(extra) | BYTES_SH(bytes);
    case SampleLayout::Cmyk:
    case SampleLayout::CmykAlpha: break;
  }
  return COLORSPACE_SH(PT_CMYK) | CHANNELS_SH(4) | EXTRA_SH(extra) | BYTES_SH(bytes) |
         FLAVOR_SH(f.inverted_cmyk ? 1 : 0);
}

// Scales 16 bits to 8 with rounding, since 65535 = 255 * 257: 128 gives 0, 129 gives 1 and 65535
// gives 255. The memcpy avoids an unaligned 16-bit read.
unsigned sample(const std::uint8_t* p, int index, int bits) {
  if (bits != 16) return p[index];
  std::uint16_t v = 0;
  std::memcpy(&v, p + std::size_t(index) * 2, 2);
  return (unsigned(v) + 128) / 257;
}

void convert_plain(SampleFormat f, const std::uint8_t* in, std::uint8_t* out, int width) {
  const int n = channels_of(f.layout);
  const std::size_t step = std::size_t(n) * (f.bits == 16 ? 2 : 1);
  for (int x = 0; x < width; ++x, in += step, out += 4) {
    unsigned r = 0, g = 0, b = 0, a = 255;
    switch (f.layout) {
      case SampleLayout::GrayAlpha: a = sample(in, 1, f.bits); [[fallthrough]];
      case SampleLayout::Gray: r = g = b = sample(in, 0, f.bits); break;
      case SampleLayout::Rgba: a = sample(in, 3, f.bits); [[fallthrough]];
      case SampleLayout::Rgb: r = sample(in, 0, f.bits), g = sample(in, 1, f.bits), b = sample(in, 2, f.bits); break;
      case SampleLayout::CmykAlpha: a = sample(in, 4, f.bits); [[fallthrough]];
      case SampleLayout::Cmyk: {
        unsigned c = sample(in, 0, f.bits), m = sample(in, 1, f.bits), y = sample(in, 2, f.bits), k = sample(in, 3, f.bits);
        // From here on 255 means no ink in either polarity, so colour times black gives the light
        // left: c = 255 with k = 128 gives r = 128.
        if (!f.inverted_cmyk) c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
        r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        break;
      }
    }
    out[0] = std::uint8_t(b), out[1] = std::uint8_t(g), out[2] = std::uint8_t(r), out[3] = std::uint8_t(a);
  }
}

void silence_lcms(cmsContext, cmsUInt32Number, const char*) {}

}  // namespace

struct RowConverter::Transform {
  cmsHTRANSFORM handle = nullptr;
  ~Transform() { cmsDeleteTransform(handle); }
};

int channels_of(SampleLayout layout) {
  switch (layout) {
    case SampleLayout::Gray: return 1;
    case SampleLayout::GrayAlpha: return 2;
    case SampleLayout::Rgb: return 3;
    case SampleLayout::Rgba:
    case SampleLayout::Cmyk: return 4;
    case SampleLayout::CmykAlpha: break;
  }
  return 5;
}

RowConverter::RowConverter(SampleFormat format, std::span<const std::uint8_t> icc) : m_format(format) {
  if (icc.empty() || icc.size() > kMaxProfileBytes) return;
  // The handler is global to lcms2's default context; the static installs it once, even when
  // several threads build converters.
  static const bool quiet = [] { cmsSetLogErrorHandler(silence_lcms); return true; }();
  (void)quiet;
  const Profile source(cmsOpenProfileFromMem(icc.data(), static_cast<cmsUInt32Number>(icc.size())));
  // The row's channels are described by format, so a profile for another colour space, such as
  // CMYK for Rgb samples, cannot be used with it.
  if (!source || cmsGetColorSpace(source.get()) != space_of(format.layout)) return;
  const Profile srgb(cmsCreate_sRGBProfile());
  // Without this flag lcms2 leaves the extra channel of the output unwritten.
  const cmsUInt32Number flags = has_alpha(format.layout) ? cmsFLAGS_COPY_ALPHA : 0;
  // The transform does not need the profiles once it is created, so both may close when the
  // constructor returns.
  cmsHTRANSFORM t = cmsCreateTransform(source.get(), lcms_type(format), srgb.get(), TYPE_BGRA_8,
                                       INTENT_PERCEPTUAL, flags);
  if (t == nullptr) return;
  m_transform = std::make_unique<Transform>();
  m_transform->handle = t;
}

// Defaulted here rather than in the header because unique_ptr needs the complete Transform to
// delete it.
RowConverter::~RowConverter() = default;
RowConverter::RowConverter(RowConverter&&) noexcept = default;
RowConverter& RowConverter::operator=(RowConverter&&) noexcept = default;

std::size_t RowConverter::input_bytes(int width) const {
  return std::size_t(width) * std::size_t(channels_of(m_format.layout)) * (m_format.bits == 16 ? 2 : 1);
}

void RowConverter::convert(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int width) const {
  // A width or span that does not fit leaves out untouched. For 100 pixels of 16-bit Rgb, in needs
  // 600 bytes and out 400.
  if (width <= 0 || in.size() < input_bytes(width) || out.size() < std::size_t(width) * 4) return;
  if (m_transform == nullptr) {
    convert_plain(m_format, in.data(), out.data(), width);
    return;
  }
  // With no alpha in the source the transform writes only B, G and R, so the fourth byte is made
  // opaque first. The fill covers the colour bytes too and must therefore come before the
  // transform.
  if (!has_alpha(m_format.layout)) std::fill_n(out.data(), std::size_t(width) * 4, std::uint8_t{255});
  cmsDoTransform(m_transform->handle, in.data(), out.data(), static_cast<cmsUInt32Number>(width));
}

}  // namespace host
