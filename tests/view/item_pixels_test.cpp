// Item drawing as pixel masks: cached thumbnails copied from their slot to their place with the
// raised frame, the two placeholders, the selection highlight, the focus rectangle and the status
// icons at the corners of the drawn picture.
#include <functional>

#include "platform/gdi/surface.h"
#include "tests/platform/gdi/gdi_test_support.h"
#include "tests/view/draw_fixture.h"
#include "view/module_drawing.h"

namespace mosaro::test {
namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kDark = RGB(0x40, 0x40, 0x40);
constexpr COLORREF kOrange = RGB(0xF0, 0x80, 0x10);
COLORREF SlotColour(int slot) { return RGB(0x20 + 0x30 * slot, 0x90, 0x60 + 0x10 * slot); }

// 104 x 116 cells (a 100 x 100 box over one text line) in a 400 x 300 control: item 1 is drawn at
// (105, 38), its thumbnail box is (105, 38)-(205, 138) and its text block (105, 141)-(205, 153).
constexpr POINT kCell1 = {105, 38};
constexpr RECT kBox1Area = {104, 37, 208, 140};  // the box with the frame's room around it

class ItemPixels : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(400, 300);
    UseCache(100, 100, 4, 10);
    for (int k = 0; k < 4; ++k) cache->Fill(k, 80, 60, SlotColour(k));
  }

  // Every pixel of area: picture colour inside pic, the raised frame around it, kBack elsewhere.
  ::testing::AssertionResult RaisedThumbnail(RECT pic, COLORREF c, RECT area = kBox1Area) {
    return Mask(area, [&](int x, int y) {
      const bool inside = x >= pic.left && x < pic.right && y >= pic.top && y < pic.bottom;
      if (inside) return c;
      const bool onFrame = x >= pic.left - 1 && x <= pic.right && y >= pic.top - 1 && y <= pic.bottom;
      if (!onFrame) return kBack;
      const bool light = (y == pic.top - 1 && x < pic.right) || (x == pic.left - 1 && y < pic.bottom);
      return light ? kWhite : kDark;
    });
  }
  ::testing::AssertionResult Mask(RECT area, const std::function<COLORREF(int, int)>& want) {
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (Pixel(x, y) != want(x, y))
          return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is 0x" << std::hex << Pixel(x, y)
                                               << ", expected 0x" << want(x, y);
    return ::testing::AssertionSuccess();
  }
  int Count(RECT area, COLORREF c) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += Pixel(x, y) == c;
    return n;
  }
};

TEST_F(ItemPixels, CachedThumbnailFromItsSlotAtHundredPercentWithRaisedFrame) {
  FillEntries(3, true, 80, 60);
  PaintAll();
  // 80 x 60, centred in the cell across and two pixels below the box's centre.
  EXPECT_TRUE(RaisedThumbnail({115, 60, 195, 120}, SlotColour(1)));
  EXPECT_TRUE(RaisedThumbnail({11, 60, 91, 120}, SlotColour(0), {0, 37, 104, 140}));
  EXPECT_EQ(host.Entry(kIdBase + 1)->bSelected, 0u);
}

TEST_F(ItemPixels, TwoHundredPercentIsReducedToTheBoxKeepingProportions) {
  ctrl->m_iSizePercent = 200;
  FillEntries(3, true, 80, 60);
  PaintAll();
  EXPECT_TRUE(RaisedThumbnail({105, 52, 205, 127}, SlotColour(1)));  // 100 x 75
}

TEST_F(ItemPixels, FitThumbsEnlargesToTheBox) {
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME | SHOW_FITTHUMBS);
  cache->Fill(1, 40, 30, SlotColour(1));
  FillEntries(3, true, 80, 60);
  host.Info(kIdBase + 1)->iCacheWidth = 40;
  host.Info(kIdBase + 1)->iCacheHeight = 30;
  PaintAll();
  EXPECT_TRUE(RaisedThumbnail({105, 52, 205, 127}, SlotColour(1)));
}

TEST_F(ItemPixels, CellFrameModeDrawsNoThumbnailFrame) {
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME | SHOW_CELLFRAME);
  FillEntries(3, true, 80, 60);
  PaintAll();
  // Shifted 3 pixels right for the cell frame; no raised frame around the picture.
  const RECT pic = {118, 60, 198, 120};
  EXPECT_TRUE(Mask({110, 50, 204, 130}, [&](int x, int y) {
    return x >= pic.left && x < pic.right && y >= pic.top && y < pic.bottom ? SlotColour(1) : kBack;
  }));
}

TEST_F(ItemPixels, NotInCachePictureIsCopiedWholeFromItsOwnSize) {
  const HBITMAP icon = MakeSolidBitmap(32, 32, kOrange);  // a host picture of another size
  host.SetIconBitmap(icon);
  FillEntries(3, false);
  PaintAll();
  ASSERT_EQ(ctrl->m_iIconW, 32);
  // The base size 100 x 100, two pixels down; only the built-in picture's greys, no frame.
  const RECT pic = {105, 40, 205, 140};
  EXPECT_TRUE(Mask(kBox1Area, [&](int x, int y) {
    const bool inside = x >= pic.left && x < pic.right && y >= pic.top && y < pic.bottom;
    if (!inside) return kBack;
    const COLORREF p = Pixel(x, y);
    return p == RGB(0xD4, 0xD4, 0xD4) || p == RGB(0x80, 0x80, 0x80) || p == RGB(0x30, 0x30, 0x30) ? p : kBack;
  }));
  // The whole picture: its frame on all four sides and its letters in the middle.
  EXPECT_EQ(Pixel(pic.left + 2, 90), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(pic.right - 3, 90), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(155, pic.top + 2), RGB(0x80, 0x80, 0x80));
  EXPECT_EQ(Pixel(155, pic.bottom - 3), RGB(0x80, 0x80, 0x80));
  EXPECT_GT(Count({pic.left + 10, pic.top + 30, pic.right - 10, pic.bottom - 30}, RGB(0x30, 0x30, 0x30)), 300);
  host.SetIconBitmap(HBITMAP());
  DeleteObject(icon);
}

TEST_F(ItemPixels, HostPlaceholderForEntriesWithoutImageRecord) {
  const HBITMAP icon = MakeSolidBitmap(50, 40, kOrange);
  host.SetIconBitmap(icon);
  for (int i = 0; i < 3; ++i) Add({.path = "C:\\pics\\plain.txt", .flags = FE_RENAMABLE});
  PaintAll();
  EXPECT_EQ(host.CallsOf(HostOp::GetIconBitmap).back().args, (std::vector<LONG>{100, 100, LONG(kBack)}));
  EXPECT_EQ(ctrl->m_iIconW, 50);
  EXPECT_EQ(ctrl->m_iIconH, 40);
  const RECT pic = {105, 40, 205, 140};
  EXPECT_TRUE(Mask(kBox1Area, [&](int x, int y) {
    return x >= pic.left && x < pic.right && y >= pic.top && y < pic.bottom ? kOrange : kBack;
  }));
  // A host that later returns no picture leaves the previous one in use.
  host.SetIconBitmap(HBITMAP());
  PaintAll();
  EXPECT_EQ(ctrl->m_pIconBitmap, icon);
  EXPECT_EQ(Pixel(150, 90), kOrange);
  DeleteObject(icon);
}

TEST_F(ItemPixels, StaleHostPictureDrawsNothing) {
  const HBITMAP icon = MakeSolidBitmap(50, 40, kOrange);
  host.SetIconBitmap(icon);
  for (int i = 0; i < 3; ++i) Add({.path = "C:\\pics\\plain.txt", .flags = FE_RENAMABLE});
  PaintAll();
  ASSERT_EQ(ctrl->m_pIconBitmap, icon);
  host.SetIconBitmap(HBITMAP());
  DeleteObject(icon);  // the host frees its picture while the control still holds the handle
  PaintAll();
  EXPECT_TRUE(Mask(kBox1Area, [](int, int) { return kBack; }));
}

TEST_F(ItemPixels, WithoutAnyPlaceholderNothingIsDrawnInTheBox) {
  for (int i = 0; i < 3; ++i) Add({.path = "C:\\pics\\plain.txt", .flags = FE_RENAMABLE});
  PaintAll();
  EXPECT_TRUE(Mask(kBox1Area, [](int, int) { return kBack; }));
}

TEST_F(ItemPixels, SelectionFillsTheTextBlockAndDrawsTheTextInTheSelectedColour) {
  ctrl->m_clrSelText = RGB(0xFE, 0xFD, 0x01);
  ctrl->m_clrText = RGB(0x01, 0x02, 0x03);
  FillEntries(3, true, 80, 60);
  host.Entry(kIdBase + 1)->bSelected = 1;
  PaintAll();
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const RECT text = {105, 141, 205, 153};
  EXPECT_TRUE(Mask({104, 140, 208, 154}, [&](int x, int y) {
    const bool inside = x >= text.left && x < text.right && y >= text.top && y < text.bottom;
    if (!inside) return kBack;
    return Pixel(x, y) == ctrl->m_clrSelText ? ctrl->m_clrSelText : highlight;
  }));
  EXPECT_GT(Count(text, ctrl->m_clrSelText), 200);  // "img01.jpg": 9 boxes of 5 x 10
  // The neighbour keeps the normal colour and no highlight.
  EXPECT_EQ(Count({1, 141, 101, 153}, highlight), 0);
  EXPECT_GT(Count({1, 141, 101, 153}, ctrl->m_clrText), 200);
}

TEST_F(ItemPixels, StateColoursOfUnselectedItems) {
  ctrl->m_clrText = RGB(0x01, 0x02, 0x03);
  ctrl->m_clrDimmed = RGB(0x70, 0x71, 0x72);
  ctrl->m_clrMarked = RGB(0xC0, 0x10, 0x10);
  FillEntries(3, true, 80, 60);
  host.Entry(kIdBase + 0)->dwFlags = FE_HASINFO;                            // not renamable: dimmed
  host.Entry(kIdBase + 1)->dwFlags = FE_HASINFO | FE_RENAMABLE | FE_MARKED;  // marked
  host.Entry(kIdBase + 2)->dwFlags = FE_HASINFO | FE_RENAMABLE | FE_MARKED | FE_DIMMED;
  PaintAll();
  EXPECT_GT(Count({1, 141, 101, 153}, ctrl->m_clrDimmed), 200);
  EXPECT_GT(Count({105, 141, 205, 153}, ctrl->m_clrMarked), 200);
  EXPECT_GT(Count({209, 141, 309, 153}, ctrl->m_clrDimmed), 200);
}

TEST_F(ItemPixels, FocusRectangleAroundTheTextBlock) {
  FillEntries(3, true, 80, 60);
  ctrl->m_iFocus = -1;
  PaintAll();
  std::vector<COLORREF> plain;
  for (int y = 130; y < 160; ++y)
    for (int x = 100; x < 212; ++x) plain.push_back(Pixel(x, y));
  ctrl->m_iFocus = 1;
  PaintAll();
  const RECT text = {105, 141, 205, 153};
  int changed = 0, top = 0;
  std::size_t k = 0;
  for (int y = 130; y < 160; ++y)
    for (int x = 100; x < 212; ++x, ++k) {
      if (Pixel(x, y) == plain[k]) continue;
      ++changed;
      const bool border = (y == text.top || y == text.bottom - 1) ? (x >= text.left && x < text.right)
                          : (x == text.left || x == text.right - 1) && y >= text.top && y < text.bottom;
      EXPECT_TRUE(border) << "changed off the focus rectangle at " << x << ", " << y;
      top += y == text.top;
    }
  EXPECT_GE(top, 45);  // dotted: every other pixel of the top edge
  EXPECT_GT(changed, 100);
}

TEST_F(ItemPixels, StatusIconsAtTheCornersOfTheDrawnPicture) {
  FillEntries(3, true, 80, 60);
  ImageInfo* info = host.Info(kIdBase + 1);
  info->bInfoFlags = II_MARKER0 | II_MARKER1 | II_MARKER2;
  info->tInfoTime = 100;
  info->lInfoStamp = 0;
  host.Entry(kIdBase + 1)->tFileTime = 200;  // the file is newer than its thumbnail: the clock
  ImageInfo* other = host.Info(kIdBase + 2);
  other->lInfoStamp = II_STAMP_NOCHECK;
  other->tInfoTime = 0;
  host.Entry(kIdBase + 2)->tFileTime = 200;
  host.Entry(kIdBase + 2)->dwFlags |= FE_MARKED | FE_DIMMED;
  PaintAll();

  // Reference images straight from the module's status list.
  gditest::Canvas icons(STATUS_ICON_SIZE * STATUS_ICON_COUNT, STATUS_ICON_SIZE);
  for (int k = 0; k < STATUS_ICON_COUNT; ++k)
    ImageList_Draw(ModuleStatusImages(), k, icons.dc(), k * STATUS_ICON_SIZE, 0, ILD_TRANSPARENT);
  const auto iconAt = [&](int image, int left, int top) {
    for (int y = 0; y < STATUS_ICON_SIZE; ++y)
      for (int x = 0; x < STATUS_ICON_SIZE; ++x)
        if (Pixel(left + x, top + y) != icons.At(image * STATUS_ICON_SIZE + x, y))
          return ::testing::AssertionFailure() << "image " << image << " differs at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  };
  // Item 1's picture is (115, 60)-(195, 120).
  EXPECT_TRUE(iconAt(0, 116, 61));
  EXPECT_TRUE(iconAt(1, 182, 107));
  EXPECT_TRUE(iconAt(2, 116, 107));
  EXPECT_TRUE(iconAt(3, 182, 61));
  // Item 2 (picture (219, 60)-(299, 120)): the marked and dimmed markers; its stamp disables the clock.
  EXPECT_TRUE(iconAt(4, 220, 107));
  EXPECT_TRUE(iconAt(5, 286, 61));
  EXPECT_EQ(Pixel(221, 62), SlotColour(2));
  // Item 0 has no markers: its picture is untouched.
  EXPECT_TRUE(RaisedThumbnail({11, 60, 91, 120}, SlotColour(0), {0, 37, 104, 140}));
  // The seven images differ from each other and from the plain background.
  for (int a = 0; a < STATUS_ICON_COUNT; ++a) {
    int grey = 0;
    for (int y = 0; y < STATUS_ICON_SIZE; ++y)
      for (int x = 0; x < STATUS_ICON_SIZE; ++x) grey += icons.At(a * STATUS_ICON_SIZE + x, y) == RGB(0xC0, 0xC0, 0xC0);
    EXPECT_LT(grey, STATUS_ICON_SIZE * STATUS_ICON_SIZE - 10) << "image " << a;
  }
}

}  // namespace
}  // namespace mosaro::test
