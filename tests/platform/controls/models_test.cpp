/*
 * Tests the logic behind the controls without making a window: list box order and selection,
 * scroll ranges and thumb geometry, up-down steps, menus and the clipboard. The models are built
 * anew in each test and take plain numbers, so the results can be worked out by hand. Menus and
 * the clipboard are reached through global functions and outlive a test, so these tests close what
 * they open, and two of them compare a count of live objects before and after.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/controls/clipboard.h"
#include "platform/controls/listbox_model.h"
#include "platform/controls/menu.h"
#include "platform/controls/scroll_geometry.h"
#include "platform/controls/updown_model.h"
#include "platform/shell/global_memory.h"

using namespace platform::controls;

TEST(ListBoxModel, SortedInsertionIgnoresCaseAndKeepsTheSelectionOnItsItem) {
  // The argument turns sorting on; the next test leaves it out and gets its items in the order
  // added.
  ListBoxModel m(true);
  for (const char* s : {"b", "C", "a", "B", "apple"}) m.Add(s);
  std::vector<std::string> got;
  for (int i = 0; i < m.Count(); ++i) got.push_back(*m.Text(i));
  // "b" and "B" are equal when case is ignored and stay in the order they were added.
  EXPECT_EQ(got, (std::vector<std::string>{"a", "apple", "b", "B", "C"}));
  ASSERT_TRUE(m.SetCurSel(2));
  // Aardvark sorts between "a" and "apple", so "b" moves from index 2 to 3, and back to 2 when
  // item 0 is deleted.
  EXPECT_EQ(m.Add("Aardvark"), 1);
  EXPECT_EQ(*m.Text(m.CurSel()), "b") << "the selection follows its item";
  EXPECT_TRUE(m.Delete(0));
  EXPECT_EQ(*m.Text(m.CurSel()), "b");
  // Deleting the selected item leaves no selection; it does not pass to a neighbour.
  EXPECT_TRUE(m.Delete(m.CurSel()));
  EXPECT_EQ(m.CurSel(), -1);
  EXPECT_FALSE(m.SetCurSel(99));
  EXPECT_EQ(m.Text(99), nullptr);
  EXPECT_EQ(m.Data(-3), -1);
  // Aardvark, apple, B and C are left. Without the exact flag a prefix is enough, so "APP" finds
  // apple at 1; with it "app" finds nothing.
  EXPECT_EQ(m.Find("c", -1, false), m.Count() - 1);
  EXPECT_EQ(m.Find("APP", -1, false), 1);
  EXPECT_EQ(m.Find("app", -1, true), -1);
}

TEST(ListBoxModel, TopIndexStaysInRangeAndFollowsTheSelection) {
  ListBoxModel m;
  for (int i = 0; i < 10; ++i) m.Add(std::to_string(i));
  m.EnsureVisible(7, 4);
  // Item 7 becomes the last of 4 visible rows: 7 - 4 + 1 = 4.
  EXPECT_EQ(m.TopIndex(), 4);
  m.EnsureVisible(2, 4);
  // Item 2 lies above the top, so it becomes the top row itself.
  EXPECT_EQ(m.TopIndex(), 2);
  m.SetTopIndex(50, 4);
  // The last full view of 10 items in 4 rows starts at 10 - 4 = 6.
  EXPECT_EQ(m.TopIndex(), 6);
}

TEST(ScrollState, SetScrollInfoClampsPageAndPosition) {
  ScrollState s;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  // 99 - 10 + 1 = 90 is the highest position, so 95 is cut to it.
  EXPECT_EQ(s.Set(si), 90) << "the last position shows the last page";
  si.fMask = SIF_PAGE;
  si.nPage = 500;
  s.Set(si);
  // The page cannot exceed the range of 100 values. A page that fills the range leaves 0 as the
  // one position, so there is nothing to scroll.
  EXPECT_EQ(s.Page(), 100u);
  EXPECT_EQ(s.Pos(), 0);
  EXPECT_FALSE(s.CanScroll());
  SCROLLINFO out;
  out.fMask = SIF_RANGE | SIF_POS;
  ASSERT_TRUE(s.Get(out));
  EXPECT_EQ(out.nMax, 99);
  EXPECT_EQ(out.nPage, 0u) << "unmasked members are left alone";
  // An empty mask asks for nothing, and the call reports failure.
  out.fMask = 0;
  EXPECT_FALSE(s.Get(out));
}

TEST(ScrollGeometry, ThumbSizeAndPlaceFollowPageAndPosition) {
  ScrollState s;
  SCROLLINFO si;
  si.fMask = SIF_ALL;
  si.nMax = 99;
  si.nPage = 25;
  si.nPos = 0;
  s.Set(si);
  // A vertical bar 16 wide and 232 high: arrows 16, track 200.
  ScrollGeometry g = ComputeScrollGeometry(16, 232, true, s);
  EXPECT_EQ(g.arrow, 16);
  EXPECT_EQ(g.track_len, 200);
  ASSERT_TRUE(g.thumb_visible);
  // The page is 25 of 100 values, so the thumb takes 200 * 25 / 100 = 50 of the track.
  EXPECT_EQ(g.thumb_len, 50);
  EXPECT_EQ(g.thumb_start, 16);
  si.fMask = SIF_POS;
  // 75 is the last position, 99 - 25 + 1. The thumb can move over 200 - 50 = 150, so it starts at
  // 16 + 150 = 166 and ends before the lower arrow at 216.
  si.nPos = 75;
  s.Set(si);
  g = ComputeScrollGeometry(16, 232, true, s);
  EXPECT_EQ(g.thumb_start, 16 + 150);
  EXPECT_EQ(g.HitTest({8, 3}), ScrollHit::LineUp);
  EXPECT_EQ(g.HitTest({8, 100}), ScrollHit::PageUp);
  EXPECT_EQ(g.HitTest({8, 170}), ScrollHit::Thumb);
  EXPECT_EQ(g.HitTest({8, 225}), ScrollHit::LineDown);
  // x = 20 is beside the bar, which is 16 wide.
  EXPECT_EQ(g.HitTest({20, 100}), ScrollHit::None);
  // The way back: 60 of the 150 free pixels give 75 * 60 / 150 = 30. Starts beyond either end are
  // held to the first or last position.
  EXPECT_EQ(g.PosForThumbStart(s, 16 + 60), 30);
  EXPECT_EQ(g.PosForThumbStart(s, -500), 0);
  EXPECT_EQ(g.PosForThumbStart(s, 5000), 75);
}

TEST(ScrollGeometry, ShortBarsShareTheirLengthAndHideTheThumb) {
  ScrollState s;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMax = 10;
  s.Set(si);
  ScrollGeometry g = ComputeScrollGeometry(20, 16, false, s);
  // Two arrows of 16 would need 32, but the bar is 20 long, so each gets 10 and no track is left
  // for a thumb.
  EXPECT_EQ(g.arrow, 10);
  EXPECT_FALSE(g.thumb_visible);
  g = ComputeScrollGeometry(0, 0, false, s);
  EXPECT_EQ(g.HitTest({0, 0}), ScrollHit::None);
}

TEST(UpDownModel, AccelerationChoosesTheStepBySecondsHeld) {
  UpDownModel m;
  m.SetRange(10, 500);
  m.SetPos(100);
  // Pairs of seconds and step, given out of order on purpose of the check: the step must be chosen
  // by time held, not by place in the list. The 2-second step starts at exactly 2.
  const UDACCEL accel[] = {{2, 10}, {0, 5}};
  m.SetAccel(accel);
  EXPECT_EQ(m.IncrementAt(0), 5);
  EXPECT_EQ(m.IncrementAt(1.99), 5);
  EXPECT_EQ(m.IncrementAt(2), 10);
  EXPECT_EQ(m.Delta(true, 0), 5);
  EXPECT_EQ(m.Delta(false, 3), -10);
  m.SetPos(498);
  // 498 + 5 would be 503, so the result stops at 500.
  EXPECT_EQ(m.Apply(m.Delta(true, 0)), 500);
  m.SetPos(500);
  EXPECT_EQ(m.Delta(true, 0), 0) << "no step past the top";
  m.SetWrap(true);
  // With wrapping on, a step up from 500 lands on the other end of the range, 10.
  EXPECT_EQ(m.Apply(m.Delta(true, 0)), 10);
}

TEST(UpDownModel, DefaultRangeRunsDownwards) {
  UpDownModel m;  // 100 at the bottom, 0 at the top
  m.SetPos(50);
  // The top value is smaller than the bottom one, so a step up lowers the position.
  EXPECT_EQ(m.Delta(true, 0), -1);
  m.SetPos(-7);
  EXPECT_EQ(m.Pos(), 0);
}

TEST(Menu, ItemsStatesAndStrings) {
  const std::size_t before = LiveMenuCount();
  HMENU m = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  ASSERT_TRUE(AppendMenu(m, MF_STRING, 10, "&Open"));
  ASSERT_TRUE(AppendMenu(m, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenu(m, MF_STRING | MF_GRAYED, 11, "&Remove Keyword..."));
  ASSERT_TRUE(AppendMenu(sub, MF_STRING, 20, "Deep"));
  // A pop-up item carries its sub-menu's handle in place of an id. From here on the sub-menu
  // belongs to m and is destroyed with it.
  ASSERT_TRUE(AppendMenu(m, MF_POPUP, static_cast<UINT_PTR>(sub.v), "More"));
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 2), 11u);
  EXPECT_EQ(GetMenuItemID(m, 3), 0xFFFFFFFFu);
  EXPECT_EQ(GetSubMenu(m, 3), sub);
  // EnableMenuItem returns the state from before the call, hence MF_GRAYED while enabling.
  EXPECT_EQ(EnableMenuItem(m, 11, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(GetMenuState(m, 11, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(CheckMenuItem(m, 20, MF_CHECKED), MF_UNCHECKED) << "found in the sub-menu";
  char buf[5];
  // The buffer of 5 holds 4 characters and the NUL, and the count returned leaves out the NUL.
  EXPECT_EQ(GetMenuString(m, 0, buf, sizeof buf, MF_BYPOSITION), 4);
  EXPECT_STREQ(buf, "&Ope");
  EXPECT_EQ(EnableMenuItem(m, 99, MF_GRAYED), 0xFFFFFFFFu);
  EXPECT_FALSE(AppendMenu(HMENU(12345u), MF_STRING, 1, "x"));
  EXPECT_TRUE(DestroyMenu(m));
  EXPECT_FALSE(IsMenu(sub)) << "sub-menus go with their menu";
  EXPECT_FALSE(DestroyMenu(m));
  EXPECT_EQ(LiveMenuCount(), before);
}

TEST(Menu, AccessKeys) {
  auto a = ParseAccessKey("&Assign Keyword...");
  EXPECT_EQ(a.text, "Assign Keyword...");
  EXPECT_EQ(a.key, 'a');
  EXPECT_EQ(a.key_index, 0);
  auto b = ParseAccessKey("Salt && &Pepper");
  // "&&" becomes one plain ampersand, and the index counts in the cleaned text: P is at 7 in "Salt
  // & Pepper". The key is given in lower case.
  EXPECT_EQ(b.text, "Salt & Pepper");
  EXPECT_EQ(b.key, 'p');
  EXPECT_EQ(b.key_index, 7);
  // An ampersand at the end has no letter to mark, so the key is 0.
  EXPECT_EQ(ParseAccessKey("None&").key, 0);
}

TEST(Clipboard, OpenEmptySetAndRead) {
  const HWND a(0x01000001u), b(0x01000002u);
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b)) << "one opener at a time";
  EXPECT_FALSE(platform::SetClipboardText("x")) << "the opener must empty it first";
  // Emptying makes the opener the owner, which GetClipboardOwner confirms below.
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(platform::SetClipboardText("copied"));
  EXPECT_EQ(GetClipboardOwner(), a);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  // Opens the clipboard for b by itself and closes it again, which is why the direct read on the
  // next line finds it closed.
  EXPECT_EQ(platform::PasteTextFromClipboard(b).value_or(""), "copied");
  EXPECT_FALSE(platform::GetClipboardText().has_value()) << "closed";
}

TEST(Clipboard, TextThroughGlobalMemoryBlocks) {
  const std::size_t blocks = platform::LiveGlobalCount();
  const HWND a(0x01000003u);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 16);
  // 12 characters and the NUL make 13 bytes, which fit the block of 16.
  std::memcpy(GlobalLock(mem), "from a block", 13);
  GlobalUnlock(mem);
  EXPECT_FALSE(SetClipboardData(CF_TEXT, mem)) << "not open";
  ASSERT_TRUE(OpenClipboard(a));
  ASSERT_TRUE(EmptyClipboard());
  // A refused call leaves the block with the caller, so the same handle can be offered again. Once
  // it is accepted the caller must not free it.
  EXPECT_FALSE(SetClipboardData(2, mem)) << "CF_TEXT only";
  EXPECT_EQ(SetClipboardData(CF_TEXT, mem), mem);
  EXPECT_EQ(GlobalSize(mem), 0u) << "the clipboard took the block";
  const HGLOBAL out = GetClipboardData(CF_TEXT);
  ASSERT_TRUE(out);
  // The text is read before CloseClipboard, as the block handed out lives no longer than that.
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(out)), "from a block");
  GlobalUnlock(out);
  ASSERT_TRUE(CloseClipboard());
  EXPECT_EQ(platform::LiveGlobalCount(), blocks) << "the handed-out block is freed on close";
  EXPECT_FALSE(GetClipboardData(CF_TEXT)) << "closed";
}
