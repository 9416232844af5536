// StretchDIBits and StretchBlt from full-resolution pixels into a DC of scale 2 or 3: the logical
// box's device pixels sample the source, so a picture keeps the detail the device can show
// instead of being a blown-up picture of the logical size.
#include <cstring>
#include <string>
#include <vector>

#include "gdi_test_support.h"

using namespace gditest;

namespace {

class ScaledStretch : public GdiTest {};

// A packed 32-bit DIB whose every pixel has its own colour.
struct Dib {
  Dib(int w, int h, bool bottomUp) : width(w), height(h), bits(static_cast<std::size_t>(w) * h) {
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = bottomUp ? h : -h;
    info.bmiHeader.biBitCount = 32;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int row = bottomUp ? h - 1 - y : y;  // y counts from the top of the picture
        bits[static_cast<std::size_t>(row) * w + x] = platform::gdi::PixelFromColor(Color(x, y));
      }
  }
  // The colour of picture pixel (x, y), y from the top: fine stripes that a halved picture loses.
  static COLORREF Color(int x, int y) { return RGB((x * 37 + y * 11) & 255, (x % 2) * 200 + 20, (y * 53) & 255); }
  int width, height;
  BITMAPINFO info{};
  std::vector<std::uint32_t> bits;
};

int Draw(HDC dc, int x, int y, int w, int h, const Dib& d, int sx, int sy, int sw, int sh, DWORD rop = SRCCOPY) {
  return StretchDIBits(dc, x, y, w, h, sx, sy, sw, sh, d.bits.data(), &d.info, DIB_RGB_COLORS, rop);
}

TEST_F(ScaledStretch, FullResolutionPixelsFillTheDevicePixelsOfTheLogicalBox) {
  for (int scale : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // A picture of scale x the box, drawn into the box at (3, 2): its device pixels are the picture.
    const int bw = 16, bh = 10;
    const Dib dib(bw * scale, bh * scale, false);
    ScaledCanvas canvas(24, 16, scale);
    EXPECT_EQ(Draw(canvas.dc(), 3, 2, bw, bh, dib, 0, 0, dib.width, dib.height), dib.height);
    for (int y = 0; y < 16 * scale; ++y)
      for (int x = 0; x < 24 * scale; ++x) {
        const int px = x - 3 * scale, py = y - 2 * scale;
        const bool inside = px >= 0 && py >= 0 && px < dib.width && py < dib.height;
        ASSERT_EQ(canvas.At(x, y), inside ? Dib::Color(px, py) : kWhite) << x << "," << y;
      }
    // The same call at scale 1, blown up, is another picture: the scale-s one keeps the detail.
    ScaledCanvas one(24, 16, 1);
    Draw(one.dc(), 3, 2, bw, bh, dib, 0, 0, dib.width, dib.height);
    int differ = 0;
    for (int y = 0; y < 16 * scale; ++y)
      for (int x = 0; x < 24 * scale; ++x) differ += canvas.At(x, y) != one.At(x / scale, y / scale);
    EXPECT_GT(differ, bw * bh * scale * scale / 2);
  }
}

TEST_F(ScaledStretch, StretchBltFromAFullResolutionBitmapKeepsTheDetailToo) {
  const Dib dib(32, 20, false);
  Canvas source(32, 20);
  StretchDIBits(source.dc(), 0, 0, 32, 20, 0, 0, 32, 20, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
  ScaledCanvas canvas(16, 10, 2);
  SetStretchBltMode(canvas.dc(), COLORONCOLOR);
  StretchBlt(canvas.dc(), 0, 0, 16, 10, source.dc(), 0, 0, 32, 20, SRCCOPY);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(canvas.At(x, y), Dib::Color(x, y)) << x << "," << y;
}

// At scale 1 StretchDIBits draws exactly what StretchBlt draws from the same pixels in a bitmap:
// sub-rectangles, shrinking, growing, mirroring, raster operations, HALFTONE, clipping.
TEST_F(ScaledStretch, AtScaleOneItIsStretchBltFromTheSamePixels) {
  struct Call {
    std::string name;
    int x, y, w, h, sx, sy, sw, sh;
    DWORD rop = SRCCOPY;
    int mode = COLORONCOLOR;
  };
  const Call calls[] = {
      {"copy", 2, 3, 20, 12, 0, 0, 20, 12},
      {"sub-rectangle", 0, 0, 9, 7, 5, 4, 9, 7},
      {"shrink", 1, 1, 13, 9, 0, 0, 40, 24},
      {"grow", 0, 0, 30, 20, 3, 2, 7, 5},
      {"mirror both ways", 25, 18, -20, -12, 2, 1, 20, 12},
      {"XOR", 4, 4, 20, 12, 0, 0, 20, 12, SRCINVERT},
      {"halftone shrink", 0, 0, 10, 6, 0, 0, 40, 24, SRCCOPY, HALFTONE},
      {"partly outside the picture", -3, -2, 20, 12, 30, 18, 20, 12},
  };
  const Dib dib(40, 24, false);
  Canvas pixels(40, 24);
  Draw(pixels.dc(), 0, 0, 40, 24, dib, 0, 0, 40, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(pixels.At(x, y), Dib::Color(x, y));
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    Canvas viaDib(30, 22, kBlue), viaBlt(30, 22, kBlue);
    for (HDC dc : {viaDib.dc(), viaBlt.dc()}) {
      SetStretchBltMode(dc, c.mode);
      IntersectClipRect(dc, 1, 0, 29, 21);
    }
    Draw(viaDib.dc(), c.x, c.y, c.w, c.h, dib, c.sx, c.sy, c.sw, c.sh, c.rop);
    StretchBlt(viaBlt.dc(), c.x, c.y, c.w, c.h, pixels.dc(), c.sx, c.sy, c.sw, c.sh, c.rop);
    int differ = 0;
    for (int y = 0; y < 22; ++y)
      for (int x = 0; x < 30; ++x) differ += viaDib.At(x, y) != viaBlt.At(x, y);
    EXPECT_EQ(differ, 0);
    EXPECT_NE(viaDib.CountNot(kBlue), 0) << "something was drawn";
  }
}

TEST_F(ScaledStretch, ABottomUpDibCountsSourceRowsFromItsBottom) {
  const Dib up(12, 10, true), down(12, 10, false);
  for (int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ScaledCanvas a(12, 10, scale), b(12, 10, scale);
    // Rows 2..5 from the top of the picture: source y 2 top-down, 10 - 6 = 4 bottom-up.
    Draw(a.dc(), 0, 0, 12, 4, down, 0, 2, 12, 4);
    Draw(b.dc(), 0, 0, 12, 4, up, 0, 4, 12, 4);
    for (int y = 0; y < 10 * scale; ++y)
      for (int x = 0; x < 12 * scale; ++x) {
        ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << "," << y;
        ASSERT_EQ(a.At(x, y), y < 4 * scale ? Dib::Color(x / scale, 2 + y / scale) : kWhite) << x << "," << y;
      }
  }
}

TEST_F(ScaledStretch, PalettesMirrorsAndClipsAtAScale) {
  // An 8-bit DIB of 4 x 2 pixels, each its own palette colour, mirrored into a clipped box.
  std::vector<std::uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + 8 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
  info->bmiHeader = BITMAPINFOHEADER{};
  info->bmiHeader.biWidth = 4;
  info->bmiHeader.biHeight = -2;
  info->bmiHeader.biBitCount = 8;
  info->bmiHeader.biClrUsed = 8;
  auto* palette = reinterpret_cast<RGBQUAD*>(infoBytes.data() + sizeof(BITMAPINFOHEADER));
  for (int i = 0; i < 8; ++i) palette[i] = RGBQUAD{static_cast<BYTE>(30 * i), 100, static_cast<BYTE>(250 - 30 * i), 0};
  const std::uint8_t rows[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  ScaledCanvas canvas(6, 4, 2);
  IntersectClipRect(canvas.dc(), 0, 0, 3, 4);
  // Logical box 4 x 2 at (0, 1), mirrored left to right: device pixels 8 x 4 from 4 x 2 pixels.
  EXPECT_EQ(StretchDIBits(canvas.dc(), 3, 1, -4, 2, 0, 0, 4, 2, rows, info, DIB_RGB_COLORS, SRCCOPY), 2);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 12; ++x) {
      COLORREF want = kWhite;
      if (x < 6 && y >= 2 && y < 6) {
        const int px = 3 - x / 2, py = (y - 2) / 2;  // the mirror's device columns in pairs
        const RGBQUAD q = palette[py * 4 + px];
        want = RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
      }
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
}

TEST_F(ScaledStretch, BadCallsDrawNothingAndReturnZero) {
  const Dib dib(4, 4, false);
  ScaledCanvas canvas(6, 6, 2);
  BITMAPINFO bad = dib.info;
  bad.bmiHeader.biBitCount = 7;
  BITMAPINFO huge = dib.info;
  huge.bmiHeader.biWidth = 1 << 20;
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 4, 0, 0, 4, 4, nullptr, &dib.info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), &bad, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(canvas.dc(), 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), &huge, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(HDC(), 0, 0, 4, 4, 0, 0, 4, 4, dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(Draw(canvas.dc(), 0, 0, 0, 4, dib, 0, 0, 4, 4), 0);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(canvas.At(x, y), kWhite);
  // A pattern operation needs no bits.
  HGDIOBJ old = SelectObject(canvas.dc(), GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(StretchDIBits(canvas.dc(), 1, 1, 2, 2, 0, 0, 0, 0, nullptr, nullptr, DIB_RGB_COLORS, PATCOPY), 2);
  SelectObject(canvas.dc(), old);
  EXPECT_EQ(canvas.At(2, 2), kBlack);
  EXPECT_EQ(canvas.At(5, 5), kBlack);
  EXPECT_EQ(canvas.At(6, 6), kWhite);
}

// SetDIBits and GetDIBits work in the bitmap's logical pixels, as GetObject and GetDeviceCaps
// report them: a compatible bitmap of a scaled DC gets each DIB pixel as a block, and reads back
// the same DIB.
TEST_F(ScaledStretch, SetAndGetDIBitsUseLogicalPixelsOfAScaledBitmap) {
  const Dib dib(6, 4, true);
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ScaledCanvas canvas(10, 8, scale);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), HORZRES), 10);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), VERTRES), 8);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(canvas.dc(), LOGPIXELSY), 96);
    HBITMAP bmp = CreateCompatibleBitmap(canvas.dc(), 6, 4);
    ASSERT_EQ(platform::gdi::BitmapPixels(bmp)->Width(), 6 * scale);
    EXPECT_EQ(SetDIBits(canvas.dc(), bmp, 0, 4, dib.bits.data(), &dib.info, DIB_RGB_COLORS), 4);
    auto px = platform::gdi::BitmapPixels(bmp);
    for (int y = 0; y < 4 * scale; ++y)
      for (int x = 0; x < 6 * scale; ++x) ASSERT_EQ(px->ColorAt(x, y), Dib::Color(x / scale, y / scale)) << x << "," << y;
    BITMAPINFO asked{};
    asked.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    ASSERT_EQ(GetDIBits(canvas.dc(), bmp, 0, 4, nullptr, &asked, DIB_RGB_COLORS), 1);
    EXPECT_EQ(asked.bmiHeader.biWidth, 6);
    EXPECT_EQ(asked.bmiHeader.biHeight, 4);
    std::vector<std::uint32_t> back(24, 0xDEAD);
    BITMAPINFO info = dib.info;
    ASSERT_EQ(GetDIBits(canvas.dc(), bmp, 0, 4, back.data(), &info, DIB_RGB_COLORS), 4);
    for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i] & 0xFFFFFF, dib.bits[i] & 0xFFFFFF) << i;
    DeleteObject(bmp);
  }
}

// Rows the caller keeps at an address that is not a multiple of 4 draw the same pixels (they are
// converted, not read in place).
TEST_F(ScaledStretch, RowsAtAnyAddressDrawTheSame) {
  const Dib dib(10, 6, true);
  std::vector<std::uint8_t> shifted(dib.bits.size() * 4 + 1);
  std::memcpy(shifted.data() + 1, dib.bits.data(), dib.bits.size() * 4);
  ScaledCanvas aligned(10, 6, 2), odd(10, 6, 2);
  EXPECT_EQ(Draw(aligned.dc(), 0, 0, 10, 6, dib, 0, 0, 10, 6), 6);
  EXPECT_EQ(StretchDIBits(odd.dc(), 0, 0, 10, 6, 0, 0, 10, 6, shifted.data() + 1, &dib.info, DIB_RGB_COLORS, SRCCOPY), 6);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      ASSERT_EQ(odd.At(x, y), aligned.At(x, y)) << x << "," << y;
      ASSERT_EQ(aligned.At(x, y), Dib::Color(x / 2, y / 2)) << x << "," << y;
    }
}

}  // namespace
