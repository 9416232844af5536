// Thumbnail sizing: FitRect and CentreRect, and FitThumbnail's source sizes, scaling and centring.
#include "editors/size_bar.h"
#include "tests/view/draw_fixture.h"
#include "view/thumbnail_fit.h"

namespace mosaro::test {
namespace {

TEST(FitRect, KeepsProportionsWithMulDivRounding) {
  struct Case {
    RECT src, box;
    BOOL fit, centre;
    RECT want;
  } cases[] = {
      {{0, 0, 80, 60}, {0, 0, 100, 100}, TRUE, FALSE, {0, 0, 100, 75}},     // full width
      {{0, 0, 60, 80}, {0, 0, 100, 100}, TRUE, FALSE, {0, 0, 75, 100}},     // full height
      {{0, 0, 80, 60}, {0, 0, 100, 100}, TRUE, TRUE, {0, 12, 100, 87}},     // centred
      {{0, 0, 3, 2}, {10, 10, 20, 20}, TRUE, TRUE, {10, 11, 20, 18}},       // 10 x 6.67 rounds to 7
      {{0, 0, 2, 3}, {0, 0, 100, 100}, TRUE, FALSE, {0, 0, 67, 100}},       // 66.67 rounds up
      {{0, 0, 80, 60}, {5, 5, 105, 105}, FALSE, TRUE, {5, 5, 105, 105}},    // no fit: the box
      {{0, 0, 0, 60}, {0, 0, 100, 100}, TRUE, TRUE, {0, 0, 100, 100}},      // empty source
      {{0, 0, 80, 60}, {0, 0, 0, 100}, TRUE, TRUE, {0, 0, 0, 100}},         // empty box
      {{0, 0, 100, 100}, {0, 0, 50, 50}, TRUE, TRUE, {0, 0, 50, 50}},       // square into square
  };
  for (const Case& c : cases) {
    const RECT got = FitRect(&c.src, &c.box, c.fit, c.centre);
    EXPECT_EQ(got, c.want) << "src " << c.src.right << "x" << c.src.bottom << " box " << c.box.left << ","
                           << c.box.top << "," << c.box.right << "," << c.box.bottom;
  }
}

TEST(CentreRect, TruncatesTowardZero) {
  struct Case {
    RECT r, box, want;
  } cases[] = {
      {{0, 0, 80, 60}, {0, 0, 100, 100}, {10, 20, 90, 80}},
      {{0, 0, 81, 61}, {0, 0, 100, 100}, {9, 19, 90, 80}},      // odd sizes: (100-81)/2 = 9
      {{0, 0, 120, 10}, {0, 0, 100, 100}, {-10, 45, 110, 55}},  // wider than the box
      {{0, 0, 121, 10}, {0, 0, 100, 100}, {-10, 45, 110, 55}},  // -21/2 = -10, 221/2 = 110
  };
  for (const Case& c : cases) {
    RECT got;
    CentreRect(&c.r, &c.box, &got);
    EXPECT_EQ(got, c.want);
  }
}

class FitThumbnailTest : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    ctrl = std::make_unique<CMosaroCtrl>();
    ctrl->m_iBaseW = 90;
    ctrl->m_iBaseH = 70;
    ctrl->m_iTNW = 100;
    ctrl->m_iTNH = 100;
    ctrl->m_iCellW = 104;
    ctrl->m_iIconW = 32;
    ctrl->m_iIconH = 16;
    ctrl->m_lDispMode = 1;
    ctrl->m_dwShowFlags = SHOW_THUMBS;
    item.m_pInfo = &info;
    item.m_pInfoRef = &info;
  }
  RECT Fit(int x, int y, BOOL noFit, int* srcW = nullptr, int* srcH = nullptr) {
    int w = 100, h = 100, sw = -1, sh = -1;
    ctrl->FitThumbnail(&item, &x, &y, &w, &h, &sw, &sh, noFit);
    if (srcW) *srcW = sw;
    if (srcH) *srcH = sh;
    return {x, y, x + w, y + h};
  }
  ImageInfo info{};
  ListItem item{7};
};

TEST_F(FitThumbnailTest, CachedPictureAtItsSizePercentCentredInCellAndBox) {
  info.bInCache = 1;
  info.iCacheWidth = 80;
  info.iCacheHeight = 60;
  info.wThumbWidth = 160;  // the cached size rules
  info.wThumbHeight = 120;
  int sw, sh;
  EXPECT_EQ(Fit(1, 38, FALSE, &sw, &sh), (RECT{11, 60, 91, 120}));  // x + (104-80-4)/2, y + (100-60+4)/2
  EXPECT_EQ(sw, 80);
  EXPECT_EQ(sh, 60);
  EXPECT_EQ(item.m_rcThumb, (RECT{0, 0, 80, 60}));
  ctrl->m_iSizePercent = 200;  // 160 x 120 does not fit: reduced to 100 x 75
  EXPECT_EQ(Fit(1, 38, FALSE), (RECT{1, 52, 101, 127}));
  ctrl->m_iSizePercent = 50;
  EXPECT_EQ(Fit(0, 0, FALSE), (RECT{30, 37, 70, 67}));
  ctrl->m_iSizePercent = 100;
  ctrl->m_dwShowFlags |= SHOW_FITTHUMBS;  // enlarged to fill the box
  EXPECT_EQ(Fit(1, 38, FALSE), (RECT{1, 52, 101, 127}));
}

TEST_F(FitThumbnailTest, SourceSizeWithoutCacheOrRecord) {
  info.wThumbWidth = 50;
  info.wThumbHeight = 40;
  int sw, sh;
  EXPECT_EQ(Fit(0, 0, FALSE, &sw, &sh), (RECT{25, 32, 75, 72}));
  EXPECT_EQ(sw, 50);
  info.wThumbWidth = 0;  // no size: the base cell size
  EXPECT_EQ(Fit(0, 0, FALSE, &sw, &sh), (RECT{5, 17, 95, 87}));
  EXPECT_EQ(sw, 90);
  EXPECT_EQ(sh, 70);
  ctrl->m_dwShowFlags |= SHOW_FITTHUMBS;  // no size, fitted: the host placeholder's proportions
  EXPECT_EQ(Fit(0, 0, FALSE, &sw, &sh), (RECT{0, 27, 100, 77}));
  EXPECT_EQ(sw, 32);
  EXPECT_EQ(sh, 16);
  item.m_pInfo = nullptr;  // no record at all
  ctrl->m_dwShowFlags &= ~SHOW_FITTHUMBS;
  EXPECT_EQ(Fit(0, 0, FALSE, &sw, &sh), (RECT{5, 17, 95, 87}));
}

TEST_F(FitThumbnailTest, SideTextModesKeepTheBoxCornerAndNoFitKeepsTheBox) {
  info.bInCache = 1;
  info.iCacheWidth = 80;
  info.iCacheHeight = 60;
  for (LONG mode : {3, 4}) {
    ctrl->m_lDispMode = mode;
    EXPECT_EQ(Fit(3, 39, FALSE), (RECT{3, 39, 83, 99})) << "mode " << mode;
  }
  ctrl->m_lDispMode = 1;
  int sw, sh;
  EXPECT_EQ(Fit(3, 39, TRUE, &sw, &sh), (RECT{3, 39, 103, 139}));
  EXPECT_EQ(sw, 80);
  EXPECT_EQ(item.m_rcThumb, (RECT{0, 0, 100, 100}));
}

TEST_F(FitThumbnailTest, HostileSizesStayInRange) {
  info.bInCache = 1;
  info.iCacheWidth = 0x7FFFFFFF;
  info.iCacheHeight = 3;
  ctrl->m_iSizePercent = 500;
  const RECT r = Fit(0, 0, FALSE);
  EXPECT_LE(r.right - r.left, 100);
  EXPECT_LE(r.bottom - r.top, 100);
  EXPECT_GE(r.bottom - r.top, 0);
}

// A damaged host's base cell size (the placeholder's source size when an item has no record) is
// kept within what a thumbnail box can be, so the drawn box never overflows.
TEST_F(FitThumbnailTest, HostileBaseCellSizeIsBounded) {
  struct Case {
    LONG w, h, wantW, wantH;
  } cases[] = {
      {INT32_MAX, INT32_MIN, MAX_THUMB_SIDE, 0},
      {-1, 0x40000000, 0, MAX_THUMB_SIDE},
      {96, 72, 96, 72},
  };
  ctrl->m_pHost = &host;
  item.m_pInfo = nullptr;
  item.m_pInfoRef = nullptr;
  ctrl->m_iSizePercent = 500;
  for (const Case& c : cases) {
    host.SetBaseCellSize(c.w, c.h);
    ctrl->RefreshHostMetrics();
    EXPECT_EQ(ctrl->m_iBaseW, c.wantW);
    EXPECT_EQ(ctrl->m_iBaseH, c.wantH);
    const RECT r = Fit(0, 0, FALSE);
    EXPECT_GE(r.right - r.left, 0);
    EXPECT_LE(r.right - r.left, 100);
    EXPECT_GE(r.bottom - r.top, 0);
    EXPECT_LE(r.bottom - r.top, 100);
  }
  ctrl->m_pHost = nullptr;
}

}  // namespace
}  // namespace mosaro::test
