// Mode switches and resizes: the stored modes, the scroll bar re-created in the arrange mode's
// orientation, the first item of the last pass kept in view, the size bar in the header band,
// the relative scroll position, the note shares and the note editors following the current item.
#include <string>

#include "editors/size_edit.h"
#include "platform/window/api.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

using ModeSwitching = ViewFixture;

// A child's rectangle in the control's client coordinates.
RECT ChildRect(HWND parent, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // Both corners are converted as points, since GetWindowRect reports screen coordinates and the
  // expected values are relative to the control's client area.
  POINT pts[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(parent, &pts[0]);
  ScreenToClient(parent, &pts[1]);
  return {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

DWORD StyleOf(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

TEST_F(ModeSwitching, DisplayModeKeepsZeroToFourAndTakesAnythingElseAsOne) {
  const struct {
    LONG asked, stored;
  } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {7, 1}, {5, 1}, {-1, 1}};
  for (const auto& c : cases) {
    // These stale values show that SetDispMode writes all three fields itself. A mode outside 0 to
    // 4 must end as 1, not as the 3 left from before.
    ctrl->m_lDispMode = 3;
    ctrl->m_iFirstRow = 5;
    ctrl->m_iFirstCol = 6;
    ctrl->SetDispMode(c.asked);
    EXPECT_EQ(ctrl->m_lDispMode, c.stored) << c.asked;
    EXPECT_EQ(ctrl->m_iFirstRow, 0) << c.asked;
    EXPECT_EQ(ctrl->m_iFirstCol, 0) << c.asked;
  }
}

TEST_F(ModeSwitching, DisplayModeRefreshesTheHostMetricsTwiceAndReadsTheSizePercent) {
  host.SetSizePercentAnswer(150);
  ctrl->SetDispMode(2);
  // One GetBaseCellWidth call marks one metrics refresh, so two calls mean two refreshes; the size
  // percent is asked for once.
  EXPECT_EQ(host.CountOf(HostOp::GetBaseCellWidth), 2u);
  EXPECT_EQ(host.CountOf(HostOp::GetSizePercent), 1u);
  EXPECT_EQ(ctrl->m_iSizePercent, 150);
}

TEST_F(ModeSwitching, ArrangeModeTwoOnlyRefreshesTheHostMetrics) {
  Fill(5);
  const HWND bar = ctrl->m_wndScroll.GetSafeHwnd();
  // A first row other than 0 and the bar's handle, taken before the call, reveal any reset or
  // re-creation: value 2 must leave the stored mode at 1 and keep both.
  ctrl->m_iFirstRow = 2;
  ctrl->SetArrangeMode(2);
  EXPECT_EQ(ctrl->m_lArrangeMode, 1);
  EXPECT_EQ(ctrl->m_wndScroll.GetSafeHwnd(), bar);
  EXPECT_EQ(ctrl->m_iFirstRow, 2);
  EXPECT_EQ(host.CountOf(HostOp::GetBaseCellWidth), 1u);
}

TEST_F(ModeSwitching, ScrollBarIsRecreatedInTheArrangeModesOrientation) {
  Fill(5);
  const struct {
    LONG arrange;
    // SBS_HORZ is zero, so a horizontal bar can only be recognised by the missing SBS_VERT bit.
    // The last case switches back to 0, so that leaving the vertical arrangement is covered too.
    DWORD vert;
  } cases[] = {{0, 0}, {1, SBS_VERT}, {0, 0}};
  for (const auto& c : cases) {
    ctrl->SetArrangeMode(c.arrange);
    const HWND bar = ctrl->m_wndScroll.GetSafeHwnd();
    ASSERT_TRUE(bar) << c.arrange;
    EXPECT_EQ(ctrl->m_lArrangeMode, c.arrange);
    // The new window has to take over the old one's ID, visibility and parent, not just change
    // direction.
    EXPECT_EQ(GetDlgCtrlID(bar), 1000);
    EXPECT_EQ(StyleOf(bar) & SBS_VERT, c.vert) << c.arrange;
    EXPECT_NE(StyleOf(bar) & WS_VISIBLE, 0u);
    EXPECT_EQ(GetParent(bar), hwnd);
  }
}

TEST_F(ModeSwitching, TopItemFortyWithTenRowsLeadsFromColumnFour) {
  Fill(80);
  // Find the window height at which the horizontal layout has ten rows.
  Modes(1, 0, SHOW_THUMBS | SHOW_NAME);
  // The row count depends on cell metrics, so the height is searched for instead of being fixed.
  // The loop leaves the window at the height it found, which is why SetArrangeMode(0) lays out ten
  // rows again below.
  int h = 60;
  for (; h < 3000; ++h) {
    Resize(400, h);
    ctrl->Relayout();
    if (ctrl->m_iRows == 10) break;
  }
  ASSERT_EQ(ctrl->m_iRows, 10);
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME);
  ctrl->m_iTopItem = 40;
  ctrl->SetArrangeMode(0);
  EXPECT_EQ(ctrl->m_iRows, 10);
  // Items run down the columns in this arrangement, so with ten rows item 40 is at column 40 / 10
  // = 4, row 0.
  EXPECT_EQ(ctrl->m_iFirstCol, 4);
  EXPECT_EQ(ctrl->m_iFirstRow, 0);
}

TEST_F(ModeSwitching, ZeroSizeChangesNothing) {
  Modes(4, 1, SHOW_THUMBS | SHOW_ANNOTATION | SHOW_KEYWORDS);
  // Both notes are on in detail mode, where a real resize would set the share to 0.6. A share
  // still at 0.4 therefore proves that OnSize left early, for a negative width as well as for
  // zero.
  for (const auto& [cx, cy] : {std::pair{0, 100}, {100, 0}, {0, 0}, {-5, 100}}) {
    ctrl->OnSize(SIZE_RESTORED, cx, cy);
    EXPECT_FLOAT_EQ(ctrl->m_fNoteShare, 0.4f);
    EXPECT_EQ(ctrl->m_iSizeBarRight, 0);
    EXPECT_FALSE(ctrl->m_wndSpin.IsWindowVisible());
  }
}

TEST_F(ModeSwitching, NoteSharesAfterAResizeInDetailMode) {
  const struct {
    DWORD flags;
    float share;
  } cases[] = {{SHOW_ANNOTATION | SHOW_KEYWORDS, 0.6f}, {SHOW_ANNOTATION, 1.0f}, {SHOW_KEYWORDS, 0.0f}, {0, 0.4f}};
  for (const auto& c : cases) {
    // OnSize overwrites the share, so each case starts again from 0.4. That value differs from the
    // 0.6, 1.0 and 0.0 of the other cases, which makes "left alone" visible when no note column is
    // shown.
    ctrl->m_fNoteShare = 0.4f;
    Modes(4, 1, SHOW_THUMBS | c.flags);
    ctrl->OnSize(SIZE_RESTORED, 300, 237);
    EXPECT_FLOAT_EQ(ctrl->m_fNoteShare, c.share) << c.flags;
  }
  ctrl->m_fNoteShare = 0.4f;
  Modes(1, 1, SHOW_THUMBS | SHOW_ANNOTATION | SHOW_KEYWORDS);
  ctrl->OnSize(SIZE_RESTORED, 300, 237);
  EXPECT_FLOAT_EQ(ctrl->m_fNoteShare, 0.4f);  // other modes leave the share alone
}

TEST_F(ModeSwitching, BothNoteColumnsSplitTheNoteAreaSixtyForty) {
  Fill(3);
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS);
  ctrl->OnSize(SIZE_RESTORED, 600, 237);
  ctrl->Relayout();
  RECT c, k;
  ctrl->SetCommentsRect(0, TRUE, &c);
  ctrl->SetKeywordsRect(0, TRUE, &k);
  const double cw = c.right - c.left, kw = k.right - k.left;
  ASSERT_GT(kw, 0);
  // The tolerance absorbs the rounding of column widths to whole pixels.
  EXPECT_NEAR(cw / (cw + kw), 0.6, 0.03);
}

// Adds the size edit, which is not reached through ctrl, to the control's window for the tests
// that look at the size bar.
class SizeBar : public ModeSwitching {
 protected:
  void SetUp() override {
    ModeSwitching::SetUp();
    const RECT none = {0, 0, 0, 0};
    // Created hidden and with an empty rectangle, so any position or visibility seen later comes
    // from OnSize.
    ASSERT_TRUE(s_wndSizeEdit.Create(WS_CHILD, none, CWnd::FromHandle(hwnd), IDC_SIZE_EDIT));
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, while the parent window still exists.
    s_wndSizeEdit.DestroyWindow();
    ModeSwitching::TearDown();
  }
};

TEST_F(SizeBar, SitsInTheHeaderBandWhileThumbnailsAreShown) {
  ctrl->OnSize(SIZE_RESTORED, 300, 237);
  const RECT e = ChildRect(hwnd, s_wndSizeEdit.GetSafeHwnd());
  const RECT s = ChildRect(hwnd, ctrl->m_wndSpin.GetSafeHwnd());
  const RECT f = ChildRect(hwnd, ctrl->m_wndFontButton.GetSafeHwnd());
  EXPECT_GT(e.left, 5);  // after the caption
  EXPECT_EQ(e.top, 19);
  EXPECT_EQ(e.bottom - e.top, 16);
  EXPECT_EQ(e.right - e.left, 32);
  // The offsets chain from the edit's left edge: the edit covers 0 to 32, the spin 32 to 46, then
  // after a gap of 4 the font button covers 50 to 82. The stored right edge adds 4 more, giving
  // e.left + 86.
  EXPECT_EQ(s.left, e.left + 32);
  EXPECT_EQ(s.right - s.left, 14);
  EXPECT_EQ(f.left, e.left + 50);
  EXPECT_EQ(f.right - f.left, 32);
  EXPECT_EQ(s.top, 19);
  EXPECT_EQ(f.top, 19);
  EXPECT_EQ(ctrl->m_iSizeBarRight, f.right + 4);
  EXPECT_EQ(ctrl->m_iHeaderH, 18);
  EXPECT_TRUE(s_wndSizeEdit.IsWindowVisible());
  EXPECT_TRUE(ctrl->m_wndSpin.IsWindowVisible());
  EXPECT_TRUE(ctrl->m_wndFontButton.IsWindowVisible());
}

TEST_F(SizeBar, IsHiddenWithoutThumbnailsAndKeepsItsRightEdge) {
  ctrl->OnSize(SIZE_RESTORED, 300, 237);
  const LONG right = ctrl->m_iSizeBarRight;
  Modes(1, 1, SHOW_NAME);
  // The width changes from 300 to 320, so an unchanged right edge means that it was kept.
  ctrl->OnSize(SIZE_RESTORED, 320, 237);
  EXPECT_FALSE(s_wndSizeEdit.IsWindowVisible());
  EXPECT_FALSE(ctrl->m_wndSpin.IsWindowVisible());
  EXPECT_FALSE(ctrl->m_wndFontButton.IsWindowVisible());
  EXPECT_EQ(ctrl->m_iSizeBarRight, right);
}

TEST_F(SizeBar, DetailModePutsTheTextColumnsRightEdgeBackAtTheSizeBar) {
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME);
  ctrl->m_iRZ = 0;
  ctrl->OnSize(SIZE_RESTORED, 300, 237);
  EXPECT_EQ(ctrl->m_iRZ, 0);  // an unset divider stays unset
  // Any nonzero value counts as a set divider; 7 is replaced by the size bar's right edge less
  // both column widths and 2.
  ctrl->m_iRZ = 7;
  ctrl->OnSize(SIZE_RESTORED, 300, 237);
  EXPECT_EQ(ctrl->m_iRZ + ctrl->m_iTNW + ctrl->m_iTTW + 2, ctrl->m_iSizeBarRight);
}

TEST_F(ModeSwitching, ResizeKeepsTheRelativeScrollPosition) {
  const struct {
    LONG arrange;
    int pos, max;
    LONG rows, cols, firstRow, firstCol;
  } cases[] = {
      {1, 50, 100, 20, 3, 10, 0},  // half way down twenty rows
      {0, 50, 100, 4, 7, 0, 3},    // half way along seven columns, truncated
      {1, 0, 0, 20, 3, 9, 9},      // an empty range keeps the window
      {1, 99, 100, 20, 3, 19, 0},
  };
  for (const auto& c : cases) {
    Modes(1, c.arrange, SHOW_THUMBS | SHOW_NAME);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    si.nMin = 0;
    si.nMax = c.max;
    si.nPage = 1;
    si.nPos = c.pos;
    // OnSize takes the position and range from the bar, so they are set there and not only in the
    // control's fields.
    ctrl->m_wndScroll.SetScrollInfo(&si, FALSE);
    // The new first line is position * lines / range in integers: 50 * 20 / 100 = 10, 50 * 7 / 100
    // = 3 and 99 * 20 / 100 = 19. Only the axis of the arrange mode is scaled.
    ctrl->m_iRows = c.rows;
    ctrl->m_iCols = c.cols;
    // The 9 is there for the empty range, which has nothing to divide by: both indices must come
    // through unchanged.
    ctrl->m_iFirstRow = c.max ? 0 : 9;
    ctrl->m_iFirstCol = c.max ? 0 : 9;
    ctrl->OnSize(SIZE_RESTORED, 300, 237);
    EXPECT_EQ(ctrl->m_iFirstRow, c.firstRow) << c.pos << "/" << c.max;
    EXPECT_EQ(ctrl->m_iFirstCol, c.firstCol) << c.pos << "/" << c.max;
  }
}

TEST_F(ModeSwitching, ResizeInDetailModeMovesTheNoteEditorsToTheCurrentItem) {
  Fill(4);
  const RECT none = {0, 0, 0, 0};
  CWnd* parent = CWnd::FromHandle(hwnd);
  // Both editors start with empty rectangles, so the edges compared below can only come from
  // OnSize.
  ASSERT_TRUE(ctrl->m_wndComment.Create(WS_CHILD | ES_MULTILINE, none, parent, 1002));
  ASSERT_TRUE(ctrl->m_wndKeywords.Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, none, parent, 1003));
  Modes(4, 1, SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS);
  ctrl->Relayout();
  // Going from item 0 to item 2 makes the editors move between passes, so a position left over
  // from the first one would fail.
  for (LONG cur : {0, 2}) {
    ctrl->m_iCurItem = cur;
    ctrl->OnSize(SIZE_RESTORED, 300, 237);
    RECT want;
    // The expected rectangle comes from the control's own layout function, so this checks that the
    // editor follows the layout, not the layout's numbers.
    ctrl->SetCommentsRect(cur, FALSE, &want);
    const RECT c = ChildRect(hwnd, ctrl->m_wndComment.GetSafeHwnd());
    EXPECT_EQ(c.left, want.left) << cur;
    EXPECT_EQ(c.top, want.top) << cur;
    EXPECT_EQ(c.right, want.right) << cur;
    EXPECT_EQ(c.bottom, want.bottom) << cur;
    ctrl->SetKeywordsRect(cur, FALSE, &want);
    const RECT k = ChildRect(hwnd, ctrl->m_wndKeywords.GetSafeHwnd());
    EXPECT_EQ(k.left, want.left) << cur;
    EXPECT_EQ(k.top, want.top) << cur;
    EXPECT_EQ(k.right, want.right) << cur;
  }
}

}  // namespace
}  // namespace mosaro::test
