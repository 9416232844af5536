#include "host/png_writer.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <memory>

namespace host {
namespace {


struct PngWrite {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::string message;
  std::vector<png_text> texts;
};

void on_error(png_structp png, png_const_charp message) {
  auto* w = static_cast<PngWrite*>(png_get_error_ptr(png));
  w->message = message != nullptr ? message : "unknown error";
  png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

int filter_mask(PngFilter filter) {
  switch (filter) {
    case PngFilter::None: return PNG_FILTER_NONE;
    case PngFilter::Sub: return PNG_FILTER_SUB;
    case PngFilter::Up: return PNG_FILTER_UP;
    case PngFilter::Paeth: return PNG_FILTER_PAETH;
    case PngFilter::Adaptive: return PNG_ALL_FILTERS;
  }
  return PNG_FILTER_SUB;
}

// One BGRA row as RGB or RGBA bytes.
void convert_row(std::span<const std::uint8_t> bgra, bool alpha, std::vector<std::uint8_t>& out) {
  std::uint8_t* o = out.data();
  for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
    *o++ = bgra[i + 2];
    *o++ = bgra[i + 1];
    *o++ = bgra[i];
    if (alpha) *o++ = bgra[i + 3];
  }
}

// Runs inside the setjmp frame of write_png: the row buffer belongs to the caller.
void run(PngWrite& w, std::FILE* file, const Bitmap& bitmap, PngWriteOptions options, bool alpha,
         std::vector<std::uint8_t>& row) {
  png_init_io(w.png, file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()), 8,
               alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!w.texts.empty()) png_set_text(w.png, w.info, w.texts.data(), static_cast<int>(w.texts.size()));
  png_set_compression_level(w.png, options.level);
  png_set_compression_strategy(w.png, options.strategy == PngStrategy::Rle           ? Z_RLE
                                      : options.strategy == PngStrategy::HuffmanOnly ? Z_HUFFMAN_ONLY
                                                                                     : Z_DEFAULT_STRATEGY);
  png_set_filter(w.png, PNG_FILTER_TYPE_BASE, filter_mask(options.filter));
  png_write_info(w.png, w.info);
  for (int y = 0; y < bitmap.height(); ++y) {
    convert_row(bitmap.row(y), alpha, row);
    png_write_row(w.png, row.data());
  }
  png_write_end(w.png, nullptr);
}

}  // namespace

bool is_opaque(const Bitmap& bitmap) {
  const auto bytes = bitmap.bytes();
  for (std::size_t i = 3; i < bytes.size(); i += 4) {
    if (bytes[i] != 255) return false;
  }
  return true;
}

Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts, PngWriteOptions options) {
  if (bitmap.empty()) return Error{"PNG: nothing to write"};
  const bool alpha = !is_opaque(bitmap);
  std::vector<std::uint8_t> row(std::size_t(bitmap.width()) * (alpha ? 4 : 3));
  const auto w = std::make_unique<PngWrite>();
  for (const auto& [key, value] : texts) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    t.key = const_cast<char*>(key.c_str());
    t.text = const_cast<char*>(value.c_str());
    t.text_length = value.size();
    w->texts.push_back(t);
  }
  w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, w.get(), on_error, on_warning);
  if (w->png == nullptr) return Error{"PNG: out of memory"};
  w->info = png_create_info_struct(w->png);
  if (w->info == nullptr) {
    png_destroy_write_struct(&w->png, nullptr);
    return Error{"PNG: out of memory"};
  }
  if (setjmp(png_jmpbuf(w->png)) != 0) {
    png_destroy_write_struct(&w->png, &w->info);
    return Error{"PNG: " + w->message};
  }
  run(*w, file, bitmap, options, alpha, row);
  png_destroy_write_struct(&w->png, &w->info);
  if (std::fflush(file) != 0 || std::ferror(file)) return Error{"PNG: the file cannot be written"};
  return {};
}

}  // namespace host
