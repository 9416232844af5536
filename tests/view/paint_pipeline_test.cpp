// The paint pipeline on the headless backend with the recording host: drawing switched off, an
// empty list, passes stopped by mouse input queued for the size bar and by the host's DrawIdle,
// resumption drawing exactly the items left out, and the repaint operations.
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

using platform::gdi::WindowPixel;

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int i = from; i < to; ++i) v.push_back(i);
  return v;
}


class PaintPipeline : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    ctrl->m_clrBack = RGB(0x10, 0x20, 0x30);
  }
  bool Invalid() {
    RECT rc;
    return GetUpdateRect(hwnd, &rc, FALSE) != 0;
  }
  // The positions whose thumbnails were drawn since the last call, in order: the item drawing
  // prepares each such item, which looks its image record up on the host.
  std::vector<int> Drawn() {
    std::vector<int> positions;
    const std::vector<HostCall> lookups = host.CallsOf(HostOp::LookupImageInfo);
    for (std::size_t k = seen; k < lookups.size(); ++k) {
      const std::size_t at = lookups[k].text.rfind("img");
      positions.push_back(at == std::string::npos ? -1 : std::stoi(lookups[k].text.substr(at + 3, 2)));
    }
    seen = lookups.size();
    return positions;
  }
  std::size_t seen = 0;
  // Whether anything other than the background colour was painted in a rectangle of the client.
  bool Ink(const RECT& r) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (WindowPixel(hwnd, x, y) != ctrl->m_clrBack) return true;
    return false;
  }
  // The drawn part of an item's cell: one pixel right of and below its rectangle.
  RECT Drawing(int pos) {
    RECT r;
    ctrl->ItemRect(pos, &r);
    OffsetRect(&r, 1, 1);
    InflateRect(&r, -1, -1);
    return r;
  }
  bool BandsDrawn() { return Ink(RECT{0, 0, 300, 36}); }
  // Sends the pending paint alone, so that a stopped pass is not resumed before the test looks.
  void PaintOnce() {
    MSG msg;
    ASSERT_TRUE(PeekMessage(&msg, hwnd, WM_PAINT, WM_PAINT, PM_REMOVE));
    DispatchMessage(&msg);
  }
  // Fills the list, paints it once whole and forgets what was drawn.
  void FillAndPaint(int n) {
    Fill(n);
    ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();
    ASSERT_FALSE(Drawn().empty());
    host.ClearCalls();
    seen = 0;
  }
};

TEST_F(PaintPipeline, FullPaintDrawsBandsAndEveryVisibleItem) {
  Fill(20);
  ctrl->InvalidateView(TRUE);
  platform::headless::PumpMessages();
  EXPECT_TRUE(BandsDrawn());
  EXPECT_EQ(Drawn(), Range(0, 16));  // rows 0 to 3; row 3 is cut by the view's bottom
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  EXPECT_FALSE(ctrl->m_bInterrupted);
  EXPECT_FALSE(Invalid());
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle), 16u);
  EXPECT_TRUE(Ink(Drawing(5)));
  RECT bar;
  GetWindowRect(ctrl->m_wndScroll, &bar);
  EXPECT_EQ(bar, (RECT{284, 37, 300, 237}));  // right of the view, below the bands
  SCROLLINFO si;
  ctrl->m_wndScroll.GetScrollInfo(&si, SIF_ALL);
  EXPECT_EQ(si.nMax, 4);
  EXPECT_EQ(si.nPage, 3u);
}

TEST_F(PaintPipeline, DrawingSwitchedOffValidatesWithoutDrawing) {
  Fill(5);
  ctrl->m_bRedraw = FALSE;
  ctrl->InvalidateView(TRUE);
  ASSERT_TRUE(Invalid());
  platform::headless::PumpMessages();
  EXPECT_FALSE(Invalid());
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle), 0u);
  // Switched on again, everything is drawn from the first item.
  ctrl->m_iDrawFrom = 3;
  ctrl->m_bRedraw = TRUE;
  ctrl->InvalidateView(TRUE);
  platform::headless::PumpMessages();
  EXPECT_EQ(Drawn(), Range(0, 5));
}

TEST_F(PaintPipeline, EmptyListFillsTheBackgroundAndDrawsOnlyTheBands) {
  ctrl->InvalidateView(TRUE);
  platform::headless::PumpMessages();
  EXPECT_TRUE(BandsDrawn());
  EXPECT_FALSE(Ink(RECT{0, 37, 300, 237})) << "the view is background only";
  EXPECT_TRUE(host.CallsOf(HostOp::ThumbnailWanted).empty());
  EXPECT_EQ(ctrl->m_iVBarW, 0);
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle), 0u);
}

TEST_F(PaintPipeline, MouseInputForTheSpinStopsThePassAndTheNextPaintDrawsTheRest) {
  Fill(20);
  // The fourth DrawIdle sees the user press the spin: the fifth item is not drawn.
  int idle = 0;
  host.SetOnCall([&](const HostCall& call) {
    if (call.op == HostOp::DrawIdle && ++idle == 4) ctrl->m_wndSpin.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
  });
  ctrl->InvalidateView(TRUE);
  PaintOnce();
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle), 4u) << "not asked while the spin's input waits";
  EXPECT_EQ(Drawn(), Range(0, 4));
  EXPECT_TRUE(ctrl->m_bInterrupted);
  EXPECT_EQ(ctrl->m_iDrawFrom, 4);
  // The message is still queued for the spin, and what was not drawn is invalid again.
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, ctrl->m_wndSpin, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
  RECT rc;
  ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE));
  RECT first, last;
  ctrl->ItemRect(4, &first);
  ctrl->ItemRect(15, &last);
  EXPECT_EQ(rc, (RECT{first.left, first.top, last.right, 237}));  // within the client area
  EXPECT_FALSE(Ink(Drawing(5)));

  host.SetOnCall(nullptr);
  platform::headless::PumpMessages();  // the spin takes its press; then the resumed paint
  EXPECT_EQ(Drawn(), Range(4, 16));  // exactly the rest, nothing before it
  EXPECT_FALSE(ctrl->m_bInterrupted);
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  EXPECT_FALSE(Invalid());
  EXPECT_TRUE(Ink(Drawing(5)));
  EXPECT_TRUE(Ink(Drawing(0))) << "the first pass's items stay drawn";
}

TEST_F(PaintPipeline, FontButtonInputStopsThePassBeforeItsFirstItem) {
  Fill(6);
  ctrl->m_wndFontButton.PostMessage(WM_MOUSEMOVE, 0, 0);
  ctrl->InvalidateView(TRUE);
  PaintOnce();
  EXPECT_TRUE(Drawn().empty());
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  EXPECT_TRUE(ctrl->m_bInterrupted);
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle), 0u);
  platform::headless::PumpMessages();
  EXPECT_EQ(Drawn(), Range(0, 6));
}

TEST_F(PaintPipeline, HostStopsThePassThroughDrawIdle) {
  FillAndPaint(20);
  host.SetDrawIdleStopAfter(6);  // the seventh DrawIdle answers stop
  ctrl->InvalidateView(TRUE);
  PaintOnce();
  EXPECT_EQ(ctrl->m_iDrawFrom, 6);
  for (const HostCall& call : host.CallsOf(HostOp::DrawIdle)) EXPECT_EQ(call.args, std::vector<LONG>{0});
  EXPECT_EQ(Drawn(), Range(0, 6));
  host.SetDrawIdleStopAfter(-1);
  platform::headless::PumpMessages();
  EXPECT_EQ(Drawn(), Range(6, 16));
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
}

TEST_F(PaintPipeline, AnItemInvalidatedBeforeTheResumePositionIsDrawnToo) {
  FillAndPaint(20);
  host.SetDrawIdleStopAfter(6);
  ctrl->InvalidateView(TRUE);
  PaintOnce();
  ASSERT_EQ(ctrl->m_iDrawFrom, 6);
  EXPECT_EQ(Drawn(), Range(0, 6));
  host.SetDrawIdleStopAfter(-1);
  // Before the resumed paint, the focus moves onto item 1: its cell is cleared and must be drawn.
  ctrl->InvalidateItem(1, TRUE);
  EXPECT_EQ(ctrl->m_iDrawFrom, 1);
  platform::headless::PumpMessages();
  // Items 2 to 5 keep what they show: nothing of them is invalid.
  std::vector<int> want = Range(6, 16);
  want.insert(want.begin(), 1);
  EXPECT_EQ(Drawn(), want);
  EXPECT_TRUE(Ink(Drawing(1)));
  EXPECT_TRUE(Ink(Drawing(3)));
}

TEST_F(PaintPipeline, MouseInputForOtherWindowsNeverStopsAPass) {
  Fill(8);
  PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  ctrl->m_wndScroll.PostMessage(WM_MOUSEMOVE, 0, 0);
  ctrl->m_wndSpin.PostMessage(WM_KEYDOWN, VK_UP, 0);  // not mouse input
  ctrl->InvalidateView(TRUE);
  PaintOnce();
  EXPECT_EQ(Drawn(), Range(0, 8));
  EXPECT_FALSE(ctrl->m_bInterrupted);
  EXPECT_EQ(host.CountOf(HostOp::DrawIdle), 8u);
  platform::headless::PumpMessages();
}

TEST_F(PaintPipeline, WithoutAHostOnlyQueuedInputStops) {
  Fill(3);
  ctrl->m_pHost = nullptr;
  EXPECT_FALSE(ctrl->CheckInterrupt());
  ctrl->m_wndSpin.PostMessage(WM_MBUTTONDBLCLK, 0, 0);
  EXPECT_TRUE(ctrl->CheckInterrupt());
  EXPECT_TRUE(ctrl->CheckInterrupt()) << "peeking leaves the message queued";
  platform::headless::PumpMessages();
  EXPECT_FALSE(ctrl->CheckInterrupt());
}

TEST_F(PaintPipeline, InvalidateItemRepaintsTheCellOrItsLabel) {
  FillAndPaint(20);
  ctrl->InvalidateItem(5, TRUE);
  RECT rc, want;
  ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE));
  ctrl->ItemRect(5, &want);
  EXPECT_EQ(rc, want);
  ValidateRect(hwnd, nullptr);
  ctrl->InvalidateItem(5, FALSE);
  ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE));
  ctrl->ItemLabelRect(5, &want);
  EXPECT_EQ(rc, want);
  ValidateRect(hwnd, nullptr);
  ctrl->InvalidateItem(19, TRUE);  // row 4 is below the view
  EXPECT_FALSE(Invalid());
  // A label-only repaint leaves the thumbnail box alone: what is there stays.
  const RECT box = {69, 102, 69 + 64, 102 + 48};
  HDC dc = GetDC(hwnd);
  HBRUSH mark = CreateSolidBrush(RGB(0xEE, 0x11, 0x77));
  FillRect(dc, &box, mark);
  DeleteObject(mark);
  ReleaseDC(hwnd, dc);
  ctrl->InvalidateItem(5, FALSE);
  platform::headless::PumpMessages();
  EXPECT_EQ(WindowPixel(hwnd, 69 + 32, 102 + 24), RGB(0xEE, 0x11, 0x77));
  EXPECT_TRUE(Ink(want));
}

TEST_F(PaintPipeline, InvalidateViewRestartsFromTheFirstItem) {
  FillAndPaint(12);
  ctrl->m_iDrawFrom = 7;
  ctrl->InvalidateRemaining();
  RECT rc, first;
  ASSERT_TRUE(GetUpdateRect(hwnd, &rc, FALSE));
  ctrl->ItemRect(7, &first);
  EXPECT_EQ(rc.top, first.top);
  ctrl->InvalidateView(FALSE);
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
  platform::headless::PumpMessages();
  EXPECT_EQ(Drawn(), Range(0, 12));
  // No rows laid out: nothing to invalidate.
  ctrl->m_iRows = 0;
  ctrl->m_iDrawFrom = 0;
  ctrl->InvalidateRemaining();
  EXPECT_FALSE(Invalid());
}

TEST_F(PaintPipeline, InvalidateRemainingCoversEveryVisibleItemFromTheResumePosition) {
  Fill(60);
  struct Case {
    LONG disp, arrange;
    DWORD flags;
    int firstRow, firstCol, from;
  };
  const Case cases[] = {
      {1, 1, SHOW_THUMBS | SHOW_NAME, 0, 0, 3},  {1, 1, SHOW_THUMBS | SHOW_NAME, 4, 0, 2},
      {1, 0, SHOW_THUMBS | SHOW_NAME, 0, 2, 5},  {3, 0, SHOW_THUMBS | SHOW_NAME, 0, 1, 0},
      {4, 1, SHOW_THUMBS | SHOW_NAME, 20, 0, 7}, {1, 1, SHOW_NAME, 10, 0, 12},
      {4, 0, SHOW_THUMBS | SHOW_NAME, 0, 0, 1},
  };
  CRgn want, got;
  want.CreateRectRgn(0, 0, 0, 0);
  got.CreateRectRgn(0, 0, 0, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.disp << " arrange " << c.arrange << " from " << c.from);
    Modes(c.disp, c.arrange, c.flags);
    ctrl->Relayout();
    ctrl->m_iFirstRow = c.firstRow;
    ctrl->m_iFirstCol = c.firstCol;
    ValidateRect(hwnd, nullptr);
    for (int pos = c.from; pos < ctrl->m_iCount; ++pos) ctrl->InvalidateItem(pos, TRUE);
    GetUpdateRgn(hwnd, want, FALSE);
    ValidateRect(hwnd, nullptr);
    ctrl->m_iDrawFrom = c.from;
    ctrl->InvalidateRemaining();
    GetUpdateRgn(hwnd, got, FALSE);
    EXPECT_TRUE(got.EqualRgn(&want));
    RECT box;
    EXPECT_NE(want.GetRgnBox(&box), NULLREGION);
  }
  ValidateRect(hwnd, nullptr);
}

TEST_F(PaintPipeline, UpdateRegionIsKeptForTheItemDrawing) {
  FillAndPaint(8);
  EXPECT_TRUE(ctrl->m_rgnUpdate.GetSafeHandle());
  const RECT a = {5, 50, 20, 60}, b = {200, 120, 210, 130};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  platform::headless::PumpMessages();
  EXPECT_TRUE(ctrl->m_rgnUpdate.PtInRegion(6, 51));
  EXPECT_TRUE(ctrl->m_rgnUpdate.PtInRegion(205, 125));
  EXPECT_FALSE(ctrl->m_rgnUpdate.PtInRegion(100, 90)) << "between the two rectangles";
}

TEST_F(PaintPipeline, BarsAndCornerInGridDown) {
  Modes(1, 0, SHOW_THUMBS | SHOW_NAME);
  ctrl->m_wndScroll.DestroyWindow();
  ASSERT_TRUE(ctrl->m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, RECT{}, CWnd::FromHandle(hwnd), 1000));
  Fill(20);
  ctrl->InvalidateView(TRUE);
  platform::headless::PumpMessages();
  RECT bar;
  GetWindowRect(ctrl->m_wndScroll, &bar);
  EXPECT_EQ(bar, (RECT{0, 221, 300, 237}));
  SCROLLINFO si;
  ctrl->m_wndScroll.GetScrollInfo(&si, SIF_ALL);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 9);
  EXPECT_EQ(si.nPage, 4u);
  EXPECT_EQ(si.nPos, 0);
}

}  // namespace
}  // namespace mosaro::test
