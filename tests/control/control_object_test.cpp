/*
 * Drives the control through its whole life on the headless platform and checks its fields, its
 * windows and the calls it makes. The fixture records how many windows, drawing objects and
 * cursors are alive, then builds a site window, a container that offers the recording host, and
 * the control; TearDown destroys them again and compares the counts. Tests that need a window call
 * Activate, which sets the client site once and runs the in-place verb. The rename and size edits
 * are shared by the process, so the newest control window holds them. The resource tests run
 * without the fixture.
 */
#include <algorithm>
// The control object with the recording host and the test container: construction defaults, the
// child windows of WM_CREATE, in-place activation and the host connection, positioning with a clip
// rectangle, the hit-test answer, the properties verb and destruction.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "control/control_ids.h"
#include "control/mosaro_ctrl.h"
#include "control/mosaro_prop_page.h"
#include "control/resources.h"
#include "editors/rename_edit.h"
#include "editors/size_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/com/resource_images.h"
#include "platform/gdi/api.h"
#include "platform/gdi/live_objects.h"
#include "platform/window/api.h"
#include "platform/window/cursor.h"
#include "platform/window/tree.h"
#include "tests/support/recording_host.h"
#include "tests/support/test_container.h"
#include "view/module_drawing.h"

namespace {

using mosaro::test::HostOp;
using mosaro::test::RecordingHost;
using mosaro::test::CreateSiteWindow;
using mosaro::test::TestContainer;

RECT Rect(LONG l, LONG t, LONG r, LONG b) { return RECT{l, t, r, b}; }

// The window's rectangle in its parent's client coordinates.
RECT PlaceInParent(HWND hwnd) {
  // GetWindowRect answers in screen coordinates and ScreenToClient converts one point at a time,
  // so both corners are converted. A window that starts left of or above its parent gets negative
  // values.
  RECT rc;
  GetWindowRect(hwnd, &rc);
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  ScreenToClient(GetParent(hwnd), &tl);
  ScreenToClient(GetParent(hwnd), &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  return name;
}

DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD ExStyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)); }

class ControlObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // Module-wide objects made on first use (the size cursor) are counted from here on.
    { CMosaroCtrl warmUp; }
    // So are the module's shared drawing objects, which the first paint makes.
    ModuleBlitDC(HDC());
    ModuleStatusImages();
    // The counts are read after the shared objects exist, or those would be reported as leaks.
    // They are also read before the site window is made, because TearDown compares only once that
    // window is destroyed.
    startWindows_ = platform::window::LiveWindowCount();
    startGdi_ = platform::gdi::GetLiveCounts();
    startCursors_ = platform::LiveCursorCount();
    site_ = CreateSiteWindow(640, 480);
    ASSERT_TRUE(site_);
    container_ = std::make_unique<TestContainer>(site_);
    container_->SetHost(&host_);
    // The size has to be set before a test activates the control, because the verb asks the host
    // for it as soon as the host is connected.
    host_.SetBaseCellSize(96, 72);
    ctrl_ = std::make_unique<CMosaroCtrl>();
  }

  void TearDown() override {
    // The control goes first, while the container, the host and the parent window it refers to
    // still exist. Only then can the container and the site window follow.
    ctrl_.reset();
    container_.reset();
    // A test may already have lost the site window, so it is destroyed only if it still exists.
    if (IsWindow(site_)) DestroyWindow(site_);
    EXPECT_EQ(platform::window::LiveWindowCount(), startWindows_) << "windows left alive";
    EXPECT_EQ(platform::gdi::GetLiveCounts(), startGdi_) << "drawing objects left alive";
    EXPECT_EQ(platform::LiveCursorCount(), startCursors_) << "cursors left alive";
    platform::headless::Reset();
  }

  // The pointer is borrowed: the tests never release it, and it is good only as long as the
  // current ctrl_ lives.
  IOleObject* OleObject() { return static_cast<IOleObject*>(ctrl_->GetInterface(IID_IOleObject)); }

  HRESULT Activate(LPCRECT lprcPos = nullptr) {
    IOleObject* obj = OleObject();
    // The client site is set once per control. A test that puts a new object into ctrl_ must clear
    // siteSet_ itself, or the new control would run the verb without a site.
    if (!siteSet_) {
      obj->SetClientSite(container_->ClientSite());
      siteSet_ = true;
    }
    // With a null lprcPos the position comes from the container's window context, which SetRects
    // prepares.
    return obj->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, container_->ClientSite(), 0, site_, lprcPos);
  }

  std::vector<HWND> Children(HWND parent) const {
    // The walk covers direct children in z-order. An owned pop-up such as the tip is not a child
    // and does not appear.
    std::vector<HWND> out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
    return out;
  }

  // The container gets this object by plain pointer and the control holds a reference to it, so
  // both have to be gone before the fixture is destroyed. TearDown sees to that.
  RecordingHost host_;
  HWND site_;
  std::unique_ptr<TestContainer> container_;
  std::unique_ptr<CMosaroCtrl> ctrl_;
  bool siteSet_ = false;
  std::size_t startWindows_ = 0;
  platform::gdi::LiveCounts startGdi_;
  std::size_t startCursors_ = 0;
};

// ---- construction -------------------------------------------------------------------------------

TEST_F(ControlObjectTest, ConstructionSetsEveryDefault) {
  const CMosaroCtrl& c = *ctrl_;
  // All fields are brought to LONG so that one loop can compare them and name the field that
  // differs.
  struct Value {
    const char* name;
    LONG actual;
    LONG expected;
  };
  const Value values[] = {
      {"m_lDispMode", c.m_lDispMode, 1},         {"m_lArrangeMode", c.m_lArrangeMode, 1},
      {"m_nCtrlId", static_cast<LONG>(c.m_nCtrlId), 0},
      {"m_bCreated", c.m_bCreated, 0},           {"m_bSiteReady", c.m_bSiteReady, 0},
      {"m_iTNW", c.m_iTNW, 64},                  {"m_iTNH", c.m_iTNH, 64},
      {"m_iCellW", c.m_iCellW, 64},              {"m_iCellH", c.m_iCellH, 64},
      {"m_iTTW", c.m_iTTW, 24},                  {"m_iTTH", c.m_iTTH, 24},
      {"m_iVScrollW", c.m_iVScrollW, GetSystemMetrics(SM_CXVSCROLL)},
      {"m_iVBarW", c.m_iVBarW, GetSystemMetrics(SM_CXVSCROLL)},
      {"m_iHScrollH", c.m_iHScrollH, GetSystemMetrics(SM_CYHSCROLL)},
      {"m_iHBarH", c.m_iHBarH, GetSystemMetrics(SM_CYHSCROLL)},
      {"m_iCount", c.m_iCount, 0},               {"m_iCols", c.m_iCols, 0},
      {"m_iRows", c.m_iRows, 0},                 {"m_iFirstCol", c.m_iFirstCol, 0},
      {"m_iFirstRow", c.m_iFirstRow, 0},         {"m_iRZ", c.m_iRZ, 0},
      {"m_iSideRZ", c.m_iSideRZ, 0},             {"m_iDrawFrom", c.m_iDrawFrom, 0},
      {"m_iTopItem", c.m_iTopItem, 0},           {"m_iSizeBarRight", c.m_iSizeBarRight, 0},
      {"m_iCurItem", c.m_iCurItem, -1},          {"m_iRangeStart", c.m_iRangeStart, -1},
      {"m_iPrevFocus", c.m_iPrevFocus, -1},      {"m_iFocus", c.m_iFocus, -1},
      {"m_iHoverItem", c.m_iHoverItem, -1},      {"m_iPrevHover", c.m_iPrevHover, -2},
      {"m_iTipDelay", c.m_iTipDelay, 5000},      {"m_bSizing", c.m_bSizing, 0},
      {"m_bInterrupted", c.m_bInterrupted, 0},   {"m_bTipShow", c.m_bTipShow, 0},
      {"m_bDragged", c.m_bDragged, 0},           {"m_bDeferSel", c.m_bDeferSel, 0},
      {"m_bDblClk", c.m_bDblClk, 0},             {"m_iSearchLen", c.m_iSearchLen, 0},
      {"m_szSearch[0]", c.m_szSearch[0], 0},     {"m_iCacheX", c.m_iCacheX, 0},
      {"m_nTipTimer", static_cast<LONG>(c.m_nTipTimer), 1},
      {"m_nRefreshTimer", static_cast<LONG>(c.m_nRefreshTimer), 2},
      {"m_nSearchTimer", static_cast<LONG>(c.m_nSearchTimer), 3},
      {"m_nRenameTimer", static_cast<LONG>(c.m_nRenameTimer), 4},
      {"m_iDropSize", c.m_iDropSize, 0},         {"m_iDropUsed", c.m_iDropUsed, 0},
      {"m_iBaseW", c.m_iBaseW, 0},               {"m_iBaseH", c.m_iBaseH, 0},
      {"m_bRedraw", c.m_bRedraw, TRUE},
      {"m_dwShowFlags", static_cast<LONG>(c.m_dwShowFlags), static_cast<LONG>(SHOW_NAME | SHOW_THUMBS)},
  };
  // Item fields start at -1 because 0 is the first item. The two hover fields start apart, at -1
  // and -2, so comparing them finds a difference from the start.
  for (const Value& v : values) EXPECT_EQ(v.actual, v.expected) << v.name;

  EXPECT_EQ(c.m_pHost, nullptr);
  EXPECT_EQ(c.m_pTipItem, nullptr);
  EXPECT_FALSE(c.m_hDropData);
  EXPECT_FALSE(c.m_pIconBitmap);
  EXPECT_EQ(c.m_pFont, nullptr);
  EXPECT_FALSE(c.m_hWnd) << "no window before activation";
  EXPECT_EQ(c.m_ItemList.m_iItemCount, 0);

  EXPECT_EQ(c.m_clrBack, GetSysColor(COLOR_APPWORKSPACE));
  EXPECT_EQ(c.m_clrText, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(c.m_clrSelText, GetSysColor(COLOR_WINDOW));
  EXPECT_EQ(c.m_clrMarked, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(c.m_clrDimmed, GetSysColor(COLOR_WINDOWTEXT));

  const char* titles[] = {"Name", "Path", "Size (Kb)", "Date/Time", "Dimensions", "Resolution", "Annotation",
                          "Keywords"};
  // The widths are shares of the whole: 0.18 + 0.18 + 0.08 + 0.12 + 0.12 + 0.08 + 0.18 + 0.06 =
  // 1.00. Changing one column means adjusting another to keep that sum.
  const float widths[] = {0.18F, 0.18F, 0.08F, 0.12F, 0.12F, 0.08F, 0.18F, 0.06F};
  const DWORD flags[] = {0x0001, 0x4000, 0x0002, 0x0004, 0x0020, 0x0040, 0x0100, 0x0080};
  const char* texts[] = {c.m_szName, c.m_szFolder, c.m_szSize, c.m_szDate,
                         c.m_szDims, c.m_szRes,    c.m_szAnnotation, c.m_szKeywords};
  // The arrays run in parallel, so index i means the same column in each of them. Reordering
  // columns has to be done in all of them at once.
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(c.m_pszColTitle[i], titles[i]) << i;
    EXPECT_FLOAT_EQ(c.m_fColWidth[i], widths[i]) << i;
    EXPECT_EQ(c.m_dwColFlag[i], flags[i]) << i;
    EXPECT_EQ(c.m_dwColFormat[i], i == 2 ? 2u : 0u) << i;
    // Addresses are compared, not texts. Each column must point at the control's own buffer, so
    // that filling m_szName, for example, changes what column 0 shows.
    EXPECT_EQ(c.m_pszColText[i], texts[i]) << i;
  }
  EXPECT_FLOAT_EQ(c.m_fColTotal, 0.0F);
  EXPECT_FLOAT_EQ(c.m_fNoteShare, 0.4F);
  EXPECT_STREQ(c.m_szSep, " \n");
}

TEST_F(ControlObjectTest, ConstructionMakesThePensAndTheSmallFont) {
  struct PenCase {
    CPen* pen;
    int colour;
  };
  for (const PenCase& p : {PenCase{ctrl_->m_pPenDark, COLOR_WINDOWTEXT}, PenCase{ctrl_->m_pPenLight, COLOR_BTNHIGHLIGHT}}) {
    ASSERT_NE(p.pen, nullptr);
    LOGPEN lp{};
    // GetObject returns the number of bytes it wrote. A full LOGPEN shows that the handle is a
    // live pen before its fields are read.
    ASSERT_EQ(GetObject(p.pen->GetSafeHandle(), sizeof lp, &lp), static_cast<int>(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_SOLID));
    EXPECT_EQ(lp.lopnWidth.x, 1);
    EXPECT_EQ(lp.lopnColor, GetSysColor(p.colour));
  }
  ASSERT_NE(ctrl_->m_pSmallFont, nullptr);
  LOGFONT lf{};
  ASSERT_EQ(GetObject(ctrl_->m_pSmallFont->GetSafeHandle(), sizeof lf, &lf), static_cast<int>(sizeof lf));
  EXPECT_STREQ(lf.lfFaceName, "Small Fonts");
  // A negative height asks for the height of the characters; a positive one would mean the whole
  // cell including internal leading and give a smaller font.
  EXPECT_EQ(lf.lfHeight, -10);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfCharSet, 1);
  EXPECT_EQ(lf.lfOutPrecision, 0);
  EXPECT_EQ(lf.lfClipPrecision, 0);
  EXPECT_EQ(lf.lfQuality, 2);
  EXPECT_EQ(lf.lfPitchAndFamily, 0);
}

TEST_F(ControlObjectTest, ConstructionLoadsTheCursorsAndTheNotCachedBitmap) {
  EXPECT_EQ(ctrl_->m_hArrowCursor, LoadCursor(HINSTANCE(), IDC_ARROW));
  platform::CursorInfo info;
  ASSERT_TRUE(platform::GetCursorInfoOf(ctrl_->m_hSizeCursor, &info));
  EXPECT_EQ(info.width, 32);
  EXPECT_EQ(info.height, 32);
  EXPECT_EQ(info.hotspot.x, 9);
  EXPECT_EQ(info.hotspot.y, 7);
  // Equal handles show that the control uses the shared cursor and has not made a copy that it
  // would have to destroy.
  EXPECT_EQ(ctrl_->m_hSizeCursor, LoadCursor(ControlResourceModule(), MAKEINTRESOURCE(IDC_SIZECURSOR)))
      << "the module's one cursor";

  BITMAP bm{};
  ASSERT_EQ(GetObject(ctrl_->m_bmpNotCached.GetSafeHandle(), sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 128);
  EXPECT_EQ(bm.bmHeight, 128);
}

TEST_F(ControlObjectTest, FrameworkAnswersOfTheControl) {
  CLSID clsid = CLSID_NULL;
  ctrl_->GetClassID(&clsid);
  EXPECT_EQ(clsid, CLSID_MosaroCtrl);
  EXPECT_EQ(ctrl_->GetUserTypeNameID(), 1u);
  EXPECT_EQ(ctrl_->GetMiscStatus(), 0x20191u);
  EXPECT_EQ(ctrl_->GetControlFlags() & 0x28u, 0x28u) << "noFlickerActivate and canOptimizeDraw";
  // The remaining bits are compared with those of a plain COleControl instead of a fixed number,
  // so the control may add its two flags but must leave the inherited ones alone.
  EXPECT_EQ(ctrl_->GetControlFlags() & ~0x28u, COleControl().GetControlFlags() & ~0x28u) << "the framework's flags";
  EXPECT_TRUE(ctrl_->IsInvokeAllowed(1)) << "automation is accepted right after construction";
  DWORD status = 0;
  // The same value has to come out through IOleObject, which is the way a container asks for it.
  EXPECT_EQ(OleObject()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
  EXPECT_EQ(status, 0x20191u);

  CPropExchange loading(TRUE);
  ctrl_->DoPropExchange(&loading);
  EXPECT_EQ(loading.GetVersion(), 0x00010000u) << "version 1.0 by default";
  CPropExchange stored(TRUE);
  // The major version is in the high word and the minor in the low word, so this is version 1.2.
  // It differs from the default 1.0, which shows that the stored value wins.
  stored.SetStoredVersion(0x00010002);
  ctrl_->DoPropExchange(&stored);
  EXPECT_EQ(stored.GetVersion(), 0x00010002u) << "a stored stamp is taken";
}

// ---- module resources ---------------------------------------------------------------------------

TEST(ControlResources, NotCachedPictureIsAFramedGreySquareWithText) {
  const platform::BitmapImage image = MakeNotCachedPicture();
  ASSERT_EQ(image.width, 128);
  ASSERT_EQ(image.height, 128);
  EXPECT_EQ(image.bitCount, 8);
  EXPECT_EQ(image.palette.size(), 256u);
  // Rows are padded to four bytes. At 8 bits per pixel, 128 pixels take 128 bytes and need no
  // padding.
  const std::size_t stride = platform::BitmapRowBytes(128, 8);
  // Rows are stored bottom-up, so y = 0 is the last row in memory. at(64, 8) reads row 119, byte
  // 119 * 128 + 64 = 15296. The result is a palette index, not a colour.
  auto at = [&](int x, int y) { return image.rows[static_cast<std::size_t>(127 - y) * stride + static_cast<std::size_t>(x)]; };
  // Count the three colours by area: the frame around the edge, the text in the middle band.
  int frame = 0, text = 0, textOutsideMiddle = 0;
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      const std::uint8_t v = at(x, y);
      // The edge band is five pixels wide on each side: 0 to 4 and 123 to 127.
      const bool edge = x < 5 || y < 5 || x > 122 || y > 122;
      // The pixel at (64, 8) serves as the background sample: it lies inside the edge band and
      // above the text. Whatever differs from it in the band counts as frame.
      if (edge && v != at(64, 8)) ++frame;
      // This test runs on frame pixels too. The zero expected for textOutsideMiddle therefore also
      // requires that the frame itself is not below 0x60.
      if (v < 0x60) {
        ++text;
        if (y < 30 || y > 98) ++textOutsideMiddle;
      }
    }
  }
  // The bound is 960. Two full pixel rings along the edge have 128 * 128 - 124 * 124 = 1008
  // pixels, while a single ring has only 508 and would fail.
  EXPECT_GT(frame, 4 * 120 * 2) << "a two-pixel frame";
  EXPECT_GT(text, 500) << "the letters";
  EXPECT_EQ(textOutsideMiddle, 0) << "the two text lines sit in the middle";
  // The letter T of "NOT" has a full-width top bar: a dark run of 15 pixels on the first line.
  const int firstLineTop = (128 - (2 * 21 + 9)) / 2;
  // firstLineTop is 38: two lines of 21 pixels and a gap of 9 take 51, and half of the remaining
  // 77 is 38 in integer division.
  int longestRun = 0, run = 0;
  for (int x = 0; x < 128; ++x) {
    // A lighter pixel sets the run back to 0, so longestRun measures unbroken dark stretches
    // rather than the sum of all dark pixels in the row.
    run = at(x, firstLineTop) < 0x60 ? run + 1 : 0;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_EQ(longestRun, 15);
}

TEST(ControlResources, ModuleTableHoldsThePicturesThemselves) {
  const HINSTANCE module = ControlResourceModule();
  auto bitmap = platform::ParseBitmapResource(platform::FindResourceBytes(module, RT_BITMAP, IDB_NOTCACHED));
  ASSERT_TRUE(bitmap);
  // The generated picture is the reference, so the resource has to match it byte for byte in
  // pixels and palette.
  const platform::BitmapImage expected = MakeNotCachedPicture();
  EXPECT_EQ(bitmap->rows, expected.rows);
  EXPECT_EQ(bitmap->palette, expected.palette);

  auto cursor = platform::ParseCursorResource(platform::FindResourceBytes(module, RT_CURSOR, IDC_SIZECURSOR));
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->width, 32);
  EXPECT_EQ(cursor->height, 32);
  EXPECT_EQ(cursor->hotspot.x, 9);
  EXPECT_EQ(cursor->hotspot.y, 7);
  const std::vector<std::uint32_t> px = platform::CursorPixels(*cursor);
  // These rows run top-down, unlike the bitmap's: (9, 7) is element 7 * 32 + 9 = 233. The top byte
  // is alpha, so 0xFF000000 is solid black and a zero top byte is transparent.
  auto pixel = [&](int x, int y) { return px[static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)]; };
  EXPECT_EQ(pixel(9, 7), 0xFFFFFFFFu) << "white at the hot spot";
  EXPECT_EQ(pixel(9, 0), 0xFF000000u) << "black outline above the bar";
  EXPECT_EQ(pixel(1, 7), 0xFFFFFFFFu) << "the left arrow's tip";
  EXPECT_EQ(pixel(17, 7), 0xFFFFFFFFu) << "the right arrow's tip";
  EXPECT_EQ(pixel(31, 31) >> 24, 0u) << "transparent elsewhere";
  EXPECT_EQ(pixel(3, 2) >> 24, 0u) << "transparent beside the bar";
}

// ---- WM_CREATE ----------------------------------------------------------------------------------

TEST_F(ControlObjectTest, ClosingTheEditorsHidesThemAndDrainsTheirQueues) {
  ASSERT_EQ(Activate(), S_OK);
  HWND comment = ctrl_->m_wndComment.GetSafeHwnd();
  HWND keywords = ctrl_->m_wndKeywords.GetSafeHwnd();
  HWND rename = s_wndRename.GetSafeHwnd();
  // Each editor is shown and given a queued key by hand, so that hiding it and emptying its queue
  // both have something to do.
  for (HWND h : {comment, keywords, rename}) {
    ASSERT_TRUE(IsWindow(h));
    ShowWindow(h, SW_SHOWNA);
    PostMessage(h, WM_CHAR, 'x', 0);  // a late key that must not reach the next edit
  }
  // Activation has already recorded the base cell calls. They are cleared so that the empty list
  // below speaks for the closing calls alone.
  host_.ClearCalls();
  ctrl_->EndCommentEdit();
  ctrl_->HideKeywordList();
  EXPECT_FALSE(ctrl_->EndRename(TRUE)) << "no rename was in progress";
  MSG msg;
  for (HWND h : {comment, keywords, rename}) {
    EXPECT_FALSE(IsWindowVisible(h));
    // PeekMessage with a window handle looks at that window's messages only, so traffic for the
    // other windows cannot disturb the check.
    EXPECT_FALSE(PeekMessage(&msg, h, 0, 0, PM_NOREMOVE)) << "queued messages were handed over";
  }
  EXPECT_TRUE(host_.Calls().empty()) << "closing sends nothing to the host";
}

TEST_F(ControlObjectTest, WindowCreationMakesTheEightChildren) {
  ASSERT_EQ(Activate(), S_OK);
  const HWND ctrl = ctrl_->m_hWnd;
  ASSERT_TRUE(IsWindow(ctrl));
  EXPECT_EQ(ctrl_->m_bCreated, 1);
  EXPECT_EQ(GetWindowTextLength(ctrl), 0);
  EXPECT_EQ(StyleOf(ctrl) & WS_BORDER, 0u);
  EXPECT_NE(ExStyleOf(ctrl) & WS_EX_STATICEDGE, 0u);
  EXPECT_NE(ExStyleOf(ctrl) & WS_EX_ACCEPTFILES, 0u) << "registered for dropped files";

  struct Child {
    UINT id;
    const char* cls;
    DWORD style;  // every style bit the window must have
    DWORD exStyle;
    bool visible;
    LONG width;  // the size bar's three are placed in the header band by the creation's resize
  };
  // The style column is a mask of required bits, so extra bits pass. Visibility has a column of
  // its own, because a row such as 1005 does not ask for WS_VISIBLE in its mask but must still be
  // visible.
  const Child expected[] = {
      {1000, "SCROLLBAR", 0x50000000, 0, true, 0},
      {1002, "EDIT", 0x40000044, 0, false, 0},
      {1003, "LISTBOX", 0x40200102, 0, false, 0},
      {1004, "EDIT", 0x40800080, 0, false, 0},
      {1005, "EDIT", 0x40000000, 0x200, true, 32},
      {1105, "msctls_updown32", 0x40000026, 0, true, 14},
      {1006, "BUTTON", 0x40000000, 0x200, true, 32},
  };
  std::vector<UINT> ids;
  for (HWND h : Children(ctrl)) ids.push_back(static_cast<UINT>(GetDlgCtrlID(h)));
  // Seven ids are expected because the tip is a pop-up and therefore missing from the child list.
  // The count is asserted before the rows are compared by id.
  ASSERT_EQ(ids.size(), std::size(expected)) << "seven children and the tip pop-up";
  for (const Child& e : expected) {
    SCOPED_TRACE(e.id);
    const HWND h = GetDlgItem(ctrl, static_cast<int>(e.id));
    ASSERT_TRUE(h);
    EXPECT_EQ(ClassOf(h), e.cls);
    EXPECT_EQ(StyleOf(h) & e.style, e.style);
    // WS_CAPTION contains the WS_BORDER bit, so this mask catches a border as well. Only the
    // rename edit, 1004, may have one.
    EXPECT_EQ(StyleOf(h) & (WS_CAPTION | WS_POPUP), e.id == 1004 ? WS_BORDER : 0u);
    EXPECT_EQ(ExStyleOf(h) & WS_EX_CLIENTEDGE, e.exStyle);
    EXPECT_EQ(IsWindowVisible(h) != 0, e.visible);
    RECT rc = PlaceInParent(h);
    EXPECT_EQ(rc.right - rc.left, e.width) << "empty until layout";
  }
  // Creation order: the z-order lists them either as created or in reverse.
  std::vector<UINT> order;
  for (const Child& e : expected) order.push_back(e.id);
  std::vector<UINT> reversed(order.rbegin(), order.rend());
  EXPECT_TRUE(ids == order || ids == reversed);

  // The module-wide edits are this control's children; the spin's buddy is the size edit.
  EXPECT_EQ(GetParent(s_wndRename.m_hWnd), ctrl);
  EXPECT_EQ(GetParent(s_wndSizeEdit.m_hWnd), ctrl);
  // The spin must refer to the shared size edit object itself, so addresses are compared.
  EXPECT_EQ(ctrl_->m_wndSpin.GetBuddy(), &s_wndSizeEdit);
  int lower = 0, upper = 0;
  ctrl_->m_wndSpin.GetRange32(lower, upper);
  EXPECT_EQ(lower, 10);
  EXPECT_EQ(upper, 500);
  // Three slots are offered although two steps are expected, so an extra step would show in the
  // returned count. The steps mean 5 per tick at first and 10 once the arrow has been held for two
  // seconds.
  UDACCEL accel[3] = {};
  ASSERT_EQ(ctrl_->m_wndSpin.GetAccel(3, accel), 2u);
  EXPECT_EQ(accel[0].nSec, 0u);
  EXPECT_EQ(accel[0].nInc, 5u);
  EXPECT_EQ(accel[1].nSec, 2u);
  EXPECT_EQ(accel[1].nInc, 10u);
  char text[16] = {};
  GetWindowText(ctrl_->m_wndFontButton.m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "Font");

  // The tip: a "BUTTON" pop-up owned by the control, with no caption, attached with id 1001.
  const HWND tip = ctrl_->m_wndTip.m_hWnd;
  ASSERT_TRUE(IsWindow(tip));
  EXPECT_EQ(ClassOf(tip), "BUTTON");
  // The mask is WS_POPUP together with WS_VISIBLE. The tip counts as visible from the start, and
  // only its empty rectangle, checked below, keeps it from showing.
  EXPECT_EQ(StyleOf(tip) & 0x90000000u, 0x90000000u);
  EXPECT_EQ(StyleOf(tip) & WS_CAPTION, 0u);
  EXPECT_EQ(ExStyleOf(tip), 0u);
  EXPECT_EQ(GetWindow(tip, GW_OWNER), site_) << "a pop-up given the control is owned by its top-level window";
  EXPECT_EQ(ctrl_->m_wndTip.m_pOwnerCtrl, ctrl_.get());
  EXPECT_EQ(ctrl_->m_wndTip.m_nDrawId, 1001u);
  RECT rcTip;
  GetWindowRect(tip, &rcTip);
  EXPECT_TRUE(IsRectEmpty(&rcTip));
}

TEST_F(ControlObjectTest, ChildIdOfTheControlWindowIsKept) {
  // A second control is created directly instead of through the verb, because here the test
  // chooses the child id, the title and the border style that creation has to deal with.
  CMosaroCtrl ctrl;
  ASSERT_TRUE(ctrl.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "title", WS_CHILD | WS_BORDER, 0, 0, 100, 80, site_,
                            HMENU(77)));
  EXPECT_EQ(ctrl.m_nCtrlId, 77u);
  // The buffer starts with a letter so that an empty result can only come from GetWindowText.
  char text[16] = "x";
  GetWindowText(ctrl.m_hWnd, text, sizeof text);
  EXPECT_STREQ(text, "") << "the window text is cleared";
  EXPECT_EQ(StyleOf(ctrl.m_hWnd) & WS_BORDER, 0u);
}

TEST_F(ControlObjectTest, SecondWindowCreationMakesNoChildren) {
  ASSERT_EQ(Activate(), S_OK);
  const HWND first = ctrl_->m_hWnd;
  // The handles are saved now because Close destroys the windows, and the checks below need the
  // old values.
  const HWND scroll = ctrl_->m_wndScroll.m_hWnd;
  // The framework destroys the control window and makes it again during the object's life.
  OleObject()->Close(OLECLOSE_NOSAVE);
  ASSERT_FALSE(IsWindow(first));
  // Counted after Close, when the old children are gone, so that the difference of one below is
  // the new control window and nothing else.
  const std::size_t before = platform::window::LiveWindowCount();
  // This is the same object with siteSet_ still true, so the verb runs again without the client
  // site being set a second time.
  ASSERT_EQ(Activate(), S_OK);
  ASSERT_TRUE(IsWindow(ctrl_->m_hWnd));
  EXPECT_TRUE(Children(ctrl_->m_hWnd).empty()) << "m_bCreated stays set";
  EXPECT_EQ(platform::window::LiveWindowCount(), before + 1) << "only the control window";
  EXPECT_FALSE(IsWindow(scroll));
  EXPECT_NE(ExStyleOf(ctrl_->m_hWnd) & WS_EX_STATICEDGE, 0u) << "the style steps still run";
}

TEST_F(ControlObjectTest, SecondControlTakesTheModuleWideEdits) {
  ASSERT_EQ(Activate(), S_OK);
  CMosaroCtrl other;
  // CreateEx sends WM_CREATE, the point where a control makes its children. The shared edits end
  // up under this window and are lost to the first control, which keeps running without them.
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_CHILD, 0, 0, 100, 80, site_, HMENU(5)));
  EXPECT_EQ(GetParent(s_wndRename.m_hWnd), other.m_hWnd);
  EXPECT_EQ(GetParent(s_wndSizeEdit.m_hWnd), other.m_hWnd);
  EXPECT_EQ(GetDlgItem(ctrl_->m_hWnd, 1004), HWND()) << "one rename edit in the process";
}

// ---- in-place activation ------------------------------------------------------------------------

TEST_F(ControlObjectTest, ActivationRunsEveryStepInOrder) {
  ASSERT_EQ(Activate(), S_OK);
  // The order matters beyond the container's view. The host is queried after the window steps and
  // before UI activation, so a container that refuses UI activation still leaves the host
  // connected.
  const std::vector<std::string> expected = {
      "Site.QueryInterface(IOleInPlaceSite)",
      "Site.CanInPlaceActivate",
      "Site.OnInPlaceActivate",
      "Site.GetWindow",
      "Site.GetWindowContext",
      "Site.GetContainer",
      "Container.QueryInterface(IThumbHost)",
      "Site.OnUIActivate",
      "Frame.SetActiveObject",
      "Doc.SetActiveObject",
      "Frame.SetBorderSpace(null)",
      "Doc.SetBorderSpace(null)",
      "Site.ShowObject",
  };
  EXPECT_EQ(container_->Calls(), expected);
  // The container can check the frame structure only if the control fills in its size first. With
  // four-byte handles it has five fields of 4 bytes, which makes 20.
  EXPECT_EQ(container_->FrameInfoSize(), 20u);
  EXPECT_EQ(container_->FrameActiveObject(), ctrl_->GetInterface(IID_IOleInPlaceActiveObject));
  EXPECT_EQ(container_->DocActiveObject(), ctrl_->GetInterface(IID_IOleInPlaceActiveObject));
  EXPECT_TRUE(ctrl_->m_bInPlaceActive);
  EXPECT_TRUE(ctrl_->m_bUIActive);
  EXPECT_EQ(ctrl_->m_bSiteReady, 1);
  EXPECT_EQ(GetFocus(), ctrl_->m_hWnd);

  EXPECT_EQ(ctrl_->m_pHost, &host_);
  EXPECT_EQ(ctrl_->m_ItemList.m_pHost, &host_);
  EXPECT_EQ(ctrl_->m_ItemList.m_hWndOwner, ctrl_->m_hWnd);
  EXPECT_EQ(ctrl_->m_iBaseW, 96);
  EXPECT_EQ(ctrl_->m_iBaseH, 72);
  // Connecting asks the host for the two base cell measures and nothing else, in this order.
  ASSERT_EQ(host_.Calls().size(), 2u);
  EXPECT_EQ(host_.Calls()[0].op, HostOp::GetBaseCellWidth);
  EXPECT_EQ(host_.Calls()[1].op, HostOp::GetBaseCellHeight);
  EXPECT_EQ(host_.RefCount(), 1u) << "the control holds one reference";
  // The site (client and in-place) and the frame stay referenced; the container and the document
  // window were released at the end of the verb.
  EXPECT_EQ(container_->OutstandingRefs(), 3);
}

TEST_F(ControlObjectTest, ActivatingTwiceRequeriesTheHostAndTheBaseCellSize) {
  ASSERT_EQ(Activate(), S_OK);
  const HWND first = ctrl_->m_hWnd;
  // This host is local to the test and is offered by the same container, so the second verb has to
  // notice the change by asking again.
  RecordingHost second;
  second.SetBaseCellSize(120, 90);
  container_->SetHost(&second);
  // The counts below concern the second verb only.
  container_->ClearCalls();
  ASSERT_EQ(Activate(), S_OK);

  EXPECT_EQ(ctrl_->m_hWnd, first) << "the window is shown again, not made again";
  EXPECT_EQ(container_->CountOf("Site.QueryInterface(IOleInPlaceSite)"), 0u) << "the site is kept";
  EXPECT_EQ(container_->CountOf("Site.CanInPlaceActivate"), 0u) << "already in-place active";
  EXPECT_EQ(container_->CountOf("Site.OnUIActivate"), 0u) << "already UI-active";
  EXPECT_EQ(container_->CountOf("Container.QueryInterface(IThumbHost)"), 1u);
  EXPECT_EQ(container_->CountOf("Site.ShowObject"), 1u);
  EXPECT_EQ(ctrl_->m_pHost, &second);
  EXPECT_EQ(ctrl_->m_ItemList.m_pHost, &second) << "the item list gets the new pointer";
  EXPECT_EQ(ctrl_->m_iBaseW, 120);
  EXPECT_EQ(ctrl_->m_iBaseH, 90);
  EXPECT_EQ(host_.RefCount(), 0u) << "the replaced host is released";
  EXPECT_EQ(second.RefCount(), 1u);
  EXPECT_EQ(container_->OutstandingRefs(), 3) << "the frame of the first verb was released";
  // The control is destroyed here, while the second host is still in scope. Leaving it to TearDown
  // would release a reference on an object that has already gone.
  ctrl_.reset();
  EXPECT_EQ(second.RefCount(), 0u) << "destruction releases the host";
}

TEST_F(ControlObjectTest, ContainerWithoutThumbHostLeavesTheControlWithoutAHost) {
  container_->SetHost(nullptr);
  ASSERT_EQ(Activate(), S_OK);
  EXPECT_EQ(ctrl_->m_pHost, nullptr);
  EXPECT_EQ(ctrl_->m_ItemList.m_pHost, nullptr);
  EXPECT_EQ(ctrl_->m_iBaseW, 0) << "no base cell size without a host";
  EXPECT_EQ(ctrl_->m_iBaseH, 0);
  EXPECT_EQ(container_->CountOf("Container.QueryInterface(IThumbHost)"), 1u);
  EXPECT_EQ(container_->CountOf("Site.ShowObject"), 1u) << "the verb completes";
  EXPECT_TRUE(IsWindow(ctrl_->m_hWnd));
  // Host calls elsewhere are skipped.
  ctrl_->RefreshHostMetrics();
  ctrl_->SetShowFlags(SHOW_THUMBS);
  EXPECT_TRUE(host_.Calls().empty());
}

TEST_F(ControlObjectTest, CanInPlaceActivateFailingEndsTheVerbWithEFail) {
  // The container's own code is not passed on: all three refusals, access denied among them, come
  // back as E_FAIL.
  for (HRESULT refusal : {E_FAIL, E_UNEXPECTED, static_cast<HRESULT>(0x80070005)}) {
    SCOPED_TRACE(refusal);
    container_->SetCanInPlaceActivate(refusal);
    container_->ClearCalls();
    EXPECT_EQ(Activate(), E_FAIL);
    const std::vector<std::string> expected = {"Site.QueryInterface(IOleInPlaceSite)", "Site.CanInPlaceActivate"};
    // The first round asks for the in-place site. Later rounds may use the one already held and
    // begin with CanInPlaceActivate, so either sequence is accepted.
    const std::vector<std::string> again = {"Site.CanInPlaceActivate"};
    EXPECT_TRUE(container_->Calls() == expected || container_->Calls() == again);
    EXPECT_FALSE(ctrl_->m_hWnd) << "no window";
    EXPECT_FALSE(ctrl_->m_bInPlaceActive);
    EXPECT_EQ(ctrl_->m_pHost, nullptr) << "the host is not connected";
    EXPECT_TRUE(host_.Calls().empty());
  }
  container_->SetCanInPlaceActivate(S_OK);
  EXPECT_EQ(Activate(), S_OK) << "a later verb that is allowed goes ahead";
  EXPECT_EQ(ctrl_->m_pHost, &host_);
}

TEST_F(ControlObjectTest, OnUIActivateFailingEndsTheVerbWithItsCode) {
  container_->SetOnUIActivate(static_cast<HRESULT>(0x80040100));
  // Here the container's code comes back unchanged, unlike a refusal of CanInPlaceActivate, which
  // always becomes E_FAIL in the test above.
  EXPECT_EQ(Activate(), static_cast<HRESULT>(0x80040100));
  EXPECT_EQ(container_->CountOf("Frame.SetActiveObject"), 0u);
  EXPECT_EQ(container_->CountOf("Frame.SetBorderSpace(null)"), 0u);
  EXPECT_EQ(container_->CountOf("Site.ShowObject"), 0u);
  EXPECT_FALSE(ctrl_->m_bUIActive);
  EXPECT_EQ(ctrl_->m_pHost, &host_) << "the host was connected before UI activation";
  EXPECT_EQ(container_->OutstandingRefs(), 3) << "the document window is released on the early end";
}

TEST_F(ControlObjectTest, GetWindowFailingSkipsOnlyTheWindowStep) {
  container_->SetGetWindow(E_FAIL);
  // The verb succeeds although no window was made. Code that runs after a successful activation
  // must therefore not take m_hWnd for granted.
  EXPECT_EQ(Activate(), S_OK);
  EXPECT_EQ(container_->CountOf("Site.GetWindowContext"), 0u);
  EXPECT_FALSE(ctrl_->m_hWnd);
  EXPECT_EQ(ctrl_->m_pHost, &host_);
  EXPECT_EQ(container_->CountOf("Site.ShowObject"), 1u);
}

TEST_F(ControlObjectTest, ClientSiteWithoutInPlaceSiteIsRefused) {
  container_->SetInPlaceSiteAvailable(false);
  EXPECT_EQ(Activate(), E_NOINTERFACE);
  // The flag is set only once the in-place site has been obtained. Setting it on a failed query
  // would keep the later, permitted activation from asking again.
  EXPECT_EQ(ctrl_->m_bSiteReady, 0) << "asked again next time";
  container_->SetInPlaceSiteAvailable(true);
  EXPECT_EQ(Activate(), S_OK);
  EXPECT_EQ(ctrl_->m_bSiteReady, 1);
}

TEST_F(ControlObjectTest, ReactivationAfterDeactivationAsksForTheSiteAgain) {
  ASSERT_EQ(Activate(), S_OK);
  // Deactivation gives up the in-place site. That is why the next verb queries it again, while a
  // verb on a control that is still active keeps it.
  ASSERT_EQ(static_cast<IOleInPlaceObject*>(ctrl_->GetInterface(IID_IOleInPlaceObject))->InPlaceDeactivate(), S_OK);
  container_->ClearCalls();
  ASSERT_EQ(Activate(), S_OK);
  EXPECT_EQ(container_->CountOf("Site.QueryInterface(IOleInPlaceSite)"), 1u);
  EXPECT_EQ(container_->CountOf("Site.CanInPlaceActivate"), 1u);
  EXPECT_TRUE(IsWindow(ctrl_->m_hWnd));
}

// ---- positioning ------------------------------------------------------------------------------

TEST_F(ControlObjectTest, PositionInsideTheClipPlacesTheWindowThere) {
  // The position lies wholly inside the clip rectangle, so the visible part equals the position
  // and the control window can sit directly in the site.
  container_->SetRects(Rect(30, 20, 330, 220), Rect(0, 0, 640, 480));
  ASSERT_EQ(Activate(), S_OK);
  EXPECT_EQ(ctrl_->m_hWndOuter, ctrl_->m_hWnd) << "no clipping window needed";
  const RECT rc = PlaceInParent(ctrl_->m_hWnd);
  EXPECT_EQ(rc.left, 30);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right, 330);
  EXPECT_EQ(rc.bottom, 220);
  EXPECT_EQ(GetParent(ctrl_->m_hWnd), site_);
}

TEST_F(ControlObjectTest, ClippedPositionGivesANegativeOffsetInsideTheOuterWindow) {
  struct Case {
    RECT pos;
    RECT clip;
    RECT visible;   // the outer window in the site
    POINT offset;   // the control window in the outer window
  };
  // The visible part is the position cut by the clip, and the offset is position minus visible
  // part. In the second case the left edge is max(50, 100) = 100, so the offset is 50 - 100 = -50,
  // and the top gives 60 - 80 = -20.
  const Case cases[] = {
      {Rect(-40, -25, 260, 175), Rect(0, 0, 640, 480), Rect(0, 0, 260, 175), {-40, -25}},
      {Rect(50, 60, 350, 260), Rect(100, 80, 640, 480), Rect(100, 80, 350, 260), {-50, -20}},
      {Rect(50, 10, 350, 210), Rect(0, 40, 200, 480), Rect(50, 40, 200, 210), {0, -30}},
  };
  for (const Case& c : cases) {
    // The offset is packed into one number only to label the failing case; the first case prints
    // -40025.
    SCOPED_TRACE(c.offset.x * 1000 + c.offset.y);
    // Every case needs a control that has not been positioned before. The flag is cleared next
    // because the new object has no client site yet.
    ctrl_ = std::make_unique<CMosaroCtrl>();
    siteSet_ = false;
    container_->SetRects(c.pos, c.clip);
    ASSERT_EQ(Activate(&c.pos), S_OK);
    ASSERT_NE(ctrl_->m_hWndOuter, ctrl_->m_hWnd) << "a clipping outer window";
    const RECT outer = PlaceInParent(ctrl_->m_hWndOuter);
    EXPECT_EQ(outer.left, c.visible.left);
    EXPECT_EQ(outer.top, c.visible.top);
    EXPECT_EQ(outer.right, c.visible.right);
    EXPECT_EQ(outer.bottom, c.visible.bottom);
    const RECT inner = PlaceInParent(ctrl_->m_hWnd);
    EXPECT_EQ(inner.left, c.offset.x);
    EXPECT_EQ(inner.top, c.offset.y);
    // The control window keeps its full size, 260 - (-40) = 300 wide in the first case. The
    // smaller outer window does the cutting.
    EXPECT_EQ(inner.right - inner.left, 300) << "the full position size";
    EXPECT_EQ(inner.bottom - inner.top, 200);
  }
}

TEST_F(ControlObjectTest, SetObjectRectsMovesTheWindowsWithoutRepainting) {
  // The start position is clipped on purpose, so that the outer window already exists when the
  // rectangles change.
  container_->SetRects(Rect(-40, -25, 260, 175), Rect(0, 0, 640, 480));
  ASSERT_EQ(Activate(), S_OK);
  // The update region is emptied first, so that anything found in it later must come from the
  // move.
  ValidateRect(ctrl_->m_hWnd, nullptr);
  auto* inPlace = static_cast<IOleInPlaceObject*>(ctrl_->GetInterface(IID_IOleInPlaceObject));
  // The visible part becomes 20, 0, 320, 190. Horizontally position and visible part agree, which
  // gives offset 0; vertically it is -10 - 0 = -10.
  const RECT pos = Rect(20, -10, 320, 190), clip = Rect(0, 0, 640, 480);
  ASSERT_EQ(inPlace->SetObjectRects(&pos, &clip), S_OK);
  EXPECT_EQ(ctrl_->m_rcPos.left, 20);
  EXPECT_EQ(ctrl_->m_rcPos.top, -10);
  const RECT outer = PlaceInParent(ctrl_->m_hWndOuter);
  EXPECT_EQ(outer.left, 20);
  EXPECT_EQ(outer.top, 0);
  EXPECT_EQ(outer.bottom, 190);
  const RECT inner = PlaceInParent(ctrl_->m_hWnd);
  EXPECT_EQ(inner.left, 0) << "a positive difference gives offset 0";
  EXPECT_EQ(inner.top, -10);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(ctrl_->m_hWnd, &update, FALSE)) << "moved without repainting";

  // Without a clip rectangle (or with an empty one) the position is the visible rectangle.
  const RECT empty{};
  // With an empty clip nothing is cut off, so the outer window takes the whole position again and
  // reaches ten pixels above the site.
  ASSERT_EQ(inPlace->SetObjectRects(&pos, &empty), S_OK);
  const RECT unclipped = PlaceInParent(ctrl_->m_hWndOuter);
  EXPECT_EQ(unclipped.top, -10);
  EXPECT_EQ(unclipped.right, 320);
}

TEST_F(ControlObjectTest, VerbRectangleIsStoredAsThePosition) {
  const RECT verbRect = Rect(5, 6, 105, 86);
  container_->SetGetWindow(E_FAIL);  // no window context: the verb's rectangle stays
  ASSERT_EQ(Activate(&verbRect), S_OK);
  EXPECT_EQ(ctrl_->m_rcPos.left, 5);
  EXPECT_EQ(ctrl_->m_rcPos.bottom, 86);
}

// ---- messages -----------------------------------------------------------------------------------

TEST_F(ControlObjectTest, CaptionHitsBecomeNoHitOthersPassUnchanged) {
  ASSERT_EQ(Activate(), S_OK);
  const HWND ctrl = ctrl_->m_hWnd;
  // Give the control window a caption so that the framework reports caption hits.
  SetWindowLong(ctrl, GWL_STYLE, static_cast<LONG>(StyleOf(ctrl) | WS_CAPTION));
  // SWP_FRAMECHANGED makes the window work out its non-client area again. With the style bit alone
  // the old frame would remain and there would be no caption area to hit.
  SetWindowPos(ctrl, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  RECT rcWnd, rcClient;
  GetWindowRect(ctrl, &rcWnd);
  GetClientRect(ctrl, &rcClient);
  POINT client{rcClient.right / 2, rcClient.bottom / 2};
  ClientToScreen(ctrl, &client);
  // The point is half a caption height below the window's top edge, plus one pixel, and centred
  // horizontally, so it falls on the caption bar.
  POINT caption{(rcWnd.left + rcWnd.right) / 2, rcWnd.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 1};
  // WM_NCHITTEST carries screen coordinates as two 16-bit halves, so each value is cut to a WORD
  // before packing.
  const LPARAM atCaption = MAKELPARAM(static_cast<WORD>(caption.x), static_cast<WORD>(caption.y));
  const LPARAM atClient = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  // The default answer is checked first. Otherwise a badly chosen point could give HTNOWHERE by
  // itself and the next check would prove nothing.
  ASSERT_EQ(DefWindowProc(ctrl, WM_NCHITTEST, 0, atCaption), HTCAPTION) << "the framework's own answer";
  EXPECT_EQ(SendMessage(ctrl, WM_NCHITTEST, 0, atCaption), HTNOWHERE);
  EXPECT_EQ(SendMessage(ctrl, WM_NCHITTEST, 0, atClient), HTCLIENT);
}

TEST_F(ControlObjectTest, RefreshTimerReachesTheRefreshThroughTheMessageMap) {
  ASSERT_EQ(Activate(), S_OK);
  host_.AddEntry({"/pics/a.jpg", 10});
  // Messages left over from activation are handled now, so that they cannot change m_iDrawFrom
  // after it is set below.
  platform::headless::PumpMessages();
  ValidateRect(ctrl_->m_hWnd, nullptr);
  // 5 is a marker value: the refresh puts it back to 0, so the field shows whether the refresh has
  // run.
  ctrl_->m_iDrawFrom = 5;
  ASSERT_TRUE(ctrl_->InsertThumbnail(host_.IdOf(0), host_.EntryArg(host_.IdOf(0))));
  // 999 ms and then 1 ms more test the limit exactly. The clock moves only by Advance, so the
  // result does not depend on the machine's speed.
  platform::headless::Advance(999);
  platform::headless::PumpMessages();
  EXPECT_EQ(ctrl_->m_iDrawFrom, 5) << "nothing before 1000 ms";
  platform::headless::Advance(1);
  platform::headless::PumpMessages();
  EXPECT_EQ(ctrl_->m_iDrawFrom, 0) << "WM_TIMER 2 reached the refresh, which repaints from the first item";
  // KillTimer returns FALSE when the window has no timer with that id, which makes it a test for
  // the timer's absence.
  EXPECT_FALSE(KillTimer(ctrl_->m_hWnd, REFRESH_TIMER_ID)) << "the refresh killed its timer";
}

TEST_F(ControlObjectTest, FontButtonClickReachesTheHost) {
  ASSERT_EQ(Activate(), S_OK);
  host_.ClearCalls();
  // This is what a button sends its parent when clicked: id in the low word, notification in the
  // high word, window handle in lParam.
  SendMessage(ctrl_->m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_FONT_BUTTON, BN_CLICKED),
              static_cast<LPARAM>(ctrl_->m_wndFontButton.m_hWnd.v));
  ASSERT_EQ(host_.Calls().size(), 1u);
  EXPECT_EQ(host_.Calls()[0].op, HostOp::FontButtonClicked);
}

TEST_F(ControlObjectTest, PropertiesVerbNamesTheControlsOnePage) {
  ULONG count = 0;
  LPCLSID ids = ctrl_->GetPropPageIDs(count);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(ids[0], CLSID_MosaroPropPage);
}

TEST_F(ControlObjectTest, PropertiesVerbShowsTheGeneralPageOwnedByTheContainingWindow) {
  ASSERT_EQ(Activate(), S_OK);
  platform::modal::DialogRequest seen{};
  RECT pageRect{};
  // The answerer must be in place before DoVerb, because the verb does not return until the modal
  // dialog has been answered.
  platform::modal::ScopedAnswerer<platform::modal::DialogRequest> answer(
      [&](const platform::modal::DialogRequest& r) -> INT_PTR {
        seen = r;
        // The page has to be measured inside the callback, while the dialog's windows exist. After
        // DoVerb returns there is nothing left to measure.
        HWND page = (HWND)SendMessage(r.dialog, PSM_GETCURRENTPAGEHWND, 0, 0);
        if (page) GetClientRect(page, &pageRect);
        return IDOK;
      });
  EXPECT_EQ(OleObject()->DoVerb(OLEIVERB_PROPERTIES, nullptr, container_->ClientSite(), 0, site_, nullptr), S_OK);
  EXPECT_EQ(seen.owner, site_) << "owned by the window that contains the control window";
  EXPECT_EQ(seen.caption, "Properties for Mosaro Control");
  // The page is made from dialog 200: 250 by 110 dialog units of its font.
  auto dialog = platform::LoadDialogTemplate(ControlResourceModule(), IDD_MOSARO_PPG);
  ASSERT_TRUE(dialog.has_value());
  // Dialog units depend on the font, so the expected pixels are computed from the template instead
  // of being written as fixed numbers.
  RECT want = platform::controls::DialogUnitsToPixels(*dialog, RECT{0, 0, 250, 110});
  EXPECT_EQ(pageRect.right - pageRect.left, want.right - want.left);
  EXPECT_EQ(pageRect.bottom - pageRect.top, want.bottom - want.top);
  EXPECT_EQ(AfxOleGetObjectCount(ControlResourceModule()), 0) << "the page object is gone again";
}

TEST_F(ControlObjectTest, PropertyPageAnswersItsClassAndTheModuleItsTexts) {
  CLSID id{};
  CMosaroPropPage page;
  page.GetClassID(&id);
  EXPECT_EQ(id, CLSID_MosaroPropPage);
  EXPECT_STREQ(CMosaroPropPage::GetFactory().GetProgID(), "MOSARO.MosaroPropPage.1");
  struct Case { UINT id; const char* text; };
  for (Case c : {Case{1, "Mosaro Control"}, Case{2, "Mosaro Property Page"}, Case{200, "General"}}) {
    char buf[64] = "";
    EXPECT_GT(LoadString(ControlResourceModule(), c.id, buf, sizeof buf), 0) << c.id;
    EXPECT_STREQ(buf, c.text);
  }
  auto dialog = platform::LoadDialogTemplate(ControlResourceModule(), IDD_MOSARO_PPG);
  ASSERT_TRUE(dialog.has_value());
  EXPECT_EQ(dialog->cx, 250);
  EXPECT_EQ(dialog->cy, 110);
  // The style is compared as a whole, so any additional bit in the template fails here. WS_CHILD
  // is what lets the page sit inside the property sheet.
  EXPECT_EQ(dialog->style, static_cast<DWORD>(WS_CHILD | DS_SETFONT));
  EXPECT_TRUE(dialog->items.empty());
  EXPECT_EQ(dialog->fontFace, "MS Sans Serif");
  EXPECT_EQ(dialog->pointSize, 8);
}

// ---- destruction --------------------------------------------------------------------------------

TEST_F(ControlObjectTest, DestructionLeavesWhatTheHostLentAndFreesWhatTheControlMade) {
  // The test plays the host here: the DC, its bitmap and the font are made by the test, stay its
  // property and are only lent to the control.
  const HDC cacheDc = CreateCompatibleDC(HDC());
  const HBITMAP cacheBitmap = CreateBitmap(64, 16, 1, 32, nullptr);
  const HGDIOBJ oldCacheBitmap = SelectObject(cacheDc, cacheBitmap);
  const HFONT hostFont = CreateFont(-12, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, "Arial");
  host_.SetThumbnailCache(16, 16, 4, cacheDc);
  // The expected counts are the fixture's baseline plus the three lent objects. A lower count
  // means the control freed something of the host's, a higher one that it left something behind.
  platform::gdi::LiveCounts withHostObjects = startGdi_;
  ++withHostObjects.dcs;
  ++withHostObjects.bitmaps;
  ++withHostObjects.fonts;

  ASSERT_EQ(Activate(), S_OK);
  ctrl_->RefreshHostMetrics();
  EXPECT_EQ(ctrl_->m_dcCache.GetSafeHdc(), cacheDc);
  // The DC handle travels as a number behind a LONG pointer, which is how the method takes it.
  LONG lCache = static_cast<LONG>(cacheDc.v);
  ctrl_->SetThumbnailCache(16, 16, 4, &lCache);
  // Region, font and thumbnail are set up by hand so that destruction has one of each to free.
  ctrl_->m_rgnUpdate.CreateRectRgn(0, 0, 10, 10);
  LOGFONT lf{};
  GetObject(hostFont, sizeof lf, &lf);
  ctrl_->m_pFont = new CFont;  // what SetControlFont makes from the host's font
  ctrl_->m_pFont->CreateFontIndirect(&lf);
  ctrl_->m_iCount = 0;
  host_.AddEntry({"/pics/a.jpg", 10});
  ASSERT_TRUE(ctrl_->InsertThumbnail(host_.IdOf(0), host_.EntryArg(host_.IdOf(0))));
  // The handles are copied out because ctrl_ cannot be asked for them after the reset.
  const HWND ctrlWnd = ctrl_->m_hWnd;
  const HWND tip = ctrl_->m_wndTip.m_hWnd;

  ctrl_.reset();

  EXPECT_FALSE(IsWindow(ctrlWnd));
  EXPECT_FALSE(IsWindow(tip));
  EXPECT_FALSE(s_wndRename.GetSafeHwnd()) << "the module-wide edits' windows went with their parent";
  EXPECT_EQ(host_.RefCount(), 0u);
  // startWindows_ was read before the site window was made, hence the one extra.
  EXPECT_EQ(platform::window::LiveWindowCount(), startWindows_ + 1) << "only the site window is left";
  EXPECT_EQ(platform::gdi::GetLiveCounts(), withHostObjects) << "the control's pens, fonts, region and bitmap are gone";
  // The host's cache DC and font are still usable.
  EXPECT_EQ(SetPixel(cacheDc, 3, 3, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(GetPixel(cacheDc, 3, 3), RGB(10, 20, 30));
  LOGFONT after{};
  EXPECT_EQ(GetObject(hostFont, sizeof after, &after), static_cast<int>(sizeof after));
  EXPECT_EQ(after.lfHeight, -12);

  DeleteObject(hostFont);
  // The bitmap is taken out of the DC before either is deleted, because a bitmap still selected
  // into a DC cannot be deleted. Anything left over here would fail the counts in TearDown.
  SelectObject(cacheDc, oldCacheBitmap);
  DeleteDC(cacheDc);
  DeleteObject(cacheBitmap);
}

TEST_F(ControlObjectTest, SetThumbnailCacheStoresTheHostsValuesWithoutRepainting) {
  ASSERT_EQ(Activate(), S_OK);
  // The window is validated first, so an update region found after the call would come from
  // SetThumbnailCache.
  ValidateRect(ctrl_->m_hWnd, nullptr);
  const HDC dc = CreateCompatibleDC(HDC());
  const HBITMAP bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
  const HGDIOBJ old = SelectObject(dc, bitmap);
  LONG lDc = static_cast<LONG>(dc.v);
  ctrl_->SetThumbnailCache(96, 72, 0, &lDc);
  EXPECT_EQ(ctrl_->m_iCacheX, 96);
  EXPECT_EQ(ctrl_->m_iCacheY, 72);
  EXPECT_EQ(ctrl_->m_iCacheCnt, 0) << "0: no batch limit";
  EXPECT_EQ(ctrl_->m_dcCache.GetSafeHdc(), dc);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(ctrl_->m_hWnd, &update, FALSE));
  // A null pointer replaces the handle stored before. The control must let go of the old DC
  // without deleting it, and the other values are still taken.
  ctrl_->SetThumbnailCache(10, 10, 3, nullptr);
  EXPECT_FALSE(ctrl_->m_dcCache.GetSafeHdc()) << "a missing handle is no handle";
  EXPECT_EQ(ctrl_->m_iCacheCnt, 3);
  // By now the DC has been replaced and the control destroyed, and the pixel test shows that
  // neither step deleted it.
  ctrl_.reset();
  EXPECT_EQ(SetPixel(dc, 0, 0, RGB(1, 2, 3)), RGB(1, 2, 3)) << "the DC survives the control";
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
