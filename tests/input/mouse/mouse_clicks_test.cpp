// Presses and releases on the view: the selection rules of each modifier, the deferral of a press
// on a selected item to its release, the focus repaint, the right button's context menu, the
// double click and click-to-rename.
#include <gtest/gtest.h>

#include <memory>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/input/mouse/mouse_fixture.h"

namespace mosaro::test {
namespace {

constexpr LONG kEmpty = -1;  // a press on a point of the view that holds no item

class MouseClicks : public MouseFixture {
 protected:
  // Tables can name a miss as a position: kEmpty has no cell, so it has to be turned into a point
  // before CellCenter is asked for one.
  POINT Target(LONG pos) { return pos == kEmpty ? EmptyPoint() : CellCenter(pos); }
};

// Selection is expected twice, because a press on a selected item may leave everything as it is
// and act only at the release. Notices are counted per message for the same reason: a deferred
// press expects 0, and the release then carries them.
struct ClickCase {
  const char* name;
  std::set<LONG> before;
  LONG current;  // current item (and focus) before the press
  LONG target;
  UINT mods;     // MK_SHIFT, MK_CONTROL
  std::set<LONG> afterDown;
  std::set<LONG> afterUp;
  LONG curAfter;
  LONG focusAfter;
  bool deferred;
  std::size_t downNotes;  // SelectionChanged calls of the press
  std::size_t upNotes;    // and of the release
};

// The rows run on one control, so each one sets its own selection and current item first. Plain on
// item 2 of {1, 2, 4} shows the deferral: the press keeps all three, sets m_bDeferSel and sends no
// notice, then the release leaves {2} with two notices. Shift from 1 to 4 is immediate: {1, 2, 3,
// 4} at the press, focus on 4, current item still 1, so a later Shift click would measure from 1
// again.
TEST_F(MouseClicks, LeftPressAndReleaseByModifiers) {
  const ClickCase cases[] = {
      {"plain on an unselected item", {1, 2}, 1, 3, 0, {3}, {3}, 3, 3, false, 2, 1},
      {"plain on an item of a selection waits for the release", {1, 2, 4}, 1, 2, 0, {1, 2, 4}, {2}, 2, 2, true, 0, 2},
      {"shift selects from the current item, which stays", {1}, 1, 4, MK_SHIFT, {1, 2, 3, 4}, {1, 2, 3, 4}, 1, 4, false, 2, 1},
      {"shift backwards", {4}, 4, 2, MK_SHIFT, {2, 3, 4}, {2, 3, 4}, 4, 2, false, 2, 1},
      {"shift on a selected item applies at the release", {1, 2, 3}, 1, 3, MK_SHIFT, {1, 2, 3}, {1, 2, 3}, 1, 3, true, 0, 2},
      {"control adds an unselected item", {1}, 1, 3, MK_CONTROL, {1, 3}, {1, 3}, 3, 3, false, 1, 1},
      {"control removes a selected item at the release", {1, 3}, 3, 1, MK_CONTROL, {1, 3}, {3}, 1, 1, true, 0, 1},
      {"shift and control toggle as control does", {1}, 1, 3, MK_SHIFT | MK_CONTROL, {1, 3}, {1, 3}, 3, 3, false, 1, 1},
      {"plain on empty space deselects everything", {1, 2}, 2, kEmpty, 0, {}, {}, -1, -1, false, 2, 1},
      {"control on empty space changes nothing", {1, 2}, 2, kEmpty, MK_CONTROL, {1, 2}, {1, 2}, -1, -1, false, 1, 1},
      {"shift on empty space selects from 0 to the current item", {2}, 2, kEmpty, MK_SHIFT, {0, 1, 2}, {0, 1, 2}, 2, -1, false, 2, 1},
      {"shift with no current item selects from 0", {2}, -1, 3, MK_SHIFT, {0, 1, 2, 3}, {0, 1, 2, 3}, -1, 3, false, 2, 1},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.before);
    SetCurrent(c.current);
    // Anything recorded while the row was set up would otherwise be added to downNotes.
    host.ClearCalls();
    const POINT p = Target(c.target);
    // The mouse messages carry the buttons held at that moment, so MK_LBUTTON goes with the press
    // and is absent from the release below.
    Send(WM_LBUTTONDOWN, MK_LBUTTON | c.mods, p);
    EXPECT_EQ(Selected(), c.afterDown);
    EXPECT_EQ(ctrl->m_bDeferSel, c.deferred ? TRUE : FALSE);
    EXPECT_EQ(ctrl->m_iFocus, c.focusAfter);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), c.downNotes);
    EXPECT_EQ(ctrl->m_bBtnDown, TRUE);
    // Cleared between the two messages so that upNotes counts the release alone.
    host.ClearCalls();
    Send(WM_LBUTTONUP, c.mods, p);
    EXPECT_EQ(Selected(), c.afterUp);
    EXPECT_EQ(ctrl->m_iCurItem, c.curAfter);
    EXPECT_EQ(ctrl->m_iFocus, c.focusAfter);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), c.upNotes);
    // The count is checked against the set because a range may cover items already selected: Shift
    // from {1} to item 4 must give 4, not 5.
    EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, static_cast<LONG>(c.afterUp.size())) << "running count";
    Send(WM_MOUSEMOVE, 0, p);  // no button: idle again
  }
}

// Control on item 3 stores the old current item 1 as the range start and makes 3 current. The
// plain press on 4 then resets the start to -1, while m_iPrevFocus takes 3, the focus it left.
TEST_F(MouseClicks, PlainClickForgetsTheRangeStartAndControlKeepsIt) {
  SetCurrent(1);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, CellCenter(3));
  EXPECT_EQ(ctrl->m_iRangeStart, 1) << "the previous current item";
  Send(WM_LBUTTONUP, MK_CONTROL, CellCenter(3));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCenter(4));
  EXPECT_EQ(ctrl->m_iRangeStart, -1);
  EXPECT_EQ(ctrl->m_iPrevFocus, 3);
}

// Control is used so that item 1 stays selected: the only thing that changes for it is the focus,
// and its label must still be repainted. The pending update area is emptied just before the press,
// so whatever it holds afterwards comes from the press.
TEST_F(MouseClicks, PressRepaintsTheTextOfTheOldAndNewFocusOnly) {
  SetCurrent(1);
  Select({1});
  ::ValidateRect(hwnd, nullptr);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, CellCenter(4));
  RECT old, now, other, otherCell;
  ctrl->ItemLabelRect(1, &old);
  ctrl->ItemLabelRect(4, &now);
  ctrl->ItemLabelRect(2, &other);
  ctrl->ItemRect(4, &otherCell);
  EXPECT_TRUE(PendingCovers(old));
  EXPECT_TRUE(PendingCovers(now));
  EXPECT_FALSE(PendingTouches(other)) << "an item whose focus and selection stay";
  EXPECT_FALSE(PendingCovers(otherCell)) << "the thumbnail part of the new focus stays";
}

// A plain press on an unselected item normally gives two notices; here, with no rows to hit, only
// the closing one remains.
TEST_F(MouseClicks, PressWithNoGridChangesNothingButTellsTheHost) {
  Select({1});
  SetCurrent(1);
  ctrl->m_iRows = 0;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCenter(3));
  EXPECT_EQ(Selected(), (std::set<LONG>{1}));
  EXPECT_EQ(ctrl->m_iCurItem, 1);
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u);
}

// Buffer and length are written directly rather than typed, so no character has started the reset
// timer and only the press can empty them. Both are checked because they have to agree.
TEST_F(MouseClicks, PressEmptiesTheTypeAheadBuffer) {
  ctrl->m_iSearchLen = 3;
  std::snprintf(ctrl->m_szSearch, sizeof ctrl->m_szSearch, "img");
  Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCenter(2));
  EXPECT_EQ(ctrl->m_iSearchLen, 0);
  EXPECT_EQ(ctrl->m_szSearch[0], 0);
}

// The expected flags follow the state after the press: several is 1 when more than one item is
// selected, overItem is 1 when the point lies on an item, selected or not.
struct RightCase {
  const char* name;
  std::set<LONG> before;
  LONG target;
  std::set<LONG> after;
  LONG several;  // ShowContextMenu's first two arguments
  LONG overItem;
};

// A right press on an unselected item replaces a single selection but not a multiple one: {1}
// becomes {3}, while {1, 2} stays and the menu is told that several are selected.
TEST_F(MouseClicks, RightPressAndReleaseAskForTheContextMenu) {
  const RightCase cases[] = {
      {"unselected item in a multiple selection keeps it", {1, 2}, 3, {1, 2}, 1, 1},
      {"unselected item with one selected selects it", {1}, 3, {3}, 0, 1},
      {"selected item keeps the selection", {1}, 1, {1}, 0, 1},
      {"item of a multiple selection", {1, 2}, 2, {1, 2}, 1, 1},
      {"empty space keeps one selected", {1}, kEmpty, {1}, 0, 0},
      {"empty space keeps several selected", {1, 4}, kEmpty, {1, 4}, 1, 0},
      {"nothing selected, empty space", {}, kEmpty, {}, 0, 0},
  };
  for (const RightCase& c : cases) {
    SCOPED_TRACE(c.name);
    Select(c.before);
    // The set is ordered, so this is the lowest selected item; an empty set has no first element
    // to read and gets -1.
    SetCurrent(c.before.empty() ? -1 : *c.before.begin());
    host.ClearCalls();
    const POINT p = Target(c.target);
    Send(WM_RBUTTONDOWN, MK_RBUTTON, p);
    Send(WM_RBUTTONUP, 0, p);
    EXPECT_EQ(Selected(), c.after);
    const auto menus = host.CallsOf(HostOp::ShowContextMenu);
    // Stops here on a wrong count, since menus[0] is read next.
    ASSERT_EQ(menus.size(), 1u);
    // Messages carry client coordinates, but the host is given the menu position in screen
    // coordinates.
    const POINT s = Screen(p);
    EXPECT_EQ(menus[0].args, (std::vector<LONG>{c.several, c.overItem, s.x, s.y}));
    Send(WM_MOUSEMOVE, 0, p);
  }
}

// Item 2 is already selected, the case in which a left press would wait for its release. If the
// right press left such a deferral behind, the stray left release would reduce {1, 2} to {2}.
TEST_F(MouseClicks, DeferredRightPressIsNotAppliedByALaterLeftRelease) {
  Select({1, 2});
  SetCurrent(1);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, CellCenter(2));
  Send(WM_RBUTTONUP, 0, CellCenter(2));
  Send(WM_LBUTTONUP, 0, CellCenter(2));  // a release whose press went elsewhere
  EXPECT_EQ(Selected(), (std::set<LONG>{1, 2}));
}

// The clicks land on the name, where a slow second click would start a rename, so this also shows
// that a double click does not.
TEST_F(MouseClicks, DoubleClickReportsOnceAndOpensNoEditor) {
  const POINT p = Screen(LabelCenter(2));
  platform::headless::Click(p);
  platform::headless::Click(p);
  Pump();
  EXPECT_EQ(host.CountOf(HostOp::ItemDoubleClicked), 1u);
  EXPECT_EQ(Selected(), (std::set<LONG>{2}));
  EXPECT_EQ(ctrl->m_bDblClk, TRUE);
  // Goes well past the double-click time + 10 ms at which a rename would open.
  platform::headless::Advance(::GetDoubleClickTime() + 100);
  EXPECT_FALSE(::IsWindowVisible(s_wndRename.GetSafeHwnd()));
}

TEST_F(MouseClicks, DoubleClickOnEmptySpaceStillReports) {
  const POINT p = Screen(EmptyPoint());
  platform::headless::Click(p);
  platform::headless::Click(p);
  Pump();
  EXPECT_EQ(host.CountOf(HostOp::ItemDoubleClicked), 1u);
}

// Windows sends WM_LBUTTONDBLCLK in place of the second button-down. The first release has already
// removed item 2; if the second pair toggled too, the result would be {1, 2} again.
TEST_F(MouseClicks, ControlDoubleClickOnASelectedItemTogglesItOnce) {
  Select({1, 2});
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, CellCenter(2));
  Send(WM_LBUTTONUP, MK_CONTROL, CellCenter(2));
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, CellCenter(2));
  Send(WM_LBUTTONUP, MK_CONTROL, CellCenter(2));
  EXPECT_EQ(Selected(), (std::set<LONG>{1}));
}

TEST_F(MouseClicks, SlowSecondClickOnTheNameOpensTheRenameEditor) {
  const UINT dbl = ::GetDoubleClickTime();
  const POINT p = Screen(LabelCenter(2));
  platform::headless::Click(p);
  Pump();
  // Longer than the double-click time, so the next click counts as a new single click.
  platform::headless::Advance(dbl + 50);
  platform::headless::Click(p);
  Pump();
  const HWND edit = s_wndRename.GetSafeHwnd();
  // The delay runs from the second click: 9 ms past the double-click time is still too early, and
  // the 1 ms step below reaches the limit exactly.
  platform::headless::Advance(dbl + 9);
  EXPECT_FALSE(::IsWindowVisible(edit)) << "not before the double-click time + 10 ms";
  platform::headless::Advance(1);
  ASSERT_TRUE(::IsWindowVisible(edit));
  char text[64] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "img02.jpg");
  EXPECT_EQ(s_wndRename.m_iEntryId, kIdBase + 2);
  EXPECT_EQ(::GetFocus(), edit);
  RECT er, label;
  ::GetWindowRect(edit, &er);
  ctrl->ItemLabelRect(2, &label);
  // The window rectangle is in screen coordinates and the label in client ones, so the corner is
  // converted before the comparison.
  POINT tl = {er.left, er.top};
  ::ScreenToClient(hwnd, &tl);
  EXPECT_EQ(tl.y, label.top) << "over the name line";
}

// The first click is the same each time, and the second fails one condition: the right item but
// not its name line, or the name line but with a key held.
TEST_F(MouseClicks, SecondClickOffTheNameLineOrWithAModifierOpensNothing) {
  const UINT dbl = ::GetDoubleClickTime();
  struct Case {
    const char* name;
    POINT second;
    UINT mods;
  };
  const Case cases[] = {
      {"on the thumbnail", CellCenter(2), 0},
      {"with shift", LabelCenter(2), MK_SHIFT},
      {"with control", LabelCenter(2), MK_CONTROL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(2));
    Send(WM_LBUTTONUP, 0, LabelCenter(2));
    Send(WM_LBUTTONDOWN, MK_LBUTTON | c.mods, c.second);
    Send(WM_LBUTTONUP, c.mods, c.second);
    platform::headless::Advance(dbl + 20);
    EXPECT_FALSE(::IsWindowVisible(s_wndRename.GetSafeHwnd()));
    // A click on empty space deselects item 2, so the next row does not begin as one more click on
    // the same item.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, EmptyPoint());
    Send(WM_LBUTTONUP, 0, EmptyPoint());
  }
}

// Messages sent directly are not paired into double clicks, so the two clicks need no wait between
// them. The fifth message presses another item before the rename delay has run out.
TEST_F(MouseClicks, NewPressKillsAnArmedRename) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(2));
  Send(WM_LBUTTONUP, 0, LabelCenter(2));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(2));
  Send(WM_LBUTTONUP, 0, LabelCenter(2));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(3));
  platform::headless::Advance(::GetDoubleClickTime() + 20);
  EXPECT_FALSE(::IsWindowVisible(s_wndRename.GetSafeHwnd()));
}

// The same four messages that arm a rename in the test above; only the drag flag differs.
TEST_F(MouseClicks, DragBetweenPressAndReleaseArmsNoRename) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(2));
  Send(WM_LBUTTONUP, 0, LabelCenter(2));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(2));
  ctrl->m_bDragged = TRUE;  // as a drag started during the press leaves it
  Send(WM_LBUTTONUP, 0, LabelCenter(2));
  platform::headless::Advance(::GetDoubleClickTime() + 20);
  EXPECT_FALSE(::IsWindowVisible(s_wndRename.GetSafeHwnd()));
}

// The first click goes to one control and the second to another, and together they count as a slow
// second click on the same item.
TEST_F(MouseClicks, LastClickedItemIsSharedByTheControlsOfTheModule) {
  // Both hosts number from kIdBase, so position 5 has the same entry id in each control; with
  // another base the two clicks would name different items. Declared before the control, host2
  // also outlives it if an assertion ends the test early.
  RecordingHost host2{{}, {.idBase = kIdBase}};
  host2.SetCompare(SortKey::EntryId);
  host2.SetDrawIdleStopAfter(-1);
  auto second = std::make_unique<CMosaroCtrl>();
  ASSERT_TRUE(second->CreateControlWindow(parent, RECT{0, 0, 400, 300}));
  host2.AddRef();
  second->m_pHost = &host2;
  second->LinkItemList();
  second->m_iBaseW = second->m_iTNW = 100;
  second->m_iBaseH = second->m_iTNH = 100;
  for (int i = 0; i < kItems; ++i) {
    const std::string path = "C:\\other\\pic" + std::to_string(i) + ".png";
    const LONG id = host2.AddEntry({.path = path, .flags = FE_RENAMABLE | FE_HASINFO});
    second->InsertThumbnail(id, host2.EntryArg(id));
  }
  second->InvalidateView(TRUE);
  Pump();
  // Without rows a press hits no item, and the clicks below would prove nothing.
  ASSERT_GT(second->m_iRows, 0);

  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(5));
  Send(WM_LBUTTONUP, 0, LabelCenter(5));
  RECT label;
  second->ItemLabelRect(5, &label);
  const LPARAM at = MAKELPARAM((label.left + label.right) / 2, label.top + 6);
  ::SendMessage(second->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessage(second->m_hWnd, WM_LBUTTONUP, 0, at);
  // Exactly the rename delay, counted from the click in the second control.
  platform::headless::Advance(::GetDoubleClickTime() + 10);
  EXPECT_TRUE(::IsWindowVisible(s_wndRename.GetSafeHwnd())) << "one click in the second control";
  EXPECT_EQ(s_wndRename.m_iEntryId, kIdBase + 5);
  // The module has one rename editor, so it must now be a child of the control that was clicked
  // last.
  EXPECT_EQ(::GetParent(s_wndRename.GetSafeHwnd()), second->m_hWnd);
  EXPECT_TRUE(host2.Violations().empty()) << host2.ViolationText();
  second->DestroyWindow();
  second.reset();
}

}  // namespace
}  // namespace mosaro::test
