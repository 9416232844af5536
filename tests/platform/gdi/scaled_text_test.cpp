// Text on surfaces of scale 2 and 3: measured in logical pixels with the logical face (the same
// figures at every scale), drawn by the face of scale times the size at scale times the pen
// positions, so glyphs are sharp rather than blown-up scale-1 pixels.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gdi_test_support.h"

using namespace gditest;

namespace {

constexpr int kW = 120, kH = 40;

class ScaledText : public GdiTest {};

LOGFONT Face(const char* name, int height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  std::strcpy(lf.lfFaceName, name);
  return lf;
}

// Runs draw(dc) with the font selected on a fresh canvas of the given scale.
void Render(ScaledCanvas& canvas, HFONT font, const std::function<void(HDC)>& draw) {
  HGDIOBJ old = SelectObject(canvas.dc(), font);
  SetTextColor(canvas.dc(), kBlack);
  SetBkMode(canvas.dc(), TRANSPARENT);
  draw(canvas.dc());
  SelectObject(canvas.dc(), old);
}

// The bounding box of the device pixels that differ from white.
RECT InkBox(const ScaledCanvas& c) {
  RECT b{c.DeviceWidth(), c.DeviceHeight(), 0, 0};
  for (int y = 0; y < c.DeviceHeight(); ++y)
    for (int x = 0; x < c.DeviceWidth(); ++x)
      if (c.At(x, y) != kWhite)
        b = RECT{std::min<LONG>(b.left, x), std::min<LONG>(b.top, y), std::max<LONG>(b.right, x + 1),
                 std::max<LONG>(b.bottom, y + 1)};
  return b;
}

// Device pixels of `big` (scale s) that differ from `small` (scale 1) blown up s times, and the
// logical pixels whose s x s block holds more than one colour.
struct Comparison {
  int differ = 0;
  int mixedBlocks = 0;
};
Comparison CompareWithUpscale(const ScaledCanvas& big, const ScaledCanvas& small) {
  const int s = big.scale();
  Comparison r;
  for (int y = 0; y < big.DeviceHeight(); ++y)
    for (int x = 0; x < big.DeviceWidth(); ++x) r.differ += big.At(x, y) != small.At(x / s, y / s);
  for (int ly = 0; ly < small.DeviceHeight(); ++ly)
    for (int lx = 0; lx < small.DeviceWidth(); ++lx) {
      bool mixed = false;
      for (int y = ly * s; y < (ly + 1) * s; ++y)
        for (int x = lx * s; x < (lx + 1) * s; ++x) mixed = mixed || big.At(x, y) != big.At(lx * s, ly * s);
      r.mixedBlocks += mixed;
    }
  return r;
}

TEST_F(ScaledText, MeasuringIsTheSameAtEveryScale) {
  const char* const texts[] = {"Mosaro", "IMG_0042.JPG", "Wide Wally's wavy W", "a\tb", "\xE5\xAF\x8C\xE5\xA3\xAB.jpg", ""};
  for (const LOGFONT& lf : {Face("DejaVu Sans", -11), Face("DejaVu Serif", 17), Face(platform::gdi::kTestFontFace, 9)}) {
    HFONT font = CreateFontIndirect(&lf);
    struct Figures {
      std::vector<SIZE> extents;
      TEXTMETRIC tm{};
      RECT wrapped{}, single{};
      int wrappedHeight = 0;
    };
    auto measure = [&](int scale) {
      ScaledCanvas canvas(kW, kH, scale);
      Figures f;
      Render(canvas, font, [&](HDC dc) {
        for (const char* t : texts) {
          SIZE sz{};
          EXPECT_TRUE(GetTextExtentPoint32(dc, t, static_cast<int>(std::strlen(t)), &sz));
          f.extents.push_back(sz);
        }
        GetTextMetrics(dc, &f.tm);
        const char* para = "A name long enough to wrap over several lines of the cell";
        f.wrapped = RECT{3, 4, 60, 4};
        f.wrappedHeight = DrawText(dc, para, -1, &f.wrapped, DT_WORDBREAK | DT_CALCRECT | DT_CENTER);
        f.single = RECT{0, 0, 1, 1};
        DrawText(dc, texts[2], -1, &f.single, DT_SINGLELINE | DT_CALCRECT);
      });
      return f;
    };
    const Figures one = measure(1);
    for (int scale : {2, 3}) {
      SCOPED_TRACE(std::string(lf.lfFaceName) + " at scale " + std::to_string(scale));
      const Figures f = measure(scale);
      EXPECT_EQ(f.extents, one.extents);
      EXPECT_EQ(f.tm.tmHeight, one.tm.tmHeight);
      EXPECT_EQ(f.tm.tmAscent, one.tm.tmAscent);
      EXPECT_EQ(f.tm.tmAveCharWidth, one.tm.tmAveCharWidth);
      EXPECT_EQ(f.tm.tmMaxCharWidth, one.tm.tmMaxCharWidth);
      EXPECT_EQ(f.wrapped, one.wrapped);
      EXPECT_EQ(f.wrappedHeight, one.wrappedHeight);
      EXPECT_EQ(f.single, one.single);
    }
    DeleteObject(font);
  }
}

// The box font has exact geometry: at any scale each glyph box, the opaque background, the
// underline and the strike-out are the blocks of their scale-1 pixels, wherever the layout (centring,
// the end ellipsis, the clip of ExtTextOut, an origin) puts them.
TEST_F(ScaledText, BoxGlyphsSitOnTheBlocksOfTheirLogicalPlaces) {
  LOGFONT lf = Face(platform::gdi::kTestFontFace, 10);
  lf.lfWidth = 4;
  lf.lfUnderline = 1;
  lf.lfStrikeOut = 1;
  HFONT font = CreateFontIndirect(&lf);
  auto draw = [](HDC dc) {
    SetViewportOrgEx(dc, 1, 2, nullptr);
    TextOut(dc, 2, 0, "ab c", 4);
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, kBlue);
    SetTextColor(dc, kRed);
    RECT clip{30, 0, 41, 8};
    ExtTextOut(dc, 28, 1, ETO_CLIPPED, &clip, "xyz", 3, nullptr);
    RECT cell{44, 12, 110, 30};
    DrawText(dc, "centred&x and cut at the end", -1, &cell, DT_CENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  };
  ScaledCanvas one(kW, kH, 1);
  Render(one, font, draw);
  for (int scale : {2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ScaledCanvas canvas(kW, kH, scale);
    Render(canvas, font, draw);
    const Comparison c = CompareWithUpscale(canvas, one);
    EXPECT_EQ(c.differ, 0);
  }
  EXPECT_EQ(one.At(5, 4), kBlack) << "the box glyphs were drawn";
  DeleteObject(font);
}

// A real face at scale 2 draws other pixels than scale 1 blown up: its edges fall inside the
// blocks (anti-aliased at the device size), while its ink covers the same logical place.
TEST_F(ScaledText, RealGlyphsAreDrawnAtTheDeviceSize) {
  struct Sample {
    LOGFONT lf;
    const char* text;
  };
  LOGFONT bold = Face("DejaVu Sans", -13);
  bold.lfWeight = FW_BOLD;
  bold.lfUnderline = 1;
  const Sample samples[] = {
      {Face("DejaVu Sans", -11), "Sharp sunrise.jpg"},
      {bold, "Bold & underlined"},
      {Face("DejaVu Sans", 16), "\xE5\xAF\x8C\xE5\xA3\xAB\xE5\xB1\xB1 \xF0\x9F\x8C\x84"},  // a fallback face's glyphs
  };
  for (const Sample& s : samples) {
    SCOPED_TRACE(s.text);
    HFONT font = CreateFontIndirect(&s.lf);
    auto draw = [&](HDC dc) { TextOut(dc, 5, 6, s.text, static_cast<int>(std::strlen(s.text))); };
    ScaledCanvas one(kW, kH, 1);
    Render(one, font, draw);
    const RECT small = InkBox(one);
    ASSERT_GT(small.right, small.left) << "scale 1 draws ink";
    for (int scale : {2, 3}) {
      SCOPED_TRACE("scale " + std::to_string(scale));
      ScaledCanvas canvas(kW, kH, scale);
      Render(canvas, font, draw);
      const Comparison c = CompareWithUpscale(canvas, one);
      // Many edge pixels differ from the blown-up picture, and many blocks are not one colour.
      EXPECT_GT(c.differ, 40);
      EXPECT_GT(c.mixedBlocks, 20);
      // The ink lies where the scale-1 ink lies, to within a logical pixel.
      const RECT big = InkBox(canvas);
      EXPECT_NEAR(big.left, small.left * scale, scale);
      EXPECT_NEAR(big.top, small.top * scale, scale + 1);
      EXPECT_NEAR(big.right, small.right * scale, scale + 1);
      EXPECT_NEAR(big.bottom, small.bottom * scale, scale + 1);
    }
    DeleteObject(font);
  }
}

TEST_F(ScaledText, TheDrawingFaceIsTheFontAtScaleTimesItsSize) {
  const LOGFONT lf = Face("DejaVu Sans", -12);
  auto one = platform::gdi::RealizeFont(lf);
  auto two = platform::gdi::RealizeFont(lf, 2);
  auto three = platform::gdi::RealizeFont(lf, 3);
  EXPECT_NEAR(two->Metrics().height, 2 * one->Metrics().height, 1);
  EXPECT_NEAR(three->Metrics().ascent, 3 * one->Metrics().ascent, 1);
  // A character of a fallback face, at the device size too: not the missing-glyph box.
  const platform::gdi::Glyph& missing = two->GlyphFor(0x10FFFD);
  const platform::gdi::Glyph& fuji = two->GlyphFor(0x5BCC);
  EXPECT_FALSE(fuji.coverage.empty());
  EXPECT_FALSE(fuji.width == missing.width && fuji.height == missing.height && fuji.coverage == missing.coverage);
  EXPECT_NEAR(fuji.advance, 2 * one->GlyphFor(0x5BCC).advance, 2);
  auto box = platform::gdi::RealizeFont(Face(platform::gdi::kTestFontFace, 10), 3);
  EXPECT_EQ(box->Metrics().height, 30);
  EXPECT_EQ(box->GlyphFor(U'a').advance, 15);
}

}  // namespace
