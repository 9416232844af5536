/*
 * Checks an up-down control together with the edit that is its buddy: placement, stepping by mouse
 * and keys, acceleration, limits and the parent's right to refuse or alter a step. For a step the
 * control first sends UDN_DELTAPOS, then, unless the parent cancels, changes the position, writes
 * it to the edit and sends WM_VSCROLL. Tests therefore compare three views of one step: Pos(), the
 * edit's text and the recorded messages. Time runs on a virtual clock, so repeat counts are exact.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using ctest::P;

// The size bar's pair: an edit with a client edge and an up-down control attached to it.
class UpDownTest : public ControlsTest {
 protected:
  // The buddy and the range are set before the position, so 100 falls inside 10 .. 500 and has an
  // edit to be shown in. The acceleration table gives steps of 5 at once and of 10 after two
  // seconds.
  void SetUp() override {
    ControlsTest::SetUp();
    edit_ = Child(WC_EDIT, "", 0, 10, 10, 60, 20, 1005, WS_EX_CLIENTEDGE);
    spin_ = Child(UPDOWN_CLASS, nullptr, UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0, 16, 0, 1105);
    SendMessage(spin_, UDM_SETBUDDY, static_cast<WPARAM>(edit_.v), 0);
    SendMessage(spin_, UDM_SETRANGE32, 10, 500);
    const UDACCEL accel[] = {{0, 5}, {2, 10}};
    SendMessage(spin_, UDM_SETACCEL, 2, reinterpret_cast<LPARAM>(accel));
    SendMessage(spin_, UDM_SETPOS32, 0, 100);
  }
  int Pos() { return static_cast<int>(SendMessage(spin_, UDM_GETPOS32, 0, 0)); }
  // Collects the steps as proposed, including those the parent then refuses. The record is not
  // emptied, so the list reaches back to the last notes.clear().
  std::vector<int> Deltas() {
    std::vector<int> out;
    for (const auto& n : P().Of(WM_NOTIFY))
      if (n.code == UDN_DELTAPOS && n.id == 1105) out.push_back(n.delta);
    return out;
  }
  HWND edit_, spin_;
};

TEST_F(UpDownTest, TheBuddyIsAlignedAndShowsThePosition) {
  EXPECT_EQ(Text(edit_), "100");
  RECT e, s;
  GetWindowRect(edit_, &e);
  GetWindowRect(spin_, &s);
  EXPECT_EQ(s.left, e.right) << "the arrows sit at the buddy's right edge";
  EXPECT_EQ(s.top, e.top);
  EXPECT_EQ(s.bottom, e.bottom);
  EXPECT_EQ(s.right - e.left, 60) << "the buddy gave up the arrows' width";
  EXPECT_EQ(reinterpret_cast<LRESULT>(nullptr), 0);
  EXPECT_EQ(HWND(static_cast<std::uint32_t>(SendMessage(spin_, UDM_GETBUDDY, 0, 0))), edit_);
  SendMessage(edit_, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), TRUE);
  Snapshot("updown");
}

TEST_F(UpDownTest, HoldingAnArrowAcceleratesOnTheVirtualClock) {
  RECT s;
  GetClientRect(spin_, &s);
  platform::headless::MouseDown(At(spin_, s.right / 2, 2));  // upper half: up
  Pump();
  EXPECT_EQ(Pos(), 105);
  EXPECT_EQ(Text(edit_), "105");
  // Repeats from 500 ms every 100 ms: steps of 5 until 2 s have passed, then steps of 10.
  platform::headless::Advance(1900);
  // The press made the first step; repeats at 500, 600 .. 1900 ms are 15 more, giving 180.
  EXPECT_EQ(Pos(), 105 + 15 * 5);
  platform::headless::Advance(300);
  // Repeats at 2000, 2100 and 2200 ms use the second table entry.
  EXPECT_EQ(Pos(), 180 + 3 * 10);
  platform::headless::MouseUp(At(spin_, s.right / 2, 2));
  Pump();
  EXPECT_EQ(Text(edit_), "210");
  // One step of the press and 15 repeats make 16 fives, followed by three tens.
  std::vector<int> want(16, 5);
  want.insert(want.end(), 3, 10);
  EXPECT_EQ(Deltas(), want);
  // WM_VSCROLL follows each change, SB_ENDSCROLL the release.
  const auto codes = P().Codes(WM_VSCROLL);
  // 19 steps and one SB_ENDSCROLL.
  ASSERT_EQ(codes.size(), 20u);
  EXPECT_EQ(codes.front(), SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  platform::headless::Advance(1000);
  EXPECT_EQ(Pos(), 210) << "nothing after the release";
}

TEST_F(UpDownTest, ANonZeroAnswerToDeltaPosCancelsTheChange) {
  // The callback sees the position before the step: 100 and 105 may go up by 5, but 110 + 5 is
  // refused.
  P().onDeltaPos = [](NMUPDOWN& nm) -> LRESULT { return nm.iPos + nm.iDelta > 110 ? 1 : 0; };
  RECT s;
  GetClientRect(spin_, &s);
  Click(spin_, s.right / 2, 2);
  Click(spin_, s.right / 2, 2);
  Click(spin_, s.right / 2, 2);
  EXPECT_EQ(Pos(), 110);
  EXPECT_EQ(Text(edit_), "110");
  EXPECT_EQ(Deltas(), (std::vector<int>{5, 5, 5}));
  int positions = 0;
  for (UINT c : P().Codes(WM_VSCROLL)) positions += c == SB_THUMBPOSITION;
  EXPECT_EQ(positions, 2) << "the cancelled step changed nothing";
  // The parent may also change the step.
  P().onDeltaPos = [](NMUPDOWN& nm) -> LRESULT {
    // The control applies the altered step instead of its own 5, so an up click moves 110 to 107.
    nm.iDelta = -3;
    return 0;
  };
  Click(spin_, s.right / 2, 2);
  EXPECT_EQ(Pos(), 107);
}

TEST_F(UpDownTest, ArrowKeysInTheBuddyAndTheRangeLimits) {
  SetFocus(edit_);
  Key(VK_UP);
  EXPECT_EQ(Text(edit_), "105");
  // The position is read back from the buddy's text before each step.
  SetWindowText(edit_, "497");
  Key(VK_UP);
  // 497 + 5 would be 502; the step is shortened to end at the limit.
  EXPECT_EQ(Pos(), 500);
  // Drops the earlier steps so that the next check sees the press at the limit alone.
  P().notes.clear();
  Key(VK_UP);
  EXPECT_TRUE(Deltas().empty()) << "no step past the top";
  Key(VK_DOWN);
  EXPECT_EQ(Text(edit_), "495");
  SendMessage(spin_, UDM_SETPOS32, 0, 2000);
  EXPECT_EQ(Pos(), 500) << "clamped";
}

}  // namespace
