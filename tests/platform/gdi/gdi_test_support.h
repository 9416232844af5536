// Test support for drawing: a fixture that fails any test leaving a drawing object alive, and a
// canvas (a memory DC over a top-down 32-bit DIB section) with mask checks: the pixels a mask
// covers must have one colour and all others another.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>

#include "platform/core/region.h"
#include "platform/gdi/api.h"
#include "platform/gdi/device_scale.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/live_objects.h"
#include "platform/gdi/surface.h"

namespace gditest {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

// Checks in TearDown that the test freed every drawing object it made.
class GdiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stock objects and fonts are created on first use; make them before the count is taken.
    GetStockObject(SYSTEM_FONT);
    before_ = platform::gdi::GetLiveCounts();
  }
  void TearDown() override { EXPECT_EQ(platform::gdi::GetLiveCounts(), before_) << "drawing objects leaked"; }

 private:
  platform::gdi::LiveCounts before_;
};

class Canvas {
 public:
  Canvas(int w, int h, COLORREF fill = kWhite) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc_ = CreateCompatibleDC(HDC());
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    bits_ = static_cast<std::uint32_t*>(bits);
    old_ = SelectObject(dc_, bmp_);
    Clear(fill);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  int width() const { return w_; }
  int height() const { return h_; }
  void Clear(COLORREF c) {
    for (int i = 0; i < w_ * h_; ++i) bits_[i] = platform::gdi::PixelFromColor(c);
  }
  COLORREF At(int x, int y) const { return platform::gdi::ColorFromPixel(bits_[y * w_ + x] & 0xFFFFFF); }
  void Set(int x, int y, COLORREF c) { bits_[y * w_ + x] = platform::gdi::PixelFromColor(c); }

  // Every pixel where covered(x, y) holds must be `on`, every other one `off`.
  ::testing::AssertionResult Matches(const std::function<bool(int, int)>& covered, COLORREF on, COLORREF off) const {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) {
        COLORREF want = covered(x, y) ? on : off;
        if (At(x, y) != want) {
          std::ostringstream os;
          os << "pixel (" << x << ", " << y << ") is 0x" << std::hex << At(x, y) << ", expected 0x" << want << "\n"
             << Dump(on, off);
          return ::testing::AssertionFailure() << os.str();
        }
      }
    return ::testing::AssertionSuccess();
  }
  ::testing::AssertionResult Matches(const platform::Region& mask, COLORREF on, COLORREF off) const {
    return Matches([&](int x, int y) { return mask.Contains(POINT{x, y}); }, on, off);
  }
  ::testing::AssertionResult Matches(const RECT& mask, COLORREF on, COLORREF off) const {
    return Matches(platform::Region(mask), on, off);
  }
  ::testing::AssertionResult All(COLORREF c) const { return Matches(RECT{}, c, c); }
  // Pixels that are neither `off` nor exactly `on` (anti-aliased edges) count as partly covered.
  int CountNot(COLORREF off) const {
    int n = 0;
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) n += At(x, y) != off;
    return n;
  }
  RECT InkBounds(COLORREF off) const {
    RECT b{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (At(x, y) != off) b = RECT{std::min(b.left, (LONG)x), std::min(b.top, (LONG)y), std::max(b.right, (LONG)x + 1), std::max(b.bottom, (LONG)y + 1)};
    return b.right == 0 ? RECT{} : b;
  }

  // '#' for on, '.' for off, '?' for anything else.
  std::string Dump(COLORREF on, COLORREF off) const {
    std::string s;
    for (int y = 0; y < h_; ++y) {
      for (int x = 0; x < w_; ++x) s += At(x, y) == on ? '#' : At(x, y) == off ? '.' : '?';
      s += '\n';
    }
    return s;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  std::uint32_t* bits_ = nullptr;
};

// A font of the test face, selected into a DC for the lifetime of the object.
class TestFont {
 public:
  TestFont(HDC dc, int height, int width = 0) : dc_(dc) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    std::strcpy(lf.lfFaceName, platform::gdi::kTestFontFace);
    font_ = CreateFontIndirect(&lf);
    old_ = SelectObject(dc, font_);
  }
  ~TestFont() {
    SelectObject(dc_, old_);
    DeleteObject(font_);
  }
  TestFont(const TestFont&) = delete;
  TestFont& operator=(const TestFont&) = delete;
  HFONT font() const { return font_; }

 private:
  HDC dc_;
  HFONT font_;
  HGDIOBJ old_;
};

// A memory DC over a bitmap of w x h logical pixels at a scale (each s x s device pixels), filled
// with `fill`; pixels are read as device pixels.
class ScaledCanvas {
 public:
  ScaledCanvas(int w, int h, int scale, COLORREF fill = kWhite) : scale_(scale) {
    dc_ = CreateCompatibleDC(HDC());
    bmp_ = platform::gdi::CreateScaledBitmap(w, h, scale);
    old_ = SelectObject(dc_, bmp_);
    RECT all{0, 0, w, h};
    HBRUSH b = CreateSolidBrush(fill);
    FillRect(dc_, &all, b);
    DeleteObject(b);
  }
  ~ScaledCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  ScaledCanvas(const ScaledCanvas&) = delete;
  ScaledCanvas& operator=(const ScaledCanvas&) = delete;

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bmp_; }
  int scale() const { return scale_; }
  const platform::gdi::Surface& Pixels() const { return *platform::gdi::BitmapPixels(bmp_); }
  int DeviceWidth() const { return Pixels().Width(); }
  int DeviceHeight() const { return Pixels().Height(); }
  COLORREF At(int x, int y) const { return Pixels().ColorAt(x, y); }

 private:
  int scale_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
};

inline bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace gditest
