// The selection side of the keys: Shift ranges from a fixed start, Control moving the focus alone,
// Space adding or toggling, the host told after every key, the tip hidden by every key and the
// note editors following the current item in the detail rows.
#include <algorithm>
#include <set>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/timer.h"
#include "tests/input/keyboard/keyboard_fixture.h"

namespace mosaro::test {
namespace {

constexpr DWORD kTextList = SHOW_NAME;
constexpr DWORD kDetail = SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS;

class SelectionKeys : public KeyboardFixture {};

TEST_F(SelectionKeys, ShiftDownExtendsARangeFromItsStartAndAPlainDownClosesIt) {
  Layout(1, 1, kTextList, 20, 400, 300);
  Place(4, 4);
  Select({4});
  for (LONG last : {5, 6, 7}) {
    Press(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(ctrl->m_iFocus, last);
    EXPECT_EQ(ctrl->m_iCurItem, last);
    EXPECT_EQ(ctrl->m_iRangeStart, 4);
  }
  EXPECT_EQ(Selected(), (std::set<LONG>{4, 5, 6, 7}));
  Press(VK_UP, {VK_SHIFT});
  EXPECT_EQ(Selected(), (std::set<LONG>{4, 5, 6})) << "the range shrinks back towards its start";
  Press(VK_DOWN);
  Press(VK_DOWN);
  EXPECT_EQ(Selected(), (std::set<LONG>{8}));
  EXPECT_EQ(ctrl->m_iRangeStart, -1);
}

// Every navigation key with each modifier, from item 12 of a 5 x 5 grid showing rows 1 to 4: plain
// selects only the target, Shift the range from the old current item, Control moves the focus only.
TEST_F(SelectionKeys, EachNavigationKeyWithEachModifier) {
  Layout(1, 1, SHOW_THUMBS | SHOW_NAME, 23, 400, 300);
  struct Key {
    const char* name;
    int vk;
    LONG target;
  };
  const Key keys[] = {{"Left", VK_LEFT, 11},       {"Right", VK_RIGHT, 13},    {"Up", VK_UP, 7},
                      {"Down", VK_DOWN, 17},       {"Page Up", VK_PRIOR, 0},   {"Page Down", VK_NEXT, 22},
                      {"Home", VK_HOME, 0},        {"End", VK_END, 22}};
  enum class Mod { None, Shift, Control };
  for (const Key& k : keys) {
    for (Mod mod : {Mod::None, Mod::Shift, Mod::Control}) {
      const char* modName = mod == Mod::None ? "plain" : mod == Mod::Shift ? "Shift" : "Control";
      ctrl->SelItemRange(FALSE, 0, ctrl->m_iCount - 1);
      ctrl->m_iFirstRow = 1;
      Paint();
      Place(12, 12);
      Select({12});
      if (mod == Mod::None) Press(k.vk);
      if (mod == Mod::Shift) Press(k.vk, {VK_SHIFT});
      if (mod == Mod::Control) Press(k.vk, {VK_CONTROL});
      EXPECT_EQ(ctrl->m_iFocus, k.target) << k.name << " " << modName;
      std::set<LONG> want;
      if (mod == Mod::None) want = {k.target};
      if (mod == Mod::Control) want = {12};
      if (mod == Mod::Shift)
        for (LONG p = std::min<LONG>(12, k.target); p <= std::max<LONG>(12, k.target); ++p) want.insert(p);
      EXPECT_EQ(Selected(), want) << k.name << " " << modName;
      EXPECT_EQ(ctrl->m_iCurItem, mod == Mod::Control ? 12 : k.target) << k.name << " " << modName;
      EXPECT_EQ(ctrl->m_iRangeStart, mod == Mod::Shift ? 12 : -1) << k.name << " " << modName;
    }
  }
}

TEST_F(SelectionKeys, ShiftExtendsAcrossTheGridInPositionOrder) {
  Layout(1, 1, SHOW_THUMBS | SHOW_NAME, 23, 400, 300);  // five items a row
  Place(3, 3);
  Select({3});
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(Selected(), (std::set<LONG>{3, 4, 5, 6, 7, 8}));
  Press(VK_END, {VK_SHIFT});
  EXPECT_EQ(Selected().size(), 20u) << "3 to 22";
  Press(VK_HOME, {VK_SHIFT});
  EXPECT_EQ(Selected(), (std::set<LONG>{0, 1, 2, 3}));
}

TEST_F(SelectionKeys, ControlMovesTheFocusAloneAndControlSpaceTogglesTheItemUnderIt) {
  Layout(1, 1, kTextList, 20, 400, 300);
  Place(4, 4);
  Select({4});
  Press(VK_DOWN, {VK_CONTROL});
  Press(VK_DOWN, {VK_CONTROL});
  EXPECT_EQ(ctrl->m_iFocus, 6);
  EXPECT_EQ(ctrl->m_iCurItem, 4) << "the current item stays";
  EXPECT_EQ(Selected(), (std::set<LONG>{4}));

  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Selected(), (std::set<LONG>{4, 6}));
  EXPECT_EQ(ctrl->m_iCurItem, 6);
  EXPECT_EQ(ctrl->m_iRangeStart, 4) << "the range start takes the item current before";
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(Selected(), (std::set<LONG>{4})) << "toggled off again";

  // Shift and Control together: Control wins, the selection stays.
  Press(VK_DOWN, {VK_SHIFT, VK_CONTROL});
  EXPECT_EQ(ctrl->m_iFocus, 7);
  EXPECT_EQ(Selected(), (std::set<LONG>{4}));
}

TEST_F(SelectionKeys, SpaceAddsTheFocusItemAndAShiftMoveThenExtendsFromTheOldCurrentItem) {
  Layout(1, 1, kTextList, 20, 400, 300);
  Place(2, 2);
  Select({2});
  Press(VK_DOWN, {VK_CONTROL});
  Press(VK_DOWN, {VK_CONTROL});
  Press(VK_SPACE);
  Press(VK_SPACE);
  EXPECT_EQ(Selected(), (std::set<LONG>{2, 4})) << "Space without Control only adds";
  Press(VK_DOWN, {VK_SHIFT});
  EXPECT_EQ(Selected(), (std::set<LONG>{2, 3, 4, 5}));
}

// A host word other than 0 and 1 reads as selected; Control+Space must still clear it.
TEST_F(SelectionKeys, ControlSpaceClearsAnyNonzeroHostWord) {
  Layout(1, 1, kTextList, 5, 400, 300);
  host.Entry(kIdBase + 2)->bSelected = 2;
  Place(2, 2);
  Press(VK_SPACE, {VK_CONTROL});
  EXPECT_EQ(host.Entry(kIdBase + 2)->bSelected, 0u);
}

TEST_F(SelectionKeys, EveryKeyButDeleteTellsTheHostOnce) {
  Layout(1, 1, kTextList, 20, 400, 300);
  struct Case {
    const char* name;
    int vk;
    std::size_t calls;
  };
  const Case cases[] = {
      {"Enter", VK_RETURN, 1},  {"F2", VK_F2, 1},    {"Escape", VK_ESCAPE, 1}, {"Space", VK_SPACE, 1},
      {"Tab", VK_TAB, 1},       {"Delete", VK_DELETE, 0},
      // a move selects the new item (one notice) and the key ends with another
      {"Down", VK_DOWN, 2},     {"Up on item 0", VK_UP, 1},
  };
  for (const Case& c : cases) {
    Place(c.vk == VK_UP ? 0 : 5, 5);
    host.ClearCalls();
    Press(c.vk);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), c.calls) << c.name;
  }
  ctrl->SelItemRange(FALSE, 0, ctrl->m_iCount - 1);
  Place(5, 5);
  Select({5});
  Press(VK_RETURN);
  EXPECT_EQ(ctrl->m_iFocus, 5);
  EXPECT_EQ(Selected(), (std::set<LONG>{5})) << "an unhandled key changes nothing";
}

TEST_F(SelectionKeys, AKeyHidesTheTipAndStopsItsTimer) {
  Layout(1, 1, kTextList, 20, 400, 300);
  HWND tip = ctrl->m_wndTip.GetSafeHwnd();
  ASSERT_TRUE(tip);
  SetWindowPos(tip, HWND(), 10, 10, 40, 20, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(tip, SW_SHOWNA);
  SetCapture(hwnd);
  ctrl->m_bTipShow = TRUE;
  ctrl->SetTimer(ctrl->m_nTipTimer, 5000, nullptr);
  const std::size_t timers = platform::LiveTimerCount();
  Press(VK_F2);
  EXPECT_FALSE(IsWindowVisible(tip));
  EXPECT_FALSE(ctrl->m_bTipShow);
  EXPECT_NE(GetCapture(), hwnd);
  EXPECT_EQ(platform::LiveTimerCount(), timers - 1);
}

TEST_F(SelectionKeys, TheNoteEditorsFollowTheCurrentItemInTheDetailRows) {
  Layout(4, 1, kDetail, 12, 400, 300);
  Place(1, 1);
  Press(VK_DOWN);
  HWND comment = ctrl->m_wndComment.GetSafeHwnd();
  HWND keywords = ctrl->m_wndKeywords.GetSafeHwnd();
  ASSERT_TRUE(IsWindowVisible(comment));
  ASSERT_TRUE(IsWindowVisible(keywords));
  RECT want, got;
  ctrl->SetCommentsRect(2, FALSE, &want);
  GetWindowRect(comment, &got);
  MapWindowPoints(HWND(), hwnd, reinterpret_cast<POINT*>(&got), 2);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.bottom, want.bottom);

  // A Control move leaves the current item, and the editors, where they are.
  Press(VK_DOWN, {VK_CONTROL});
  RECT again;
  GetWindowRect(comment, &again);
  MapWindowPoints(HWND(), hwnd, reinterpret_cast<POINT*>(&again), 2);
  EXPECT_EQ(again.top, got.top);

  // Without the annotation field the comment editor hides; the keyword list stays.
  ctrl->m_dwShowFlags = kDetail & ~SHOW_ANNOTATION;
  Press(VK_DOWN);
  EXPECT_FALSE(IsWindowVisible(comment));
  EXPECT_TRUE(IsWindowVisible(keywords));
}

// After the focus went elsewhere (Tab to the host's own windows), a click brings the keys back.
TEST_F(SelectionKeys, AClickGivesTheControlTheKeyboardFocusAgain) {
  Layout(1, 1, kTextList, 20, 400, 300);
  for (const platform::MouseButton button :
       {platform::MouseButton::Left, platform::MouseButton::Right}) {
    ::SetFocus(site);
    platform::headless::PumpMessages();
    ASSERT_EQ(::GetFocus(), site);
    RECT cell;
    ctrl->ItemRect(3, &cell);
    platform::headless::Click(platform::headless::At(hwnd, cell.left + 5, cell.top + 5), button);
    platform::headless::PumpMessages();
    EXPECT_EQ(::GetFocus(), hwnd);
    platform::headless::Advance(1000);  // no double click
  }
  ASSERT_EQ(ctrl->m_iCurItem, 3);
  Press(VK_DOWN);
  EXPECT_EQ(ctrl->m_iCurItem, 4);
}

TEST_F(SelectionKeys, TheNoteEditorsStayHiddenOutsideTheDetailRows) {
  Layout(3, 1, kDetail, 12, 400, 300);
  Place(1, 1);
  Press(VK_DOWN);
  EXPECT_FALSE(IsWindowVisible(ctrl->m_wndComment.GetSafeHwnd()));
  EXPECT_FALSE(IsWindowVisible(ctrl->m_wndKeywords.GetSafeHwnd()));
}

}  // namespace
}  // namespace mosaro::test
