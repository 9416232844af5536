// Lines, pens and pattern brushes on surfaces of scale 1, 2 and 3: a pen is its width x scale
// device pixels thick, a line starts and ends on logical pixels, dashes and pattern pixels are
// logical pixels. Along the axes the device pixels are exactly the scale-1 picture with each
// pixel a scale x scale block; slanted lines run at device resolution.
#include <functional>
#include <string>
#include <vector>

#include "gdi_test_support.h"

using namespace gditest;

namespace {

constexpr int kW = 14, kH = 10;

struct Case {
  std::string name;
  std::function<void(HDC)> draw;
};

// Draws with a pen made for the call, selected and removed around it.
void WithPen(HDC dc, int style, int width, COLORREF color, const std::function<void()>& draw) {
  HPEN pen = CreatePen(style, width, color);
  HGDIOBJ old = SelectObject(dc, pen);
  draw();
  SelectObject(dc, old);
  DeleteObject(pen);
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

// A 3 x 2 pattern of six colours.
COLORREF PatternColor(int x, int y) { return RGB(40 + 60 * x, 50 + 100 * y, 90); }

// Fills with a pattern brush made from the 3 x 2 pattern on a bitmap of the given scale.
void WithPatternBrush(HDC dc, int patternScale, const std::function<void()>& draw) {
  HDC pdc = CreateCompatibleDC(HDC());
  HBITMAP bmp = platform::gdi::CreateScaledBitmap(3, 2, patternScale);
  HGDIOBJ oldBmp = SelectObject(pdc, bmp);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) SetPixel(pdc, x, y, PatternColor(x, y));
  SelectObject(pdc, oldBmp);
  DeleteDC(pdc);
  HBRUSH brush = CreatePatternBrush(bmp);
  DeleteObject(bmp);
  HGDIOBJ old = SelectObject(dc, brush);
  draw();
  SelectObject(dc, old);
  DeleteObject(brush);
}

// Drawings along the axes, with the effects that pens and brushes have.
std::vector<Case> AxisCases() {
  return {
      {"rightwards, leftwards, down and up", [](HDC dc) {
         WithPen(dc, PS_SOLID, 1, kRed, [&] {
           Line(dc, 1, 1, 9, 1);
           Line(dc, 12, 3, 2, 3);
           Line(dc, 1, 4, 1, 9);
           Line(dc, 13, 9, 13, 0);
         });
       }},
      {"a polyline around a box", [](HDC dc) {
         const POINT box[] = {{2, 2}, {11, 2}, {11, 8}, {2, 8}, {2, 2}};
         WithPen(dc, PS_SOLID, 0, kBlue, [&] { Polyline(dc, box, 5); });
       }},
      {"wide pens: square ends, each pixel once under R2_NOT", [](HDC dc) {
         SetROP2(dc, R2_NOT);
         WithPen(dc, PS_SOLID, 3, kBlack, [&] {
           Line(dc, 2, 2, 10, 2);
           Line(dc, 12, 8, 12, 3);
         });
         WithPen(dc, PS_SOLID, 2, kBlack, [&] { Line(dc, 8, 7, 3, 7); });
       }},
      {"dots and dashes, transparent and opaque", [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         WithPen(dc, PS_DOT, 1, kRed, [&] {
           Line(dc, 0, 0, 14, 0);
           Line(dc, 13, 2, 0, 2);
         });
         WithPen(dc, PS_DASHDOT, 1, kBlue, [&] { Line(dc, 0, 9, 0, 0); });
         SetBkMode(dc, OPAQUE);
         SetBkColor(dc, kGreen);
         WithPen(dc, PS_DASHDOTDOT, 1, kBlack, [&] { Line(dc, 2, 5, 14, 5); });
         WithPen(dc, PS_DOT, 1, kRed, [&] { Line(dc, 5, 9, 5, 6); });
       }},
      {"an XOR line drawn twice over a colour", [](HDC dc) {
         SetROP2(dc, R2_XORPEN);
         WithPen(dc, PS_SOLID, 1, RGB(12, 34, 56), [&] {
           Line(dc, 0, 6, 14, 6);
           Line(dc, 3, 6, 9, 6);
         });
       }},
      {"lines under an origin and a clip", [](HDC dc) {
         SetViewportOrgEx(dc, 2, 1, nullptr);
         IntersectClipRect(dc, 1, 0, 8, 6);
         WithPen(dc, PS_SOLID, 1, kRed, [&] {
           Line(dc, -5, 2, 20, 2);
           Line(dc, 4, -3, 4, 30);
         });
       }},
      {"pen rectangle, and an inverting one without a pen (the divider band)", [](HDC dc) {
         WithPen(dc, PS_SOLID, 2, kBlue, [&] { Rectangle(dc, 1, 1, 9, 7); });
         SetROP2(dc, R2_NOT);
         SelectObject(dc, GetStockObject(NULL_PEN));
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         Rectangle(dc, 6, 2, 10, 9);
       }},
      {"pattern brush from the brush origin: FillRect, PatBlt, FillRgn", [](HDC dc) {
         SetBrushOrgEx(dc, 1, 1, nullptr);
         WithPatternBrush(dc, 1, [&] {
           RECT r{0, 0, 7, 5};
           FillRect(dc, &r, HBRUSH(GetCurrentObject(dc, OBJ_BRUSH)));
           PatBlt(dc, 8, 2, 5, 7, PATCOPY);
           HRGN rgn = CreateRectRgn(1, 6, 6, 9);
           PaintRgn(dc, rgn);
           DeleteObject(rgn);
         });
       }},
      {"pattern brush from a bitmap of scale 2 and 3", [](HDC dc) {
         WithPatternBrush(dc, 2, [&] { PatBlt(dc, 0, 0, 7, 10, PATCOPY); });
         WithPatternBrush(dc, 3, [&] { PatBlt(dc, 7, 0, 7, 10, PATCOPY); });
       }},
  };
}

void FillBackground(HDC dc) {
  // A background of many colours, so that XOR and R2_NOT show what they did to each pixel.
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, RGB(200 + x * 3, 180 + y * 5, 220 - x - y));
}

TEST(ScaledLines, AlongTheAxesEachLogicalPixelIsAScaleByScaleBlock) {
  for (const Case& c : AxisCases()) {
    Canvas reference(kW, kH);
    FillBackground(reference.dc());
    c.draw(reference.dc());
    for (int scale : {1, 2, 3}) {
      SCOPED_TRACE(c.name + " at scale " + std::to_string(scale));
      ScaledCanvas canvas(kW, kH, scale);
      FillBackground(canvas.dc());
      const int saved = SaveDC(canvas.dc());
      c.draw(canvas.dc());
      RestoreDC(canvas.dc(), saved);
      ASSERT_EQ(canvas.DeviceWidth(), kW * scale);
      int differ = 0;
      for (int y = 0; y < kH * scale; ++y)
        for (int x = 0; x < kW * scale; ++x)
          if (canvas.At(x, y) != reference.At(x / scale, y / scale) && differ++ < 3)
            ADD_FAILURE() << "device pixel " << x << "," << y << " is 0x" << std::hex << canvas.At(x, y)
                          << ", its logical pixel 0x" << reference.At(x / scale, y / scale);
      EXPECT_EQ(differ, 0);
    }
  }
}

// The logical pixels a scale-1 line from a to b covers.
std::vector<POINT> ReferencePixels(POINT a, POINT b, int width) {
  Canvas c(kW, kH);
  WithPen(c.dc(), PS_SOLID, width, kBlack, [&] { Line(c.dc(), a.x, a.y, b.x, b.y); });
  std::vector<POINT> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (c.At(x, y) == kBlack) out.push_back(POINT{x, y});
  return out;
}

TEST(ScaledLines, SlantedLinesRunAtDeviceResolutionNearTheirLogicalPixels) {
  struct Slant {
    POINT a, b;
    int width;
  };
  const Slant slants[] = {{{1, 1}, {9, 5}, 1}, {{12, 8}, {2, 1}, 1}, {{2, 8}, {6, 1}, 1}, {{3, 2}, {10, 7}, 2}};
  for (const Slant& l : slants) {
    const std::vector<POINT> logical = ReferencePixels(l.a, l.b, l.width);
    for (int scale : {2, 3}) {
      SCOPED_TRACE("line " + std::to_string(l.a.x) + "," + std::to_string(l.a.y) + " to " + std::to_string(l.b.x) +
                   "," + std::to_string(l.b.y) + " width " + std::to_string(l.width) + " at scale " +
                   std::to_string(scale));
      ScaledCanvas canvas(kW, kH, scale);
      WithPen(canvas.dc(), PS_SOLID, l.width, kBlack, [&] { Line(canvas.dc(), l.a.x, l.a.y, l.b.x, l.b.y); });
      auto nearLine = [&](int lx, int ly) {
        for (POINT p : logical)
          if (std::abs(p.x - lx) <= 1 && std::abs(p.y - ly) <= 1) return true;
        return false;
      };
      int ink = 0, partialBlocks = 0;
      for (int y = 0; y < kH * scale; ++y)
        for (int x = 0; x < kW * scale; ++x)
          if (canvas.At(x, y) == kBlack) {
            ++ink;
            EXPECT_TRUE(nearLine(x / scale, y / scale)) << "device pixel " << x << "," << y << " far from the line";
          }
      for (int ly = 0; ly < kH; ++ly)
        for (int lx = 0; lx < kW; ++lx) {
          int n = 0;
          for (int y = ly * scale; y < (ly + 1) * scale; ++y)
            for (int x = lx * scale; x < (lx + 1) * scale; ++x) n += canvas.At(x, y) == kBlack;
          partialBlocks += n > 0 && n < scale * scale;
        }
      // As much ink as the scale-1 line's blocks hold (to within its ends), and not a staircase
      // of whole blocks.
      const int blocks = static_cast<int>(logical.size()) * scale * scale;
      EXPECT_NEAR(ink, blocks, l.width * scale * scale * 2) << "ink " << ink << ", blocks " << blocks;
      EXPECT_GT(partialBlocks, 0);
      // The line starts in its first logical pixel.
      int first = 0;
      for (int y = l.a.y * scale; y < (l.a.y + 1) * scale; ++y)
        for (int x = l.a.x * scale; x < (l.a.x + 1) * scale; ++x) first += canvas.At(x, y) == kBlack;
      EXPECT_GE(first, scale);
    }
  }
}

TEST(ScaledLines, HugeCoordinatesCostNothingAtAScale) {
  ScaledCanvas canvas(kW, kH, 3);
  WithPen(canvas.dc(), PS_SOLID, 4, kBlack, [&] {
    Line(canvas.dc(), -1000000000, 4, 1000000000, 4);
    Line(canvas.dc(), 2000000000, -2000000000, -2000000000, 2000000000);
  });
  // The horizontal line: logical rows 2..5 (a width of 4 around row 4), every column.
  for (int x = 0; x < kW * 3; ++x) EXPECT_EQ(canvas.At(x, 4 * 3), kBlack) << x;
  EXPECT_EQ(canvas.At(kW * 3 - 1, kH * 3 - 1), kWhite);
}

// The dotted focus rectangle under a clip of several rectangles (a hole cut out of its bottom side)
// and an origin: every other logical pixel of the frame outside the hole, each a whole block, inverted
// once; drawn again, the pixels are back.
TEST(ScaledLines, FocusRectangleUnderAClipOfSeveralRectangles) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    ScaledCanvas canvas(kW, kH, scale);
    FillBackground(canvas.dc());
    std::vector<COLORREF> before;
    for (int y = 0; y < kH * scale; ++y)
      for (int x = 0; x < kW * scale; ++x) before.push_back(canvas.At(x, y));
    SetViewportOrgEx(canvas.dc(), 1, 0, nullptr);
    ExcludeClipRect(canvas.dc(), 5, 3, 8, 20);  // logical 6..9 after the origin, across the bottom side
    const RECT frame{0, 1, 11, 9};               // logical 1..12 x 1..9
    DrawFocusRect(canvas.dc(), &frame);
    for (int y = 0; y < kH * scale; ++y)
      for (int x = 0; x < kW * scale; ++x) {
        const int lx = x / scale, ly = y / scale;
        const bool onFrame = lx >= 1 && lx < 12 && ly >= 1 && ly < 9 && (lx == 1 || lx == 11 || ly == 1 || ly == 8);
        const bool hole = lx >= 6 && lx < 9 && ly >= 3;
        const bool inverted = onFrame && !hole && (lx + ly) % 2 == 0;
        const COLORREF was = before[static_cast<std::size_t>(y * kW * scale + x)];
        ASSERT_EQ(canvas.At(x, y), inverted ? (~was & 0xFFFFFF) : was) << x << "," << y;
      }
    DrawFocusRect(canvas.dc(), &frame);
    for (int y = 0; y < kH * scale; ++y)
      for (int x = 0; x < kW * scale; ++x)
        ASSERT_EQ(canvas.At(x, y), before[static_cast<std::size_t>(y * kW * scale + x)]) << x << "," << y;
  }
}

}  // namespace
