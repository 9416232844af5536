/*
 * Exercises the framework's window classes on the headless platform: message maps, binding of
 * objects to windows, control wrappers, drawing, menus and message boxes. Test windows write a
 * line to g_log from their handlers, and a test compares that log with the messages it caused, so
 * both a missing and an extra call show up. Messages reach a handler through the map of the
 * object's class, then those of its bases, and finally the window's own procedure. The fixture
 * checks after each test that no object stayed bound to a window.
 */
#include <gtest/gtest.h>

#include "platform/framework/afx.h"
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;

// Shared by the window classes below, so it also shows the order of calls between a control and
// its parent.
std::vector<std::string> g_log;

// A framework window with handlers for plain messages, commands, notifications, user and
// registered messages.
UINT g_registered = 0;
UINT g_unregistered = 0;  // never registered: its entry must match nothing

// Its handlers are reached through the message map below and log their arguments, so a test can
// tell which entry matched and what was passed on.
class CHostWnd : public CWnd {
 public:
  int created = 0;
  UINT lastNotifyCode = 0;

 protected:
  // Runs inside CreateEx, before that returns. The base's result is passed on because -1 from
  // WM_CREATE would abort the creation.
  int OnCreate(LPCREATESTRUCT cs) {
    ++created;
    g_log.push_back(std::string("create ") + (cs->lpszName ? cs->lpszName : ""));
    return CWnd::OnCreate(cs);
  }
  void OnLButtonDown(UINT, CPoint pt) { g_log.push_back("down " + std::to_string(pt.x) + "," + std::to_string(pt.y)); }
  void OnAssign() { g_log.push_back("command 1225"); }
  void OnRange(UINT id) { g_log.push_back("range " + std::to_string(id)); }
  void OnSizeEditKillFocus() { g_log.push_back("killfocus 1005"); }
  void OnRenameKillFocus() { g_log.push_back("killfocus 1004"); }
  void OnFontButton() { g_log.push_back("clicked 1006"); }
  // The cast holds because the header is the first member of NMUPDOWN and the map entry admits
  // just UDN_DELTAPOS. The answer is 0 for a step of 5 and 1 for 10; negative steps are never
  // cancelled.
  void OnDeltaPos(NMHDR* hdr, LRESULT* result) {
    lastNotifyCode = hdr->code;
    auto* ud = reinterpret_cast<NMUPDOWN*>(hdr);
    g_log.push_back("deltapos " + std::to_string(ud->iDelta));
    *result = ud->iDelta > 5;  // cancel big steps
  }
  LRESULT OnCommit(WPARAM wp, LPARAM) {
    g_log.push_back("user+200 " + std::to_string(wp));
    return 42;
  }
  LRESULT OnWheelMsg(WPARAM, LPARAM) {
    g_log.push_back("registered");
    return 7;
  }
  LRESULT OnNever(WPARAM, LPARAM) {
    g_log.push_back("never");
    return 0;
  }
  // bar is null when the message names no control, as for a window's own scroll bars.
  void OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    g_log.push_back("vscroll " + std::to_string(code) + " " + std::to_string(pos) + (bar ? " bar" : " nobar"));
  }
  DECLARE_MESSAGE_MAP()
};

// The entries for registered messages refer to the variables and not to their values, so
// g_registered may get its number later, in SetUp.
BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_VSCROLL()
  ON_COMMAND(1225, OnAssign)
  ON_COMMAND_RANGE(2000, 2010, OnRange)
  ON_EN_KILLFOCUS(1005, OnSizeEditKillFocus)
  ON_EN_KILLFOCUS(1004, OnRenameKillFocus)
  ON_BN_CLICKED(1006, OnFontButton)
  ON_NOTIFY(UDN_DELTAPOS, 1105, OnDeltaPos)
  ON_MESSAGE(WM_USER + 200, OnCommit)
  ON_REGISTERED_MESSAGE(g_unregistered, OnNever)
  ON_REGISTERED_MESSAGE(g_registered, OnWheelMsg)
END_MESSAGE_MAP()

// A derived edit in the manner of an in-place editor: Enter and Escape go to the parent, every
// other key to the edit's own procedure; focus loss tells the parent after the default processing.
class CInPlace : public CEdit {
 protected:
  // Returning without the base call keeps the character out of the text. The message is posted and
  // not sent, so this handler has finished before the parent reacts, and the parent may then even
  // destroy the edit.
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    if (nChar == 13 || nChar == 27) {
      GetParent()->PostMessage(nChar == 13 ? WM_USER + 200 : WM_USER + 201, 0, 0);
      return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  // The base call comes first because its default processing sends EN_KILLFOCUS to the parent;
  // swapping the lines would reverse the order in the log. pNewWnd may be null when no window gets
  // the focus.
  void OnKillFocus(CWnd* pNewWnd) {
    CEdit::OnKillFocus(pNewWnd);
    g_log.push_back(pNewWnd ? "lost focus to " + std::to_string(pNewWnd->GetDlgCtrlID()) : "lost focus");
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInPlace, CEdit)
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

// Derived over derived: its own entry wins, and it can hand the message to the base's handler.
class CDerivedHost : public CHostWnd {
 protected:
  // The search ends at this class's entry, so the base handler runs only through this explicit
  // call.
  void OnLButtonDown(UINT flags, CPoint pt) {
    g_log.push_back("derived down");
    CHostWnd::OnLButtonDown(flags, pt);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedHost, CHostWnd)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CWndTest : public ControlsTest {
 protected:
  // The count is taken after the fixture has built its windows, so objects bound by then belong to
  // the baseline. The message number is kept across tests and registered once.
  void SetUp() override {
    ControlsTest::SetUp();
    g_log.clear();
    if (!g_registered) g_registered = RegisterWindowMessage("MSWHEEL_ROLLMSG");
    before_ = CWnd::PermanentCount();
  }
  // A test's local objects are gone by now. Temporary objects are dropped first, then the count
  // must be back at its baseline while the fixture's windows still exist.
  void TearDown() override {
    CWnd::DeleteTempMap();
    EXPECT_EQ(CWnd::PermanentCount(), before_);
    ControlsTest::TearDown();
  }
  std::size_t before_ = 0;
};

TEST_F(CWndTest, TheMessageMapSeesCreationAndRoutesMessagesCommandsAndNotifications) {
  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), CWnd::FromHandle(parent_), 50));
  EXPECT_EQ(host.created, 1) << "WM_CREATE reached the map";
  // The handle leads back to this very object and not to a temporary one made for the lookup.
  EXPECT_EQ(CWnd::FromHandle(host.m_hWnd), &host);
  EXPECT_EQ(CWnd::FromHandlePermanent(host.GetSafeHwnd()), &host);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create host"}));
  g_log.clear();

  Click(host, 12, 34);
  host.SendMessage(WM_COMMAND, MAKEWPARAM(1225, 0), 0);
  host.SendMessage(WM_COMMAND, MAKEWPARAM(2004, 0), 0);
  host.SendMessage(WM_COMMAND, MAKEWPARAM(2011, 0), 0);          // outside the range: no handler
  host.SendMessage(WM_COMMAND, MAKEWPARAM(1005, EN_KILLFOCUS), 0);
  host.SendMessage(WM_COMMAND, MAKEWPARAM(1005, EN_CHANGE), 0);  // other code: no handler
  host.SendMessage(WM_COMMAND, MAKEWPARAM(1006, BN_CLICKED), 0);
  NMUPDOWN nm;
  nm.hdr.idFrom = 1105;
  nm.hdr.code = UDN_DELTAPOS;
  nm.iDelta = 5;
  // A step of 5 is not above the handler's limit, so the answer is 0; the same structure with 10
  // gives 1.
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 1105, reinterpret_cast<LPARAM>(&nm)), 0);
  nm.iDelta = 10;
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 1105, reinterpret_cast<LPARAM>(&nm)), 1) << "the handler's *pResult is the answer";
  // The same code from another control finds no entry: the answer is 0 and nothing is logged.
  nm.hdr.idFrom = 1106;
  EXPECT_EQ(host.SendMessage(WM_NOTIFY, 1106, reinterpret_cast<LPARAM>(&nm)), 0);
  EXPECT_EQ(host.SendMessage(WM_USER + 200, 3, 0), 42);
  EXPECT_EQ(host.SendMessage(g_registered, 0, 0), 7);
  // lParam is 0, so the handler gets no bar. SB_THUMBTRACK has the value 5, which is the first
  // number in the log line.
  host.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 17), 0);
  // Id 2011, the EN_CHANGE code and control 1106 were sent too, but have no line here because
  // nothing in the map matches them.
  const std::vector<std::string> want{"down 12,34",   "command 1225", "range 2004",   "killfocus 1005", "clicked 1006",
                                      "deltapos 5",   "deltapos 10",  "user+200 3",   "registered",     "vscroll 5 17 nobar"};
  EXPECT_EQ(g_log, want);
  EXPECT_TRUE(host.DestroyWindow());
  EXPECT_FALSE(host.m_hWnd) << "unbound at WM_NCDESTROY";
}

TEST_F(CWndTest, ADerivedEditFiltersKeysAndHandsTheRestToTheEditProcedure) {
  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), CWnd::FromHandle(parent_), 50));
  // Declared after host, so it is destroyed before its parent.
  CInPlace edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(5, 5, 150, 25), &host, 1004));
  char cls[16];
  GetClassName(edit.m_hWnd, cls, sizeof cls);
  EXPECT_STREQ(cls, "EDIT") << "a subclassed window keeps its class";
  edit.SetFocus();
  Type("name.jpg");
  EXPECT_EQ(Text(edit), "name.jpg");
  // Drops the line from the host's creation.
  g_log.clear();
  // The pump handles the key and also the message that OnChar posts to the parent.
  platform::headless::KeyPress(VK_RETURN, '\r');
  Pump();
  EXPECT_EQ(Text(edit), "name.jpg") << "Enter went to the parent, not into the text";
  EXPECT_EQ(g_log, (std::vector<std::string>{"user+200 0"}));
  // -1 as the end selects up to the end of the text, so the selection ends at 8, the length of the
  // name.
  edit.SetSel(0, -1);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(e, 8);
  g_log.clear();
  // 50 in the log is the host's own id, taken from the window that receives the focus.
  host.SetFocus();
  // The edit's own EN_KILLFOCUS (default processing) reached the host before the override went on.
  EXPECT_EQ(g_log, (std::vector<std::string>{"killfocus 1004", "lost focus to 50"}));
  std::string text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "name.jpg");
}

TEST_F(CWndTest, DerivedMapsWinAndCanCallTheirBase) {
  CDerivedHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "d", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), CWnd::FromHandle(parent_), 51));
  g_log.clear();
  Click(host, 1, 2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"derived down", "down 1,2"}));
}

TEST_F(CWndTest, SubclassingAttachingAndTemporaryObjects) {
  // Made through the plain API, so no framework object belongs to this window yet.
  HWND raw = Child(WC_BUTTON, "OK", 0, 0, 0, 50, 20, 1006);
  CWnd* temp = CWnd::FromHandle(raw);
  ASSERT_TRUE(temp);
  EXPECT_EQ(CWnd::FromHandlePermanent(raw), nullptr) << "a temporary object is not permanent";
  EXPECT_EQ(CWnd::FromHandle(raw), temp) << "the same temporary while the window lives";
  EXPECT_EQ(CWnd::FromHandle(HWND()), nullptr);
  EXPECT_EQ(CWnd::FromHandle(HWND(4242u)), nullptr) << "a stale handle has no object";

  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), CWnd::FromHandle(parent_), 50));
  // A button reports clicks to its parent, so it must move under host before the click below can
  // reach host's map.
  SetParent(raw, host);
  CButton button;
  ASSERT_TRUE(button.SubclassWindow(raw));
  // button already owns this window, so a second object is refused.
  EXPECT_FALSE(CWnd().SubclassWindow(raw)) << "one object per window";
  g_log.clear();
  Click(raw, 5, 5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"clicked 1006"})) << "the button's own procedure still clicks";
  const WNDPROC framework = reinterpret_cast<WNDPROC>(GetWindowLongPtr(raw, GWLP_WNDPROC));
  EXPECT_EQ(framework, &AfxWndProc);
  // The window outlives the binding: the handle comes back and is used again below.
  EXPECT_EQ(button.UnsubclassWindow(), raw);
  EXPECT_NE(reinterpret_cast<WNDPROC>(GetWindowLongPtr(raw, GWLP_WNDPROC)), &AfxWndProc) << "restored";

  CWnd attached;
  // Detach must give the window up without destroying it, since the next block attaches it once
  // more.
  ASSERT_TRUE(attached.Attach(raw));
  EXPECT_EQ(attached.GetDlgCtrlID(), 1006);
  EXPECT_EQ(attached.Detach(), raw);
  {
    // The block ends with the window still attached, which leaves its destruction to the
    // destructor.
    CWnd owner;
    ASSERT_TRUE(owner.Attach(raw));
  }
  EXPECT_FALSE(IsWindow(raw)) << "a permanent object destroys its window";
}

TEST_F(CWndTest, StylesAndTheControlWrappers) {
  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 200, 150),
                            CWnd::FromHandle(parent_), 50));
  EXPECT_TRUE(host.ModifyStyle(WS_BORDER, 0));
  EXPECT_FALSE(host.GetStyle() & WS_BORDER);
  EXPECT_TRUE(host.ModifyStyleEx(0, WS_EX_STATICEDGE));
  EXPECT_TRUE(host.GetExStyle() & WS_EX_STATICEDGE);

  CListBox list;
  // LBS_SORT puts the items in the order a, b, c whatever the order of adding, so index 1 is "b";
  // unsorted it would be "a".
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_SORT, CRect(0, 0, 80, 60), &host, 1003));
  list.AddString("b");
  list.AddString("a");
  list.AddString("c");
  list.SetCurSel(1);
  std::string t;
  list.GetText(list.GetCurSel(), t);
  EXPECT_EQ(t, "b");

  CScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(180, 0, 196, 100), &host, 1000));
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE;
  si.nMax = 49;
  si.nPage = 10;
  bar.SetScrollInfo(&si);
  // The highest position is 49 - 10 + 1 = 40, so 45 is cut to 40, which is also the scroll limit.
  bar.SetScrollPos(45);
  EXPECT_EQ(bar.GetScrollPos(), 40);
  EXPECT_EQ(bar.GetScrollLimit(), 40);
  g_log.clear();
  // y = 98 is in the lower arrow. The log shows SB_LINEDOWN (1) and SB_ENDSCROLL (8).
  Click(bar, 8, 98);
  EXPECT_EQ(g_log, (std::vector<std::string>{"vscroll 1 0 bar", "vscroll 8 0 bar"}))
      << "OnVScroll gets the permanent CScrollBar";

  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 0, 50, 20), &host, 1005));
  CSpinButtonCtrl spin;
  // The empty rectangle does no harm, because SetBuddy places the control at the edit's right
  // edge.
  ASSERT_TRUE(spin.Create(WS_CHILD | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, CRect(), &host, 1105));
  spin.SetBuddy(&edit);
  spin.SetRange(10, 500);
  spin.SetPos(100);
  int lo = 0, hi = 0;
  spin.GetRange(lo, hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 500);
  // The buddy's handle is mapped back to the permanent object, so the pointers are equal.
  EXPECT_EQ(spin.GetBuddy(), &edit);
  std::string shown;
  edit.GetWindowText(shown);
  EXPECT_EQ(shown, "100");

  CButton font;
  ASSERT_TRUE(font.Create("Font", WS_CHILD | WS_VISIBLE, CRect(0, 100, 60, 120), &host, 1006));
  g_log.clear();
  Click(font, 5, 5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"clicked 1006"}));
}

TEST_F(CWndTest, DrawingContextsFontsPlacementAndDroppedFiles) {
  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 60), CWnd::FromHandle(parent_), 50));
  // Taken before GetDC, so the later comparison shows whether ReleaseDC gave the context back.
  const auto before = platform::gdi::GetLiveCounts();
  CDC* dc = host.GetDC();
  ASSERT_TRUE(dc);
  RECT r{0, 0, 10, 10};
  dc->FillRect(&r, CBrush::FromHandle(GetSysColorBrush(COLOR_HIGHLIGHT)));
  EXPECT_EQ(host.ReleaseDC(dc), 1);
  // Read after the release: what was drawn stays in the window.
  EXPECT_EQ(platform::gdi::WindowPixel(host, 5, 5), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(platform::gdi::GetLiveCounts().dcs, before.dcs) << "released";

  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD, CRect(0, 0, 50, 20), &host, 1005));
  EXPECT_EQ(edit.GetFont(), nullptr);
  CFont font;
  ASSERT_TRUE(font.CreatePointFont(80, "MS Sans Serif"));
  edit.SetFont(&font);
  ASSERT_TRUE(edit.GetFont());
  EXPECT_EQ(edit.GetFont()->GetSafeHandle(), font.GetSafeHandle());
  // font is declared after edit and is destroyed first, so it is taken off here and the edit never
  // holds a deleted font.
  edit.SetFont(HFONT());

  edit.CenterWindow();
  RECT e;
  edit.GetWindowRect(&e);
  // (100 - 50) / 2 = 25 across and (60 - 20) / 2 = 20 down.
  EXPECT_EQ(e.left, 25) << "centred over its parent";
  EXPECT_EQ(e.top, 20);

  host.DragAcceptFiles(TRUE);
  EXPECT_TRUE(host.GetExStyle() & WS_EX_ACCEPTFILES);
}

TEST_F(CWndTest, MenusAndMessageBoxesThroughTheWrappers) {
  CHostWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), CWnd::FromHandle(parent_), 50));
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 1225, "&Assign Keyword...");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 1226, "&Remove Keyword...");
    // Stands in for the user and picks 1225 without showing a menu. It is scoped to this block.
    platform::modal::ScopedAnswerer<platform::modal::PopupMenuRequest> answer(
        [](const platform::modal::PopupMenuRequest&) -> UINT { return 1225; });
    g_log.clear();
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_LEFTBUTTON, 10, 10, &host));
    // The choice arrives as a posted WM_COMMAND, so the handler has not run until the queue is
    // pumped.
    Pump();
    EXPECT_EQ(g_log, (std::vector<std::string>{"command 1225"}));
  }  // the menu is destroyed with its object
  std::string caption;
  HWND owner;
  // The answerer writes to caption and owner by reference, so they are declared before it and
  // outlive it.
  platform::modal::ScopedAnswerer<platform::modal::MessageBoxRequest> answer(
      [&](const platform::modal::MessageBoxRequest& r) {
        caption = r.caption;
        owner = r.owner;
        return IDOK;
      });
  AfxSetAppName("Mosaro");
  // AfxMessageBox is given neither caption nor owner; it takes the application's name and the
  // active window, so both are set first.
  SetActiveWindow(parent_);
  EXPECT_EQ(AfxMessageBox("C:\\pics\\a.jpg"), IDOK);
  EXPECT_EQ(caption, "Mosaro");
  EXPECT_EQ(owner, parent_);
  // Called on a window, the box is owned by that window and not by the active one.
  EXPECT_EQ(host.MessageBox("text", "Rename File Error", MB_OK), IDOK);
  EXPECT_EQ(owner, host.m_hWnd);
}

}  // namespace
