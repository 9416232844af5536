// The folder chooser on the headless backend: the subfolders it lists, going into one and up again,
// what OK answers, a typed name that is no folder, Cancel; and the browser opening what it chose.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "apps/mosaro-browse/folder_chooser.h"
#include "browser_fixture.h"
#include "platform/controls/api.h"

namespace browse_test {
namespace {

using platform::modal::DialogRequest;
using platform::modal::ScopedAnswerer;

// Plays the user of the folder chooser from inside its modal loop, then checks the folder it
// answers and the browser that opens it. List picks and button presses are sent to the dialog as
// the WM_COMMAND messages its controls would send, and the path edit, the list and the message
// line are read back after them. SetUp builds one small folder tree, and the row numbers used in
// the tests depend on its natural order. What the lambdas gather is mostly compared after
// choose_folder has returned.
std::string text_of(HWND dialog, int id) {
  char text[1024] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

// Copies the rows in list order. A count of 0, or the negative LB_ERR, skips the loop and gives an
// empty vector.
std::vector<std::string> listed(HWND dialog) {
  const HWND list = GetDlgItem(dialog, browse::kChooserListId);
  std::vector<std::string> out;
  const auto n = SendMessage(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[256] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    out.emplace_back(text);
  }
  return out;
}

// What the list tells its dialog when the user picks row `row` (once, or with a double click).
void pick_row(HWND dialog, int row, WORD code) {
  const HWND list = GetDlgItem(dialog, browse::kChooserListId);
  SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  // Selecting a row from code sends no notification, so the one a real click would cause is sent
  // by hand, with the control's id in the low word and the code in the high word. The handle
  // passes through an unsigned 32-bit value so that it widens without sign extension.
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(browse::kChooserListId, code), static_cast<LPARAM>(static_cast<std::uint32_t>(list)));
}

// Goes directly to the dialog without touching the button, so the focus stays where the test put
// it. SendMessage returns after the dialog has handled the command, and the controls can be read
// at once.
void press(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(static_cast<std::uint32_t>(GetDlgItem(dialog, id))));
}

class FolderChooserTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    // "b" has to come before "b/inner", because mkdir makes one level at a time. "a10" and "a2"
    // are there to tell natural order from plain text order.
    for (const char* sub : {"a10", "a2", "b", "b/inner", ".hidden"}) ::mkdir((pictures + "/" + sub).c_str(), 0700);
    ASSERT_EQ(::symlink((pictures + "/b").c_str(), (pictures + "/link to b").c_str()), 0);
    // Makes a2 a folder that has content but no subfolders. The stream is a temporary, so the file
    // is written and closed when the statement ends.
    std::ofstream(pictures + "/a2/note.txt") << "not a folder";
  }
};

TEST_F(FolderChooserTest, SubfoldersAreListedInNaturalOrderWithoutFilesOrHiddenOnes) {
  auto names = browse::subfolders(pictures);
  ASSERT_TRUE(names.ok()) << names.error().message;
  // Natural order puts a2 before a10, since 2 is less than 10; comparing character by character
  // would reverse them. The symbolic link counts as a folder because it leads to one.
  EXPECT_EQ(*names, (std::vector<std::string>{"a2", "a10", "b", "link to b"}));
  EXPECT_EQ(*browse::subfolders(pictures + "/a2"), std::vector<std::string>{});
  // A folder that cannot be listed is an error naming the path, not an empty list like that of a2.
  auto missing = browse::subfolders(pictures + "/none");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("none"), std::string::npos) << missing.error().message;
}

TEST_F(FolderChooserTest, AClickShowsTheSubfolderEnterGoesIntoItUpGoesBackOkAnswersTheEdit) {
  HWND owner = CreateWindowEx(0, WC_STATIC, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
  std::vector<std::vector<std::string>> lists;
  std::vector<std::string> paths;
  ScopedAnswerer<DialogRequest> user([&](const DialogRequest& r) {
    EXPECT_EQ(r.caption, "Open Folder");
    EXPECT_EQ(GetFocus(), GetDlgItem(r.dialog, browse::kChooserListId)) << "the keys move through the subfolders";
    lists.push_back(listed(r.dialog));
    paths.push_back(text_of(r.dialog, browse::kChooserPathId));
    pick_row(r.dialog, 2, LBN_SELCHANGE);  // b: the edit names it, the list stays
    paths.push_back(text_of(r.dialog, browse::kChooserPathId));
    lists.push_back(listed(r.dialog));
    // OK goes into the chosen subfolder here because the list has the focus. The Control+O test
    // moves the focus to the OK button first, and there the same choice is answered as the result.
    press(r.dialog, IDOK);  // Enter in the list with b chosen: into b
    lists.push_back(listed(r.dialog));
    paths.push_back(text_of(r.dialog, browse::kChooserPathId));
    press(r.dialog, browse::kChooserUpId);
    lists.push_back(listed(r.dialog));
    pick_row(r.dialog, 0, LBN_DBLCLK);  // a double click on a2
    paths.push_back(text_of(r.dialog, browse::kChooserPathId));
    // a2 holds only note.txt, so after the double click the list is empty and the message line
    // says so.
    EXPECT_EQ(text_of(r.dialog, browse::kChooserMessageId), "No subfolders");
    return INT_PTR{IDOK};  // OK: the folder the edit names
  });
  EXPECT_EQ(browse::choose_folder(owner, pictures), pictures + "/a2");
  const std::vector<std::string> top{"a2", "a10", "b", "link to b"};
  // Four snapshots: on opening, after one click on b (unchanged), inside b, and back up again.
  EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{top, top, {"inner"}, top}));
  // "/b" comes twice, once when the click names it and once when the dialog has gone into it.
  EXPECT_EQ(paths, (std::vector<std::string>{pictures, pictures + "/b", pictures + "/b", pictures + "/a2"}));
  DestroyWindow(owner);
}

TEST_F(FolderChooserTest, ANameThatIsNoFolderKeepsTheDialogOpenAndCancelAnswersNothing) {
  HWND owner = CreateWindowEx(0, WC_STATIC, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, HWND(), HMENU(),
                              HINSTANCE(), nullptr);
  {
    ScopedAnswerer<DialogRequest> user([&](const DialogRequest& r) {
      // With the focus in the edit, OK judges the typed name instead of going into a row of the
      // list.
      SetFocus(GetDlgItem(r.dialog, browse::kChooserPathId));
      // Three kinds of refusal: a file, a name that does not exist, and no name at all.
      for (const char* bad : {"a2/note.txt", "nowhere", ""}) {
        SetDlgItemText(r.dialog, browse::kChooserPathId, bad);
        press(r.dialog, IDOK);
        EXPECT_TRUE(IsWindowVisible(r.dialog)) << bad;
        const std::string message = text_of(r.dialog, browse::kChooserMessageId);
        // `*bad` is the first character, which is the terminating null for the empty name, so only
        // that case expects "Name a folder".
        EXPECT_TRUE(message.starts_with(*bad ? "Not a folder: " : "Name a folder")) << bad << ": " << message;
      }
      SetDlgItemText(r.dialog, browse::kChooserPathId, "b/../a10");  // relative to the listed folder
      press(r.dialog, IDOK);
      return INT_PTR{IDOK};
    });
    // The typed "b/../a10" comes back resolved, without the detour through b.
    EXPECT_EQ(browse::choose_folder(owner, pictures), pictures + "/a10");
  }
  {
    ScopedAnswerer<DialogRequest> user([&](const DialogRequest& r) {
      // Row 1 is a10. Its path is already in the edit when Cancel comes, and still nothing is
      // answered.
      pick_row(r.dialog, 1, LBN_SELCHANGE);
      return INT_PTR{IDCANCEL};
    });
    EXPECT_EQ(browse::choose_folder(owner, pictures), std::nullopt);
  }
  // A start that is not a folder starts at the home folder.
  ScopedAnswerer<DialogRequest> home([&](const DialogRequest& r) {
    // Needs HOME to be set in the environment, as getenv answers null otherwise.
    EXPECT_EQ(text_of(r.dialog, browse::kChooserPathId), std::string(std::getenv("HOME")));
    return INT_PTR{IDCANCEL};
  });
  EXPECT_EQ(browse::choose_folder(owner, pictures + "/none"), std::nullopt);
  DestroyWindow(owner);
}

TEST_F(FolderChooserTest, ControlOOpensTheChosenFolderAndTheLayoutNamesTheChooserWhileItIsOpen) {
  host_test::write_png(pictures + "/b/one.png", 20, 20);
  host_test::write_png(pictures + "/b/two.png", 20, 20);
  start();
  std::string layout_while_open;
  // Has to be installed before the keys are pressed, because the chooser opens and is answered
  // while those messages are handled.
  ScopedAnswerer<DialogRequest> user([&](const DialogRequest& r) {
    platform::headless::PumpMessages();  // the dialog tells the browser it is shown
    std::ifstream in(layout_file());
    std::stringstream text;
    text << in.rdbuf();
    // The text is copied now because the entries have to be gone from the same file once the
    // dialog has closed.
    layout_while_open = text.str();
    pick_row(r.dialog, 2, LBN_SELCHANGE);
    // Takes the focus off the list, so that OK answers b itself and does not merely go into it.
    SetFocus(GetDlgItem(r.dialog, IDOK));
    return INT_PTR{IDOK};
  });
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::KeyPress('O', 'o');
  platform::headless::KeyUp(VK_CONTROL);
  pump();
  settle();
  EXPECT_EQ(window->session().folder(), pictures + "/b");
  // Only the two pictures written above are counted; the subfolder "inner" is not an item.
  EXPECT_EQ(window->session().control().GetCount(), 2);
  for (const char* name : {"chooser-path ", "chooser-up ", "chooser-list ", "chooser-row ", "chooser-ok ", "chooser-cancel "}) {
    // The leading line break makes the name match only at the start of a line, not in the middle
    // of another entry.
    EXPECT_NE(layout_while_open.find(std::string("\n") + name), std::string::npos) << name << " in\n" << layout_while_open;
  }
  // Moves the headless clock just past one watch period, so that the layout file is up to date
  // before it is read again.
  platform::headless::Advance(browse::kWatchPeriod + 10);
  std::ifstream in(layout_file());
  std::stringstream after;
  after << in.rdbuf();
  EXPECT_EQ(after.str().find("chooser-"), std::string::npos) << "gone with the dialog:\n" << after.str();
}

}  // namespace
}  // namespace browse_test
