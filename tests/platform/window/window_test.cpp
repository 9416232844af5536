/*
 * Drives the window manager through its Win32-style calls and checks creation, destruction,
 * styles, geometry, visibility, stacking and clipping. Tests build small trees with Top and Child,
 * attach message handlers to single windows with Handle, and read the received messages back
 * through Rec(). ClearLog parts the messages of the setup from those under test, so it belongs
 * after the windows are built and before the call being checked. A few tests also look at the
 * headless platform's native window, to see that it follows the window manager's state.
 */
#include "window_fixture.h"

namespace wtest {
namespace {

using platform::headless::PumpMessages;

class WindowTreeTest : public WindowTest {};

TEST_F(WindowTreeTest, CreateSendsCreationMessagesWithTheChildId) {
  HWND parent = Top();
  ClearLog();
  int seenId = -1;
  HWND seenParent;
  std::string seenName;
  // Static storage lets the captureless handler below name this function without capturing it. It
  // is assigned here, before the child is created, because WM_CREATE arrives inside the creation
  // call.
  static std::function<void(const CREATESTRUCT&)> check;
  check = [&](const CREATESTRUCT& cs) {
    seenId = static_cast<int>(cs.hMenu.v);
    seenParent = cs.hwndParent;
    seenName = cs.lpszName;
  };
  // The handler has to be attached from the creation hook: when Child returns with the handle,
  // WM_CREATE has already been sent.
  platform::window::ScopedCreateHook hook([&](HWND h, const CREATESTRUCT&) {
    Handle(h, [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
      // For WM_CREATE, lParam carries a pointer to the CREATESTRUCT. Returning nullopt gives no
      // answer of the handler's own, so creation goes on.
      if (m == WM_CREATE) check(*reinterpret_cast<const CREATESTRUCT*>(lp));
      return std::nullopt;
    });
  });
  HWND child = Child(parent, 1004, 5, 6, 50, 20);
  ASSERT_TRUE(child);
  EXPECT_EQ(seenId, 1004);
  EXPECT_EQ(seenParent, parent);
  EXPECT_EQ(seenName, "child");
  // The order counts as well as the set: both creation messages come first, then size before move,
  // and the show message last.
  EXPECT_EQ(Rec().Only(child, {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  // The parent hears of the new child exactly once, with the event in the low word of wParam and
  // the child's id, 1004, in the high word.
  auto notify = Rec().Of(WM_PARENTNOTIFY);
  ASSERT_EQ(notify.size(), 1u);
  EXPECT_EQ(notify[0].hwnd, parent);
  EXPECT_EQ(LOWORD(notify[0].wParam), WM_CREATE);
  EXPECT_EQ(HIWORD(notify[0].wParam), 1004);
  EXPECT_EQ(GetDlgItem(parent, 1004), child);
  EXPECT_EQ(GetDlgCtrlID(child), 1004);
  EXPECT_EQ(GetParent(child), parent);
}

TEST_F(WindowTreeTest, CreateAnswerMinusOneRefusesTheWindow) {
  platform::window::ScopedCreateHook hook([&](HWND h, const CREATESTRUCT&) {
    Handle(h, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      // An answer of -1 to WM_CREATE makes CreateWindowEx return a null handle.
      if (m == WM_CREATE) return -1;
      return std::nullopt;
    });
  });
  HWND w = CreateWindowEx(0, kRecordingClass, "x", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
  EXPECT_FALSE(w);
  // Zero is the right count only because this test opens no other window.
  EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
  // It was destroyed properly, with both destruction messages.
  EXPECT_EQ(Rec().Only(HWND(), {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

// Each failure has its own cause: an unregistered class, a child with no parent, a child whose
// parent handle names no live window, and a class name that is already taken. Creation answers
// with a null handle, registration with a zero atom.
TEST_F(WindowTreeTest, BadArgumentsFailCreation) {
  EXPECT_FALSE(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
  EXPECT_FALSE(CreateWindowEx(0, kRecordingClass, "", WS_CHILD, 0, 0, 1, 1, HWND(), HMENU(), HINSTANCE(), nullptr));
  EXPECT_FALSE(CreateWindowEx(0, kRecordingClass, "", WS_CHILD, 0, 0, 1, 1, HWND(0x04001234u), HMENU(),
                              HINSTANCE(), nullptr));
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "wtestrecording";  // names compare without case
  EXPECT_EQ(RegisterClass(&wc), 0);
}

// Owned windows are finished completely before their owner gets WM_DESTROY. Within the tree,
// WM_DESTROY runs from parent to child and WM_NCDESTROY from child to parent, and one child's
// whole subtree is finished before its next sibling starts. So c1, c11, c11, c1 comes before c2,
// and the top window's WM_NCDESTROY closes the list.
TEST_F(WindowTreeTest, DestroyOrderOwnedFirstThenWindowThenChildren) {
  HWND top = Top();
  HWND popup = CreateWindowEx(0, kRecordingClass, "owned", WS_POPUP, 0, 0, 10, 10, top, HMENU(), HINSTANCE(), nullptr);
  HWND c1 = Child(top, 1, 0, 0, 10, 10);
  HWND c11 = Child(c1, 11, 0, 0, 5, 5);
  HWND c2 = Child(top, 2, 20, 0, 10, 10);
  ASSERT_EQ(GetWindow(popup, GW_OWNER), top);
  ClearLog();
  Rec().ignored.push_back(WM_PARENTNOTIFY);
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> seen;
  // Handle and message are kept as pairs, since the order between windows is what matters here and
  // a list for one window would lose it.
  for (const Logged& l : Rec().log)
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) seen.emplace_back(l.hwnd, l.msg);
  std::vector<std::pair<HWND, UINT>> want{
      {popup, WM_DESTROY}, {popup, WM_NCDESTROY}, {top, WM_DESTROY},
      {c1, WM_DESTROY},    {c11, WM_DESTROY},     {c11, WM_NCDESTROY},
      {c1, WM_NCDESTROY},  {c2, WM_DESTROY},      {c2, WM_NCDESTROY},
      {top, WM_NCDESTROY}};
  EXPECT_EQ(seen, want);
  for (HWND h : {top, popup, c1, c11, c2}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(WindowTreeTest, DestroyedHandleIsRefusedEverywhere) {
  HWND w = Top();
  // The child is never destroyed directly; its handle must die with the parent's.
  HWND c = Child(w, 5, 1, 1, 10, 10);
  ASSERT_TRUE(DestroyWindow(w));
  RECT r{1, 2, 3, 4};
  POINT p{5, 5};
  // The buffer starts with text so that the later check can tell an emptied buffer from an
  // untouched one: GetWindowText returns 0 for a dead handle and still writes the terminator.
  char buf[8] = "keep";
  EXPECT_FALSE(IsWindow(c));
  EXPECT_EQ(SendMessage(w, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(w, WM_USER, 0, 0));
  EXPECT_FALSE(DestroyWindow(w));
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_FALSE(GetWindowRect(w, &r));
  EXPECT_FALSE(GetClientRect(c, &r));
  EXPECT_FALSE(ClientToScreen(w, &p));
  EXPECT_FALSE(InvalidateRect(w, nullptr, TRUE));
  EXPECT_FALSE(SetWindowPos(w, HWND(), 0, 0, 1, 1, 0));
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
  EXPECT_FALSE(SetFocus(w));
  EXPECT_FALSE(SetCapture(w));
  EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE), 0);
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_FALSE(GetDlgItem(w, 5));
  // A handle of another kind with the same index is refused too.
  EXPECT_FALSE(IsWindow(HWND(static_cast<std::uint32_t>((platform::kKindCursor << 26) | (c.v & 0x3FFFF)))));
  // A new window in the reused slot does not answer to the old handle.
  HWND again = Top();
  // The handle value must differ even when the slot index is the same, so an index alone does not
  // make up a handle.
  EXPECT_NE(again, w);
  EXPECT_FALSE(IsWindow(w));
}

// The window dies while its own message is being dispatched, the case in which a caller up the
// stack needs to know that its handle is gone. The tracker must be built while the window is
// alive, and its answer must stay true from then on.
TEST_F(WindowTreeTest, WindowDestroyedInItsOwnHandlerIsTracked) {
  HWND w = Top();
  Handle(w, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      DestroyWindow(h);
      return 1;
    }
    return std::nullopt;
  });
  platform::window::WindowTracker alive(w);
  EXPECT_FALSE(alive.Destroyed());
  // Posting only queues the message; the handler, and with it the destruction, runs inside
  // PumpMessages.
  PostMessage(w, WM_USER, 0, 0);
  PumpMessages();
  EXPECT_TRUE(alive.Destroyed());
  // Even when the slot is reused by a new window.
  HWND again = Top();
  (void)again;
  EXPECT_TRUE(alive.Destroyed());
}

TEST_F(WindowTreeTest, DestroyDuringDestroyIsRefusedAndSafe) {
  HWND top = Top();
  HWND c = Child(top, 1, 0, 0, 10, 10);
  // The child's WM_DESTROY arrives while the outer DestroyWindow(top) is still at work. The nested
  // call for the same window must return false, and the outer call must still finish and report
  // success.
  Handle(c, [top](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY) {
      EXPECT_FALSE(DestroyWindow(top));
    }
    return std::nullopt;
  });
  EXPECT_TRUE(DestroyWindow(top));
  EXPECT_FALSE(IsWindow(c));
}

TEST_F(WindowTreeTest, StylesAndExtendedStylesChangeAfterCreation) {
  HWND w = Top();
  ClearLog();
  // SetWindowLongPtr returns the previous style, so the old value must lack WS_BORDER while a
  // fresh read has it.
  LONG_PTR old = SetWindowLongPtr(w, GWL_STYLE, GetWindowLongPtr(w, GWL_STYLE) | WS_BORDER);
  EXPECT_EQ(old & WS_BORDER, 0);
  EXPECT_NE(GetWindowLongPtr(w, GWL_STYLE) & WS_BORDER, 0);
  EXPECT_EQ(Rec().Only(w, {WM_STYLECHANGING, WM_STYLECHANGED}),
            (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  // The frame follows on SWP_FRAMECHANGED: the client area shrinks by the border.
  RECT c;
  // Setting the style bit alone does not recompute the frame, so the client width is still 200
  // here.
  GetClientRect(w, &c);
  EXPECT_EQ(c.right, 200);
  SetWindowPos(w, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GetClientRect(w, &c);
  // The border takes one pixel on each side: 200 - 2 = 198 and 150 - 2 = 148. The zero position
  // and size passed above are ignored because of SWP_NOMOVE and SWP_NOSIZE.
  EXPECT_EQ(c, (RECT{0, 0, 198, 148}));
  SetWindowLongPtr(w, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
  SetWindowPos(w, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GetClientRect(w, &c);
  // The client edge takes two more pixels on each side, on top of the border: 198 - 4 = 194 and
  // 148 - 4 = 144.
  EXPECT_EQ(c, (RECT{0, 0, 194, 144}));
  EXPECT_EQ(GetWindowLongPtr(w, GWL_EXSTYLE), WS_EX_CLIENTEDGE);
  SetWindowLongPtr(w, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 1234);
}

TEST_F(WindowTreeTest, WindowTextRoundTripsAndIsCutToTheBuffer) {
  HWND w = Top();
  char buf[16];
  // The return value counts the copied characters without the terminating NUL.
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "top");
  EXPECT_TRUE(SetWindowText(w, "a longer window title"));
  EXPECT_EQ(GetWindowTextLength(w), 21);
  char small[5] = "xxxx";
  // Five bytes hold four characters and the NUL, so "a lo" is copied and 4 returned, while
  // GetWindowTextLength reports the full 21. The native title is not cut either.
  EXPECT_EQ(GetWindowText(w, small, sizeof small), 4);
  EXPECT_STREQ(small, "a lo");
  EXPECT_EQ(platform::headless::Current()->Native(w)->title, "a longer window title");
}

TEST_F(WindowTreeTest, GeometryAndCoordinateMapping) {
  // The one-pixel border puts the client origin at (101, 51), and the screen positions below build
  // on it: the child lands at 101 + 10, 51 + 20 = (111, 71), and the grandchild five further each
  // way at (116, 76).
  HWND top = Top(100, 50, 300, 200, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND child = Child(top, 1, 10, 20, 100, 80);
  HWND grand = Child(child, 2, 5, 5, 20, 20);
  RECT r;
  ASSERT_TRUE(GetWindowRect(top, &r));
  EXPECT_EQ(r, (RECT{100, 50, 400, 250}));
  GetClientRect(top, &r);
  EXPECT_EQ(r, (RECT{0, 0, 298, 198}));
  GetWindowRect(child, &r);
  EXPECT_EQ(r, (RECT{111, 71, 211, 151}));
  POINT p{0, 0};
  ClientToScreen(grand, &p);
  EXPECT_EQ(p, (POINT{116, 76}));
  // Back from screen to the top window's client area: 116 - 101 = 15 and 76 - 51 = 25.
  // MapWindowPoints must give the same result in one step.
  ScreenToClient(top, &p);
  EXPECT_EQ(p, (POINT{15, 25}));
  POINT pts[2] = {{0, 0}, {1, 1}};
  MapWindowPoints(grand, top, pts, 2);
  EXPECT_EQ(pts[0], (POINT{15, 25}));
  EXPECT_EQ(pts[1], (POINT{16, 26}));
  // A null source window means screen coordinates. The count of 1 converts only the first point,
  // (15, 25), which becomes (-101, -51).
  MapWindowPoints(HWND(), grand, pts, 1);
  EXPECT_EQ(pts[0], (POINT{15 - 116, 25 - 76}));

  ClearLog();
  ASSERT_TRUE(MoveWindow(child, 30, 40, 60, 50, TRUE));
  GetWindowRect(child, &r);
  // The new position is again relative to the parent's client origin: 101 + 30 = 131 and 51 + 40 =
  // 91.
  EXPECT_EQ(r, (RECT{131, 91, 191, 141}));
  // This looks at the messages of all windows, so a count of one also shows that the grandchild
  // got no size message when its parent was resized.
  auto sizes = Rec().Of(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(60, 50));
  auto moves = Rec().Of(WM_MOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(30, 40));
  // Moving to the same place sends neither.
  ClearLog();
  MoveWindow(child, 30, 40, 60, 50, TRUE);
  EXPECT_TRUE(Rec().Of(WM_SIZE).empty());
  EXPECT_TRUE(Rec().Of(WM_MOVE).empty());
}

// ShowWindow returns whether the window was visible before the call, not whether it succeeded. A
// child counts as visible only while its ancestors are shown too, so showing the top window makes
// the child visible without a call on the child.
TEST_F(WindowTreeTest, ShowAndHideFollowAncestors) {
  HWND top = Top(0, 0, 100, 100, WS_POPUP);
  HWND child = Child(top, 1, 0, 0, 10, 10);
  EXPECT_FALSE(IsWindowVisible(top));
  EXPECT_FALSE(IsWindowVisible(child));  // visible style, hidden parent
  ClearLog();
  EXPECT_FALSE(ShowWindow(top, SW_SHOWNA));
  EXPECT_TRUE(IsWindowVisible(child));
  EXPECT_EQ(Rec().Only(top, {WM_SHOWWINDOW}), (std::vector<UINT>{WM_SHOWWINDOW}));
  EXPECT_NE(GetActiveWindow(), top);  // SW_SHOWNA does not activate
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_TRUE(ShowWindow(child, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_FALSE(ShowWindow(child, SW_HIDE));
  // Hiding a child leaves the native window of its top-level parent shown; only hiding the
  // top-level window itself hides that.
  EXPECT_TRUE(platform::headless::Current()->Native(top)->visible);
  ShowWindow(top, SW_HIDE);
  EXPECT_FALSE(platform::headless::Current()->Native(top)->visible);
}

TEST_F(WindowTreeTest, ZOrderAndTreeNavigation) {
  HWND top = Top();
  HWND a = Child(top, 1, 0, 0, 50, 50);
  HWND b = Child(top, 2, 10, 10, 50, 50);
  HWND c = Child(top, 3, 20, 20, 50, 50);
  // Children are created in order below each other: the first is at the top.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), c);
  EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), HWND());
  // The point (25, 25) lies in all three children, which span 0 to 50, 10 to 60 and 20 to 70 on
  // both axes, so stacking alone decides the hit.
  EXPECT_EQ(WindowFromPoint(platform::headless::At(top, 25, 25)), a);
  SetWindowPos(c, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), c);
  EXPECT_EQ(WindowFromPoint(platform::headless::At(top, 25, 25)), c);
  // Raising c gives c, a, b from the front, which is b, a, c when listed from the back.
  EXPECT_EQ(platform::window::ChildrenBackToFront(top), (std::vector<HWND>{b, a, c}));
  EXPECT_TRUE(IsChild(top, c));
  EXPECT_FALSE(IsChild(c, top));
  EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{5, 5}), a);
  // The point is inside the parent's client area but outside the children, and then the parent
  // itself is the answer.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{150, 120}), top);
}

TEST_F(WindowTreeTest, VisibleClientRegionClipsChildrenAndAncestors) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 50, 50, 100, 100);  // sticks out of its parent
  HWND grand = Child(child, 2, 10, 10, 20, 20);
  // The region is in the window's own client coordinates. The parent ends at 100 and the child
  // starts at 50, so 50 by 50 pixels remain, less the square from 10 to 30 that the grandchild
  // covers.
  platform::Region r = platform::window::VisibleClientRegion(child);
  platform::Region want(RECT{0, 0, 50, 50});
  want.Subtract(RECT{10, 10, 30, 30});
  EXPECT_EQ(r, want);
  platform::Region parent = platform::window::VisibleClientRegion(top);
  platform::Region wantParent(RECT{0, 0, 100, 100});
  // Only the part of the child that lies inside the parent is taken out of the parent's region.
  wantParent.Subtract(RECT{50, 50, 100, 100});
  EXPECT_EQ(parent, wantParent);
  ShowWindow(grand, SW_HIDE);
  EXPECT_EQ(platform::window::VisibleClientRegion(child), platform::Region(RECT{0, 0, 50, 50}));
  // The child keeps its own visible style, yet a hidden ancestor leaves it nothing to draw on.
  ShowWindow(top, SW_HIDE);
  EXPECT_TRUE(platform::window::VisibleClientRegion(child).IsEmpty());
}

TEST_F(WindowTreeTest, ExtraBytesAreBoundsChecked) {
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.cbWndExtra = 16;
  wc.lpszClassName = "WTestExtra";
  // The static makes the registration run once per process, so a repeated run does not register
  // the name twice, which would return 0.
  static ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  HWND w = Top(0, 0, 10, 10, WS_POPUP, "WTestExtra");
  // A value takes eight bytes, so offset 8 fills bytes 8 to 15 and is the last one that fits in
  // 16. Offset 9 would need byte 16. The returned 0 is the old content, as extra bytes start out
  // zeroed.
  EXPECT_EQ(SetWindowLongPtr(w, 8, 77), 0);
  EXPECT_EQ(GetWindowLongPtr(w, 8), 77);
  EXPECT_EQ(SetWindowLongPtr(w, 9, 1), 0);  // would run past the extra bytes
  EXPECT_EQ(GetWindowLongPtr(w, 9), 0);
  EXPECT_EQ(GetWindowLongPtr(w, 1000), 0);
}

TEST_F(WindowTreeTest, ExtremeCoordinatesAreKeptInRange) {
  UseFakeSurfaces();  // only the window manager's arithmetic is checked here
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 1, 0, 0, 10, 10);
  EXPECT_TRUE(MoveWindow(child, 0x7FFFFFF0, -0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, TRUE));
  RECT r;
  ASSERT_TRUE(GetWindowRect(child, &r));
  // Fails if left plus width wraps round to a negative right edge.
  EXPECT_GT(r.right, r.left);
  EXPECT_EQ(r.right - r.left, 0x7FFF);  // sizes stay within what WM_SIZE carries
  POINT p{0x7FFFFFFF, -0x7FFFFFFF};
  EXPECT_TRUE(ClientToScreen(child, &p));
  POINT pts[1] = {{0x7FFFFFFF, 0x7FFFFFFF}};
  MapWindowPoints(child, HWND(), pts, 1);
  // The width of this rectangle, 4294967294, does not fit in a signed 32-bit integer, so code that
  // subtracts its edges must cope with that.
  RECT huge{-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF};
  EXPECT_TRUE(InvalidateRect(top, &huge, TRUE));
  EXPECT_TRUE(RedrawWindow(top, &huge, HRGN(), RDW_INVALIDATE | RDW_ALLCHILDREN));
  EXPECT_TRUE(ScrollWindow(top, 0x7FFFFFFF, -0x7FFFFFFF, &huge, &huge));
  EXPECT_TRUE(ScrollWindow(top, -0x7FFFFFFF, 0x7FFFFFFF, nullptr, nullptr));
  // Pumping runs the work left pending by the invalidations and scrolls, so that it meets these
  // values as well.
  platform::headless::PumpMessages();
}

TEST_F(WindowTreeTest, OwnerCycleDoesNotHangOrCrash) {
  HWND a = Top();
  HWND b = Top(300, 0);
  // Each window is made the owner of the other. The second link would close the cycle; whether it
  // is accepted is not checked, only that the owner walk, activation and destruction come to an
  // end.
  SetWindowLongPtr(b, GWLP_HWNDPARENT, static_cast<LONG_PTR>(a.v));
  SetWindowLongPtr(a, GWLP_HWNDPARENT, static_cast<LONG_PTR>(b.v));
  EXPECT_TRUE(IsWindow(GetAncestor(a, GA_ROOTOWNER)));
  SetActiveWindow(a);
  SetActiveWindow(b);
  EXPECT_TRUE(DestroyWindow(a));
  EXPECT_FALSE(IsWindow(b));  // owned by a, so it went first
}

}  // namespace
}  // namespace wtest
