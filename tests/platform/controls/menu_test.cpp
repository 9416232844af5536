/*
 * Opens a popup menu and checks which command comes out, either as the return value or as
 * WM_COMMAND at the owner. The tracking call does not return until the menu closes, so the
 * answerer or idle handler that will act on it is installed beforehand. An answerer names a
 * command directly, while an idle handler feeds mouse or key input to the open menu window.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using ctest::P;
using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

class MenuTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    menu_ = CreatePopupMenu();
    AppendMenu(menu_, MF_STRING, 1225, "&Assign Keyword...");
    AppendMenu(menu_, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu_, MF_STRING | MF_GRAYED, 1226, "&Remove Keyword...");
    AppendMenu(menu_, MF_STRING, 1227, "Re&name");
  }
  void TearDown() override {
    DestroyMenu(menu_);
    // Idle handlers in these tests capture locals by reference, so none may stay installed once
    // the test body has returned.
    platform::headless::SetIdleHandler(nullptr);
    ControlsTest::TearDown();
  }
  // The result depends on the flags: with TPM_RETURNCMD it is the chosen command, or 0 for none;
  // otherwise it is just TRUE or FALSE.
  UINT Track(UINT flags) {
    return static_cast<UINT>(TrackPopupMenu(menu_, flags | TPM_LEFTALIGN | TPM_LEFTBUTTON, 50, 40, 0, parent_, nullptr));
  }
  // Pumps first so that a command still waiting in the queue reaches the parent. The list covers
  // the whole test so far, which lets a later call prove that nothing was added.
  std::vector<WORD> Commands() {
    Pump();
    std::vector<WORD> out;
    for (const auto& n : P().Of(WM_COMMAND)) out.push_back(n.id);
    return out;
  }
  // The open menu's window, and the screen point of item i's middle.
  static HWND MenuWindow() { return FindWindow("#32768", nullptr); }
  HMENU menu_;
};

TEST_F(MenuTest, TheChosenCommandIsSentToTheOwner) {
  std::vector<PopupMenuRequest::Item> seen;
  POINT at{};
  {
    ScopedAnswerer<PopupMenuRequest> answer([&](const PopupMenuRequest& r) -> UINT {
      seen = r.items;
      at = r.screenPt;
      EXPECT_TRUE(IsWindowVisible(MenuWindow())) << "the menu is open while the answer is given";
      return 1225;
    });
    EXPECT_EQ(Track(0), TRUE);
  }
  EXPECT_EQ(Commands(), (std::vector<WORD>{1225}));
  // An assertion that stops the test, because the next lines index into the items. The separator
  // counts as an item, so the grayed entry is at 2.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[2].text, "&Remove Keyword...");
  EXPECT_EQ(seen[2].state & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(at.x, 50);
  EXPECT_FALSE(MenuWindow()) << "closed afterwards";
  ScopedAnswerer<PopupMenuRequest> again([](const PopupMenuRequest&) -> UINT { return 1227; });
  EXPECT_EQ(Track(TPM_RETURNCMD), 1227u);
  EXPECT_EQ(Commands(), (std::vector<WORD>{1225})) << "TPM_RETURNCMD sends nothing";
}

TEST_F(MenuTest, AGrayedItemCannotBeChosen) {
  ScopedAnswerer<PopupMenuRequest> answer([](const PopupMenuRequest&) -> UINT { return 1226; });
  EXPECT_EQ(Track(TPM_RETURNCMD), 0u);
  EXPECT_EQ(Track(0), FALSE);
  EXPECT_TRUE(Commands().empty());
}

TEST_F(MenuTest, MouseOnTheRealMenu) {
  // Items: frame 3, then rows of the menu font; a click on the grayed row keeps the menu open,
  // a click on "Rename" chooses it.
  int step = 0;
  // Acts as a small state machine: true means input was supplied, false that there is nothing to
  // add. The frame takes 3 pixels at top and bottom and the separator 8. With a client height of
  // 68, for instance, a row is 54 / 3 = 18 pixels, and the clicks land at y = 38 on the grayed row
  // and y = 56 on "Rename".
  platform::headless::SetIdleHandler([&] {
    HWND m = MenuWindow();
    if (!m) return false;
    RECT rc;
    GetClientRect(m, &rc);
    const int rows = rc.bottom - 6 - 8;  // three text rows and a separator
    const int row = rows / 3;
    if (step == 0) {
      if (rc.right > 0) Snapshot("menu", RECT{0, 0, 320, 240});
      platform::headless::Click(At(m, 20, 3 + row + 8 + row / 2));  // grayed
    } else if (step == 1) {
      EXPECT_TRUE(IsWindow(m)) << "still open after a click on a grayed item";
      platform::headless::Click(At(m, 20, 3 + 2 * row + 8 + row / 2));
    } else {
      return false;
    }
    ++step;
    return true;
  });
  EXPECT_EQ(Track(TPM_RETURNCMD), 1227u);
  EXPECT_EQ(step, 2);
}

TEST_F(MenuTest, KeyboardAccessKeysArrowsAndEscape) {
  std::vector<std::function<void()>> script{[] { platform::headless::KeyPress('R', 'r'); },  // two matches: moves
                                            [] { platform::headless::KeyPress('N', 'n'); }};
  std::size_t next = 0;
  // Plays one scripted key per call while the menu is open. Both script and next are captured by
  // reference, so the later parts reuse this handler by replacing the script and setting next back
  // to 0.
  platform::headless::SetIdleHandler([&] {
    if (next >= script.size() || !MenuWindow()) return false;
    script[next++]();
    return true;
  });
  EXPECT_EQ(Track(TPM_RETURNCMD), 1227u) << "the access key n of Re&name";
  next = 0;
  script = {[] { platform::headless::KeyPress(VK_DOWN); }, [] { platform::headless::KeyPress(VK_DOWN); },
            [] { platform::headless::KeyPress(VK_RETURN); }, [] { platform::headless::KeyPress(VK_ESCAPE); }};
  // Down lands on Assign, then on the grayed item (separators are skipped); Enter there does
  // nothing, Escape dismisses.
  EXPECT_EQ(Track(TPM_RETURNCMD), 0u);
  // All four keys were used, so Enter on the grayed item did not close the menu; had it done so,
  // Escape would not have been sent.
  EXPECT_EQ(next, 4u);
  next = 0;
  script = {[] { platform::headless::KeyPress('A', 'a'); }};
  EXPECT_EQ(Track(0), TRUE);
  EXPECT_EQ(Commands(), (std::vector<WORD>{1225}));
}

TEST_F(MenuTest, WithNoAnswerAndNoInputTheMenuIsDismissed) {
  EXPECT_EQ(Track(TPM_RETURNCMD), 0u);
  EXPECT_FALSE(TrackPopupMenu(HMENU(77u), 0, 0, 0, 0, parent_, nullptr)) << "bad menu handle";
  EXPECT_FALSE(TrackPopupMenu(menu_, 0, 0, 0, 0, HWND(99u), nullptr)) << "bad owner";
}

}  // namespace
