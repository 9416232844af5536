// The browser window on the headless backend: the tool row's choices reaching the control, the
// shortcuts, the settings kept, the status line and the layout file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/mosaro-browse/tool_row.h"
#include "apps/mosaro-browse/view_buttons.h"
#include "browser_fixture.h"
#include "control/show_flags.h"
#include "platform/controls/api.h"
#include "platform/shell/api.h"

namespace browse_test {
namespace {

using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

// A file that cannot be opened gives an empty string, so a missing file shows up as text not found
// in the expectations below.
std::string read_file(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Holds up to 511 characters and the terminator; longer text arrives cut.
std::string window_text(HWND w) {
  char text[512] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

// Answers a menu request with the id of the item whose text matches exactly. Without a match the
// answer is 0, the same as dismissing the menu, so a renamed item shows up as a view that did not
// change.
UINT pick(const PopupMenuRequest& r, std::string_view text) {
  for (const auto& i : r.items) {
    if (i.text == text) return i.id;
  }
  return 0;
}

TEST_F(BrowserTest, OpensTheFolderInACaptionedWindow) {
  start();
  EXPECT_EQ(window_text(window->hwnd()), "Mosaro - " + pictures);
  EXPECT_EQ(window->tool_row().typed_folder(), pictures);
  EXPECT_EQ(window->session().control().GetCount(), 3);
  EXPECT_EQ(shown_names(), (std::vector<std::string>{"b.png", "img2.png", "img10.png"}));
  // The control fills the space between the tool row and the status line.
  RECT client, ctrl;
  GetClientRect(window->hwnd(), &client);
  GetWindowRect(control(), &ctrl);
  POINT top_left{ctrl.left, ctrl.top};
  // GetWindowRect answers screen coordinates, so the corner is converted before it is compared
  // with positions inside the browser window.
  ScreenToClient(window->hwnd(), &top_left);
  EXPECT_EQ(top_left.x, 0);
  EXPECT_EQ(top_left.y, browse::kToolRowHeight);
  EXPECT_EQ(ctrl.right - ctrl.left, client.right);
  EXPECT_EQ(ctrl.bottom - ctrl.top, client.bottom - browse::kToolRowHeight - browse::kStatusHeight);
}

TEST_F(BrowserTest, ResizingTheWindowResizesTheControl) {
  start();
  // Shrinks, grows and shrinks again, so the layout has to follow in both directions.
  for (const SIZE size : {SIZE{640, 480}, SIZE{980, 740}, SIZE{300, 220}}) {
    MoveWindow(window->hwnd(), 0, 0, size.cx, size.cy, TRUE);
    pump();
    RECT client, ctrl, status;
    GetClientRect(window->hwnd(), &client);
    GetWindowRect(control(), &ctrl);
    GetWindowRect(GetDlgItem(window->hwnd(), 4000), &status);
    EXPECT_EQ(ctrl.right - ctrl.left, client.right) << size.cx;
    EXPECT_EQ(ctrl.bottom - ctrl.top, client.bottom - browse::kToolRowHeight - browse::kStatusHeight) << size.cy;
    // Both rectangles are in screen coordinates, so the edges compare directly: the status line
    // starts exactly where the control ends.
    EXPECT_EQ(status.top, ctrl.bottom);
  }
}

TEST_F(BrowserTest, WheelAndScrollBarScrollTheView) {
  // Together with the fixture's three pictures this makes 63 entries, enough that the view has to
  // scroll. They are written before start() so that the first load finds them.
  for (int i = 0; i < 60; ++i) host_test::write_png(pictures + "/many" + std::to_string(i) + ".png", 8, 8);
  start();
  host::ControlClient& c = window->session().control();
  ASSERT_EQ(c.GetCount(), 63);
  EXPECT_EQ(c.GetFirstVisible(), 0);
  platform::headless::Wheel(-120, platform::headless::At(control(), 100, 100));  // toward the user: down
  pump();
  // Kept as the baseline for the click below, which has to scroll further than the wheel did.
  const LONG after_wheel = c.GetFirstVisible();
  EXPECT_GT(after_wheel, 0);
  // A click in the bar below its thumb pages down.
  const HWND bar = GetDlgItem(control(), 1000);
  ASSERT_TRUE(IsWindow(bar));
  RECT r;
  GetClientRect(bar, &r);
  // The view is still near its beginning, so a point 20 pixels above the bar's lower end is below
  // the thumb.
  click(bar, r.right / 2, r.bottom - 20);
  EXPECT_GT(c.GetFirstVisible(), after_wheel);
}

TEST_F(BrowserTest, NamedViewButtonsAndShortcutsSwitchTheDisplayMode) {
  start();
  const auto views = browse::views();
  ASSERT_EQ(views.size(), 3u);
  // The view buttons have consecutive ids from kViewButtonId, in the order of browse::views().
  const auto button = [&](std::size_t i) { return window->tool_row().window(browse::kViewButtonId + static_cast<int>(i)); };
  // The names and the display modes they choose, Details and back.
  const std::pair<const char*, LONG> expected[] = {{"Thumbnails", 1}, {"Tiles", 3}, {"Details", 4}};
  // The browser starts in mode 1, so Details comes first: the clicks then lead through modes 4, 1
  // and 3, and each one is a real change.
  for (std::size_t i : {2u, 0u, 1u}) {
    EXPECT_EQ(window_text(button(i)), expected[i].first);
    click(button(i));
    EXPECT_EQ(window->session().view().display_mode, expected[i].second);
    EXPECT_EQ(window->session().control().last_result(), S_OK);
    // Checks the whole group after each click, so a button that stays down beside the new one is
    // noticed.
    for (std::size_t j = 0; j < views.size(); ++j) {
      EXPECT_EQ(SendMessage(button(j), BM_GETCHECK, 0, 0), j == i ? BST_CHECKED : BST_UNCHECKED) << i << " " << j;
    }
    EXPECT_EQ(GetFocus(), control());  // back to the pictures after the click
  }
  // Modes 0 and 2 (from the settings or Ctrl+1, Ctrl+3) look as mode 1 does: Thumbnails is down.
  for (const int key : {'1', '3'}) {
    platform::headless::KeyDown(VK_CONTROL);
    platform::headless::KeyPress(key, static_cast<char>(key));
    platform::headless::KeyUp(VK_CONTROL);
    pump();
    // Control with a digit chooses the mode one below it: '1' gives 0 and '3' gives 2.
    EXPECT_EQ(window->session().view().display_mode, key - '1');
    EXPECT_EQ(SendMessage(button(0), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessage(button(1), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  }
  // Going to mode 4 first makes the later step to mode 1 with Ctrl+2 a visible change.
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::KeyPress('5', '5');
  platform::headless::KeyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(window->session().view().display_mode, 4);
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::KeyPress('2', '2');
  platform::headless::KeyUp(VK_CONTROL);
  pump();
  EXPECT_EQ(window->session().view().display_mode, 1);
  // Without Control the digit is just a key for the control (type-ahead), not a mode.
  platform::headless::KeyPress('4', '4');
  pump();
  // Taken as a shortcut, the '4' would have given mode 3.
  EXPECT_EQ(window->session().view().display_mode, 1);
}

TEST_F(BrowserTest, TabWalksTheToolRowAndTheControl) {
  start();
  EXPECT_EQ(GetFocus(), control());
  platform::headless::KeyPress(VK_TAB, '\t');  // the control hands Tab to its parent
  pump();
  EXPECT_EQ(GetFocus(), window->tool_row().folder_edit());
  platform::headless::KeyPress(VK_TAB, '\t');
  pump();
  EXPECT_EQ(GetFocus(), window->tool_row().window(browse::kOpenButtonId));
  // Two steps back from the Open button: the first reaches the folder edit, the second the
  // control.
  platform::headless::KeyDown(VK_SHIFT);
  platform::headless::KeyPress(VK_TAB, '\t');
  platform::headless::KeyPress(VK_TAB, '\t');
  platform::headless::KeyUp(VK_SHIFT);
  pump();
  EXPECT_EQ(GetFocus(), control());  // back past the folder edit, round to the control
}

TEST_F(BrowserTest, AClickInTheControlGivesItTheFocus) {
  start();
  // The control has the focus after start, so it is moved away first; otherwise the check would
  // hold even if the click did nothing.
  SetFocus(window->tool_row().folder_edit());
  click(control(), 40, 60);
  EXPECT_EQ(GetFocus(), control());
  // Keys now reach the control: Delete asks about the clicked picture.
  std::string asked;
  ScopedAnswerer<platform::modal::MessageBoxRequest> no([&](const platform::modal::MessageBoxRequest& r) {
    asked = r.text;
    // Answering No keeps the picture; only the question itself is checked.
    return IDNO;
  });
  platform::headless::KeyPress(VK_DELETE);
  pump();
  EXPECT_EQ(asked, "Move \"b.png\" to the Trash?");
}

TEST_F(BrowserTest, SortMenuReinsertsTheEntriesInTheChosenOrder) {
  start();
  {
    // The answerer has to be in place before the click, because click() also pumps and the menu
    // opens within it. The block ends its life, so the next menu gets an answer of its own.
    ScopedAnswerer<PopupMenuRequest> size([](const PopupMenuRequest& r) { return pick(r, "Size"); });
    click(window->tool_row().window(browse::kSortButtonId));
  }
  settle();
  EXPECT_EQ(window->session().view().sort, (host::SortOrder{host::SortKey::Size, false}));
  std::vector<std::string> by_size = shown_names();
  std::vector<std::pair<std::int64_t, std::string>> sizes;
  for (const std::int32_t id : window->session().shown_entries()) {
    // The name is left empty so that the pairs compare by file size alone.
    sizes.emplace_back(window->session().table().folder_entry(id)->size, "");
  }
  EXPECT_TRUE(std::is_sorted(sizes.begin(), sizes.end()));
  {
    ScopedAnswerer<PopupMenuRequest> down([](const PopupMenuRequest& r) { return pick(r, "Descending"); });
    click(window->tool_row().window(browse::kSortButtonId));
  }
  settle();
  // Choosing Descending keeps Size as the key and only turns the direction round, so the expected
  // list is the ascending one reversed.
  std::reverse(by_size.begin(), by_size.end());
  EXPECT_EQ(shown_names(), by_size);
  EXPECT_EQ(window_text(window->tool_row().window(browse::kSortButtonId)), "Sort: Size (down)");
  // The control holds the entries in that order too.
  for (LONG pos = 0; pos < 3; ++pos) {
    // Compares position by position, as a control still holding the old order would have the right
    // count and the right ids.
    EXPECT_EQ(window->session().control().GetListIndex(pos), window->session().shown_entries()[pos]);
  }
}

TEST_F(BrowserTest, ArrangeAndFieldsMenusReachTheControl) {
  start();
  {
    ScopedAnswerer<PopupMenuRequest> columns([](const PopupMenuRequest& r) { return pick(r, "Down the columns"); });
    click(window->tool_row().window(browse::kArrangeButtonId));
  }
  // The browser starts in arrange mode 1, so 0 shows that the choice took effect.
  EXPECT_EQ(window->session().view().arrange_mode, 0);
  EXPECT_EQ(window->session().control().last_result(), S_OK);
  EXPECT_EQ(window_text(window->tool_row().window(browse::kArrangeButtonId)), "Columns");
  {
    ScopedAnswerer<PopupMenuRequest> keywords([](const PopupMenuRequest& r) { return pick(r, "Keywords"); });
    click(window->tool_row().window(browse::kFieldsButtonId));
  }
  EXPECT_TRUE(window->session().view().show_flags & SHOW_KEYWORDS);
  EXPECT_TRUE(window->session().view().show_flags & SHOW_NAME);  // the others stay
  {
    // An answer of 0 stands for a dismissed menu, which must leave the flags as the previous
    // choice set them.
    ScopedAnswerer<PopupMenuRequest> dismiss([](const PopupMenuRequest&) { return UINT{0}; });
    click(window->tool_row().window(browse::kFieldsButtonId));
  }
  EXPECT_TRUE(window->session().view().show_flags & SHOW_KEYWORDS);
}

TEST_F(BrowserTest, SettingsAreWrittenOnChangeAndOnCloseAndReadBack) {
  start();
  click(window->tool_row().window(browse::kViewButtonId + 2));  // Details, mode 4
  // Settings are written after a pause, not at the click. Moving the platform clock 10 ms past the
  // pause lets the write happen without real waiting.
  platform::headless::Advance(browse::kSaveDelay + 10);
  EXPECT_NE(read_file(settings_file()).find("mode=4\n"), std::string::npos);
  {
    ScopedAnswerer<PopupMenuRequest> date([](const PopupMenuRequest& r) { return pick(r, "Date"); });
    click(window->tool_row().window(browse::kSortButtonId));
  }
  // The clock is not advanced again before WM_CLOSE, so the date sort, the size percentage and the
  // window size have to be written by closing.
  MoveWindow(window->hwnd(), 10, 10, 700, 500, TRUE);
  window->session().host().SetSizePercent(180);  // as the control's size bar does
  SendMessage(window->hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(window->closed());
  // Read back through load_settings rather than as text, so writing and reading are checked
  // against each other.
  const browse::Settings kept = browse::load_settings(settings_file());
  EXPECT_EQ(kept.view.display_mode, 4);
  EXPECT_EQ(kept.view.sort.key, host::SortKey::Date);
  EXPECT_EQ(kept.view.size_percent, 180);
  EXPECT_EQ(kept.width, 700);
  EXPECT_EQ(kept.height, 500);
  EXPECT_EQ(kept.folder, pictures);
  window.reset();
  MSG quit;
  // Also takes the message out of the queue; pump() stops at WM_QUIT, so one left behind would cut
  // a later pump short.
  EXPECT_TRUE(PeekMessage(&quit, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));  // the closed window ended the loop

  start(options(kept));  // a second run starts where the first ended
  EXPECT_EQ(window->session().view().display_mode, 4);
  EXPECT_EQ(window->session().view().size_percent, 180);
  EXPECT_EQ(window_text(window->tool_row().window(browse::kSortButtonId)), "Sort: Date (up)");
  RECT r;
  GetWindowRect(window->hwnd(), &r);
  EXPECT_EQ(r.right - r.left, 700);
}

// What the user changes inside the control reaches the tool row at once and the settings file after
// the pause, without waiting for the window to close.
TEST_F(BrowserTest, ViewChangesMadeInTheControlAreShownAndKept) {
  start();
  window->session().host().SetSizePercent(150);  // as the control's size bar does
  window->session().callbacks().resort(host::SortOrder{host::SortKey::Date, true});  // as a heading click does
  // Checked before the clock moves or the session settles, as the button has to follow at once.
  EXPECT_EQ(window_text(window->tool_row().window(browse::kSortButtonId)), "Sort: Date (down)");
  // Both changes fall within one pause, and the file has to hold both after it.
  platform::headless::Advance(browse::kSaveDelay + 10);
  const std::string ini = read_file(settings_file());
  EXPECT_NE(ini.find("size=150\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("sort=date:desc\n"), std::string::npos) << ini;
  settle();
  EXPECT_EQ(window->session().view().sort, (host::SortOrder{host::SortKey::Date, true}));
}

TEST_F(BrowserTest, DamagedSettingsFileGivesTheDefaults) {
  ::mkdir(dir.file("config").c_str(), 0700);
  ::mkdir(dir.file("config/mosaro").c_str(), 0700);
  // Mixes an unknown mode, a negative width, unknown sort and field names and raw bytes. The
  // folders are made first because a stream does not create them, and the temporary stream closes
  // the file at the end of the statement, before it is loaded.
  std::ofstream(settings_file()) << "[browse]\nmode=9\nwidth=-1\nsort=sideways\nfields=name,nonsense\n\x01\x02\xff";
  start(options(browse::load_settings(settings_file())));
  // Compares the whole view, so a bad value that slips through in one field is noticed.
  EXPECT_EQ(window->session().view(), browse::default_view());
  RECT r;
  GetWindowRect(window->hwnd(), &r);
  EXPECT_EQ(r.right - r.left, browse::Settings{}.width);
}

TEST_F(BrowserTest, StatusLineCountsEntriesAndSelectionAndShowsTheLastError) {
  start();
  const HWND status = GetDlgItem(window->hwnd(), 4000);
  EXPECT_EQ(window_text(status), " 3 files, 3 pictures");
  window->actions().select_all();
  pump();
  EXPECT_EQ(window_text(status), " 3 files, 3 pictures  |  3 selected");
  click(control(), 40, 60);  // a click on the first picture selects it alone
  // The click replaces the earlier selection of three instead of adding to it.
  EXPECT_EQ(window_text(status), " 3 files, 3 pictures  |  1 selected");
  // A folder that cannot be opened leaves the view as it was and says why.
  SetWindowText(window->tool_row().folder_edit(), dir.file("missing").c_str());
  SetFocus(window->tool_row().folder_edit());
  platform::headless::KeyPress(VK_RETURN, '\r');
  pump();
  // The old folder stays open: its three entries are still in the control, and the title below
  // still names it.
  EXPECT_EQ(window->session().control().GetCount(), 3);
  EXPECT_NE(window_text(status).find("missing"), std::string::npos) << window_text(status);
  EXPECT_EQ(window_text(window->hwnd()), "Mosaro - " + pictures);
}

TEST_F(BrowserTest, TypedOrDroppedFolderIsOpened) {
  const std::string other = dir.file("other");
  ::mkdir(other.c_str(), 0700);
  host_test::write_png(other + "/only.png", 10, 10);
  start();
  SetWindowText(window->tool_row().folder_edit(), other.c_str());
  SetFocus(window->tool_row().folder_edit());
  platform::headless::KeyPress(VK_RETURN, '\r');
  // The Return key is only queued so far. It has to be dispatched before settle() can wait for the
  // folder it opens.
  pump();
  settle();
  EXPECT_EQ(shown_names(), std::vector<std::string>{"only.png"});
  EXPECT_EQ(window_text(window->hwnd()), "Mosaro - " + other);
  EXPECT_EQ(GetFocus(), control());  // on to the pictures

  // A picture dropped from the file manager opens its folder.
  const std::vector<std::string> dropped{pictures + "/b.png"};
  const HDROP drop = platform::CreateDropFiles(dropped, POINT{5, 5}, false);
  // Sent straight to the window, so no pump is needed before settling.
  SendMessage(window->hwnd(), WM_DROPFILES, static_cast<WPARAM>(static_cast<std::uint32_t>(drop)), 0);
  settle();
  // The folder opened before held a single picture, so a count of 3 shows that the drop switched
  // back.
  EXPECT_EQ(window->session().control().GetCount(), 3);
  EXPECT_EQ(window->tool_row().typed_folder(), pictures);
}

TEST_F(BrowserTest, LayoutFileNamesEveryElementAndTheState) {
  start();
  // The layout file is brought up to date periodically, so the clock has to pass one watch period
  // before it is read.
  platform::headless::Advance(browse::kWatchPeriod + 10);
  // The added line break lets the search for a break followed by a name match the first line too,
  // and keeps a name from matching in the middle of a line.
  const std::string text = "\n" + read_file(layout_file());
  for (const char* name : {"control ", "status ", "view-thumbnails ", "view-tiles ", "view-details ", "arrange ",
                           "sort ", "fields ", "folder ", "open ", "scrollbar ", "size-edit ", "font "}) {
    EXPECT_NE(text.find(std::string("\n") + name), std::string::npos) << name << " in\n" << text;
  }
  EXPECT_NE(text.find("state entries=3 selected=0 mode=1 arrange=1 pending=0\n"), std::string::npos) << text;
  // The control's scroll bar lies inside the control's one-pixel edge, along its right side in
  // arrange mode 1.
  std::istringstream lines(text);
  RECT ctrl{}, bar{};
  // Reads each line as a name and four numbers, x, y, width and height. The state line has another
  // form and is skipped whole; name serves as its buffer, as the next round overwrites it. The
  // numbers of other elements are read too, to reach the next name, but not kept.
  for (std::string name; lines >> name;) {
    RECT* r = name == "control" ? &ctrl : name == "scrollbar" ? &bar : nullptr;
    int x, y, w, h;
    if (name == "state") {
      std::getline(lines, name);
      continue;
    }
    lines >> x >> y >> w >> h;
    if (r) *r = RECT{x, y, x + w, y + h};
  }
  // Right edges are x + w: a control at x 0 with width 700 ends at 700, so its bar has to end at
  // 699.
  EXPECT_EQ(bar.right, ctrl.right - 1);
  EXPECT_GT(bar.bottom - bar.top, 0);
  EXPECT_GE(bar.top, ctrl.top);

  click(window->tool_row().window(browse::kViewButtonId + 1));  // Tiles, mode 3
  window->actions().select_all();
  // The file still describes the earlier state until another watch period has passed.
  platform::headless::Advance(browse::kWatchPeriod + 10);
  EXPECT_NE(read_file(layout_file()).find("state entries=3 selected=3 mode=3 arrange=1 pending=0\n"),
            std::string::npos);
}

}  // namespace
}  // namespace browse_test
