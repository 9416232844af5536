// Rows of decoded samples turned into 8-bit BGRA in sRGB. With an ICC profile the conversion goes through
// lcms2, so a picture in Adobe RGB, a printer's CMYK or a grey gamma looks as other viewers show it; without
// one the samples are taken as sRGB, and CMYK through the usual ink formula.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace host {

enum class SampleLayout : std::uint8_t { Gray, GrayAlpha, Rgb, Rgba, Cmyk, CmykAlpha };

struct SampleFormat {
  SampleLayout layout = SampleLayout::Rgb;
  int bits = 8;               // 8 or 16; 16-bit samples in the machine's byte order
  bool inverted_cmyk = false; // 0 means full ink (as Adobe writes CMYK JPEG)
};

int channels_of(SampleLayout layout);

class RowConverter {
 public:
  // An unusable or mismatched profile is ignored: the samples are then converted without it.
  RowConverter(SampleFormat format, std::span<const std::uint8_t> icc);
  ~RowConverter();
  RowConverter(RowConverter&&) noexcept;
  RowConverter& operator=(RowConverter&&) noexcept;

  bool uses_profile() const { return m_transform != nullptr; }
  std::size_t input_bytes(int width) const;
  // in holds width pixels of the format; out has room for width * 4 bytes.
  void convert(std::span<const std::uint8_t> in, std::span<std::uint8_t> out, int width) const;

 private:
  struct Transform;
  SampleFormat m_format;
  std::unique_ptr<Transform> m_transform;
};

}  // namespace host
