// Primitives on memory DCs, checked as masks: what must be covered and what must stay untouched.
#include <functional>
#include <string>
#include <vector>

#include "gdi_test_support.h"

using namespace gditest;
using platform::Region;

namespace {

// Draws on small in-memory canvases through GDI calls and compares every pixel with a rectangle,
// region or predicate that says where ink belongs and where the background must survive. One table
// of primitives runs under a single shared clip; the other tests each pin down one rule, such as
// origins, pens, raster operations, brushes, huge coordinates or bad handles. Within a test the DC
// keeps its clip, modes and selected objects from call to call, so the order of calls is part of
// what is checked. Objects made by a test are deselected before they are deleted.
class Primitives : public GdiTest {};

// The frame pixels along the inside of r.
bool OnFrame(const RECT& r, int x, int y) {
  // RECT's right and bottom are exclusive, so the last frame column and row sit at minus one: for
  // {5, 5, 16, 16} they are x 15 and y 15. Without the In test, the whole column x == r.left would
  // count, even above and below the rectangle.
  return In(r, x, y) && (x == r.left || x == r.right - 1 || y == r.top || y == r.bottom - 1);
}

// One row of the clip table. A draw function must leave a single colour wherever coverage is true,
// because the test compares against one ink and white. It may leave modes changed in the DC, since
// each case gets its own canvas.
struct ClipCase {
  std::string name;
  COLORREF ink;                             // colour the primitive leaves on a white canvas
  std::function<bool(int, int)> coverage;   // what the primitive covers without any clip
  std::function<void(HDC)> draw;
};

constexpr int kW = 16, kH = 16;
// Reaches the canvas edge at 16, so under the clip of the test below only the top side (y 5) and
// left side (x 5) can show. The hole at rows 6 to 9 then interrupts the left side.
const RECT kFrame{5, 5, 16, 16};

// Most cases cover the whole canvas on purpose: the expected mask is then the clip itself, and a
// pixel drawn outside it or left out inside it shows up at once.
std::vector<ClipCase> ClipCases() {
  auto all = [](int, int) { return true; };
  return {
      {"FillRect", kRed, all,
       [](HDC dc) {
         HBRUSH b = CreateSolidBrush(kRed);
         RECT r{0, 0, kW, kH};
         FillRect(dc, &r, b);
         DeleteObject(b);
       }},
      {"FillRect system colour index", RGB(0, 0, 128), all,
       [](HDC dc) {
         RECT r{0, 0, kW, kH};
         // FillRect accepts a system colour index plus one in place of a brush handle; the offset
         // keeps index 0 distinct from a null handle. The expected ink is a fixed RGB(0, 0, 128),
         // so this case fails if the highlight colour is changed.
         FillRect(dc, &r, HBRUSH(COLOR_HIGHLIGHT + 1));
       }},
      {"FrameRect", kRed, [](int x, int y) { return OnFrame(kFrame, x, y); },
       [](HDC dc) {
         HBRUSH b = CreateSolidBrush(kRed);
         FrameRect(dc, &kFrame, b);
         DeleteObject(b);
       }},
      {"DrawFocusRect", kBlack, [](int x, int y) { return OnFrame(kFrame, x, y) && (x + y) % 2 == 0; },
       [](HDC dc) { DrawFocusRect(dc, &kFrame); }},
      {"InvertRect", kBlack, all,
       [](HDC dc) {
         RECT r{0, 0, kW, kH};
         // Inverting the white canvas gives black, which is why the ink is kBlack although no
         // brush or pen is involved.
         InvertRect(dc, &r);
       }},
      {"Rectangle", kRed, all,
       [](HDC dc) {
         HPEN p = CreatePen(PS_SOLID, 1, kRed);
         HBRUSH b = CreateSolidBrush(kRed);
         HGDIOBJ op = SelectObject(dc, p), ob = SelectObject(dc, b);
         // One more than the canvas size puts the right and bottom outline at x 16 and y 16, off
         // the surface. Pen and brush share one colour, so outline and interior pass as the same
         // ink.
         Rectangle(dc, 0, 0, kW + 1, kH + 1);
         // The old objects go back first, because a pen or brush must not be deleted while a DC
         // still has it selected.
         SelectObject(dc, op);
         SelectObject(dc, ob);
         DeleteObject(p);
         DeleteObject(b);
       }},
      {"LineTo", kRed, all,
       [](HDC dc) {
         HPEN p = CreatePen(PS_SOLID, 1, kRed);
         HGDIOBJ op = SelectObject(dc, p);
         for (int y = 0; y < kH; ++y) {
           MoveToEx(dc, 0, y, nullptr);
           // The end point is not drawn, so a line to x 16 covers columns 0 to 15 exactly.
           LineTo(dc, kW, y);
         }
         SelectObject(dc, op);
         DeleteObject(p);
       }},
      {"SetPixel", kRed, all,
       [](HDC dc) {
         for (int y = 0; y < kH; ++y)
           for (int x = 0; x < kW; ++x) SetPixel(dc, x, y, kRed);
       }},
      {"PatBlt", kRed, all,
       [](HDC dc) {
         HBRUSH b = CreateSolidBrush(kRed);
         HGDIOBJ ob = SelectObject(dc, b);
         // PATCOPY paints with the brush selected in the DC, so unlike FillRect this needs the
         // SelectObject above.
         PatBlt(dc, 0, 0, kW, kH, PATCOPY);
         SelectObject(dc, ob);
         DeleteObject(b);
       }},
      {"BitBlt", kRed, all,
       [](HDC dc) {
         Canvas src(kW, kH, kRed);
         BitBlt(dc, 0, 0, kW, kH, src.dc(), 0, 0, SRCCOPY);
       }},
      {"StretchBlt", kRed, all,
       [](HDC dc) {
         Canvas src(2, 2, kRed);
         SetStretchBltMode(dc, COLORONCOLOR);
         // Each source pixel grows to an 8 x 8 block. As the source has one colour, the result
         // does not depend on which source pixel is sampled.
         StretchBlt(dc, 0, 0, kW, kH, src.dc(), 0, 0, 2, 2, SRCCOPY);
       }},
      {"FillRgn", kRed, all,
       [](HDC dc) {
         HRGN r = CreateRectRgn(0, 0, kW, kH);
         HBRUSH b = CreateSolidBrush(kRed);
         FillRgn(dc, r, b);
         DeleteObject(b);
         DeleteObject(r);
       }},
      {"TextOut", kRed, all,
       [](HDC dc) {
         // Four cells of 4 x 16 pixels fill the 16 x 16 canvas. The coverage is the whole canvas,
         // so the case relies on X being a solid cell in the test font.
         TestFont font(dc, kH, kW / 4);
         SetTextColor(dc, kRed);
         SetBkMode(dc, TRANSPARENT);
         TextOut(dc, 0, 0, "XXXX", 4);
       }},
      {"DrawText", kRed, all,
       [](HDC dc) {
         // Half the height of the TextOut case, so that two lines of four cells fill the canvas: 2
         // x 8 rows and 4 x 4 columns.
         TestFont font(dc, kH / 2, kW / 4);
         SetTextColor(dc, kRed);
         SetBkMode(dc, TRANSPARENT);
         RECT r{0, 0, kW, kH};
         DrawText(dc, "XXXX\nXXXX", -1, &r, DT_LEFT);
       }},
      {"ExtTextOut opaque", kRed, all,
       [](HDC dc) {
         SetBkColor(dc, kRed);
         RECT r{0, 0, kW, kH};
         // With a character count of 0 no glyph is drawn; the red comes only from ETO_OPAQUE
         // filling the rectangle with the background colour.
         ExtTextOut(dc, 0, 0, ETO_OPAQUE, &r, "", 0, nullptr);
       }},
      {"ImageList_Draw", kRed, all,
       [](HDC dc) {
         Canvas strip(kW, kH, kRed);
         HIMAGELIST il = ImageList_Create(kW, kH, ILC_COLOR32, 1, 1);
         ImageList_Add(il, strip.bitmap(), HBITMAP());
         ImageList_Draw(il, 0, dc, 0, 0, ILD_TRANSPARENT);
         ImageList_Destroy(il);
       }},
  };
}

TEST_F(Primitives, EveryPrimitiveStaysInsideAComplexClipRegion) {
  // Clip: a 12 x 12 square with a hole that cuts into the left side of the test frame.
  Region clip(RECT{2, 2, 14, 14});
  // This region mirrors the clip that the two calls in the loop build in the DC, 144 - 16 = 128
  // pixels. The numbers must be changed in both places together.
  clip.Subtract(RECT{4, 6, 8, 10});
  for (const ClipCase& c : ClipCases()) {
    SCOPED_TRACE(c.name);
    Canvas canvas(kW, kH);
    EXPECT_EQ(IntersectClipRect(canvas.dc(), 2, 2, 14, 14), SIMPLEREGION);
    // Cutting a hole out of the single rectangle leaves a shape that needs several, hence
    // COMPLEXREGION. Primitives then have to clip against more than a bounding box.
    EXPECT_EQ(ExcludeClipRect(canvas.dc(), 4, 6, 8, 10), COMPLEXREGION);
    c.draw(canvas.dc());
    EXPECT_TRUE(canvas.Matches([&](int x, int y) { return c.coverage(x, y) && clip.Contains(POINT{x, y}); }, c.ink,
                               kWhite));
  }
}

TEST_F(Primitives, ClipRectanglesAndDrawingFollowTheViewportOrigin) {
  Canvas canvas(12, 12);
  SetViewportOrgEx(canvas.dc(), 3, 2, nullptr);
  IntersectClipRect(canvas.dc(), 0, 0, 3, 10);  // logical: device x 3..5
  HBRUSH b = CreateSolidBrush(kBlue);
  // With the origin at (3, 2) this is device {0, 2, 8, 6}. The clip keeps x 3 to 5, which leaves
  // {3, 2, 6, 6}: the fill overshoots on both sides so that the clip alone sets the width.
  RECT r{-3, 0, 5, 4};
  FillRect(canvas.dc(), &r, b);
  DeleteObject(b);
  EXPECT_TRUE(canvas.Matches(RECT{3, 2, 6, 6}, kBlue, kWhite));
  RECT box;
  EXPECT_EQ(GetClipBox(canvas.dc(), &box), SIMPLEREGION);
  // The box comes back in logical coordinates: device {3, 2, 6, 12} minus the origin (3, 2) is the
  // rectangle that was passed in.
  EXPECT_EQ(box, (RECT{0, 0, 3, 10}));
}

TEST_F(Primitives, SelectClipRgnUsesDeviceCoordinatesAndNullRemovesIt) {
  Canvas canvas(10, 10);
  HRGN rgn = CreateRectRgn(1, 1, 4, 4);
  SetViewportOrgEx(canvas.dc(), 5, 5, nullptr);
  EXPECT_EQ(SelectClipRgn(canvas.dc(), rgn), SIMPLEREGION);
  DeleteObject(rgn);  // the DC keeps its own copy
  // Logical -5 to 5 under the origin (5, 5) is the whole 10 x 10 canvas. The region stays at
  // device 1 to 4 regardless of that origin, so a region moved by it would blacken other pixels.
  RECT all{-5, -5, 5, 5};
  FillRect(canvas.dc(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(canvas.Matches(RECT{1, 1, 4, 4}, kBlack, kWhite));
  EXPECT_EQ(SelectClipRgn(canvas.dc(), HRGN()), SIMPLEREGION);
  FillRect(canvas.dc(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(canvas.All(kBlack));
}

// A DC draws with the clip it has at the moment of each call: every way of changing the clip (or
// the bitmap under a memory DC) between two drawing calls takes effect at the second one.
TEST_F(Primitives, EachDrawingCallUsesTheClipOfThatMoment) {
  // Steps are cumulative: each change acts on the clip left by the one before, and visible is the
  // result of the whole chain so far. Reordering or removing a step alters the expectations of the
  // later ones; RestoreDC, for example, needs the SaveDC step directly before it.
  struct Step {
    std::string name;
    std::function<void(HDC)> change;
    Region visible;  // what a fill of the whole canvas then covers
  };
  auto hole = [] {
    Region r(RECT{0, 0, kW, kH});
    r.Subtract(RECT{4, 4, 8, 8});
    return r;
  }();
  // Two steps capture this handle by reference, so it must stay alive until the loop over the
  // steps has ended.
  HRGN band = CreateRectRgn(0, 10, kW, 12);
  std::vector<Step> steps = {
      {"IntersectClipRect", [](HDC dc) { IntersectClipRect(dc, 2, 2, 10, 10); }, Region(RECT{2, 2, 10, 10})},
      {"SaveDC and a narrower clip", [](HDC dc) {
         SaveDC(dc);
         // Narrows {2, 2, 10, 10} to {2, 2, 5, 5} inside the saved level. The next step pops that
         // level and must get the wider rectangle back, which intersecting alone could never do.
         IntersectClipRect(dc, 2, 2, 5, 5);
       },
       Region(RECT{2, 2, 5, 5})},
      {"RestoreDC", [](HDC dc) { RestoreDC(dc, -1); }, Region(RECT{2, 2, 10, 10})},
      {"no clip", [](HDC dc) { SelectClipRgn(dc, HRGN()); }, Region(RECT{0, 0, kW, kH})},
      {"ExcludeClipRect", [](HDC dc) { ExcludeClipRect(dc, 4, 4, 8, 8); }, hole},
      {"SelectClipRgn", [&](HDC dc) { SelectClipRgn(dc, band); }, Region(RECT{0, 10, kW, 12})},
      {"ExtSelectClipRgn RGN_OR", [&](HDC dc) {
         HRGN more = CreateRectRgn(0, 0, 3, 3);
         // Adds to the band from the preceding step: 16 x 2 pixels plus a separate 3 x 3 corner,
         // 41 in all. The handle can be deleted right away because the DC holds a copy.
         ExtSelectClipRgn(dc, more, RGN_OR);
         DeleteObject(more);
       },
       [] {
         Region r(RECT{0, 10, kW, 12});
         r.Unite(RECT{0, 0, 3, 3});
         return r;
       }()},
      {"SelectObject of a region", [&](HDC dc) { SelectObject(dc, band); }, Region(RECT{0, 10, kW, 12})},
  };
  Canvas canvas(kW, kH);
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    canvas.Clear(kWhite);
    RECT all{0, 0, kW, kH};
    // Makes the DC draw once under the old clip, so anything remembered from that call would be
    // out of date when the clip changes. The second Clear then wipes this ink, and only the fill
    // after the change is judged.
    FillRect(canvas.dc(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));  // drawn with the clip before
    canvas.Clear(kWhite);
    s.change(canvas.dc());
    FillRect(canvas.dc(), &all, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_TRUE(canvas.Matches(s.visible, kBlack, kWhite));
  }
  DeleteObject(band);

  // A bitmap of another size selected between two calls: the clip is the new bitmap's.
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP small = CreateCompatibleBitmap(dc, 4, 4), large = CreateCompatibleBitmap(dc, 12, 12);
  HGDIOBJ old = SelectObject(dc, small);
  RECT all{0, 0, 12, 12};
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  SelectObject(dc, large);
  // Same rectangle as before, but now on a 12 x 12 surface. The points checked below, (11, 11) and
  // (5, 5), lie outside the former 4 x 4 bitmap, so a clip kept from it would leave them unfilled.
  FillRect(dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 11, 11), kWhite);
  EXPECT_EQ(GetPixel(dc, 5, 5), kWhite);
  SelectObject(dc, old);
  DeleteObject(small);
  DeleteObject(large);
  DeleteDC(dc);
}

TEST_F(Primitives, RectangleHasPenOutlineAndBrushInteriorAndNullPenShrinksIt) {
  Canvas canvas(10, 8);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH brush = CreateSolidBrush(kBlue);
  HGDIOBJ op = SelectObject(canvas.dc(), pen), ob = SelectObject(canvas.dc(), brush);
  Rectangle(canvas.dc(), 2, 2, 8, 6);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // The outline is x 2 to 7 and y 2 to 5; inside it lie x 3 to 6 and y 3 to 4. The order of
      // the tests matters only for reading, as the two areas do not overlap.
      COLORREF want = OnFrame(RECT{2, 2, 8, 6}, x, y) ? kRed : In(RECT{3, 3, 7, 5}, x, y) ? kBlue : kWhite;
      ASSERT_EQ(canvas.At(x, y), want) << x << "," << y;
    }
  canvas.Clear(kWhite);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  Rectangle(canvas.dc(), 2, 2, 8, 6);
  // Without a pen the rectangle loses its last column and row: {2, 2, 8, 6} fills 5 x 3 pixels
  // instead of 6 x 4.
  EXPECT_TRUE(canvas.Matches(RECT{2, 2, 7, 5}, kBlue, kWhite));
  canvas.Clear(kWhite);
  SelectObject(canvas.dc(), pen);
  SelectObject(canvas.dc(), GetStockObject(NULL_BRUSH));
  Rectangle(canvas.dc(), 8, 6, 2, 2);  // corners in any order
  EXPECT_TRUE(canvas.Matches([](int x, int y) { return OnFrame(RECT{2, 2, 8, 6}, x, y); }, kRed, kWhite));
  SelectObject(canvas.dc(), op);
  SelectObject(canvas.dc(), ob);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST_F(Primitives, LinesLeaveOutTheirEndPoint) {
  // The pixels are listed in drawing direction, but only membership is tested. The end point is
  // missing from each list, so reversing a line shifts its pixels by one, and a line of zero
  // length draws nothing.
  struct Case {
    POINT from, to;
    std::vector<POINT> pixels;
  };
  const std::vector<Case> cases = {
      {{2, 2}, {6, 2}, {{2, 2}, {3, 2}, {4, 2}, {5, 2}}},
      {{6, 3}, {2, 3}, {{6, 3}, {5, 3}, {4, 3}, {3, 3}}},
      {{1, 1}, {1, 4}, {{1, 1}, {1, 2}, {1, 3}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    Canvas canvas(8, 8);
    HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
    HGDIOBJ op = SelectObject(canvas.dc(), pen);
    MoveToEx(canvas.dc(), c.from.x, c.from.y, nullptr);
    LineTo(canvas.dc(), c.to.x, c.to.y);
    POINT pos;
    GetCurrentPositionEx(canvas.dc(), &pos);
    // The position moves to the end point although that pixel is not drawn. A following LineTo
    // then starts there and draws it, so joined segments leave no gap and touch no joint twice.
    EXPECT_EQ(pos, c.to);
    EXPECT_TRUE(canvas.Matches(
        [&](int x, int y) {
          for (POINT p : c.pixels)
            if (p.x == x && p.y == y) return true;
          return false;
        },
        kBlack, kWhite));
    SelectObject(canvas.dc(), op);
    DeleteObject(pen);
  }
}

TEST_F(Primitives, NullPenDrawsNoLine) {
  Canvas canvas(6, 6);
  SelectObject(canvas.dc(), GetStockObject(NULL_PEN));
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 5, 5);
  EXPECT_TRUE(canvas.All(kWhite));
  // Puts the default pen back; both pens are stock objects, so there is nothing to delete.
  SelectObject(canvas.dc(), GetStockObject(BLACK_PEN));
}

// The divider of a column resize: an inverting rectangle with no pen and a black brush.
void XorBand(HDC dc, int x, int height) {
  int saved = SaveDC(dc);
  // R2_NOT inverts the destination and ignores the brush colour, but a brush other than NULL_BRUSH
  // must be selected for the interior to be touched at all. SaveDC and RestoreDC bring back the
  // raster operation, pen and brush in one go.
  SetROP2(dc, R2_NOT);
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  Rectangle(dc, x - 2, 0, x + 2, height);
  RestoreDC(dc, saved);
}

TEST_F(Primitives, RopNotInvertsAndDrawingTwiceRestores) {
  Canvas canvas(12, 6);
  // Two colours meet at x 6, in the middle of the band, so the test sees that each pixel is
  // inverted from its own value.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) canvas.Set(x, y, x < 6 ? kRed : kBlue);
  XorBand(canvas.dc(), 6, 6);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) {
      COLORREF orig = x < 6 ? kRed : kBlue;
      bool inverted = x >= 4 && x < 7 && y < 5;  // null pen: one pixel less at the right and bottom
      // The band asks for x 4 to 7 and gets 4 to 6. The mask drops the top byte that ~ sets, which
      // is zero in a pixel's COLORREF.
      ASSERT_EQ(canvas.At(x, y), inverted ? (~orig & 0xFFFFFF) : orig) << x << "," << y;
    }
  XorBand(canvas.dc(), 6, 6);
  EXPECT_TRUE(canvas.Matches([](int x, int) { return x < 6; }, kRed, kBlue));
  EXPECT_EQ(GetROP2(canvas.dc()), R2_COPYPEN);  // the state was restored
}

TEST_F(Primitives, RopNotRectangleWithPenInvertsEveryPixelOnce) {
  Canvas canvas(8, 8);
  SetROP2(canvas.dc(), R2_NOT);
  Rectangle(canvas.dc(), 1, 1, 7, 7);  // black pen, white brush: both only invert
  // If the interior also ran under the outline, the outline pixels would be inverted twice and
  // stay white. All 36 being black shows that the two parts do not overlap.
  EXPECT_TRUE(canvas.Matches(RECT{1, 1, 7, 7}, kBlack, kWhite));
  Rectangle(canvas.dc(), 1, 1, 7, 7);
  EXPECT_TRUE(canvas.All(kWhite));
}

TEST_F(Primitives, XorPenAndLineUndo) {
  Canvas canvas(8, 4, kBlue);
  HPEN pen = CreatePen(PS_SOLID, 1, kWhite);
  HGDIOBJ op = SelectObject(canvas.dc(), pen);
  SetROP2(canvas.dc(), R2_XORPEN);
  // The first pass turns blue into its complement, since XOR with white flips each channel: (0, 0,
  // 255) becomes (255, 255, 0). The second pass flips it back.
  for (int pass = 0; pass < 2; ++pass) {
    MoveToEx(canvas.dc(), 0, 1, nullptr);
    LineTo(canvas.dc(), 8, 1);
    if (pass == 0) {
      EXPECT_TRUE(canvas.Matches(RECT{0, 1, 8, 2}, RGB(255, 255, 0), kBlue));
    }
  }
  EXPECT_TRUE(canvas.All(kBlue));
  SelectObject(canvas.dc(), op);
  DeleteObject(pen);
}

TEST_F(Primitives, FocusRectangleIsDottedAndDrawingItTwiceRemovesIt) {
  Canvas canvas(10, 10);
  // Gives each pixel its own colour, so a wrong or shifted inversion cannot match by accident. The
  // largest channel value is 9 x 20 = 180, within a byte.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) canvas.Set(x, y, RGB(x * 20, y * 20, 7));
  RECT r{1, 2, 9, 8};
  DrawFocusRect(canvas.dc(), &r);
  int changed = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      COLORREF orig = RGB(x * 20, y * 20, 7);
      // The dots follow the parity of x + y on the canvas, not the distance from the corner: the
      // corner (1, 2) has sum 3 and stays as it was, while (2, 2) is inverted.
      bool dot = OnFrame(r, x, y) && (x + y) % 2 == 0;
      ASSERT_EQ(canvas.At(x, y), dot ? (~orig & 0xFFFFFF) : orig) << x << "," << y;
      changed += dot;
    }
  EXPECT_EQ(changed, 12);  // 24 frame pixels, every other one
  DrawFocusRect(canvas.dc(), &r);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) ASSERT_EQ(canvas.At(x, y), RGB(x * 20, y * 20, 7));
}

TEST_F(Primitives, ThinFramesDrawEachPixelOnce) {
  // One pixel high or wide: the frame degenerates to a line and XOR still undoes.
  Canvas canvas(8, 4);
  // A row of six pixels, a column of four and a single pixel. Opposite sides of the frame fall on
  // the same pixels here.
  for (RECT r : {RECT{1, 1, 7, 2}, RECT{2, 0, 3, 4}, RECT{3, 3, 4, 4}}) {
    DrawFocusRect(canvas.dc(), &r);
    DrawFocusRect(canvas.dc(), &r);
    EXPECT_TRUE(canvas.All(kWhite));
    InvertRect(canvas.dc(), &r);
    InvertRect(canvas.dc(), &r);
    EXPECT_TRUE(canvas.All(kWhite));
  }
}

TEST_F(Primitives, WidePenLineCoversSquareStampsOnce) {
  Canvas canvas(12, 8);
  HPEN pen = CreatePen(PS_SOLID, 3, kBlack);
  HGDIOBJ op = SelectObject(canvas.dc(), pen);
  // R2_NOT exposes overlapping stamps. Pixel (2, 4) lies in the squares around x 2 and x 3;
  // inverting it for each would turn it white again.
  SetROP2(canvas.dc(), R2_NOT);
  MoveToEx(canvas.dc(), 2, 4, nullptr);
  LineTo(canvas.dc(), 9, 4);
  // Points x 2..8 with a 3 x 3 square around each: x 1..9, y 3..5, each inverted once.
  EXPECT_TRUE(canvas.Matches(RECT{1, 3, 10, 6}, kBlack, kWhite));
  SelectObject(canvas.dc(), op);
  DeleteObject(pen);
}

TEST_F(Primitives, DottedPenLeavesGapsAndOpaqueModeFillsThem) {
  Canvas canvas(12, 2);
  HPEN pen = CreatePen(PS_DOT, 1, kBlack);
  HGDIOBJ op = SelectObject(canvas.dc(), pen);
  SetBkMode(canvas.dc(), TRANSPARENT);
  MoveToEx(canvas.dc(), 0, 0, nullptr);
  LineTo(canvas.dc(), 12, 0);
  // The dot pattern is three pixels on and three off, so x 0 to 2 and 6 to 8 are black. The y test
  // also checks that row 1 is still empty for the second line.
  EXPECT_TRUE(canvas.Matches([](int x, int y) { return y == 0 && (x / 3) % 2 == 0; }, kBlack, kWhite));
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), kRed);
  MoveToEx(canvas.dc(), 0, 1, nullptr);
  LineTo(canvas.dc(), 12, 1);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(canvas.At(x, 1), (x / 3) % 2 == 0 ? kBlack : kRed);
  SelectObject(canvas.dc(), op);
  DeleteObject(pen);
}

TEST_F(Primitives, PatternBrushTilesFromTheBrushOrigin) {
  Canvas pattern(2, 1, kBlack);
  pattern.Set(1, 0, kWhite);
  HBRUSH b = CreatePatternBrush(pattern.bitmap());
  Canvas canvas(6, 2);
  RECT r{0, 0, 6, 2};
  FillRect(canvas.dc(), &r, b);
  EXPECT_TRUE(canvas.Matches([](int x, int) { return x % 2 == 0; }, kBlack, kWhite));
  // Moves the tiling one pixel to the right: column 1 now gets the black pattern pixel that column
  // 0 had, so the second fill must overwrite each pixel with the other colour.
  SetBrushOrgEx(canvas.dc(), 1, 0, nullptr);
  FillRect(canvas.dc(), &r, b);
  EXPECT_TRUE(canvas.Matches([](int x, int) { return x % 2 == 1; }, kBlack, kWhite));
  DeleteObject(b);
}

TEST_F(Primitives, DrawEdgeUsesTheSystemColours) {
  Canvas canvas(6, 6);
  RECT r{0, 0, 6, 6};
  // A sunken edge consists of two one-pixel rings. BF_ADJUST shrinks r past both, leaving {2, 2,
  // 4, 4}, and BF_MIDDLE fills that rest with the face colour.
  DrawEdge(canvas.dc(), &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST | BF_MIDDLE);
  EXPECT_EQ(r, (RECT{2, 2, 4, 4}));
  EXPECT_EQ(canvas.At(0, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(canvas.At(5, 5), GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(canvas.At(1, 1), GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(canvas.At(4, 4), GetSysColor(COLOR_3DLIGHT));
  EXPECT_EQ(canvas.At(2, 3), GetSysColor(COLOR_BTNFACE));
}

// Coordinates anywhere in the 32-bit range draw only what lands on the surface, quickly, and
// never overflow.
TEST_F(Primitives, HugeCoordinatesDrawOnlyWhatLandsOnTheSurface) {
  // kMin is written as a subtraction because 2147483648 does not fit an int before the minus sign
  // is applied. The distance from kMin to kMax does not fit an int either.
  constexpr int kMax = 0x7FFFFFFF, kMin = -0x7FFFFFFF - 1;
  Canvas canvas(16, 16);
  HDC dc = canvas.dc();
  MoveToEx(dc, kMin, 5, nullptr);
  LineTo(dc, kMax, 5);
  EXPECT_TRUE(canvas.Matches(RECT{0, 5, 16, 6}, kBlack, kWhite));
  canvas.Clear(kWhite);
  // The difference of 2000000000 still fits an int, but doubling it for a line's error term would
  // not. Equal steps on both axes take the line through (0, 0), so the diagonal is exact.
  MoveToEx(dc, -1000000000, -1000000000, nullptr);
  LineTo(dc, 1000000000, 1000000000);
  EXPECT_TRUE(canvas.Matches([](int x, int y) { return x == y; }, kBlack, kWhite));
  canvas.Clear(kWhite);
  // Half of this width reaches about 1073741824 rows down from y kMin, which still ends far above
  // row 0.
  HPEN wide = CreatePen(PS_SOLID, kMax, kBlack);
  HGDIOBJ old = SelectObject(dc, wide);
  MoveToEx(dc, kMin, kMin, nullptr);
  LineTo(dc, kMax, kMin);  // far above: nothing
  SelectObject(dc, old);
  DeleteObject(wide);
  RECT huge{kMin, kMin, kMax, kMax};
  DrawFocusRect(dc, &huge);  // its frame lies outside
  FrameRect(dc, &huge, HBRUSH(GetStockObject(BLACK_BRUSH)));
  EXPECT_TRUE(canvas.All(kWhite));
  Rectangle(dc, kMin, kMin, kMax, kMax);  // white interior over everything
  EXPECT_TRUE(canvas.All(kWhite));
  Canvas src(2, 2, kRed);
  // kMin + kMax is -1, so the destination ends left of and above the surface. The next call does
  // the same to the source rectangle.
  StretchBlt(dc, kMin, kMin, kMax, kMax, src.dc(), 0, 0, 2, 2, SRCCOPY);
  StretchBlt(dc, 0, 0, 16, 16, src.dc(), kMin, kMin, kMax, kMax, SRCCOPY);
  SetStretchBltMode(dc, HALFTONE);
  // HALFTONE averages the source pixels behind each destination pixel. Here one pixel stands for
  // 2000000000 x 2000000000, of which only 2 x 2 exist, so the work has to be limited to the
  // bitmap.
  StretchBlt(dc, 0, 0, 1, 1, src.dc(), -1000000000, -1000000000, 2000000000, 2000000000, SRCCOPY);
  BitBlt(dc, kMin, kMin, kMax, kMax, src.dc(), kMax, kMax, SRCCOPY);
  // Together the two origins shift logical coordinates by kMax - kMin = 4294967295, more than an
  // int holds, so the calls that follow exercise the mapping itself.
  SetViewportOrgEx(dc, kMax, kMax, nullptr);
  SetWindowOrgEx(dc, kMin, kMin, nullptr);
  RECT r{kMax, kMax, kMin, kMin};
  FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
  IntersectClipRect(dc, kMin, kMin, kMax, kMax);
  RECT box;
  GetClipBox(dc, &box);
  TextOut(dc, kMax, kMin, "abc", 3);
  HRGN rgn = CreateRectRgn(kMin, kMin, kMax, kMax);
  // Moving the right edge from kMax by another kMax leaves the 32-bit range, so the call reports
  // ERROR. The zero offset after it shows that the region is still a valid single rectangle.
  EXPECT_EQ(OffsetRgn(rgn, kMax, 0), ERROR);
  EXPECT_EQ(OffsetRgn(rgn, 0, 0), SIMPLEREGION);
  DeleteObject(rgn);
}

TEST_F(Primitives, StaleAndForeignHandlesFailWithoutDrawing) {
  Canvas canvas(4, 4);
  HBRUSH b = CreateSolidBrush(kRed);
  DeleteObject(b);
  RECT r{0, 0, 4, 4};
  // The value in b still looks like a handle but its brush is gone. The call has to report failure
  // and leave the canvas white, not fall back to another brush.
  EXPECT_FALSE(FillRect(canvas.dc(), &r, b));
  EXPECT_TRUE(canvas.All(kWhite));
  HDC gone = CreateCompatibleDC(HDC());
  DeleteDC(gone);
  EXPECT_FALSE(FillRect(gone, &r, HBRUSH(GetStockObject(BLACK_BRUSH))));
  EXPECT_FALSE(Rectangle(HDC(0x12345678u), 0, 0, 2, 2));
  EXPECT_FALSE(LineTo(HDC(), 1, 1));
  // The point lies outside the 4 x 4 surface, and CLR_INVALID is distinct from any real pixel
  // colour.
  EXPECT_EQ(GetPixel(canvas.dc(), 9, 9), CLR_INVALID);
  EXPECT_EQ(SelectObject(canvas.dc(), HGDIOBJ(canvas.dc().v)), HGDIOBJ());  // a DC is no GDI object
}

}  // namespace
