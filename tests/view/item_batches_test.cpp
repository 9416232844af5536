// The drawing pass's conversation with the host: batch announcements no larger than the cache,
// the items drawn after each, no announcement with keywords shown, passes stopped during an
// announcement and during drawing and resumed with exactly the rest, and a label-only repaint.
#include <string>

#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

std::string Join(const std::string& a, const std::string& b) { return a.empty() ? b : b.empty() ? a : a + " " + b; }

// The announcement of positions [from, to) and their drawing.
std::string Announce(int from, int to) {
  std::string s = "W-1";
  for (int k = from; k < to; ++k) s += " D W" + std::to_string(k);
  return s + " W-2";
}
std::string DrawItems(int from, int to) {
  std::string s;
  for (int k = from; k < to; ++k) s = Join(s, "D L" + std::to_string(k));
  return s;
}
std::string Batch(int from, int to) { return Join(Announce(from, to), DrawItems(from, to)); }
// Consecutive batches: the check before the first item of the next batch comes before the
// drawing finds the budget spent.
std::string Then(const std::string& a, const std::string& b) { return a + " D " + b; }

// 36 x 36 cells: eleven columns and seven rows in a 400 x 300 control, so 25 items all show.
class ItemBatches : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(400, 300);
    ThumbBox(20, 20);
    UseCache(20, 20, 30, 10);
  }
  // One paint, sent directly, so that a pass that stops is not resumed before the test looks.
  void PaintOnce() {
    host.ClearCalls();
    ctrl->InvalidateView(TRUE);
    UpdateWindow(hwnd);
  }
};

TEST_F(ItemBatches, TwentyFiveItemsWithACacheOfTenInThreeBatches) {
  FillEntries(25, true, 20, 20);
  PaintOnce();
  EXPECT_EQ(ctrl->m_iCols, 11);
  EXPECT_EQ(Trace(), Then(Then(Batch(0, 10), Batch(10, 20)), Batch(20, 25)));
  EXPECT_FALSE(ctrl->m_bInterrupted);
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  EXPECT_EQ(ctrl->m_iTopItem, 0);
  EXPECT_EQ(ctrl->m_iLastCol, 11);  // ceil(399 / 36) - 1: the cut column counts
  EXPECT_EQ(ctrl->m_iLastRow, 7);   // ceil(262 / 36) - 1: the cut row counts
}

TEST_F(ItemBatches, CacheOfZeroAnnouncesNothingAndDrawsInOneBatch) {
  ctrl->m_iCacheCnt = 0;
  FillEntries(25, true, 20, 20);
  PaintOnce();
  EXPECT_EQ(Trace(), Join("W-1 W-3", DrawItems(0, 25)));
}

TEST_F(ItemBatches, HostileNegativeCacheCountDrawsLikeZero) {
  ctrl->m_iCacheCnt = -4;
  FillEntries(5, true, 20, 20);
  PaintOnce();
  EXPECT_EQ(Trace(), Join("W-1 W-3", DrawItems(0, 5)));
}

TEST_F(ItemBatches, KeywordsShownMakeNoAnnouncement) {
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME | SHOW_KEYWORDS);
  FillEntries(12, true, 20, 20);
  PaintOnce();
  EXPECT_EQ(Trace(), DrawItems(0, 12));
  EXPECT_EQ(host.CountOf(HostOp::ThumbnailWanted), 0u);
}

TEST_F(ItemBatches, AnnotationShownAnnouncesEveryItemWhateverTheRegion) {
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION);
  FillEntries(4, true, 20, 20);
  PaintOnce();
  EXPECT_EQ(Trace(), Batch(0, 4));
}

TEST_F(ItemBatches, ItemTheListDoesNotReturnIsAnnouncedAsMinusOne) {
  FillEntries(3, true, 20, 20);
  // The count runs one past the list: the list returns no item for position 3, which is announced
  // as -1 and drawn as nothing.
  ctrl->m_iCount = 4;
  PaintOnce();
  EXPECT_EQ(Trace().substr(0, 24), "W-1 D W0 D W1 D W2 D W-1");
  ctrl->m_iCount = 3;
}

TEST_F(ItemBatches, InterruptedAnnouncementEndsWithMinusThreeAndResumesAtTheBatchStart) {
  FillEntries(25, true, 20, 20);
  host.SetDrawIdleStopAfter(24);  // the 25th DrawIdle stops: the fourth announced item of the second batch
  PaintOnce();
  EXPECT_EQ(Trace(), Then(Batch(0, 10), "W-1 D W10 D W11 D W12 D W-3"));
  EXPECT_TRUE(ctrl->m_bInterrupted);
  EXPECT_EQ(ctrl->m_iDrawFrom, 10);
  // The rest is invalid again: the next paint draws positions 10 to 24 and no other.
  RECT invalid;
  ASSERT_TRUE(GetUpdateRect(hwnd, &invalid, FALSE));
  host.SetDrawIdleStopAfter(-1);
  host.ClearCalls();
  Pump();
  EXPECT_EQ(Trace(), Then(Batch(10, 20), Batch(20, 25)));
  EXPECT_FALSE(ctrl->m_bInterrupted);
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
}

TEST_F(ItemBatches, SpinInputQueuedDuringDrawingStopsThePassAndTheRestIsDrawnNext) {
  FillEntries(25, true, 20, 20);
  bool posted = false;
  host.SetOnCall([&](const HostCall& call) {
    if (!posted && call.op == HostOp::LookupImageInfo && call.text.find("img13") != std::string::npos) {
      posted = true;
      PostMessage(ctrl->m_wndSpin.GetSafeHwnd(), WM_MOUSEMOVE, 0, 0);
    }
  });
  PaintOnce();
  // Item 13 is drawn whole; the check before item 14 finds the spin's message and asks no host.
  EXPECT_EQ(Trace(), Join(Then(Batch(0, 10), Announce(10, 20)), DrawItems(10, 14)));
  EXPECT_TRUE(ctrl->m_bInterrupted);
  EXPECT_EQ(ctrl->m_iDrawFrom, 14);
  host.SetOnCall(nullptr);
  host.ClearCalls();
  Pump();  // the mouse message goes to the spin, then the paint resumes
  EXPECT_EQ(Trace(), Then(Batch(14, 24), Batch(24, 25)));
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  EXPECT_EQ(ctrl->m_iTopItem, 14);
}

TEST_F(ItemBatches, MouseInputForOtherWindowsNeverStopsAPass) {
  FillEntries(6, true, 20, 20);
  PostMessage(hwnd, WM_MOUSEMOVE, 0, 0);
  PostMessage(ctrl->m_wndScroll.GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0);
  PaintOnce();
  EXPECT_EQ(Trace(), Batch(0, 6));
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
  }
}

TEST_F(ItemBatches, LabelRepaintAnnouncesNoThumbnailAndLooksNothingUp) {
  FillEntries(12, true, 20, 20);
  PaintAll();
  host.ClearCalls();
  ctrl->InvalidateItem(0, FALSE);
  Pump();
  // Only item 0's cell meets the label's rectangle; its thumbnail box lies outside the update region.
  EXPECT_EQ(Trace(), "W-1 D W-3 D");
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 0u);
  // The whole cell again: announced and looked up.
  host.ClearCalls();
  ctrl->InvalidateItem(0, TRUE);
  Pump();
  EXPECT_EQ(Trace(), Batch(0, 1));
}

TEST_F(ItemBatches, ScrolledViewStartsAtTheFirstVisibleRowAndRecordsTheTopItem) {
  ThumbBox(100, 100);  // 104 x 116 cells: three columns, two rows and a cut third
  FillEntries(20, true, 20, 20);
  ctrl->m_iFirstRow = 2;
  PaintOnce();
  EXPECT_EQ(ctrl->m_iTopItem, 6);
  EXPECT_EQ(ctrl->m_iLastRow, 4);  // 2 + ceil(262 / 116) - 1
  EXPECT_EQ(Trace(), Batch(6, 15));  // rows 2 to 4
}

}  // namespace
}  // namespace mosaro::test
