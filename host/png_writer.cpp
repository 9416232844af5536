#include "host/png_writer.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace host {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature{137, 'P', 'N', 'G', '\r', '\n', 26, '\n'};

// PNG's own filter types, one byte before each row.
enum : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// One chunk: length, type, data, and the CRC of type and data.
void put_chunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, static_cast<std::uint32_t>(libdeflate_crc32(0, out.data() + start, out.size() - start)));
}

// One BGRA row as RGB or RGBA bytes.
void convert_row(std::span<const std::uint8_t> bgra, bool alpha, std::uint8_t* o) {
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
    *o++ = bgra[i + 2];
    *o++ = bgra[i + 1];
    *o++ = bgra[i];
    if (alpha) *o++ = bgra[i + 3];
  }
}

std::uint8_t paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// row filtered with `type` against the row above (all zero for the first) into out, bpp bytes a pixel. One
// loop per type, so that the compiler can vectorise the simple ones.
void filter_row(std::uint8_t type, const std::uint8_t* row, const std::uint8_t* up, std::size_t n, std::size_t bpp,
                std::uint8_t* out) {
  const std::size_t first = std::min(bpp, n);  // the first pixel has nothing to its left
  switch (type) {
    case kSub:
      std::memcpy(out, row, first);
      for (std::size_t i = first; i < n; ++i) out[i] = static_cast<std::uint8_t>(row[i] - row[i - bpp]);
      return;
    case kUp:
      for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
      return;
    case kAverage:
      for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - up[i] / 2);
      for (std::size_t i = first; i < n; ++i) out[i] = static_cast<std::uint8_t>(row[i] - (row[i - bpp] + up[i]) / 2);
      return;
    case kPaeth:
      for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - up[i]);
      for (std::size_t i = first; i < n; ++i) {
        out[i] = static_cast<std::uint8_t>(row[i] - paeth(row[i - bpp], up[i], up[i - bpp]));
      }
      return;
    default: std::memcpy(out, row, n); return;
  }
}

// The filter types tried for a row: the one chosen, or (adaptive) every type, the one whose bytes read as
// signed values sum smallest winning, as libpng and most writers choose.
std::span<const std::uint8_t> filter_types(PngFilter filter) {
  static constexpr std::uint8_t kAll[] = {kNone, kSub, kUp, kAverage, kPaeth};
  switch (filter) {
    case PngFilter::None: return {kAll, 1};
    case PngFilter::Sub: return {kAll + 1, 1};
    case PngFilter::Up: return {kAll + 2, 1};
    case PngFilter::Paeth: return {kAll + 4, 1};
    case PngFilter::Adaptive: break;
  }
  return kAll;
}

std::uint64_t signed_sum(const std::uint8_t* bytes, std::size_t n) {
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += bytes[i] < 128 ? bytes[i] : 256 - bytes[i];
  return sum;
}

// The picture's rows, each with its filter byte in front: what the zlib stream of IDAT holds.
std::vector<std::uint8_t> filtered_rows(const Bitmap& bitmap, bool alpha, PngFilter filter) {
  const std::size_t bpp = alpha ? 4 : 3, n = std::size_t(bitmap.width()) * bpp;
  std::vector<std::uint8_t> out(std::size_t(bitmap.height()) * (n + 1));
  std::vector<std::uint8_t> rows(2 * n, 0), trial(n);
  const auto types = filter_types(filter);
  for (int y = 0; y < bitmap.height(); ++y) {
    std::uint8_t* row = rows.data() + std::size_t(y % 2) * n;
    const std::uint8_t* up = rows.data() + std::size_t((y + 1) % 2) * n;
    if (y == 0) std::memset(rows.data() + n, 0, n);
    convert_row(bitmap.row(y), alpha, row);
    std::uint8_t* o = out.data() + std::size_t(y) * (n + 1);
    o[0] = types[0];
    filter_row(types[0], row, up, n, bpp, o + 1);
    std::uint64_t best = types.size() > 1 ? signed_sum(o + 1, n) : 0;
    for (std::size_t t = 1; t < types.size(); ++t) {
      filter_row(types[t], row, up, n, bpp, trial.data());
      const std::uint64_t sum = signed_sum(trial.data(), n);
      if (sum >= best) continue;
      best = sum;
      o[0] = types[t];
      std::memcpy(o + 1, trial.data(), n);
    }
  }
  return out;
}

struct CompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

// One compressor per thread and level, kept: making one allocates its match-finder tables.
libdeflate_compressor* compressor(int level) {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorFree> kept;
  thread_local int kept_level = -1;
  if (!kept || kept_level != level) {
    kept.reset(libdeflate_alloc_compressor(level));
    kept_level = kept ? level : -1;
  }
  return kept.get();
}

}  // namespace

bool is_opaque(const Bitmap& bitmap) {
  const auto bytes = bitmap.bytes();
  for (std::size_t i = 3; i < bytes.size(); i += 4) {
    if (bytes[i] != 255) return false;
  }
  return true;
}

Result<std::vector<std::uint8_t>> encode_png(const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options) {
  if (bitmap.empty()) return Error{"PNG: nothing to write"};
  libdeflate_compressor* c = compressor(std::clamp(options.level, 0, 12));
  if (c == nullptr) return Error{"PNG: out of memory"};
  const bool alpha = !is_opaque(bitmap);

  std::vector<std::uint8_t> out(kSignature.begin(), kSignature.end());
  std::vector<std::uint8_t> header;
  put32(header, static_cast<std::uint32_t>(bitmap.width()));
  put32(header, static_cast<std::uint32_t>(bitmap.height()));
  header.insert(header.end(), {8, static_cast<std::uint8_t>(alpha ? 6 : 2), 0, 0, 0});  // depth, colour, methods
  put_chunk(out, "IHDR", header);
  for (const auto& [key, value] : texts) {
    // A keyword is 1 to 79 bytes and ends at the first zero; the text runs to the chunk's end.
    if (key.empty() || key.size() > 79 || key.find('\0') != std::string::npos) return Error{"PNG: bad text key"};
    std::vector<std::uint8_t> text(key.begin(), key.end());
    text.push_back(0);
    text.insert(text.end(), value.begin(), value.end());
    put_chunk(out, "tEXt", text);
  }
  const std::vector<std::uint8_t> rows = filtered_rows(bitmap, alpha, options.filter);
  std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(c, rows.size()));
  const std::size_t size = libdeflate_zlib_compress(c, rows.data(), rows.size(), packed.data(), packed.size());
  if (size == 0) return Error{"PNG: the picture cannot be compressed"};
  constexpr std::size_t kMaxChunk = std::size_t(1) << 30;  // a chunk's length has 31 bits
  for (std::size_t at = 0; at < size; at += kMaxChunk) {
    put_chunk(out, "IDAT", {packed.data() + at, std::min(kMaxChunk, size - at)});
  }
  put_chunk(out, "IEND", {});
  return out;
}

Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options) {
  auto encoded = encode_png(bitmap, texts, options);
  if (!encoded) return encoded.error();
  if (std::fwrite(encoded->data(), 1, encoded->size(), file) != encoded->size() || std::fflush(file) != 0 ||
      std::ferror(file)) {
    return Error{"PNG: the file cannot be written"};
  }
  return {};
}

}  // namespace host
