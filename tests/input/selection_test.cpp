// The selection model on a real headless control window: the host's bSelected words, the running
// count, the repaint of single items and the host's SelectionChanged calls.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

// Positions run from 0 to 7. Position kItems itself is used as the nearest position that has a
// cell in the grid but no item.
constexpr LONG kItems = 8;
// Marks array slots that must stay unwritten. No position from 0 to 7 equals it, so a stray write
// shows.
constexpr LONG kCanary = 0x5A5A5A5A;

// The host's bSelected words and the control's m_iSelCount are two separate states. Tests set
// either one directly, sometimes deliberately out of step, to see which of them a method reads or
// changes.
class Selection : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    Fill(kItems);
    ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();  // lays the grid out
    // Repaint and visibility checks need a laid-out grid. A fatal failure in SetUp makes the
    // framework skip the test body.
    ASSERT_GT(ctrl->m_iRows, 0);
    // Filling and laying out may leave a pending repaint and host calls, which would otherwise
    // count towards the first expectation of a test.
    Forget();
  }
  // Forgets painted areas and host calls so far.
  void Forget() {
    // A null rectangle validates the whole client area, so Pending() then reports only what was
    // invalidated afterwards.
    ValidateRect(hwnd, nullptr);
    host.ClearCalls();
  }
  // Maps a position to the host's entry by its original id. After a deletion this still gives the
  // entry that was filled in at pos, not the one now shown there.
  FileEntry* EntryAt(LONG pos) { return host.Entry(kIdBase + pos); }
  // Writes the host's words behind the control's back: m_iSelCount stays as it was, so a test that
  // needs both in step sets the count itself.
  void SetWords(const std::set<LONG>& selected) {
    for (LONG i = 0; i < kItems; ++i) EntryAt(i)->bSelected = selected.count(i) ? 1 : 0;
  }
  // Any nonzero word counts as selected, not just 1.
  std::set<LONG> SelectedWords() {
    std::set<LONG> s;
    for (LONG i = 0; i < kItems; ++i)
      if (EntryAt(i)->bSelected) s.insert(i);
    return s;
  }
  // The pending repaint, or an empty rectangle.
  RECT Pending() {
    RECT rc{};
    // GetUpdateRect yields the bounding rectangle of the update region. That is exact for a single
    // item but not for separate cells.
    if (!GetUpdateRect(hwnd, &rc, FALSE)) return RECT{};
    return rc;
  }
  RECT Label(LONG pos) {
    RECT rc;
    ctrl->ItemLabelRect(pos, &rc);
    return rc;
  }
  RECT Cell(LONG pos) {
    RECT rc;
    ctrl->ItemRect(pos, &rc);
    return rc;
  }
};

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(Selection, SetSelStoresOnlyZeroOrOneCountsAndRepaintsTheTextPart) {
  struct Case {
    const char* name;
    DWORD before;     // bSelected of item 2 before the call
    BOOL state;
    DWORD after;
    LONG countDelta;  // change of m_iSelCount
    bool repaint;
  };
  const Case cases[] = {
      {"select", 0, 1, 1, +1, true},
      {"select again", 1, 1, 1, 0, false},
      {"deselect", 1, 0, 0, -1, true},
      {"deselect again", 0, 0, 0, 0, false},
      {"automation TRUE selects", 0, -1, 1, +1, true},
      {"automation TRUE keeps a selected item", 1, -1, 1, 0, false},
      {"host word 2 counts as selected", 2, 1, 2, 0, false},
      {"host word 2 deselected", 2, 0, 0, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EntryAt(2)->bSelected = c.before;
    // The count starts at 5 although at most one word is set. A selection must therefore give 6; a
    // recount of the words would give 1, so the case shows that SetSel only adjusts the running
    // count.
    ctrl->m_ItemList.m_iSelCount = 5;
    Forget();
    EXPECT_EQ(ctrl->SetSel(c.state, 2), 0);
    EXPECT_EQ(EntryAt(2)->bSelected, c.after);
    EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 5 + c.countDelta);
    const RECT pending = Pending();
    if (c.repaint) {
      EXPECT_TRUE(Same(pending, Label(2)));
      // If label and cell were the same rectangle, the check before this one could not tell a
      // repaint of the text part from one of the whole cell.
      EXPECT_FALSE(Same(Label(2), Cell(2)));  // thumbnails shown: the strip below the thumbnail
    } else {
      EXPECT_TRUE(IsRectEmpty(&pending));
    }
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
  }
}

TEST_F(Selection, SetSelWithoutAnItemOrEntryWritesAndCountsNothing) {
  // Position kItems has no item but its cell lies in the visible grid; -1 lies nowhere.
  ASSERT_TRUE(ctrl->IsItemVisible(kItems, FALSE));
  EXPECT_EQ(ctrl->SetSel(1, kItems), 0);
  EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 0);
  // The repaint goes by position alone, so the empty cell is invalidated although no word was
  // written and nothing counted.
  EXPECT_TRUE(Same(Pending(), Label(kItems)));
  Forget();
  EXPECT_EQ(ctrl->SetSel(1, -1), 0);
  RECT none = Pending();
  EXPECT_TRUE(IsRectEmpty(&none));

  // The control can no longer fetch this entry, but EntryAt still reaches it, so the test can see
  // that its word stays 0.
  host.SetEntryFound(kIdBase + 3, false);
  Forget();
  EXPECT_EQ(ctrl->SetSel(1, 3), 0);
  EXPECT_EQ(EntryAt(3)->bSelected, 0u);
  EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 0);
  EXPECT_EQ(ctrl->GetSel(3), 0);
  EXPECT_TRUE(SelectedWords().empty());
}

// Whatever was selected before is replaced, not added to. The ends may come in either order, so 5
// to 2 equals 2 to 5, and a range of 6 to 20 is cut to the existing items 6 and 7.
TEST_F(Selection, SelItemRangeMakesTheSelectionExactlyTheRange) {
  struct Case {
    const char* name;
    std::set<LONG> before;
    BOOL state;
    LONG first, last;
    std::set<LONG> after;
  };
  const Case cases[] = {
      {"forward", {0, 7}, 1, 2, 5, {2, 3, 4, 5}},
      {"reversed", {0, 7}, 1, 5, 2, {2, 3, 4, 5}},
      {"one item", {1, 2, 3}, 1, 6, 6, {6}},
      {"state 0 clears all", {1, 4, 6}, 0, 2, 5, {}},
      {"-1 to -1 clears all", {0, 3}, 1, -1, -1, {}},
      {"range past the end", {0}, 1, 6, 20, {6, 7}},
      {"automation TRUE", {}, -1, 0, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetWords(c.before);
    // Puts the running count in step with the words, as it would be after selecting through the
    // control.
    ctrl->m_ItemList.m_iSelCount = static_cast<LONG>(c.before.size());
    Forget();
    ctrl->SelItemRange(c.state, c.first, c.last);
    EXPECT_EQ(SelectedWords(), c.after);
    for (LONG i = 0; i < kItems; ++i) EXPECT_LE(EntryAt(i)->bSelected, 1u);
    EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, static_cast<LONG>(c.after.size()));
    EXPECT_EQ(ctrl->GetSelCount(), static_cast<LONG>(c.after.size()));
    // One call to the host for the whole range, however many items changed.
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u);
  }
}

TEST_F(Selection, GetSelItemsNeverWritesPastTheCallersArray) {
  SetWords({1, 2, 4, 6, 7});
  ctrl->m_ItemList.m_iSelCount = 5;
  struct Case {
    LONG capacity;
    std::vector<LONG> written;
  };
  const Case cases[] = {
      {-1, {}}, {0, {}}, {1, {1}}, {3, {1, 2, 4}}, {5, {1, 2, 4, 6, 7}}, {8, {1, 2, 4, 6, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.capacity);
    // Ten slots exceed the largest capacity tried, 8, so a write past the capacity lands on a
    // canary inside the array.
    std::array<LONG, 10> slots;
    slots.fill(kCanary);
    LONG cnt = c.capacity;
    const LONG n = ctrl->GetSelItems(&cnt, slots.data());
    EXPECT_EQ(cnt, c.capacity);  // read only
    ASSERT_EQ(n, static_cast<LONG>(c.written.size()));
    // With capacity 3, slots 0 to 2 hold 1, 2 and 4, and slots 3 to 9 must still hold the canary.
    for (std::size_t i = 0; i < slots.size(); ++i)
      EXPECT_EQ(slots[i], i < c.written.size() ? c.written[i] : kCanary) << "slot " << i;
  }
  LONG cnt = 3;
  LONG one = kCanary;
  // Either pointer being null gives 0, and the other argument is left alone.
  EXPECT_EQ(ctrl->GetSelItems(nullptr, &one), 0);
  EXPECT_EQ(ctrl->GetSelItems(&cnt, nullptr), 0);
  EXPECT_EQ(one, kCanary);
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
}

TEST_F(Selection, GetSelCountTrustsAZeroCountAndOtherwiseCountsTheWords) {
  SetWords({1, 3});  // the host's own selection, the count still 0
  EXPECT_EQ(ctrl->GetSelCount(), 0);
  EXPECT_EQ(ctrl->GetSel(1), 1);
  EntryAt(3)->bSelected = 7;
  EXPECT_EQ(ctrl->GetSel(3), 7);  // the stored word as it is
  EXPECT_EQ(ctrl->GetSel(kItems), 0);
  EXPECT_EQ(ctrl->GetSel(-1), 0);

  // This lifts the running count from 0 to 1. Being nonzero, it makes GetSelCount walk the words,
  // which now finds the host's own selections as well.
  ctrl->SetSel(1, 5);
  EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 1);
  EXPECT_EQ(ctrl->GetSelCount(), 3);  // 1, 3 (word 7) and 5
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
}

TEST_F(Selection, DeletingASelectedItemLeavesTheCountHighButGetSelCountTrue) {
  ctrl->SelItemRange(1, 2, 3);
  ASSERT_EQ(ctrl->m_ItemList.m_iSelCount, 2);
  // The item goes away while selected, but the running count is not lowered for it.
  ASSERT_TRUE(ctrl->DeleteItem(2));
  EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 2);  // one too high
  EXPECT_EQ(ctrl->GetSelCount(), 1);
  LONG cnt = 4;
  std::array<LONG, 4> slots;
  slots.fill(kCanary);
  EXPECT_EQ(ctrl->GetSelItems(&cnt, slots.data()), 1);
  EXPECT_EQ(slots[0], 2);  // entry 3 now at position 2
  EXPECT_EQ(slots[1], kCanary);

  // Position 2 now shows entry 3, so this clears that entry's word and takes the count from 2 to
  // 1. No item left in the list is selected.
  ctrl->SetSel(0, 2);
  EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 1);
  EXPECT_EQ(ctrl->GetSelCount(), 0);  // counted, not taken from the stale count

  // The positions are kept as they are across the deletion.
  ctrl->m_iFocus = ctrl->m_iCurItem = ctrl->m_iRangeStart = ctrl->m_iPrevFocus = kItems - 1;
  // Only six items remain, at positions 0 to 5, yet the stored 7 is neither shifted down nor
  // clamped.
  ASSERT_TRUE(ctrl->DeleteItem(0));
  EXPECT_EQ(ctrl->m_iFocus, kItems - 1);
  EXPECT_EQ(ctrl->m_iCurItem, kItems - 1);
  EXPECT_EQ(ctrl->m_iRangeStart, kItems - 1);
  EXPECT_EQ(ctrl->m_iPrevFocus, kItems - 1);
}

TEST_F(Selection, DeleteAllResetsTheCountButLeavesTheHostsWords) {
  ctrl->SelItemRange(1, 0, 1);
  ASSERT_TRUE(ctrl->DeleteAllItems());
  EXPECT_EQ(ctrl->m_ItemList.m_iSelCount, 0);
  EXPECT_EQ(ctrl->GetSelCount(), 0);
  // The words live in the host's entries, which outlast the list's items.
  EXPECT_EQ(SelectedWords(), (std::set<LONG>{0, 1}));
}

TEST_F(Selection, UpdateItemRefreshesSelectedItemsWholeCells) {
  // Nothing selected: nothing repainted.
  ctrl->UpdateItem(-1);
  RECT none = Pending();
  EXPECT_TRUE(IsRectEmpty(&none));

  // Entry 4 is selected too, but without this flag its item must end up with no record.
  EntryAt(4)->dwFlags &= ~FE_HASINFO;
  SetWords({1, 4});
  // Clears every record first, so one found afterwards can only come from UpdateItem.
  for (LONG i = 0; i < kItems; ++i) ctrl->m_ItemList.GetItem(i)->m_pInfo = nullptr;
  // SetWords left the running count at 0, so this also shows that -1 goes by the words and not by
  // the count.
  ctrl->UpdateItem(-1);
  EXPECT_NE(ctrl->m_ItemList.GetItem(1)->m_pInfo, nullptr);  // FE_HASINFO
  EXPECT_EQ(ctrl->m_ItemList.GetItem(4)->m_pInfo, nullptr);  // no FE_HASINFO
  EXPECT_EQ(ctrl->m_ItemList.GetItem(2)->m_pInfo, nullptr);  // not selected, untouched
  // Regions are compared because the bounding rectangle of cells 1 and 4 could also take in cells
  // between them. GetUpdateRgn needs an existing region to fill, hence the empty one.
  HRGN want = CreateRectRgn(0, 0, 0, 0), got = CreateRectRgn(0, 0, 0, 0);
  const RECT rc1 = Cell(1), rc4 = Cell(4);
  HRGN cell1 = CreateRectRgnIndirect(&rc1), cell4 = CreateRectRgnIndirect(&rc4);
  CombineRgn(want, cell1, cell4, RGN_OR);
  GetUpdateRgn(hwnd, got, FALSE);
  EXPECT_TRUE(EqualRgn(want, got));
  for (HRGN r : {want, got, cell1, cell4}) DeleteObject(r);

  // One position, selected or not; an entry the host no longer finds has no record.
  Forget();
  host.SetEntryFound(kIdBase + 2, false);
  // Gives the item a record first, so that the null afterwards proves it was cleared.
  ctrl->m_ItemList.GetItem(2)->m_pInfo = ctrl->m_ItemList.GetItem(1)->m_pInfo;
  ctrl->UpdateItem(2);
  EXPECT_EQ(ctrl->m_ItemList.GetItem(2)->m_pInfo, nullptr);
  EXPECT_TRUE(Same(Pending(), Cell(2)));
  // A position without an item is still repainted where its cell would be.
  Forget();
  ctrl->RefreshItem(kItems);
  EXPECT_TRUE(Same(Pending(), Cell(kItems)));
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
}

TEST_F(Selection, OnlySelItemRangeTellsTheHost) {
  SetWords({1});
  ctrl->m_ItemList.m_iSelCount = 1;
  ctrl->SetSel(1, 3);
  ctrl->SetSel(0, 3);
  ctrl->GetSel(1);
  ctrl->GetSelCount();
  LONG cnt = 2, slots[2];
  ctrl->GetSelItems(&cnt, slots);
  ctrl->UpdateItem(-1);
  ctrl->RefreshItem(1);
  ctrl->InvalidateItem(1, FALSE);
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 0u);
  // Selecting and clearing each tell the host once, which makes two calls.
  ctrl->SelItemRange(1, 0, 0);
  ctrl->SelItemRange(0, 0, 0);
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 2u);
}

}  // namespace
}  // namespace mosaro::test
