// The name tip on a real control window: when it shows after the hover delay, its size and place
// from the thumbnail and the measured name, its pixels, the host's full-path answer, hiding when
// the mouse leaves or the focus goes, and the moves and keys it hands back to the control.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/api.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

constexpr COLORREF kThumb = RGB(0xC0, 0x10, 0x20);

class NameTip : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(400, 300);
    ThumbBox(120, 120);
    UseCache(96, 72, 4, 4);
    FillEntries(4, true, 96, 72);
    for (int i = 0; i < 4; ++i) cache->Fill(i, 96, 72, kThumb);
    ctrl->m_iTNW = ctrl->m_iTNH = 60;  // smaller than the base size: the tip is wanted
    PaintAll();
    ::SetFocus(hwnd);
    Pump();
    tip = ctrl->m_wndTip.GetSafeHwnd();
    ASSERT_TRUE(tip);
  }
  void TearDown() override {
    ::ReleaseCapture();
    DrawFixture::TearDown();
  }
  POINT Center(LONG pos) {
    RECT rc;
    ctrl->ItemRect(pos, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  POINT Screen(POINT p) {
    ::ClientToScreen(hwnd, &p);
    return p;
  }
  // Rests the mouse on an item until timer 1 has fired.
  POINT HoverUntilShown(LONG pos) {
    const POINT s = Screen(Center(pos));
    platform::headless::MouseMove(s);
    Pump();
    platform::headless::Advance(ctrl->m_iTipDelay);
    return s;
  }
  // The size DrawText gives a text in the tip's font.
  SIZE Measure(const std::string& text) {
    HDC dc = ::GetDC(tip);
    HGDIOBJ old = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
    RECT rc = {0, 0, 0, 0};
    ::DrawText(dc, text.c_str(), -1, &rc, DT_CALCRECT | DT_NOPREFIX);
    ::SelectObject(dc, old);
    ::ReleaseDC(tip, dc);
    return {rc.right - rc.left, rc.bottom - rc.top};
  }
  RECT TipRect() {
    RECT rc{};
    ::GetWindowRect(tip, &rc);
    return rc;
  }
  HWND tip{};
};

TEST_F(NameTip, ShowsBelowRightOfTheCursorSizedByThumbnailAndName) {
  const POINT s = HoverUntilShown(1);
  ASSERT_TRUE(::IsWindowVisible(tip));
  EXPECT_EQ(::GetCapture(), hwnd) << "the control follows the mouse out";
  const SIZE name = Measure("img01.jpg");
  ASSERT_LT(name.cx + 2, 96) << "the name is narrower than the thumbnail";
  const RECT rc = TipRect();
  EXPECT_EQ(rc.left, s.x + 8);
  EXPECT_EQ(rc.top, s.y + 17);
  EXPECT_EQ(rc.right - rc.left, 100);
  EXPECT_EQ(rc.bottom - rc.top, name.cy + 72 + 7);
  EXPECT_EQ(::GetFocus(), hwnd) << "shown without activation";
}

TEST_F(NameTip, PixelsThumbnailCentredOverTheNameInsideABlackFrame) {
  HoverUntilShown(2);
  ASSERT_TRUE(::IsWindowVisible(tip));
  const auto px = [&](int x, int y) { return platform::gdi::WindowPixel(tip, x, y); };
  const COLORREF back = ::GetSysColor(COLOR_INFOBK);
  EXPECT_EQ(px(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(px(99, 50), RGB(0, 0, 0));
  // The thumbnail at (2, 4), 96 x 72.
  EXPECT_EQ(px(2, 4), kThumb);
  EXPECT_EQ(px(97, 75), kThumb);
  // The thumbnail's raised frame around it, and the tip's background outside that.
  EXPECT_EQ(px(1, 30), RGB(0xFF, 0xFF, 0xFF));
  EXPECT_EQ(px(50, 76), RGB(0x40, 0x40, 0x40));
  EXPECT_EQ(px(1, 2), back);
  EXPECT_EQ(px(50, 2), back);
  // The text line from y = 77; its trailing spaces paint the background to the right edge.
  RECT rc;
  ::GetClientRect(tip, &rc);
  EXPECT_EQ(px(rc.right - 3, rc.bottom - 3), back);
  bool ink = false;
  for (int y = 77; y < rc.bottom - 1; ++y)
    for (int x = 1; x < 60; ++x) ink = ink || px(x, y) == ::GetSysColor(COLOR_INFOTEXT);
  EXPECT_TRUE(ink) << "the name is drawn in the tooltip text colour";
}

TEST_F(NameTip, LongNameWidensTheTipAndTheHostsAnswerPicksTheFullPath) {
  host.SetShowFullPath(1);
  HoverUntilShown(3);
  ASSERT_TRUE(::IsWindowVisible(tip));
  const SIZE full = Measure("C:\\pics\\img03.jpg");
  const int expected = std::max<int>(96, full.cx + 2) + 4;
  EXPECT_EQ(TipRect().right - TipRect().left, expected);
  EXPECT_GE(host.CountOf(HostOp::GetShowFullPath), 2u) << "once to measure and once to draw";

  host.SetShowFullPath(0);
  platform::headless::MouseMove(Screen(Center(0)));
  Pump();
  platform::headless::Advance(ctrl->m_iTipDelay);
  const SIZE bare = Measure("img00.jpg");
  EXPECT_EQ(TipRect().right - TipRect().left, std::max<int>(96, bare.cx + 2) + 4);
}

TEST_F(NameTip, APosixNameWithABackslashIsShownWhole) {
  const std::string name = "a-name-longer-than-the-thumbnail\\b.jpg";
  std::snprintf(host.Entry(kIdBase + 3)->szPath, sizeof(FileEntry::szPath), "/home/ann/%s", name.c_str());
  HoverUntilShown(3);
  ASSERT_TRUE(::IsWindowVisible(tip));
  const SIZE whole = Measure(name);
  ASSERT_GT(whole.cx + 2, 96);
  EXPECT_EQ(TipRect().right - TipRect().left, whole.cx + 2 + 4);
}

TEST_F(NameTip, MovingOutOfTheControlHidesItAndFreesTheMouse) {
  HoverUntilShown(1);
  ASSERT_TRUE(::IsWindowVisible(tip));
  platform::headless::MouseMove(Screen({420, 320}));  // over the parent, outside the control
  Pump();
  EXPECT_FALSE(::IsWindowVisible(tip));
  EXPECT_EQ(::GetCapture(), HWND());
}

TEST_F(NameTip, LosingTheFocusHidesItAndStopsTheTimer) {
  HoverUntilShown(1);
  ASSERT_TRUE(::IsWindowVisible(tip));
  ::SetFocus(parent);
  Pump();
  EXPECT_FALSE(::IsWindowVisible(tip));
  EXPECT_FALSE(ctrl->m_bTipShow);
  EXPECT_EQ(::GetCapture(), HWND());
}

TEST_F(NameTip, NoTipWithoutAThumbnailWidth) {
  host.Info(kIdBase + 1)->wThumbWidth = 0;
  HoverUntilShown(1);
  EXPECT_FALSE(::IsWindowVisible(tip));
  EXPECT_NE(::GetCapture(), hwnd);
}

TEST_F(NameTip, MovesAndKeysOnTheTipGoOnToTheControl) {
  HoverUntilShown(1);
  ASSERT_TRUE(::IsWindowVisible(tip));
  ::SendMessage(tip, WM_KEYDOWN, VK_RIGHT, MAKELPARAM(1, 0x4D));
  EXPECT_FALSE(::IsWindowVisible(tip));
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, hwnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(VK_RIGHT));
  EXPECT_EQ(msg.lParam, MAKELPARAM(1, 0x4D));

  ::SendMessage(tip, WM_CHAR, 'a', MAKELPARAM(1, 0x1E));
  ASSERT_TRUE(::PeekMessage(&msg, hwnd, WM_CHAR, WM_CHAR, PM_REMOVE));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>('a'));

  ::SendMessage(tip, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
  ASSERT_TRUE(::PeekMessage(&msg, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE));
  const RECT rc = TipRect();
  POINT expected = {rc.left + 5, rc.top + 6};
  ::ScreenToClient(hwnd, &expected);
  EXPECT_EQ(GET_X_LPARAM(msg.lParam), expected.x);
  EXPECT_EQ(GET_Y_LPARAM(msg.lParam), expected.y);
}

}  // namespace
}  // namespace mosaro::test
