// The browser's keys for the desktop on the headless backend: Shift+F10 and the Menu key put the
// context menu on the focus item's cell, or at the view's corner without one; Ctrl+C puts the
// selected files on the clipboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "browser_fixture.h"
#include "platform/accessibility/api.h"
#include "platform/controls/api.h"

namespace browse_test {
namespace {

using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

class KeyboardMenuTest : public BrowserTest {
 protected:
  // The menu the keys open: where, and whether Open can be chosen (an item is under it).
  std::optional<PopupMenuRequest> menu_of(const std::vector<int>& keys) {
    std::optional<PopupMenuRequest> seen;
    ScopedAnswerer<PopupMenuRequest> answer([&](const PopupMenuRequest& r) {
      seen = r;
      return UINT{0};
    });
    for (int vk : keys) {
      if (vk == VK_SHIFT) platform::headless::KeyDown(VK_SHIFT);
      else platform::headless::KeyPress(vk);
    }
    platform::headless::KeyUp(VK_SHIFT);
    pump();
    return seen;
  }
  IAccessibleChildren* items() {
    return reinterpret_cast<IAccessibleChildren*>(SendMessage(control(), WM_GETOBJECT, 0, OBJID_CLIENT));
  }
  static bool open_enabled(const PopupMenuRequest& r) {
    return std::any_of(r.items.begin(), r.items.end(),
                       [](const auto& i) { return i.text == "&Open" && !(i.state & MF_GRAYED); });
  }
};

TEST_F(KeyboardMenuTest, ShiftF10AndTheMenuKeyOpenTheMenuOnTheFocusItem) {
  start();
  click(control(), 40, 60);
  ASSERT_GE(items()->accFocus(), 0);
  platform::headless::KeyPress(VK_RIGHT);  // the keyboard moves the focus item
  pump();
  const LONG focus = items()->accFocus();
  ASSERT_GE(focus, 0);
  // The pointer is elsewhere: the menu goes by the keyboard, not by it.
  platform::headless::MouseMove(POINT{kScreenW - 1, kScreenH - 1});
  for (const std::vector<int>& keys : {std::vector<int>{VK_SHIFT, VK_F10}, std::vector<int>{VK_APPS}}) {
    const auto menu = menu_of(keys);
    ASSERT_TRUE(menu) << "no menu for key " << keys.back();
    EXPECT_EQ(items()->accHitTest(menu->screenPt), focus) << "the menu stands on the focus item's cell";
    EXPECT_TRUE(open_enabled(*menu));
  }
  // F10 alone, or with Control, is no menu key.
  EXPECT_FALSE(menu_of({VK_F10}));
}

TEST_F(KeyboardMenuTest, WithoutAFocusItemTheMenuOpensAtTheViewsCorner) {
  start();
  RECT client;
  GetClientRect(control(), &client);
  click(control(), client.right - 30, client.bottom - 30);  // empty space: no focus item, nothing selected
  ASSERT_LT(items()->accFocus(), 0);
  const auto menu = menu_of({VK_APPS});
  ASSERT_TRUE(menu);
  POINT corner{4, 4};
  ClientToScreen(control(), &corner);
  EXPECT_EQ(menu->screenPt, corner);
  EXPECT_FALSE(open_enabled(*menu));
}

TEST_F(KeyboardMenuTest, ControlCPutsTheSelectedFilesOnTheClipboard) {
  start();
  SetFocus(control());
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::KeyPress('A');
  platform::headless::KeyPress('C');
  platform::headless::KeyUp(VK_CONTROL);
  pump();
  auto files = platform::PasteFilesFromClipboard(window->hwnd());
  ASSERT_TRUE(files);
  std::sort(files->begin(), files->end());
  std::vector<std::string> expected;
  for (const Picture& p : kPictures) expected.push_back(pictures + "/" + p.name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(*files, expected);
}

}  // namespace
}  // namespace browse_test
