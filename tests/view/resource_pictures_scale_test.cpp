// The control's own pictures on a display of scale 2 and 3: the status markers (an image list), the
// not-in-cache picture (a bitmap stretched into the thumbnail box) and the divider-drag cursor are
// pixel art, so each of their pixels becomes a scale x scale block, exactly.
#include <gtest/gtest.h>

#include <string>

#include "control/resources.h"
#include "platform/com/resource_images.h"
#include "platform/gdi/api.h"
#include "platform/gdi/device_scale.h"
#include "platform/window/api.h"
#include "platform/window/cursor.h"
#include "view/module_drawing.h"

namespace {

using platform::gdi::BitmapPixels;
using platform::gdi::CreateScaledBitmap;

// Large enough for both drawings: the picture reaches x = 138 and y = 136, so a grey margin is
// left on every side.
constexpr int kW = 150, kH = 140;

// Draws into a fresh bitmap of kW x kH logical pixels at the scale, grey first.
HBITMAP DrawAt(int scale, void (*draw)(HDC)) {
  HDC dc = CreateCompatibleDC(HDC());
  // The drawing functions use the same logical coordinates at every scale; only the bitmap knows
  // the scale, so its real width is kW * scale pixels.
  HBITMAP bmp = CreateScaledBitmap(kW, kH, scale);
  HGDIOBJ old = SelectObject(dc, bmp);
  PatBlt(dc, 0, 0, kW, kH, WHITENESS);
  RECT all{0, 0, kW, kH};
  HBRUSH grey = CreateSolidBrush(RGB(90, 100, 110));
  FillRect(dc, &all, grey);
  DeleteObject(grey);
  draw(dc);
  // The bitmap has to leave the DC before the caller reads or deletes it. The caller owns what is
  // returned.
  SelectObject(dc, old);
  DeleteDC(dc);
  return bmp;
}

void StatusMarkers(HDC dc) {
  HIMAGELIST list = ModuleStatusImages();
  // Marker i starts at x = 3 + 14 * i, so the first two are at 3 and 17; transparent drawing
  // leaves the grey visible around their shapes.
  for (int i = 0; i < STATUS_ICON_COUNT; ++i) ImageList_Draw(list, i, dc, 3 + i * 14, 2, ILD_TRANSPARENT);
}

void NotCachedPicture(HDC dc) {
  HBITMAP picture = LoadBitmap(ControlResourceModule(), MAKEINTRESOURCE(IDB_NOTCACHED));
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, picture);
  // This mode repeats source pixels without mixing them. A blending mode could produce colours
  // that the scale 1 drawing lacks, and the exact comparison would fail.
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchBlt(dc, 10, 8, 128, 128, src, 0, 0, 128, 128, SRCCOPY);
  SelectObject(src, old);
  DeleteDC(src);
  DeleteObject(picture);
}

TEST(ResourcePicturesAtAScale, StatusMarkersAndTheNotCachedPictureAreBlocksOfTheirPixels) {
  ASSERT_TRUE(ModuleStatusImages()) << "the control's module has its status markers";
  struct Case {
    const char* name;
    void (*draw)(HDC);
  } const cases[] = {{"status markers", &StatusMarkers}, {"not-in-cache picture", &NotCachedPicture}};
  for (const Case& c : cases) {
    HBITMAP one = DrawAt(1, c.draw);
    auto small = BitmapPixels(one);
    int drawn = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) drawn += small->ColorAt(x, y) != RGB(90, 100, 110);
    // Without this check a drawing that did nothing would pass, since plain grey bitmaps match at
    // every scale.
    EXPECT_GT(drawn, 50) << c.name << " draws at scale 1";
    for (int scale : {2, 3}) {
      SCOPED_TRACE(std::string(c.name) + " at scale " + std::to_string(scale));
      HBITMAP big = DrawAt(scale, c.draw);
      auto px = BitmapPixels(big);
      ASSERT_EQ(px->Width(), kW * scale);
      // Mismatches are counted, so a broken scale gives one failure and not one per pixel. Integer
      // division finds the source pixel: at scale 3, x = 6, 7 and 8 all compare with x = 2.
      int differ = 0;
      for (int y = 0; y < kH * scale; ++y)
        for (int x = 0; x < kW * scale; ++x) differ += px->ColorAt(x, y) != small->ColorAt(x / scale, y / scale);
      EXPECT_EQ(differ, 0);
      DeleteObject(big);
    }
    DeleteObject(one);
  }
}

TEST(ResourcePicturesAtAScale, TheDividerCursorIsScaleTimesItsSizeWithItsHotSpotScaled) {
  HCURSOR cursor = LoadCursor(ControlResourceModule(), MAKEINTRESOURCE(IDC_SIZECURSOR));
  platform::CursorInfo info;
  ASSERT_TRUE(platform::GetCursorInfoOf(cursor, &info));
  ASSERT_TRUE(info.pixels);
  ASSERT_EQ(info.width, 32);
  ASSERT_EQ(info.hotspot, (POINT{9, 7}));
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // At scale 3 the hot spot (9, 7) becomes (28, 22); at scale 2 the half-block offset rounds
    // down to 0, giving (18, 14).
    const platform::ScaledCursorPicture shown =
        platform::ScaleCursorPicture(info.width, info.height, info.hotspot, info.pixels, scale);
    ASSERT_EQ(shown.width, 32 * scale);
    ASSERT_EQ(shown.height, 32 * scale);
    // The hot spot in the middle of its pixel's block.
    EXPECT_EQ(shown.hotspot, (POINT{9 * scale + (scale - 1) / 2, 7 * scale + (scale - 1) / 2}));
    // Both arrays are row by row: at scale 2, shown pixel (5, 3) must equal source index 1 * 32 +
    // 2 = 34.
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x)
        ASSERT_EQ(shown.pixels[static_cast<std::size_t>(y * shown.width + x)],
                  info.pixels[static_cast<std::size_t>((y / scale) * 32 + x / scale)])
            << x << "," << y;
  }
  // A zero width or missing pixels must give an empty picture, recognised by its width of 0.
  EXPECT_EQ(platform::ScaleCursorPicture(0, 4, POINT{}, info.pixels, 2).width, 0);
  EXPECT_EQ(platform::ScaleCursorPicture(4, 4, POINT{}, nullptr, 2).width, 0);
}

}  // namespace
