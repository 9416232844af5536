// Rubber-band selection on a control window: a left press on empty space dragged past the drag
// threshold selects the items whose cells the band touches (alone, toggled with Control, as a range
// from the range start with Shift), scrolls the view when the pointer leaves it, puts the selection
// back on Escape or a lost capture, tells the host once, and leaves no trace on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

class RubberBand : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(400, 300);
    ThumbBox(40, 30);
    FillEntries(kItems, false, 40, 30);
    Layout(1);
  }
  void TearDown() override {
    s_iLastClickItem = -1;
    DrawFixture::TearDown();
  }
  void Layout(LONG arrange) {
    Modes(1, arrange, SHOW_THUMBS | SHOW_NAME);
    ctrl->m_iFirstRow = ctrl->m_iFirstCol = 0;
    PaintAll();
    ASSERT_GE(ctrl->m_iCols, 4);
    ASSERT_GE(ctrl->m_iRows, 3);
    ::SetFocus(hwnd);
    Pump();
    host.ClearCalls();
  }
  // The middle of the cell in grid row r, column c, and the empty pixel column left of the grid
  // (hit tests count from one pixel into the view) on row r's height, or the empty pixel row above
  // it on column c's width.
  POINT Cell(int r, int c) {
    int pos = -1;
    ctrl->RowColToIndex(r, c, &pos);
    EXPECT_GE(pos, 0) << r << "," << c;
    RECT rc;
    ctrl->ItemRect(pos, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  POINT LeftOfRow(int r) {
    RECT view;
    ctrl->GetViewRect(&view);
    return {view.left, Cell(r, 0).y};
  }
  POINT AboveColumn(int c) {
    RECT view;
    ctrl->GetViewRect(&view);
    return {Cell(0, c).x, view.top};
  }
  std::set<LONG> Cells(int r0, int r1, int c0, int c1) {
    std::set<LONG> out;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        int pos = -1;
        ctrl->RowColToIndex(r, c, &pos);
        if (pos >= 0) out.insert(pos);
      }
    return out;
  }
  void Send(UINT msg, UINT flags, POINT p) {
    ::SendMessage(hwnd, msg, flags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  }
  void Select(const std::set<LONG>& items) {
    for (LONG i = 0; i < ctrl->m_iCount; ++i) ctrl->SetSel(items.count(i) ? TRUE : FALSE, i);
  }
  std::set<LONG> Selected() {
    std::set<LONG> out;
    for (LONG i = 0; i < ctrl->m_iCount; ++i)
      if (host.Entry(kIdBase + i)->bSelected) out.insert(i);
    return out;
  }
  void SetCurrent(LONG pos) {
    ctrl->m_iCurItem = ctrl->m_iFocus = ctrl->m_iPrevFocus = pos;
    ctrl->m_iRangeStart = -1;
  }
  // The pixels of the view, to compare screens.
  std::vector<COLORREF> ViewPixels() {
    RECT view;
    ctrl->GetViewRect(&view);
    std::vector<COLORREF> out;
    for (int y = view.top; y < view.bottom; ++y)
      for (int x = view.left; x < view.right; ++x) out.push_back(Pixel(x, y));
    return out;
  }

  static constexpr int kItems = 60;
};

// One drag: where it is pressed and to where it is dragged (grid cells, or an empty point), the
// modifiers, the selection and current item before, and the selection after the release.
struct Drag {
  const char* what;
  std::set<LONG> before;
  LONG current;
  UINT mods;
  int pressRow;          // the press lands left of this row's first cell
  int toRow, toCol;      // the cell the pointer ends on
  std::set<LONG> after;  // filled in by the test from cells when empty
  int r0, r1, c0, c1;    // else: the cells the band covers
};

TEST_F(RubberBand, DragsFromEmptySpaceSelectTheCellsTheBandTouches) {
  const int cols = ctrl->m_iCols;
  const Drag drags[] = {
      {"one cell", {5}, 5, 0, 0, 0, 0, {}, 0, 0, 0, 0},
      {"three cells of a row", {}, -1, 0, 0, 0, 2, {}, 0, 0, 0, 2},
      {"twelve cells", {7}, 7, 0, 0, 2, 3, {}, 0, 2, 0, 3},
      {"upwards", {}, -1, 0, 2, 1, 1, {}, 1, 2, 0, 1},
      {"control toggles against the selection", {1, cols + 5}, 1, MK_CONTROL, 0, 0, 2,
       {0, 2, cols + 5}, 0, 0, 0, 0},
      {"shift: the range from the range start", {1}, 1, MK_SHIFT, 2, 2, 1, {}, 0, 0, 0, 0},
  };
  for (const Drag& d : drags) {
    SCOPED_TRACE(d.what);
    Select(d.before);
    SetCurrent(d.current);
    const POINT press = LeftOfRow(d.pressRow);
    int hit = 0;
    ctrl->HitTest(press.x, press.y, &hit);
    ASSERT_EQ(hit, -1) << "the press is on empty space";
    Send(WM_LBUTTONDOWN, MK_LBUTTON | d.mods, press);
    host.ClearCalls();
    const POINT to = Cell(d.toRow, d.toCol);
    Send(WM_MOUSEMOVE, MK_LBUTTON | d.mods, {press.x + 3, press.y + 3});  // within the threshold
    EXPECT_FALSE(ctrl->m_bBanding);
    Send(WM_MOUSEMOVE, MK_LBUTTON | d.mods, {(press.x + to.x) / 2, (press.y + to.y) / 2});
    EXPECT_TRUE(ctrl->m_bBanding);
    EXPECT_EQ(::GetCapture(), hwnd);
    Send(WM_MOUSEMOVE, MK_LBUTTON | d.mods, to);
    Send(WM_LBUTTONUP, d.mods, to);
    std::set<LONG> want = d.after.empty() ? Cells(d.r0, d.r1, d.c0, d.c1) : d.after;
    if (d.mods == MK_SHIFT) {
      want.clear();
      for (LONG i = 1; i <= 2 * cols + 1; ++i) want.insert(i);  // from 1 to the last banded cell
    }
    EXPECT_EQ(Selected(), want);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u) << "once, at the end";
    EXPECT_EQ(host.CountOf(HostOp::BeginDragNotify), 0u) << "no drag-and-drop";
    EXPECT_EQ(host.CountOf(HostOp::RenameEntry), 0u);
    EXPECT_FALSE(ctrl->m_bBanding);
    EXPECT_NE(::GetCapture(), hwnd);
    EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, static_cast<LONG>(want.size())) << "through SetSel, counted";
  }
}

// Escape and a lost capture put back the selection the band began with (the press's own change
// stays, as a press without a drag leaves it).
TEST_F(RubberBand, EscapeOrALostCaptureRestoresTheSelection) {
  struct Case {
    const char* what;
    UINT mods;
    std::set<LONG> before, restored;
    bool escape;  // else the capture goes to another window
  };
  const Case cases[] = {
      {"Escape after a plain press", 0, {4, 9}, {}, true},
      {"Escape after a control press", MK_CONTROL, {4, 9}, {4, 9}, true},
      {"capture lost", MK_CONTROL, {1}, {1}, false},
  };
  const HWND other = ::CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 500, 0, 50, 50, HWND(), HMENU(),
                                      HINSTANCE(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.before);
    SetCurrent(4);
    const POINT press = LeftOfRow(0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON | c.mods, press);
    host.ClearCalls();
    Send(WM_MOUSEMOVE, MK_LBUTTON | c.mods, Cell(1, 2));
    ASSERT_TRUE(ctrl->m_bBanding);
    ASSERT_NE(Selected(), c.restored);
    if (c.escape) {
      ::SendMessage(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
    } else {
      ::SetCapture(other);
    }
    EXPECT_FALSE(ctrl->m_bBanding);
    EXPECT_EQ(Selected(), c.restored);
    Send(WM_MOUSEMOVE, MK_LBUTTON | c.mods, Cell(2, 3));
    EXPECT_EQ(Selected(), c.restored) << "the band does not come back";
    ::ReleaseCapture();
    Send(WM_LBUTTONUP, c.mods, Cell(2, 3));
    EXPECT_EQ(Selected(), c.restored);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u);
  }
  ::DestroyWindow(other);
}

// A pointer beyond the view's edge scrolls it a line per tick, in either arrangement, and the band
// keeps its start where it was pressed.
TEST_F(RubberBand, APointerOutsideTheViewScrollsAndTheBandGrows) {
  for (LONG arrange : {1, 0}) {
    SCOPED_TRACE(arrange);
    Layout(arrange);
    Select({});
    const bool across = arrange != 0;
    RECT view;
    ctrl->GetViewRect(&view);
    const POINT press = across ? LeftOfRow(1) : AboveColumn(1);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, press);
    host.ClearCalls();
    const POINT out = across ? POINT{Cell(0, 1).x, view.bottom + 20} : POINT{view.right + 20, Cell(1, 0).y};
    Send(WM_MOUSEMOVE, MK_LBUTTON, out);
    ASSERT_TRUE(ctrl->m_bBanding);
    LONG& first = across ? ctrl->m_iFirstRow : ctrl->m_iFirstCol;
    EXPECT_EQ(first, 0);
    for (int tick = 0; tick < 3; ++tick) platform::headless::Advance(50);
    EXPECT_EQ(first, 3) << "a line a tick";
    // The line under the pointer, past the view: whole cells from one pixel into the view.
    const int lines = across ? ctrl->m_iRows : ctrl->m_iCols;
    const int under = across ? (out.y - view.top - 1) / ctrl->m_iCellH : (out.x - view.left - 1) / ctrl->m_iCellW;
    const int lastLine = std::min(lines - 1, 3 + under);
    Send(WM_LBUTTONUP, 0, out);
    const std::set<LONG> want = across ? Cells(1, lastLine, 0, 1) : Cells(0, 1, 1, lastLine);
    EXPECT_EQ(Selected(), want);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u);
    for (int tick = 0; tick < 3; ++tick) platform::headless::Advance(50);
    EXPECT_EQ(first, 3) << "no scrolling once the band has ended";
  }
}

// The band is drawn inverted over the view: it comes off before a repaint and goes back after it,
// so no paint bakes it in, and nothing of it is left once it ends.
TEST_F(RubberBand, TheBandShowsWhileDraggingAndLeavesNoTrace) {
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LeftOfRow(0));
  Send(WM_MOUSEMOVE, MK_LBUTTON, Cell(1, 1));
  Pump();
  ASSERT_TRUE(ctrl->m_bBandShown);
  const std::vector<COLORREF> banded = ViewPixels();
  ctrl->ShowRubberBand(false);
  const std::vector<COLORREF> bare = ViewPixels();
  EXPECT_NE(banded, bare) << "the band shows";
  ctrl->ShowRubberBand(true);
  EXPECT_EQ(ViewPixels(), banded);
  PaintAll();  // a repaint while the band is up
  EXPECT_EQ(ViewPixels(), banded);
  ctrl->ShowRubberBand(false);
  EXPECT_EQ(ViewPixels(), bare) << "the repaint did not draw over the band";
  ctrl->ShowRubberBand(true);
  Send(WM_MOUSEMOVE, MK_LBUTTON, Cell(2, 2));
  Send(WM_MOUSEMOVE, MK_LBUTTON, Cell(0, 0));
  Send(WM_LBUTTONUP, 0, Cell(0, 0));
  Pump();
  EXPECT_EQ(Selected(), (std::set<LONG>{0}));
  const std::vector<COLORREF> after = ViewPixels();
  PaintAll();
  EXPECT_EQ(after, ViewPixels()) << "nothing of the band is left once it ended";
}

// In the one-item-per-row layouts (detail rows, the text list) the band selects the rows it crosses.
TEST_F(RubberBand, InRowsTheBandSelectsTheRowsItCrosses) {
  for (DWORD flags : {SHOW_THUMBS | SHOW_NAME, SHOW_NAME}) {
    SCOPED_TRACE(flags);
    Modes(4, 1, flags);
    ctrl->m_iFirstRow = ctrl->m_iFirstCol = 0;
    PaintAll();
    ASSERT_EQ(ctrl->m_iCols, 1);
    Select({0, 7});
    SetCurrent(0);
    const POINT press = LeftOfRow(3);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, press);
    host.ClearCalls();
    Send(WM_MOUSEMOVE, MK_LBUTTON, {press.x + 30, Cell(1, 0).y});
    Send(WM_LBUTTONUP, 0, {press.x + 30, Cell(1, 0).y});
    EXPECT_EQ(Selected(), (std::set<LONG>{1, 2, 3}));
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u);
  }
}

// Only a left press on empty space starts a band: a press on an item still drags the selection
// out, and a right press on empty space does nothing.
TEST_F(RubberBand, OnlyALeftPressOnEmptySpaceStartsOne) {
  Select({2});
  SetCurrent(2);
  Send(WM_RBUTTONDOWN, MK_RBUTTON, LeftOfRow(0));
  Send(WM_MOUSEMOVE, MK_RBUTTON, Cell(1, 1));
  EXPECT_FALSE(ctrl->m_bBanding);
  Send(WM_RBUTTONUP, 0, Cell(1, 1));
  Send(WM_MOUSEMOVE, 0, Cell(1, 1));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, LeftOfRow(0));
  Send(WM_LBUTTONUP, 0, LeftOfRow(0));
  Send(WM_MOUSEMOVE, MK_LBUTTON, Cell(1, 1));
  EXPECT_FALSE(ctrl->m_bBanding) << "a move after the release draws nothing";
  EXPECT_EQ(Selected(), (std::set<LONG>{})) << "the plain press on empty space deselected everything";
}

}  // namespace
}  // namespace mosaro::test
