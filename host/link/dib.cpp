/*
 * Creates a 32-bit DIB section whose negative height makes row 0 the top one, and hands out the
 * pixel pointer only when creation succeeded.
 */
#include "host/link/dib.h"

namespace host {

HBITMAP make_dib32(HDC dc, int width, int height, std::uint8_t** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biBitCount = 32;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits) *bits = bitmap ? static_cast<std::uint8_t*>(pixels) : nullptr;
  return bitmap;
}

}  // namespace host
