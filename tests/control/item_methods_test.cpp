// The control's item methods, item preparation and the refresh timer, with the recording host and
// a real window on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "control/mosaro_ctrl.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "tests/support/recording_host.h"

namespace mosaro::test {
namespace {

// One handled WM_PAINT: the virtual-clock time, the rectangle BeginPaint reported, and whether
// WM_ERASEBKGND arrived since the previous paint. The timing tests read these records instead of
// looking at pixels.
struct Paint {
  std::uint64_t at;
  RECT rc;
  bool erased;
};

// ControlProc is a free function, so it reaches the control through this pointer. It is null
// outside a test body's fixture, and WM_TIMER is then swallowed.
CMosaroCtrl* g_ctrl = nullptr;
std::vector<Paint> g_paints;
bool g_erasePending = false;

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      // Only the control's own timer id is forwarded. The refresh tests depend on this route,
      // since the control under test has no window procedure of its own here.
      if (g_ctrl && wp == g_ctrl->m_nRefreshTimer) g_ctrl->OnRefreshTimer();
      return 0;
    case WM_ERASEBKGND:
      g_erasePending = true;
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint sends WM_ERASEBKGND when an erase is due, so g_erasePending may be read only
      // after it. The Begin/End pair also validates the window; without it WM_PAINT would keep
      // coming.
      BeginPaint(hwnd, &ps);
      g_paints.push_back({platform::headless::Now(), ps.rcPaint, g_erasePending});
      g_erasePending = false;
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

constexpr LONG kIdBase = 100;  // entry ids never look like positions

// Row n gets id 100 + n, so delta is 100 and echo 104. Row order differs from name order on
// purpose, and the paths mix both slashes. Charlie has no FE_HASINFO, and alpha's slot of -1 means
// its record is not cached.
const EntrySpec kTable[] = {
    {.path = "C:\\pics\\delta.jpg", .size = 4, .flags = FE_HASINFO | FE_RENAMABLE, .slot = 3},
    {.path = "C:/pics/alpha.jpg", .size = 1, .flags = FE_HASINFO, .slot = -1},
    {.path = "D:\\x/y\\charlie.png", .size = 3, .flags = 0},
    {.path = "bravo.gif", .size = 2, .flags = FE_HASINFO, .slot = 7},
    {.path = "C:\\pics\\echo.jpg", .size = 5, .flags = FE_HASINFO},
};

class ItemMethods : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // The initializer of a static local runs once per process, so the window class is registered
    // by the first test's SetUp and reused by the later ones.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = ControlProc;
      wc.lpszClassName = "MosaroItemMethodsTest";
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    hwnd = CreateWindowEx(0, "MosaroItemMethodsTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, HWND(), HMENU(),
                          HINSTANCE(), nullptr);
    ASSERT_TRUE(hwnd);
    // The order is by file name, not by whole path: charlie lies on drive D but still sorts
    // between bravo and delta.
    host.SetCompare(SortKey::Name);
    ctrl.m_hWnd = hwnd;
    ctrl.m_pHost = &host;
    // Linking comes after the window and host are set, because the list takes both from the
    // control. A test that swaps either one has to link again.
    ctrl.LinkItemList();
    g_ctrl = &ctrl;
    // Creating a visible window leaves a first paint pending. It is pumped out and forgotten here,
    // so that g_paints holds only what the test itself causes.
    platform::headless::PumpMessages();
    g_paints.clear();
    g_erasePending = false;
  }

  void TearDown() override {
    EXPECT_TRUE(host.Violations().empty()) << host.ViolationText();
    // Cleared before DestroyWindow, so messages sent during destruction cannot reach the control.
    // The window count that follows must be zero, so a test that makes a second window has to
    // destroy it itself.
    g_ctrl = nullptr;
    DestroyWindow(hwnd);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
  }

  // Inserts in table row order, which leaves the sorting to the control. A failed ASSERT returns
  // from this helper only; the calling test carries on.
  void InsertAll() {
    for (LONG row = 0; row < host.EntryCount(); ++row) {
      LONG id = host.IdOf(static_cast<std::size_t>(row));
      ASSERT_EQ(ctrl.InsertThumbnail(id, host.EntryArg(id)), TRUE);
    }
  }

  std::vector<LONG> Ids() {
    std::vector<LONG> ids;
    for (LONG pos = 0; pos < ctrl.GetCount(); ++pos) ids.push_back(ctrl.GetListIndex(pos));
    return ids;
  }

  // Declared before ctrl, and so destroyed after it: the control's destructor still finds its host
  // alive.
  RecordingHost host{kTable, {.idBase = kIdBase}};
  CMosaroCtrl ctrl;
  HWND hwnd;
};

TEST_F(ItemMethods, InsertedEntriesAppearInTheHostsOrder) {
  InsertAll();
  EXPECT_EQ(ctrl.GetCount(), 5);
  EXPECT_EQ(ctrl.m_iCount, 5);
  // By file name: alpha, bravo, charlie, delta, echo.
  EXPECT_EQ(Ids(), (std::vector<LONG>{101, 103, 102, 100, 104}));
  // GetListSeq maps an id to its position and GetListIndex a position to its id, so each must undo
  // the other. Position 0 gives 101, and 101 gives 0 again.
  for (LONG pos = 0; pos < 5; ++pos) EXPECT_EQ(ctrl.GetListSeq(ctrl.GetListIndex(pos)), pos);
  ListItem* item = ctrl.m_ItemList.GetItem(0);
  EXPECT_EQ(item->m_pEntry, host.Entry(101));
  EXPECT_EQ(item->GetFileName(), "alpha.jpg");
}

TEST_F(ItemMethods, InsertionKeepsTheEntryPointerItWasGiven) {
  FileEntry own{};
  std::snprintf(own.szPath, sizeof(own.szPath), "Z:\\own.jpg");
  ctrl.m_pHost = nullptr;  // no host: nothing refreshes the pointer
  // Linked again so that the list, too, loses the host it was given in SetUp.
  ctrl.LinkItemList();
  ASSERT_EQ(ctrl.InsertThumbnail(100, reinterpret_cast<LONG*>(&own)), TRUE);
  EXPECT_EQ(ctrl.m_ItemList.GetItem(0)->m_pEntry, &own);
  EXPECT_EQ(ctrl.PrepareItem(0, TRUE)->GetFileName(), "own.jpg");
}

TEST_F(ItemMethods, LookupBounds) {
  InsertAll();
  // The list is now 101, 103, 100, 104, so the last valid position is 3 and id 100 sits at
  // position 2.
  ASSERT_EQ(ctrl.DeleteItem(2), TRUE);  // charlie (102) leaves the list
  struct Case {
    const char* what;
    LONG value;
    LONG want;
  };
  const Case indexCases[] = {
      {"first", 0, 101}, {"last", 3, 104}, {"-1", -1, -1}, {"the count", 4, -1}, {"far out", 1000, -1},
  };
  for (const Case& c : indexCases) EXPECT_EQ(ctrl.GetListIndex(c.value), c.want) << c.what;
  // With base 100 and five entries the host's list size is 105, so 104 is the highest id that can
  // be mapped. Position 0 is no valid id, and 102 is within range but no longer in the list.
  const Case seqCases[] = {
      {"in the list", 100, 2},        {"deleted", 102, -1},         {"negative", -1, -1},
      {"a position, not an id", 0, -1}, {"at the list size", 105, -1}, {"beyond it", 5000, -1},
  };
  for (const Case& c : seqCases) EXPECT_EQ(ctrl.GetListSeq(c.value), c.want) << c.what;
  for (LONG bad : {-1, 4, 99}) {
    EXPECT_EQ(ctrl.DeleteItem(bad), FALSE) << bad;
    EXPECT_EQ(ctrl.m_iCount, 4);
  }
  host.SetListSize(104);  // the host's list shrank below entry 104
  // The insertion rebuilds the id map at the new size of 104. Id 104 no longer fits and maps to
  // -1, while 103 is still found at position 1.
  ASSERT_EQ(ctrl.InsertThumbnail(102, host.EntryArg(102)), TRUE);
  EXPECT_EQ(ctrl.GetListSeq(104), -1);
  EXPECT_EQ(ctrl.GetListSeq(103), 1);
}

TEST_F(ItemMethods, FindItemAnswersZero) {
  InsertAll();
  for (auto [start, find] : {std::pair<LONG, LONG>{0, 0}, {-1, 100}, {3, 101}, {0x7FFFFFFF, -5}})
    EXPECT_EQ(ctrl.FindItem(start, find), 0);
}

TEST_F(ItemMethods, DeleteAllItemsClearsAndTheNextInsertionRecaptures) {
  InsertAll();
  // Nonzero values, so that the zeros checked after DeleteAllItems can only come from its reset.
  ctrl.m_iCols = 3, ctrl.m_iRows = 2, ctrl.m_iFirstCol = 1, ctrl.m_iFirstRow = 1;
  ctrl.m_iDrawFrom = 4, ctrl.m_iTopItem = 3;
  ctrl.m_ItemList.m_iSelCount = 2;
  // Lets the one-second timer left by the insertions fire and paint. Any paint recorded after the
  // clear would then be due to DeleteAllItems.
  platform::headless::Advance(2000);
  g_paints.clear();

  EXPECT_EQ(ctrl.DeleteAllItems(), TRUE);
  EXPECT_EQ(ctrl.GetCount(), 0);
  EXPECT_EQ(ctrl.m_iCount, 0);
  EXPECT_EQ(ctrl.m_ItemList.m_iSelCount, 0);
  for (LONG* member : {&ctrl.m_iCols, &ctrl.m_iRows, &ctrl.m_iFirstCol, &ctrl.m_iFirstRow, &ctrl.m_iDrawFrom,
                       &ctrl.m_iTopItem})
    EXPECT_EQ(*member, 0);
  // The range covers ids below the base, the five real ones and some past the end of the list.
  for (LONG id = -1; id < 110; ++id) EXPECT_EQ(ctrl.GetListSeq(id), -1) << id;
  EXPECT_EQ(ctrl.GetListIndex(0), -1);
  // Neither a repaint nor the refresh timer.
  platform::headless::Advance(3000);
  EXPECT_TRUE(g_paints.empty());

  // The next insertion captures the comparison record afresh, from the list's current link.
  std::size_t compares = host.CountOf(HostOp::CompareEntries);
  RecordingHost other{kTable, {.idBase = kIdBase}};
  HWND second = CreateWindowEx(0, "MosaroItemMethodsTest", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(),
                               HINSTANCE(), nullptr);
  ctrl.m_pHost = &other;
  ctrl.m_hWnd = second;
  ctrl.LinkItemList();
  ASSERT_EQ(ctrl.InsertThumbnail(100, other.EntryArg(100)), TRUE);
  ASSERT_EQ(ctrl.InsertThumbnail(101, other.EntryArg(101)), TRUE);
  EXPECT_EQ(host.CountOf(HostOp::CompareEntries), compares);
  ASSERT_EQ(other.CountOf(HostOp::CompareEntries), 1u);
  // The recorded call carries the second window's handle and compares the new id 101 with the 100
  // already present. The first host's count stayed unchanged, so nothing of the old capture was
  // used.
  EXPECT_EQ(other.Calls().back().args, (std::vector<LONG>{0, 77, static_cast<LONG>(second.v), 0, 101, 0, 100, 0, 0}));
  EXPECT_TRUE(other.Violations().empty()) << other.ViolationText();
  ctrl.m_hWnd = hwnd;
  ctrl.m_pHost = &host;
  // The items point into the entries of the local host, which dies with this test. They are
  // removed and the list is linked to the fixture's host before that happens.
  ctrl.DeleteAllItems();
  ctrl.LinkItemList();
  DestroyWindow(second);
}

TEST_F(ItemMethods, InsertionsRepaintOnceAboutASecondAfterTheLast) {
  const std::string more[] = {"f.jpg", "g.jpg", "h.jpg", "i.jpg", "j.jpg"};
  for (const std::string& path : more) host.AddEntry({.path = path});
  // Set to a nonzero value to show that the timer's refresh puts it back to 0.
  ctrl.m_iDrawFrom = 3;
  for (LONG row = 0; row < 10; ++row) {  // ten insertions within a second
    LONG id = host.IdOf(static_cast<std::size_t>(row));
    ASSERT_EQ(ctrl.InsertThumbnail(id, host.EntryArg(id)), TRUE);
    // Nine steps of 100 ms put the last insertion 900 ms after the first. A timer started once
    // would fire 100 ms into the wait below, so the silence through 999 ms proves that each
    // insertion restarts it.
    if (row < 9) platform::headless::Advance(100);
  }
  std::uint64_t last = platform::headless::Now();
  platform::headless::Advance(999);
  EXPECT_TRUE(g_paints.empty());
  platform::headless::Advance(1);
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].at, last + 1000);
  EXPECT_TRUE(g_paints[0].erased);
  EXPECT_EQ(g_paints[0].rc, (RECT{0, 0, 200, 150}));
  EXPECT_EQ(ctrl.m_iDrawFrom, 0);
  platform::headless::Advance(5000);  // the timer was killed: no second repaint
  EXPECT_EQ(g_paints.size(), 1u);
  // The member keeps the timer's id after the timer is killed, so it does not tell whether a timer
  // is running.
  EXPECT_EQ(ctrl.m_nRefreshTimer, REFRESH_TIMER_ID);
}

TEST_F(ItemMethods, DeletionsRepaintATenthOfASecondAfterTheLast) {
  // Redraw is off while the list is filled, so no one-second insertion timer is pending and the
  // paint below can only come from the deletions.
  ctrl.m_bRedraw = FALSE;
  InsertAll();
  ctrl.m_bRedraw = TRUE;
  ASSERT_EQ(ctrl.DeleteItem(0), TRUE);
  platform::headless::Advance(50);
  // The first deletion alone would repaint at 100 ms, which is 50 ms after this call. Nothing is
  // painted for 99 ms, so the refused call did move the deadline.
  ASSERT_EQ(ctrl.DeleteItem(7), FALSE);  // a refused deletion restarts the timer too
  std::uint64_t last = platform::headless::Now();
  platform::headless::Advance(99);
  EXPECT_TRUE(g_paints.empty());
  platform::headless::Advance(1);
  ASSERT_EQ(g_paints.size(), 1u);
  EXPECT_EQ(g_paints[0].at, last + 100);
  EXPECT_EQ(ctrl.m_iCount, 4);
}

TEST_F(ItemMethods, WithRedrawOffNothingIsScheduled) {
  ctrl.m_bRedraw = FALSE;
  InsertAll();
  ctrl.DeleteItem(0);
  platform::headless::Advance(5000);
  EXPECT_TRUE(g_paints.empty());
  EXPECT_EQ(ctrl.GetCount(), 4);
}

// The bare control has a host and a linked list but no window. Insertion and deletion still
// succeed, and the timer member holds its usual id although nothing is running.
TEST_F(ItemMethods, WithoutAWindowNoTimerIsStarted) {
  CMosaroCtrl bare;
  bare.m_pHost = &host;
  bare.LinkItemList();
  ASSERT_EQ(bare.InsertThumbnail(100, host.EntryArg(100)), TRUE);
  ASSERT_EQ(bare.DeleteItem(0), TRUE);
  EXPECT_EQ(bare.m_nRefreshTimer, REFRESH_TIMER_ID);
  platform::headless::Advance(5000);
  EXPECT_TRUE(g_paints.empty());
}

TEST_F(ItemMethods, MovedOrderHoldsUntilTheNextDeletion) {
  InsertAll();
  // Moves alpha from position 0 to position 3 without sorting or rebuilding the id map, which is
  // why GetListSeq still answers 0 for 101.
  ASSERT_EQ(ctrl.m_ItemList.MoveItem(0, 3), 1);
  EXPECT_EQ(Ids(), (std::vector<LONG>{103, 102, 100, 101, 104}));
  EXPECT_EQ(ctrl.GetListSeq(101), 0);  // the map keeps the last rebuild's positions
  // Deleting echo at position 4 sorts the remaining items again, and alpha returns to the front.
  ASSERT_EQ(ctrl.DeleteItem(4), TRUE);
  EXPECT_EQ(Ids(), (std::vector<LONG>{101, 103, 102, 100}));
}

// One set of conditions with its expected outcome. The row is an index into kTable, not a list
// position: row 0 is delta and row 2 is charlie. The last two members say whether the host is
// asked and what m_bNoInfo becomes.
struct PrepareCase {
  const char* what;
  DWORD showFlags;
  BOOL drawing;
  LONG row;
  bool lookup;
  BOOL noInfo;
};

TEST_F(ItemMethods, PrepareItemAsksForTheImageRecordOnlyWhenNeeded) {
  // Thumbnails need the record only while drawing, annotation and keywords need it even when not
  // drawing, and a text list does not need it. Without FE_HASINFO, as for charlie, the host is not
  // asked whatever the flags say.
  const PrepareCase cases[] = {
      {"thumbnails while drawing", SHOW_THUMBS, TRUE, 0, true, 0},
      {"thumbnails, not drawing", SHOW_THUMBS, FALSE, 0, false, 0},
      {"annotation, not drawing", SHOW_ANNOTATION, FALSE, 0, true, 0},
      {"keywords, not drawing", SHOW_KEYWORDS, FALSE, 0, true, 0},
      {"text list while drawing", SHOW_NAME | SHOW_SIZE, TRUE, 0, false, 0},
      {"entry without an image record", SHOW_THUMBS | SHOW_ANNOTATION, TRUE, 2, false, 1},
  };
  InsertAll();
  for (const PrepareCase& c : cases) {
    ctrl.m_dwShowFlags = c.showFlags;
    LONG id = host.IdOf(static_cast<std::size_t>(c.row));
    LONG pos = ctrl.GetListSeq(id);
    ListItem* stale = ctrl.m_ItemList.GetItem(pos);
    // Leftovers that no case expects, so a field PrepareItem fails to reset shows up. The pointer
    // is not a real address and must be replaced before anything reads through it.
    stale->m_pInfo = stale->m_pInfoRef = reinterpret_cast<ImageInfo*>(0x10);
    stale->m_bCached = 5, stale->m_iSlot = 9, stale->m_bNoInfo = 7;
    host.ClearCalls();
    ListItem* item = ctrl.PrepareItem(pos, c.drawing);
    // The result is the list's own item, not a copy, so the prepared fields stay in the list.
    ASSERT_EQ(item, stale) << c.what;
    EXPECT_EQ(item->m_bNoInfo, c.noInfo) << c.what;
    EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), c.lookup ? 1u : 0u) << c.what;
    if (c.lookup) {
      EXPECT_EQ(item->m_pInfo, host.Info(id)) << c.what;
      EXPECT_EQ(item->m_pInfoRef, host.Info(id)) << c.what;
      EXPECT_EQ(item->m_bCached, 1) << c.what;
      EXPECT_EQ(item->m_iSlot, 3) << c.what;
      EXPECT_EQ(host.CallsOf(HostOp::LookupImageInfo)[0].text, "C:\\pics\\delta.jpg");
    } else {
      EXPECT_EQ(item->m_pInfo, nullptr) << c.what;
      EXPECT_EQ(item->m_pInfoRef, nullptr) << c.what;
      EXPECT_EQ(item->m_bCached, 0) << c.what;
      EXPECT_EQ(item->m_iSlot, -1) << c.what;
    }
  }
}

TEST_F(ItemMethods, PrepareItemRecordMissingOrNotCached) {
  InsertAll();
  ctrl.m_dwShowFlags = SHOW_THUMBS;
  // alpha has a record that is not in the cache; echo's record is not found at all.
  ListItem* alpha = ctrl.PrepareItem(ctrl.GetListSeq(101), TRUE);
  EXPECT_EQ(alpha->m_pInfo, host.Info(101));
  EXPECT_EQ(alpha->m_bCached, 0);
  EXPECT_EQ(alpha->m_iSlot, -1);
  // Here the lookup itself fails. The entry still has FE_HASINFO, so m_bNoInfo stays 0 although
  // m_pInfo is null; a null record alone does not mean the entry has none.
  host.SetInfoFound(104, false);
  ListItem* echo = ctrl.PrepareItem(ctrl.GetListSeq(104), TRUE);
  EXPECT_EQ(echo->m_pInfo, nullptr);
  EXPECT_EQ(echo->m_bNoInfo, 0);
  EXPECT_EQ(echo->m_iSlot, -1);
  // An entry the host no longer has counts as having no image record.
  host.SetEntryFound(100, false);
  ListItem* delta = ctrl.PrepareItem(ctrl.GetListSeq(100), TRUE);
  EXPECT_EQ(delta->m_pEntry, nullptr);
  EXPECT_EQ(delta->m_bNoInfo, 1);
  EXPECT_EQ(delta->m_pInfo, nullptr);
  // A record the host moved is read at its new place.
  host.SetEntryFound(100, true);
  // The item's old entry pointer is now out of date. PrepareItem has to fetch the entry from the
  // host again rather than rely on the pointer stored at insertion.
  host.MoveEntry(100);
  host.ClearCalls();
  ListItem* moved = ctrl.PrepareItem(ctrl.GetListSeq(100), TRUE);
  EXPECT_EQ(moved->m_pEntry, host.Entry(100));
  EXPECT_EQ(moved->m_pInfo, host.Info(100));
  EXPECT_EQ(ctrl.PrepareItem(-1, TRUE), nullptr);
  EXPECT_EQ(ctrl.PrepareItem(5, TRUE), nullptr);
}

TEST_F(ItemMethods, PrepareItemWithoutAHostLeavesTheFields) {
  InsertAll();
  ctrl.m_pHost = nullptr;
  ctrl.m_dwShowFlags = SHOW_THUMBS;
  ListItem* item = ctrl.m_ItemList.GetItem(0);
  // No table entry uses slot 42, so finding it afterwards shows that the item was returned without
  // being reset.
  item->m_iSlot = 42;
  host.ClearCalls();
  EXPECT_EQ(ctrl.PrepareItem(0, TRUE), item);
  EXPECT_EQ(item->m_iSlot, 42);
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 0u);
}

TEST_F(ItemMethods, PrepareHoverItem) {
  InsertAll();
  ctrl.m_dwShowFlags = 0;
  // Negative values and the item count itself, 5, name no item: the result is null and the host is
  // not asked.
  for (LONG hover : {-1, -2, 5}) {
    ctrl.m_iHoverItem = hover;
    EXPECT_EQ(ctrl.PrepareHoverItem(), nullptr) << hover;
  }
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 0u);
  // No show flag and no FE_HASINFO needed, and m_bNoInfo is left alone.
  ctrl.m_iHoverItem = ctrl.GetListSeq(102);
  ListItem* item = ctrl.m_ItemList.GetItem(ctrl.m_iHoverItem);
  item->m_bNoInfo = 7;
  EXPECT_EQ(ctrl.PrepareHoverItem(), item);
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 1u);
  EXPECT_EQ(item->m_bNoInfo, 7);
  EXPECT_EQ(item->m_pInfo, nullptr);  // charlie has no record
  ctrl.m_iHoverItem = ctrl.GetListSeq(103);
  ListItem* bravo = ctrl.PrepareHoverItem();
  EXPECT_EQ(bravo->m_pInfo, host.Info(103));
  EXPECT_EQ(bravo->m_iSlot, 7);
  EXPECT_EQ(bravo->m_bCached, 1);
  // Without a FileEntry there is no path to look up.
  host.SetEntryFound(103, false);
  host.ClearCalls();
  EXPECT_EQ(ctrl.PrepareHoverItem(), bravo);
  EXPECT_EQ(bravo->m_pInfo, nullptr);
  EXPECT_EQ(host.CountOf(HostOp::LookupImageInfo), 0u);
}

TEST_F(ItemMethods, AHostDeletingFromInsideLookupCannotFreeThePreparedItem) {
  InsertAll();
  ctrl.m_dwShowFlags = SHOW_THUMBS;
  // The callback runs inside the host call that PrepareItem makes, while PrepareItem still works
  // on the item. Both deletions must be refused then; freeing the item would leave it writing
  // through a dangling pointer.
  host.SetOnCall([&](const HostCall& call) {
    if (call.op == HostOp::LookupImageInfo) {
      EXPECT_EQ(ctrl.DeleteItem(0), FALSE);
      EXPECT_EQ(ctrl.DeleteAllItems(), FALSE);
    }
  });
  ListItem* item = ctrl.PrepareItem(0, TRUE);
  // Removed at once so that later host calls do not try to delete again.
  host.SetOnCall(nullptr);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->m_pInfo, host.Info(101));
  EXPECT_EQ(ctrl.m_ItemList.m_iItemCount, 5);
  EXPECT_EQ(ctrl.m_iCount, 5);
}

}  // namespace
}  // namespace mosaro::test
