// The in-place edit's three kinds: in rename mode and size mode Enter and Escape are posted to the
// parent instead of being typed; without a mode they are typed. Only the rename editor hides
// itself when it loses the focus; a click on an unfocused edit gives it the focus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/comment_edit.h"
#include "editors/in_place_edit.h"
#include "editors/rename_edit.h"
#include "editors/size_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace mosaro::test {
namespace {

std::vector<UINT> g_posted;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WM_USER && msg < WM_USER + 0x400) {
    g_posted.push_back(msg);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class InPlaceEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = "MosaroInPlaceEditParent";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    parent_ = CreateWindowEx(0, "MosaroInPlaceEditParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, HWND(),
                             HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(parent_);
    g_posted.clear();
  }
  void TearDown() override {
    DestroyWindow(parent_);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
  }

  void Make(CInPlaceEdit& edit, DWORD style = 0) {
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | style, CRect(10, 10, 200, 30),
                            CWnd::FromHandle(parent_), 1004));
    edit.SetWindowText("abc");
    edit.SetSel(3, 3);
    edit.SetFocus();
  }
  static std::string Text(const CWnd& w) {
    std::string s;
    w.GetWindowText(s);
    return s;
  }
  void Key(int vk, char ch) {
    platform::headless::KeyPress(vk, ch);
    platform::headless::PumpMessages();
  }

  HWND parent_;
};

TEST_F(InPlaceEditTest, EnterAndEscapeGoToTheParentInEachMode) {
  struct Case {
    const char* what;
    BOOL rename;
    UINT enter, escape;
  };
  const Case cases[] = {{"rename mode", TRUE, WM_USER + 200, WM_USER + 201},
                        {"size mode", FALSE, WM_USER + 202, WM_USER + 203}};
  for (const Case& c : cases) {
    CInPlaceEdit edit(c.rename);
    Make(edit);
    g_posted.clear();
    Key(VK_RETURN, '\r');
    Key(VK_ESCAPE, 27);
    Key('X', 'x');
    EXPECT_EQ(g_posted, (std::vector<UINT>{c.enter, c.escape})) << c.what;
    EXPECT_EQ(Text(edit), "abcx") << c.what << ": only other keys are typed";
    edit.DestroyWindow();
  }
}

TEST_F(InPlaceEditTest, WithoutAModeEnterIsTyped) {
  CCommentEdit edit;
  Make(edit, ES_MULTILINE | ES_AUTOVSCROLL);
  Key(VK_RETURN, '\r');
  Key(VK_ESCAPE, 27);
  EXPECT_TRUE(g_posted.empty());
  EXPECT_EQ(edit.GetLineCount(), 2) << "Enter broke the line";
  edit.DestroyWindow();
}

TEST_F(InPlaceEditTest, OnlyTheRenameEditorHidesWhenItLosesTheFocus) {
  CRenameEdit rename;
  CSizeEdit size;
  Make(rename);
  SetFocus(parent_);
  EXPECT_FALSE(rename.IsWindowVisible());
  Make(size);
  SetFocus(parent_);
  EXPECT_TRUE(size.IsWindowVisible());
  EXPECT_TRUE(g_posted.empty()) << "losing the focus posts nothing";
  rename.DestroyWindow();
  size.DestroyWindow();
}

TEST_F(InPlaceEditTest, AButtonReleaseOnAnUnfocusedEditTakesTheFocus) {
  CSizeEdit edit;
  Make(edit);
  SetFocus(parent_);
  ASSERT_NE(GetFocus(), edit.GetSafeHwnd());
  // The edit control itself takes the focus on the press; a release alone still gives it.
  SendMessage(edit.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(GetFocus(), edit.GetSafeHwnd());
  edit.DestroyWindow();
}

}  // namespace
}  // namespace mosaro::test
