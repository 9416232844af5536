// The bands above the view as pixel masks: the title band, the size-bar band with its raised
// frame, the note-column headings of the detail mode, and the list column titles with the rows'
// fields under them.
#include <cmath>

#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

class HeaderDrawing : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(400, 300);
    face = GetSysColor(COLOR_BTNFACE);
    light = GetSysColor(COLOR_BTNHIGHLIGHT);
    shadow = GetSysColor(COLOR_BTNSHADOW);
  }
  // Pixels of area that are not the band's face colour.
  int Ink(RECT area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) n += Pixel(x, y) != face;
    return n;
  }
  // The leftmost and rightmost x in area holding a pixel of colour c; -1 for none.
  std::pair<int, int> Extent(RECT area, COLORREF c) {
    int lo = -1, hi = -1;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (Pixel(x, y) == c) {
          if (lo < 0 || x < lo) lo = x;
          hi = std::max(hi, x);
        }
    return {lo, hi};
  }
  // Column widths as the header computes them: trunc(W x share / total) in single precision.
  static int Share(int width, float share, float total) { return static_cast<int>(width * share / total); }
  COLORREF face{}, light{}, shadow{};
};

TEST_F(HeaderDrawing, TitleBandWithTheContentsTitleAndItsBottomLine) {
  SetWindowText(hwnd, "Holiday 2026");
  PaintAll();
  for (int x = 0; x < 400; ++x) {
    EXPECT_EQ(Pixel(x, 16), shadow) << x;
    EXPECT_EQ(Pixel(x, 0), face) << x;
    EXPECT_EQ(Pixel(x, 17), face) << x;
  }
  EXPECT_GT(Ink({2, 2, 100, 15}), 40);  // the title, at the left
  EXPECT_EQ(Ink({150, 0, 400, 16}), 0);
  EXPECT_EQ(Ink({0, 0, 2, 16}), 0);
  SetWindowText(hwnd, "");
  PaintAll();
  EXPECT_EQ(Ink({0, 0, 400, 16}), 0);  // blank but for the line
}

TEST_F(HeaderDrawing, SizeBarBandWithLabelAndRaisedFrame) {
  FillEntries(2, false);
  PaintAll();
  for (int x = 1; x < 400; ++x) EXPECT_EQ(Pixel(x, 18), light) << x;
  for (int y = 18; y < 36; ++y) EXPECT_EQ(Pixel(0, y), light) << y;
  for (int x = 0; x < 400; ++x) EXPECT_EQ(Pixel(x, 36), shadow) << x;
  EXPECT_GT(Ink({1, 19, 60, 36}), 30);  // " Size %", vertically centred at the left
  EXPECT_EQ(Ink({1, 19, 1, 22}), 0);
  // Right of the size edit, its spin and the Font button the band is blank.
  ASSERT_GT(ctrl->m_iSizeBarRight, 60);
  EXPECT_EQ(Ink({ctrl->m_iSizeBarRight, 19, 400, 36}), 0);
}

TEST_F(HeaderDrawing, DetailModeHeadingsStandOverTheNoteColumnsWithDividers) {
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS);
  ThumbBox(40, 30);
  FillEntries(2, false);
  ASSERT_LE(ctrl->m_iSizeBarRight, 150);  // the size bar's controls end left of the note columns
  ctrl->m_iSizeBarRight = 150;
  PaintAll();
  RECT c, k;
  ctrl->SetCommentsRect(0, FALSE, &c);
  ctrl->SetKeywordsRect(0, FALSE, &k);
  ASSERT_GE(c.left, 150);  // never left of the size bar's controls
  ASSERT_GT(k.left, c.right);
  for (int y = 19; y < 36; ++y) {
    EXPECT_EQ(Pixel(c.left, y), light) << y;
    EXPECT_EQ(Pixel(c.left - 1, y), shadow) << y;
    EXPECT_EQ(Pixel(k.left - 1, y), light) << y;
    EXPECT_EQ(Pixel(k.left - 2, y), shadow) << y;
  }
  EXPECT_GT(Ink({c.left + 1, 19, c.right, 36}), 30);  // " Annotation"
  EXPECT_GT(Ink({k.left, 19, std::min<LONG>(k.right, 400), 36}), 30);  // " Keywords"
  EXPECT_EQ(Ink({150, 19, c.left - 1, 36}), 0);
}

TEST_F(HeaderDrawing, ListColumnTitlesTakeTheirSharesAndRowsStandUnderThem) {
  Modes(1, 1, SHOW_NAME | SHOW_SIZE | SHOW_DATE);
  FillEntries(3, false);
  PaintAll();
  ASSERT_EQ(ctrl->m_iVBarW, 0);
  EXPECT_FLOAT_EQ(ctrl->m_fColTotal, 0.38F);
  const int w0 = Share(400, 0.18F, 0.38F), w2 = Share(400, 0.08F, 0.38F);
  ASSERT_EQ(w0, 189);
  const int x2 = w0 + 1, x3 = x2 + w2 + 1;
  for (int y = 19; y < 36; ++y) {
    EXPECT_EQ(Pixel(w0 - 1, y), shadow) << y;
    EXPECT_EQ(Pixel(w0, y), light) << y;
    EXPECT_EQ(Pixel(x2 + w2 - 1, y), shadow) << y;
    EXPECT_EQ(Pixel(x2 + w2, y), light) << y;
  }
  EXPECT_GT(Ink({4, 19, 60, 36}), 20);                 // "Name" at the left of its column
  EXPECT_GT(Ink({x2 + 4, 19, x2 + w2 - 4, 36}), 20);   // "Size (Kb)" right-aligned
  EXPECT_EQ(Ink({x2 + 1, 19, x2 + 4, 36}), 0);         // the 4-pixel inset
  EXPECT_GT(Ink({x3 + 4, 19, 399, 36}), 20);           // "Date/Time"
  EXPECT_EQ(Ink({60, 19, w0 - 1, 36}), 0);

  // The first row: the name from the column's left inset, the size ending at its right inset.
  const int rowW = 398;  // the text list's row: from x 1 to m_iLineW
  const int r0 = Share(rowW, 0.18F, 0.38F), r2 = Share(rowW, 0.08F, 0.38F);
  EXPECT_EQ(ctrl->m_iNameColW, r0 - 8);
  const RECT row = {1, 38, 399, 38 + ctrl->m_iLineH - 1};
  EXPECT_EQ(Extent({row.left, row.top, row.left + r0, row.bottom}, ctrl->m_clrText).first, 1 + 4);
  const int sizeLeft = 1 + r0 + 1;
  EXPECT_EQ(Extent({sizeLeft, row.top, sizeLeft + r2, row.bottom}, ctrl->m_clrText).second, sizeLeft + r2 - 4 - 1);
}

TEST_F(HeaderDrawing, BytesChangeOnlyTheSizeTitle) {
  Modes(1, 1, SHOW_NAME | SHOW_SIZE);
  FillEntries(1, false);
  PaintAll();
  const int w0 = Share(400, 0.18F, 0.26F);
  const RECT nameTitle = {0, 19, w0 - 1, 36}, sizeTitle = {w0 + 1, 19, 400, 36};
  const int nameInk = Ink(nameTitle), sizeInk = Ink(sizeTitle);
  Modes(1, 1, SHOW_NAME | SHOW_SIZE | SHOW_BYTES);
  PaintAll();
  EXPECT_EQ(Ink(nameTitle), nameInk);
  EXPECT_GT(Ink(sizeTitle), sizeInk + 20);  // "Size (Bytes)" is longer than "Size (Kb)"
}

TEST_F(HeaderDrawing, NameAloneSpansTheBandLessTheScrollBar) {
  Modes(1, 1, SHOW_NAME);
  FillEntries(40, false);  // more rows than fit: the vertical bar takes its room
  PaintAll();
  ASSERT_GT(ctrl->m_iVBarW, 0);
  const int right = 400 - ctrl->m_iVBarW;
  for (int y = 19; y < 36; ++y) EXPECT_EQ(Pixel(right - 1, y), shadow) << y;
  EXPECT_EQ(Ink({60, 19, right - 1, 36}), 0);
}

TEST_F(HeaderDrawing, NoColumnShownDrawsOnlyTheBandAndItsFrame) {
  Modes(1, 1, 0);
  FillEntries(1, false);
  PaintAll();
  EXPECT_EQ(Ink({1, 19, 400, 36}), 0);
  EXPECT_EQ(Pixel(0, 25), light);
  EXPECT_EQ(Pixel(200, 36), shadow);
}

}  // namespace
}  // namespace mosaro::test
