/*
 * Opens a property sheet with two pages and checks which notifications the pages get, how the
 * buttons behave and what PropertySheet returns. SetUp links the header, the pages and their
 * templates, and PageProc writes each notification into g_events. The sheet is modal, so the tests
 * act on it from a ScopedAnswerer or an idle handler and compare the events after the call has
 * returned.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using platform::controls::DialogItem;
using platform::controls::DialogTemplate;
using platform::modal::DialogRequest;
using platform::modal::ScopedAnswerer;

std::vector<std::pair<int, UINT>> g_events;  // (page, notification)
// Makes page 1 refuse the next PSN_APPLY; PageProc clears it, so the refusal happens once.
bool g_refuseApply = false;

INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    // Here lp is the page's own lParam, 0 or 1. It is kept in the window because WM_NOTIFY does
    // not bring it along.
    SetWindowLongPtr(hwnd, DWLP_USER, lp);
    return TRUE;
  }
  if (msg == WM_NOTIFY) {
    const auto* n = reinterpret_cast<const PSHNOTIFY*>(lp);
    const int page = static_cast<int>(GetWindowLongPtr(hwnd, DWLP_USER));
    g_events.emplace_back(page, n->hdr.code);
    if (n->hdr.code == PSN_APPLY && g_refuseApply && page == 1) {
      // A dialog procedure returns only whether it handled the message, so the real answer goes
      // into DWLP_MSGRESULT and TRUE makes it count.
      SetWindowLongPtr(hwnd, DWLP_MSGRESULT, PSNRET_INVALID);
      g_refuseApply = false;
    }
    return TRUE;
  }
  return FALSE;
}

class PropertySheetTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    g_events.clear();
    general_.cx = 250;  // the control's page template: 250 x 110 units, MS Sans Serif 8
    general_.cy = 110;
    general_.title = "General";
    // Copied after the size is set, so both pages have the same size.
    other_ = general_;
    other_.title = "&Other";
    other_.items.push_back(DialogItem{WS_CHILD | WS_VISIBLE | WS_TABSTOP, WS_EX_CLIENTEDGE, 10, 10, 80, 12, 100, "EDIT", "text"});
    other_.items.push_back(DialogItem{WS_CHILD | WS_VISIBLE, 0, 10, 30, 120, 10, 101, "STATIC", "A label"});
    // The pages keep pointers to the fixture's templates, and the header one to its pages, so
    // these members must live until PropertySheet returns.
    pages_[0].pResource = &general_;
    pages_[0].pfnDlgProc = PageProc;
    pages_[0].lParam = 0;
    pages_[1].pResource = &other_;
    pages_[1].pfnDlgProc = PageProc;
    pages_[1].lParam = 1;
    header_.hwndParent = parent_;
    header_.pszCaption = "Mosaro Control";
    header_.nPages = 2;
    header_.ppsp = pages_;
  }
  DialogTemplate general_, other_;
  PROPSHEETPAGE pages_[2];
  PROPSHEETHEADER header_;
};

TEST_F(PropertySheetTest, PagesTabsApplyAndOk) {
  std::string caption;
  SIZE pageSize{};
  {
    ScopedAnswerer<DialogRequest> answer([&](const DialogRequest& r) -> INT_PTR {
      caption = r.caption;
      HWND sheet = r.dialog;
      HWND page0 = HWND(static_cast<std::uint32_t>(SendMessage(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)));
      RECT pr;
      GetClientRect(page0, &pr);
      pageSize = SIZE{pr.right, pr.bottom};
      HWND apply = GetDlgItem(sheet, ID_APPLY_NOW);
      // Apply is disabled until a page reports a change with PSM_CHANGED.
      EXPECT_FALSE(IsWindowEnabled(apply));
      SendMessage(sheet, PSM_CHANGED, static_cast<WPARAM>(page0.v), 0);
      EXPECT_TRUE(IsWindowEnabled(apply));
      EXPECT_TRUE(SendMessage(sheet, PSM_SETCURSEL, 1, 0));
      Snapshot("property_sheet", RECT{0, 0, 480, 360});
      EXPECT_FALSE(IsWindowEnabled(parent_)) << "modal";
      // Ends the sheet as OK would, which sends the last three events of the expected list.
      return IDOK;
    });
    EXPECT_EQ(PropertySheet(&header_), IDOK);
  }
  EXPECT_EQ(caption, "Properties for Mosaro Control");
  // The page's client area must equal its template's 250 x 110 dialog units turned into pixels
  // with the template's font.
  const RECT want = platform::controls::DialogUnitsToPixels(general_, RECT{0, 0, 250, 110});
  EXPECT_EQ(pageSize.cx, want.right);
  EXPECT_EQ(pageSize.cy, want.bottom);
  EXPECT_GT(want.right, 250) << "dialog units are larger than pixels with an 8-point font";
  // Page 0 is shown, then left for page 1 by PSM_SETCURSEL. OK takes leave of the current page 1
  // first and then applies both pages in order, with no PSN_RESET.
  const std::vector<std::pair<int, UINT>> events{
      {0, PSN_SETACTIVE}, {0, PSN_KILLACTIVE}, {1, PSN_SETACTIVE}, {1, PSN_KILLACTIVE}, {0, PSN_APPLY}, {1, PSN_APPLY}};
  EXPECT_EQ(g_events, events);
  EXPECT_TRUE(IsWindowEnabled(parent_));
}

TEST_F(PropertySheetTest, AnInvalidPageKeepsTheSheetOpenAndCancelResets) {
  g_refuseApply = true;
  int step = 0;
  platform::headless::SetIdleHandler([&] {
    HWND sheet = FindWindow("MosaroPropertySheet", nullptr);
    // Does one action per idle call and two in all; the second is possible only if the sheet
    // stayed open after the refused OK.
    if (!sheet || step > 1) return false;
    ++step;
    // OK first (refused by page 1, which becomes current), then Escape.
    if (step == 1) SendMessage(sheet, PSM_PRESSBUTTON, PSBTN_OK, 0);
    else platform::headless::KeyPress(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(PropertySheet(&header_), IDCANCEL);
  platform::headless::SetIdleHandler(nullptr);
  EXPECT_EQ(step, 2);
  // Looks for single events instead of comparing the whole list, so their order and number are
  // left open here.
  auto has = [](int page, UINT code) {
    return std::find(g_events.begin(), g_events.end(), std::make_pair(page, code)) != g_events.end();
  };
  EXPECT_TRUE(has(1, PSN_SETACTIVE)) << "the refusing page was shown";
  EXPECT_TRUE(has(0, PSN_RESET));
  EXPECT_TRUE(has(1, PSN_RESET));
  // A null header opens nothing and gives the error value -1.
  EXPECT_EQ(PropertySheet(nullptr), -1);
}

}  // namespace
