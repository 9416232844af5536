// Dividers and headings: where a divider is in each mode, the size cursor over it, the drag with
// the capture, the confined cursor and the inverted line, the widths applied at the release, and
// the column heading clicks that tell the host the sort key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "tests/input/mouse/mouse_fixture.h"

namespace mosaro::test {
namespace {

constexpr DWORD kAllColumns =
    SHOW_NAME | SHOW_FOLDER | SHOW_SIZE | SHOW_DATE | SHOW_DIMS | SHOW_RES | SHOW_ANNOTATION | SHOW_KEYWORDS;

// The three fields are truncated separately from float sums, so left + width can fall one short of
// right: with acc 33.6 and a width of 20.6 they are 33, 20 and 54, while 33 + 20 is 53. Tests on a
// divider use right, and tests on a column's last pixel use left + width - 1.
struct Span {
  int left;   // acc before the column, truncated
  int width;  // the column's width, truncated
  int right;  // acc after it, truncated: the divider
};

class MouseDividers : public MouseFixture {
 protected:
  void ListMode(DWORD columns = kAllColumns) {
    Modes(1, 1, columns);
    Relayout();
  }
  // The shown columns over the client width less the scroll bar, with float running sums.
  std::vector<Span> Spans() {
    RECT rc;
    ::GetClientRect(hwnd, &rc);
    const float w = static_cast<float>(rc.right - ctrl->m_iVBarW);
    float total = 0;
    // Only shown columns count towards the total, so the stored widths are shares of what is
    // visible. Two columns with shares 0.18 and 0.08 split the whole width 18 to 8, whatever the
    // hidden ones hold.
    for (int k = 0; k < 8; ++k)
      if (ctrl->m_dwShowFlags & ctrl->m_dwColFlag[k]) total += ctrl->m_fColWidth[k];
    std::vector<Span> out;
    float acc = 0;
    for (int k = 0; k < 8; ++k) {
      // Hidden columns are skipped, so an index into the result is not a column number: with Name,
      // Size and Date shown, spans[1] describes column 2.
      if (!(ctrl->m_dwShowFlags & ctrl->m_dwColFlag[k])) continue;
      const float cw = w * ctrl->m_fColWidth[k] / total;
      out.push_back({static_cast<int>(acc), static_cast<int>(cw), static_cast<int>(acc + cw)});
      // The sum stays a float. Adding truncated widths instead would lose up to a pixel at each
      // column and shift the later dividers.
      acc += cw;
    }
    return out;
  }
  RECT WindowRect() {
    RECT rc;
    ::GetWindowRect(hwnd, &rc);
    return rc;
  }
  RECT ScreenClip() {
    RECT rc{};
    ::GetClipCursor(&rc);
    return rc;
  }
  // A press, moves and release through the backend's input, as a user drags.
  void PressAt(POINT client) {
    platform::headless::MouseMove(Screen(client));
    platform::headless::MouseDown(Screen(client));
    Pump();
  }
  void MoveTo(POINT client) {
    platform::headless::MouseMove(Screen(client));
    Pump();
  }
  void ReleaseAt(POINT client) {
    platform::headless::MouseUp(Screen(client));
    Pump();
  }
  // Only the yes or no answer is kept. The column that DividerAt reports is tested through m_iRZ
  // after a press.
  bool OnDivider(int x, int y) {
    int col = -1;
    return ctrl->DividerAt(x, y, &col) != FALSE;
  }
};

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

::testing::AssertionResult RectIs(const RECT& got, const RECT& want) {
  if (SameRect(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "{" << got.left << "," << got.top << "," << got.right << "," << got.bottom
                                       << "} != {" << want.left << "," << want.top << "," << want.right << ","
                                       << want.bottom << "}";
}

TEST_F(MouseDividers, WhereTheDividersAreInEachMode) {
  struct Probe {
    int x, y;
    bool on;
  };
  // Mode 3: every multiple of the cell width, below the bands.
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  // In modes 3 and 4 the zone starts on the multiple of the pitch and runs 4 pixels to the right,
  // with nothing to the left of it. The row equal to band is still outside.
  const int cw = ctrl->m_iCellW, band = ctrl->m_iHeaderH + 18;
  ASSERT_GT(cw, 10);
  for (const Probe& p : {Probe{cw, band + 1, true}, Probe{cw + 4, band + 1, true}, Probe{cw + 5, band + 1, false},
                         Probe{cw - 1, band + 1, false}, Probe{cw, band, false}, Probe{2 * cw + 2, 200, true}}) {
    EXPECT_EQ(OnDivider(p.x, p.y), p.on) << "mode 3 at " << p.x << "," << p.y;
  }
  // Mode 4: every multiple of thumbnail + text + extra width, below the title band.
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  const int pitch = ctrl->m_iRZ + ctrl->m_iTTW + ctrl->m_iTNW;
  ASSERT_GT(pitch, 10);
  // The probe at x = 3 lies within 4 pixels of zero, yet it must miss: the left edge of the view
  // is not a divider, and the first one stands at one full pitch.
  for (const Probe& p : {Probe{pitch, 19, true}, Probe{pitch + 4, 100, true}, Probe{pitch + 5, 100, false},
                         Probe{pitch, 18, false}, Probe{3, 100, false}}) {
    EXPECT_EQ(OnDivider(p.x, p.y), p.on) << "mode 4 at " << p.x << "," << p.y;
  }
  // With no positive pitch there is no divider at all.
  ctrl->m_iRZ = -(ctrl->m_iTTW + ctrl->m_iTNW);
  EXPECT_FALSE(OnDivider(10, 100));
  // Modes 0 to 2 with thumbnails: none.
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  for (int x = 0; x < 400; ++x) ASSERT_FALSE(OnDivider(x, 25)) << x;
  // The text list: the right edge of each shown column, in the header band.
  ListMode();
  const std::vector<Span> spans = Spans();
  const int h = ctrl->m_iHeaderH;
  const int edge = spans[0].right;
  RECT rc;
  ::GetClientRect(hwnd, &rc);
  // The right limit is the client width less the scroll bar. The last divider falls at about w,
  // but hits stop at w - 4, so it can be caught only by the left end of its zone.
  const int w = rc.right - ctrl->m_iVBarW;
  // List dividers reach 4 pixels to both sides, unlike those of modes 3 and 4. The rows run from
  // 19 to m_iHeaderH + 17 inclusive.
  for (const Probe& p : {Probe{edge, 25, true}, Probe{edge - 4, 25, true}, Probe{edge + 4, 25, true},
                         Probe{edge + 5, 25, false}, Probe{edge - 5, 25, false}, Probe{edge, 18, false},
                         Probe{edge, 19, true}, Probe{edge, h + 17, true}, Probe{edge, h + 18, false},
                         Probe{edge, 100, false}, Probe{w - 4, 25, true}, Probe{w - 3, 25, false}}) {
    EXPECT_EQ(OnDivider(p.x, p.y), p.on) << "list at " << p.x << "," << p.y;
  }
  // The last column is left out because its right edge lies beyond the w - 4 limit just probed.
  for (std::size_t i = 0; i + 1 < spans.size(); ++i) EXPECT_TRUE(OnDivider(spans[i].right, 25)) << i;
}

TEST_F(MouseDividers, SizeCursorOverADividerOnly) {
  ListMode();
  const int edge = Spans()[1].right;
  MoveTo({edge + 2, 25});
  EXPECT_EQ(::GetCursor(), ctrl->m_hSizeCursor);
  MoveTo({edge + 20, 25});
  EXPECT_NE(::GetCursor(), ctrl->m_hSizeCursor);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(HINSTANCE(), IDC_ARROW));
  MoveTo({edge + 2, 120});
  EXPECT_NE(::GetCursor(), ctrl->m_hSizeCursor) << "below the header band";
}

TEST_F(MouseDividers, ListDividerDragHoldsTheMouseAndResizesTheTwoColumns) {
  ListMode(SHOW_NAME | SHOW_SIZE | SHOW_DATE);
  const std::vector<Span> spans = Spans();
  // Indexes 0, 2 and 3 are the Name, Size and Date columns; column 1, the folder, is hidden here
  // and takes no part in the total.
  const float before[3] = {ctrl->m_fColWidth[0], ctrl->m_fColWidth[2], ctrl->m_fColWidth[3]};
  const float total = before[0] + before[1] + before[2];
  const POINT start = {spans[0].right, 25};
  // Item 2 is selected first so that a press wrongly taken as a click on empty space would show up
  // as a lost selection.
  Select({2});
  host.ClearCalls();
  PressAt(start);
  EXPECT_TRUE(ctrl->m_bSizing);
  // During a list drag m_iRZ holds the number of the column being sized. In mode 4 the same field
  // is the extra text width, so its meaning depends on the mode.
  EXPECT_EQ(ctrl->m_iRZ, 0) << "the Name column";
  EXPECT_EQ(::GetCapture(), hwnd);
  EXPECT_EQ(::GetCursor(), ctrl->m_hSizeCursor);
  const RECT win = WindowRect();
  // The cursor may go from 7 pixels inside the sized column to the far end of its neighbour. The
  // two 7s cancel on the right: for a column at 100 that is 80 wide with a neighbour of 60, the
  // limits are 107 and 107 + 140 - 7 = 240.
  const int left = win.left + spans[0].left + 7;
  EXPECT_TRUE(RectIs(ScreenClip(), {left, win.top, left + spans[0].width + spans[1].width - 7, win.bottom}));
  EXPECT_EQ(Selected(), (std::set<LONG>{2})) << "a divider press selects nothing";
  EXPECT_EQ(host.CountOf(HostOp::HeaderClicked), 0u);

  MoveTo({start.x + 10, 30});
  MoveTo({start.x + 20, 30});
  EXPECT_EQ(ctrl->m_ptMouse.x, start.x + 20);
  ::ValidateRect(hwnd, nullptr);
  // The update region was emptied just before, so whatever is pending afterwards comes from this
  // release. The message is sent directly because ReleaseAt also calls Pump, which could paint the
  // region away before it is examined.
  Send(WM_LBUTTONUP, 0, {start.x + 20, 30});
  EXPECT_FALSE(ctrl->m_bSizing);
  EXPECT_EQ(::GetCapture(), HWND());
  const RECT screen = {0, 0, 1024, 768};
  EXPECT_TRUE(RectIs(ScreenClip(), screen)) << "the cursor is free again";
  // The move becomes a share through the 400-pixel client width: 20 pixels are 5 percent of the
  // total of the shown shares. One column gains that amount and its right neighbour loses it, so
  // the total stays the same.
  const float d = 20.0F / 400.0F * total;
  EXPECT_FLOAT_EQ(ctrl->m_fColWidth[0], before[0] + d);
  EXPECT_FLOAT_EQ(ctrl->m_fColWidth[2], before[1] - d);
  EXPECT_FLOAT_EQ(ctrl->m_fColWidth[3], before[2]) << "the other columns keep their shares";
  RECT client;
  ::GetClientRect(hwnd, &client);
  EXPECT_TRUE(PendingCovers(client)) << "the whole view repaints";
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u) << "the release still tells the host";
  EXPECT_FALSE(::IsWindowVisible(s_wndRename.GetSafeHwnd()));
  MoveTo({start.x + 20, 120});
  EXPECT_EQ(::GetCursor(), ::LoadCursor(HINSTANCE(), IDC_ARROW)) << "the arrow once off the divider";
}

TEST_F(MouseDividers, LastListDividerHasNoNeighbourToTakeFrom) {
  ListMode(SHOW_NAME | SHOW_SIZE);
  const std::vector<Span> spans = Spans();
  const float size = ctrl->m_fColWidth[2];
  // The edge itself would be past the right limit, so the press uses the leftmost pixel of the
  // zone.
  const int x = spans[1].right - 4;  // the last divider, just inside the right limit
  // A value that is no column number, so the 2 expected below can only come from the press.
  ctrl->m_iRZ = -1;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, {x, 25});
  ASSERT_TRUE(ctrl->m_bSizing);
  EXPECT_EQ(ctrl->m_iRZ, 2);
  const RECT win = WindowRect();
  const int left = win.left + spans[1].left + 7;
  // With no neighbour the limit ends at the column's own right edge, because the 7 added in left
  // is taken off again.
  EXPECT_EQ(ScreenClip().right, left + spans[1].width - 7) << "no next column: its width counts 0";
  const float total = ctrl->m_fColWidth[0] + size;
  Send(WM_LBUTTONUP, 0, {x - 40, 25});
  // Only this column changes, so the total of the shares shrinks with it. With shares of 0.18 and
  // 0.08 the total is 0.26, 40 pixels to the left take 0.026, and Size ends at 0.054.
  EXPECT_FLOAT_EQ(ctrl->m_fColWidth[2], size - 40.0F / 400.0F * total);
  EXPECT_FLOAT_EQ(ctrl->m_fColWidth[0], 0.18F) << "the column left of it keeps its share";
}

TEST_F(MouseDividers, ReleaseFarOutsideTheLimitsLeavesNoNegativeShare) {
  ListMode(SHOW_NAME | SHOW_SIZE);
  const int x = Spans()[0].right;
  Send(WM_LBUTTONDOWN, MK_LBUTTON, {x, 25});
  ASSERT_TRUE(ctrl->m_bSizing);
  // Unlimited, the move would be worth 5000 / 400 * 0.26 = 3.25, far more than the 0.08 that Size
  // has to give. The shares must stop at zero and still add up to 0.26.
  Send(WM_LBUTTONUP, 0, {x + 5000, 25});  // sent straight, so the confined cursor does not hold it
  EXPECT_GE(ctrl->m_fColWidth[0], 0.0F);
  EXPECT_GE(ctrl->m_fColWidth[2], 0.0F);
  EXPECT_FLOAT_EQ(ctrl->m_fColWidth[0] + ctrl->m_fColWidth[2], 0.18F + 0.08F) << "the pair keeps its total";
}

TEST_F(MouseDividers, SideTextDividerSpreadsTheMoveOverTheCellsToItsLeft) {
  ThumbBox(30, 30);
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  const int cw = ctrl->m_iCellW, y = ctrl->m_iHeaderH + 40;
  // Leaves room for the second divider and the 10-pixel move before the right limit of the drag.
  // The small thumbnail box set above keeps the cells narrow enough for it.
  ASSERT_LT(2 * cw + 20, 380) << "two cells side by side";
  const LONG sideBefore = ctrl->m_iSideRZ;
  const POINT start = {2 * cw + 1, y};  // the second divider
  PressAt(start);
  ASSERT_TRUE(ctrl->m_bSizing);
  const RECT win = WindowRect();
  // The left limit is counted back from the press point by the current extra width, the thumbnail
  // width and 4 pixels. A press at 201 with an extra width of 20 and thumbnails of 30 gives 147.
  EXPECT_TRUE(RectIs(ScreenClip(), {win.left + start.x - sideBefore - ctrl->m_iTNW - 4, win.top,
                                    win.right - 3 - ctrl->m_iVBarW, win.bottom}));
  MoveTo({start.x + 10, y});
  ReleaseAt({start.x + 10, y});
  // Two cells lie left of the second divider, so each takes half of the 10 pixels. The divider
  // then lands where the mouse let it go.
  EXPECT_EQ(ctrl->m_iSideRZ, sideBefore + 5);
}

TEST_F(MouseDividers, DetailRowDividerAddsTheMoveToTheExtraTextWidth) {
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  const LONG rzBefore = ctrl->m_iRZ;
  const int pitch = ctrl->m_iRZ + ctrl->m_iTTW + ctrl->m_iTNW;
  const POINT start = {pitch + 1, 100};
  PressAt(start);
  ASSERT_TRUE(ctrl->m_bSizing);
  const RECT win = WindowRect();
  // The larger of the two bounds wins, so the text can be squeezed neither into the thumbnail nor
  // over the size bar. With m_iSizeBarRight at 0 the thumbnail's bound decides.
  const LONG minLeft = std::max<LONG>(ctrl->m_iTNW + 8, ctrl->m_iSizeBarRight + 4);
  EXPECT_TRUE(RectIs(ScreenClip(), {win.left + minLeft, win.top, win.right - 3 - ctrl->m_iVBarW, win.bottom}));
  MoveTo({start.x + 15, 100});
  ReleaseAt({start.x + 15, 100});
  // One row pitch lies left of this divider, so the whole 15 pixels go into the extra width, with
  // no division as in mode 3.
  EXPECT_EQ(ctrl->m_iRZ, rzBefore + 15);
}

TEST_F(MouseDividers, InvertedLineFollowsTheMouseAndGoesAtTheEnd) {
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  const int y = 150, x0 = ctrl->m_iCellW + 1;
  auto row = [&](int from, int to) {
    std::vector<COLORREF> px;
    for (int x = from; x < to; ++x) px.push_back(Pixel(x, y));
    return px;
  };
  // Taken before the press, as the reference for all later comparisons. The 50 pixels from x0 - 10
  // cover the line both at its start and after the 20-pixel move.
  const std::vector<COLORREF> clean = row(x0 - 10, x0 + 40);
  const COLORREF top = Pixel(x0, 0), bottom = Pixel(x0, 299);
  auto inverted = [&](int at) {
    std::vector<COLORREF> want = clean;
    // The line is 3 pixels wide and ends at the mouse position. For at = x0 it flips elements 8, 9
    // and 10 of the row, and for x0 + 20 elements 28 to 30. Inverting twice restores a pixel,
    // which is how the line can be removed without a repaint.
    for (int x = at - 2; x <= at; ++x) want[x - (x0 - 10)] = clean[x - (x0 - 10)] ^ 0xFFFFFF;
    return want;
  };
  Send(WM_LBUTTONDOWN, MK_LBUTTON, {x0, y});
  ASSERT_TRUE(ctrl->m_bSizing);
  EXPECT_EQ(row(x0 - 10, x0 + 40), inverted(x0));
  EXPECT_EQ(Pixel(x0, 0), top ^ 0xFFFFFF) << "over the whole client height";
  EXPECT_EQ(Pixel(x0, 299), bottom ^ 0xFFFFFF);
  Send(WM_MOUSEMOVE, MK_LBUTTON, {x0 + 20, y});
  EXPECT_EQ(row(x0 - 10, x0 + 40), inverted(x0 + 20)) << "the old line is gone, the new one drawn";
  // Only y changes. A single further inversion at the same x would wipe the line out, so the row
  // must stay exactly as it was.
  Send(WM_MOUSEMOVE, MK_LBUTTON, {x0 + 20, y + 5});
  EXPECT_EQ(row(x0 - 10, x0 + 40), inverted(x0 + 20)) << "a move along the line redraws nothing";
  Send(WM_LBUTTONUP, 0, {x0 + 20, y});
  EXPECT_EQ(row(x0 - 10, x0 + 40), clean) << "the release removes the line";
}

TEST_F(MouseDividers, LosingTheCaptureEndsTheDragWithoutAChange) {
  Modes(3, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  const LONG sideBefore = ctrl->m_iSideRZ;
  const int x0 = ctrl->m_iCellW + 1;
  const COLORREF clean = Pixel(x0, 150);
  // The press inverts the pixel recorded above; the capture loss must invert it back.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, {x0, 150});
  ASSERT_TRUE(ctrl->m_bSizing);
  ::SetCapture(parent);
  // SetCapture sends WM_CAPTURECHANGED to the old holder before it returns, so the drag has
  // already ended here and no Pump is needed.
  EXPECT_FALSE(ctrl->m_bSizing);
  EXPECT_EQ(Pixel(x0, 150), clean);
  EXPECT_TRUE(RectIs(ScreenClip(), {0, 0, 1024, 768}));
  // The late release arrives 30 pixels away, where a drag still in progress would have changed the
  // side width.
  Send(WM_LBUTTONUP, 0, {x0 + 30, 150});
  EXPECT_EQ(ctrl->m_iSideRZ, sideBefore);
  ::ReleaseCapture();
}

TEST_F(MouseDividers, HeadingClickTellsTheHostTheSortableColumnsBit) {
  ListMode();
  const std::vector<Span> spans = Spans();
  // In the same order as the spans, which holds because all eight columns are shown and none is
  // skipped.
  const DWORD bits[8] = {SHOW_NAME, SHOW_FOLDER, SHOW_SIZE, SHOW_DATE, SHOW_DIMS, SHOW_RES, SHOW_ANNOTATION, SHOW_KEYWORDS};
  const bool sortable[8] = {true, true, true, true, true, false, false, false};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    // Every pass starts with item 1 selected and current, since a press on a column that does not
    // sort clears the selection.
    Select({1});
    SetCurrent(1);
    host.ClearCalls();
    // 10 pixels in is past both the 4 pixels that the previous divider reaches and the 7 where a
    // heading begins.
    const POINT p = {spans[i].left + 10, 25};
    Send(WM_LBUTTONDOWN, MK_LBUTTON, p);
    // Read before the release is sent: the host hears of the sort key on the press itself.
    const auto heads = host.CallsOf(HostOp::HeaderClicked);
    if (sortable[i]) {
      ASSERT_EQ(heads.size(), 1u);
      EXPECT_EQ(heads[0].args[0], static_cast<LONG>(bits[i]));
      EXPECT_EQ(Selected(), (std::set<LONG>{1})) << "a heading press changes nothing else";
      EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
      // The press is used up by the heading, so no button is remembered that a later move could
      // turn into a file drag.
      EXPECT_EQ(ctrl->m_bBtnDown, FALSE);
    } else {
      EXPECT_TRUE(heads.empty());
      EXPECT_EQ(Selected(), std::set<LONG>{}) << "an ordinary press above the first row";
      EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 2u);
    }
    Send(WM_LBUTTONUP, 0, p);
    Send(WM_MOUSEMOVE, 0, p);
  }
}

TEST_F(MouseDividers, HeadingRectangleEdges) {
  ListMode();
  const std::vector<Span> spans = Spans();
  const int h = ctrl->m_iHeaderH;
  struct Probe {
    const char* name;
    int x, y;
    bool heading;
  };
  // A heading covers rows 19 to m_iHeaderH + 20, three rows more than the divider zone, which ends
  // at + 17. That is why a column's last pixel is a heading at + 19 but a divider at row 30. From
  // the left a heading starts 7 pixels in.
  const Probe probes[] = {
      {"7 pixels in", spans[2].left + 7, 25, true},
      {"6 pixels in belongs to the divider", spans[2].left + 6, 25, false},
      {"last pixel, below the divider zone", spans[2].left + spans[2].width - 1, h + 19, true},
      {"last pixel in the divider zone is the divider", spans[2].left + spans[2].width - 1, 30, false},
      {"top row", spans[2].left + 20, 19, true},
      {"title band", spans[2].left + 20, 18, false},
      {"bottom row", spans[2].left + 20, h + 20, true},
      {"below", spans[2].left + 20, h + 21, false},
  };
  for (const Probe& p : probes) {
    SCOPED_TRACE(p.name);
    host.ClearCalls();
    Send(WM_LBUTTONDOWN, MK_LBUTTON, {p.x, p.y});
    EXPECT_EQ(host.CountOf(HostOp::HeaderClicked), p.heading ? 1u : 0u);
    // Some probes start a divider drag. Releasing at the same point makes the move 0, so the
    // widths stay and the spans measured at the start hold for the next probe.
    Send(WM_LBUTTONUP, 0, {p.x, p.y});
    Send(WM_MOUSEMOVE, 0, {p.x, p.y});
  }
  // Right presses and shown thumbnails never click a heading.
  host.ClearCalls();
  Send(WM_RBUTTONDOWN, MK_RBUTTON, {spans[0].left + 20, 25});
  Send(WM_RBUTTONUP, 0, {spans[0].left + 20, 25});
  // The calls are not cleared after the right click, so the single count at the end covers it and
  // the press in the thumbnail view together.
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME);
  Relayout();
  Send(WM_LBUTTONDOWN, MK_LBUTTON, {spans[0].left + 20, 25});
  EXPECT_EQ(host.CountOf(HostOp::HeaderClicked), 0u);
}

}  // namespace
}  // namespace mosaro::test
