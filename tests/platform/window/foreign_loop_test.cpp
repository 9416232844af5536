// Driving the platform from a foreign event loop on the headless backend: the pump, the time to the
// next timer, WM_QUIT, and the descriptor that posts from other threads make readable.
#include <poll.h>

#include <thread>

#include "window_fixture.h"

namespace wtest {
namespace {

class ForeignLoop : public WindowTest {
 protected:
  static void SetClock(std::uint64_t ms) { platform::headless::Current()->virtualClock()->Set(ms); }
  static bool Readable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLIN);
  }
};

TEST_F(ForeignLoop, OnePumpDispatchesPostedMessagesPaintsAndDueTimers) {
  constexpr UINT kPosted = WM_USER + 5;
  HWND w = Top();
  int code = -1;
  ASSERT_TRUE(PumpPendingMessages(&code));  // the first paint
  ClearLog();
  PostMessage(w, kPosted, 1, 2);
  InvalidateRect(w, nullptr, FALSE);
  SetTimer(w, 9, 50, nullptr);
  SetClock(platform::headless::Now() + 50);
  EXPECT_EQ(GetTimeToNextTimer(), 0);
  EXPECT_TRUE(PumpPendingMessages(&code));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(Rec().Only(w, {kPosted, WM_PAINT, WM_TIMER}), (std::vector<UINT>{kPosted, WM_PAINT, WM_TIMER}));
  // Nothing is left but the timer's next turn.
  EXPECT_EQ(GetTimeToNextTimer(), 50);
  ClearLog();
  EXPECT_TRUE(PumpPendingMessages(nullptr));
  EXPECT_TRUE(Rec().log.empty());
  KillTimer(w, 9);
  EXPECT_EQ(GetTimeToNextTimer(), -1);
}

TEST_F(ForeignLoop, TimeToNextTimerCountsDownToTheEarliestTimer) {
  HWND w = Top();
  PumpPendingMessages(nullptr);
  const std::uint64_t start = platform::headless::Now();
  SetTimer(w, 1, 400, nullptr);
  SetTimer(w, 2, 250, nullptr);
  struct Case {
    std::uint64_t after;
    int expected;
  };
  for (const Case c : {Case{0, 250}, Case{100, 150}, Case{249, 1}, Case{250, 0}, Case{900, 0}}) {
    SetClock(start + c.after);
    EXPECT_EQ(GetTimeToNextTimer(), c.expected) << "after " << c.after << " ms";
  }
  KillTimer(w, 1);
  KillTimer(w, 2);
}

TEST_F(ForeignLoop, QuitEndsThePumpWithItsCodeAfterWhatWasPostedBefore) {
  constexpr UINT kBefore = WM_USER + 1;
  HWND w = Top();
  PumpPendingMessages(nullptr);
  ClearLog();
  PostMessage(w, kBefore, 0, 0);
  PostQuitMessage(7);
  int code = 0;
  EXPECT_FALSE(PumpPendingMessages(&code));
  EXPECT_EQ(code, 7);
  EXPECT_EQ(Rec().Only(w, {kBefore}).size(), 1u);
  // The quit was taken: the next pump goes on.
  EXPECT_TRUE(PumpPendingMessages(&code));
}

TEST_F(ForeignLoop, PostsFromAnotherThreadMakeTheDescriptorReadable) {
  constexpr UINT kFromWorker = WM_USER + 9;
  HWND w = Top();
  PumpPendingMessages(nullptr);
  const int fd = GetEventDescriptor();
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(Readable(fd, 0));
  ClearLog();
  std::thread worker([w] { PostMessage(w, kFromWorker, 3, 0); });
  worker.join();
  ASSERT_TRUE(Readable(fd, 5000));
  EXPECT_EQ(GetTimeToNextTimer(), 0);
  EXPECT_TRUE(PumpPendingMessages(nullptr));
  EXPECT_EQ(Rec().Only(w, {kFromWorker}).size(), 1u);
  // The pump emptied it.
  EXPECT_FALSE(Readable(fd, 0));
  EXPECT_EQ(GetTimeToNextTimer(), -1);
}

TEST_F(ForeignLoop, NoForeignWindowsWithoutADisplay) {
  EXPECT_FALSE(CreateForeignChildWindow(0x400001, kRecordingClass, "inside", WS_VISIBLE));
  EXPECT_FALSE(CreateForeignChildWindow(0, kRecordingClass, "inside", WS_VISIBLE));
  EXPECT_FALSE(SetForeignFocus(0x400001));
  // A refused embedding leaves nothing pending for the next window made.
  HWND w = Top();
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(platform::window::LiveWindowCount(), 1u);
}

}  // namespace
}  // namespace wtest
