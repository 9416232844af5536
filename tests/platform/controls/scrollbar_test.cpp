/*
 * Drives a scroll bar control with synthetic mouse, key and clock input and checks the scroll
 * messages its parent records. The fixture's parent gets a callback that moves the vertical bar in
 * answer to those messages, so a position read by a test is the joint result of the bar's code and
 * that callback. Sent() hands over the recorded codes and empties the record, so an expectation
 * covers the input since the previous call. Input is queued by the headless platform and takes
 * effect in order, which is why the tests pump before they look at results.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using ctest::P;

// A vertical bar 16 wide and 232 high: arrows of 16, a track of 200 from y = 16.
class ScrollBarTest : public ControlsTest {
 protected:
  // With the range 0 .. 99 and a page of 25 the highest position is 99 - 25 + 1 = 75, and the
  // thumb takes 25 of 100 parts of the track, 50 pixels. The pixel numbers in the tests rest on
  // these values.
  void SetUp() override {
    ControlsTest::SetUp();
    bar_ = Child(WC_SCROLLBAR, nullptr, SBS_VERT, 100, 0, 16, 232, 1000);
    SCROLLINFO si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 25;
    si.nPos = 0;
    SetScrollInfo(bar_, SB_CTL, &si, TRUE);
    // The parent answers as a scrolling window does: it moves the bar.
    P().onNote = [this](const ctest::Note& n) {
      if (n.msg != WM_VSCROLL || n.from != bar_) return;
      int pos = GetScrollPos(bar_, SB_CTL);
      switch (n.code) {
        case SB_LINEUP: pos -= 1; break;
        case SB_LINEDOWN: pos += 1; break;
        case SB_PAGEUP: pos -= 25; break;
        case SB_PAGEDOWN: pos += 25; break;
        case SB_THUMBTRACK: pos = n.pos; break;
        // SB_THUMBPOSITION, SB_ENDSCROLL, SB_TOP and SB_BOTTOM leave the bar where it is, so after
        // a drag the final position is the one from the last SB_THUMBTRACK.
        default: return;
      }
      // pos may be out of range here, as a page up from 0 gives -25; the callback leaves limiting
      // it to the bar.
      SetScrollPos(bar_, SB_CTL, pos, TRUE);
    };
  }
  std::vector<std::pair<UINT, int>> Sent() {
    std::vector<std::pair<UINT, int>> out;
    // The position is compared for the two thumb codes; for the others -1 is put in its place, so
    // the expected lists need not name one.
    for (const auto& n : P().Of(WM_VSCROLL)) out.emplace_back(n.code, n.code == SB_THUMBTRACK || n.code == SB_THUMBPOSITION ? n.pos : -1);
    P().notes.clear();
    return out;
  }
  HWND bar_;
};

using Codes = std::vector<std::pair<UINT, int>>;

TEST_F(ScrollBarTest, ArrowsAndPageAreasSendTheirCodesWithTheBarsHandle) {
  Click(bar_, 8, 228);
  EXPECT_EQ(Sent(), (Codes{{SB_LINEDOWN, -1}, {SB_ENDSCROLL, -1}}));
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 1);
  Click(bar_, 8, 4);
  EXPECT_EQ(Sent(), (Codes{{SB_LINEUP, -1}, {SB_ENDSCROLL, -1}}));
  Click(bar_, 8, 200);  // below the thumb (16 .. 66)
  EXPECT_EQ(Sent(), (Codes{{SB_PAGEDOWN, -1}, {SB_ENDSCROLL, -1}}));
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 25);
  // At position 25 the thumb has moved down 50 pixels, two for each position, so y = 20 is page
  // area now; at position 0 the same point would hit the thumb.
  Click(bar_, 8, 20);  // above the thumb (66 .. 116)
  EXPECT_EQ(Sent(), (Codes{{SB_PAGEUP, -1}, {SB_ENDSCROLL, -1}}));
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 0);
  for (const auto& n : P().notes) EXPECT_EQ(n.from, bar_);
}

TEST_F(ScrollBarTest, AHeldArrowRepeatsOnTheTimer) {
  platform::headless::MouseDown(At(bar_, 8, 228));
  Pump();
  // One tick short of the delay, so just the step sent by the press itself may be there.
  platform::headless::Advance(platform::controls::kScrollRepeatDelay - 1);
  EXPECT_EQ(Sent(), (Codes{{SB_LINEDOWN, -1}}));
  // The first tick completes the delay and brings the first repeat, and the three periods bring
  // three more: four steps, and with the press a position of 5.
  platform::headless::Advance(1 + 3 * platform::controls::kScrollRepeatPeriod);
  EXPECT_EQ(Sent(), (Codes{{SB_LINEDOWN, -1}, {SB_LINEDOWN, -1}, {SB_LINEDOWN, -1}, {SB_LINEDOWN, -1}}));
  platform::headless::MouseUp(At(bar_, 8, 228));
  Pump();
  EXPECT_EQ(Sent(), (Codes{{SB_ENDSCROLL, -1}}));
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 5);
  platform::headless::Advance(1000);
  EXPECT_TRUE(Sent().empty()) << "the repeat stops with the release";
}

TEST_F(ScrollBarTest, DraggingTheThumbTracksThePositionAndEndsWithThumbPosition) {
  // The thumb is 50 long; 150 pixels of travel stand for positions 0 .. 75.
  platform::headless::MouseDown(At(bar_, 8, 30));
  platform::headless::MouseMove(At(bar_, 8, 90));  // 60 pixels: position 30
  Pump();
  // The pointer is far below the bar, yet the drag goes on. 470 pixels from the press would be
  // position 235, which is cut to 75.
  platform::headless::MouseMove(At(bar_, 8, 500));  // past the end: 75
  Pump();
  SCROLLINFO si;
  // The tracking position is asked for while the button is still down, before the drag moves back.
  si.fMask = SIF_TRACKPOS;
  ASSERT_TRUE(GetScrollInfo(bar_, SB_CTL, &si));
  EXPECT_EQ(si.nTrackPos, 75);
  // Travel counts from the press at y = 30 and not from the last move, so coming back from past
  // the end gives (60 - 30) / 2 = 15.
  platform::headless::MouseMove(At(bar_, 8, 60));  // 30 pixels: 15
  platform::headless::MouseUp(At(bar_, 8, 60));
  Pump();
  EXPECT_EQ(Sent(), (Codes{{SB_THUMBTRACK, 30}, {SB_THUMBTRACK, 75}, {SB_THUMBTRACK, 15}, {SB_THUMBPOSITION, 15}, {SB_ENDSCROLL, -1}}));
  EXPECT_EQ(GetScrollPos(bar_, SB_CTL), 15);
}

TEST_F(ScrollBarTest, KeysOfAFocusedBarSendTheRemainingCodes) {
  SetFocus(bar_);
  const std::vector<std::pair<int, UINT>> keys{{VK_HOME, SB_TOP},       {VK_END, SB_BOTTOM},    {VK_PRIOR, SB_PAGEUP},
                                               {VK_NEXT, SB_PAGEDOWN}, {VK_UP, SB_LINEUP},     {VK_DOWN, SB_LINEDOWN}};
  for (const auto& [vk, code] : keys) {
    Key(vk);
    EXPECT_EQ(Sent(), (Codes{{code, -1}, {SB_ENDSCROLL, -1}})) << vk;
  }
}

TEST_F(ScrollBarTest, ScrollInfoMasksClampingAndTheHorizontalKind) {
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = 500;
  // The return value is the position after limiting, not the 500 asked for.
  EXPECT_EQ(SetScrollInfo(bar_, SB_CTL, &si, FALSE), 75);
  // Zeroed so that the check on nPos means something: the bar is at 75, and a member filled in
  // spite of the mask would show that.
  si = SCROLLINFO{};
  si.fMask = SIF_PAGE;
  ASSERT_TRUE(GetScrollInfo(bar_, SB_CTL, &si));
  EXPECT_EQ(si.nPage, 25u);
  EXPECT_EQ(si.nPos, 0) << "only the masked member is filled";
  // Unlike SetScrollInfo above, this returns the previous position.
  EXPECT_EQ(SetScrollPos(bar_, SB_CTL, 3, TRUE), 75);
  EXPECT_FALSE(GetScrollInfo(parent_, SB_CTL, &si)) << "not a scroll bar";
  EXPECT_FALSE(GetScrollInfo(parent_, SB_VERT, &si)) << "no bar of its own";

  HWND h = Child(WC_SCROLLBAR, nullptr, SBS_HORZ | SBS_BOTTOMALIGN, 0, 100, 200, 50, 5);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYHSCROLL)) << "aligned to the bottom at the system height";
  SetScrollRange(h, SB_CTL, 0, 10, TRUE);
  Click(h, 195, 5);
  // Stops the test here if nothing was sent, since front() on an empty list is undefined.
  ASSERT_FALSE(P().Of(WM_HSCROLL).empty());
  EXPECT_EQ(P().Of(WM_HSCROLL).front().code, SB_LINERIGHT);
  Snapshot("scrollbars");
}

TEST_F(ScrollBarTest, AZeroSizedBarShowsNothingAndTakesNoClicks) {
  HWND z = Child(WC_SCROLLBAR, nullptr, SBS_HORZ, 10, 10, 0, 0, 6);
  SetScrollRange(z, SB_CTL, 0, 100, TRUE);
  Pump();
  // The point is the bar's own origin, so the parent is found there because the bar has no area.
  EXPECT_EQ(WindowFromPoint(At(parent_, 10, 10)), parent_);
  EXPECT_EQ(platform::window::VisibleClientRegion(z).IsEmpty(), true);
}

}  // namespace
