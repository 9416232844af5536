/*
 * Builds the headless window and control anew for each test and checks on the way out that nothing
 * leaked. SetUp counts live GDI objects before creating anything, and TearDown compares against
 * that count once control, window and font are gone. Paint messages reach the control through a
 * file-wide pointer, which is set only between those two points.
 */
#include "tests/view/view_fixture.h"

#include <cstdio>

#include "platform/backend/headless/headless.h"
#include "platform/gdi/font_engine.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace mosaro::test {
namespace {

CMosaroCtrl* g_ctrl = nullptr;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT && g_ctrl) {
    g_ctrl->OnPaint();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void ViewFixture::SetUp() {
  ASSERT_TRUE(platform::headless::Install());
  before = platform::gdi::GetLiveCounts();
  static bool registered = [] {
    WNDCLASS wc;
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "MosaroViewTest";
    RegisterClass(&wc);
    return true;
  }();
  (void)registered;
  hwnd = CreateWindowEx(0, "MosaroViewTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 237, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  ASSERT_TRUE(hwnd);
  ctrl = std::make_unique<CMosaroCtrl>();
  ctrl->m_hWnd = hwnd;
  ctrl->m_pHost = &host;
  ctrl->LinkItemList();
  CWnd* parent = CWnd::FromHandle(hwnd);
  const RECT none = {0, 0, 0, 0};
  ASSERT_TRUE(ctrl->m_wndScroll.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, none, parent, 1000));
  ASSERT_TRUE(ctrl->m_wndSpin.Create(WS_CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, none, parent, 1105));
  ASSERT_TRUE(ctrl->m_wndFontButton.Create("Font", WS_CHILD, none, parent, 1006));
  font.CreateFont(-10, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, platform::gdi::kTestFontFace);
  ctrl->m_pFont = &font;
  ctrl->m_iTNW = 64;
  ctrl->m_iTNH = 48;
  host.SetCompare(SortKey::EntryId);
  Modes(1, 1, SHOW_THUMBS | SHOW_NAME);
  // Set last, so a paint that arrives while the children, font and modes are still being set up
  // goes to DefWindowProc. The calls made by then are cleared, leaving tests only their own.
  g_ctrl = ctrl.get();
  platform::headless::PumpMessages();
  host.ClearCalls();
}

void ViewFixture::TearDown() {
  EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
  // Cleared before the control is destroyed, so a late WM_PAINT cannot reach a deleted object.
  g_ctrl = nullptr;
  ctrl->m_pFont = nullptr;  // the fixture's own font: the control deletes only the font it made
  ctrl.reset();
  DestroyWindow(hwnd);
  font.DeleteObject();
  EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
  // The module-wide blit DC and status image list are made on first use and kept until the
  // module unloads; nothing else outlives the control.
  platform::gdi::LiveCounts after = platform::gdi::GetLiveCounts();
  // Only a rise from 0 to exactly 1 is forgiven; going from 1 to 2, or from 0 to 2, still fails
  // the comparison.
  if (before.dcs == 0 && after.dcs == 1) after.dcs = 0;
  if (before.imageLists == 0 && after.imageLists == 1) after.imageLists = 0;
  EXPECT_EQ(after, before);
  platform::headless::Reset();
}

void ViewFixture::Resize(int w, int h) {
  SetWindowPos(hwnd, HWND(), 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  RECT rc;
  GetClientRect(hwnd, &rc);
  ASSERT_EQ(rc.right, w);
  ASSERT_EQ(rc.bottom, h);
}

// Needs an empty list, since the final check expects the count to equal n.
void ViewFixture::Fill(int n) {
  for (int i = 0; i < n; ++i) {
    char path[32];
    std::snprintf(path, sizeof(path), "C:\\pics\\img%02d.jpg", i);
    const LONG id = host.AddEntry({.path = path, .size = i, .flags = FE_RENAMABLE | FE_HASINFO});
    ASSERT_EQ(ctrl->InsertThumbnail(id, host.EntryArg(id)), TRUE);
  }
  ASSERT_EQ(ctrl->m_iCount, n);
}

// Writes the fields only; the layout stays as it was until Relayout runs.
void ViewFixture::Modes(LONG disp, LONG arrange, DWORD flags) {
  ctrl->m_lDispMode = disp;
  ctrl->m_lArrangeMode = arrange;
  ctrl->m_dwShowFlags = flags;
}

}  // namespace mosaro::test
