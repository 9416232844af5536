// The file drop target: files from elsewhere named one message box each; the control's own drag
// dropped back re-ordering the selection to the drop position; the host's GetShowFullPath, the
// flags, the drop block's release, the editors and the repaint around every drop; damaged blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "editors/rename_edit.h"
#include "platform/backend/headless/headless.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "tests/view/draw_fixture.h"

namespace mosaro::test {
namespace {

using platform::modal::DragRequest;
using platform::modal::MessageBoxRequest;
using platform::modal::ScopedAnswerer;

constexpr LONG kItems = 12;
constexpr LONG kEnd = -1;  // a drop on the empty space after the last item

std::string PathOf(LONG row) {
  char path[40];
  std::snprintf(path, sizeof path, "C:\\pics\\img%02d.jpg", static_cast<int>(row));
  return path;
}

class FileDrop : public DrawFixture {
 protected:
  void SetUp() override {
    DrawFixture::SetUp();
    CreateControl(640, 480);
    FillEntries(kItems, false, 40, 30);
    PaintAll();
    for (LONG i = 0; i < kItems; ++i) ASSERT_TRUE(ctrl->IsItemVisible(i, TRUE)) << i;
    ::SetFocus(hwnd);
    Pump();
    boxes_ = std::make_unique<ScopedAnswerer<MessageBoxRequest>>([this](const MessageBoxRequest& r) {
      boxes.push_back(r);
      showFullPathAtBox.push_back(host.CountOf(HostOp::GetShowFullPath));
      return IDOK;
    });
    host.SetShowFullPath(1);
    host.ClearCalls();
  }
  void TearDown() override {
    platform::modal::ClearAnswerers();
    DrawFixture::TearDown();
  }

  POINT CellCenter(LONG pos) {
    RECT rc;
    ctrl->ItemRect(pos, &rc);
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  POINT EmptyPoint() {
    RECT view;
    ctrl->GetViewRect(&view);
    const POINT p = {view.right - 3, view.bottom - 3};
    int hit = 0;
    ctrl->HitTest(p.x, p.y, &hit);
    EXPECT_LT(hit, 0) << "the view's far corner holds no item";
    return p;
  }
  // Off the cell's centre, so that a drop on the item the drag started from still moves the cursor.
  POINT DropPoint(LONG target) {
    if (target == kEnd) return EmptyPoint();
    const POINT c = CellCenter(target);
    return {c.x + 8, c.y + 8};
  }
  POINT Screen(POINT client) {
    ::ClientToScreen(hwnd, &client);
    return client;
  }

  void Select(const std::set<LONG>& items) {
    for (LONG i = 0; i < ctrl->m_iCount; ++i) ctrl->SetSel(items.count(i) ? TRUE : FALSE, i);
  }
  std::set<LONG> Selected() {
    std::set<LONG> out;
    for (LONG i = 0; i < ctrl->m_iCount; ++i)
      if (ctrl->m_ItemList.GetItem(i)->m_pEntry->bSelected) out.insert(i);
    return out;
  }
  // The display order as entry rows.
  std::vector<LONG> Order() {
    std::vector<LONG> out;
    for (LONG i = 0; i < ctrl->m_iCount; ++i) out.push_back(ctrl->m_ItemList.GetItem(i)->m_iEntry - kIdBase);
    return out;
  }
  static std::vector<LONG> HostOrder() {
    std::vector<LONG> out;
    for (LONG i = 0; i < kItems; ++i) out.push_back(i);
    return out;
  }

  // The control's own drag of what is selected, pressed on `from` and dropped at `target` through
  // the platform's drag loop, which posts the drop back to the control. Answers the live global
  // blocks just before the posted drop is handled.
  // Runs the drag up to the drop it posts back; the current item is set to `current` after the
  // press. Answers the live global blocks with the posted drop among them.
  std::size_t StartOwnDrag(LONG target, LONG from, LONG current = -1) {
    return StartOwnDragAt(Screen(DropPoint(target)), from, current);
  }
  std::size_t StartOwnDragAt(POINT at, LONG from, LONG current = -1) {
    ScopedAnswerer<DragRequest> drop([at](const DragRequest&) { return DragRequest::Answer{true, at, 0}; });
    // A press on a selected item keeps the selection until the release, which the drag takes.
    platform::headless::Advance(::GetDoubleClickTime() + 1);  // no double click with the last press
    platform::headless::MouseMove(Screen(CellCenter(from)));
    platform::headless::MouseDown(Screen(CellCenter(from)));
    Pump();
    ctrl->m_iCurItem = ctrl->m_iFocus = current;
    host.ClearCalls();
    ctrl->StartDrag(CellCenter(from));
    EXPECT_EQ(ctrl->m_bDragFromHere, TRUE);
    return platform::LiveGlobalCount();
  }
  std::size_t DragBackTo(LONG target, LONG from, LONG current = -1) {
    const std::size_t live = StartOwnDrag(target, from, current);
    Pump();
    return live;
  }
  // Sends a drop from elsewhere; answers the live global blocks before it was made.
  std::size_t DropFromElsewhere(const std::vector<std::string>& names, POINT client = {5, 5}) {
    const std::size_t live = platform::LiveGlobalCount();
    HDROP drop = platform::CreateDropFiles(names, client, false);
    EXPECT_TRUE(drop);
    ::SendMessage(hwnd, WM_DROPFILES, drop.v, 0);
    return live;
  }
  // Sends a hand-made block as a drop.
  void DropRaw(const std::vector<unsigned char>& bytes) {
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    ASSERT_TRUE(mem);
    std::memcpy(::GlobalLock(mem), bytes.data(), bytes.size());
    ::GlobalUnlock(mem);
    ::SendMessage(hwnd, WM_DROPFILES, mem.v, 0);
  }
  static std::vector<unsigned char> Header(DWORD pFiles) {
    std::vector<unsigned char> bytes(sizeof(DROPFILES), 0);
    const DROPFILES h{pFiles, {5, 5}, FALSE, FALSE};
    std::memcpy(bytes.data(), &h, sizeof h);
    return bytes;
  }
  void ExpectDropEnded() {
    EXPECT_EQ(ctrl->m_bDragFromHere, FALSE);
    EXPECT_EQ(ctrl->m_bDragged, FALSE);
    EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 1u);
    EXPECT_EQ(host.CountOf(HostOp::GetShowFullPath), 1u);
  }

  std::vector<MessageBoxRequest> boxes;
  std::vector<std::size_t> showFullPathAtBox;  // GetShowFullPath calls made when each box opened
  std::unique_ptr<ScopedAnswerer<MessageBoxRequest>> boxes_;
};

TEST_F(FileDrop, FilesFromElsewhereAreNamedOneBoxEachAndChangeNothing) {
  Select({1, 4});
  ctrl->m_iCurItem = ctrl->m_iFocus = 4;
  const std::string longName = "/home/user/" + std::string(400, 'x') + ".jpg";
  const std::vector<std::string> names = {"/tmp/a b.png", "/media/photos/IMG_0001.JPG", longName};
  HWND other = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 700, 0, 50, 50, HWND(), HMENU(), HINSTANCE(),
                              nullptr);
  ::SetActiveWindow(other);
  ASSERT_EQ(::GetActiveWindow(), other);
  const std::size_t live = DropFromElsewhere(names, CellCenter(7));
  EXPECT_EQ(::GetActiveWindow(), parent) << "the drop activates the control's window";
  ::DestroyWindow(other);
  ASSERT_EQ(boxes.size(), 3u);
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(boxes[i].text, names[i]) << "each file's whole name";
    EXPECT_EQ(boxes[i].type & 0xF, static_cast<UINT>(MB_OK));
    EXPECT_EQ(showFullPathAtBox[i], 0u) << "the host is asked after the boxes";
  }
  EXPECT_EQ(Order(), HostOrder());
  EXPECT_EQ(Selected(), (std::set<LONG>{1, 4}));
  EXPECT_EQ(ctrl->m_iCurItem, 4);
  EXPECT_EQ(ctrl->m_iFocus, 4);
  ExpectDropEnded();
  EXPECT_EQ(platform::LiveGlobalCount(), live) << "the drop block was released";
}

struct ReorderCase {
  const char* what;
  std::set<LONG> selected;
  LONG target;  // position dropped on, or kEnd
  std::vector<LONG> order;
  std::set<LONG> selectedAfter;
};

TEST_F(FileDrop, OwnDragDroppedBackMovesTheSelectionToTheDropPosition) {
  const ReorderCase cases[] = {
      {"from after into the middle", {7, 8}, 2, {0, 1, 7, 8, 2, 3, 4, 5, 6, 9, 10, 11}, {2, 3}},
      {"from before into the middle", {1, 3}, 5, {0, 2, 4, 1, 3, 5, 6, 7, 8, 9, 10, 11}, {3, 4}},
      {"from both sides", {1, 8}, 5, {0, 2, 3, 4, 1, 5, 8, 6, 7, 9, 10, 11}, {4, 6}},
      {"onto a selected item amid the selection", {2, 3, 4}, 3, HostOrder(), {2, 3, 4}},
      {"onto a selected item", {1, 3, 6}, 3, {0, 2, 1, 3, 6, 4, 5, 7, 8, 9, 10, 11}, {2, 3, 4}},
      {"on empty space: to the end", {0, 1}, kEnd, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}, {10, 11}},
      {"before the first", {3, 4}, 0, {3, 4, 0, 1, 2, 5, 6, 7, 8, 9, 10, 11}, {0, 1}},
      {"onto the last", {2, 5}, 11, {0, 1, 3, 4, 6, 7, 8, 9, 10, 2, 5, 11}, {9, 10}},
      {"one item back onto itself", {6}, 6, HostOrder(), {6}},
      // Two or more from before the target: those from after it still land right after it.
      {"several from before, one from after", {1, 2, 8}, 5, {0, 3, 4, 1, 2, 5, 8, 6, 7, 9, 10, 11}, {3, 4, 6}},
      {"several from before, the last from after", {0, 1, 11}, 10, {2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 10, 11},
       {8, 9, 11}},
      {"already in place around the target", {1, 2, 4}, 3, HostOrder(), {1, 2, 4}},
  };
  for (const ReorderCase& c : cases) {
    SCOPED_TRACE(c.what);
    ctrl->m_ItemList.Rebuild();
    ASSERT_EQ(Order(), HostOrder());
    Select(c.selected);
    ctrl->m_iCurItem = ctrl->m_iFocus = -1;
    host.ClearCalls();
    boxes.clear();
    const std::size_t live = DragBackTo(c.target, *c.selected.begin());
    EXPECT_EQ(Order(), c.order);
    EXPECT_EQ(Selected(), c.selectedAfter);
    EXPECT_TRUE(boxes.empty()) << "an own drop names nothing";
    ExpectDropEnded();
    EXPECT_EQ(platform::LiveGlobalCount(), live - 1) << "the posted drop block was released";
  }
}

TEST_F(FileDrop, TheCurrentItemEndsBesideTheTargetOrIsForgotten) {
  struct Case {
    const char* what;
    LONG current;
    LONG expected;
  };
  // Items 1, 3 and 8 dropped on item 5.
  const Case cases[] = {{"moved from before", 3, 4}, {"moved from after", 8, 5}, {"not moved", 6, -1},
                        {"none", -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ctrl->m_ItemList.Rebuild();
    Select({1, 3, 8});
    DragBackTo(5, 1, c.current);
    EXPECT_EQ(ctrl->m_iCurItem, c.expected);
    EXPECT_EQ(ctrl->m_iFocus, c.expected);
  }
}

TEST_F(FileDrop, OwnDropClosesTheEditorsAndRepaintsTheView) {
  Select({0});
  const std::size_t live = StartOwnDrag(4, 0);
  for (HWND h : {ctrl->m_wndComment.GetSafeHwnd(), ctrl->m_wndKeywords.GetSafeHwnd(), s_wndRename.GetSafeHwnd()}) {
    ASSERT_TRUE(h);
    ::ShowWindow(h, SW_SHOWNA);
  }
  ::ValidateRect(hwnd, nullptr);
  MSG msg;
  ASSERT_TRUE(::PeekMessage(&msg, hwnd, WM_DROPFILES, WM_DROPFILES, PM_REMOVE));
  ::DispatchMessage(&msg);
  EXPECT_EQ(platform::LiveGlobalCount(), live - 1);
  EXPECT_FALSE(::IsWindowVisible(ctrl->m_wndComment.GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowVisible(ctrl->m_wndKeywords.GetSafeHwnd()));
  EXPECT_FALSE(::IsWindowVisible(s_wndRename.GetSafeHwnd()));
  RECT view, update;
  ctrl->GetViewRect(&view);
  HRGN pending = ::CreateRectRgn(0, 0, 0, 0);
  ::GetUpdateRgn(hwnd, pending, FALSE);
  HRGN rest = ::CreateRectRgnIndirect(&view);
  EXPECT_EQ(::CombineRgn(rest, rest, pending, RGN_DIFF), NULLREGION) << "the whole view is to be repainted";
  ::DeleteObject(pending);
  ::DeleteObject(rest);
  EXPECT_TRUE(::GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(Order(), (std::vector<LONG>{1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(FileDrop, TheHostsShowFullPathDecidesWhetherAnOwnDropReorders) {
  struct Case {
    LONG showFullPath;
    bool reorders;
  };
  for (const Case c : {Case{0, false}, Case{1, true}, Case{-1, true}, Case{2, true}}) {
    SCOPED_TRACE(c.showFullPath);
    ctrl->m_ItemList.Rebuild();
    host.SetShowFullPath(c.showFullPath);
    Select({9});
    host.ClearCalls();
    DragBackTo(0, 9);
    EXPECT_EQ(Order()[0], c.reorders ? 9 : 0);
    EXPECT_EQ(Selected(), (std::set<LONG>{c.reorders ? 0 : 9}));
    EXPECT_TRUE(boxes.empty());
    ExpectDropEnded();
  }
}

TEST_F(FileDrop, WithoutAHostAnOwnDropChangesNothingAndTheBlockIsReleased) {
  ctrl->m_pHost = nullptr;
  ctrl->m_ItemList.m_pHost = nullptr;
  Select({9});
  const std::size_t live = DragBackTo(0, 9);
  EXPECT_EQ(Order(), HostOrder()) << "no host, no full-path answer: nothing moves";
  EXPECT_EQ(ctrl->m_bDragFromHere, FALSE);
  EXPECT_EQ(platform::LiveGlobalCount(), live - 1);
  ctrl->m_pHost = &host;
  ctrl->m_ItemList.m_pHost = &host;
}

// A drag of ours that ended elsewhere leaves m_bDragFromHere set; files from another program
// dropped next are still named, not taken for our own selection.
TEST_F(FileDrop, FilesFromElsewhereAfterOurDragEndedElsewhereAreNamed) {
  Select({2, 3});
  POINT beside = {650, 10};  // the parent's client area right of the control, which takes no files
  ::ClientToScreen(parent, &beside);
  StartOwnDragAt(beside, 2);
  Pump();
  ASSERT_EQ(ctrl->m_bDragFromHere, TRUE);
  host.ClearCalls();
  DropFromElsewhere({"/tmp/other.jpg"}, CellCenter(8));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "/tmp/other.jpg");
  EXPECT_EQ(Order(), HostOrder());
  EXPECT_EQ(Selected(), (std::set<LONG>{2, 3}));
  ExpectDropEnded();

  // The same files as our drag offered, dropped from elsewhere, are ours back.
  boxes.clear();
  Select({2, 3});
  StartOwnDragAt(beside, 2);
  Pump();
  DropFromElsewhere({PathOf(2), PathOf(3)}, CellCenter(0));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Order(), (std::vector<LONG>{2, 3, 0, 1, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(FileDrop, APointOutsideTheClientAreaIsTakenInScreenCoordinates) {
  Select({9});
  POINT beside = {650, 10};
  ::ClientToScreen(parent, &beside);
  StartOwnDragAt(beside, 9);  // ends over no target; the same files then come back marked non-client
  Pump();
  host.ClearCalls();
  const std::size_t live = platform::LiveGlobalCount();
  HDROP drop = platform::CreateDropFiles(std::vector<std::string>{PathOf(9)}, Screen(CellCenter(1)), true);
  ::SendMessage(hwnd, WM_DROPFILES, drop.v, 0);
  EXPECT_EQ(Order(), (std::vector<LONG>{0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11}));
  EXPECT_EQ(Selected(), (std::set<LONG>{1}));
  ExpectDropEnded();
  EXPECT_EQ(platform::LiveGlobalCount(), live);
}

TEST_F(FileDrop, DamagedBlocksAreReadNoFurtherThanTheyReach) {
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
    std::vector<std::string> shown;
  };
  auto withTail = [](std::vector<unsigned char> bytes, std::string_view tail) {
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
  };
  const Case cases[] = {
      {"no names", withTail(Header(20), std::string_view("\0", 1)), {}},
      {"header only", Header(20), {}},
      {"short header", {20, 0, 0, 0, 5, 0}, {}},
      {"empty block", {}, {}},
      {"list offset past the end", withTail(Header(400), "name"), {}},
      {"a name without its NUL", withTail(Header(20), "/tmp/cut"), {"/tmp/cut"}},
      {"the last name without its NUL", withTail(Header(20), std::string_view("/a\0/b", 5)), {"/a", "/b"}},
  };
  for (bool ownDragBefore : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << c.what << (ownDragBefore ? " after an own drag" : ""));
      if (ownDragBefore) ctrl->m_bDragFromHere = TRUE;
      boxes.clear();
      host.ClearCalls();
      const std::size_t live = platform::LiveGlobalCount();
      if (c.bytes.empty()) {
        ::SendMessage(hwnd, WM_DROPFILES, HGLOBAL().v, 0);
      } else {
        DropRaw(c.bytes);
      }
      std::vector<std::string> shown;
      for (const MessageBoxRequest& b : boxes) shown.push_back(b.text);
      EXPECT_EQ(shown, c.shown);
      EXPECT_EQ(Order(), HostOrder());
      ExpectDropEnded();
      EXPECT_EQ(platform::LiveGlobalCount(), live);
    }
  }
}

}  // namespace
}  // namespace mosaro::test
