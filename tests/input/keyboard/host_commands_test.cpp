// Tab and Delete are the host window's: the control posts or sends them as WM_COMMAND to the
// window of its in-place site, with the child id and the window handle Delete carries, and
// answers Delete with the host window's result.
#include <set>

#include "input/keyboard_commands.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/input/keyboard/keyboard_fixture.h"

namespace mosaro::test {
namespace {

class HostCommands : public KeyboardFixture {
 protected:
  // Each test starts from a list of ten named items; a test that needs another layout has to call
  // Layout again.
  void SetUp() override {
    KeyboardFixture::SetUp();
    Layout(1, 1, SHOW_NAME, 10, 400, 300);
    // The id comes back in the high word of a Delete command: 1000 with id 77 gives 77 * 65536 +
    // 1000 = 5047272.
    ctrl->m_nCtrlId = 77;
  }
};

TEST_F(HostCommands, TabPostsAndDeleteSendsTheCommandOfItsModifiers) {
  const LPARAM self = static_cast<LPARAM>(hwnd.v);
  struct Case {
    const char* name;
    int vk;
    std::initializer_list<int> mods;
    WPARAM wParam;
    LPARAM lParam;
    bool sent;
  };
  const Case cases[] = {
      {"Tab", VK_TAB, {}, KEY_COMMAND_TAB, 0, false},
      {"Shift+Tab", VK_TAB, {VK_SHIFT}, KEY_COMMAND_TAB, 0, false},
      {"Delete", VK_DELETE, {}, MAKEWPARAM(KEY_COMMAND_DELETE, 77), self, true},
      {"Shift+Delete", VK_DELETE, {VK_SHIFT}, MAKEWPARAM(KEY_COMMAND_SHIFT_DELETE, 77), self, true},
      {"Control+Delete", VK_DELETE, {VK_CONTROL}, MAKEWPARAM(KEY_COMMAND_CONTROL_DELETE, 77), self, true},
      {"Control wins", VK_DELETE, {VK_SHIFT, VK_CONTROL}, MAKEWPARAM(KEY_COMMAND_CONTROL_DELETE, 77), self, true},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that entry 0 below is this case's command.
    s_commands.clear();
    SendKey(c.vk, c.mods);
    // SendKey leaves posted messages queued, so the count before the pump tells sent (1) from
    // posted (0); the count after it also catches a command that was both sent and posted.
    EXPECT_EQ(s_commands.size(), c.sent ? 1u : 0u) << c.name << ": a sent command arrives during the key";
    platform::headless::PumpMessages();
    ASSERT_EQ(s_commands.size(), 1u) << c.name;
    EXPECT_EQ(s_commands[0].wParam, c.wParam) << c.name;
    EXPECT_EQ(s_commands[0].lParam, c.lParam) << c.name;
  }
  EXPECT_EQ(KEY_COMMAND_TAB, 1049);
  EXPECT_EQ(KEY_COMMAND_DELETE, 1000);
  EXPECT_EQ(KEY_COMMAND_SHIFT_DELETE, 1070);
  EXPECT_EQ(KEY_COMMAND_CONTROL_DELETE, 1098);
}

TEST_F(HostCommands, DeleteAnswersWithTheHostWindowsResultAndDoesNothingElse) {
  Place(4, 4);
  ctrl->SetSel(TRUE, 4);
  // A nonzero answer, to be told apart from the 0 of the other keys.
  s_answer = 0x1234;
  EXPECT_EQ(SendKey(VK_DELETE), 0x1234);
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
  EXPECT_EQ(ctrl->m_iFocus, 4);
  EXPECT_EQ(Selected(), (std::set<LONG>{4}));
  EXPECT_EQ(SendKey(VK_DELETE, {VK_CONTROL}), 0x1234);
  // Tab's command is only posted, so the site's answer cannot become the result of the key.
  EXPECT_EQ(SendKey(VK_TAB), 0) << "other keys answer 0";
  EXPECT_EQ(SendKey(VK_DOWN), 0);
}

// The host may delete the items while it answers; the control touches nothing afterwards.
TEST_F(HostCommands, AHostDeletingEverythingInItsAnswerIsSafe) {
  Place(4, 4);
  ctrl->SetSel(TRUE, 4);
  CMosaroCtrl* control = ctrl.get();
  // Runs inside SendMessage, while the control is still handling the key.
  s_onCommand = [control] { control->DeleteAllItems(); };
  Press(VK_DELETE);
  s_onCommand = nullptr;
  EXPECT_EQ(ctrl->m_iCount, 0);
  Press(VK_DOWN);
  Press(VK_END);
  Type("a");
  EXPECT_EQ(ctrl->m_iCount, 0);
}

TEST_F(HostCommands, WithoutASiteWindowNothingIsSent) {
  // Set after Layout has activated the control, so only later lookups fail.
  container->SetGetWindow(E_FAIL);
  Press(VK_TAB);
  Press(VK_DELETE);
  // Without this pump a wrongly posted Tab command would stay unseen.
  platform::headless::PumpMessages();
  EXPECT_TRUE(s_commands.empty());
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u) << "Tab still tells the host";
}

}  // namespace
}  // namespace mosaro::test
