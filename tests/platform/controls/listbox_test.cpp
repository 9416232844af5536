/*
 * Fills list boxes by message, then works them with clicks, keys, the wheel and their own scroll
 * bar, checking the current item, the top index and the notifications sent to the parent. Helpers
 * read items back through the same message interface. Rows are 10 pixels high in the test font, so
 * a click's y and the top index together give the item that is hit.
 */
#include "tests/platform/controls/controls_fixture.h"

namespace {

using ctest::ControlsTest;
using ctest::P;

class ListBoxTest : public ControlsTest {
 protected:
  // Asks for the length first and makes room for one more byte, as LB_GETTEXT also writes a
  // terminator; the final resize drops it. A bad index gives a negative length, which must be
  // caught before the conversion to an unsigned size.
  std::string ItemText(HWND lb, int i) {
    const auto len = SendMessage(lb, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
    if (len < 0) return "<err>";
    std::string s(static_cast<std::size_t>(len) + 1, '\0');
    SendMessage(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data()));
    s.resize(static_cast<std::size_t>(len));
    return s;
  }
  std::vector<std::string> Items(HWND lb) {
    std::vector<std::string> out;
    for (int i = 0; i < SendMessage(lb, LB_GETCOUNT, 0, 0); ++i) out.push_back(ItemText(lb, i));
    return out;
  }
  // Counts over the parent's whole record, so results are running totals within a test, not
  // changes since the last call.
  int SelChanges() {
    int n = 0;
    for (const auto& note : P().Of(WM_COMMAND)) n += note.code == LBN_SELCHANGE;
    return n;
  }
};

TEST_F(ListBoxTest, SortedContentsAndTheTextOfTheSelection) {
  // The keyword list's style: child, vertical bar, no integral height, sorted.
  HWND lb = Child(WC_LISTBOX, nullptr, WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_SORT | LBS_NOTIFY, 10, 10, 120, 45, 1003);
  for (const char* k : {"pear", "Apple", "banana", "apple", "Cherry"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
  // Case is ignored: by byte value "Cherry" would come before "apple" and "banana".
  EXPECT_EQ(Items(lb), (std::vector<std::string>{"Apple", "apple", "banana", "Cherry", "pear"}));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  // Items are 10 pixels high: the third row is "banana".
  Click(lb, 20, 25);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(ItemText(lb, static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0))), "banana");
  EXPECT_EQ(SelChanges(), 1);
  // Two steps go from index 2 to 4. The box is 45 pixels high and shows four whole rows, so the
  // top index must become 1 for row 4 to be fully visible.
  Key(VK_DOWN);
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1) << "the selection is scrolled into view";
  EXPECT_EQ(SelChanges(), 3);
  Key(VK_DOWN);
  EXPECT_EQ(SelChanges(), 3) << "no change at the last item";
  Key(VK_HOME);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 3, 0), 3);
  EXPECT_EQ(SelChanges(), 4) << "LB_SETCURSEL does not notify";
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 9, 0), LB_ERR);
  // An index out of range returns LB_ERR and also clears the selection, so item 3, chosen just
  // above, is no longer current.
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
  Snapshot("listbox_empty");
}

TEST_F(ListBoxTest, ItsOwnScrollBarScrollsTheItems) {
  HWND lb = Child(WC_LISTBOX, nullptr, WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 10, 10, 100, 40, 1);
  for (int i = 0; i < 10; ++i) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_string(i).c_str()));
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(lb, SB_VERT, &si));
  EXPECT_EQ(si.nMax, 9);
  EXPECT_EQ(si.nPage, 4u);
  HWND bar = GetDlgItem(lb, kOwnVScrollId);
  ASSERT_TRUE(bar);
  EXPECT_TRUE(IsWindowVisible(bar));
  RECT br;
  GetClientRect(bar, &br);
  Click(bar, br.right / 2, br.bottom - 2);  // the down arrow
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 1);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 1);
  SetFocus(lb);  // the wheel goes to the focus window
  // One notch towards the user moves three rows, from top index 1 to 4. The click in the first
  // visible row therefore selects item 4, not item 0.
  platform::headless::Wheel(-WHEEL_DELTA, At(lb, 20, 20));
  Pump();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 4);
  // A click in the item area picks the item under the point, counted from the top index.
  Click(lb, 20, 5);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
  SendMessage(lb, WM_SETFONT, static_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT).v), TRUE);
  Snapshot("listbox");
}

TEST_F(ListBoxTest, IntegralHeightTypeToFindDoubleClickAndDeletion) {
  // Without LBS_NOINTEGRALHEIGHT a 45-pixel box shows four whole items of 10 pixels.
  HWND lb = Child(WC_LISTBOX, nullptr, LBS_NOTIFY, 0, 0, 80, 60, 9);
  // The height of 45 is rounded down to whole rows, 40 pixels.
  MoveWindow(lb, 0, 0, 80, 45, TRUE);  // sized after the test font was set
  RECT rc;
  GetClientRect(lb, &rc);
  EXPECT_EQ(rc.bottom, 40);
  for (const char* k : {"red", "green", "blue", "grey", "gold"})
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(k));
  SetFocus(lb);
  Type("g");
  EXPECT_EQ(ItemText(lb, static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0))), "green");
  // The search starts after the current item, so the second "g" moves from "green" at 1 past
  // "blue" to "grey" at 3. The two keys are not joined into a search for "gg".
  Type("g");
  EXPECT_EQ(ItemText(lb, static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0))), "grey") << "the next match";
  // A start of -1 searches from the top. The exact search ignores case too, so "GOLD" finds "gold"
  // at 4.
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GOLD")), 4);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("x")), LB_ERR);
  // Deleting an item before the selection keeps the selection on its item.
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 4);
  EXPECT_EQ(ItemText(lb, static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0))), "grey");
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 7, 0), LB_ERR);
  // Two clicks on the same point form one double click, so a single LBN_DBLCLK is expected. Row 0
  // is "green" now that "red" is gone.
  platform::headless::Click(At(lb, 5, 5));
  platform::headless::Click(At(lb, 5, 5));
  Pump();
  int dbl = 0;
  for (const auto& n : P().Of(WM_COMMAND)) dbl += n.code == LBN_DBLCLK && n.id == 9;
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(ItemText(lb, static_cast<int>(SendMessage(lb, LB_GETCURSEL, 0, 0))), "green");
}

}  // namespace
