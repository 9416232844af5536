// Device pixel ratio: the scale the settings choose, and drawing on surfaces of scale 2, where each
// logical pixel is 2 x 2 device pixels and everything the caller sees stays logical.
#include <memory>
#include <string>

#include "gdi_test_support.h"
#include "platform/gdi/device_scale.h"

using namespace gditest;
using platform::gdi::BitmapPixels;
using platform::gdi::ChooseScale;
using platform::gdi::CreateScaledBitmap;

namespace {

TEST(DeviceScale, SettingsChooseTheScaleInOrder) {
  struct Case {
    const char* mosaro;
    const char* gdk;
    int dpi;
    int want;
  };
  const Case cases[] = {
      {"", "", 0, 1},        {"2", "", 0, 2},      {"3", "1", 192, 3},  {"1", "2", 288, 1},
      {"", "2", 96, 2},      {"", "", 96, 1},      {"", "", 192, 2},    {"", "", 144, 2},
      {"", "", 143, 1},      {"", "", 120, 1},     {"", "", 288, 3},    {"", "", 960, 3},
      {"", "", 40, 1},       {"4", "", 96, 1},     {"0", "2", 0, 2},    {"2x", "", 192, 2},
      {"-2", "3", 0, 3},     {" 2", "", 0, 1},     {"abc", "def", 0, 1}, {"", "1.5", 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ChooseScale(c.mosaro, c.gdk, c.dpi), c.want)
        << "MOSARO_SCALE='" << c.mosaro << "' GDK_SCALE='" << c.gdk << "' Xft.dpi=" << c.dpi;
}

class ScaledDrawing : public GdiTest {
 protected:
  void SetUp() override {
    GdiTest::SetUp();
    dc_ = CreateCompatibleDC(HDC());
    bmp_ = CreateScaledBitmap(8, 6, 2);
    ASSERT_TRUE(bmp_);
    old_ = SelectObject(dc_, bmp_);
    RECT all{0, 0, 8, 6};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  void TearDown() override {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    GdiTest::TearDown();
  }
  // Every device pixel where covered(x, y) holds must be `on`, every other one `off`.
  ::testing::AssertionResult DeviceMatches(const std::function<bool(int, int)>& covered, COLORREF on,
                                           COLORREF off) const {
    auto px = BitmapPixels(bmp_);
    for (int y = 0; y < px->Height(); ++y)
      for (int x = 0; x < px->Width(); ++x)
        if (px->ColorAt(x, y) != (covered(x, y) ? on : off))
          return ::testing::AssertionFailure() << "device pixel " << x << "," << y;
    return ::testing::AssertionSuccess();
  }
  HDC dc_{};
  HBITMAP bmp_{};
  HGDIOBJ old_{};
};

TEST_F(ScaledDrawing, SizesAreLogicalAndPixelsAreDevicePixels) {
  BITMAP bm{};
  ASSERT_EQ(GetObject(bmp_, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 8);
  EXPECT_EQ(bm.bmHeight, 6);
  EXPECT_EQ(BitmapPixels(bmp_)->Width(), 16);
  EXPECT_EQ(BitmapPixels(bmp_)->Height(), 12);
  EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), 8);
  EXPECT_EQ(GetDeviceCaps(dc_, VERTRES), 6);
  // A compatible bitmap of this DC has its scale.
  HBITMAP twin = CreateCompatibleBitmap(dc_, 3, 2);
  EXPECT_EQ(BitmapPixels(twin)->Width(), 6);
  ASSERT_EQ(GetObject(twin, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 3);
  DeleteObject(twin);
}

TEST_F(ScaledDrawing, PrimitivesCoverWholeDevicePixelBlocks) {
  struct Case {
    std::string name;
    std::function<void(HDC)> draw;
    std::function<bool(int, int)> device;  // device pixels that take the ink
    COLORREF ink = kRed;
  };
  auto in = [](int l, int t, int r, int b) { return [=](int x, int y) { return x >= l && x < r && y >= t && y < b; }; };
  const Case cases[] = {
      {"FillRect", [](HDC dc) {
         HBRUSH red = CreateSolidBrush(kRed);
         RECT r{1, 1, 3, 2};
         FillRect(dc, &r, red);
         DeleteObject(red);
       }, in(2, 2, 6, 4)},
      {"FillRect with an origin and a clip", [](HDC dc) {
         SetViewportOrgEx(dc, 1, 0, nullptr);
         IntersectClipRect(dc, 0, 0, 2, 10);  // logical 0..2 is device 2..6
         HBRUSH red = CreateSolidBrush(kRed);
         RECT r{-5, 0, 20, 1};
         FillRect(dc, &r, red);
         DeleteObject(red);
       }, in(2, 0, 6, 2)},
      {"FrameRect", [](HDC dc) {
         HBRUSH red = CreateSolidBrush(kRed);
         RECT r{1, 1, 5, 4};
         FrameRect(dc, &r, red);
         DeleteObject(red);
       }, [=](int x, int y) { return in(2, 2, 10, 8)(x, y) && !in(4, 4, 8, 6)(x, y); }},
      {"SetPixel", [](HDC dc) { SetPixel(dc, 5, 4, kRed); }, in(10, 8, 12, 10)},
      {"DrawFocusRect", [](HDC dc) {
         RECT r{1, 1, 5, 4};
         DrawFocusRect(dc, &r);
       }, [=](int x, int y) {
         const int lx = x / 2, ly = y / 2;  // the logical pixel: on the frame, every other one
         const bool frame = in(1, 1, 5, 4)(lx, ly) && (lx == 1 || lx == 4 || ly == 1 || ly == 3);
         return frame && (lx + ly) % 2 == 0;
       }, kBlack},
      {"PatBlt", [](HDC dc) {
         HBRUSH red = CreateSolidBrush(kRed);
         HGDIOBJ old = SelectObject(dc, red);
         PatBlt(dc, 6, 0, 2, 6, PATCOPY);
         SelectObject(dc, old);
         DeleteObject(red);
       }, in(12, 0, 16, 12)},
      {"FillRgn", [](HDC dc) {
         HRGN rgn = CreateRectRgn(0, 5, 2, 6);
         HBRUSH red = CreateSolidBrush(kRed);
         FillRgn(dc, rgn, red);
         DeleteObject(red);
         DeleteObject(rgn);
       }, in(0, 10, 4, 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int saved = SaveDC(dc_);
    c.draw(dc_);
    EXPECT_TRUE(DeviceMatches(c.device, c.ink, kWhite));
    RestoreDC(dc_, saved);
    RECT all{0, 0, 8, 6};
    FillRect(dc_, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  }
  SetPixel(dc_, 3, 2, kBlue);
  EXPECT_EQ(GetPixel(dc_, 3, 2), kBlue);
  RECT box;
  IntersectClipRect(dc_, 1, 1, 3, 3);
  EXPECT_EQ(GetClipBox(dc_, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{1, 1, 3, 3}));
}

// Blits between scales keep the detail the destination can hold: scale 2 to scale 2 copies device
// pixels (a thumbnail at device resolution), scale 1 to scale 2 doubles each pixel, scale 2 to
// scale 1 takes one device pixel of each block.
TEST_F(ScaledDrawing, BlitsMapLogicalRectanglesOntoEachSidesDevicePixels) {
  HDC srcDc = CreateCompatibleDC(HDC());
  HBITMAP src = CreateScaledBitmap(4, 3, 2);
  HGDIOBJ oldSrc = SelectObject(srcDc, src);
  auto code = [](int x, int y) { return RGB(10 + x * 20, 10 + y * 20, 77); };
  // Device pixels of the source, each its own colour: an 8 x 6 DIB (scale 1) stretched onto the
  // source's 4 x 3 logical pixels, which are 8 x 6 device pixels, is a copy.
  Canvas pattern(8, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) pattern.Set(x, y, code(x, y));
  SetStretchBltMode(srcDc, COLORONCOLOR);
  StretchBlt(srcDc, 0, 0, 4, 3, pattern.dc(), 0, 0, 8, 6, SRCCOPY);
  auto sp = BitmapPixels(src);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(sp->ColorAt(x, y), code(x, y)) << "source device pixel " << x << "," << y;

  // Scale 2 to scale 2, same logical size: a copy of device pixels.
  BitBlt(dc_, 2, 1, 4, 3, srcDc, 0, 0, SRCCOPY);
  auto dp = BitmapPixels(bmp_);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      bool inside = x >= 4 && x < 12 && y >= 2 && y < 8;
      ASSERT_EQ(dp->ColorAt(x, y), inside ? code(x - 4, y - 2) : kWhite) << x << "," << y;
    }
  // Scale 1 to scale 2: each pixel becomes a 2 x 2 block.
  BitBlt(dc_, 0, 0, 8, 6, pattern.dc(), 0, 0, SRCCOPY);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(dp->ColorAt(x, y), code(x / 2, y / 2)) << x << "," << y;
  // Scale 2 to scale 1: one device pixel of each block (the nearest to its centre).
  Canvas small(4, 3);
  BitBlt(small.dc(), 0, 0, 4, 3, srcDc, 0, 0, SRCCOPY);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(small.At(x, y), code(2 * x + 1, 2 * y + 1)) << x << "," << y;
  SelectObject(srcDc, oldSrc);
  DeleteObject(src);
  DeleteDC(srcDc);
}

}  // namespace
