// BMP read here: the format is a header, an optional palette and rows, and no library for it is at hand in
// the distribution short of a whole image toolkit. Covers the Windows headers (core, info, V4, V5) and OS/2's
// core header; 1, 4, 8, 16, 24 and 32 bits; uncompressed, bit fields and RLE4/RLE8. Every read is checked
// against the file; uncompressed rows are read one at a time in display order.
#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "host/codecs.h"
#include "host/decode_support.h"
#include "host/downscale.h"

namespace host::codecs {
namespace {

// The values of the header's compression field that read_header accepts; any other, such as 4 or 5
// (embedded JPEG and PNG), is refused there.
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr std::uint64_t kMaxRlePixels = 1ull << 27;  // RLE pictures are expanded whole, one byte a pixel
// A run of RLE8 gives at most 255 pixels for 2 bytes; a file claiming far more pixels than its bytes can
// carry (a few hundred bytes "holding" millions of rows) is refused before they are expanded.
constexpr std::uint64_t kRlePixelsPerByte = 256;
// Up to this many pixels pass whatever the file's length. It matters for files under 4096 bytes,
// since from there on the factor of 256 allows as much.
constexpr std::uint64_t kMinRleAllowance = 1ull << 20;

// Little-endian read of n bytes, at most 4, from the last one down: 34 12 gives 0x1234.
std::uint32_t le(const std::uint8_t* p, int n) {
  std::uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

struct Mask {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  static Mask of(std::uint32_t m) { return {m, m ? std::countr_zero(m) : 0, std::popcount(m)}; }
  // Scales the channel to 0..255 with rounding: 16 in a 5-bit channel gives (16 * 255 + 15) / 31 =
  // 132. An empty mask gives 255. The product needs 64 bits for wide masks.
  std::uint8_t take(std::uint32_t v) const {
    if (bits == 0) return 255;
    const std::uint32_t raw = (v & mask) >> shift;
    // Shifting a 32-bit 1 by 32 is undefined, hence the separate case for a full mask.
    const std::uint32_t max = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
    return std::uint8_t((std::uint64_t(raw) * 255 + max / 2) / max);
  }
};

// One form for all header kinds: the height is positive with the row order in top_down, and up to
// 8 bits the palette has exactly 1 << bits entries, so expand_row and decode_bmp look up indices
// without a check.
struct Header {
  std::int64_t width = 0, height = 0;
  bool top_down = false;
  int bits = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t pixels_at = 0;
  std::int32_t res_x = 0, res_y = 0;
  Mask red, green, blue, alpha;
  std::vector<std::array<std::uint8_t, 4>> palette;  // B, G, R, 255
};

Error damaged() { return format_error("BMP", "the file is damaged"); }
Error truncated() { return format_error("BMP", kTruncated); }

bool read_at(std::FILE* file, long at, std::uint8_t* out, std::size_t n) {
  return std::fseek(file, at, SEEK_SET) == 0 && std::fread(out, 1, n, file) == n;
}

// Reads the file header and the largest info header (14 + 124 bytes) in one go. A small picture
// may end sooner, so the count read is compared with the header's own size once that is known.
Result<Header> read_header(std::FILE* file) {
  std::array<std::uint8_t, 14 + 124> b{};
  std::rewind(file);
  const std::size_t got = std::fread(b.data(), 1, b.size(), file);
  // 18 bytes reach just past the size field at offset 14, which tells the kind of header.
  if (got < 18 || b[0] != 'B' || b[1] != 'M') return got < 18 ? truncated() : damaged();
  Header h;
  h.pixels_at = le(&b[10], 4);
  const std::uint32_t dib = le(&b[14], 4);
  if (dib != 12 && dib != 16 && dib != 40 && dib != 52 && dib != 56 && dib != 64 && dib != 108 && dib != 124)
    return format_error("BMP", "the header is of an unknown kind");
  if (got < 14 + dib) return truncated();
  const std::uint8_t* d = &b[14];
  std::uint32_t colours_used = 0;
  // The core header has unsigned 16-bit sizes and no compression field, so its pictures are always
  // bottom up and uncompressed.
  if (dib == 12) {
    h.width = le(d + 4, 2);
    h.height = le(d + 6, 2);
    h.bits = int(le(d + 10, 2));
  } else {
    h.width = std::int32_t(le(d + 4, 4));
    h.height = std::int32_t(le(d + 8, 4));
    h.bits = int(le(d + 14, 2));
    // The 16-byte header ends before this field; what follows it there is palette or pixels.
    h.compression = dib >= 20 ? le(d + 16, 4) : kRgb;
    if (dib >= 32) {
      h.res_x = std::max<std::int32_t>(0, std::int32_t(le(d + 24, 4)));
      h.res_y = std::max<std::int32_t>(0, std::int32_t(le(d + 28, 4)));
      colours_used = le(d + 32, 4);
    }
  }
  // A negative height means that the top row is stored first: -480 becomes 480 with top_down set.
  if (h.height < 0) h.top_down = true, h.height = -h.height;
  if (h.width <= 0 || h.height <= 0) return format_error("BMP", "the picture has no size");
  const bool fields = h.compression == kBitFields || h.compression == kAlphaBitFields;
  const int bits = h.bits;
  // Each RLE kind goes with one depth, and bit fields with 16 or 32 bits only. Under the 64-byte
  // OS/2 header the values from 3 up have other meanings, so just 0 to 2 pass.
  if (!(bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32) ||
      !(h.compression == kRgb || fields || (h.compression == kRle8 && bits == 8) || (h.compression == kRle4 && bits == 4)) ||
      (fields && bits != 16 && bits != 32) || (dib == 64 && h.compression > kRle4))
    return format_error("BMP", "the kind of picture is not supported");

  long after = 14 + long(dib);
  if (fields) {
    std::array<std::uint8_t, 16> m{};
    const int count = h.compression == kAlphaBitFields ? 4 : 3;
    // From 52 bytes on the header holds the masks itself at offset 40, with alpha from 56 bytes
    // on. A 40-byte header has them right behind it, three or four depending on the compression.
    if (dib >= 52) {
      std::memcpy(m.data(), d + 40, dib >= 56 ? 16 : 12);
    } else if (!read_at(file, after, m.data(), std::size_t(count) * 4)) {
      return truncated();
    } else {
      after += count * 4;
    }
    h.red = Mask::of(le(&m[0], 4)), h.green = Mask::of(le(&m[4], 4)), h.blue = Mask::of(le(&m[8], 4));
    if (dib >= 56 || count == 4) h.alpha = Mask::of(le(&m[12], 4));
  } else if (bits == 16) {
    // Plain 16-bit pixels are 5-5-5. The alpha mask stays empty, so pixel_of makes them opaque.
    h.red = Mask::of(0x7C00), h.green = Mask::of(0x03E0), h.blue = Mask::of(0x001F);
  } else if (bits >= 24) {
    // Read little-endian, blue is the lowest byte. The fourth byte of a plain 32-bit pixel is
    // ignored and not taken as alpha.
    h.red = Mask::of(0xFF0000), h.green = Mask::of(0xFF00), h.blue = Mask::of(0xFF);
  }
  if (bits <= 8) {
    const std::uint32_t full = 1u << bits;
    // A count of 0 stands for the full palette. With 10 colours at 4 bits, 10 entries are read and
    // 10 to 15 stay opaque black, so that pixels using them still find an entry.
    const std::uint32_t count = colours_used == 0 || colours_used > full ? full : colours_used;
    // Core header entries are B, G, R; the others carry a fourth byte, which is skipped.
    const int entry = dib == 12 ? 3 : 4;
    std::vector<std::uint8_t> raw(std::size_t(count) * entry);
    if (!read_at(file, after, raw.data(), raw.size())) return truncated();
    h.palette.resize(full, {0, 0, 0, 255});
    for (std::uint32_t i = 0; i < count; ++i) h.palette[i] = {raw[i * entry], raw[i * entry + 1], raw[i * entry + 2], 255};
  }
  return h;
}

void pixel_of(const Header& h, std::uint32_t v, std::uint8_t* out) {
  out[0] = h.blue.take(v), out[1] = h.green.take(v), out[2] = h.red.take(v);
  out[3] = h.alpha.mask != 0 ? h.alpha.take(v) : 255;
}

void expand_row(const Header& h, const std::uint8_t* s, std::uint8_t* out) {
  for (std::int64_t x = 0; x < h.width; ++x, out += 4) {
    if (h.bits <= 8) {
      // The leftmost pixel sits in the highest bits: at 4 bits, x = 3 starts at bit 12, so byte 1
      // is shifted by 8 - 4 - 4 = 0 and gives its low half.
      const std::size_t bit = std::size_t(x) * h.bits;
      const unsigned index = (s[bit / 8] >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1);
      std::memcpy(out, h.palette[index].data(), 4);
    } else {
      pixel_of(h, le(s + std::size_t(x) * (h.bits / 8), h.bits / 8), out);
    }
  }
}

Result<void> read_rows(std::FILE* file, const Header& h, AreaDownscaler& scaler) {
  // Stored rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) /
  // 32 = 4 units, 16 bytes.
  const std::size_t stride = (std::size_t(h.width) * h.bits + 31) / 32 * 4;
  std::vector<std::uint8_t> row(stride), bgra(std::size_t(h.width) * 4);
  for (std::int64_t y = 0; y < h.height; ++y) {
    // The scaler gets the top row first, so a bottom-up file is read from its last stored row back
    // to its first.
    const std::int64_t stored = h.top_down ? y : h.height - 1 - y;
    const std::uint64_t at = h.pixels_at + std::uint64_t(stored) * stride;
    // fseek takes a long, so an offset beyond its range is refused before the cast.
    if (at > std::uint64_t(LONG_MAX) || !read_at(file, long(at), row.data(), stride)) return truncated();
    expand_row(h, row.data(), bgra.data());
    scaler.push_row(bgra);
  }
  return {};
}

// RLE8 and RLE4 into one palette index per pixel, rows as stored (bottom up). Runs past the edge are cut.
Result<std::vector<std::uint8_t>> expand_rle(std::FILE* file, const Header& h) {
  const std::uint64_t pixels = std::uint64_t(h.width) * std::uint64_t(h.height);
  if (std::fseek(file, 0, SEEK_END) != 0) return truncated();
  const long bytes = std::ftell(file);
  // A 10,000-byte file may claim 2,560,000 pixels. A failed ftell (-1) counts as an empty file,
  // which leaves the minimum allowance.
  if (pixels > kMaxRlePixels || pixels > std::max(kMinRleAllowance, std::uint64_t(std::max(bytes, 0L)) * kRlePixelsPerByte))
    return format_error("BMP", kTooLarge);
  if (std::fseek(file, long(h.pixels_at), SEEK_SET) != 0) return truncated();
  // Starts as all zeros, so pixels that the data skips or never reaches show palette entry 0.
  std::vector<std::uint8_t> indices(std::size_t(h.width) * std::size_t(h.height));
  const bool four = h.compression == kRle4;
  std::int64_t x = 0, y = 0;
  // x counts on past the edge without writing, so an overlong run is cut there and does not wrap
  // into the next row.
  auto put = [&](unsigned index) {
    if (x < h.width && y < h.height) indices[std::size_t(y) * std::size_t(h.width) + std::size_t(x)] = std::uint8_t(index);
    ++x;
  };
  for (;;) {
    // Data comes in pairs: a count above 0 repeats the value, while a count of 0 makes the value a
    // command (0 ends the row, 1 ends the picture, 2 moves on, 3 and up is a literal run). Every
    // pass takes two bytes, so the loop ends at the end of the file at the latest.
    const int count = std::fgetc(file), value = std::fgetc(file);
    if (count == EOF || value == EOF) return truncated();
    if (count > 0) {
      // In RLE4 a run alternates the two halves of the value: 05 12 gives 1 2 1 2 1.
      for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 15) : unsigned(value));
    } else if (value == 0) {
      x = 0, ++y;
    } else if (value == 1) {
      return indices;
    } else if (value == 2) {
      const int dx = std::fgetc(file), dy = std::fgetc(file);
      if (dx == EOF || dy == EOF) return truncated();
      x += dx, y += dy;
    } else {
      // Literal data is padded to an even number of bytes: 5 RLE4 pixels take 3 bytes and 4 are
      // read. The longest run, 255 of RLE8, reads 256 and just fits the array.
      const int bytes = four ? (value + 1) / 2 : value;
      std::array<std::uint8_t, 256> literal{};
      if (std::fread(literal.data(), 1, std::size_t(bytes + (bytes & 1)), file) != std::size_t(bytes + (bytes & 1)))
        return truncated();
      for (int i = 0; i < value; ++i) put(four ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 15) : literal[i]);
    }
    // Once past the last row nothing more can be written, so a missing end marker is accepted
    // here.
    if (y >= h.height) return indices;
  }
}

}  // namespace

// A null box asks for the facts alone and ends before any pixel is read; otherwise the thumbnail
// is made as well.
Result<DecodedPicture> decode_bmp(std::FILE* file, const Size* box) {
  auto header = read_header(file);
  if (!header) return header.error();
  const Header& h = *header;
  DecodedPicture out;
  PictureFacts& f = out.facts;
  f.format = PictureFormat::Bmp;
  f.width = static_cast<std::int32_t>(h.width);
  f.height = static_cast<std::int32_t>(h.height);
  f.res_x = h.res_x, f.res_y = h.res_y;
  f.colour = h.bits <= 8 ? ColourType::Palette : ColourType::Rgb;
  f.bit_depth = static_cast<std::uint16_t>(h.bits);
  f.has_alpha = h.alpha.mask != 0;
  if (box == nullptr) return out;
  if (beyond_pixel_cap(h.width, h.height)) return format_error("BMP", kTooLarge);
  out.decoded = {f.width, f.height};
  const Size target = fit_in_box(out.decoded, *box);
  if (h.compression == kRle8 || h.compression == kRle4) {
    // RLE rows have no fixed length, so they cannot be found from the end as read_rows does; all
    // are expanded first and then taken in display order.
    auto indices = expand_rle(file, h);
    if (!indices) return indices.error();
    AreaDownscaler scaler(out.decoded, target);
    std::vector<std::uint8_t> bgra(std::size_t(h.width) * 4);
    for (std::int64_t y = 0; y < h.height; ++y) {
      const std::uint8_t* row = &(*indices)[std::size_t(h.top_down ? y : h.height - 1 - y) * std::size_t(h.width)];
      for (std::int64_t x = 0; x < h.width; ++x) std::memcpy(&bgra[std::size_t(x) * 4], h.palette[row[x]].data(), 4);
      scaler.push_row(bgra);
    }
    out.thumbnail = scaler.take();
    return out;
  }
  // Every row must be in the file: a short file is refused before its rows are allocated.
  const std::uint64_t stride = (std::uint64_t(h.width) * std::uint64_t(h.bits) + 31) / 32 * 4;
  if (std::fseek(file, 0, SEEK_END) != 0 || std::ftell(file) < 0 ||
      std::uint64_t(std::ftell(file)) < h.pixels_at + stride * std::uint64_t(h.height))
    return truncated();
  AreaDownscaler scaler(out.decoded, target);
  if (auto rows = read_rows(file, h, scaler); !rows) return rows.error();
  out.thumbnail = scaler.take();
  return out;
}

}  // namespace host::codecs
