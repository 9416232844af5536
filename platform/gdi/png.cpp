/*
 * Writes a surface as an 8-bit RGB PNG through libpng, one row at a time. Bitmaps and windows are
 * first brought to a Surface, then all go through WriteSurfacePng, which opens the file, has
 * Encode fill it and deletes it again if encoding or closing fails.
 */
#include "platform/gdi/png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/gdi/gdi_state.h"
#include "platform/gdi/compose.h"

namespace platform::gdi {

namespace {

// Closes the file on scope exit unless WriteSurfacePng has already closed it and set f to null,
// which prevents a second fclose.
struct File {
  std::FILE* f;
  ~File() {
    if (f) std::fclose(f);
  }
};

bool Encode(const Surface& s, std::FILE* f) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Allocated before setjmp: libpng reports errors by jumping back there, and the return that
  // follows still destroys the vector.
  std::vector<png_byte> row(static_cast<std::size_t>(s.Width()) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.Width()), static_cast<png_uint_32>(s.Height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A screen of photographs takes a third of a second at zlib's default level; level 1 with one filter
  // writes it several times faster, a little larger.
  png_set_compression_level(png, 1);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < s.Height(); ++y) {
    const std::uint32_t* src = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      // Pixels are 0xRRGGBB, so 0x123456 is written as the bytes 12, 34, 56.
      row[3 * x] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteSurfacePng(const Surface& surface, const char* path) {
  if (!path || surface.Width() <= 0 || surface.Height() <= 0) return false;
  File file{std::fopen(path, "wb")};
  if (!file.f) return false;
  bool ok = Encode(surface, file.f);
  // fclose flushes the last buffered data, so its failure counts as a failed write. It stands
  // first in the condition so that it runs even when Encode failed.
  ok = (std::fclose(file.f) == 0) && ok;
  file.f = nullptr;
  if (!ok) std::remove(path);
  return ok;
}

bool WriteBitmapPng(HBITMAP bitmap, const char* path) {
  GdiLock lock(GdiMutex());
  auto* bm = LookupAs<BitmapData>(bitmap);
  if (!bm) return false;
  if (bm->NeedsConversion()) DibToSurface(*bm);
  return WriteSurfacePng(*bm->surface, path);
}

bool WriteWindowPng(HWND hwnd, const char* path) {
  Surface s = ComposeWindow(hwnd);
  return WriteSurfacePng(s, path);
}

}  // namespace platform::gdi
