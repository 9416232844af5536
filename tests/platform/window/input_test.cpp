/*
 * Follows keyboard, mouse, focus, capture and cursor input from the headless backend to the window
 * that should receive it. Input is injected through the backend, delivered by pumping the queue,
 * and judged by the messages the windows recorded, their order and their parameters. A null window
 * passed to the log's filter selects messages of all windows, which is how order across windows is
 * checked. Some state, such as the cursor position and the asynchronous key state, changes on
 * injection, so those checks come before the pump.
 */
#include "window_fixture.h"

namespace wtest {
namespace {

namespace hl = platform::headless;
using platform::MouseButton;
using hl::PumpMessages;

class InputTest : public WindowTest {};

TEST_F(InputTest, FocusChangeSendsKillThenSetWithTheOtherWindow) {
  HWND top = Top();
  HWND a = Child(top, 1, 0, 0, 50, 50);
  HWND b = Child(top, 2, 60, 0, 50, 50);
  SetFocus(a);
  ClearLog();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Rec().Only(HWND(), {WM_KILLFOCUS, WM_SETFOCUS}), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
  EXPECT_EQ(Rec().Of(WM_KILLFOCUS)[0].hwnd, a);
  // Each notice names the other side: the loser is told who gains the focus and the gainer who
  // lost it.
  EXPECT_EQ(Rec().Of(WM_KILLFOCUS)[0].wParam, b.v);
  EXPECT_EQ(Rec().Of(WM_SETFOCUS)[0].hwnd, b);
  EXPECT_EQ(Rec().Of(WM_SETFOCUS)[0].wParam, a.v);
  EXPECT_EQ(GetFocus(), b);
  ClearLog();
  EXPECT_EQ(SetFocus(b), b);  // no change, no messages
  EXPECT_TRUE(Rec().log.empty());
  // A disabled window cannot take the focus; disabling the focus window removes it.
  EnableWindow(a, FALSE);
  EXPECT_FALSE(SetFocus(a));
  EXPECT_EQ(GetFocus(), b);
  EnableWindow(b, FALSE);
  // Disabling leaves no focus at all, whereas hiding or destroying the focus window hands it to
  // the parent.
  EXPECT_FALSE(GetFocus());
}

TEST_F(InputTest, HidingOrDestroyingTheFocusWindowMovesFocusToTheParent) {
  HWND top = Top();
  HWND edit = Child(top, 1, 0, 0, 50, 50);
  SetFocus(edit);
  ShowWindow(edit, SW_HIDE);
  EXPECT_EQ(GetFocus(), top);
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  DestroyWindow(edit);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(InputTest, WindowHidingItselfWhileLosingTheFocusLosesItOnce) {
  // An in-place editor hides itself when it loses the focus; the focus must go where it was sent.
  HWND top = Top();
  HWND edit = Child(top, 1, 0, 0, 50, 50);
  HWND other = Child(top, 2, 60, 0, 50, 50);
  int kills = 0;
  // Captured by reference, so the second half of the test can change the expected window without
  // installing a new handler.
  HWND target = other;
  Handle(edit, [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_KILLFOCUS) return std::nullopt;
    ++kills;
    EXPECT_EQ(GetFocus(), target) << "the new focus is known while the old window hears of its loss";
    // Hiding runs inside the focus change. Hiding the focus window normally moves the focus to its
    // parent, so if this window still counted as focused, it would get a second WM_KILLFOCUS and
    // the focus would end in the wrong place.
    ShowWindow(h, SW_HIDE);
    return 0;
  });
  SetFocus(edit);
  SetFocus(other);
  EXPECT_EQ(kills, 1);
  EXPECT_EQ(GetFocus(), other);
  // Losing the focus to the parent, as the hidden editor's owner does, ends the same way.
  ShowWindow(edit, SW_SHOW);
  SetFocus(edit);
  target = top;
  SetFocus(top);
  EXPECT_EQ(kills, 2);
  EXPECT_EQ(GetFocus(), top);
}

TEST_F(InputTest, FocusInAnotherTopLevelActivatesIt) {
  HWND one = Top(0, 0, 100, 100);
  HWND two = Top(200, 0, 100, 100);
  HWND inTwo = Child(two, 1, 0, 0, 10, 10);
  SetActiveWindow(one);
  EXPECT_EQ(GetFocus(), one);
  ClearLog();
  SetFocus(inTwo);
  EXPECT_EQ(GetActiveWindow(), two);
  EXPECT_EQ(GetFocus(), inTwo);
  auto act = Rec().Of(WM_ACTIVATE);
  // The old window is told it is inactive before the new one is told it is active.
  ASSERT_EQ(act.size(), 2u);
  EXPECT_EQ(act[0].hwnd, one);
  EXPECT_EQ(LOWORD(act[0].wParam), WA_INACTIVE);
  EXPECT_EQ(act[1].hwnd, two);
  EXPECT_EQ(LOWORD(act[1].wParam), WA_ACTIVE);
  // The top-level window never had the focus on the way.
  for (const Logged& l : Rec().Of(WM_SETFOCUS)) EXPECT_EQ(l.hwnd, inTwo);
}

TEST_F(InputTest, MouseGoesToTheWindowUnderTheCursorElseTheCapture) {
  HWND top = Top(0, 0, 300, 200);
  HWND left = Child(top, 1, 0, 0, 100, 100);
  HWND right = Child(top, 2, 150, 0, 100, 100);
  PumpMessages();
  ClearLog();
  hl::MouseMove(hl::At(right, 10, 20));
  PumpMessages();
  auto moves = Rec().Of(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].hwnd, right);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(10, 20));

  // From here both presses and moves belong to left, even when the cursor is over right or over
  // the bare parent.
  SetCapture(left);
  ClearLog();
  hl::MouseDown(hl::At(right, 30, 40));
  hl::MouseMove(hl::At(top, 290, 190));
  PumpMessages();
  // The press at another point moves the cursor there first.
  EXPECT_EQ(Rec().Only(HWND(), {WM_LBUTTONDOWN, WM_MOUSEMOVE}),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_MOUSEMOVE}));
  for (const Logged& l : Rec().log)
    if (l.msg == WM_LBUTTONDOWN || l.msg == WM_MOUSEMOVE) {
      EXPECT_EQ(l.hwnd, left);
    }
  // Coordinates are the capture window's client coordinates (right starts at x = 150).
  EXPECT_EQ(GET_X_LPARAM(Rec().Of(WM_LBUTTONDOWN)[0].lParam), 180);
  EXPECT_EQ(Rec().Of(WM_LBUTTONDOWN)[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(Rec().Of(WM_MOUSEMOVE).back().lParam, MAKELPARAM(290, 190));
  ClearLog();
  EXPECT_TRUE(ReleaseCapture());
  auto changed = Rec().Of(WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].hwnd, left);
  // Zero means no window took the capture over; a handover puts the new owner here instead.
  EXPECT_EQ(changed[0].lParam, 0);
  // The release comes after the capture was dropped, so the window under the cursor gets it,
  // although another window saw the press.
  hl::MouseUp(hl::At(right, 5, 5));
  PumpMessages();
  auto ups = Rec().Of(WM_LBUTTONUP);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].hwnd, right);
  // The flags describe the state after the event: a press includes its own button and a release no
  // longer does.
  EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);
}

TEST_F(InputTest, CaptureMovesBetweenWindowsWithNotice) {
  HWND top = Top();
  HWND a = Child(top, 1, 0, 0, 10, 10);
  HWND b = Child(top, 2, 20, 0, 10, 10);
  SetCapture(a);
  ClearLog();
  EXPECT_EQ(SetCapture(b), a);
  auto changed = Rec().Of(WM_CAPTURECHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].hwnd, a);
  EXPECT_EQ(changed[0].lParam, static_cast<LPARAM>(b.v));
  // The backend's grab must follow the window-level capture, including its release when the
  // capturing window is destroyed.
  EXPECT_EQ(hl::Current()->Grab(), b);
  DestroyWindow(b);
  EXPECT_FALSE(GetCapture());
  EXPECT_FALSE(hl::Current()->Grab());
}

TEST_F(InputTest, KeysAndWheelGoToTheFocusWindowWithModifierFlags) {
  HWND top = Top();
  HWND edit = Child(top, 1, 0, 0, 50, 50);
  HWND other = Child(top, 2, 60, 0, 50, 50);
  SetFocus(edit);
  PumpMessages();
  ClearLog();
  hl::KeyDown(VK_CONTROL);
  hl::Wheel(-120, hl::At(other, 5, 5));  // over another window: still the focus window's
  hl::KeyPress(VK_DOWN);
  hl::KeyUp(VK_CONTROL);
  PumpMessages();
  auto wheel = Rec().Of(WM_MOUSEWHEEL);
  // One turn gives two messages: the focus window leaves it unhandled and the default handling
  // passes it to the parent.
  ASSERT_EQ(wheel.size(), 2u);
  EXPECT_EQ(wheel[0].hwnd, edit);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].wParam), -120);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(wheel[0].wParam) & MK_CONTROL, MK_CONTROL);
  POINT sp = hl::At(other, 5, 5);
  // Wheel positions are screen coordinates, unlike those of the ordinary mouse messages, hence the
  // comparison with the converted point.
  EXPECT_EQ(wheel[0].lParam, MAKELPARAM(static_cast<WORD>(sp.x), static_cast<WORD>(sp.y)));
  std::vector<WPARAM> downs;
  for (const Logged& l : Rec().Of(WM_KEYDOWN)) {
    EXPECT_EQ(l.hwnd, edit);
    downs.push_back(l.wParam);
  }
  // Control is a key press of its own and arrives before the Down key.
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_CONTROL, VK_DOWN}));
  EXPECT_TRUE(Rec().Only(other, {WM_MOUSEWHEEL, WM_KEYDOWN, WM_KEYUP}).empty());
  // Unhandled wheel turns go up to the parent.
  EXPECT_EQ(Rec().Of(WM_MOUSEWHEEL).size(), 2u);
  EXPECT_EQ(Rec().Of(WM_MOUSEWHEEL)[1].hwnd, top);
}

TEST_F(InputTest, KeyStateSyncFollowsRetrievedMessagesAsyncFollowsInput) {
  HWND top = Top();
  SetFocus(top);
  PumpMessages();
  // Filled in while the message for X is being handled, the only moment when the synchronous state
  // should show Shift as down.
  SHORT inHandler = 0;
  Handle(top, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_KEYDOWN && wp == 'X') inHandler = GetKeyState(VK_SHIFT);
    return std::nullopt;
  });
  hl::KeyDown(VK_SHIFT);
  // The top bit of the 16-bit result means down, so a pressed key reads as negative and a released
  // one as zero or more.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // not retrieved yet
  hl::KeyPress('X');
  hl::KeyUp(VK_SHIFT);
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  PumpMessages();
  EXPECT_LT(inHandler, 0);  // down when X's message was handled
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // Toggle keys keep their low bit.
  hl::KeyPress(VK_CAPITAL);
  PumpMessages();
  // The low bit flips with each full press, so it stays set after the first and is cleared by the
  // second, even though the key is up both times.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  hl::KeyPress(VK_CAPITAL);
  PumpMessages();
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  // Mouse buttons are keys too.
  hl::MouseDown(hl::At(top, 5, 5), MouseButton::Right);
  EXPECT_LT(GetAsyncKeyState(VK_RBUTTON), 0);
  hl::MouseUp(hl::At(top, 5, 5), MouseButton::Right);
  PumpMessages();
  EXPECT_GE(GetAsyncKeyState(VK_RBUTTON), 0);
}

// One row of the double-click table: the delay and offset of the second click, whether the window
// class asks for double clicks, and the expected outcome.
struct DoubleClickCase {
  const char* name;
  // Clock advance between the two clicks. The limit is inclusive: 500 still counts and 501 does
  // not.
  std::uint64_t gapMs;
  // Offset of the second click from the first. Two pixels on either axis is still the same spot
  // and three is not.
  int dx, dy;
  bool dblClass;
  bool wantDouble;
};

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, SecondPressBecomesDoubleClickOnlyWithinTimeAndDistance) {
  const DoubleClickCase& c = GetParam();
  // Only the class differs between the two kinds of window, so the last table row isolates the
  // effect of CS_DBLCLKS.
  HWND w = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, c.dblClass ? kRecordingDblClass : kRecordingClass);
  PumpMessages();
  ClearLog();
  hl::Click(hl::At(w, 50, 50));
  hl::Advance(c.gapMs);
  // The headless clock moves only by the requested gap, so the result does not depend on how fast
  // the machine runs.
  hl::Click(hl::At(w, 50 + c.dx, 50 + c.dy));
  PumpMessages();
  // Only the second press changes its message; both releases stay WM_LBUTTONUP in either outcome.
  std::vector<UINT> want = c.wantDouble
      ? std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}
      : std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDOWN, WM_LBUTTONUP};
  EXPECT_EQ(Rec().Only(w, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), want) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickTest,
    ::testing::Values(DoubleClickCase{"quick", 100, 0, 0, true, true},
                      DoubleClickCase{"at the limit", 500, 0, 0, true, true},
                      DoubleClickCase{"too slow", 501, 0, 0, true, false},
                      DoubleClickCase{"two pixels off", 100, 2, -2, true, true},
                      DoubleClickCase{"three pixels off", 100, 3, 0, true, false},
                      DoubleClickCase{"three pixels down", 100, 0, 3, true, false},
                      DoubleClickCase{"class without CS_DBLCLKS", 100, 0, 0, false, false}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in parameter names, so "at the
      // limit" becomes "at_the_limit".
      std::string n = info.param.name;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST_F(InputTest, ThirdPressStartsOverAndDoubleClickTimeIsSettable) {
  HWND w = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE, kRecordingDblClass);
  PumpMessages();
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  // With presses at 0, 150, 300 and 550 ms, the second is within 200 ms and doubles. The third is
  // as close but starts a new pair, and the fourth comes 250 ms after it, too late to double.
  SetDoubleClickTime(200);
  EXPECT_EQ(GetDoubleClickTime(), 200u);
  ClearLog();
  POINT p = hl::At(w, 10, 10);
  hl::Click(p);
  hl::Advance(150);
  hl::Click(p);
  hl::Advance(150);
  hl::Click(p);  // after a double click: a plain press again
  hl::Advance(250);
  hl::Click(p);  // too late for the new time
  PumpMessages();
  EXPECT_EQ(Rec().Only(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
  // Zero restores the default of 500, which also keeps the shortened time from reaching later
  // tests.
  SetDoubleClickTime(0);
  EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(InputTest, HitTestAndSetCursorPrecedeMouseMessages) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 1, 10, 10, 50, 50);
  PumpMessages();
  Rec().ignored.clear();
  ClearLog();
  hl::MouseMove(hl::At(child, 5, 5));
  PumpMessages();
  auto msgs = Rec().Only(HWND(), {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEMOVE});
  // The second WM_SETCURSOR is the same question passed on to the parent, not a second mouse move.
  EXPECT_EQ(msgs, (std::vector<UINT>{WM_NCHITTEST, WM_SETCURSOR, WM_SETCURSOR, WM_MOUSEMOVE}));
  auto sc = Rec().Of(WM_SETCURSOR);
  EXPECT_EQ(sc[0].hwnd, child);  // then passed to the parent by the default handling
  EXPECT_EQ(sc[1].hwnd, top);
  // The parent's copy is told apart by its receiver; the parameter names the window the cursor is
  // over, and the low word of lParam says which part of it.
  EXPECT_EQ(sc[0].wParam, child.v);
  EXPECT_EQ(LOWORD(sc[0].lParam), HTCLIENT);
  EXPECT_EQ(HIWORD(sc[0].lParam), WM_MOUSEMOVE);
}

TEST_F(InputTest, TransparentHitTestPassesToTheWindowBelow) {
  HWND top = Top(0, 0, 200, 200);
  HWND below = Child(top, 1, 0, 0, 100, 100);
  HWND tip = Child(top, 2, 0, 0, 100, 100);
  // Among siblings the older child lies above, so tip has to be raised. Otherwise below would get
  // the click without the transparent answer ever being needed.
  SetWindowPos(tip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  Handle(tip, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  });
  PumpMessages();
  ClearLog();
  hl::Click(hl::At(top, 20, 20));
  PumpMessages();
  ASSERT_EQ(Rec().Of(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(Rec().Of(WM_LBUTTONDOWN)[0].hwnd, below);
}

TEST_F(InputTest, DisabledWindowGetsNoMouseInput) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 1, 0, 0, 100, 100);
  EnableWindow(child, FALSE);
  PumpMessages();
  ClearLog();
  hl::Click(hl::At(child, 5, 5));
  PumpMessages();
  // No message of any kind may reach the disabled child, not merely no button press.
  EXPECT_TRUE(Rec().Messages(child).empty());
  EXPECT_EQ(Rec().Of(WM_LBUTTONDOWN).size(), 1u);  // the enabled parent gets it
  // With the parent disabled too, no enabled window is left under the cursor and the press is
  // dropped.
  EnableWindow(top, FALSE);
  ClearLog();
  hl::Click(hl::At(child, 5, 5));
  PumpMessages();
  EXPECT_TRUE(Rec().Of(WM_LBUTTONDOWN).empty());
}

TEST_F(InputTest, ClipCursorConfinesTheCursor) {
  HWND top = Top(0, 0, 300, 300);
  PumpMessages();
  RECT clip{50, 60, 100, 110};
  ClipCursor(&clip);
  hl::MouseMove(POINT{10, 500});
  POINT p;
  GetCursorPos(&p);
  // The right and bottom edges lie outside the rectangle, so y = 500 is held at 109, one less than
  // 110, while x = 10 is raised to the left edge, 50.
  EXPECT_EQ(p, (POINT{50, 109}));
  hl::MouseMove(POINT{200, 70});
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{99, 70}));
  RECT got;
  GetClipCursor(&got);
  EXPECT_EQ(got, clip);
  EXPECT_EQ(hl::Current()->Confinement(), clip);
  // Null lifts the confinement; the next move lands exactly where it was sent, outside the old
  // rectangle.
  ClipCursor(nullptr);
  hl::MouseMove(POINT{200, 250});
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{200, 250}));
  SetCursorPos(5000, -3);  // kept on the screen
  GetCursorPos(&p);
  // The screen limits work like the clip rectangle: x stops at the last column, 1023, and a
  // negative y becomes 0.
  EXPECT_EQ(p, (POINT{1023, 0}));
  PumpMessages();
  (void)top;
}

TEST_F(InputTest, RightButtonUpAsksForTheContextMenu) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 1, 10, 10, 50, 50);
  PumpMessages();
  ClearLog();
  hl::Click(hl::At(child, 5, 6), MouseButton::Right);
  PumpMessages();
  auto menu = Rec().Of(WM_CONTEXTMENU);
  ASSERT_EQ(menu.size(), 2u);  // the child, then its parent by the default handling
  EXPECT_EQ(menu[0].hwnd, child);
  // The parameter keeps naming the window that was clicked. The position is in screen coordinates,
  // so the parent can use it without conversion when the message is passed up.
  EXPECT_EQ(menu[0].wParam, child.v);
  POINT sp = hl::At(child, 5, 6);
  EXPECT_EQ(menu[0].lParam, MAKELPARAM(static_cast<WORD>(sp.x), static_cast<WORD>(sp.y)));
  EXPECT_EQ(menu[1].hwnd, top);
}

TEST_F(InputTest, CursorsFromPicturesAndStandardIds) {
  HCURSOR arrow = LoadCursor(HINSTANCE(), IDC_ARROW);
  ASSERT_TRUE(arrow);
  // Loading a standard cursor again gives the same handle, which lets callers compare cursors by
  // handle.
  EXPECT_EQ(LoadCursor(HINSTANCE(), IDC_ARROW), arrow);
  EXPECT_NE(LoadCursor(HINSTANCE(), IDC_SIZEWE), arrow);
  EXPECT_FALSE(LoadCursor(HINSTANCE(), MAKEINTRESOURCE(1)));
  std::vector<std::uint32_t> px(16 * 16, 0xFF000000u);
  HCURSOR mine = platform::CreateCursorFromPicture({16, 16, POINT{8, 8}, px});
  ASSERT_TRUE(mine);
  // Standard cursors are not part of this count: two have been loaded by now, yet only the one
  // made from a picture is counted.
  EXPECT_EQ(platform::LiveCursorCount(), 1u);
  // The buffer holds 16 * 16 = 256 pixels, but a 16 by 15 picture needs 240, so creation is
  // refused.
  EXPECT_FALSE(platform::CreateCursorFromPicture({16, 15, POINT{}, px}));  // size does not match
  platform::CursorInfo info;
  ASSERT_TRUE(platform::GetCursorInfoOf(mine, &info));
  EXPECT_EQ(info.hotspot, (POINT{8, 8}));
  EXPECT_EQ(info.pixels[0], 0xFF000000u);
  SetCursor(mine);
  EXPECT_EQ(GetCursor(), mine);
  EXPECT_EQ(hl::Current()->CursorShape(), mine);
  // The arrow is put back before the custom cursor is destroyed, so the destroyed handle is not
  // the current one.
  EXPECT_EQ(SetCursor(arrow), mine);
  EXPECT_TRUE(DestroyCursor(mine));
  EXPECT_FALSE(DestroyCursor(mine));
  // Setting a destroyed cursor answers null and changes nothing, so the arrow stays current. A
  // null result therefore does not mean that the cursor was cleared.
  EXPECT_FALSE(SetCursor(mine));
  EXPECT_EQ(GetCursor(), arrow);
  EXPECT_EQ(platform::LiveCursorCount(), 0u);
}

TEST_F(InputTest, ClassCursorIsSetOverTheClientArea) {
  WNDCLASS wc;
  wc.lpfnWndProc = RecordingProc;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_IBEAM);
  wc.lpszClassName = "WTestIBeam";
  // Static, so the class is registered once per process; a repeated run reuses the atom instead of
  // registering the same name again.
  static ATOM atom = RegisterClass(&wc);
  ASSERT_NE(atom, 0);
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, "WTestIBeam");
  PumpMessages();
  hl::MouseMove(hl::At(w, 10, 10));
  EXPECT_EQ(GetCursor(), LoadCursor(HINSTANCE(), IDC_IBEAM));
}

}  // namespace
}  // namespace wtest
