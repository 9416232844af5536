/*
 * Runs MessageBox with its modal loop and checks the result, the box's windows and the state of
 * the owner. The call does not return until the box is closed, so the answer has to be set up
 * beforehand. That is either a ScopedAnswerer, which is called with the request and returns the
 * button's id, or an idle handler that sends keys and clicks while the box waits. The last test
 * sets up neither and relies on how unanswered boxes end.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using platform::modal::MessageBoxRequest;
using platform::modal::ScopedAnswerer;

class MessageBoxTest : public ControlsTest {
 protected:
  // The idle handlers hold references to locals of the test body, which are gone by now, so the
  // handler is removed before the base class tears down.
  void TearDown() override {
    platform::headless::SetIdleHandler(nullptr);
    ControlsTest::TearDown();
  }
  // Gives a null handle while no box is open; the idle handlers use that to wait for it.
  static HWND Box() { return FindWindow("MosaroMessageBox", nullptr); }
};

TEST_F(MessageBoxTest, TextCaptionButtonsAndResult) {
  MessageBoxRequest seen;
  bool ownerDisabled = false;
  std::vector<std::string> buttons;
  {
    // What can be seen only while the box is open is copied out here and compared after the call.
    // The inner scope ends the answerer before those checks.
    ScopedAnswerer<MessageBoxRequest> answer([&](const MessageBoxRequest& r) {
      seen = r;
      ownerDisabled = !IsWindowEnabled(parent_);
      // Walks every child of the box. The expected list holds just the three button texts, so the
      // message itself is not a child window.
      for (HWND c = GetWindow(Box(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) buttons.push_back(Text(c));
      Snapshot("message_box", RECT{0, 0, 400, 300});
      return IDNO;
    });
    const char* text = "Unable to rename file: a.jpg \nto C:\\pics\\b.jpg Aborting.\n";
    EXPECT_EQ(MessageBox(parent_, text, "Rename File Error", MB_YESNOCANCEL | MB_ICONEXCLAMATION), IDNO);
    EXPECT_EQ(seen.text, text);
  }
  EXPECT_EQ(seen.caption, "Rename File Error");
  EXPECT_EQ(seen.owner, parent_);
  EXPECT_EQ(seen.type, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
  EXPECT_TRUE(ownerDisabled) << "modal: the owner is disabled while the box is open";
  // The owner must be usable again once the call has returned.
  EXPECT_TRUE(IsWindowEnabled(parent_));
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Yes", "&No", "Cancel"}));
  EXPECT_FALSE(Box());
}

TEST_F(MessageBoxTest, KeysAndClicksOnTheRealBox) {
  int step = 0;
  platform::headless::SetIdleHandler([&] {
    HWND b = Box();
    // Acts once per box: before the box exists, or after step has been raised, it returns false to
    // say that it sent nothing.
    if (!b || step > 0) return false;
    ++step;
    platform::headless::KeyPress(VK_RIGHT);  // from Yes (the default) to No
    platform::headless::KeyPress(VK_RETURN);
    return true;
  });
  EXPECT_EQ(MessageBox(parent_, "Keep?", "Question", MB_YESNO), IDNO);
  // Set back to 0 so that the next handler acts; otherwise its step check would leave the new box
  // unanswered.
  step = 0;
  platform::headless::SetIdleHandler([&] {
    HWND b = Box();
    if (!b || step > 0) return false;
    ++step;
    // MB_DEFBUTTON2 makes Cancel the default, so IDRETRY shows that the click on Retry counted.
    HWND retry = GetDlgItem(b, IDRETRY);
    RECT r;
    GetClientRect(retry, &r);
    platform::headless::Click(At(retry, r.right / 2, r.bottom / 2));
    return true;
  });
  EXPECT_EQ(MessageBox(parent_, "Again?", nullptr, MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
  step = 0;
  platform::headless::SetIdleHandler([&] {
    if (!Box() || step > 0) return false;
    ++step;
    platform::headless::KeyPress(VK_ESCAPE);
    return true;
  });
  EXPECT_EQ(MessageBox(parent_, "Escape cancels", "x", MB_OKCANCEL), IDCANCEL);
}

// The buttons' access keys answer the box, alone or with Alt; other letters do nothing.
TEST_F(MessageBoxTest, AccessKeysAnswerTheBox) {
  struct Case {
    UINT type;
    std::vector<int> keys;  // VK_MENU is held down while the next key is pressed
    int answer;
  };
  // The 'Y' row has No as its default, so the letter and not the default button gives the answer.
  // In the 'Q', 'X', 'N' row the first two belong to no button and must leave the box open for the
  // third.
  const Case cases[] = {
      {MB_YESNO, {'N'}, IDNO},
      {MB_YESNO | MB_DEFBUTTON2, {'Y'}, IDYES},
      {MB_YESNO, {VK_MENU, 'N'}, IDNO},
      {MB_YESNOCANCEL, {'Q', 'X', 'N'}, IDNO},
      {MB_RETRYCANCEL, {'R'}, IDRETRY},
      {MB_ABORTRETRYIGNORE, {VK_MENU, 'I'}, IDIGNORE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // Both flags are made anew for each case, so each box gets its keys once.
    bool pressed = false;
    bool managedLook = false;
    platform::headless::SetIdleHandler([&] {
      if (!Box() || pressed) return false;
      pressed = true;
      // A dialog with a caption of its own, as every modal window of the platform.
      managedLook = (GetWindowLong(Box(), GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        if (c.keys[i] == VK_MENU) {
          platform::headless::KeyDown(VK_MENU);
          // Takes the key after VK_MENU as well, so VK_MENU must not be the last entry of a row.
          const int vk = c.keys[++i];
          // The second argument is the typed character in lower case: 'N' gives 78 - 65 + 97 =
          // 110, 'n'. This works for the letters A to Z only.
          platform::headless::KeyPress(vk, static_cast<char>(vk - 'A' + 'a'));
          platform::headless::KeyUp(VK_MENU);
        } else {
          platform::headless::KeyPress(c.keys[i], static_cast<char>(c.keys[i] - 'A' + 'a'));
        }
      }
      return true;
    });
    EXPECT_EQ(MessageBox(parent_, "Keep?", "Question", c.type), c.answer);
    EXPECT_TRUE(managedLook);
  }
}

// With no answerer and no idle handler the calls must still return. A lone OK gives IDOK, a box
// with Cancel gives IDCANCEL, and the Yes/No box, here with No as its default, gives IDNO.
TEST_F(MessageBoxTest, UnansweredHeadlessBoxesEndAsEscapeWould) {
  EXPECT_EQ(MessageBox(parent_, "a", "b", MB_OK), IDOK);
  EXPECT_EQ(MessageBox(parent_, "a", "b", MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(MessageBox(parent_, "a", "b", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBox(HWND(1234u), "a", "b", MB_OK), IDOK) << "a bad owner is no owner";
}

}  // namespace
