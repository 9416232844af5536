// SetShowFlags on a control window with its size-bar children and the module-wide rename edit:
// the host refresh, the stored flags, the re-created rename edit, the size bar and the repaint.
#include <gtest/gtest.h>

#include <memory>

#include "control/mosaro_ctrl.h"
#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/framework/afx_gdi.h"
#include "platform/gdi/api.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "tests/support/recording_host.h"

namespace {

using mosaro::test::HostOp;
using mosaro::test::RecordingHost;

constexpr const char* kCtrlClass = "MosaroShowFlagsTest";
// These children follow SHOW_THUMBS; the rename edit, with id 1004, is checked separately.
constexpr int kSizeBarIds[] = {1005, 1105, 1006};

class ShowFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // Registering the same class name twice fails, so the static runs this once for all tests of
    // the process and keeps the result.
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = DefWindowProc;
      wc.lpszClassName = kCtrlClass;
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    wnd_ = CreateWindowEx(0, kCtrlClass, "", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, HWND(), HMENU(), HINSTANCE(),
                          nullptr);
    ASSERT_TRUE(wnd_);
    // The children window creation makes: the size edit, the spin and the Font button, hidden,
    // and the rename edit with its creation style.
    for (int id : kSizeBarIds) {
      ASSERT_TRUE(CreateWindowEx(0, id == 1006 ? "BUTTON" : "EDIT", "", WS_CHILD, 0, 0, 0, 0, wnd_,
                                 HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr));
    }
    ASSERT_TRUE(s_wndRename.Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, CRect(0, 0, 0, 0), CWnd::FromHandle(wnd_),
                                   IDC_RENAME_EDIT));

    cacheDc_ = CreateCompatibleDC(HDC());
    ASSERT_TRUE(cacheDc_);
    host_.SetBaseCellSize(96, 72);
    host_.SetThumbnailCache(100, 80, 12, cacheDc_);
    ctrl_ = std::make_unique<CMosaroCtrl>();
    // The control is given the window's handle directly, so its own window creation does not run
    // and the children above stand in for what that would make.
    ctrl_->m_hWnd = wnd_;
    ctrl_->m_pHost = &host_;
  }
  // The control goes first, while its window, host and cache DC still exist. The rename edit is
  // shared by the whole module and would otherwise carry a window into the next test. Windows are
  // counted only after both have been destroyed, and the checks on the handles allow for tests
  // that already destroyed something.
  void TearDown() override {
    ctrl_.reset();
    if (s_wndRename.GetSafeHwnd()) s_wndRename.DestroyWindow();
    if (IsWindow(wnd_)) DestroyWindow(wnd_);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u) << "windows left alive";
    if (cacheDc_) DeleteDC(cacheDc_);
    platform::headless::Reset();
  }

  DWORD RenameStyle() const { return static_cast<DWORD>(GetWindowLong(s_wndRename.m_hWnd, GWL_STYLE)); }

  HWND wnd_;
  HDC cacheDc_;
  RecordingHost host_;
  std::unique_ptr<CMosaroCtrl> ctrl_;
};

// The order of the first three calls is fixed, and the exact count shows that changing flags asks
// the host for nothing else. The cache DC is the host's own handle, used for both drawing and
// attributes, not a copy.
TEST_F(ShowFlagsTest, RefreshesTheHostMetricsFirst) {
  ctrl_->SetShowFlags(SHOW_NAME);
  const auto& calls = host_.Calls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, HostOp::GetBaseCellWidth);
  EXPECT_EQ(calls[1].op, HostOp::GetBaseCellHeight);
  EXPECT_EQ(calls[2].op, HostOp::GetThumbnailCache);
  EXPECT_EQ(calls.size(), 3u) << "no other host call";
  EXPECT_EQ(ctrl_->m_iBaseW, 96);
  EXPECT_EQ(ctrl_->m_iBaseH, 72);
  EXPECT_EQ(ctrl_->m_iCacheX, 100);
  EXPECT_EQ(ctrl_->m_iCacheY, 80);
  EXPECT_EQ(ctrl_->m_iCacheCnt, 12);
  EXPECT_EQ(ctrl_->m_dcCache.m_hDC, cacheDc_);
  EXPECT_EQ(ctrl_->m_dcCache.m_hAttribDC, cacheDc_);
  EXPECT_TRUE(host_.Violations().empty()) << host_.ViolationText();
}

// Nothing is masked out: -1 is stored as all 32 bits set, and bits that have no effect on the text
// are kept too.
TEST_F(ShowFlagsTest, StoresTheFlagsAsGiven) {
  for (LONG flags : {LONG{0}, LONG{SHOW_THUMBS | SHOW_NAME}, LONG{-1}, LONG{0x10 | 0x200 | 0x8000}}) {
    ctrl_->SetShowFlags(flags);
    EXPECT_EQ(ctrl_->m_dwShowFlags, static_cast<DWORD>(flags));
  }
}

TEST_F(ShowFlagsTest, RenameEditMadeAgainWithTheLayoutsStyle) {
  struct Case {
    LONG flags;
    bool centred;
  } const cases[] = {{SHOW_THUMBS, true}, {SHOW_NAME, false}, {SHOW_THUMBS | SHOW_NAME, true}, {0, false}};
  for (const auto& c : cases) {
    // The old handle is kept so that the test can tell a new window from a changed style, and can
    // see that the old one was destroyed and not left as a second child with the same id.
    const HWND before = s_wndRename.m_hWnd;
    ctrl_->SetShowFlags(c.flags);
    const HWND after = s_wndRename.m_hWnd;
    ASSERT_TRUE(IsWindow(after));
    EXPECT_NE(after, before) << "a new window";
    EXPECT_FALSE(IsWindow(before)) << "the old window is destroyed";
    EXPECT_EQ(GetDlgItem(wnd_, 1004), after);
    EXPECT_EQ(GetParent(after), wnd_);
    const DWORD style = RenameStyle();
    EXPECT_EQ((style & ES_CENTER) != 0, c.centred) << c.flags;
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & ES_AUTOHSCROLL);
    // WS_CAPTION contains WS_BORDER, so one mask checks both. The edit from SetUp has a border, so
    // the first round also shows that its style is not carried over.
    EXPECT_EQ(style & WS_CAPTION, 0u) << "no border, no caption";
    EXPECT_FALSE(IsWindowVisible(after));
  }
}

TEST_F(ShowFlagsTest, RenameEditGetsTheControlFont) {
  CFont font;
  LOGFONT lf{};
  lf.lfHeight = -13;
  ASSERT_TRUE(font.CreateFontIndirect(&lf));
  ctrl_->SetShowFlags(SHOW_THUMBS);
  EXPECT_EQ(HFONT(static_cast<std::uint32_t>(s_wndRename.SendMessage(WM_GETFONT))), HFONT())
      << "without a control font the edit keeps the system's";
  ctrl_->m_pFont = &font;
  // The font is handed over when the edit is made again, so setting m_pFont needs another
  // SetShowFlags to take effect.
  ctrl_->SetShowFlags(SHOW_THUMBS);
  EXPECT_EQ(HFONT(static_cast<std::uint32_t>(s_wndRename.SendMessage(WM_GETFONT))), HFONT(font));
  // The font is local and ends before TearDown destroys the control, which must not be left with a
  // pointer to it.
  ctrl_->m_pFont = nullptr;
}

TEST_F(ShowFlagsTest, SizeBarShownOnlyWithThumbnails) {
  // Layouts with and without thumbnails alternate, so the hidden children are shown, hidden, shown
  // and hidden again.
  for (LONG flags : {LONG{SHOW_THUMBS}, LONG{SHOW_NAME}, LONG{SHOW_THUMBS | SHOW_SIZE}, LONG{0}}) {
    ctrl_->SetShowFlags(flags);
    for (int id : kSizeBarIds) {
      EXPECT_EQ(IsWindowVisible(GetDlgItem(wnd_, id)) != 0, (flags & SHOW_THUMBS) != 0) << "child " << id;
    }
  }
}

TEST_F(ShowFlagsTest, InvalidatesTheWholeViewFromTheFirstItem) {
  // Empties the update region first, so what is found below can only come from SetShowFlags.
  ValidateRect(wnd_, nullptr);
  ctrl_->m_iDrawFrom = 7;
  ctrl_->SetShowFlags(SHOW_THUMBS);
  EXPECT_EQ(ctrl_->m_iDrawFrom, 0);
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(wnd_, &update, FALSE));
  RECT client{};
  GetClientRect(wnd_, &client);
  EXPECT_EQ(update, client);
}

// Without a host only the metrics refresh is skipped: the flags are still stored and the rename
// edit is still made again with the centred style.
TEST_F(ShowFlagsTest, WithoutAHostTheMetricsStay) {
  ctrl_->m_pHost = nullptr;
  ctrl_->m_iBaseW = 5;
  ctrl_->SetShowFlags(SHOW_THUMBS);
  EXPECT_EQ(ctrl_->m_iBaseW, 5);
  EXPECT_EQ(ctrl_->m_dcCache.m_hDC, HDC());
  EXPECT_EQ(ctrl_->m_dwShowFlags, SHOW_THUMBS);
  EXPECT_TRUE(RenameStyle() & ES_CENTER);
  EXPECT_EQ(host_.Calls().size(), 0u);
}

// Host metrics and flags do not depend on a window, so they are still updated. wnd_ itself stays
// alive, which lets the test check that its children were not touched.
TEST_F(ShowFlagsTest, BeforeTheWindowExistsOnlyTheValuesChange) {
  s_wndRename.DestroyWindow();
  ctrl_->m_hWnd = HWND();
  ctrl_->m_iDrawFrom = 3;
  ctrl_->SetShowFlags(SHOW_THUMBS | SHOW_NAME);
  EXPECT_EQ(ctrl_->m_dwShowFlags, SHOW_THUMBS | SHOW_NAME);
  EXPECT_EQ(ctrl_->m_iCacheCnt, 12);
  EXPECT_EQ(ctrl_->m_iDrawFrom, 0);
  EXPECT_FALSE(s_wndRename.GetSafeHwnd()) << "no edit without a parent";
  for (int id : kSizeBarIds) EXPECT_FALSE(IsWindowVisible(GetDlgItem(wnd_, id)));
}

TEST_F(ShowFlagsTest, DestroyingTheControlLeavesTheHostsCacheDcUsable) {
  ctrl_->SetShowFlags(SHOW_THUMBS);
  ASSERT_EQ(ctrl_->m_dcCache.m_hDC, cacheDc_);
  // The control only borrows the host's DC, so its destruction must let go of the handle without
  // deleting it.
  ctrl_.reset();
  SIZE size{};
  EXPECT_TRUE(GetTextExtentPoint32(cacheDc_, "abc", 3, &size)) << "the DC still works";
  EXPECT_TRUE(DeleteDC(cacheDc_)) << "and is still there for its owner to delete";
  // Cleared so that TearDown does not delete the DC a second time.
  cacheDc_ = HDC();
}

}  // namespace
