/*
 * Checks when timers fire against a virtual clock, and how they are restarted, killed and reported
 * late. Watch notes the id and time of each WM_TIMER a window gets, and Fired turns these notes
 * into text relative to the moment Watch was called. Advance moves the clock and delivers the
 * ticks on the way, while setting the clock directly only makes timers due and leaves their
 * delivery to the caller.
 */
#include "window_fixture.h"

namespace wtest {
namespace {

namespace hl = platform::headless;

class TimerTest : public WindowTest {
 protected:
  // "id@time" for each WM_TIMER seen, time relative to the test's start.
  std::vector<std::string> Fired() const {
    std::vector<std::string> out;
    for (const auto& [id, t] : fired_) out.push_back(std::to_string(id) + "@" + std::to_string(t - start_));
    return out;
  }
  // Call this before SetTimer, since start_ is the zero point for the times that Fired reports. It
  // takes the window's only handler slot, so a later Handle on the same window ends the recording.
  void Watch(HWND w) {
    start_ = hl::Now();
    Handle(w, [this](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
      if (m == WM_TIMER) fired_.emplace_back(wp, hl::Now());
      return std::nullopt;
    });
  }
  std::vector<std::pair<UINT_PTR, std::uint64_t>> fired_;
  std::uint64_t start_ = 0;
};

TEST_F(TimerTest, TimersFireInTimeOrderAsOftenAsTheirPeriodsAllow) {
  HWND w = Top();
  hl::PumpMessages();
  Watch(w);
  EXPECT_EQ(SetTimer(w, 1, 300, nullptr), 1u);
  EXPECT_EQ(SetTimer(w, 2, 200, nullptr), 2u);
  EXPECT_EQ(SetTimer(w, 3, 500, nullptr), 3u);
  hl::Advance(650);
  // Each tick is seen at its own due time and not at 650. Timer 1 is due at 300 and 600, timer 2
  // at 200, 400 and 600, timer 3 at 500; in the tie at 600 timer 1 comes first.
  EXPECT_EQ(Fired(), (std::vector<std::string>{"2@200", "1@300", "2@400", "3@500", "1@600", "2@600"}));
}

TEST_F(TimerTest, KillStopsATimerAndRestartingWithTheSameIdResetsIt) {
  HWND w = Top();
  hl::PumpMessages();
  Watch(w);
  SetTimer(w, 4, 100, nullptr);
  SetTimer(w, 5, 100, nullptr);
  hl::Advance(50);
  SetTimer(w, 4, 100, nullptr);  // restart: due 100 ms from now, not at 100
  EXPECT_TRUE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 5));
  EXPECT_FALSE(KillTimer(w, 77));
  // Ends at 250, so the timer restarted at 50 fires at 150 and 250. Without the restart it would
  // have fired at 100 and 200.
  hl::Advance(200);
  EXPECT_EQ(Fired(), (std::vector<std::string>{"4@150", "4@250"}));
  // A new period on restart.
  SetTimer(w, 4, 1000, nullptr);
  fired_.clear();
  // One millisecond short of the new period, so a leftover of the old 100 ms period would show up
  // here.
  hl::Advance(999);
  EXPECT_TRUE(fired_.empty());
  hl::Advance(1);
  EXPECT_EQ(fired_.size(), 1u);
}

TEST_F(TimerTest, TimerKilledInItsOwnHandlerStops) {
  HWND w = Top();
  hl::PumpMessages();
  int count = 0;
  Handle(w, [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER) {
      ++count;
      // Without this, 1000 ms would bring ten ticks.
      KillTimer(h, wp);
    }
    return std::nullopt;
  });
  SetTimer(w, 2, 100, nullptr);
  hl::Advance(1000);
  EXPECT_EQ(count, 1);
}

TEST_F(TimerTest, TimerMessageWaitsForOtherMessagesAndIsNotQueuedTwice) {
  HWND w = Top();
  hl::PumpMessages();
  Watch(w);
  SetTimer(w, 1, 100, nullptr);
  hl::Current()->virtualClock()->Set(hl::Now() + 350);  // three periods pass unseen
  PostMessage(w, WM_USER, 0, 0);
  MSG m;
  // The posted message comes first although the timer became due before it was posted.
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_USER);
  ASSERT_TRUE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wParam, 1u);
  EXPECT_FALSE(PeekMessage(&m, HWND(), 0, 0, PM_REMOVE));  // one WM_TIMER, however late
}

TEST_F(TimerTest, DestroyingTheWindowKillsItsTimers) {
  HWND w = Top();
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  // FALSE shows that the timer went with its window.
  EXPECT_FALSE(KillTimer(w, 1));
  hl::Advance(500);  // nothing to deliver, nothing crashes
}

TEST_F(TimerTest, ThreadTimersWithAProcedureGetFreshIds) {
  static std::vector<UINT_PTR> calls;
  calls.clear();
  TIMERPROC proc = [](HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
    // These timers belong to the thread, so the procedure gets a null window.
    EXPECT_FALSE(hwnd);
    EXPECT_EQ(msg, WM_TIMER);
    calls.push_back(id);
  };
  // Without a window the id passed in is not used; the returned one is the only way to kill the
  // timer later.
  UINT_PTR a = SetTimer(HWND(), 0, 100, proc);
  UINT_PTR b = SetTimer(HWND(), 0, 150, proc);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  hl::Advance(300);
  // a is due at 100, 200 and 300, b at 150 and 300; in the tie at 300 a comes first.
  EXPECT_EQ(calls, (std::vector<UINT_PTR>{a, b, a, a, b}));
  // Thread timers have no window to end them, so leaving one alive would fail the timer check in
  // TearDown.
  EXPECT_TRUE(KillTimer(HWND(), a));
  EXPECT_TRUE(KillTimer(HWND(), b));
}

TEST_F(TimerTest, TickCountFollowsTheVirtualClock) {
  DWORD t0 = GetTickCount();
  hl::Advance(1234);
  EXPECT_EQ(GetTickCount() - t0, 1234u);
}

}  // namespace
}  // namespace wtest
