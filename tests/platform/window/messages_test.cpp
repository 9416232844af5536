/*
 * Checks the order and the filters by which messages reach a window on the headless backend: sent,
 * posted, input, paint, timer and quit. A test typically creates a window, pumps once so that its
 * first paint is out of the way, clears the log, then produces messages and compares the recorded
 * sequence with the expected one. Handlers set with Handle return a value to answer a message
 * themselves and std::nullopt for one they leave alone. Time is a virtual clock: setting it only
 * makes timers due, while Advance also delivers them.
 */
#include "window_fixture.h"

namespace wtest {
namespace {

using platform::headless::Advance;
using platform::headless::PumpMessages;

class MessagesTest : public WindowTest {};

TEST_F(MessagesTest, SentRunsAtOncePostedWaitsPaintAndTimerComeLast) {
  HWND w = Top();
  PumpMessages();  // first paint of the new window
  ClearLog();
  SetTimer(w, 7, 100, nullptr);
  Advance(100);  // the timer is due; nothing else pending, so it fires
  ASSERT_EQ(Rec().Only(w, {WM_TIMER}).size(), 1u);
  ClearLog();

  // Now everything at once: a due timer, an invalid area, two posted messages and a sent one.
  platform::headless::Current()->virtualClock()->Set(platform::headless::Now() + 100);
  // The clock was set and not advanced, so the timer is due but undelivered while the rest is
  // queued behind it.
  InvalidateRect(w, nullptr, FALSE);
  PostMessage(w, WM_USER + 1, 0, 0);
  PostMessage(w, WM_USER + 2, 0, 0);
  SendMessage(w, WM_USER + 3, 0, 0);
  // SendMessage calls the window procedure directly, so the last of the three is the only one
  // handled before the pump runs.
  EXPECT_EQ(Rec().Only(w, {WM_USER + 1, WM_USER + 2, WM_USER + 3}), (std::vector<UINT>{WM_USER + 3}));
  PumpMessages();
  // The log was not cleared, so the sent message still leads. Paint and timer follow the posted
  // messages although both were ready before those were queued.
  EXPECT_EQ(Rec().Only(w, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_PAINT, WM_TIMER}),
            (std::vector<UINT>{WM_USER + 3, WM_USER + 1, WM_USER + 2, WM_PAINT, WM_TIMER}));
}

TEST_F(MessagesTest, MessagePostedWhileHandlingComesBeforePaint) {
  HWND w = Top();
  PumpMessages();
  ClearLog();
  Handle(w, [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) PostMessage(h, WM_USER + 1, 0, 0);
    return std::nullopt;
  });
  InvalidateRect(w, nullptr, FALSE);
  // The area is already invalid here, and WM_USER + 1 does not exist until WM_USER is handled. The
  // pump must therefore look at the queue again after each dispatch before it makes a paint.
  PostMessage(w, WM_USER, 0, 0);
  PumpMessages();
  EXPECT_EQ(Rec().Only(w, {WM_USER, WM_USER + 1, WM_PAINT}),
            (std::vector<UINT>{WM_USER, WM_USER + 1, WM_PAINT}));
}

// A loop that always finds a due timer or a paint never waits, and so never read the input the display
// had received: it is read before either is made, and comes first. The input arrives during the third
// timer or paint, which makes the next one ready at once, as a long share of work does.
TEST_F(MessagesTest, InputThatArrivedComesBeforeATimerOrPaintThatIsAlwaysReady) {
  enum class Source { Timer, Paint };
  for (const Source source : {Source::Timer, Source::Paint}) {
    SCOPED_TRACE(source == Source::Timer ? "timer" : "paint");
    HWND w = Top();
    PumpMessages();
    ClearLog();
    int made = 0;
    Handle(w, [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      const UINT wanted = source == Source::Timer ? WM_TIMER : WM_PAINT;
      if (m != wanted) return std::nullopt;
      // The 15 ms step is longer than the 10 ms period, so the timer is due again before its
      // handler returns.
      if (m == WM_TIMER) platform::headless::Current()->virtualClock()->Set(platform::headless::Now() + 15);
      // This handler answers WM_PAINT without BeginPaint, so it validates by hand; the line below
      // then makes a fresh request.
      if (m == WM_PAINT) ValidateRect(h, nullptr);
      InvalidateRect(h, nullptr, FALSE);  // and the next one is ready at once
      // Equality, not >=, makes the click arrive once, however many more timers or paints follow.
      if (++made == 3) {
        platform::headless::Current()->AddArrivedEvent(
            [h] { platform::headless::Click(platform::headless::At(h, 5, 5)); });
      }
      return 0;
    });
    if (source == Source::Timer) {
      SetTimer(w, 1, 10, nullptr);
      platform::headless::Current()->virtualClock()->Set(platform::headless::Now() + 10);
    } else {
      InvalidateRect(w, nullptr, FALSE);
    }
    MSG m;
    // Twelve turns, not six, because the timer run also gets paints that the comparison leaves
    // out: timer, paint, timer, paint, timer, button down, button up, paint, timer already takes
    // nine.
    for (int i = 0; i < 12; ++i) {
      ASSERT_EQ(GetMessage(&m, HWND(), 0, 0), TRUE);
      DispatchMessage(&m);
    }
    const UINT ready = source == Source::Timer ? WM_TIMER : WM_PAINT;
    const std::vector<UINT> seen = Rec().Only(w, {ready, WM_LBUTTONDOWN, WM_LBUTTONUP});
    // The range below reads six elements, so a shorter log has to stop the test here.
    ASSERT_GE(seen.size(), 6u);
    EXPECT_EQ(std::vector<UINT>(seen.begin(), seen.begin() + 6),
              (std::vector<UINT>{ready, ready, ready, WM_LBUTTONDOWN, WM_LBUTTONUP, ready}));
    // The handler holds references to this turn's locals, so it is removed before they go out of
    // scope.
    Handle(w, nullptr);
    DestroyWindow(w);
    ClearLog();
  }
}

TEST_F(MessagesTest, PeekFiltersByWindowAndRangeAndRemovesOnlyWhenAsked) {
  HWND a = Top();
  HWND b = Top(400, 100);
  PumpMessages();
  PostMessage(a, WM_USER + 1, 11, 0);
  PostMessage(b, WM_USER + 2, 22, 0);
  PostMessage(a, WM_USER + 3, 33, 0);
  PostMessage(HWND(), WM_USER + 4, 44, 0);

  MSG m;
  // Window filter: b's message although a's came first.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_USER + 2u);
  EXPECT_EQ(m.hwnd, b);
  // Not removed: seen again.
  ASSERT_TRUE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.wParam, 22u);
  EXPECT_FALSE(PeekMessage(&m, b, 0, 0, PM_REMOVE));
  // Range filter skips the earlier message of a.
  ASSERT_TRUE(PeekMessage(&m, a, WM_USER + 3, WM_USER + 3, PM_REMOVE));
  EXPECT_EQ(m.wParam, 33u);
  // (HWND)-1: thread messages only.
  ASSERT_TRUE(PeekMessage(&m, HWND(0xFFFFFFFFu), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER + 4u);
  EXPECT_FALSE(m.hwnd);
  // What is left, in order.
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  // The filtered calls passed over a's first message without losing it.
  EXPECT_EQ(m.wParam, 11u);
  EXPECT_FALSE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
}

TEST_F(MessagesTest, PeekWithRemovalFlushesOneWindowsMessagesOnly) {
  HWND editor = Top();
  HWND other = Top(400, 100);
  PumpMessages();
  ClearLog();
  PostMessage(editor, WM_KEYDOWN, VK_RETURN, 0);
  PostMessage(other, WM_USER, 0, 0);
  PostMessage(editor, WM_KILLFOCUS, 0, 0);
  MSG m;
  while (PeekMessage(&m, editor, 0, 0, PM_REMOVE)) {
    // WM_CHAR is made here, when WM_KILLFOCUS is already waiting, yet it must come out first: a
    // key's character goes ahead of what was queued behind the key.
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  EXPECT_EQ(Rec().Only(editor, {WM_KEYDOWN, WM_CHAR, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KILLFOCUS}));
  EXPECT_TRUE(Rec().Messages(other).empty());
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, other);
}

TEST_F(MessagesTest, PaintIsNotRemovedUntilValidated) {
  HWND w = Top();
  PumpMessages();
  InvalidateRect(w, nullptr, FALSE);
  MSG m;
  // WM_PAINT stands for the invalid area and is not a stored entry, so PM_REMOVE does not use it
  // up and the second call finds it again.
  ASSERT_TRUE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE));
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessage(&m, w, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(MessagesTest, QuitEndsGetMessageAfterPostedMessages) {
  HWND w = Top();
  PumpMessages();
  PostMessage(w, WM_USER, 0, 0);
  PostQuitMessage(3);
  MSG m;
  EXPECT_EQ(GetMessage(&m, HWND(), 0, 0), TRUE);
  EXPECT_EQ(m.message, WM_USER);
  // The quit is held back until the posted message has been taken; its exit code then arrives in
  // wParam.
  EXPECT_EQ(GetMessage(&m, HWND(), 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 3u);
}

TEST_F(MessagesTest, GetMessageDoesNotHangWhenNothingCanArrive) {
  HWND w = Top();
  PumpMessages();
  SetTimer(w, 1, 5000, nullptr);  // due only when a test advances the clock
  MSG m;
  // With an empty queue and a clock that stands still, a real wait would never end, so GetMessage
  // reports WM_QUIT instead.
  EXPECT_EQ(GetMessage(&m, HWND(), 0, 0), FALSE);
  EXPECT_EQ(m.message, WM_QUIT);
  // An unknown window gives -1, which is nonzero: a loop that only tests for zero would go on.
  EXPECT_EQ(GetMessage(&m, HWND(0x12345u), 0, 0), -1);
}

TEST_F(MessagesTest, NestedSendsRunInsideEachOther) {
  HWND a = Top();
  HWND b = Top(400, 100);
  std::vector<std::string> trace;
  Handle(a, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    trace.push_back("a" + std::to_string(wp) + "<");
    // The recursion ends at wParam 2, where a answers 100 without sending.
    LRESULT r = wp < 2 ? SendMessage(b, WM_USER, wp + 1, 0) : 100;
    trace.push_back("a" + std::to_string(wp) + ">");
    return r + 1;
  });
  Handle(b, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER) return std::nullopt;
    trace.push_back("b" + std::to_string(wp) + "<");
    EXPECT_TRUE(InSendMessage());
    LRESULT r = SendMessage(a, WM_USER, wp + 1, 0);
    trace.push_back("b" + std::to_string(wp) + ">");
    return r + 10;
  });
  // The innermost a returns 100 + 1 = 101, b makes it 111 and the outer a 112, so each result has
  // passed back through the send that asked for it.
  EXPECT_EQ(SendMessage(a, WM_USER, 0, 0), 100 + 1 + 10 + 1);
  EXPECT_EQ(trace, (std::vector<std::string>{"a0<", "b1<", "a2<", "a2>", "b1>", "a0>"}));
}

TEST_F(MessagesTest, TranslateMessageMakesCharactersFromKeys) {
  HWND w = Top();
  PumpMessages();
  SetFocus(w);
  ClearLog();
  platform::headless::KeyPress('A');
  platform::headless::KeyDown(VK_SHIFT);
  platform::headless::KeyPress('B');
  platform::headless::KeyPress('2');
  platform::headless::KeyUp(VK_SHIFT);
  platform::headless::KeyPress(VK_LEFT);  // no character
  // VK_PACKET carries its character with it, so no key layout is involved.
  platform::headless::KeyPress(VK_PACKET, static_cast<char>(0xE9));
  PumpMessages();
  std::string chars;
  for (const Logged& l : Rec().Of(WM_CHAR)) chars += static_cast<char>(l.wParam);
  EXPECT_EQ(chars, std::string("aB@") + static_cast<char>(0xE9));
  // A, Shift, B, 2, Left and the packet key: Shift and Left count as key presses though they give
  // no character.
  EXPECT_EQ(Rec().Of(WM_KEYDOWN).size(), 6u);
}

TEST_F(MessagesTest, RegisteredMessagesAreStableAndCaseInsensitive) {
  UINT a = RegisterWindowMessage("MSWHEEL_ROLLMSG");
  UINT b = RegisterWindowMessage("mswheel_rollmsg");
  UINT c = RegisterWindowMessage("Another message");
  // Registered numbers lie from 0xC000 to 0xFFFF, clear of the WM_USER and WM_APP ranges.
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_GE(c, 0xC000u);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
}

TEST_F(MessagesTest, PostFromAnotherThreadArrivesOnTheWindowThread) {
  HWND w = Top();
  PumpMessages();
  ClearLog();
  std::thread t([w] { PostMessage(w, WM_APP + 5, 42, 0); });
  // Joining first guarantees that the message is queued before the pump looks for it.
  t.join();
  PumpMessages();
  auto got = Rec().Of(WM_APP + 5);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].wParam, 42u);
}

TEST_F(MessagesTest, ForgedTimerProcIsNotCalled) {
  HWND w = Top();
  PumpMessages();
  // Static because a lambda must capture nothing to convert to a TIMERPROC; it is set to zero
  // again below for repeated runs in one process.
  static int called = 0;
  called = 0;
  TIMERPROC proc = [](HWND, UINT, UINT_PTR, DWORD) { ++called; };
  MSG m;
  m.hwnd = w;
  m.message = WM_TIMER;
  m.wParam = 9;
  m.lParam = reinterpret_cast<LPARAM>(proc);
  // The address in lParam must not be called on trust: the timer number and procedure have to
  // match a timer that exists. The same pair is called once SetTimer has made it.
  DispatchMessage(&m);  // no timer 9 with that procedure exists
  EXPECT_EQ(called, 0);
  SetTimer(w, 9, 50, proc);
  Advance(50);
  EXPECT_EQ(called, 1);
}

}  // namespace
}  // namespace wtest
