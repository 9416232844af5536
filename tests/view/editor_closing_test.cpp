// Scrolling, resizing and mode switches close the editors that sit over items where they change
// the layout or the scroll position: the comment editor (C), the keyword list (K) and the rename
// editor (R, committed). Each case shows all three, takes one path and lists those still shown.
#include <functional>
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "platform/window/api.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

// Fixture that puts three real editor windows on the control's parent. A case calls Start, runs
// one path on the control and compares the letters from Shown with the expected string.
class EditorClosing : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // An empty rectangle is enough, because Shown asks for the visible style and not for an area
    // on screen. The styles below leave out WS_VISIBLE, so the editors stay hidden until Start
    // shows them.
    const RECT none = {0, 0, 0, 0};
    CWnd* parent = CWnd::FromHandle(hwnd);
    ASSERT_TRUE(ctrl->m_wndComment.Create(WS_CHILD | ES_MULTILINE, none, parent, 1002));
    ASSERT_TRUE(ctrl->m_wndKeywords.Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, none, parent, 1003));
    ASSERT_TRUE(s_wndRename.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, none, parent, 1004));
    Fill(120);
  }
  void TearDown() override {
    s_wndRename.DestroyWindow();
    // Cleared here too, so that a partial wheel step left by the last case cannot count towards a
    // step in a later test.
    s_iWheelAccum = 0;
    ViewFixture::TearDown();
  }

  // Vertical arrangement, thumbnails, laid out, the window at row 5 with the last drawn row a
  // page further, the wheel at rest, the editors shown.
  void Start(LONG disp = 1) {
    Modes(disp, 1, SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS);
    ctrl->m_iFirstRow = ctrl->m_iFirstCol = 0;
    // Cases that need a current item set one themselves after this.
    ctrl->m_iCurItem = -1;
    ctrl->Relayout();
    RECT view;
    ctrl->GetViewRect(&view);
    // Whole rows only: the division drops a cut row. It follows Relayout, so the cell height
    // belongs to the modes set above.
    page = (view.bottom - view.top) / ctrl->CellH();
    ctrl->m_iFirstRow = 5;
    // Set by hand because no paint runs here to record it. With a page of 3 the window covers rows
    // 5 to 7; the cases that call row 6 shown need a page of at least 2.
    ctrl->m_iLastRow = 5 + page - 1;
    s_iWheelAccum = 0;
    // Comes last, so that nothing in the steps above can hide them again. SW_SHOWNA shows a window
    // without activating it.
    for (HWND h : Editors()) ShowWindow(h, SW_SHOWNA);
  }
  // The order must match the letters in Shown. Handles are fetched on each call, and an editor
  // without a window gives a null handle, which counts as not shown.
  std::vector<HWND> Editors() const {
    return {ctrl->m_wndComment.GetSafeHwnd(), ctrl->m_wndKeywords.GetSafeHwnd(), s_wndRename.GetSafeHwnd()};
  }
  // With only the rename editor hidden the result is "CK"; with all three hidden it is empty.
  std::string Shown() const {
    std::string out;
    const char names[] = {'C', 'K', 'R'};
    const std::vector<HWND> editors = Editors();
    for (std::size_t i = 0; i < editors.size(); ++i)
      if (IsWindowVisible(editors[i])) out += names[i];
    return out;
  }
  // The first item of a row.
  int ItemOfRow(int row) const { return row * ctrl->m_iCols; }

  int page = 0;
};

struct PathCase {
  const char* what;
  // Runs after Start, so it may first change the control's state to set up its situation.
  std::function<void(CMosaroCtrl&)> take;
  const char* shown;  // editors still shown afterwards
};

// Its own bar closes the editors for any code tried, even one that scrolls nothing, while the
// wheel and EnsureVisible close them only when the first row has to move.
TEST_F(EditorClosing, ScrollingClosesThemWheneverItsOwnBarOrTheWindowMoves) {
  CScrollBar other;
  const RECT none = {0, 0, 0, 0};
  ASSERT_TRUE(other.Create(WS_CHILD | SBS_VERT, none, CWnd::FromHandle(hwnd), 1200));
  // The table is built before Start has laid anything out, so ItemOfRow is called inside the
  // lambdas, where the column count is current. With two columns, row 30 begins at item 60.
  const PathCase cases[] = {
      {"SB_LINEUP", [](CMosaroCtrl& c) { c.OnScroll(SB_LINEUP, 0, &c.m_wndScroll); }, ""},
      {"SB_LINEDOWN", [](CMosaroCtrl& c) { c.OnScroll(SB_LINEDOWN, 0, &c.m_wndScroll); }, ""},
      {"SB_PAGEUP", [](CMosaroCtrl& c) { c.OnScroll(SB_PAGEUP, 0, &c.m_wndScroll); }, ""},
      {"SB_PAGEDOWN", [](CMosaroCtrl& c) { c.OnScroll(SB_PAGEDOWN, 0, &c.m_wndScroll); }, ""},
      {"SB_THUMBPOSITION", [](CMosaroCtrl& c) { c.OnScroll(SB_THUMBPOSITION, 9, &c.m_wndScroll); }, ""},
      {"SB_THUMBTRACK", [](CMosaroCtrl& c) { c.OnScroll(SB_THUMBTRACK, 9, &c.m_wndScroll); }, ""},
      {"SB_TOP", [](CMosaroCtrl& c) { c.OnScroll(SB_TOP, 0, &c.m_wndScroll); }, ""},
      {"SB_BOTTOM", [](CMosaroCtrl& c) { c.OnScroll(SB_BOTTOM, 0, &c.m_wndScroll); }, ""},
      {"SB_ENDSCROLL alone", [](CMosaroCtrl& c) { c.OnScroll(SB_ENDSCROLL, 0, &c.m_wndScroll); }, ""},
      {"an unknown code", [](CMosaroCtrl& c) { c.OnScroll(9, 0, &c.m_wndScroll); }, ""},
      {"another scroll bar", [&other](CMosaroCtrl& c) { c.OnScroll(SB_LINEDOWN, 0, &other); }, "CKR"},
      {"no scroll bar", [](CMosaroCtrl& c) { c.OnScroll(SB_LINEDOWN, 0, nullptr); }, "CKR"},
      {"a wheel step", [](CMosaroCtrl& c) { c.OnMouseWheel(0, -120, CPoint(0, 0)); }, ""},
      {"half a wheel step", [](CMosaroCtrl& c) { c.OnMouseWheel(0, -60, CPoint(0, 0)); }, "CKR"},
      {"a wheel step up at the top", [](CMosaroCtrl& c) {
         // From row 5 the same wheel step could move the window; at row 0 there is nothing above
         // to scroll to.
         c.m_iFirstRow = 0;
         c.OnMouseWheel(0, 120, CPoint(0, 0));
       }, "CKR"},
      {"EnsureVisible of a hidden item", [this](CMosaroCtrl& c) { c.EnsureVisible(ItemOfRow(40)); }, ""},
      {"EnsureVisible of a shown item", [this](CMosaroCtrl& c) { c.EnsureVisible(ItemOfRow(6)); }, "CKR"},
      {"SetFirstVisible below the window", [this](CMosaroCtrl& c) { c.SetFirstVisible(ItemOfRow(30)); }, ""},
      {"SetFirstVisible above the window", [this](CMosaroCtrl& c) { c.SetFirstVisible(ItemOfRow(1)); }, "CKR"},
      {"SetFirstVisible of a shown item", [this](CMosaroCtrl& c) { c.SetFirstVisible(ItemOfRow(6)); }, "CKR"},
  };
  for (const PathCase& c : cases) {
    Start();
    // Without this check, editors that never appeared would satisfy every case expecting an empty
    // string.
    ASSERT_EQ(Shown(), "CKR");
    c.take(*ctrl);
    EXPECT_EQ(Shown(), c.shown) << c.what;
  }
  other.DestroyWindow();
}

TEST_F(EditorClosing, ResizeAndModeSwitchesCloseThemWhereTheLayoutChanges) {
  const PathCase cases[] = {
      {"resize in a grid mode commits the rename", [](CMosaroCtrl& c) { c.OnSize(SIZE_RESTORED, 280, 230); }, "CK"},
      {"resize in detail rows without a current item", [](CMosaroCtrl& c) {
         // Written directly, because SetDispMode closes all three editors itself and would hide
         // what OnSize does.
         c.m_lDispMode = 4;
         c.OnSize(SIZE_RESTORED, 280, 230);
       }, "R"},
      {"resize in detail rows moves the note editors with the current item", [](CMosaroCtrl& c) {
         c.m_lDispMode = 4;
         c.m_iCurItem = 6;
         c.OnSize(SIZE_RESTORED, 280, 230);
       }, "CKR"},
      {"a resize to nothing", [](CMosaroCtrl& c) { c.OnSize(SIZE_RESTORED, 0, 230); }, "CKR"},
      {"SetDispMode", [](CMosaroCtrl& c) { c.SetDispMode(2); }, ""},
      {"SetDispMode of an unknown mode", [](CMosaroCtrl& c) { c.SetDispMode(9); }, ""},
      {"SetArrangeMode 0", [](CMosaroCtrl& c) { c.SetArrangeMode(0); }, ""},
      {"SetArrangeMode 1", [](CMosaroCtrl& c) { c.SetArrangeMode(1); }, ""},
      {"SetArrangeMode of an unknown mode", [](CMosaroCtrl& c) { c.SetArrangeMode(2); }, "CKR"},
  };
  for (const PathCase& c : cases) {
    // Restores the display mode and current item that the detail-row cases change, so that no case
    // depends on the one before it.
    Start();
    c.take(*ctrl);
    EXPECT_EQ(Shown(), c.shown) << c.what;
  }
}

}  // namespace
}  // namespace mosaro::test
