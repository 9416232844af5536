/*
 * Checks window behaviour that spans several calls: activation, system keys, painting, z-order,
 * parentage and maximizing. The usual pattern is to create windows, pump the queue dry, clear the
 * log, act, pump again and then compare the recorded messages. Pumping before clearing matters,
 * because creation and activation leave messages behind that would otherwise be counted as
 * results. Injected input is checked after a pump, while state calls such as SetWindowPos are
 * checked directly.
 */
#include "window_fixture.h"

namespace wtest {
namespace {

namespace hl = platform::headless;
using hl::PumpMessages;

class BehaviourTest : public WindowTest {};

TEST_F(BehaviourTest, KeysWithoutFocusGoToTheActiveWindowAsSystemKeys) {
  HWND top = Top();
  SetActiveWindow(top);
  // Activation may have given the window the focus, so it is taken away again to leave an active
  // window without focus.
  SetFocus(HWND());
  PumpMessages();
  ClearLog();
  hl::KeyPress('Q');
  PumpMessages();
  // WM_KEYDOWN is in the filter although it is not expected: a plain key message would appear in
  // the list and break the comparison.
  EXPECT_EQ(Rec().Only(top, {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSCHAR, WM_SYSKEYUP}));
}

TEST_F(BehaviourTest, AltMakesSystemKeysAndAltF4Closes) {
  HWND top = Top();
  SetFocus(top);
  PumpMessages();
  ClearLog();
  hl::KeyDown(VK_MENU);
  hl::KeyPress('X');
  hl::KeyUp(VK_MENU);
  PumpMessages();
  auto sys = Rec().Of(WM_SYSKEYDOWN);
  // Alt itself is the first system key and X the second, which is why index 1 is examined.
  ASSERT_EQ(sys.size(), 2u);
  EXPECT_EQ(sys[1].wParam, static_cast<WPARAM>('X'));
  EXPECT_NE(sys[1].lParam & (LPARAM(1) << 29), 0);  // the Alt bit
  ASSERT_EQ(Rec().Of(WM_SYSCHAR).size(), 1u);
  // The key message carries the key code 'X', the character message the unshifted letter 'x'.
  EXPECT_EQ(Rec().Of(WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('x'));
  EXPECT_TRUE(Rec().Of(WM_KEYDOWN).empty());
  hl::KeyDown(VK_MENU);
  hl::KeyPress(VK_F4);
  hl::KeyUp(VK_MENU);
  PumpMessages();
  EXPECT_FALSE(IsWindow(top));
}

TEST_F(BehaviourTest, ClickOnAnInactiveWindowActivatesIt) {
  HWND one = Top(0, 0, 100, 100);
  HWND two = Top(200, 0, 100, 100);
  SetActiveWindow(one);
  PumpMessages();
  ClearLog();
  hl::Click(hl::At(two, 10, 10));
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetFocus(), two);
  auto ma = Rec().Of(WM_MOUSEACTIVATE);
  ASSERT_EQ(ma.size(), 1u);
  EXPECT_EQ(ma[0].hwnd, two);
  EXPECT_EQ(Rec().Only(two, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  // A window that answers MA_ACTIVATEANDEAT is activated but does not see the press.
  Handle(one, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_MOUSEACTIVATE) return MA_ACTIVATEANDEAT;
    return std::nullopt;
  });
  ClearLog();
  hl::Click(hl::At(one, 10, 10));
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), one);
  EXPECT_TRUE(Rec().Only(one, {WM_LBUTTONDOWN}).empty());
}

TEST_F(BehaviourTest, SetRedrawFalseHoldsPaintingUntilTurnedOnAgain) {
  HWND w = Top();
  PumpMessages();
  ClearLog();
  SendMessage(w, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(w, nullptr, TRUE);
  PumpMessages();
  EXPECT_TRUE(Rec().Of(WM_PAINT).empty());
  SendMessage(w, WM_SETREDRAW, TRUE, 0);
  PumpMessages();
  EXPECT_EQ(Rec().Of(WM_PAINT).size(), 1u);
}

TEST_F(BehaviourTest, RedrawWindowCanPaintATreeAtOnce) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 50, 50);
  PumpMessages();
  ClearLog();
  RedrawWindow(top, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  std::vector<HWND> painted;
  for (const Logged& l : Rec().Of(WM_PAINT)) painted.push_back(l.hwnd);
  // No pump has run since the call, so both paints happened inside it, parent before child.
  EXPECT_EQ(painted, (std::vector<HWND>{top, child}));
  MSG m;
  // PM_NOREMOVE only looks, so this shows that no paint is still owed without using one up.
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
  // Validation through RedrawWindow.
  InvalidateRect(child, nullptr, FALSE);
  RedrawWindow(top, nullptr, HRGN(), RDW_VALIDATE | RDW_ALLCHILDREN);
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST_F(BehaviourTest, GetUpdateRgnWithEraseErasesOnce) {
  HWND w = Top(0, 0, 100, 100);
  PumpMessages();
  FakeSurfaces& fs = UseFakeSurfaces();
  ClearLog();
  RECT a{0, 0, 10, 10};
  InvalidateRect(w, &a, TRUE);
  HRGN r = fs.MakeRegion();
  // GetUpdateRgn reports the kind of region: 2 is SIMPLEREGION, a single rectangle, and the 0 at
  // the end of the test is ERROR.
  EXPECT_EQ(GetUpdateRgn(w, r, TRUE), 2);
  EXPECT_EQ(fs.regions[r.v], platform::Region(a));
  EXPECT_EQ(Rec().Of(WM_ERASEBKGND).size(), 1u);
  PumpMessages();  // the paint does not erase again
  EXPECT_EQ(Rec().Of(WM_ERASEBKGND).size(), 1u);
  EXPECT_EQ(Rec().Of(WM_PAINT).size(), 1u);
  EXPECT_EQ(GetUpdateRgn(w, HRGN(0x77u), FALSE), 0);  // not a region object
}

TEST_F(BehaviourTest, ZOrderBottomAndTopmost) {
  HWND a = Top(0, 0, 100, 100);
  HWND b = Top(0, 0, 100, 100);
  HWND c = Top(0, 0, 100, 100);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), c);
  SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), a);
  SetActiveWindow(b);  // activation raises b, but not above a topmost window
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), a);
  // Back to front the order began as a, b, c. Making a topmost gave b, c, a, and raising b within
  // the ordinary windows gave c, b, a.
  EXPECT_EQ(platform::window::TopLevelWindowsBackToFront(), (std::vector<HWND>{c, b, a}));
  SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(platform::window::TopLevelWindowsBackToFront(), (std::vector<HWND>{b, c, a}));
  // Leaving the topmost group keeps a above the other ordinary windows, giving b, c, a; raising c
  // then gives b, a, c.
  SetWindowPos(a, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(platform::window::TopLevelWindowsBackToFront(), (std::vector<HWND>{b, a, c}));
}

TEST_F(BehaviourTest, SetParentMovesAChildAndRefusesCycles) {
  HWND one = Top(0, 0, 100, 100);
  HWND two = Top(200, 0, 100, 100);
  HWND c = Child(one, 7, 10, 10, 20, 20);
  EXPECT_EQ(SetParent(c, two), one);
  EXPECT_EQ(GetParent(c), two);
  EXPECT_EQ(GetDlgItem(two, 7), c);
  EXPECT_FALSE(GetDlgItem(one, 7));
  RECT r;
  GetWindowRect(c, &r);
  // The child keeps its offset of (10, 10) in the new parent, which starts at x = 200, so its left
  // edge is 210 and its right edge 230.
  EXPECT_EQ(r, (RECT{210, 10, 230, 30}));
  EXPECT_FALSE(SetParent(two, c));  // a window cannot go inside its own child
  DestroyWindow(two);
  EXPECT_FALSE(IsWindow(c));
}

TEST_F(BehaviourTest, EnumChildWindowsVisitsDescendantsTopFirst) {
  HWND top = Top();
  HWND a = Child(top, 1, 0, 0, 10, 10);
  HWND a1 = Child(a, 11, 0, 0, 5, 5);
  HWND b = Child(top, 2, 0, 0, 10, 10);
  // The callback is a plain function pointer, so the lambda cannot capture and the list has to be
  // static. Clearing it keeps a repeated run from seeing old entries.
  static std::vector<HWND> seen;
  seen.clear();
  EnumChildWindows(top, [](HWND h, LPARAM) -> BOOL {
    seen.push_back(h);
    return TRUE;
  }, 0);
  // Each child is followed by its own descendants before the next sibling. Among children the one
  // created first comes first, while a new top-level window goes in front of the older ones.
  EXPECT_EQ(seen, (std::vector<HWND>{a, a1, b}));
}

TEST_F(BehaviourTest, MaximizeFillsTheScreenAndRestoreGivesTheRectangleBack) {
  HWND w = Top(10, 20, 200, 100, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ClearLog();
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r, platform::GetBackend().ScreenRect());
  ASSERT_FALSE(Rec().Of(WM_SIZE).empty());
  EXPECT_EQ(Rec().Of(WM_SIZE).back().wParam, SIZE_MAXIMIZED);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  // Width and height become edges: 10 + 200 = 210 and 20 + 100 = 120.
  EXPECT_EQ(r, (RECT{10, 20, 210, 120}));
}

}  // namespace
}  // namespace wtest
