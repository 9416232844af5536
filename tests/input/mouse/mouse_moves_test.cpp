// Mouse moves: the 5-pixel threshold that starts a drag of the selected files, the CF_HDROP block
// the drag offers, the hover tracking that times the name tip (timer 1 and its delays), and the
// timer dispatch by id.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "tests/input/mouse/mouse_fixture.h"

namespace mosaro::test {
namespace {

using platform::modal::DragRequest;
using platform::modal::ScopedAnswerer;

class MouseMoves : public MouseFixture {
 protected:
  // Drags end at once, cancelled; each drag's offered files are recorded.
  void RecordDrags() {
    // The handler captures this and writes to drags, so it must not outlive the fixture; answerer_
    // holds it for the length of one test.
    answerer_ = std::make_unique<ScopedAnswerer<DragRequest>>([this](const DragRequest& r) {
      drags.push_back(r.files);
      return DragRequest::Answer{};
    });
  }
  void MoveTo(POINT client) {
    platform::headless::MouseMove(Screen(client));
    Pump();
  }
  void Down(POINT client, platform::MouseButton b = platform::MouseButton::Left) {
    platform::headless::MouseMove(Screen(client));
    platform::headless::MouseDown(Screen(client), b);
    Pump();
  }
  void Up(POINT client, platform::MouseButton b = platform::MouseButton::Left) {
    platform::headless::MouseUp(Screen(client), b);
    Pump();
  }
  // Thumbnails drawn smaller than the host's base size, so the tip is tracked.
  void SmallThumbnails() {
    ctrl->m_iTNW = 50;
    ctrl->m_iTNH = 50;
    Relayout();
  }
  void FreshHover() {
    // -1 stands for empty space, so the previous hover gets -2, a value that is neither an item
    // nor empty space. The next move then counts as the first one and gets the long delay.
    ctrl->m_iHoverItem = -1;
    ctrl->m_iPrevHover = -2;
    ctrl->m_iTipDelay = 5000;
  }

  std::vector<std::vector<std::string>> drags;
  // Declared after drags and so destroyed before it, which keeps the vector alive as long as the
  // handler that fills it.
  std::unique_ptr<ScopedAnswerer<DragRequest>> answerer_;
};

TEST_F(MouseMoves, HeldButtonMustMoveMoreThanFivePixelsToDrag) {
  RecordDrags();
  struct Case {
    int dx, dy;
    bool drag;
  };
  // Each axis is compared by itself and 5 is still allowed. The move (5, 5) is about 7 pixels long
  // on the diagonal and starts no drag, while (6, 0) does.
  const Case cases[] = {{5, 5, false}, {-5, -5, false}, {5, -5, false}, {6, 0, true}, {0, 6, true}, {-6, 0, true},
                        {0, -6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    drags.clear();
    Select({2});
    const POINT p = CellCenter(2);
    Down(p);
    MoveTo({p.x + c.dx, p.y + c.dy});
    EXPECT_EQ(drags.size(), c.drag ? 1u : 0u);
    EXPECT_EQ(ctrl->m_bDragged, c.drag ? TRUE : FALSE);
    Up({p.x + c.dx, p.y + c.dy});
    MoveTo(p);
    platform::headless::Advance(::GetDoubleClickTime() + 1);  // the next press is no double click
  }
}

TEST_F(MouseMoves, DragOffersTheSelectedPathsInPositionOrder) {
  RecordDrags();
  Select({4, 1});
  host.ClearCalls();
  const POINT p = CellCenter(1);
  Down(p);
  // The press cannot yet tell a click from a drag, so the other selected item must stay until the
  // button is released or the threshold is crossed.
  EXPECT_EQ(Selected(), (std::set<LONG>{1, 4})) << "a press on a selected item waits";
  const POINT crossed = {p.x, p.y + 6};
  MoveTo(crossed);
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0], (std::vector<std::string>{"C:\\pics\\img01.jpg", "C:\\pics\\img04.jpg"}));
  EXPECT_EQ(host.CountOf(HostOp::BeginDragNotify), 1u);
  EXPECT_EQ(ctrl->m_bDragFromHere, TRUE);
  // The drag has taken over the press, so the release further down must not be handled as the end
  // of a click.
  EXPECT_EQ(ctrl->m_bBtnDown, FALSE);
  EXPECT_EQ(ctrl->m_hDropData, HGLOBAL()) << "the data source owns the block now";
  const HGLOBAL block = ctrl->m_dataSource.GetCachedGlobal(CF_HDROP);
  ASSERT_TRUE(block);
  // The 21 is the 20-byte DROPFILES header plus the zero that closes the list. Each path has 17
  // characters and its own terminating zero, which makes 18, so the block is 57 bytes.
  EXPECT_EQ(::GlobalSize(block), 21u + 18u + 18u);
  const auto content = platform::ReadDropFiles(HDROP(block.v));
  ASSERT_TRUE(content);
  EXPECT_EQ(content->pt.x, crossed.x) << "where the threshold was crossed, in client coordinates";
  EXPECT_EQ(content->pt.y, crossed.y);
  EXPECT_FALSE(content->nonClient);
  Up(crossed);
  EXPECT_EQ(Selected(), (std::set<LONG>{1, 4})) << "after a drag the selection stays whole";
}

TEST_F(MouseMoves, ControlPressOnASelectedItemThenADragDeselectsNothing) {
  RecordDrags();
  Select({1, 2});
  const POINT p = CellCenter(2);
  Send(WM_MOUSEMOVE, 0, p);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, p);
  // Control on a selected item would deselect it, but that is put off until the release, because
  // the same press may begin a drag of the whole selection.
  EXPECT_TRUE(ctrl->m_bDeferSel);
  platform::headless::MouseMove(Screen(p));
  platform::headless::MouseDown(Screen(p));  // the button really held, for the drag loop
  Send(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, {p.x + 6, p.y});
  ASSERT_EQ(drags.size(), 1u);
  // Without the drag, this release would carry out the postponed deselection of item 2.
  Send(WM_LBUTTONUP, MK_CONTROL, {p.x + 6, p.y});
  EXPECT_EQ(Selected(), (std::set<LONG>{1, 2}));
  platform::headless::MouseUp(Screen(p));
  Pump();
}

TEST_F(MouseMoves, PressOnEmptySpaceThenMoveDragsNothingButARightPressDragsTheSelection) {
  RecordDrags();
  Select({1, 3});
  host.ClearCalls();
  const POINT e = EmptyPoint();
  Down(e);
  // 20 pixels is well past the threshold, so the lack of a drag comes from the empty selection and
  // not from too short a move.
  MoveTo({e.x - 20, e.y});
  EXPECT_TRUE(drags.empty()) << "the left press deselected everything";
  EXPECT_EQ(host.CountOf(HostOp::BeginDragNotify), 0u);
  Up({e.x - 20, e.y});
  MoveTo(e);

  Select({1, 3});
  // A right press on empty space keeps the selection, so the same move now has two files to offer.
  Down(e, platform::MouseButton::Right);
  EXPECT_EQ(Selected(), (std::set<LONG>{1, 3}));
  MoveTo({e.x - 20, e.y});
  ASSERT_EQ(drags.size(), 1u);
  EXPECT_EQ(drags[0].size(), 2u);
  Up({e.x - 20, e.y}, platform::MouseButton::Right);
}

TEST_F(MouseMoves, TipDelayByTheHoveredPositions) {
  SmallThumbnails();
  constexpr LONG kE = -1;
  struct Case {
    const char* name;
    std::vector<LONG> path;
    LONG delay;
  };
  // The delay is 5000 until an item has been hovered, then 1500 for whatever follows, empty space
  // included. Position 0 has its own rows because it is a real item and must not be taken for
  // none.
  const Case cases[] = {
      {"first item", {0}, 5000},
      {"first item after position 3", {3}, 5000},
      {"empty space first", {kE}, 5000},
      {"from one item to another", {1, 2}, 1500},
      {"from position 0 to another item", {0, 1}, 1500},
      {"from an item to empty space", {2, kE}, 1500},
      {"from position 0 to empty space", {0, kE}, 1500},
      {"back on an item after empty space", {2, kE, 3}, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshHover();
    for (LONG pos : c.path) MoveTo(pos == kE ? EmptyPoint() : CellCenter(pos));
    EXPECT_EQ(ctrl->m_iHoverItem, c.path.back());
    EXPECT_EQ(ctrl->m_iTipDelay, c.delay);
  }
}

TEST_F(MouseMoves, TipMayShowWhenTimerOneExpires) {
  SmallThumbnails();
  MoveTo(CellCenter(1));
  // The tip position is kept in screen coordinates, while the cell centre is a client point.
  const POINT screen = Screen(CellCenter(1));
  EXPECT_EQ(ctrl->m_ptTip.x, screen.x);
  EXPECT_EQ(ctrl->m_ptTip.y, screen.y);
  EXPECT_FALSE(ctrl->m_bTipShow);
  // Stops one millisecond short of the 5000 delay, so the next step shows the exact moment of
  // expiry.
  platform::headless::Advance(4999);
  EXPECT_FALSE(ctrl->m_bTipShow);
  platform::headless::Advance(1);
  EXPECT_TRUE(ctrl->m_bTipShow);
  EXPECT_EQ(ctrl->m_pTipItem, ctrl->m_ItemList.GetItem(1));
  MoveTo({CellCenter(1).x + 1, CellCenter(1).y});
  EXPECT_TRUE(ctrl->m_bTipShow) << "a move on the same item keeps it";
  MoveTo(CellCenter(2));
  EXPECT_FALSE(ctrl->m_bTipShow) << "a new item waits again";
  // The shorter wait applies now because the mouse came from another item.
  platform::headless::Advance(1500);
  EXPECT_TRUE(ctrl->m_bTipShow);
}

TEST_F(MouseMoves, NoTipWhereItsConditionsFail) {
  SmallThumbnails();
  struct Case {
    const char* name;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"another window holds the mouse", [&] { ::SetCapture(parent); }},
      {"the control lacks the keyboard focus", [&] { ::SetFocus(parent); }},
      {"no thumbnail width", [&] { host.Info(kIdBase + 1)->wThumbWidth = 0; }},
      {"no image record", [&] { host.SetInfoFound(kIdBase + 1, false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshHover();
    // The mouse still rests on item 1 from the case before. Going over empty space first makes the
    // next move a new hover that starts the timer.
    MoveTo(EmptyPoint());
    MoveTo(CellCenter(1));
    // The condition is broken after the hover has begun, so the timer is already running and the
    // check when it expires is what must refuse the tip.
    c.arrange();
    platform::headless::Advance(5000);
    EXPECT_FALSE(ctrl->m_bTipShow);
    ::ReleaseCapture();
    ::SetFocus(hwnd);
    // Puts back the width that SetUp gave the entries, so that the next case fails by its own
    // condition alone.
    host.Info(kIdBase + 1)->wThumbWidth = 40;
    host.SetInfoFound(kIdBase + 1, true);
    Pump();
  }
}

TEST_F(MouseMoves, HoverIsTrackedOnlyForSmallThumbnailsOrTheTextList) {
  ASSERT_EQ(ctrl->m_iTNW, ctrl->m_iBaseW);
  MoveTo(CellCenter(2));
  EXPECT_EQ(ctrl->m_iHoverItem, -1) << "thumbnails at their base size need no tip";
  platform::headless::Advance(6000);
  EXPECT_FALSE(ctrl->m_bTipShow);

  // Without SHOW_THUMBS the view is the text list. The flag is expected right after the move, with
  // no Advance in between.
  Modes(1, 1, SHOW_NAME);
  Relayout();
  MoveTo(CellCenter(2));
  EXPECT_EQ(ctrl->m_iHoverItem, 2);
  EXPECT_TRUE(ctrl->m_bTipShow) << "the text list's tip follows at once";
}

TEST_F(MouseMoves, PressOrAHeldButtonStopsTheTipTimer) {
  SmallThumbnails();
  MoveTo(CellCenter(1));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, CellCenter(1));
  Send(WM_LBUTTONUP, 0, CellCenter(1));
  platform::headless::Advance(6000);
  EXPECT_FALSE(ctrl->m_bTipShow) << "the press killed timer 1";

  MoveTo(CellCenter(3));
  // The flag alone claims a held button. The hover still moves on to item 4, but the timer started
  // over item 3 must not bring up a tip.
  Send(WM_MOUSEMOVE, MK_LBUTTON, CellCenter(4));  // held, but not pressed on the view
  EXPECT_EQ(ctrl->m_iHoverItem, 4);
  platform::headless::Advance(6000);
  EXPECT_FALSE(ctrl->m_bTipShow);
}

TEST_F(MouseMoves, TimerMessagesByTheirIds) {
  SmallThumbnails();
  MoveTo(LabelCenter(2));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LabelCenter(2));
  Send(WM_LBUTTONUP, 0, LabelCenter(2));
  // Timer 4 is sent by hand below, so the click point it works from is set by hand too, on the
  // name line of item 2.
  ctrl->m_ptRenameClick = LabelCenter(2);
  ::ValidateRect(hwnd, nullptr);
  host.ClearCalls();
  RECT client;
  ::GetClientRect(hwnd, &client);

  ::SendMessage(hwnd, WM_TIMER, 77, 0);
  EXPECT_TRUE(host.Calls().empty()) << "an unknown id is ignored";
  EXPECT_FALSE(PendingTouches(client));

  ::SendMessage(hwnd, WM_TIMER, 1, 0);
  EXPECT_TRUE(ctrl->m_bTipShow) << "timer 1: the tip may show";

  ::SendMessage(hwnd, WM_TIMER, 2, 0);
  EXPECT_TRUE(PendingCovers(client)) << "timer 2: the whole view repaints";

  // A non-empty buffer, so that clearing both the length and the first character can be seen.
  ctrl->m_iSearchLen = 2;
  ctrl->m_szSearch[0] = 'i';
  ::SendMessage(hwnd, WM_TIMER, 3, 0);
  EXPECT_EQ(ctrl->m_iSearchLen, 0) << "timer 3: the type-ahead buffer is emptied";
  EXPECT_EQ(ctrl->m_szSearch[0], 0);

  ::SendMessage(hwnd, WM_TIMER, 4, 0);
  EXPECT_TRUE(::IsWindowVisible(s_wndRename.GetSafeHwnd())) << "timer 4: the rename editor opens";
  // The editor must hold the entry's id, which is kIdBase plus the position, and not the position
  // itself.
  EXPECT_EQ(s_wndRename.m_iEntryId, kIdBase + 2);
}

}  // namespace
}  // namespace mosaro::test
