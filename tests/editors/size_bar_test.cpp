// The size bar on an activated control: typing a percent and pressing Enter or Escape, leaving the
// edit, spin clicks and timer 5, the thumbnail box the percent gives for several base sizes, what
// the host is told, and the Font button.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "editors/size_bar.h"
#include "editors/size_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_container.h"

namespace mosaro::test {
namespace {

// Activates a control in a test container on the headless platform and works its size edit, spin
// and Font button with simulated keys, clicks and time. A percent is kept between 10 and 500 and
// scales the host's base size to the thumbnail box. Enter applies it at once, while leaving the
// edit or stepping the spin applies it after a delay on timer 5. Each fixture test calls Activate
// first; it reads the host's percent, then clears the recorded calls. The flag m_bSizeDone, set by
// Enter and Escape and cleared by an application, keeps spin steps from arming the timer.
class SizeBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // Counted before the site window exists, so the comparison in TearDown covers that window as
    // well as those of the control.
    startWindows_ = platform::window::LiveWindowCount();
    site_ = CreateSiteWindow(640, 480);
    ASSERT_TRUE(site_);
    container_ = std::make_unique<TestContainer>(site_);
    container_->SetRects({0, 0, 400, 300}, {0, 0, 400, 300});
    // With this base and 100 percent the box is 96 × 72, the starting point for most figures
    // below.
    host_.SetBaseCellSize(96, 72);
    host_.SetSizePercentAnswer(100);
    ctrl_ = std::make_unique<CMosaroCtrl>();
  }

  void TearDown() override {
    // The control goes first, while its container and site window still exist, then the container
    // and last the window. Live windows are counted after that and before the platform is reset.
    ctrl_.reset();
    container_.reset();
    if (IsWindow(site_)) DestroyWindow(site_);
    EXPECT_EQ(platform::window::LiveWindowCount(), startWindows_) << "windows left alive";
    platform::headless::Reset();
  }

  // Activates the control in the site, with or without a host; the host's percent is then read,
  // as the host's first display-mode switch does.
  void Activate(bool withHost = true) {
    container_->SetHost(withHost ? &host_ : nullptr);
    auto* obj = static_cast<IOleObject*>(ctrl_->GetInterface(IID_IOleObject));
    obj->SetClientSite(container_->ClientSite());
    // The client site has to be set before this call. A failed ASSERT leaves only Activate, not
    // the test that called it.
    ASSERT_EQ(obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container_->ClientSite(), 0, site_, nullptr), S_OK);
    ASSERT_TRUE(IsWindow(Edit()));
    ASSERT_TRUE(IsWindowVisible(Edit())) << "thumbnails are shown, so is the size bar";
    // Makes the control read the host's percent, so the edit shows 100 from here on. The calls
    // this causes are cleared below.
    ctrl_->SetDispMode(1);
    platform::headless::PumpMessages();
    host_.ClearCalls();
  }

  HWND Edit() const { return s_wndSizeEdit.GetSafeHwnd(); }
  HWND Spin() const { return ctrl_->m_wndSpin.GetSafeHwnd(); }

  std::string EditText() const {
    // GetWindowText stores at most 63 characters and a terminator. The zeroed array gives an empty
    // string for an empty edit.
    char text[64] = {};
    GetWindowText(Edit(), text, sizeof text);
    return text;
  }

  // The edit takes the focus, is emptied and gets the text typed. Typing stops at the edit's width
  // (it does not scroll), which three digits fit.
  void Type(const std::string& text) {
    // The focus comes first because typed characters go to the window that holds it.
    SetFocus(Edit());
    SetWindowText(Edit(), "");
    platform::headless::TypeText(text);
    platform::headless::PumpMessages();
  }
  // The edit takes the focus and holds the text, which may be longer than typing allows; Enter.
  void Enter(const char* text) {
    SetFocus(Edit());
    SetWindowText(Edit(), text);
    Press(VK_RETURN, '\r');
  }
  void Press(int vk, char ch) {
    platform::headless::KeyPress(vk, ch);
    platform::headless::PumpMessages();
  }
  // One click on the spin's upper (up) or lower (down) arrow.
  void ClickSpin(bool up) {
    RECT rc;
    GetClientRect(Spin(), &rc);
    // Half-way across the spin, two pixels below its top for the upper arrow or three above its
    // bottom edge for the lower.
    platform::headless::Click(platform::headless::At(Spin(), rc.right / 2, up ? 2 : rc.bottom - 3));
    platform::headless::PumpMessages();
  }
  void Wait(std::uint64_t ms) { platform::headless::Advance(ms); }

  // The percents sent with SetSizePercent since the last ClearCalls.
  std::vector<LONG> Sent() const {
    std::vector<LONG> out;
    for (const HostCall& c : host_.Calls())
      if (c.op == HostOp::SetSizePercent) out.push_back(c.args.at(0));
    return out;
  }

  // Declared before the container and the control, so it outlives both and can still take a call
  // while they are destroyed.
  RecordingHost host_;
  HWND site_;
  std::unique_ptr<TestContainer> container_;
  std::unique_ptr<CMosaroCtrl> ctrl_;
  std::size_t startWindows_ = 0;
};

TEST(SizeBarRules, LeadingNumberReadsAsAtolWithinThirtyOneCharacters) {
  // Leading blanks and a sign are accepted and reading stops at the first other character, so
  // "1,000" gives 1 and "%150" gives 0. A number too large for 32 bits stops at the nearest limit
  // instead of wrapping.
  const struct {
    const char* text;
    LONG number;
  } cases[] = {
      {"150", 150},
      {"  42 %", 42},
      {"+300", 300},
      {"-20", -20},
      {"150abc", 150},
      {"1,000", 1},
      {"abc", 0},
      {"", 0},
      {"%150", 0},
      {"99999999999999999999", INT32_MAX},
      {"-99999999999999999999", INT32_MIN},
      {"0000000000000000000000000000000125", 0},  // the digits after the 31st character do not count
      {"00000000000000000000000000000012", 1},     // 32 characters: the last digit is cut off
  };
  for (const auto& c : cases) EXPECT_EQ(LeadingNumber(c.text), c.number) << '"' << c.text << '"';
  // A null pointer reads as 0, the same as an empty text.
  EXPECT_EQ(LeadingNumber(nullptr), 0);
}

TEST(SizeBarRules, ThumbnailSideIsTheTruncatedShareOfTheBaseSize) {
  // The fraction is cut off, not rounded: 33% of 96 is 31.68 and gives 31. A percent of 500 times
  // INT32_MAX does not fit in 32 bits, so the product has to be worked out in a wider type before
  // the cap. A negative percent or base gives 0.
  const struct {
    LONG percent, base, side;
  } cases[] = {
      {150, 96, 144}, {150, 72, 108}, {33, 96, 31},   {33, 72, 23},    {100, 96, 96},
      {10, 96, 9},    {500, 72, 360}, {25, 0, 0},     {125, 64, 80},   {499, 99, 494},
      // Hostile host values stay within what a box can be.
      {500, INT32_MAX, MAX_THUMB_SIDE}, {INT32_MAX, INT32_MAX, MAX_THUMB_SIDE}, {150, -96, 0}, {-10, 96, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ScaleByPercent(c.percent, c.base), c.side) << c.percent << "% of " << c.base;
}

TEST_F(SizeBarTest, EnterAppliesTheTypedPercentWithinTheBounds) {
  Activate();
  // Text that reads as 0 or less is raised to 10, and "99999999999" first stops at INT32_MAX and
  // is then lowered to 500. For "120 %" the sides are 115.2 and 86.4, cut to 115 and 86.
  const struct {
    const char* typed;
    LONG applied;
    LONG tnw, tnh;  // base 96 × 72
  } cases[] = {
      {"9", 10, 9, 7},       {"10", 10, 9, 7},     {"500", 500, 480, 360}, {"501", 500, 480, 360},
      {"150", 150, 144, 108}, {"33", 33, 31, 23},  {"abc", 10, 9, 7},      {"", 10, 9, 7},
      {"-40", 10, 9, 7},     {"120 %", 120, 115, 86}, {"99999999999", 500, 480, 360},
  };
  for (const auto& c : cases) {
    host_.ClearCalls();
    // A nonzero start, so the 0 expected below proves that the application reset it.
    ctrl_->m_iDrawFrom = 7;
    Enter(c.typed);
    // The edit is rewritten with the percent in force, so a typed 501 shows as 500.
    EXPECT_EQ(EditText(), std::to_string(c.applied)) << c.typed;
    EXPECT_EQ(Sent(), std::vector<LONG>{c.applied}) << c.typed;
    EXPECT_EQ(ctrl_->m_iSizePercent, c.applied) << c.typed;
    EXPECT_EQ(ctrl_->m_iTNW, c.tnw) << c.typed;
    EXPECT_EQ(ctrl_->m_iTNH, c.tnh) << c.typed;
    EXPECT_EQ(ctrl_->m_iDrawFrom, 0) << "the view is drawn again from the first item";
    EXPECT_EQ(GetFocus(), ctrl_->m_hWnd) << "Enter hands the focus to the control";
    Wait(SIZE_AFTER_EDIT_MS);  // let the focus loss's application pass before the next case
  }
}

TEST_F(SizeBarTest, EnterAppliesAtOnceAndTheFocusLossAppliesAgainAfterAHundredMilliseconds) {
  Activate();
  Type("5");
  host_.ClearCalls();
  Press(VK_RETURN, '\r');
  EXPECT_EQ(EditText(), "10");
  EXPECT_EQ(Sent(), std::vector<LONG>{10});
  // Set by Enter and still set while the timer of the focus loss runs.
  EXPECT_TRUE(ctrl_->m_bSizeDone);
  EXPECT_EQ(host_.CountOf(HostOp::GetBaseCellWidth), 1u) << "the host metrics are read again";

  Wait(SIZE_AFTER_EDIT_MS - 1);
  EXPECT_EQ(Sent().size(), 1u);
  Wait(1);
  // Enter moved the focus to the control, and leaving the edit starts the delay as it would for
  // any other focus change. The same percent is therefore sent a second time.
  EXPECT_EQ(Sent(), (std::vector<LONG>{10, 10}));
  EXPECT_FALSE(ctrl_->m_bSizeDone) << "each application clears it";
  Wait(2000);
  EXPECT_EQ(Sent().size(), 2u) << "timer 5 was killed by its expiry";
}

TEST_F(SizeBarTest, EnterClosesTheNoteEditors) {
  Activate();
  // Mode 1 does not show these windows, so they are shown by hand. SW_SHOWNA does so without
  // activating them.
  for (HWND h : {ctrl_->m_wndComment.GetSafeHwnd(), ctrl_->m_wndKeywords.GetSafeHwnd()}) ShowWindow(h, SW_SHOWNA);
  Type("200");
  Press(VK_RETURN, '\r');
  EXPECT_FALSE(ctrl_->m_wndComment.IsWindowVisible());
  EXPECT_FALSE(ctrl_->m_wndKeywords.IsWindowVisible());
}

TEST_F(SizeBarTest, LeavingTheEditAppliesAHundredMillisecondsLater) {
  Activate();
  SetFocus(Edit());
  SetWindowText(Edit(), "1000");
  host_.ClearCalls();
  SetFocus(ctrl_->m_hWnd);
  platform::headless::PumpMessages();
  Wait(SIZE_AFTER_EDIT_MS - 1);
  EXPECT_TRUE(Sent().empty());
  // The text is brought within the bounds only when it is applied, so 1000 stays in view until the
  // delay has passed.
  EXPECT_EQ(EditText(), "1000");
  Wait(1);
  EXPECT_EQ(EditText(), "500");
  EXPECT_EQ(Sent(), std::vector<LONG>{500});
  EXPECT_EQ(ctrl_->m_iTNW, 480);
}

TEST_F(SizeBarTest, QuickSpinClicksApplyOnce800MillisecondsAfterTheLast) {
  Activate();
  ASSERT_EQ(EditText(), "100");
  // Five steps of 5 take 100 to 125. Each click comes 200 ms after the one before, well inside the
  // 800 ms delay, and starts that delay afresh.
  for (int i = 0; i < 5; ++i) {
    ClickSpin(true);
    Wait(200);
  }
  EXPECT_EQ(EditText(), "125") << "the spin writes each step into the edit";
  EXPECT_TRUE(Sent().empty());
  // The last pass of the loop already waited 200 ms after its click. Another 599 ms bring the
  // total to 799, one short of the delay, and the next millisecond fires the timer.
  Wait(SIZE_AFTER_SPIN_MS - 200 - 1);
  EXPECT_TRUE(Sent().empty());
  Wait(1);
  EXPECT_EQ(Sent(), std::vector<LONG>{125});
  EXPECT_EQ(ctrl_->m_iTNW, 120);
  EXPECT_EQ(ctrl_->m_iTNH, 90);
  Wait(2000);
  EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(SizeBarTest, HoldingTheSpinStepsByFiveThenByTenAndAppliesAfterTheLastStep) {
  Activate();
  RECT rc;
  GetClientRect(Spin(), &rc);
  const POINT up = platform::headless::At(Spin(), rc.right / 2, 2);
  auto value = [this] { return std::stoi(EditText()); };
  platform::headless::MouseDown(up);
  platform::headless::PumpMessages();
  EXPECT_EQ(value(), 105);
  // The button is held throughout. One 100 ms stretch is measured from 1050 ms and another from
  // 2150 ms, and each holds one step, so the difference is the size of a step before and after the
  // two-second mark.
  Wait(1050);
  const int early = value();
  Wait(100);
  EXPECT_EQ(value() - early, 5) << "steps of 5 in the first two seconds";
  Wait(1000);
  const int late = value();
  Wait(100);
  EXPECT_EQ(value() - late, 10) << "steps of 10 after two seconds";
  platform::headless::MouseUp(up);
  platform::headless::PumpMessages();
  // Read after the release, because the total depends on how many steps the hold produced; only
  // this value may be sent.
  const int held = value();
  EXPECT_TRUE(Sent().empty()) << "each step restarts the delay";
  Wait(SIZE_AFTER_SPIN_MS);
  EXPECT_EQ(Sent(), std::vector<LONG>{held});
}

TEST_F(SizeBarTest, SpinStopsAtTheBoundsOfItsRange) {
  Activate();
  // The spin steps from whatever the edit holds. From 495 the first click gives 500 and the second
  // changes nothing. From 12 a step down would give 7 and stops at 10.
  SetWindowText(Edit(), "495");
  ClickSpin(true);
  ClickSpin(true);
  EXPECT_EQ(EditText(), "500");
  SetWindowText(Edit(), "12");
  ClickSpin(false);
  EXPECT_EQ(EditText(), "10");
}

TEST_F(SizeBarTest, EscapeShowsTheHostsPercentAgainAndSendsNothing) {
  Activate();
  // Changed after activation, which read 100, so the 150 shown after Escape can only come from
  // asking the host again. The typed 300 is dropped.
  host_.SetSizePercentAnswer(150);
  Type("300");
  host_.ClearCalls();
  Press(VK_ESCAPE, 27);
  EXPECT_EQ(EditText(), "150");
  EXPECT_EQ(host_.CountOf(HostOp::GetSizePercent), 1u);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(ctrl_->m_iTNW, 144);
  EXPECT_EQ(ctrl_->m_iTNH, 108);
  EXPECT_TRUE(ctrl_->m_bSizeDone);
  EXPECT_EQ(GetFocus(), Edit()) << "Escape leaves the focus where it is";
  // Escape leaves no timer running, and the focus stays in the edit, so no later application is
  // started either.
  Wait(2000);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SizeBarTest, SpinStepsAfterEscapeDoNotArmTheTimerUntilTheNextApplication) {
  Activate();
  Type("100");
  Press(VK_ESCAPE, 27);
  host_.ClearCalls();
  // Escape has set m_bSizeDone. The step changes the text to 105, but while the flag is set it
  // starts no delay.
  ClickSpin(true);
  EXPECT_EQ(EditText(), "105") << "the step itself goes ahead";
  Wait(2000);
  EXPECT_TRUE(Sent().empty());

  // Leaving the edit still applies, and clears the flag, so the spin arms the timer again.
  SetFocus(ctrl_->m_hWnd);
  Wait(SIZE_AFTER_EDIT_MS);
  EXPECT_EQ(Sent(), std::vector<LONG>{105});
  ClickSpin(true);
  Wait(SIZE_AFTER_SPIN_MS);
  EXPECT_EQ(Sent(), (std::vector<LONG>{105, 110}));
}

TEST_F(SizeBarTest, EscapeCancelsAPendingSpinApplication) {
  Activate();
  SetFocus(Edit());
  // Starts the delay with 105 pending. Escape has to stop that timer as well as restore the 100,
  // or the timer would still send a percent later.
  ClickSpin(true);
  host_.ClearCalls();
  Press(VK_ESCAPE, 27);
  EXPECT_EQ(EditText(), "100");
  Wait(2 * SIZE_AFTER_SPIN_MS);
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SizeBarTest, ReadingTheHostsPercentRecomputesTheBoxWithoutRepainting) {
  Activate();
  const struct {
    LONG answer, used, tnw, tnh;
  } cases[] = {{150, 150, 144, 108}, {33, 33, 31, 23}, {10, 10, 9, 7}, {500, 500, 480, 360},
               {9, 10, 9, 7},        {501, 500, 480, 360}, {-3, 10, 9, 7}, {INT32_MAX, 500, 480, 360}};
  for (const auto& c : cases) {
    host_.SetSizePercentAnswer(c.answer);
    // Pending messages are handled first and the window is then validated, so an update area found
    // after the call could only come from ReadSizePercent.
    platform::headless::PumpMessages();
    ValidateRect(ctrl_->m_hWnd, nullptr);
    ctrl_->ReadSizePercent();
    EXPECT_EQ(ctrl_->m_iSizePercent, c.used) << c.answer;
    EXPECT_EQ(EditText(), std::to_string(c.used)) << c.answer;
    EXPECT_EQ(ctrl_->m_iTNW, c.tnw) << c.answer;
    EXPECT_EQ(ctrl_->m_iTNH, c.tnh) << c.answer;
    RECT dirty;
    EXPECT_FALSE(GetUpdateRect(ctrl_->m_hWnd, &dirty, FALSE)) << c.answer;
  }
  // A percent read from the host is not sent back, even where it had to be brought within the
  // bounds, such as 9 to 10 or 501 to 500.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SizeBarTest, ApplyingUsesTheBaseSizeTheHostGivesThen) {
  Activate();
  const struct {
    LONG baseW, baseH;
    const char* typed;
    LONG tnw, tnh;
  } cases[] = {{96, 72, "150", 144, 108}, {120, 90, "150", 180, 135}, {64, 64, "33", 21, 21}, {200, 150, "75", 150, 112}};
  for (const auto& c : cases) {
    // The base changes after activation and again in every case, so a base remembered from earlier
    // would give the wrong box. Here 33% of 64 is 21.12 and gives 21, and 75% of 150 is 112.5 and
    // gives 112.
    host_.SetBaseCellSize(c.baseW, c.baseH);
    Type(c.typed);
    Press(VK_RETURN, '\r');
    EXPECT_EQ(ctrl_->m_iBaseW, c.baseW);
    EXPECT_EQ(ctrl_->m_iTNW, c.tnw) << c.baseW << " at " << c.typed;
    EXPECT_EQ(ctrl_->m_iTNH, c.tnh) << c.baseH << " at " << c.typed;
    Wait(SIZE_AFTER_EDIT_MS);
  }
}

TEST_F(SizeBarTest, DetailModeKeepsAWidenedTextColumnEndingAtTheSizeBar) {
  Activate();
  ctrl_->m_lDispMode = 4;
  // A value of 0 means the column was not widened, and applying a new percent must leave it alone.
  // Any other value is worked out again from the new box width.
  ctrl_->m_iRZ = 0;
  Type("150");
  Press(VK_RETURN, '\r');
  EXPECT_EQ(ctrl_->m_iRZ, 0) << "an unwidened column stays so";
  ctrl_->m_iRZ = 30;
  Type("200");
  Press(VK_RETURN, '\r');
  ASSERT_GT(ctrl_->m_iSizeBarRight, 0);
  // At 200 percent of 96 the box is 192 wide, so the expected value is the bar's right edge less
  // m_iTTW less 194. The 30 set above does not survive.
  EXPECT_EQ(ctrl_->m_iRZ, ctrl_->m_iSizeBarRight - ctrl_->m_iTTW - ctrl_->m_iTNW - 2);
}

TEST_F(SizeBarTest, WithoutAHostThePercentIsStillAppliedAndKeptOnEscape) {
  Activate(false);
  ASSERT_EQ(ctrl_->m_pHost, nullptr);
  Type("250");
  Press(VK_RETURN, '\r');
  EXPECT_EQ(ctrl_->m_iSizePercent, 250);
  EXPECT_EQ(EditText(), "250");
  Type("80");
  Press(VK_ESCAPE, 27);
  // The typed 80 was not applied, so Escape puts back the 250 that Enter applied before.
  EXPECT_EQ(ctrl_->m_iSizePercent, 250) << "no host to ask: the percent in force stays";
  EXPECT_EQ(EditText(), "250");
  // The button's click message is sent to the control itself: the low word holds the button's id,
  // the high word the notification. With no host it must pass without a call.
  SendMessage(ctrl_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FONT_BUTTON, BN_CLICKED),
              static_cast<LPARAM>(ctrl_->m_wndFontButton.m_hWnd.v));
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(SizeBarTest, ClickingTheFontButtonTellsTheHost) {
  Activate();
  RECT rc;
  GetClientRect(ctrl_->m_wndFontButton.GetSafeHwnd(), &rc);
  platform::headless::Click(platform::headless::At(ctrl_->m_wndFontButton.GetSafeHwnd(), rc.right / 2, rc.bottom / 2));
  platform::headless::PumpMessages();
  EXPECT_EQ(host_.CountOf(HostOp::FontButtonClicked), 1u);
  // The click takes the real input path to the middle of the button and must not disturb the size
  // edit into applying its percent.
  EXPECT_TRUE(Sent().empty());
}

TEST_F(SizeBarTest, WithoutThumbnailsTheSizeBarIsHidden) {
  Activate();
  // The handles are taken before the flags change and used again afterwards, so the same three
  // windows must be hidden and then shown, not replaced by new ones.
  const HWND parts[] = {Edit(), Spin(), ctrl_->m_wndFontButton.GetSafeHwnd()};
  ctrl_->SetShowFlags(SHOW_NAME);
  for (HWND h : parts) EXPECT_FALSE(IsWindowVisible(h)) << GetDlgCtrlID(h);
  ctrl_->SetShowFlags(SHOW_NAME | SHOW_THUMBS);
  for (HWND h : parts) EXPECT_TRUE(IsWindowVisible(h)) << GetDlgCtrlID(h);
}

}  // namespace
}  // namespace mosaro::test
