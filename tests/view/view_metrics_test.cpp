// Layout of the view: the sample text, cell sizes measured with the fixed-metric test font (every
// glyph a 5 × 10 box), the grid and the bar space for every display and arrange mode with
// thumbnails shown and hidden, and the scroll bar's range, page and place.
#include <cctype>
#include <string>

#include "platform/gdi/font_engine.h"
#include "platform/window/api.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

using ViewMetrics = ViewFixture;

TEST_F(ViewMetrics, SampleTextHasOneLineForEveryShownFieldInItsFixedOrder) {
  struct Case {
    DWORD flags;
    const char* text;
  };
  const Case cases[] = {
      {0, ""},
      {SHOW_THUMBS | SHOW_BYTES | SHOW_CELLFRAME, ""},
      {SHOW_NAME, " LongTlakjsdhxxxjesting.jyZ"},
      {SHOW_KEYWORDS | SHOW_SIZE, " XXXXX KB\n kkk,kkk"},
      {SHOW_TEXTFIELDS,
       " LongTlakjsdhxxxjesting.jyZ\nX:\\XXXXXXXX\\XXXXXXXXXXX\n XXXXX KB\n 99/99/99 99:99:99 XX\n"
       " 999x999x99(RGB)\n 999x999 DPI\n XXXXXXXXXX\n kkk,kkk"},
  };
  for (const Case& c : cases) {
    ctrl->m_dwShowFlags = c.flags;
    ctrl->m_szItemText[0] = 'Q';
    ctrl->BuildSampleText();
    EXPECT_EQ(std::string(ctrl->m_szItemText), c.text) << std::hex << c.flags;
  }
}

// Layouts in a row on one control: each measures with the font and shown fields in force then,
// not with what an earlier layout measured.
TEST_F(ViewMetrics, EachLayoutMeasuresWithTheFontAndFieldsInForce) {
  CFont big;
  ASSERT_TRUE(big.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, platform::gdi::kTestFontFace));
  Resize(300, 240);
  Fill(3);
  struct Step {
    CFont* font;
    LONG disp;
    DWORD flags;
    int lineH, tth;  // a measured line and the sample block: box height (lines) + 2
  };
  const Step steps[] = {
      {&font, 1, SHOW_THUMBS | SHOW_NAME, 12, 12},
      {&font, 1, SHOW_THUMBS | SHOW_NAME | SHOW_SIZE, 12, 22},
      {&big, 1, SHOW_THUMBS | SHOW_NAME | SHOW_SIZE, 22, 42},
      {&big, 3, SHOW_THUMBS | SHOW_NAME | SHOW_SIZE | SHOW_DATE, 22, 62},
      {&font, 3, SHOW_THUMBS | SHOW_NAME, 12, 12},
      {&font, 1, SHOW_THUMBS | SHOW_NAME, 12, 12},
  };
  for (const Step& step : steps) {
    ctrl->m_pFont = step.font;
    Modes(step.disp, 1, step.flags);
    ctrl->Relayout();
    EXPECT_EQ(ctrl->m_iLineH, step.lineH) << step.disp << " " << std::hex << step.flags;
    EXPECT_EQ(ctrl->m_iTTH, step.tth) << step.disp << " " << std::hex << step.flags;
  }
  ctrl->m_pFont = &font;
}

TEST_F(ViewMetrics, ViewRectangleLeavesTheBandsAndTheReservedBar) {
  RECT view;
  ctrl->m_iVBarW = 16;
  ctrl->m_iHBarH = 16;
  ctrl->GetViewRect(&view);
  EXPECT_EQ(view, (RECT{0, 37, 284, 237}));  // arrange 1: the vertical bar only
  ctrl->m_lArrangeMode = 0;
  ctrl->GetViewRect(&view);
  EXPECT_EQ(view, (RECT{0, 37, 300, 221}));  // arrange 0: the horizontal bar only
}

// One layout: what Relayout leaves for a mode, a client size and a number of items.
struct LayoutCase {
  const char* what;
  LONG disp, arrange;
  DWORD flags;
  int clientW, clientH, count;
  // Expected: cell size in use, text block, grid, reserved bar space.
  int cellW, cellH, ttw, tth, cols, rows, vbar, hbar;
};

constexpr DWORD kThumbName = SHOW_THUMBS | SHOW_NAME;
constexpr DWORD kThumbThree = SHOW_THUMBS | SHOW_NAME | SHOW_SIZE | SHOW_DATE;

// Name sample: 27 glyphs (137 wide with the margin); "WWWWjy": 32 wide, 12 high; box 64 × 48.
const LayoutCase kLayouts[] = {
    {"grid across, fits", 1, 1, kThumbName, 300, 237, 12, 68, 64, 64, 12, 4, 3, 0, 0},
    {"grid across, scrolls", 1, 1, kThumbName, 300, 237, 20, 68, 64, 64, 12, 4, 5, 16, 0},
    {"grid down, scrolls", 0, 0, kThumbName, 300, 237, 20, 68, 64, 64, 12, 10, 2, 0, 16},
    {"mode 0 as mode 1", 0, 1, kThumbName, 300, 237, 20, 68, 64, 64, 12, 4, 5, 16, 0},
    {"mode 2 as mode 1", 2, 1, kThumbName, 300, 237, 20, 68, 64, 64, 12, 4, 5, 16, 0},
    {"no items reserve no bar", 1, 1, kThumbName, 300, 237, 0, 68, 64, 64, 12, 4, 3, 0, 0},
    {"smaller than a cell, across", 1, 1, kThumbName, 50, 80, 3, 68, 64, 64, 12, 1, 3, 16, 0},
    {"smaller than a cell, down", 0, 0, kThumbName, 50, 80, 3, 68, 64, 64, 12, 3, 1, 0, 16},
    // No whole column (row) fits: one is made, and the other dimension still grows by one.
    {"narrower than a cell, tall", 1, 1, kThumbName, 50, 500, 3, 68, 64, 64, 12, 1, 8, 16, 0},
    {"lower than a cell, wide", 0, 0, kThumbName, 500, 80, 3, 68, 64, 64, 12, 8, 1, 0, 16},
    {"many items across", 1, 1, kThumbName, 300, 237, 1001, 68, 64, 64, 12, 4, 251, 16, 0},
    // No field: the block is as wide as the box; the empty sample still measures one line.
    {"thumbnails without text", 1, 1, SHOW_THUMBS, 300, 237, 4, 68, 64, 64, 0, 4, 3, 0, 0},
    // Under a thumbnail the measured width is replaced by the box width.
    {"folder under the box", 1, 1, SHOW_THUMBS | SHOW_FOLDER, 300, 237, 4, 68, 64, 64, 12, 4, 3, 0, 0},
    {"side text, across", 3, 1, kThumbThree, 300, 237, 5, 205, 52, 137, 32, 1, 5, 16, 0},
    {"side text, down", 3, 0, kThumbThree, 450, 237, 5, 205, 52, 137, 32, 2, 3, 0, 0},
    {"detail rows, across, scroll", 4, 1, kThumbName, 300, 237, 5, 283, 52, 137, 12, 1, 5, 16, 0},
    {"detail rows, across, fit", 4, 1, kThumbName, 300, 237, 3, 299, 52, 137, 12, 1, 3, 0, 0},
    // Arrange 0 reserves the vertical space but neither narrows the view nor shows a bar.
    {"detail rows, down", 4, 0, kThumbName, 300, 237, 5, 299, 52, 137, 12, 1, 5, 16, 0},
    {"text list mode 1, scrolls", 1, 1, SHOW_NAME | SHOW_SIZE, 300, 237, 20, 283, 12, 64, 22, 1, 20, 16, 0},
    {"text list mode 1, fits", 1, 1, SHOW_NAME | SHOW_SIZE, 300, 237, 16, 299, 12, 64, 22, 1, 16, 0, 0},
    {"text list mode 3", 3, 1, SHOW_NAME | SHOW_SIZE, 300, 237, 2, 299, 12, 137, 22, 1, 2, 0, 0},
    {"text list mode 4", 4, 1, SHOW_NAME | SHOW_SIZE, 300, 237, 2, 299, 12, 137, 22, 1, 2, 0, 0},
    {"text list mode 2, down", 2, 0, SHOW_NAME, 300, 237, 3, 299, 12, 64, 12, 1, 3, 0, 0},
    {"text list down", 0, 0, SHOW_NAME, 300, 237, 30, 299, 12, 64, 12, 1, 30, 16, 0},
};

TEST_F(ViewMetrics, BoxNarrowerThanTheSampleWord) {
  ctrl->m_iTNW = 20;
  ctrl->m_iTNH = 15;
  Fill(1);
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iTTW, 32);  // "WWWWjy" and its margin
  EXPECT_EQ(ctrl->m_iCellW, 36);
  EXPECT_EQ(ctrl->m_iCellH, 15 + 12 + 4);
  EXPECT_EQ(ctrl->m_dwTextFormat, DT_CENTER | DT_NOPREFIX);
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_dwTextFormat, DT_VCENTER | DT_NOPREFIX);
  EXPECT_EQ(ctrl->m_iTTW, 137);
}

TEST_F(ViewMetrics, DraggedWidthsWidenSideAndDetailText) {
  Fill(1);
  ctrl->m_iSideRZ = 30;
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iTTW, 137);
  EXPECT_EQ(ctrl->m_iCellW, 64 + 30 + 137 + 4);
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME);
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iTTW, 137 + 30);
  EXPECT_EQ(ctrl->m_iCellW, 299);
}

TEST_F(ViewMetrics, AViewWithoutHeightKeepsThePreviousLayout) {
  Fill(20);
  ctrl->Relayout();
  ASSERT_EQ(ctrl->m_iRows, 5);
  Resize(300, 37);  // the bands take everything
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iCols, 4);
  EXPECT_EQ(ctrl->m_iRows, 5);
  EXPECT_EQ(ctrl->m_iCellW, 68);
  Resize(0, 237);
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iRows, 5);
}

TEST_F(ViewMetrics, FirstVisibleRowOrColumnStaysAtOrBeforeTheLastItemsOwn) {
  Fill(20);
  ctrl->m_iFirstRow = 9;
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iFirstRow, 4);  // the last row alone at the top
  ctrl->m_iFirstRow = 2;
  ctrl->Relayout();
  EXPECT_EQ(ctrl->m_iFirstRow, 2);
  SCROLLINFO si;
  ctrl->m_wndScroll.GetScrollInfo(&si, SIF_ALL);
  EXPECT_EQ(si.nPos, 2);

  ctrl->m_lArrangeMode = 0;
  ctrl->m_iFirstRow = 3;  // not the scrolled direction: left alone
  ctrl->m_iFirstCol = 20;
  ctrl->Relayout();
  ASSERT_EQ(ctrl->m_iCols, 10);
  EXPECT_EQ(ctrl->m_iFirstCol, 9);
  EXPECT_EQ(ctrl->m_iFirstRow, 3);
}

TEST_F(ViewMetrics, ClientLowerThanOneCellLetsTheViewScrollOneRowFurther) {
  Resize(300, 60);  // no whole cell in the client height
  Fill(3);
  ctrl->m_iFirstRow = 5;
  ctrl->Relayout();
  ASSERT_EQ(ctrl->m_iRows, 1);
  EXPECT_EQ(ctrl->m_iFirstRow, 1);
}

// Views narrower (arrange 1) or lower (arrange 0) than their scroll bar: a thin filmstrip.
struct ThinView {
  LONG arrange;
  int clientW, clientH;
};
const ThinView kThinViews[] = {
    {1, 5, 237}, {1, 10, 237}, {1, 16, 237}, {0, 300, 40}, {0, 300, 42}, {0, 300, 45},
    {0, 300, 48}, {0, 300, 50}, {0, 300, 52}, {0, 300, 53}, {0, 300, 55},
};

// Such a view still gets one column (row) holding every item, in cells the hit tests find, and the
// bar placed along its edge with a range over every item, where a roomier layout left it.
TEST_F(ViewMetrics, ViewsThinnerThanTheirBarKeepOneLineForEveryItem) {
  Fill(5);
  for (const ThinView& c : kThinViews) {
    SCOPED_TRACE(testing::Message() << "arrange " << c.arrange << ", " << c.clientW << " x " << c.clientH);
    Modes(1, c.arrange, kThumbName);
    ctrl->m_iFirstRow = ctrl->m_iFirstCol = 0;
    Resize(300, 237);
    ctrl->Relayout();  // room for every item: no bar
    ASSERT_EQ(c.arrange ? ctrl->m_iVBarW : ctrl->m_iHBarH, 0);
    Resize(c.clientW, c.clientH);
    ctrl->Relayout();
    const bool across = c.arrange != 0;
    EXPECT_EQ(across ? ctrl->m_iCols : ctrl->m_iRows, 1);
    EXPECT_EQ(across ? ctrl->m_iRows : ctrl->m_iCols, 5);
    RECT view;
    ctrl->GetViewRect(&view);
    for (int pos = 0; pos < 5; ++pos) {
      int row = -1, col = -1, hit = -9;
      ctrl->IndexToRowCol(pos, &row, &col);
      EXPECT_EQ(across ? row : col, pos);
      EXPECT_EQ(across ? col : row, 0);
      ctrl->HitTest(view.left + 1 + col * ctrl->m_iCellW, view.top + 1 + row * ctrl->m_iCellH, &hit);
      EXPECT_EQ(hit, pos);
    }
    EXPECT_EQ(across ? ctrl->m_iVBarW : ctrl->m_iHBarH, 16);
    RECT bar;
    ::GetWindowRect(ctrl->m_wndScroll.GetSafeHwnd(), &bar);
    ::MapWindowPoints(HWND(), hwnd, reinterpret_cast<POINT*>(&bar), 2);
    const RECT want = across ? RECT{c.clientW - 16, 37, c.clientW, c.clientH}
                             : RECT{0, c.clientH - 16, c.clientW, c.clientH};
    EXPECT_EQ(bar, want);
    SCROLLINFO si;
    ctrl->m_wndScroll.GetScrollInfo(&si, SIF_ALL);
    EXPECT_EQ(si.nMin, 0);
    EXPECT_EQ(si.nMax, 4);
    EXPECT_EQ(si.nPos, 0);
  }
}

class LayoutTable : public ViewFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTable, CellsGridAndBarSpace) {
  const LayoutCase& c = GetParam();
  Resize(c.clientW, c.clientH);
  Fill(c.count);
  Modes(c.disp, c.arrange, c.flags);
  ctrl->m_iFirstRow = ctrl->m_iFirstCol = c.count ? 0 : 3;  // an empty list scrolls back to the start
  ctrl->Relayout();
  const bool thumbs = (c.flags & SHOW_THUMBS) != 0;
  EXPECT_EQ(thumbs ? ctrl->m_iCellW : ctrl->m_iLineW, c.cellW);
  EXPECT_EQ(thumbs ? ctrl->m_iCellH : ctrl->m_iLineH, c.cellH);
  EXPECT_EQ(ctrl->m_iTTW, c.ttw);
  if (c.tth) {
    EXPECT_EQ(ctrl->m_iTTH, c.tth);
  }
  EXPECT_EQ(ctrl->m_iCols, c.cols);
  EXPECT_EQ(ctrl->m_iRows, c.rows);
  EXPECT_EQ(ctrl->m_iVBarW, c.vbar);
  EXPECT_EQ(ctrl->m_iHBarH, c.hbar);
  EXPECT_EQ(ctrl->m_iHeaderH, 18);
  EXPECT_EQ(ctrl->m_iFirstRow, 0);
  EXPECT_EQ(ctrl->m_iFirstCol, 0);
  EXPECT_GE(ctrl->m_iCols * ctrl->m_iRows, c.count);  // every item has a cell
}

INSTANTIATE_TEST_SUITE_P(Modes, LayoutTable, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p)
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return name;
                         });

}  // namespace
}  // namespace mosaro::test
