#include "host/picture_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/codecs.h"
#include "host/open_file.h"
#include "host/path_text.h"

namespace host {
namespace {

// Enough of a file's start to tell every format, SVG's XML prologue included.
constexpr std::size_t kSniffBytes = 256;

Result<DecodedPicture> decode(std::string_view path, const Size* box) {
  auto opened = open_regular_file(path);
  if (!opened) return opened.error();
  std::string shown = quoted(file_name(path));
  shown.append(": ");
  if (opened->size == 0) return Error{shown + "the file is empty"};
  std::array<unsigned char, kSniffBytes> head{};
  const std::size_t n = std::fread(head.data(), 1, head.size(), opened->file.get());
  std::rewind(opened->file.get());
  Result<DecodedPicture> result = Error{shown + "not a picture in a known format"};
  const PictureFormat format = sniff_format({head.data(), n});
  switch (format) {
    case PictureFormat::Jpeg: result = codecs::decode_jpeg(opened->file.get(), box); break;
    case PictureFormat::Png: result = codecs::decode_png(opened->file.get(), box); break;
    case PictureFormat::Webp: result = codecs::decode_webp(opened->file.get(), box); break;
    case PictureFormat::Gif: result = codecs::decode_gif(opened->file.get(), box); break;
    case PictureFormat::Tiff: result = codecs::decode_tiff(opened->file.get(), box); break;
    case PictureFormat::Bmp: result = codecs::decode_bmp(opened->file.get(), box); break;
    case PictureFormat::Heif:
    case PictureFormat::Avif: result = codecs::decode_heif(opened->file.get(), box, format); break;
    case PictureFormat::Jxl: result = codecs::decode_jxl(opened->file.get(), box); break;
    case PictureFormat::Unknown: return result;
  }
  if (!result) return Error{shown + result.error().message};
  if (result->facts.width <= 0 || result->facts.height <= 0) return Error{shown + "the picture has no size"};
  return result;
}

}  // namespace

namespace {

// An ISO media file's brands (the major one and the compatible ones in its ftyp box) tell HEIF from AVIF.
PictureFormat sniff_media_file(std::span<const unsigned char> head) {
  if (head.size() < 16 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return PictureFormat::Unknown;
  const std::size_t box = std::min<std::size_t>(head.size(), std::size_t(head[0]) << 24 | std::size_t(head[1]) << 16 |
                                                                 std::size_t(head[2]) << 8 | head[3]);
  auto is = [&](std::size_t at, const char* brand) { return std::memcmp(head.data() + at, brand, 4) == 0; };
  bool heif = false;
  for (std::size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) {
    if (is(at, "avif") || is(at, "avis")) return PictureFormat::Avif;
    for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1"})
      heif = heif || is(at, brand);
  }
  return heif ? PictureFormat::Heif : PictureFormat::Unknown;
}

}  // namespace

PictureFormat sniff_format(std::span<const unsigned char> head) {
  if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PictureFormat::Jpeg;
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (head.size() >= 8 && std::memcmp(head.data(), kPng, 8) == 0) return PictureFormat::Png;
  if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0)
    return PictureFormat::Webp;
  if (head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0))
    return PictureFormat::Gif;
  if (head.size() >= 4 && (std::memcmp(head.data(), "II*\0", 4) == 0 || std::memcmp(head.data(), "MM\0*", 4) == 0 ||
                           std::memcmp(head.data(), "II+\0", 4) == 0 || std::memcmp(head.data(), "MM\0+", 4) == 0))
    return PictureFormat::Tiff;
  if (head.size() >= 18 && head[0] == 'B' && head[1] == 'M') return PictureFormat::Bmp;
  static constexpr unsigned char kJxlBox[12] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  if ((head.size() >= 2 && head[0] == 0xFF && head[1] == 0x0A) ||
      (head.size() >= 12 && std::memcmp(head.data(), kJxlBox, 12) == 0))
    return PictureFormat::Jxl;
  if (const PictureFormat media = sniff_media_file(head); media != PictureFormat::Unknown) return media;
  return PictureFormat::Unknown;
}

PictureFormat sniff_file(std::string_view path) {
  auto opened = open_regular_file(path);
  if (!opened) return PictureFormat::Unknown;
  std::array<unsigned char, kSniffBytes> head{};
  const std::size_t n = std::fread(head.data(), 1, head.size(), opened->file.get());
  return sniff_format({head.data(), n});
}

Result<PictureFacts> read_picture_facts(std::string_view path) {
  auto decoded = decode(path, nullptr);
  if (!decoded) return decoded.error();
  return decoded->facts;
}

Result<DecodedPicture> decode_picture(std::string_view path, Size box) {
  if (box.width <= 0 || box.height <= 0) return Error{"The thumbnail box is empty"};
  return decode(path, &box);
}

}  // namespace host
