// Scrolling by whole rows and columns: every scroll-bar code at the ends and in the middle, the
// wheel accumulator, the early drivers' wheel message and its registration, and the operations
// that bring an item into view or report the first visible one.
#include <climits>
#include <utility>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/system.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

// Calls the control's scroll, wheel and item-placing handlers directly and checks the fields they
// leave behind. Place and Arrange set the starting state by writing the control's fields, and
// First, Last and Total pick rows or columns by the vertical flag, so one test body can serve both
// arrangements. After a mode change Arrange has to run before Page or Place, because it lays out
// again and updates that flag. The wheel accumulator lives outside the control, so SetUp and
// TearDown both clear it. The registration test uses no control and installs the headless platform
// itself.
class Scrolling : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    s_iWheelAccum = 0;
    Fill(120);
    ctrl->Relayout();
    vertical = ctrl->m_lArrangeMode != 0;
  }
  void TearDown() override {
    s_iWheelAccum = 0;
    ViewFixture::TearDown();
  }
  // Lays out again in an arrange mode and records the page and total it gives.
  void Arrange(LONG mode) {
    ctrl->m_lArrangeMode = mode;
    // Both are cleared because a layout corrects only the scrolled direction; a column left over
    // from the other mode would stay.
    ctrl->m_iFirstRow = ctrl->m_iFirstCol = 0;
    ctrl->Relayout();
    vertical = mode != 0;
  }
  int Page() {
    RECT view;
    ctrl->GetViewRect(&view);
    // Integer division counts whole cells only: a view 200 pixels high with cells of 64 gives a
    // page of 3.
    return vertical ? (view.bottom - view.top) / ctrl->CellH() : (view.right - view.left) / ctrl->CellW();
  }
  int Total() const { return vertical ? ctrl->m_iRows : ctrl->m_iCols; }
  LONG& First() { return vertical ? ctrl->m_iFirstRow : ctrl->m_iFirstCol; }
  LONG& Last() { return vertical ? ctrl->m_iLastRow : ctrl->m_iLastCol; }
  // Puts the window at first, with the last drawn row or column a page further.
  void Place(int first) {
    First() = first;
    // Page down depends on this field as well as on First, so the two must agree: first 3 with a
    // page of 4 gives last 6.
    Last() = first + Page() - 1;
  }

  bool vertical = true;
};

TEST_F(Scrolling, EveryCodeMovesByItsStepInBothArrangements) {
  struct Case {
    const char* what;
    int first;  // < 0: counted back from total − page
    UINT code;
    LONGLONG pos;
    int expect;  // INT_MIN + k: k pages; < 0 otherwise: counted back from total − page
  };
  // A marker, not a position: the loop replaces it with total − page, which differs between the
  // arrangements.
  constexpr int kEnd = -1000;  // total − page
  const Case cases[] = {
      {"line up at the top", 0, SB_LINEUP, 0, 0},
      {"line up in the middle", 3, SB_LINEUP, 0, 2},
      {"line down at the end", kEnd, SB_LINEDOWN, 0, kEnd},
      {"line down at the top", 0, SB_LINEDOWN, 0, 1},
      {"page up from 2", 2, SB_PAGEUP, 0, 0},
      {"page up at the top", 0, SB_PAGEUP, 0, 0},
      {"page down at the end", kEnd, SB_PAGEDOWN, 0, kEnd},
      {"thumb position", 4, SB_THUMBPOSITION, 9, 4},
      {"thumb track", 2, SB_THUMBTRACK, 7, 7},
      {"thumb track past the end stops at the total", 2, SB_THUMBTRACK, 100000, INT_MAX},
      {"thumb track below 0 stops at 0", 3, SB_THUMBTRACK, static_cast<UINT>(-5), 0},
      {"top", 5, SB_TOP, 0, 5},
      {"bottom", 5, SB_BOTTOM, 0, 5},
      {"unknown code", 5, 9, 0, 5},
      {"end scroll", 5, SB_ENDSCROLL, 3, 5},
  };
  for (LONG mode : {1, 0}) {
    Arrange(mode);
    const int page = Page();
    const int total = Total();
    // "Page up from 2" expects 0, which takes a page of at least 2.
    ASSERT_GE(page, 2) << mode;
    ASSERT_GT(total, 2 * page + 6) << mode;
    for (const Case& c : cases) {
      Place(c.first == kEnd ? total - page : c.first);
      // Any nonzero value would do; the handler must clear it even for codes that move nothing.
      ctrl->m_iDrawFrom = 17;
      ctrl->OnScroll(c.code, static_cast<UINT>(c.pos), &ctrl->m_wndScroll);
      // INT_MAX stands for the total itself, one past the last line, which is where an oversized
      // thumb position is cut off.
      const int expect = c.expect == kEnd ? total - page : c.expect == INT_MAX ? total : c.expect;
      EXPECT_EQ(First(), expect) << c.what << " (arrange " << mode << ")";
      EXPECT_EQ(ctrl->m_iDrawFrom, 0) << c.what;
    }
    // Page steps in the middle: a whole page down, then a whole page back.
    Place(3);
    ctrl->OnScroll(SB_PAGEDOWN, 0, &ctrl->m_wndScroll);
    EXPECT_EQ(First(), 3 + page) << mode;
    ctrl->OnScroll(SB_PAGEUP, 0, &ctrl->m_wndScroll);
    EXPECT_EQ(First(), 3) << mode;
    // Page down near the end goes only as far as the rows after the last drawn one.
    First() = total - page - 1;
    // With a page of 4 and a total of 20, First is 15 and Last 18; the step is 20 − 18 = 2, so
    // First becomes 17 instead of 19.
    Last() = total - 2;
    ctrl->OnScroll(SB_PAGEDOWN, 0, &ctrl->m_wndScroll);
    EXPECT_EQ(First(), total - page + 1) << mode;
  }
}

TEST_F(Scrolling, AMoveSetsTheBarAndInvalidatesTheUncoveredStripOnly) {
  platform::headless::PumpMessages();
  // Drops whatever was already waiting to be painted, so that the update rectangle below comes
  // from OnScroll alone.
  ValidateRect(hwnd, nullptr);
  Place(0);
  ctrl->OnScroll(SB_LINEDOWN, 0, &ctrl->m_wndScroll);
  EXPECT_EQ(ctrl->m_wndScroll.GetScrollPos(), 1);
  RECT dirty;
  ASSERT_TRUE(GetUpdateRect(hwnd, &dirty, FALSE));
  RECT view;
  ctrl->GetViewRect(&view);
  EXPECT_EQ(dirty.bottom, view.bottom);
  // One line down shifts the picture up by a cell, so only the bottom cell height needs painting.
  EXPECT_EQ(dirty.bottom - dirty.top, ctrl->CellH());

  // Nothing moved: nothing to repaint, the bar stays.
  ValidateRect(hwnd, nullptr);
  ctrl->OnScroll(SB_LINEUP, 0, &ctrl->m_wndScroll);
  // The first line up went from 1 to 0; this one already starts at the top.
  ctrl->OnScroll(SB_LINEUP, 0, &ctrl->m_wndScroll);
  EXPECT_EQ(ctrl->m_wndScroll.GetScrollPos(), 0);
  ValidateRect(hwnd, nullptr);
  ctrl->OnScroll(SB_LINEUP, 0, &ctrl->m_wndScroll);
  EXPECT_FALSE(GetUpdateRect(hwnd, &dirty, FALSE));
}

TEST_F(Scrolling, EndScrollAloneMovesNothingAndLeavesTheBar) {
  Place(4);
  // Place writes only the control's fields, so the bar has to be given the same position by hand.
  ctrl->m_wndScroll.SetScrollPos(4, FALSE);
  platform::headless::PumpMessages();
  ValidateRect(hwnd, nullptr);
  ctrl->OnScroll(SB_ENDSCROLL, 0, &ctrl->m_wndScroll);
  EXPECT_EQ(First(), 4);
  EXPECT_EQ(ctrl->m_wndScroll.GetScrollPos(), 4);
  RECT dirty;
  EXPECT_FALSE(GetUpdateRect(hwnd, &dirty, FALSE));
}

TEST_F(Scrolling, AnotherScrollBarIsIgnored) {
  CScrollBar other;
  const RECT none = {0, 0, 0, 0};
  ASSERT_TRUE(other.Create(WS_CHILD | SBS_VERT, none, CWnd::FromHandle(hwnd), 1200));
  Place(3);
  ctrl->m_iDrawFrom = 17;
  // Position 9 would show at once if the thumb code were accepted, since First would leave 3.
  for (UINT code : {SB_LINEDOWN, SB_PAGEUP, SB_THUMBTRACK}) ctrl->OnScroll(code, 9, &other);
  // A null bar is what MFC passes for a window's own standard scroll bar, and it must be ignored
  // too.
  ctrl->OnScroll(SB_LINEDOWN, 9, nullptr);
  EXPECT_EQ(First(), 3);
  EXPECT_EQ(ctrl->m_iDrawFrom, 17);
  other.DestroyWindow();
}

TEST_F(Scrolling, WheelTurnsAddUpToOneLineHoweverLarge) {
  Place(5);
  ctrl->OnMouseWheel(0, -60, CPoint(0, 0));
  EXPECT_EQ(First(), 5);
  EXPECT_EQ(s_iWheelAccum, -60);
  // −60 and −60 add up to −120, one full wheel notch, which moves one line and empties the
  // accumulator.
  ctrl->OnMouseWheel(0, -60, CPoint(0, 0));
  EXPECT_EQ(First(), 6);
  EXPECT_EQ(s_iWheelAccum, 0);

  // Three notches in one message still move a single line, and the other 240 are dropped, not kept
  // for the next turn.
  ctrl->OnMouseWheel(0, 360, CPoint(0, 0));
  EXPECT_EQ(First(), 5);
  EXPECT_EQ(s_iWheelAccum, 0);
  ctrl->OnMouseWheel(0, -360, CPoint(0, 0));
  EXPECT_EQ(First(), 6);

  // Small turns in opposite directions cancel out.
  ctrl->OnMouseWheel(0, 100, CPoint(0, 0));
  ctrl->OnMouseWheel(0, -100, CPoint(0, 0));
  EXPECT_EQ(First(), 6);
  EXPECT_EQ(s_iWheelAccum, 0);
}

TEST_F(Scrolling, WheelAtEitherEndMovesNothingButClearsTheTurn) {
  SCROLLINFO si = {};
  si.cbSize = sizeof(si);
  ctrl->m_wndScroll.GetScrollInfo(&si, SIF_PAGE);
  // A page of 0 would make Place start at the total, beyond the last line.
  ASSERT_GT(si.nPage, 0u);
  Place(Total() - static_cast<int>(si.nPage));
  const int end = First();
  ctrl->OnMouseWheel(0, -120, CPoint(0, 0));
  EXPECT_EQ(First(), end);
  EXPECT_EQ(s_iWheelAccum, 0);

  Place(0);
  ctrl->OnMouseWheel(0, 240, CPoint(0, 0));
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(s_iWheelAccum, 0);
}

TEST_F(Scrolling, EnsureVisibleScrollsOnlyForAHiddenItem) {
  Place(0);
  int row = 0, col = 0;
  const int shown = ctrl->m_iCols;  // first item of row 1, visible with a page of 2 or more
  ASSERT_TRUE(ctrl->IsItemVisible(shown, FALSE));
  EXPECT_EQ(ctrl->EnsureVisible(shown), shown);
  EXPECT_EQ(First(), 0);
  EXPECT_EQ(ctrl->m_iFocus, shown);
  EXPECT_EQ(ctrl->m_iCurItem, shown);

  const int hidden = 60;
  ASSERT_FALSE(ctrl->IsItemVisible(hidden, FALSE));
  ctrl->IndexToRowCol(hidden, &row, &col);
  EXPECT_EQ(ctrl->EnsureVisible(hidden), hidden);
  // The hidden item's row becomes the first one: with 4 columns, item 60 is in row 15.
  EXPECT_EQ(First(), row);
  EXPECT_EQ(ctrl->m_iFocus, hidden);
  EXPECT_EQ(ctrl->m_iCurItem, hidden);
}

TEST_F(Scrolling, SetFirstVisibleMovesForItemsBelowOnly) {
  int row = 0, col = 0;
  Place(10);
  const int above = 0;
  ASSERT_FALSE(ctrl->IsItemVisible(above, FALSE));
  EXPECT_EQ(ctrl->SetFirstVisible(above), above);
  // The view stays at 10 although the item is hidden above it; only the focus and the current item
  // change.
  EXPECT_EQ(First(), 10);
  EXPECT_EQ(ctrl->m_iFocus, above);
  EXPECT_EQ(ctrl->m_iCurItem, above);

  const int below = ctrl->m_iCount - 1;
  ASSERT_FALSE(ctrl->IsItemVisible(below, FALSE));
  ctrl->IndexToRowCol(below, &row, &col);
  ctrl->m_iDrawFrom = 5;
  EXPECT_EQ(ctrl->SetFirstVisible(below), below);
  // The last item's row goes to the top even if less than a page follows: with 4 columns, item 119
  // puts row 29 first.
  EXPECT_EQ(First(), row);
  EXPECT_EQ(ctrl->m_iFocus, below);
  EXPECT_EQ(ctrl->m_iCurItem, below);
  EXPECT_EQ(ctrl->m_iDrawFrom, 0);
}

// Hostile items for SetFirstVisible and EnsureVisible in views thinner than their bar (where the
// grid's cells once came from a row or column count of -1): each answers its item and leaves the
// first visible line within the grid once laid out again.
TEST_F(Scrolling, HostileItemsInThinViewsLeaveTheFirstLineInTheGrid) {
  struct Thin {
    LONG arrange;
    int w, h;
  };
  // With 37 pixels of bands and a 16 pixel bar, the heights leave −13, −3 and 2 pixels and the
  // widths −11 and 0.
  const Thin views[] = {{0, 300, 40}, {0, 300, 50}, {0, 300, 55}, {1, 5, 237}, {1, 16, 237}};
  // Valid items are 0 to 119; the rest lie just outside or at the limits, where adding or
  // subtracting one could overflow.
  const LONG items[] = {INT_MIN, INT_MIN + 1, -1, 0, 60, 119, 120, INT_MAX};
  for (const Thin& v : views) {
    Resize(v.w, v.h);
    for (LONG item : items) {
      for (bool ensure : {false, true}) {
        SCOPED_TRACE(testing::Message() << "arrange " << v.arrange << ", " << v.w << " x " << v.h << ", "
                                        << (ensure ? "EnsureVisible " : "SetFirstVisible ") << item);
        Arrange(v.arrange);
        ASSERT_GE(ctrl->m_iRows, 1);
        ASSERT_GE(ctrl->m_iCols, 1);
        EXPECT_EQ(ensure ? ctrl->EnsureVisible(item) : ctrl->SetFirstVisible(item), item);
        EXPECT_EQ(ctrl->m_iCurItem, item);
        // The range is checked only after this layout, which brings the first line back into the
        // grid.
        ctrl->Relayout();
        EXPECT_GE(First(), 0);
        EXPECT_LT(First(), Total());
        // Differs from the −1 that GetFirstVisible gives for an empty list, so a HitTest that
        // writes nothing cannot match it.
        int hit = -9;
        RECT view;
        ctrl->GetViewRect(&view);
        ctrl->HitTest(view.left + 1, view.top + 1, &hit);
        EXPECT_EQ(hit, ctrl->GetFirstVisible()) << "the first cell holds the first visible item";
        EXPECT_GE(hit, 0);
      }
    }
  }
}

TEST_F(Scrolling, GetFirstVisibleIsTheItemOfTheFirstCell) {
  Place(2);
  int pos = -1;
  ctrl->RowColToIndex(2, 0, &pos);
  EXPECT_EQ(ctrl->GetFirstVisible(), pos);
  EXPECT_GT(pos, 0);
  ctrl->DeleteAllItems();
  ctrl->m_iFirstRow = ctrl->m_iFirstCol = 0;
  EXPECT_EQ(ctrl->GetFirstVisible(), -1);
}

// The old drivers' message becomes WM_MOUSEWHEEL for the focus window, then its parents until one
// of them takes it.
std::vector<std::pair<HWND, WPARAM>> g_wheels;
// The window that answers the wheel as handled; null means that none does.
HWND g_taker = HWND();

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_MOUSEWHEEL) {
    g_wheels.emplace_back(hwnd, wp);
    // Returns here without DefWindowProc, which would itself pass the wheel to the parent and add
    // entries to the record.
    return hwnd == g_taker ? 1 : 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(Scrolling, OldDriverMessageGoesUpFromTheFocusUntilTaken) {
  WNDCLASS wc;
  wc.lpfnWndProc = ProbeProc;
  wc.lpszClassName = "MosaroWheelProbe";
  RegisterClass(&wc);
  const HWND outer = CreateWindowEx(0, "MosaroWheelProbe", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, HWND(),
                                    HMENU(), HINSTANCE(), nullptr);
  const HWND inner = CreateWindowEx(0, "MosaroWheelProbe", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, outer,
                                    HMENU(), HINSTANCE(), nullptr);
  ASSERT_TRUE(inner);
  SetFocus(inner);
  ASSERT_EQ(GetFocus(), inner);

  g_wheels.clear();
  g_taker = HWND();
  EXPECT_EQ(ctrl->OnMsWheel(static_cast<WPARAM>(-120), 0), 0);
  // The turn travels in the high word as 16 bits: −120 is 0x10000 − 120 = 0xFF88, with no key
  // flags in the low word.
  const WPARAM wp = static_cast<WPARAM>(0xFF88u) << 16;
  ASSERT_EQ(g_wheels.size(), 2u);
  EXPECT_EQ(g_wheels[0], std::make_pair(inner, wp));
  EXPECT_EQ(g_wheels[1], std::make_pair(outer, wp));

  g_wheels.clear();
  g_taker = inner;
  ctrl->OnMsWheel(120, 0);
  ASSERT_EQ(g_wheels.size(), 1u);
  EXPECT_EQ(g_wheels[0].first, inner);
  // Takes the child window inner with it.
  DestroyWindow(outer);
}

TEST(WheelRegistration, OnlyWindows95AndNT3UseTheOldDriversMessage) {
  ASSERT_TRUE(platform::headless::Install());
  const UINT id = RegisterWindowMessage("MSWHEEL_ROLLMSG");
  ASSERT_GE(id, 0xC000u);
  struct Case {
    DWORD version;
    bool registered;
  };
  // The low byte is the major version, the next the minor, and the top bit marks the Windows 95
  // family. The minor counts too: 0x80000A04 is 4.10 and gets 0, unlike 0x80000004.
  const Case cases[] = {
      {0x80000004u, true},  {0x00000003u, true},  {0x00000004u, false}, {0x80000003u, false},
      {0x80000A04u, false}, {0x00000005u, false}, {0x00005003u, false}, {0x00000A04u, false},
  };
  for (const Case& c : cases) {
    platform::SetVersionForTesting(c.version);
    // Neither 0 nor the registered id, so the function has to write the result in both outcomes.
    s_uMsWheel = 12345;
    RegisterMsWheelMessage();
    EXPECT_EQ(s_uMsWheel, c.registered ? id : 0u) << std::hex << c.version;
  }
  platform::SetVersionForTesting(0);
  // s_uMsWheel outlives this test, so it is set again without the last case's version.
  RegisterMsWheelMessage();
  platform::headless::Reset();
}

}  // namespace
}  // namespace mosaro::test
