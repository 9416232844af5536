// Navigation keys on a real control window: the focus target of the arrows, Page Up, Page Down,
// Home and End in both arrange modes, in the thumbnail grid, the text list and the detail rows,
// the scroll steps they take, and the focus item kept in view.
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "tests/input/keyboard/keyboard_fixture.h"

namespace mosaro::test {
namespace {

constexpr DWORD kGrid = SHOW_THUMBS | SHOW_NAME;
constexpr DWORD kTextList = SHOW_NAME;
constexpr DWORD kDetail = SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS;

// One key from a given focus and first visible line (row in arrange mode 1, column in 0).
struct KeyCase {
  const char* name;
  LONG first;
  LONG focus;
  int vk;
  LONG focusAfter;
  LONG firstAfter;
};

class Navigation : public KeyboardFixture {
 protected:
  void SetFirstLine(LONG first) {
    (ctrl->m_lArrangeMode != 0 ? ctrl->m_iFirstRow : ctrl->m_iFirstCol) = first;
    Paint();
  }
  void Run(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
      SetFirstLine(c.first);
      Place(c.focus, c.focus);
      Press(c.vk);
      EXPECT_EQ(ctrl->m_iFocus, c.focusAfter) << c.name;
      EXPECT_EQ(FirstLine(), c.firstAfter) << c.name;
      // (The rows of arrange mode 0 lie in one column that does not scroll.)
      const bool scrollable = !(ctrl->IsOnePerRow() && ctrl->m_lArrangeMode == 0);
      if (scrollable && c.focusAfter >= 0 && c.focusAfter < ctrl->m_iCount) {
        EXPECT_TRUE(FullyVisible(c.focusAfter)) << c.name << ": the focus item is in view";
      }
    }
  }
};

// 23 items in a 5 x 5 grid filled by rows; four rows fit the view, the fifth shows a strip.
TEST_F(Navigation, ArrowsInTheGridOfArrangeMode1WrapAcrossRowsAndClampAcrossColumns) {
  Layout(1, 1, kGrid, 23, 400, 300);
  ASSERT_EQ(ctrl->m_iCols, 5);
  ASSERT_EQ(ctrl->m_iRows, 5);
  Run({
      {"Right within a row", 0, 3, VK_RIGHT, 4, 0},
      {"Right at the end of a row goes to the next row", 0, 4, VK_RIGHT, 5, 0},
      {"Right on the last item of a partial row stays", 1, 22, VK_RIGHT, 22, 1},
      {"Right into the partly shown row scrolls a line", 0, 19, VK_RIGHT, 20, 1},
      {"Left at the start of a row goes to the row before", 0, 5, VK_LEFT, 4, 0},
      {"Left on item 0 stays", 0, 0, VK_LEFT, 0, 0},
      {"Up a row", 0, 7, VK_UP, 2, 0},
      {"Up on the first row stays", 0, 2, VK_UP, 2, 0},
      {"Up to a row above the view scrolls a line back", 1, 7, VK_UP, 2, 0},
      {"Down a row", 0, 2, VK_DOWN, 7, 0},
      {"Down into the partly shown row scrolls a line", 0, 17, VK_DOWN, 22, 1},
      {"Down over an empty cell of the partial row stays", 1, 18, VK_DOWN, 18, 1},
      {"without focus Left takes item 0", 0, -1, VK_LEFT, 0, 0},
      {"without focus Right takes item 0", 0, -1, VK_RIGHT, 0, 0},
      {"without focus Up does nothing", 0, -1, VK_UP, -1, 0},
      {"without focus Down does not move, the view takes its line step", 0, -1, VK_DOWN, -1, 1},
  });
}

TEST_F(Navigation, RightAtTheEndOfAFullLastRowStaysOnTheLastItem) {
  Layout(1, 1, kGrid, 25, 400, 300);
  ASSERT_EQ(ctrl->m_iRows, 5);
  Run({{"Right on the last item", 1, 24, VK_RIGHT, 24, 1}, {"Down on the last row", 1, 22, VK_DOWN, 22, 1}});
}

// 23 items in a grid of 3 rows and 8 columns filled by columns; five columns fit the view.
TEST_F(Navigation, ArrowsInTheGridOfArrangeMode0WrapAcrossColumnsAndClampAcrossRows) {
  Layout(1, 0, kGrid, 23, 400, 300);
  ASSERT_EQ(ctrl->m_iRows, 3);
  ASSERT_EQ(ctrl->m_iCols, 8);
  Run({
      {"Down within a column", 0, 0, VK_DOWN, 1, 0},
      {"Down at the bottom of a column goes to the next column", 0, 2, VK_DOWN, 3, 0},
      {"Down into the last column", 3, 20, VK_DOWN, 21, 3},
      {"Down over an empty cell of the last column stays", 3, 22, VK_DOWN, 22, 3},
      {"Up at the top of a column goes to the column before", 0, 3, VK_UP, 2, 0},
      {"Up on item 0 stays", 0, 0, VK_UP, 0, 0},
      {"Left a column", 0, 4, VK_LEFT, 1, 0},
      {"Left on the first column stays", 0, 1, VK_LEFT, 1, 0},
      {"Left to a column before the view scrolls a column back", 2, 7, VK_LEFT, 4, 1},
      {"Right into the partly shown column scrolls a column", 0, 13, VK_RIGHT, 16, 1},
      {"Right over an empty cell of the last column stays", 3, 20, VK_RIGHT, 20, 3},
      {"without focus Up takes item 0", 0, -1, VK_UP, 0, 0},
      {"without focus Down takes item 0", 0, -1, VK_DOWN, 0, 0},
      {"without focus Left does nothing", 0, -1, VK_LEFT, -1, 0},
      {"without focus Right does not move, the view takes its line step", 0, -1, VK_RIGHT, -1, 1},
  });
}

// 40 rows of 12 pixels, 21 of them in the view.
TEST_F(Navigation, ArrowsInTheTextListMoveByRows) {
  Layout(1, 1, kTextList, 40, 400, 300);
  ASSERT_EQ(ctrl->m_iCols, 1);
  ASSERT_EQ(ctrl->m_iRows, 40);
  Run({
      {"Down", 0, 5, VK_DOWN, 6, 0},
      {"Up", 0, 5, VK_UP, 4, 0},
      {"Left goes to the row before", 0, 5, VK_LEFT, 4, 0},
      {"Right goes to the row after", 0, 5, VK_RIGHT, 6, 0},
      {"Down on the last row stays", 19, 39, VK_DOWN, 39, 19},
      {"Up on the first row stays", 0, 0, VK_UP, 0, 0},
      {"Down below the view scrolls a row", 0, 20, VK_DOWN, 21, 1},
      {"Up above the view scrolls a row back", 10, 10, VK_UP, 9, 9},
      {"without focus Up takes item 0", 0, -1, VK_UP, 0, 0},
      {"without focus Down takes item 0", 0, -1, VK_DOWN, 0, 0},
      {"without focus Left takes item 0", 0, -1, VK_LEFT, 0, 0},
      {"without focus Right takes item 0", 0, -1, VK_RIGHT, 0, 0},
  });
}

// The one-item rows of arrange mode 0 are one column: Left and Right have nowhere to go.
TEST_F(Navigation, ArrowsInTheTextListOfArrangeMode0MoveOnlyUpAndDown) {
  Layout(1, 0, kTextList, 40, 400, 300);
  ASSERT_EQ(ctrl->m_iCols, 1);
  Run({
      {"Down", 0, 5, VK_DOWN, 6, 0},
      {"Up", 0, 5, VK_UP, 4, 0},
      {"Left stays", 0, 5, VK_LEFT, 5, 0},
      {"Right stays", 0, 5, VK_RIGHT, 5, 0},
      {"without focus Up takes item 0", 0, -1, VK_UP, 0, 0},
      {"without focus Down takes item 0", 0, -1, VK_DOWN, 0, 0},
      {"without focus Left does nothing", 0, -1, VK_LEFT, -1, 0},
      {"without focus Right does nothing", 0, -1, VK_RIGHT, -1, 0},
  });
}

TEST_F(Navigation, PageKeysInTheGridMoveWholeRowsAndTurnThePageFromTheEdgeLines) {
  Layout(1, 1, kGrid, 23, 400, 300);  // L = 4 rows in view, A = 5 items a row
  Run({
      {"Page Down from the top row goes to the last full row", 0, 2, VK_NEXT, 17, 0},
      {"Page Down on the last visible row turns the page, clamped to the last item", 0, 17, VK_NEXT, 22, 1},
      {"Page Up below the first visible row goes up L - 1 rows", 1, 22, VK_PRIOR, 7, 1},
      {"Page Up on the first visible row turns the page back, clamped to item 0", 1, 7, VK_PRIOR, 0, 0},
      {"Page Up on the first visible row moves L - 2 rows", 2, 13, VK_PRIOR, 3, 0},
  });
}

TEST_F(Navigation, PageKeysInTheGridOfArrangeMode0MoveWholeColumns) {
  Layout(1, 0, kGrid, 23, 400, 300);  // L = 5 columns in view, A = 3 items a column
  Run({
      {"Page Down from the first column", 0, 1, VK_NEXT, 13, 0},
      {"Page Down on the last visible column turns the page", 0, 13, VK_NEXT, 22, 3},
      {"Page Up below the first visible column", 3, 22, VK_PRIOR, 10, 3},
      {"Page Up on the first visible column turns the page back", 3, 10, VK_PRIOR, 1, 0},
  });
}

TEST_F(Navigation, PageKeysInTheTextListTurnAWholePage) {
  Layout(1, 1, kTextList, 40, 400, 300);  // L = 21 rows
  Run({
      {"Page Down from the top goes to the last visible row", 0, 0, VK_NEXT, 20, 0},
      {"Page Down on the last visible row turns the page, clamped", 0, 20, VK_NEXT, 39, 19},
      {"Page Up on the first visible row moves L - 2 rows", 21, 21, VK_PRIOR, 2, 0},
      {"Page Up below the top goes to the first visible row", 19, 39, VK_PRIOR, 19, 19},
      // L - 1 rows on from row 5 is beyond the view; the view follows the focus.
      {"Page Down from the middle keeps the focus in view", 0, 5, VK_NEXT, 25, 5},
      {"Page Up from the middle keeps the focus in view", 19, 30, VK_PRIOR, 10, 10},
  });
}

TEST_F(Navigation, PageKeysInTheDetailRows) {
  Layout(4, 1, kDetail, 12, 400, 300);  // rows of 52 pixels, L = 5
  Run({
      {"Page Down from the top", 0, 0, VK_NEXT, 4, 0},
      {"Page Down on the last visible row", 0, 4, VK_NEXT, 9, 5},
      {"Page Up on the first visible row", 5, 5, VK_PRIOR, 2, 0},
  });
}

// In arrange mode 0 the rows of the text list lie in one column; a page is the rows in view.
TEST_F(Navigation, PageKeysInTheTextListOfArrangeMode0MoveAViewOfRows) {
  Layout(1, 0, kTextList, 40, 400, 300);
  Run({{"Page Down", 0, 0, VK_NEXT, 21, 0}, {"Page Up", 0, 30, VK_PRIOR, 9, 0}});
}

TEST_F(Navigation, PageKeysInAViewOfOneRowStillMoveTheirOwnWay) {
  Layout(1, 1, kGrid, 23, 400, 37 + 100);  // one whole row in view
  Run({
      {"Page Up on the only visible row", 2, 12, VK_PRIOR, 7, 1},
      {"Page Down on the only visible row", 1, 7, VK_NEXT, 12, 2},
      {"Page Up on row 0 clamps to item 0", 0, 3, VK_PRIOR, 0, 0},
  });
}

TEST_F(Navigation, HomeAndEndGoToTheEndsAndScrollThere) {
  struct Layouts {
    const char* name;
    LONG disp, arrange;
    DWORD flags;
    int items;
    LONG firstAtEnd;  // N - L
  };
  const Layouts layouts[] = {
      {"grid, arrange 1", 1, 1, kGrid, 23, 1},
      {"grid, arrange 0", 1, 0, kGrid, 23, 3},
      {"text list", 1, 1, kTextList, 40, 19},
      {"detail rows", 4, 1, kDetail, 12, 7},
  };
  for (const Layouts& l : layouts) {
    SCOPED_TRACE(l.name);
    TearDown();
    SetUp();
    Layout(l.disp, l.arrange, l.flags, l.items, 400, 300);
    Run({
        {"End", 0, 3, VK_END, l.items - 1, l.firstAtEnd},
        {"Home", l.firstAtEnd, l.items - 1, VK_HOME, 0, 0},
        {"End without focus", 0, -1, VK_END, l.items - 1, l.firstAtEnd},
    });
  }
}

TEST_F(Navigation, AFocusBeyondTheItemsDoesNotMoveButHomeAndEndStillScroll) {
  Layout(1, 1, kGrid, 23, 400, 300);
  Run({
      // The steps planned from the stale focus still scroll.
      {"Down", 0, 30, VK_DOWN, 30, 1},
      {"Page Down", 0, 30, VK_NEXT, 30, 1},
      {"Left", 0, 30, VK_LEFT, 30, 0},
      {"End scrolls", 0, 30, VK_END, 30, 1},
      {"Home scrolls", 1, 30, VK_HOME, 30, 0},
  });
}

TEST_F(Navigation, AnEmptyListGetsNoFocus) {
  Layout(1, 1, kGrid, 0, 400, 300);
  for (int vk : {VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_DOWN, VK_RIGHT}) {
    Press(vk);
    EXPECT_EQ(ctrl->m_iFocus, -1) << vk;
    EXPECT_EQ(ctrl->m_iCurItem, -1) << vk;
  }
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 6u);
}

// A focus item the wheel scrolled out of view comes back with the next navigation key.
TEST_F(Navigation, TheViewFollowsAFocusScrolledAway) {
  Layout(1, 1, kTextList, 40, 400, 300);
  SetFirstLine(19);
  Place(3, 3);
  Press(VK_DOWN);
  EXPECT_EQ(ctrl->m_iFocus, 4);
  EXPECT_EQ(FirstLine(), 4);
  EXPECT_TRUE(FullyVisible(4));
}

// The repeat count of a key message repeats the scroll step, not the move.
TEST_F(Navigation, TheRepeatCountRepeatsTheScrollStep) {
  Layout(1, 1, kTextList, 40, 400, 300);
  SetFirstLine(5);
  Place(5, 5);
  SendMessage(hwnd, WM_KEYDOWN, VK_UP, MAKELPARAM(3, 0));
  EXPECT_EQ(ctrl->m_iFocus, 4);
  // Three lines back, then the view comes down again only as far as the focus line needs.
  EXPECT_EQ(FirstLine(), 2);
  SendMessage(hwnd, WM_KEYDOWN, VK_END, MAKELPARAM(5, 0));
  EXPECT_EQ(FirstLine(), 19) << "Home and End scroll once";
}

TEST_F(Navigation, AMoveRepaintsTheTextPartsOfTheOldAndTheNewFocusItem) {
  Layout(1, 1, kGrid, 23, 400, 300);
  Place(6, 6);
  ValidateRect(hwnd, nullptr);
  SendMessage(hwnd, WM_KEYDOWN, VK_RIGHT, 1);
  HRGN rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(hwnd, rgn, FALSE);
  for (LONG pos : {6L, 7L}) {
    RECT label;
    ctrl->ItemLabelRect(pos, &label);
    EXPECT_TRUE(RectInRegion(rgn, &label)) << pos;
  }
  RECT far;
  ctrl->ItemLabelRect(12, &far);
  EXPECT_FALSE(RectInRegion(rgn, &far));
  DeleteObject(rgn);
}

// What the keys repaint (the focus rectangle, the selection, the scrolled strips) leaves the window
// exactly as a repaint of everything would.
TEST_F(Navigation, TheRepaintsOfTheKeysLeaveTheWindowAsAFullRepaintWould) {
  for (const DWORD flags : {kGrid, kTextList}) {
    SCOPED_TRACE(flags == kGrid ? "grid" : "text list");
    TearDown();
    SetUp();
    Layout(1, 1, flags, 40, 400, 300);
    Place(6, 6);
    Select({6});
    Paint();
    RECT client;
    GetClientRect(hwnd, &client);
    const auto pixels = [&] {
      std::vector<COLORREF> out;
      for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) out.push_back(platform::gdi::WindowPixel(hwnd, x, y));
      return out;
    };
    struct Step {
      const char* name;
      int vk;
      std::initializer_list<int> mods;
    };
    const Step steps[] = {
        {"Right", VK_RIGHT, {}},          {"Down", VK_DOWN, {}},           {"Page Down", VK_NEXT, {}},
        {"Shift+Up", VK_UP, {VK_SHIFT}},  {"Control+Up", VK_UP, {VK_CONTROL}}, {"Control+Space", VK_SPACE, {VK_CONTROL}},
        {"Page Down again", VK_NEXT, {}}, {"End", VK_END, {}},            {"Home", VK_HOME, {}},
        {"Control+Down", VK_DOWN, {VK_CONTROL}},  // the focus leaves the selection for the search below
    };
    for (const Step& step : steps) {
      Press(step.vk, step.mods);
      const std::vector<COLORREF> after = pixels();
      Paint();
      EXPECT_TRUE(after == pixels()) << step.name;
    }
    Type("img03");
    ASSERT_EQ(ctrl->m_iFocus, 3);
    const std::vector<COLORREF> after = pixels();
    Paint();
    EXPECT_TRUE(after == pixels()) << "type-ahead";
  }
}

}  // namespace
}  // namespace mosaro::test
