// The browser's own dialogs and menus on the headless backend, answered as a user would answer them.
#include <gtest/gtest.h>

#include "apps/mosaro-browse/font_choice.h"
#include "apps/mosaro-browse/text_prompt.h"
#include "apps/mosaro-browse/tool_row.h"
#include "control/show_flags.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/api.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace browse {
namespace {

using platform::modal::DialogRequest;
using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

// Answers the browser's text prompt, font dialog and popup menus in place of a person, and checks
// what each call returns. A test installs a ScopedAnswerer whose lambda gets the request, reads or
// changes the live controls, and returns the button or command id that ends the dialog or menu.
// The lambda runs inside the call under test, so the answerer has to exist before that call, and
// what it saw is kept in locals captured by reference and compared afterwards. A cancelled dialog
// or dismissed menu comes back as nullopt.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

// Gives each test a fresh headless backend and one visible top-level window to own its dialogs.
// Locals of the test body, such as a ToolRow or an answerer, are destroyed before TearDown runs.
class BrowseDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "BrowseDialogsTest";
    RegisterClass(&wc);
    owner = CreateWindowEx(0, "BrowseDialogsTest", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                           HWND(), HMENU(), HINSTANCE(), nullptr);
    // RegisterClass goes unchecked above; this assert covers it, because no window can be created
    // from an unknown class.
    ASSERT_TRUE(IsWindow(owner));
  }
  void TearDown() override {
    DestroyWindow(owner);
    // Counted only after the owner is destroyed, which would otherwise be counted itself. Anything
    // above zero is a window that a test or a dialog left behind.
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
  }
  HWND owner;
};

// The menu item whose text is `text`, as the popup request lists it.
const PopupMenuRequest::Item* item(const PopupMenuRequest& r, std::string_view text) {
  for (const auto& i : r.items) {
    // The first match wins. The pointer goes into the request's own list, so it is good only as
    // long as the request is.
    if (i.text == text) return &i;
  }
  return nullptr;
}

// Answers 0 for a text that is not in the menu, the same value as a dismissed menu. A renamed item
// therefore makes the calling test fail instead of choosing some other command.
UINT pick(const PopupMenuRequest& r, std::string_view text) {
  const auto* i = item(r, text);
  return i ? i->id : 0;
}

// False means either unchecked or not in the menu at all. A test that needs "present but
// unchecked" has to ask item() as well, as the fields test does for "Size".
bool is_checked(const PopupMenuRequest& r, std::string_view text) {
  const auto* i = item(r, text);
  return i && (i->state & MF_CHECKED);
}

TEST_F(BrowseDialogs, PromptAnswersTheTrimmedTextOnOkAndNothingOnCancel) {
  std::string caption;
  std::string initial;
  ScopedAnswerer<DialogRequest> type([&](const DialogRequest& r) {
    caption = r.caption;
    char text[64] = {};
    GetDlgItemText(r.dialog, kPromptEditId, text, sizeof text);
    initial = text;
    // The blanks at both ends are there to be trimmed: the expected answer is the six letters
    // alone.
    SetDlgItemText(r.dialog, kPromptEditId, "  sunset  ");
    return INT_PTR{IDOK};
  });
  EXPECT_EQ(ask_text(owner, {"Keyword", "Keyword for a.jpg:", "beach"}), "sunset");
  EXPECT_EQ(caption, "Keyword");
  EXPECT_EQ(initial, "beach");

  // The first answerer is still in scope here; the newer one gets the next request.
  ScopedAnswerer<DialogRequest> cancel([&](const DialogRequest& r) {
    // Text typed before Cancel must not reach the caller, neither as "ignored" nor as an empty
    // string.
    SetDlgItemText(r.dialog, kPromptEditId, "ignored");
    return INT_PTR{IDCANCEL};
  });
  EXPECT_EQ(ask_text(owner, {"Keyword", "Keyword:", ""}), std::nullopt);
}

// No answerer is installed, so the call has to return by itself, and with nullopt rather than the
// initial "/tmp".
TEST_F(BrowseDialogs, PromptWithoutAnyoneToAnswerIsCancelled) {
  EXPECT_EQ(ask_text(owner, {"Open folder", "Folder:", "/tmp"}), std::nullopt);
}

TEST_F(BrowseDialogs, FontDialogListsTheFamiliesAndAnswersTheChoice) {
  const std::vector<std::string> families{"Alpha Sans", "Beta Serif", "Gamma Mono"};
  int listed = 0;
  std::string preselected;
  ScopedAnswerer<DialogRequest> answer([&](const DialogRequest& r) {
    const HWND list = GetDlgItem(r.dialog, kFontFamilyListId);
    listed = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    char text[64] = {};
    // The selected row's index is fed straight into LB_GETTEXT, so the text read is the family the
    // dialog selected before the user did anything.
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(SendMessage(list, LB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
    preselected = text;
    // Rows count from 0, so row 2 is "Gamma Mono", provided the list keeps the order of
    // `families`.
    SendMessage(list, LB_SETCURSEL, 2, 0);
    const HWND sizes = GetDlgItem(r.dialog, kFontSizeListId);
    // The size is looked up by its exact text, so the test does not depend on which row holds it.
    // A start index of -1 searches from the top.
    SendMessage(sizes, LB_SETCURSEL, SendMessage(sizes, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>("14")), 0);
    return INT_PTR{IDOK};
  });
  const auto chosen = choose_font(owner, {"Beta Serif", height_for_points(9), true}, families);
  EXPECT_EQ(listed, 3);
  EXPECT_EQ(preselected, "Beta Serif");
  EXPECT_EQ(chosen, (host::FontChoice{"Gamma Mono", height_for_points(14), true}));  // the weight stays
}

TEST_F(BrowseDialogs, FontDialogPreselectsTheNearestSizeAndCancelChangesNothing) {
  const std::vector<std::string> families{"Alpha Sans"};
  std::string size;
  ScopedAnswerer<DialogRequest> cancel([&](const DialogRequest& r) {
    const HWND sizes = GetDlgItem(r.dialog, kFontSizeListId);
    char text[16] = {};
    SendMessage(sizes, LB_GETTEXT, static_cast<WPARAM>(SendMessage(sizes, LB_GETCURSEL, 0, 0)),
                reinterpret_cast<LPARAM>(text));
    size = text;
    return INT_PTR{IDCANCEL};
  });
  // With 12 points at 16 pixels, 11 points come to 14.67, which rounds to 15, while 10 points come
  // to 13.33. So a height of 15 selects "11".
  EXPECT_EQ(choose_font(owner, {"Alpha Sans", 15, false}, families), std::nullopt);
  EXPECT_EQ(size, "11");  // 15 pixels are nearest to 11 points (15 pixels)
  EXPECT_EQ(height_for_points(12), 16);
  EXPECT_EQ(points_for_height(16), 12);
}

TEST_F(BrowseDialogs, InstalledFamiliesAreSortedAndUnique) {
  const auto families = installed_font_families();
  EXPECT_TRUE(std::is_sorted(families.begin(), families.end()));
  // Looking only at neighbours finds every duplicate because the list was just checked to be
  // sorted.
  EXPECT_EQ(std::adjacent_find(families.begin(), families.end()), families.end());
  // Strictly less, because LF_FACESIZE includes the terminating null of a LOGFONT face name.
  for (const auto& f : families) EXPECT_LT(f.size(), static_cast<std::size_t>(LF_FACESIZE));
}

TEST_F(BrowseDialogs, SortMenuShowsTheOrderAndAnswersTheChoice) {
  ToolRow row(owner);
  bool key_checked = false;
  bool direction_checked = false;
  ScopedAnswerer<PopupMenuRequest> choose([&](const PopupMenuRequest& r) {
    // Both halves matter: the current key carries the check mark and another key does not.
    key_checked = is_checked(r, "Date") && !is_checked(r, "Name");
    direction_checked = is_checked(r, "Descending") && !is_checked(r, "Ascending");
    return pick(r, "Size");
  });
  // Choosing a key replaces only the key; the descending flag passed in comes back unchanged.
  EXPECT_EQ(row.choose_sort({host::SortKey::Date, true}), (host::SortOrder{host::SortKey::Size, true}));
  EXPECT_TRUE(key_checked);
  EXPECT_TRUE(direction_checked);

  ScopedAnswerer<PopupMenuRequest> ascending([&](const PopupMenuRequest& r) { return pick(r, "Ascending"); });
  // The other way round: choosing a direction keeps the key, so Date stays and only the flag turns
  // false.
  EXPECT_EQ(row.choose_sort({host::SortKey::Date, true}), (host::SortOrder{host::SortKey::Date, false}));
  ScopedAnswerer<PopupMenuRequest> dismiss([](const PopupMenuRequest&) { return UINT{0}; });
  // Id 0 means nothing was chosen, and that is told apart from choosing the order already in
  // force.
  EXPECT_EQ(row.choose_sort({}), std::nullopt);
}

TEST_F(BrowseDialogs, ArrangeAndFieldsMenus) {
  ToolRow row(owner);
  bool rows_checked = false;
  ScopedAnswerer<PopupMenuRequest> arrange([&](const PopupMenuRequest& r) {
    rows_checked = is_checked(r, "Across the rows") && !is_checked(r, "Down the columns");
    return pick(r, "Down the columns");
  });
  // 1 stands for across the rows and 0 for down the columns, so the call starts from one and
  // answers the other.
  EXPECT_EQ(row.choose_arrange(1), 0);
  EXPECT_TRUE(rows_checked);

  bool name_checked = false;
  bool size_unchecked = false;
  ScopedAnswerer<PopupMenuRequest> fields([&](const PopupMenuRequest& r) {
    name_checked = is_checked(r, "Name");
    size_unchecked = item(r, "Size") && !is_checked(r, "Size");
    return pick(r, "Keywords");
  });
  // A field item works as a toggle: picking the unchecked "Keywords" adds its bit and leaves the
  // others alone.
  EXPECT_EQ(row.choose_fields(SHOW_NAME | SHOW_THUMBS), SHOW_NAME | SHOW_THUMBS | SHOW_KEYWORDS);
  EXPECT_TRUE(name_checked);
  EXPECT_TRUE(size_unchecked);
  ScopedAnswerer<PopupMenuRequest> off([&](const PopupMenuRequest& r) { return pick(r, "Thumbnails"); });
  // Picking a field that is already shown clears its bit, leaving SHOW_NAME alone.
  EXPECT_EQ(row.choose_fields(SHOW_NAME | SHOW_THUMBS), SHOW_NAME);
}

TEST_F(BrowseDialogs, EnterInTheFolderEditAsksTheParentToOpenIt) {
  ToolRow row(owner);
  row.layout(RECT{0, 0, 800, kToolRowHeight});
  row.show({.folder = "/pictures", .sort = {}, .mode = 3, .arrange = 0, .show_flags = 0});
  EXPECT_EQ(row.typed_folder(), "/pictures");
  // Mode 3 checks the button at offset 1, so a mode number is not a button offset.
  EXPECT_EQ(SendMessage(row.window(kViewButtonId + 1), BM_GETCHECK, 0, 0), BST_CHECKED);  // Tiles
  EXPECT_EQ(SendMessage(row.window(kViewButtonId + 0), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  SetFocus(row.folder_edit());
  // Empties the queue first, so that the loop below starts with what the key press causes.
  platform::headless::PumpMessages();
  platform::headless::KeyPress(VK_RETURN, '\r');
  MSG msg;
  bool entered = false;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    // The command can be caught here only because it is posted to the owner; a sent message would
    // go directly to the window procedure. The loop runs on after finding it, so the edit still
    // gets whatever the key left queued before its text is checked.
    if (msg.message == WM_COMMAND && msg.hwnd == owner && LOWORD(msg.wParam) == kFolderEnteredId) entered = true;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(entered);
  EXPECT_EQ(row.typed_folder(), "/pictures");  // no line break typed into it
}

}  // namespace
}  // namespace browse
