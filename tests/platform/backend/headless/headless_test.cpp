/*
 * Exercises the headless backend, which keeps native windows, a clock and input state in memory so
 * that tests can drive them directly. Window calls go in through the ordinary API, and the results
 * are read from the backend's records, the message log or the simulated time. Time moves through
 * Advance, or by itself under autoAdvance. Since Install is refused while a window exists, a test
 * that needs other options installs them before creating its windows.
 */
#include <gtest/gtest.h>

#include "../../window/window_fixture.h"
#include "platform/window/input_sink.h"

namespace wtest {
namespace {

namespace hl = platform::headless;

class HeadlessTest : public WindowTest {};

// The second Install succeeds only because the window has been destroyed. Its options take effect
// at once, for the backend's screen and the desktop window alike.
TEST_F(HeadlessTest, InstallIsRefusedWhileWindowsExist) {
  HWND w = Top();
  EXPECT_FALSE(hl::Install());
  DestroyWindow(w);
  EXPECT_TRUE(hl::Install(hl::Options{.width = 640, .height = 480}));
  RECT screen = platform::GetBackend().ScreenRect();
  EXPECT_EQ(screen, (RECT{0, 0, 640, 480}));
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk, screen);
}

TEST_F(HeadlessTest, TopLevelWindowsAndPopupsAreNativeChildrenAreNot) {
  HWND frame = Top(10, 20, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND child = Child(frame, 1, 0, 0, 10, 10);
  // Created without WS_VISIBLE, so its native window exists but stays hidden until ShowWindow.
  HWND popup = CreateWindowEx(0, kRecordingClass, "tip", WS_POPUP, 50, 60, 40, 20, child, HMENU(), HINSTANCE(), nullptr);
  created_.push_back(popup);
  hl::HeadlessBackend* b = hl::Current();
  ASSERT_NE(b->Native(frame), nullptr);
  EXPECT_EQ(b->Native(child), nullptr);
  ASSERT_NE(b->Native(popup), nullptr);
  EXPECT_TRUE(b->Native(popup)->info.popup);
  EXPECT_FALSE(b->Native(frame)->info.popup);
  EXPECT_EQ(b->Native(popup)->info.owner, frame);  // the owner is the top-level window
  EXPECT_TRUE(b->Native(frame)->visible);
  EXPECT_FALSE(b->Native(popup)->visible);
  EXPECT_EQ(b->Native(frame)->screenRect, (RECT{10, 20, 310, 220}));
  MoveWindow(frame, 30, 40, 100, 100, TRUE);
  EXPECT_EQ(b->Native(frame)->screenRect, (RECT{30, 40, 130, 140}));
  ShowWindow(popup, SW_SHOWNA);
  EXPECT_TRUE(b->Native(popup)->visible);
  DestroyWindow(frame);
  EXPECT_EQ(b->NativeCount(), 0u);  // the owned pop-up went with it
}

// Activating the frame last lifts it above the other window, and the tip must rise with it
// although it was never activated itself. The point 15,15 lies in both the frame and the tip, so
// the hit shows which of them is on top.
TEST_F(HeadlessTest, OwnedPopupStaysAboveItsOwner) {
  HWND frame = Top(0, 0, 300, 300);
  HWND other = Top(50, 50, 300, 300);
  HWND tip = CreateWindowEx(0, kRecordingClass, "tip", WS_POPUP | WS_VISIBLE, 10, 10, 40, 20, frame, HMENU(),
                            HINSTANCE(), nullptr);
  created_.push_back(tip);
  SetActiveWindow(other);
  SetActiveWindow(frame);
  std::vector<HWND> order = platform::window::TopLevelWindowsBackToFront();
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order, (std::vector<HWND>{other, frame, tip}));
  EXPECT_EQ(WindowFromPoint(POINT{15, 15}), tip);
}

TEST_F(HeadlessTest, PaintedAreasArePresentedInScreenCoordinates) {
  HWND frame = Top(100, 100, 200, 200);
  HWND child = Child(frame, 1, 10, 10, 50, 50);
  UseFakeSurfaces();
  hl::PumpMessages();
  // Throws away the damage of the first paint, so that the next TakeDamage holds only the
  // rectangle invalidated below.
  hl::Current()->TakeDamage();
  RECT r{0, 0, 5, 5};
  InvalidateRect(child, &r, FALSE);
  hl::PumpMessages();
  auto damage = hl::Current()->TakeDamage();
  ASSERT_EQ(damage.size(), 1u);
  EXPECT_EQ(damage[0].topLevel, frame);
  // The frame's 100 plus the child's 10 gives 110, and the 5-pixel rectangle ends at 115.
  EXPECT_EQ(damage[0].screenRect, (RECT{110, 110, 115, 115}));
}

// Timer 1 fires at 100 and sets timer 2 for 130, which falls inside the running Advance. Timer 3,
// due at 120, must still come first. Each handler sees the clock at its own due time, not at the
// end of the step, and only afterwards does the clock reach 200.
TEST_F(HeadlessTest, AdvanceFiresTimersSetByOtherTimersInTimeOrder) {
  HWND w = Top();
  hl::PumpMessages();
  std::vector<std::string> seen;
  std::uint64_t t0 = hl::Now();
  Handle(w, [&](HWND h, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_TIMER) return std::nullopt;
    seen.push_back(std::to_string(id) + "@" + std::to_string(hl::Now() - t0));
    if (id == 1) {
      KillTimer(h, 1);
      SetTimer(h, 2, 30, nullptr);  // due in the middle of this Advance
    }
    if (id == 2) KillTimer(h, 2);
    return 0;
  });
  SetTimer(w, 1, 100, nullptr);
  SetTimer(w, 3, 120, nullptr);
  hl::Advance(200);
  EXPECT_EQ(seen, (std::vector<std::string>{"1@100", "3@120", "2@130"}));
  EXPECT_EQ(hl::Now() - t0, 200u);
  KillTimer(w, 3);
}

// With autoAdvance a waiting GetMessage moves the clock on to the next timer, so five ticks of 250
// take 1250 simulated milliseconds. The exit code 7 arrives as the wParam of the message that ends
// the loop.
TEST_F(HeadlessTest, AutoAdvanceLetsAMessageLoopWaitForItsTimers) {
  ASSERT_TRUE(hl::Install(hl::Options{.autoAdvance = true}));
  HWND w = Top();
  int ticks = 0;
  Handle(w, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER && ++ticks == 5) {
      KillTimer(h, 1);
      PostQuitMessage(7);
    }
    return std::nullopt;
  });
  std::uint64_t t0 = hl::Now();
  SetTimer(w, 1, 250, nullptr);
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(hl::Now() - t0, 1250u);
}

TEST_F(HeadlessTest, NativeEventsBecomeWindowMessages) {
  HWND frame = Top(10, 10, 100, 100);
  hl::PumpMessages();
  ClearLog();
  platform::NativeWindowMoved(frame, RECT{20, 30, 220, 130});
  RECT r;
  GetWindowRect(frame, &r);
  EXPECT_EQ(r, (RECT{20, 30, 220, 130}));
  auto sizes = Rec().Of(WM_SIZE);
  ASSERT_EQ(sizes.size(), 1u);
  // The new rectangle runs from 20 to 220 and from 30 to 130, a size of 200 by 100, reported in a
  // single WM_SIZE.
  EXPECT_EQ(sizes[0].lParam, MAKELPARAM(200, 100));
  platform::NativeActivated(frame, false);
  EXPECT_FALSE(GetActiveWindow());
  EXPECT_FALSE(GetFocus());
  platform::NativeActivated(frame, true);
  EXPECT_EQ(GetActiveWindow(), frame);
  platform::NativeCloseRequested(frame);
  hl::PumpMessages();
  EXPECT_FALSE(IsWindow(frame));  // SC_CLOSE -> WM_CLOSE -> destroyed by default
}

// Shift is never released and the posted message is never fetched, so only Reset can clear them.
// The high bit of GetAsyncKeyState makes the value negative while a key is down, so zero or more
// means up.
TEST_F(HeadlessTest, ResetClearsInputStateAndQueue) {
  HWND w = Top();
  hl::KeyDown(VK_SHIFT);
  hl::MouseMove(POINT{300, 200});
  PostMessage(w, WM_USER, 0, 0);
  SetDoubleClickTime(900);
  DestroyWindow(w);
  hl::Reset();
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{0, 0}));
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
}

}  // namespace
}  // namespace wtest
