/*
 * Finds a picture file's format from its first bytes and hands the open file to the matching
 * decoder. Both public readers go through decode(): read_picture_facts passes no box,
 * decode_picture passes the thumbnail's. sniff_format runs its signature tests in a fixed order
 * because some formats share their opening bytes, and decode() alone also looks at the file name,
 * to tell RAW files from plain TIFF.
 */
#include "host/picture_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "host/codecs.h"
#include "host/open_file.h"
#include "host/path_text.h"

namespace host {
namespace {

// The names cameras give their TIFF-based RAW files, for those the TIFF decoder cannot tell by their content.
bool has_raw_extension(std::string_view path) {
  const auto dot = path.rfind('.');
  // Counts the dot, so at most four characters may follow it; longer endings are dropped before
  // any string is copied.
  if (dot == std::string_view::npos || path.size() - dot > 5) return false;
  std::string ext(path.substr(dot + 1));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  for (const char* raw : {"dng", "nef", "nrw", "arw", "srf", "sr2", "pef", "srw", "3fr", "erf", "kdc", "dcr", "mef",
                          "mos", "iiq", "rwl", "cr2"})
    if (ext == raw) return true;
  return false;
}

// A null box asks for the facts only and is passed on to the decoder as it is. Errors found after
// opening get the quoted file name in front, while an error from opening is returned unchanged.
Result<DecodedPicture> decode(std::string_view path, const Size* box) {
  auto opened = open_regular_file(path);
  if (!opened) return opened.error();
  std::string shown = quoted(file_name(path));
  shown.append(": ");
  if (opened->size == 0) return Error{shown + "the file is empty"};
  std::array<unsigned char, kSniffBytes> head{};
  const std::size_t n = std::fread(head.data(), 1, head.size(), opened->file.get());
  // The decoders read from the current position, so the bytes used for sniffing must be given back
  // first.
  std::rewind(opened->file.get());
  // Stands as the answer for an unknown format; every other case overwrites it.
  Result<DecodedPicture> result = Error{shown + "not a picture in a known format"};
  PictureFormat format = sniff_format({head.data(), n});
  // Only a file already sniffed as TIFF can become RAW by its name: a JPEG renamed to .nef still
  // goes to the JPEG decoder.
  if (format == PictureFormat::Tiff && has_raw_extension(path)) format = PictureFormat::Raw;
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
    case PictureFormat::Svg: result = codecs::decode_svg(opened->file.get(), box); break;
    case PictureFormat::Raw: result = codecs::decode_raw(opened->file.get(), box); break;
    case PictureFormat::Unknown: return result;
  }
  if (!result) return Error{shown + result.error().message};
  // Checked here once for all decoders, so callers never receive facts with a zero or negative
  // side.
  if (result->facts.width <= 0 || result->facts.height <= 0) return Error{shown + "the picture has no size"};
  return result;
}

}  // namespace

namespace {

// An ISO media file's brands (the major one and the compatible ones in its ftyp box) tell HEIF from AVIF.
PictureFormat sniff_media_file(std::span<const unsigned char> head) {
  // Sixteen bytes cover the box length, "ftyp", the major brand and the minor version, so the
  // first brand can be compared without reading past the head.
  if (head.size() < 16 || std::memcmp(head.data() + 4, "ftyp", 4) != 0) return PictureFormat::Unknown;
  // The box length is big-endian and comes from the file, so it is capped at the bytes in hand. A
  // length below 12 leaves the loop nothing to read and the result is Unknown.
  const std::size_t box = std::min<std::size_t>(head.size(), std::size_t(head[0]) << 24 | std::size_t(head[1]) << 16 |
                                                                 std::size_t(head[2]) << 8 | head[3]);
  auto is = [&](std::size_t at, const char* brand) { return std::memcmp(head.data() + at, brand, 4) == 0; };
  bool heif = false;
  // The major brand is at 8, the minor version at 12 is skipped, and compatible brands follow from
  // 16. A 24-byte box is therefore read at 8, 16 and 20.
  for (std::size_t at = 8; at + 4 <= box; at += at == 8 ? 8 : 4) {
    // An AVIF brand decides at once, while a HEIF brand is only remembered: a file with major
    // brand "mif1" and a compatible "avif" is AVIF.
    if (is(at, "avif") || is(at, "avis")) return PictureFormat::Avif;
    for (const char* brand : {"heic", "heix", "hevc", "hevx", "heim", "heis", "hevm", "hevs", "mif1", "msf1"})
      heif = heif || is(at, brand);
  }
  return heif ? PictureFormat::Heif : PictureFormat::Unknown;
}

// An SVG document: XML (after a byte order mark and white space) whose start names an svg element.
bool is_svg(std::span<const unsigned char> head) {
  std::string_view text(reinterpret_cast<const char*>(head.data()), head.size());
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return false;
  text.remove_prefix(first);
  if (!text.starts_with("<?xml") && !text.starts_with("<svg") && !text.starts_with("<!--") && !text.starts_with("<!DOCTYPE"))
    return false;
  // An XML prologue, comment or doctype alone could open other documents, so "<svg" must also
  // occur within the bytes given.
  return text.find("<svg") != std::string_view::npos;
}

// Camera RAW files told by their first bytes: Canon (CR2 inside TIFF, CRW, CR3), Olympus, Panasonic, Fujifilm,
// Minolta and Sigma. Other makers' RAW files are TIFF files that the TIFF decoder hands on.
bool is_camera_raw(std::span<const unsigned char> head) {
  auto at = [&](std::size_t offset, std::string_view magic) {
    // The length test comes first, so a file shorter than a pattern is simply no match.
    return head.size() >= offset + magic.size() && std::memcmp(head.data() + offset, magic.data(), magic.size()) == 0;
  };
  // Patterns given with an explicit length of 4 contain a zero byte. A string_view built from the
  // bare literal stops at the first zero, which would turn "\0MRM" into an empty pattern that
  // matches every file.
  return ((at(0, "II*\0") || at(0, "MM\0*")) && at(8, "CR\x02")) || at(6, "HEAPCCDR") || at(4, "ftypcrx ") ||
         at(0, "IIRO") || at(0, "IIRS") || at(0, "MMOR") || at(0, std::string_view("IIU\0", 4)) ||
         at(0, "FUJIFILMCCD-RAW") || at(0, std::string_view("\0MRM", 4)) || at(0, "FOVb");
}

}  // namespace

// The first match wins, so the order is part of the result. Each test checks the size before
// touching bytes, which lets short or empty heads fall through to Unknown.
PictureFormat sniff_format(std::span<const unsigned char> head) {
  if (head.size() >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) return PictureFormat::Jpeg;
  static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (head.size() >= 8 && std::memcmp(head.data(), kPng, 8) == 0) return PictureFormat::Png;
  if (head.size() >= 12 && std::memcmp(head.data(), "RIFF", 4) == 0 && std::memcmp(head.data() + 8, "WEBP", 4) == 0)
    return PictureFormat::Webp;
  if (head.size() >= 6 && (std::memcmp(head.data(), "GIF87a", 6) == 0 || std::memcmp(head.data(), "GIF89a", 6) == 0))
    return PictureFormat::Gif;
  // Must stay ahead of the TIFF test: a CR2 file begins with the TIFF signature and would be taken
  // for a plain TIFF.
  if (is_camera_raw(head)) return PictureFormat::Raw;
  if (head.size() >= 4 && (std::memcmp(head.data(), "II*\0", 4) == 0 || std::memcmp(head.data(), "MM\0*", 4) == 0 ||
                           std::memcmp(head.data(), "II+\0", 4) == 0 || std::memcmp(head.data(), "MM\0+", 4) == 0))
    return PictureFormat::Tiff;
  if (head.size() >= 18 && head[0] == 'B' && head[1] == 'M') return PictureFormat::Bmp;
  static constexpr unsigned char kJxlBox[12] = {0, 0, 0, 0x0C, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
  // A bare JPEG XL stream starts with FF 0A, and the container form with the twelve-byte box. JPEG
  // also starts with FF but differs in the second byte.
  if ((head.size() >= 2 && head[0] == 0xFF && head[1] == 0x0A) ||
      (head.size() >= 12 && std::memcmp(head.data(), kJxlBox, 12) == 0))
    return PictureFormat::Jxl;
  if (const PictureFormat media = sniff_media_file(head); media != PictureFormat::Unknown) return media;
  if (is_svg(head)) return PictureFormat::Svg;
  return PictureFormat::Unknown;
}

// Goes by content alone, so a TIFF-based RAW file known only by its extension is reported here as
// Tiff, although decode() treats it as Raw.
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
  // Refused before the file is opened, so decode() sees either no box or one with a positive width
  // and height.
  if (box.width <= 0 || box.height <= 0) return Error{"The thumbnail box is empty"};
  return decode(path, &box);
}

}  // namespace host
