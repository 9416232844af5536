// The framework drawing wrappers own what they create, hand out temporary wrappers for handles
// they did not make, and forward to the drawing calls.
#include "gdi_test_support.h"
#include "platform/framework/afx_gdi.h"

using namespace gditest;

namespace {

class AfxGdi : public GdiTest {
 protected:
  void TearDown() override {
    // Temporary wrappers made by a test are discarded here, so none carries over into the next.
    AfxDeleteTempObjects();
    GdiTest::TearDown();
  }
};

TEST_F(AfxGdi, WrappersDeleteWhatTheyOwn) {
  // Counts are compared with this starting point, so objects already alive don't matter.
  auto before = platform::gdi::GetLiveCounts();
  {
    CPen pen(PS_SOLID, 1, kRed);
    CBrush brush(kBlue);
    CFont font;
    // The size is in tenths of a point: 80 is 8 points, and 8 * 96 / 72 = 10.67 rounds to 11. The
    // height is negative because it measures the characters, not the whole cell.
    EXPECT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
    CRgn rgn;
    EXPECT_TRUE(rgn.CreateRectRgn(0, 0, 4, 4));
    CDC dc;
    EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    EXPECT_TRUE(bmp.CreateCompatibleBitmap(&dc, 4, 4));
    // Pen, brush, font, region, DC and bitmap make six.
    EXPECT_EQ(platform::gdi::GetLiveCounts().Total(), before.Total() + 6);
    LOGFONT lf;
    font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -11);  // 8 points at 96 pixels per inch
  }
  EXPECT_EQ(platform::gdi::GetLiveCounts(), before);
  // A detached handle is the caller's to delete.
  CBrush b(kRed);
  HGDIOBJ h = b.Detach();
  EXPECT_EQ(GetObjectType(h), OBJ_BRUSH);
  DeleteObject(h);
}

TEST_F(AfxGdi, SelectObjectReturnsTemporaryWrappersOfThePrevious) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 6, 6);
  CBitmap* oldBmp = dc.SelectObject(&bmp);
  ASSERT_NE(oldBmp, nullptr);
  CPen pen(PS_SOLID, 1, kRed);
  CPen* oldPen = dc.SelectObject(&pen);
  ASSERT_NE(oldPen, nullptr);
  // A new memory DC starts with the stock black pen and white brush, so these are the previous
  // objects.
  EXPECT_EQ(HGDIOBJ(*oldPen), GetStockObject(BLACK_PEN));
  EXPECT_EQ(CPen::FromHandle(HPEN(GetStockObject(BLACK_PEN))), oldPen);  // one wrapper per handle
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  EXPECT_EQ(HGDIOBJ(*oldBrush), GetStockObject(WHITE_BRUSH));
  dc.FillSolidRect(0, 0, 6, 6, kWhite);
  dc.Rectangle(1, 1, 5, 5);
  // The outline takes the red pen on pixels 1 to 4; the null brush leaves the inside white.
  EXPECT_EQ(dc.GetPixel(1, 1), kRed);
  EXPECT_EQ(dc.GetPixel(2, 2), kWhite);
  // The old objects go back while their temporary wrappers still exist, and before pen and bmp are
  // destroyed, which happens ahead of dc.
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldBmp);
  AfxDeleteTempObjects();  // temporary wrappers never delete their handles
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST_F(AfxGdi, AttachedDCIsDetachedBeforeDestruction) {
  Canvas canvas(8, 8);
  {
    CDC dc;
    dc.Attach(canvas.dc());
    dc.Draw3dRect(0, 0, 8, 8, kRed, kBlue);
    // Without this, the CDC destructor would delete the canvas's own DC.
    dc.Detach();
  }
  EXPECT_EQ(GetObjectType(HGDIOBJ(canvas.dc().v)), OBJ_MEMDC);
  EXPECT_EQ(canvas.At(0, 0), kRed);
  EXPECT_EQ(canvas.At(6, 0), kRed);
  // The top and left edges stop one pixel short, so the top right and bottom left corners belong
  // to the second colour.
  EXPECT_EQ(canvas.At(7, 0), kBlue);
  EXPECT_EQ(canvas.At(0, 7), kBlue);
  EXPECT_EQ(canvas.At(3, 3), kWhite);
  CDC* temp = CDC::FromHandle(canvas.dc());
  ASSERT_NE(temp, nullptr);
  TestFont font(canvas.dc(), 10, 5);
  // Characters are 5 wide, so "abc" measures 15; DrawText returns the line height, 10.
  EXPECT_EQ(temp->GetTextExtent("abc", 3).cx, 15);
  RECT r{0, 0, 0, 0};
  EXPECT_EQ(temp->DrawText("ab", -1, &r, DT_CALCRECT | DT_SINGLELINE), 10);
  EXPECT_EQ(r.right, 10);
}

TEST_F(AfxGdi, RegionWrapperCombines) {
  CRgn a, b, c;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 0, 15, 10);
  // CombineRgn writes into an existing region, so c is created empty first.
  c.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(c.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  RECT box;
  c.GetRgnBox(&box);
  EXPECT_EQ(box, (RECT{5, 0, 10, 10}));
  EXPECT_TRUE(c.PtInRegion(7, 7));
  EXPECT_EQ(c.CopyRgn(&a), SIMPLEREGION);
  EXPECT_TRUE(c.EqualRgn(&a));
}

}  // namespace
