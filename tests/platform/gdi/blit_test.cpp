// BitBlt and StretchBlt: exact nearest-neighbour mapping, reads outside the source, raster
// operations, overlap, monochrome conversion; and bitmaps of every DIB depth.
#include <cstring>
#include <vector>

#include "gdi_test_support.h"

using namespace gditest;

namespace {

class Blit : public GdiTest {};

// A source whose pixel (x, y) has a colour made of its coordinates.
COLORREF Coded(int x, int y) { return RGB(10 + x * 20, 10 + y * 20, 99); }

// Gives each pixel its own colour, so a wrong mapping shows up as a wrong coordinate. Channels go
// up in steps of 20 and stay within a byte up to coordinate 12, which gives 250.
void FillCoded(Canvas& c) {
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) c.Set(x, y, Coded(x, y));
}

TEST_F(Blit, BitBltCopiesARectangleAndLeavesTheRest) {
  Canvas src(4, 4), dst(8, 8);
  FillCoded(src);
  EXPECT_TRUE(BitBlt(dst.dc(), 3, 2, 2, 3, src.dc(), 1, 1, SRCCOPY));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      bool in = In(RECT{3, 2, 5, 5}, x, y);
      // Target (3, 2) reads source (1, 1), so the offsets are 2 across and 1 down.
      ASSERT_EQ(dst.At(x, y), in ? Coded(x - 2, y - 1) : kWhite) << x << "," << y;
    }
}

TEST_F(Blit, StretchEnlargesByRepeatingPixels) {
  Canvas src(2, 2), dst(6, 4);
  FillCoded(src);
  // This mode repeats or drops whole pixels without blending, so the results are exact source
  // colours.
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  StretchBlt(dst.dc(), 0, 0, 6, 4, src.dc(), 0, 0, 2, 2, SRCCOPY);
  // Each source pixel covers 6 / 2 = 3 columns and 4 / 2 = 2 rows.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) ASSERT_EQ(dst.At(x, y), Coded(x / 3, y / 2)) << x << "," << y;
}

TEST_F(Blit, StretchReducesByPickingTheNearestPixel) {
  Canvas src(6, 6), dst(3, 2);
  FillCoded(src);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  // Row 1 has its centre at 1.5 * 3 = 4.5, which falls in source row 4.
  StretchBlt(dst.dc(), 0, 0, 3, 2, src.dc(), 0, 0, 6, 6, SRCCOPY);
  // Centres: destination column i samples source column (2i + 1) * 6 / 6 = 2i + 1; row j samples 3j + 1.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) ASSERT_EQ(dst.At(x, y), Coded(2 * x + 1, 3 * y + 1)) << x << "," << y;
}

TEST_F(Blit, SourceOutsideTheBitmapReadsAsBlack) {
  Canvas src(4, 4, kRed), dst(8, 8);
  SetStretchBltMode(dst.dc(), COLORONCOLOR);
  // The source rectangle (-2, -2)-(6, 6) is twice the bitmap; every outside pixel is black.
  StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), -2, -2, 8, 8, SRCCOPY);
  // Target x reads source x - 2, so the bitmap's columns 0 to 3 land on 2 to 5, and likewise for
  // rows.
  EXPECT_TRUE(dst.Matches(RECT{2, 2, 6, 6}, kRed, kBlack));
  // Entirely outside, enlarged and reduced.
  dst.Clear(kWhite);
  StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 100, 100, 2, 2, SRCCOPY);
  EXPECT_TRUE(dst.All(kBlack));
  dst.Clear(kWhite);
  // The source range does cross the bitmap, but each target column spans 750 source pixels, and
  // the centres at -625, 125, 875 and 1625 all miss its four columns. Outside the 4 x 4 target the
  // canvas stays white.
  StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), -1000, 2, 3000, 50, SRCCOPY);
  EXPECT_TRUE(dst.Matches(RECT{0, 0, 4, 4}, kBlack, kWhite));
  dst.Clear(kWhite);
  BitBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 2, 0, SRCCOPY);
  // Only source columns 2 and 3 remain, so two red columns, four rows high, are followed by black.
  EXPECT_TRUE(dst.Matches(RECT{0, 0, 2, 4}, kRed, kBlack));
}

TEST_F(Blit, NegativeExtentsMirror) {
  Canvas src(3, 1), dst(3, 1);
  FillCoded(src);
  // A width of -3 from column 2 runs leftwards, so source column 0 lands on column 2.
  StretchBlt(dst.dc(), 2, 0, -3, 1, src.dc(), 0, 0, 3, 1, SRCCOPY);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(dst.At(x, 0), Coded(2 - x, 0));
}

TEST_F(Blit, StretchIsClippedAtTheDestination) {
  Canvas src(2, 2, kBlue), dst(8, 8);
  IntersectClipRect(dst.dc(), 1, 1, 4, 8);
  StretchBlt(dst.dc(), 0, 0, 8, 8, src.dc(), 0, 0, 2, 2, SRCCOPY);
  // The stretch would fill all 8 x 8 pixels; those outside the clip rectangle keep their white.
  EXPECT_TRUE(dst.Matches(RECT{1, 1, 4, 8}, kBlue, kWhite));
}

// Destination pixel d (counted from the left or top) of a nearest-neighbour stretch takes source
// pixel k = floor((2d + 1) m / 2n) of its span, m - 1 - k when mirrored, also where the clip
// starts inside the span.
TEST_F(Blit, StretchSamplesTheNearestSourcePixelForEverySize) {
  struct Case {
    int sw, sh, dw, dh;
    bool mirrorX, mirrorY;
    RECT clip;  // destination clip, logical
  };
  const Case cases[] = {
      {160, 120, 96, 72, false, false, {0, 0, 200, 200}},   // a cache slot into a thumbnail box
      {96, 72, 96, 72, false, false, {0, 0, 200, 200}},     // same size: a copy
      {96, 72, 96, 72, false, false, {13, 7, 50, 40}},      // same size, clipped inside
      {7, 5, 23, 11, false, false, {0, 0, 200, 200}},       // enlarged by odd factors
      {23, 11, 7, 5, false, false, {0, 0, 200, 200}},       // reduced by odd factors
      {1, 1, 9, 9, false, false, {0, 0, 200, 200}},         // one pixel everywhere
      {13, 3, 5, 17, true, false, {0, 0, 200, 200}},        // mirrored across
      {17, 19, 29, 31, true, true, {4, 9, 21, 30}},         // mirrored both ways, clipped
      {200, 150, 61, 43, false, true, {10, 5, 200, 200}},   // mirrored down, clip starting inside
  };
  for (const Case& c : cases) {
    Canvas src(c.sw, c.sh), dst(c.dw + 4, c.dh + 4);
    auto code = [](int x, int y) { return RGB(x & 255, y & 255, ((x >> 8) << 4) | (y >> 8)); };
    for (int y = 0; y < c.sh; ++y)
      for (int x = 0; x < c.sw; ++x) src.Set(x, y, code(x, y));
    SetStretchBltMode(dst.dc(), COLORONCOLOR);
    IntersectClipRect(dst.dc(), c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
    // The destination starts at (2, 2); a mirrored one is given from its far edge.
    const int x0 = c.mirrorX ? 2 + c.dw - 1 : 2, y0 = c.mirrorY ? 2 + c.dh - 1 : 2;
    ASSERT_TRUE(StretchBlt(dst.dc(), x0, y0, c.mirrorX ? -c.dw : c.dw, c.mirrorY ? -c.dh : c.dh, src.dc(), 0, 0, c.sw,
                           c.sh, SRCCOPY));
    for (int y = 0; y < dst.height(); ++y)
      for (int x = 0; x < dst.width(); ++x) {
        const int dx = x - 2, dy = y - 2;
        COLORREF want = kWhite;
        if (dx >= 0 && dy >= 0 && dx < c.dw && dy < c.dh && In(c.clip, x, y)) {
          const int kx = static_cast<int>((2LL * dx + 1) * c.sw / (2LL * c.dw));
          const int ky = static_cast<int>((2LL * dy + 1) * c.sh / (2LL * c.dh));
          want = code(c.mirrorX ? c.sw - 1 - kx : kx, c.mirrorY ? c.sh - 1 - ky : ky);
        }
        ASSERT_EQ(dst.At(x, y), want) << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh << " at " << x << ","
                                      << y;
      }
  }
}

TEST_F(Blit, HalftoneAveragesWhenReducing) {
  Canvas src(2, 1), dst(1, 1);
  src.Set(0, 0, kBlack);
  src.Set(1, 0, kWhite);
  SetStretchBltMode(dst.dc(), HALFTONE);
  StretchBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, 2, 1, SRCCOPY);
  // The mean of 0 and 255 is 127.5, cut down to 127.
  EXPECT_EQ(dst.At(0, 0), RGB(127, 127, 127));
}

TEST_F(Blit, OverlappingCopyWithinOneBitmap) {
  Canvas c(6, 1);
  FillCoded(c);
  // Source and target overlap by one column. Copying left to right in place would smear pixel 0
  // over the row, so each pixel has to arrive with its value from before the call.
  BitBlt(c.dc(), 1, 0, 5, 1, c.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(c.At(0, 0), Coded(0, 0));
  for (int x = 1; x < 6; ++x) EXPECT_EQ(c.At(x, 0), Coded(x - 1, 0));
}

TEST_F(Blit, RasterOperations) {
  struct Case {
    DWORD rop;
    COLORREF expect;  // source 0x00FF00, destination 0x0000FF, pattern (brush) 0xFF0000 as COLORREFs
  };
  // Operations act bit by bit on the channels. SRCPAINT ORs green with blue and gives RGB(0, 255,
  // 255); PATINVERT XORs the red brush with the blue target and gives RGB(255, 0, 255); MERGECOPY
  // ANDs green with red, which share no bits, so black is left.
  const Case cases[] = {
      {SRCCOPY, kGreen},           {SRCPAINT, RGB(0, 255, 255)}, {SRCAND, kBlack},
      {SRCINVERT, RGB(0, 255, 255)}, {NOTSRCCOPY, RGB(255, 0, 255)}, {DSTINVERT, RGB(255, 255, 0)},
      {PATCOPY, kRed},             {PATINVERT, RGB(255, 0, 255)}, {BLACKNESS, kBlack},
      {WHITENESS, kWhite},         {MERGECOPY, kBlack},
  };
  for (const Case& c : cases) {
    // Both canvases are new for each case, since the blit changes the target.
    Canvas src(1, 1, kGreen), dst(1, 1, kBlue);
    HBRUSH b = CreateSolidBrush(kRed);
    HGDIOBJ old = SelectObject(dst.dc(), b);
    EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 1, 1, src.dc(), 0, 0, c.rop));
    EXPECT_EQ(dst.At(0, 0), c.expect) << std::hex << c.rop;
    // The brush must leave the DC before it is deleted.
    SelectObject(dst.dc(), old);
    DeleteObject(b);
  }
}

TEST_F(Blit, MonochromeBitmapsConvertThroughTextAndBackgroundColours) {
  // Colour to monochrome: the source's background colour becomes white, the rest black.
  Canvas colour(4, 1, kRed);
  colour.Set(1, 0, kBlue);
  HBITMAP mono = CreateBitmap(4, 1, 1, 1, nullptr);
  HDC mdc = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(mdc, mono);
  // For this direction the background colour is read from the source DC, not from the monochrome
  // target.
  SetBkColor(colour.dc(), kRed);
  BitBlt(mdc, 0, 0, 4, 1, colour.dc(), 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(mdc, 0, 0), kWhite);
  EXPECT_EQ(GetPixel(mdc, 1, 0), kBlack);
  // Monochrome to colour: black takes the text colour, white the background colour.
  Canvas out(4, 1);
  // In the other direction the colours come from the target DC. Pixel 0 was stored as white and
  // turns blue; pixel 1 was stored as black and turns green.
  SetTextColor(out.dc(), kGreen);
  SetBkColor(out.dc(), kBlue);
  BitBlt(out.dc(), 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
  EXPECT_EQ(out.At(0, 0), kBlue);
  EXPECT_EQ(out.At(1, 0), kGreen);
  BITMAP bm;
  GetObject(mono, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  SelectObject(mdc, old);
  DeleteDC(mdc);
  DeleteObject(mono);
}

TEST_F(Blit, BlitsFailOnBadHandlesButNeverReadOutOfBounds) {
  Canvas dst(4, 4);
  // SRCCOPY needs a source, so a null source DC makes the call fail.
  EXPECT_FALSE(BitBlt(dst.dc(), 0, 0, 4, 4, HDC(), 0, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.dc(), 0, 0, 4, 4, HDC(), 0, 0, BLACKNESS));  // no source needed
  EXPECT_TRUE(dst.All(kBlack));
  Canvas src(2, 2, kRed);
  // The origin lies just below the largest int, 15 short of it, so coordinate sums have very
  // little room before they overflow.
  EXPECT_TRUE(StretchBlt(dst.dc(), 0, 0, 4, 4, src.dc(), 0x7FFFFFF0, 0x7FFFFFF0, 2, 2, SRCCOPY));
  // The canvas sits at the middle of a huge target: column 0 maps to about 100000.5 * 2 / 200000 =
  // 1.000005, so every visible pixel reads source pixel (1, 1).
  EXPECT_TRUE(StretchBlt(dst.dc(), -100000, -100000, 200000, 200000, src.dc(), 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(dst.All(kRed));
}

// DIB sections keep their own bit depth in the caller's memory.
struct DibInfo {
  BITMAPINFOHEADER header;
  // BITMAPINFO declares a single colour after its header; this leaves room for a full 8-bit
  // palette in the same layout, which is what allows the casts below.
  RGBQUAD colors[256];
};

TEST_F(Blit, DibSectionsOfEveryDepthRoundTripThroughDrawing) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(bpp);
    DibInfo info{};
    info.header.biWidth = 3;
    info.header.biHeight = 2;  // bottom-up
    info.header.biBitCount = static_cast<WORD>(bpp);
    // Palette: black, white, red, then blue.
    info.colors[0] = RGBQUAD{0, 0, 0, 0};
    info.colors[1] = RGBQUAD{255, 255, 255, 0};
    info.colors[2] = RGBQUAD{0, 0, 255, 0};
    info.colors[3] = RGBQUAD{255, 0, 0, 0};
    // One bit can address only two entries; depths above 8 hold colours directly and need no
    // palette.
    info.header.biClrUsed = bpp <= 8 ? (bpp == 1 ? 2 : 4) : 0;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(HDC(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(dib);
    ASSERT_NE(bits, nullptr);
    HDC dc = CreateCompatibleDC(HDC());
    HGDIOBJ old = SelectObject(dc, dib);
    SetPixel(dc, 0, 0, kWhite);  // the top row is the last row in memory
    // The 1-bit palette has no red, so this pixel is left out at that depth.
    if (bpp > 1) SetPixel(dc, 2, 1, kRed);
    EXPECT_EQ(GetPixel(dc, 0, 0), kWhite);
    // Never drawn to: the section starts zeroed, and zero is black at every depth here.
    EXPECT_EQ(GetPixel(dc, 1, 0), kBlack);
    if (bpp > 1) {
      EXPECT_EQ(GetPixel(dc, 2, 1), kRed);
    }
    // Rows are padded to whole 4-byte units. Three pixels at 24 bits are 72 bits, and (72 + 31) /
    // 32 = 3 units give 12 bytes; at 8 bits they give 4.
    std::size_t stride = ((3 * bpp + 31) / 32) * 4;
    const auto* mem = static_cast<const std::uint8_t*>(bits);
    // Memory starts with the bottom row, so the red pixel (2, 1) is in the first row and the white
    // pixel (0, 0) starts at stride. The leftmost pixel takes the highest bits of its byte. At 24
    // bits pixel 2 occupies bytes 6 to 8, blue first, so red is byte 8; at 32 bits it starts at
    // byte 8 and red is byte 10.
    switch (bpp) {
      case 1: EXPECT_EQ(mem[stride] & 0x80, 0x80); break;
      case 4: EXPECT_EQ(mem[stride] >> 4, 1); EXPECT_EQ(mem[1] >> 4, 2); break;
      case 8: EXPECT_EQ(mem[stride], 1); EXPECT_EQ(mem[2], 2); break;
      case 24: EXPECT_EQ(mem[stride], 255); EXPECT_EQ(mem[8], 255); EXPECT_EQ(mem[6], 0); break;
      case 32: EXPECT_EQ(mem[stride + 2], 255); EXPECT_EQ(mem[10], 255); EXPECT_EQ(mem[8], 0); break;
      default: break;
    }
    // Writing the memory directly shows in the next drawing operation.
    if (bpp == 8) {
      // Three bytes of index 3 cover the three pixels and leave the padding byte alone.
      std::memset(static_cast<std::uint8_t*>(bits), 3, 3);  // bottom row blue
      EXPECT_EQ(GetPixel(dc, 1, 1), kBlue);
    }
    BITMAP bm;
    ASSERT_EQ(GetObject(dib, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, bpp);
    EXPECT_EQ(bm.bmBits, bits);
    // The bitmap is taken out of the DC first, so that both can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(dib);
  }
}

TEST_F(Blit, SetAndGetDIBitsConvertRows) {
  HDC screen = CreateCompatibleDC(HDC());
  HBITMAP bmp = CreateCompatibleBitmap(screen, 2, 2);
  DibInfo info{};
  info.header.biWidth = 2;
  info.header.biHeight = 2;
  info.header.biBitCount = 24;
  // Bottom-up 24-bit rows, 8 bytes each: bottom row red, blue; top row green, white.
  const std::uint8_t rows[16] = {0, 0, 255, 255, 0, 0, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0};
  // The return value is the number of rows converted. The bitmap is not selected into a DC at this
  // point.
  EXPECT_EQ(SetDIBits(screen, bmp, 0, 2, rows, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  HGDIOBJ old = SelectObject(screen, bmp);
  EXPECT_EQ(GetPixel(screen, 0, 1), kRed);
  EXPECT_EQ(GetPixel(screen, 1, 1), kBlue);
  EXPECT_EQ(GetPixel(screen, 0, 0), kGreen);
  EXPECT_EQ(GetPixel(screen, 1, 0), kWhite);
  // GetDIBits requires a bitmap that is not selected into a DC, so it is released before reading
  // back.
  SelectObject(screen, old);
  std::uint8_t back[16] = {};
  EXPECT_EQ(GetDIBits(screen, bmp, 0, 2, back, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 2);
  // Only the 6 colour bytes of each 8-byte row are compared; the last two are padding.
  EXPECT_EQ(std::memcmp(back, rows, 6), 0);
  EXPECT_EQ(std::memcmp(back + 8, rows + 8, 6), 0);
  DeleteObject(bmp);
  DeleteDC(screen);
}

TEST_F(Blit, HostileBitmapFormatsAreRefused) {
  DibInfo info{};
  info.header.biWidth = 100000;
  info.header.biHeight = 100000;
  info.header.biBitCount = 32;
  // Starts as a non-null value, so the null check below proves that the failed call cleared it.
  void* bits = reinterpret_cast<void*>(1);
  // At 4 bytes a pixel this would take 40,000,000,000 bytes, more than 32 bits can count.
  EXPECT_FALSE(CreateDIBSection(HDC(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
  EXPECT_EQ(bits, nullptr);
  info.header.biWidth = 4;
  info.header.biHeight = 4;
  info.header.biBitCount = 7;
  EXPECT_FALSE(CreateDIBSection(HDC(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
  info.header.biBitCount = 8;
  // The colours array holds only 256 entries, so taking this count literally would read far past
  // the struct.
  info.header.biClrUsed = 100000;  // capped at 256 entries
  HBITMAP ok = CreateDIBSection(HDC(), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  EXPECT_TRUE(ok);
  DeleteObject(ok);
  // These calls fail on a negative width, on two planes at 32 bits and on a missing header.
  EXPECT_FALSE(CreateBitmap(-1, 4, 1, 32, nullptr));
  EXPECT_FALSE(CreateBitmap(4, 4, 2, 32, nullptr));
  EXPECT_FALSE(CreateDIBSection(HDC(), nullptr, DIB_RGB_COLORS, &bits, nullptr, 0));
}

}  // namespace
