/*
 * Extracts the resolution and orientation of a picture from the first directory of its EXIF data.
 * Both public functions parse the block anew through read_ifd0, which starts from the defaults in
 * Ifd0 and overwrites them with the entries it can use. Numbers come through TiffReader, so the
 * byte order is settled once, from the first two bytes, before anything else is read.
 */
#include "host/exif.h"

#include <cstring>

#include "host/picture.h"

namespace host {
namespace {

class TiffReader {
 public:
  TiffReader(std::span<const std::uint8_t> data, bool little) : m_data(data), m_little(little) {}

  bool u16(std::size_t at, std::uint16_t& out) const {
    // Testing at against the size first keeps the subtraction from wrapping, and at + 2 is avoided
    // because it could overflow.
    if (at > m_data.size() || m_data.size() - at < 2) return false;
    const auto* p = m_data.data() + at;
    out = m_little ? std::uint16_t(p[0] | (p[1] << 8)) : std::uint16_t((p[0] << 8) | p[1]);
    return true;
  }
  bool u32(std::size_t at, std::uint32_t& out) const {
    if (at > m_data.size() || m_data.size() - at < 4) return false;
    const auto* p = m_data.data() + at;
    // Each byte is widened before its shift; as a plain int, a high byte of 0x80 or more shifted
    // by 24 would reach the sign bit.
    out = m_little ? (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24)
                   : (std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
                      std::uint32_t(p[3]));
    return true;
  }

 private:
  std::span<const std::uint8_t> m_data;
  bool m_little;
};

constexpr std::uint16_t kXResolution = 0x011A;
constexpr std::uint16_t kYResolution = 0x011B;
constexpr std::uint16_t kResolutionUnit = 0x0128;
constexpr std::uint16_t kTypeShort = 3;
constexpr std::uint16_t kTypeRational = 5;

}  // namespace

namespace {

constexpr std::uint16_t kOrientation = 0x0112;

struct Ifd0 {
  double rx = 0, ry = 0;
  std::uint16_t unit = 2;  // inches unless the block says otherwise
  std::uint16_t orientation = 1;
};

std::optional<Ifd0> read_ifd0(std::span<const std::uint8_t> block) {
  // TIFF offsets count from the byte-order mark, so the prefix has to go before any offset is
  // used.
  if (block.size() >= 6 && std::memcmp(block.data(), "Exif\0\0", 6) == 0) block = block.subspan(6);
  if (block.size() < 8) return std::nullopt;
  bool little = false;
  if (block[0] == 'I' && block[1] == 'I') {
    little = true;
  } else if (!(block[0] == 'M' && block[1] == 'M')) {
    return std::nullopt;
  }
  const TiffReader tiff(block, little);
  std::uint16_t magic = 0;
  std::uint32_t ifd = 0;
  std::uint16_t count = 0;
  if (!tiff.u16(2, magic) || magic != 42 || !tiff.u32(4, ifd) || !tiff.u16(ifd, count)) return std::nullopt;
  Ifd0 out;
  for (std::uint32_t i = 0; i < count; ++i) {
    // An entry is 12 bytes: tag, type, count, then the value field at +8. With ifd 8, entry 2
    // starts at 8 + 2 + 24 = 34.
    const std::size_t entry = std::size_t(ifd) + 2 + std::size_t(i) * 12;
    std::uint16_t tag = 0, type = 0;
    std::uint32_t n = 0;
    // A directory cut short ends the loop but keeps what earlier entries gave.
    if (!tiff.u16(entry, tag) || !tiff.u16(entry + 2, type) || !tiff.u32(entry + 4, n)) break;
    if ((tag == kXResolution || tag == kYResolution) && type == kTypeRational && n >= 1) {
      std::uint32_t at = 0, num = 0, den = 0;
      // A rational needs 8 bytes, so the value field holds the offset of numerator and denominator
      // instead.
      if (!tiff.u32(entry + 8, at) || !tiff.u32(at, num) || !tiff.u32(std::size_t(at) + 4, den) || den == 0) continue;
      (tag == kXResolution ? out.rx : out.ry) = double(num) / double(den);
    } else if (tag == kResolutionUnit && type == kTypeShort && n >= 1) {
      // A short fits in the value field itself, in its first two bytes; a failed read leaves the
      // default.
      tiff.u16(entry + 8, out.unit);
    } else if (tag == kOrientation && type == kTypeShort && n >= 1) {
      std::uint16_t v = 1;
      if (tiff.u16(entry + 8, v) && v >= 1 && v <= 8) out.orientation = v;
    }
  }
  return out;
}

}  // namespace

std::optional<Resolution> exif_resolution(std::span<const std::uint8_t> block) {
  const auto ifd = read_ifd0(block);
  if (!ifd) return std::nullopt;
  double rx = ifd->rx, ry = ifd->ry;
  if (rx <= 0 && ry <= 0) return std::nullopt;
  // With one axis given, the other borrows it, so the pixels count as square.
  if (rx <= 0) rx = ry;
  if (ry <= 0) ry = rx;
  if (ifd->unit == 3) return Resolution{ppm_from_dpcm(rx), ppm_from_dpcm(ry)};
  if (ifd->unit == 2) return Resolution{ppm_from_dpi(rx), ppm_from_dpi(ry)};
  return std::nullopt;  // unit 1: no absolute unit
}

int exif_orientation(std::span<const std::uint8_t> block) {
  const auto ifd = read_ifd0(block);
  return ifd ? ifd->orientation : 1;
}

}  // namespace host
