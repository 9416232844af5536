/*
 * Encodes a BGRA bitmap as a non-interlaced 8-bit RGBA PNG through libpng, with the text chunks
 * handed over ahead of the pixels. write_png owns the libpng structures and the setjmp point, run
 * makes the encoding calls, and on_error stores the message in the heap-held PngWrite before
 * jumping back. The FILE stays the caller's: it is flushed here but not closed.
 */
#include "host/png_writer.h"

#include <png.h>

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

// A libpng failure in here leaves by longjmp to write_png, so a local that relies on its
// destructor does not belong here.
void run(PngWrite& w, std::FILE* file, const Bitmap& bitmap) {
  png_init_io(w.png, file);
  png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(bitmap.width()), static_cast<png_uint_32>(bitmap.height()), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!w.texts.empty()) png_set_text(w.png, w.info, w.texts.data(), static_cast<int>(w.texts.size()));
  png_set_compression_level(w.png, 1);
  png_write_info(w.png, w.info);
  // Set after the header is written and before the first row; libpng then swaps blue and red as it
  // writes.
  png_set_bgr(w.png);
  for (int y = 0; y < bitmap.height(); ++y) {
    png_write_row(w.png, const_cast<png_bytep>(bitmap.row(y).data()));
  }
  png_write_end(w.png, nullptr);
}

}  // namespace

Result<void> write_png(std::FILE* file, const Bitmap& bitmap, const PngTexts& texts) {
  if (bitmap.empty()) return Error{"PNG: nothing to write"};
  const auto w = std::make_unique<PngWrite>();
  for (const auto& [key, value] : texts) {
    png_text t{};
    t.compression = PNG_TEXT_COMPRESSION_NONE;
    // These pointers borrow from the caller's strings, which outlive the whole write.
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
  run(*w, file, bitmap);
  png_destroy_write_struct(&w->png, &w->info);
  // A full disk may show only when stdio's buffer is flushed, after libpng has reported success.
  if (std::fflush(file) != 0 || std::ferror(file)) return Error{"PNG: the file cannot be written"};
  return {};
}

}  // namespace host
