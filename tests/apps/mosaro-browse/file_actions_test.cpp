// The user's actions on the pictures, through the menus, message boxes and dialogs the program shows:
// Delete to the Trash after a confirmation, Open with the desktop's opener, Properties, the keyword
// prompt, the context menu's states and the font choice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "apps/mosaro-browse/font_choice.h"
#include "apps/mosaro-browse/text_prompt.h"
#include "browser_fixture.h"
#include "platform/controls/api.h"

namespace browse_test {
namespace {

namespace fs = std::filesystem;
using platform::modal::DialogRequest;
using platform::modal::MessageBoxRequest;
using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

// Drives the browser window through its action calls, simulated keys and clicks, and control
// notifications, then checks the files, the selection, the status line and the catalogue. A scoped
// answerer plays the user: its lambda receives the request, keeps what the test compares later,
// and returns a button or command id. It has to exist before the action that raises the request.
// Pictures and environment settings that a test adds come before start(), and window is used only
// after it. The opener is a separate process, so its result is read by waiting on a log file.
class FileActionsTest : public BrowserTest {
 protected:
  // Selects the entries at these display positions only.
  void select(std::initializer_list<LONG> positions) {
    host::ControlClient& c = window->session().control();
    // Clears the range from the first position to the last, 0 to 2 with three pictures, so that
    // nothing selected earlier joins the next action.
    c.SelItemRange(false, 0, c.GetCount() - 1);
    // Positions count in display order: with b.png, img2.png and img10.png shown, position 1 is
    // img2.png.
    for (const LONG pos : positions) c.SetSel(true, pos);
    pump();
  }
  std::string trash_files() const { return dir.file("data/Trash/files"); }
  // Waits for the fake opener's log to hold n lines.
  std::vector<std::string> opened(std::size_t n) {
    // The script may still be starting when the open call returns. 500 rounds of 10 ms give it
    // about five seconds; after that the lines found so far are returned, so the caller's
    // comparison fails instead of the test hanging.
    for (int i = 0; i < 500 && read_lines(opened_log()).size() < n; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return read_lines(opened_log());
  }
};

TEST_F(FileActionsTest, DeleteAnsweredYesMovesTheFileToTheTrash) {
  start();
  select({1});  // img2.png
  std::string question;
  UINT type = 0;
  // The variables written by the lambda are declared before the answerer, so they outlive it.
  ScopedAnswerer<MessageBoxRequest> yes([&](const MessageBoxRequest& r) {
    question = r.text;
    type = r.type;
    return IDYES;
  });
  window->actions().delete_selected();
  pump();
  EXPECT_EQ(question, "Move \"img2.png\" to the Trash?");
  // The type can also carry icon and default button bits, so only the button set is compared.
  EXPECT_EQ(type & MB_TYPEMASK, MB_YESNO);
  EXPECT_FALSE(fs::exists(pictures + "/img2.png"));
  EXPECT_TRUE(fs::exists(trash_files() + "/img2.png"));
  // A trashed file has two parts: the file itself under files, and a record under info with the
  // same name plus .trashinfo, which a desktop needs to restore it.
  EXPECT_TRUE(fs::exists(dir.file("data/Trash/info/img2.png.trashinfo")));
  // The entry leaves the view as well as the disk, so three entries become two.
  EXPECT_EQ(window->session().control().GetCount(), 2);
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"b.png", "img10.png"}));
}

TEST_F(FileActionsTest, DeleteAnsweredNoLeavesTheFiles) {
  start();
  select({0, 2});
  std::string question;
  ScopedAnswerer<MessageBoxRequest> no([&](const MessageBoxRequest& r) {
    question = r.text;
    return IDNO;
  });
  window->actions().delete_selected();
  // Several files are asked about by count instead of by name; positions 0 and 2 make two.
  EXPECT_EQ(question, "Move 2 files to the Trash?");
  for (const Picture& p : kPictures) EXPECT_TRUE(fs::exists(pictures + "/" + p.name)) << p.name;
  // The Trash folder is still missing, which shows that it is not created ahead of the answer.
  EXPECT_FALSE(fs::exists(trash_files()));
  EXPECT_EQ(window->session().control().GetCount(), 3);
}

TEST_F(FileActionsTest, DeleteKeyOfTheControlAsksToo) {
  start();
  select({0});
  int asked = 0;
  // Answering No leaves b.png in place, so the next key press has a file to ask about again.
  ScopedAnswerer<MessageBoxRequest> no([&](const MessageBoxRequest&) {
    ++asked;
    return IDNO;
  });
  // Delete, Shift+Delete and Control+Delete in the control reach the window as commands.
  SetFocus(control());
  for (const int modifier : {0, VK_SHIFT, VK_CONTROL}) {
    // Zero means no modifier. A pressed modifier is released within its round so that it cannot
    // carry over into the next one.
    if (modifier) platform::headless::KeyDown(modifier);
    platform::headless::KeyPress(VK_DELETE);
    if (modifier) platform::headless::KeyUp(modifier);
    pump();
  }
  // One question for each of the three key presses; a key handled twice would raise the count.
  EXPECT_EQ(asked, 3);
  EXPECT_TRUE(fs::exists(pictures + "/b.png"));
}

TEST_F(FileActionsTest, OpenGivesTheOpenerThePathAsOneArgument) {
  // Holds spaces, both kinds of quotes, a command substitution and an ampersand, which a shell
  // would split or run.
  const std::string odd = "it's a \"test\" $(rm -rf x) & more.png";
  // Written before start() so that it is loaded with the fixture's three pictures, making four
  // entries.
  host_test::write_png(pictures + "/" + odd, 8, 8);
  start();
  const auto names = shown_names();
  // The position depends on the sort order, so it is looked up. A missing name would give 4, the
  // size of the list, and the assertion below stops before that is used as a position.
  const LONG at = static_cast<LONG>(std::find(names.begin(), names.end(), odd) - names.begin());
  ASSERT_LT(at, 4);
  select({at});
  window->actions().open_selected();
  // The script writes one line per argument, so a single line equal to the path proves that it
  // arrived whole.
  EXPECT_EQ(opened(1), std::vector<std::string>{pictures + "/" + odd});

  // A double click opens the same way.
  select({0});
  window->session().host().ItemDoubleClicked();
  // The script appends to its log, so the second opening is the last of two lines.
  EXPECT_EQ(opened(2).back(), pictures + "/b.png");
}

TEST_F(FileActionsTest, KeysTheControlLeavesToTheWindow) {
  start();
  click(control(), 40, 60);  // b.png, current and selected, the control focused
  platform::headless::KeyPress(VK_RETURN, '\r');
  pump();
  EXPECT_EQ(opened(1), std::vector<std::string>{pictures + "/b.png"});
  platform::headless::KeyPress(VK_F2);
  pump();
  EXPECT_TRUE(IsWindowVisible(GetDlgItem(control(), 1004)));  // the rename editor
  platform::headless::KeyPress(VK_ESCAPE);
  pump();
  // The rename editor was taking the keys, so the control gets the focus back; Control+A is then
  // meant for the pictures and not for text.
  SetFocus(control());
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::KeyPress('A', 'a');
  platform::headless::KeyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(window->session().control().GetSelCount(), 3);
}

TEST_F(FileActionsTest, OpenerThatCannotStartIsReportedOnTheStatusLine) {
  ::setenv("MOSARO_OPENER", dir.file("no-such-opener").c_str(), 1);
  start();
  select({0});
  // The configured program does not exist, so the failure comes from starting it, not from an exit
  // status.
  window->actions().open_selected();
  EXPECT_NE(window->status_text().find("Cannot open"), std::string::npos) << window->status_text();
  EXPECT_NE(window->status_text().find("b.png"), std::string::npos);
}

TEST_F(FileActionsTest, ContextMenuAtThePointWithItsStates) {
  start();
  select({0, 1});
  PopupMenuRequest seen;
  ScopedAnswerer<PopupMenuRequest> menu([&](const PopupMenuRequest& r) {
    // The request is copied so that its point and items can be checked after the menu call has
    // returned.
    seen = r;
    for (const auto& i : r.items) {
      // Returning an item's id chooses that command; 0 chooses nothing.
      if (i.text == "Select &all") return i.id;
    }
    return UINT{0};
  });
  window->session().host().ShowContextMenu(TRUE, TRUE, 321, 234);
  EXPECT_EQ(seen.screenPt.x, 321);
  EXPECT_EQ(seen.screenPt.y, 234);
  std::vector<std::pair<std::string, bool>> items;
  for (const auto& i : seen.items) {
    // Entries without text are skipped, and the flag is true for an item that is not grayed.
    if (!i.text.empty()) items.emplace_back(i.text, (i.state & MF_GRAYED) == 0);
  }
  EXPECT_EQ(items, (std::vector<std::pair<std::string, bool>>{{"&Open", true},
                                                              {"&Rename", false},  // two selected
                                                              {"&Delete", true},
                                                              {"Select &all", true},
                                                              {"&Properties", true}}));
  EXPECT_EQ(window->session().control().GetSelCount(), 3);  // Select all was chosen
}

TEST_F(FileActionsTest, RenameFromTheMenuOpensTheControlsRenameEditor) {
  start();
  click(control(), 40, 60);  // the first picture becomes the current item, selected alone
  ScopedAnswerer<PopupMenuRequest> rename([](const PopupMenuRequest& r) {
    for (const auto& i : r.items) {
      if (i.text == "&Rename") return i.id;
    }
    return UINT{0};
  });
  window->session().host().ShowContextMenu(FALSE, TRUE, 10, 10);
  pump();
  const HWND editor = GetDlgItem(control(), 1004);
  // Stops here if there is no editor, since the calls below need a real window.
  ASSERT_TRUE(IsWindow(editor));
  EXPECT_TRUE(IsWindowVisible(editor));
  char text[64] = {};
  GetWindowText(editor, text, sizeof text);
  // The editor starts with the full current name, extension included.
  EXPECT_STREQ(text, "b.png");
}

TEST_F(FileActionsTest, RenameWithSeveralSelectedSaysWhy) {
  start();
  select({0, 1});
  window->actions().rename_selected();
  EXPECT_NE(window->status_text().find("Select one file to rename"), std::string::npos);
  // The refusal leaves the rename editor closed, so the status line is the only answer.
  EXPECT_FALSE(IsWindowVisible(GetDlgItem(control(), 1004)));
}

TEST_F(FileActionsTest, RightClickOnAPictureOpensTheMenuWhereTheMouseIs) {
  start();
  POINT asked{};
  ScopedAnswerer<PopupMenuRequest> menu([&](const PopupMenuRequest& r) {
    asked = r.screenPt;
    return UINT{0};
  });
  // Turns the control's client point into screen coordinates, the system in which the menu request
  // gives its point.
  const POINT at = platform::headless::At(control(), 40, 60);
  platform::headless::Click(at, platform::MouseButton::Right);
  pump();
  EXPECT_EQ(asked.x, at.x);
  EXPECT_EQ(asked.y, at.y);
}

TEST_F(FileActionsTest, PropertiesShowTheEntrysFacts) {
  start();
  select({0});
  std::string text, caption;
  ScopedAnswerer<MessageBoxRequest> ok([&](const MessageBoxRequest& r) {
    text = r.text;
    caption = r.caption;
    return IDOK;
  });
  window->actions().show_properties();
  EXPECT_EQ(caption, "Properties");
  // The line break is part of the text looked for, so a longer name beginning with b.png would not
  // match.
  EXPECT_NE(text.find("Name: b.png\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Folder: " + pictures + "\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Picture: PNG, 120 x 90 pixels, RGB"), std::string::npos) << text;
  // The size depends on how the PNG was compressed, so only the unit is checked.
  EXPECT_NE(text.find(" bytes\n"), std::string::npos) << text;
}

TEST_F(FileActionsTest, KeywordAskedForIsStoredInTheCatalogue) {
  start();
  std::string label;
  ScopedAnswerer<DialogRequest> type([&](const DialogRequest& r) {
    // The dialog exists while the answerer runs, so its controls can be read and filled before the
    // button id is returned.
    char text[128] = {};
    GetDlgItemText(r.dialog, browse::kPromptLabelId, text, sizeof text);
    label = text;
    // The blanks around the word must be gone from the stored keyword.
    SetDlgItemText(r.dialog, browse::kPromptEditId, " sunset ");
    return INT_PTR{IDOK};
  });
  ASSERT_EQ(window->session().host().AssignKeyword(0), S_OK);
  EXPECT_EQ(label, "Keyword for b.png:");
  const std::int32_t id = window->session().entry_at(0);
  const host::CatalogueRecord* record = window->session().table().record(id);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->keywords, std::vector<std::string>{"sunset"});
  // The lookup has two layers: whether it worked, and whether a record was found. Both are checked
  // before the keywords are read.
  const auto stored = window->session().catalogue().lookup(pictures + "/b.png");
  ASSERT_TRUE(stored.ok());
  ASSERT_TRUE(stored->has_value());
  EXPECT_EQ((*stored)->keywords, std::vector<std::string>{"sunset"});

  ScopedAnswerer<DialogRequest> cancel([](const DialogRequest&) { return INT_PTR{IDCANCEL}; });
  // Cancelling is not an error: the call still gives S_OK and the keywords stay as they were.
  ASSERT_EQ(window->session().host().AssignKeyword(0), S_OK);
  EXPECT_EQ(window->session().table().record(id)->keywords, std::vector<std::string>{"sunset"});
}

TEST_F(FileActionsTest, FontButtonChoosesTheControlsFont) {
  start();
  std::string family;
  ScopedAnswerer<DialogRequest> choose([&](const DialogRequest& r) {
    const HWND list = GetDlgItem(r.dialog, browse::kFontFamilyListId);
    // Without any family the dialog is cancelled and family stays empty, which makes the test skip
    // below.
    if (SendMessage(list, LB_GETCOUNT, 0, 0) <= 0) return INT_PTR{IDCANCEL};
    SendMessage(list, LB_SETCURSEL, 0, 0);
    char text[64] = {};
    SendMessage(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
    family = text;
    const HWND sizes = GetDlgItem(r.dialog, browse::kFontSizeListId);
    // The search starts at the top because of the -1 and matches whole strings only, so the row
    // selected is 12 itself and not a longer text starting with it.
    SendMessage(sizes, LB_SETCURSEL,
                SendMessage(sizes, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("12")), 0);
    return INT_PTR{IDOK};
  });
  window->session().host().FontButtonClicked();
  if (family.empty()) GTEST_SKIP() << "no font families installed";
  ASSERT_TRUE(window->session().view().font.has_value());
  EXPECT_EQ(window->session().view().font->family, family);
  EXPECT_EQ(window->session().view().font->height, browse::height_for_points(12));
  // Copied before the window is closed, since the saved settings are compared with it afterwards.
  const auto chosen = window->session().view().font;
  SendMessage(window->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_EQ(browse::load_settings(settings_file()).view.font, chosen);
}

}  // namespace
}  // namespace browse_test
