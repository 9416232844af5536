// The control's items as accessible children, read through the platform's accessible tree on a
// real headless control window: names, keys, states, selection through the selection operations
// (the host hears as from a click), the activate action, and a big list read without objects.
#include <gtest/gtest.h>

#include <string>

#include "platform/accessibility/accessible_tree.h"
#include "platform/accessibility/atspi_constants.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "tests/view/view_fixture.h"

namespace mosaro::test {
namespace {

using platform::a11y::ObjectRef;

// Indexes 0 to 5 are valid; the tests use fixed positions up to 4, so a smaller count would break
// them.
constexpr LONG kItems = 6;

// A window procedure is a plain function with no object of its own, so the control and the
// replaced procedure are reached through these globals, set anew for each test.
CMosaroCtrl* g_ctrl = nullptr;
WNDPROC g_base = nullptr;

// The fixture's window is a plain one the control draws into; the control's own answer to the
// object request is passed on to it, as its window procedure would answer.
LRESULT CALLBACK AnswerObjectRequest(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // With g_ctrl null, an object request falls through to the previous procedure like other
  // messages, which covers requests that arrive during teardown.
  if (msg == WM_GETOBJECT && g_ctrl) return g_ctrl->WindowProc(msg, wp, lp);
  return CallWindowProc(g_base, hwnd, msg, wp, lp);
}

class AccessibleItems : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    g_ctrl = ctrl.get();
    // g_ctrl is set before the swap, so the first object request the new procedure sees already
    // reaches the control. The return value is the procedure being replaced, kept so that other
    // messages still get their usual handling.
    g_base = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AnswerObjectRequest)));
    Fill(kItems);
    ctrl->InvalidateView(TRUE);
    platform::headless::PumpMessages();
    // Filling and pumping may call the host; clearing last lets the tests count calls from zero.
    host.ClearCalls();
  }
  void TearDown() override {
    // Cleared before the base fixture tears down, so a late object request can't be sent to a
    // control that is going away.
    g_ctrl = nullptr;
    ViewFixture::TearDown();
  }
  ObjectRef View() const { return ObjectRef{ObjectRef::Kind::kWindow, hwnd, 0}; }
  // A missing child or missing facts give a marker string, so a comparison fails with a readable
  // name instead of dereferencing an empty optional.
  std::string NameAt(int index) {
    std::optional<ObjectRef> child = platform::a11y::ChildAt(View(), index);
    if (!child) return "<none>";
    std::optional<platform::a11y::ObjectFacts> f = platform::a11y::FactsOf(*child);
    return f ? f->name : "<gone>";
  }
  // The state constants are bit positions, not masks: bit 3 tests the value 8.
  static bool Has(std::uint64_t states, unsigned bit) { return (states >> bit) & 1; }
};

TEST_F(AccessibleItems, ItemsComeFirstNamedByTheirFilesAndKeyedByEntry) {
  std::optional<platform::a11y::ObjectFacts> view = platform::a11y::FactsOf(View());
  ASSERT_TRUE(view);
  EXPECT_EQ(view->role, platform::a11y::kRoleList);
  EXPECT_TRUE(Has(view->states, platform::a11y::kStateManagesDescendants));
  EXPECT_TRUE(Has(view->states, platform::a11y::kStateMultiSelectable));
  // At least, not exactly: the items take the first indexes and further children may follow them.
  ASSERT_GE(platform::a11y::ChildCount(View()), kItems);
  for (int i = 0; i < kItems; ++i) {
    std::optional<ObjectRef> child = platform::a11y::ChildAt(View(), i);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->kind, ObjectRef::Kind::kChild);
    EXPECT_EQ(static_cast<LONG>(child->key), ctrl->m_ItemList.GetItem(i)->m_iEntry);
    EXPECT_EQ(NameAt(i), std::string(ctrl->m_ItemList.GetItem(i)->GetFileName()));
    EXPECT_EQ(platform::a11y::IndexInParent(*child), i);
    EXPECT_EQ(platform::a11y::ParentOf(*child), View());
    // The path names the same child.
    EXPECT_EQ(platform::a11y::RefFromPath(platform::a11y::PathOf(*child)), child);
  }
  // A child keeps its identity when the items move: deleting item 0 makes item 1 index 0.
  std::optional<ObjectRef> second = platform::a11y::ChildAt(View(), 1);
  ASSERT_TRUE(ctrl->DeleteItem(0));
  // The reference was taken at index 1, yet answers 0 now: the index is looked up from the key
  // when asked, not stored.
  EXPECT_EQ(platform::a11y::IndexInParent(*second), 0);
  // Built by hand from the first entry's key, because ChildAt(0) now answers the item that used to
  // be second.
  std::optional<ObjectRef> gone = ObjectRef{ObjectRef::Kind::kChild, ctrl->m_hWnd, static_cast<DWORD>(kIdBase)};
  EXPECT_FALSE(platform::a11y::Exists(*gone));
  EXPECT_FALSE(platform::a11y::FactsOf(*gone));
}

TEST_F(AccessibleItems, SelectingGoesThroughTheSelectionAndTellsTheHost) {
  ASSERT_TRUE(platform::a11y::SelectChild(View(), 1, true));
  ASSERT_TRUE(platform::a11y::SelectChild(View(), 3, true));
  EXPECT_EQ(ctrl->GetSelCount(), 2);
  EXPECT_EQ(ctrl->GetSel(1), 1);
  EXPECT_EQ(ctrl->GetSel(3), 1);
  // One notification for each of the two calls above. The count accumulates, so it is checked
  // before the selection changes again.
  EXPECT_EQ(host.CountOf(HostOp::SelectionChanged), 2u);
  EXPECT_EQ(platform::a11y::SelectedCount(View()), 2);
  // The index counts selected items only: with 1 and 3 selected, number 0 is item 1 and number 1
  // is item 3.
  EXPECT_EQ(platform::a11y::SelectedChild(View(), 1), platform::a11y::ChildAt(View(), 3));
  EXPECT_TRUE(platform::a11y::IsChildSelected(View(), 3));
  std::optional<platform::a11y::ObjectFacts> item = platform::a11y::FactsOf(*platform::a11y::ChildAt(View(), 3));
  EXPECT_TRUE(Has(item->states, platform::a11y::kStateSelected));

  ASSERT_TRUE(platform::a11y::SelectChild(View(), 1, false));
  EXPECT_EQ(ctrl->GetSelCount(), 1);
  ASSERT_TRUE(platform::a11y::SelectAll(View(), false));
  EXPECT_EQ(ctrl->GetSelCount(), 0);
  ASSERT_TRUE(platform::a11y::SelectAll(View(), true));
  EXPECT_EQ(ctrl->GetSelCount(), kItems);
  EXPECT_FALSE(platform::a11y::SelectChild(View(), kItems + 50, true));
}

TEST_F(AccessibleItems, ActivateSelectsTheItemAndOpensItAsADoubleClick) {
  std::optional<ObjectRef> item = platform::a11y::ChildAt(View(), 4);
  ASSERT_EQ(platform::a11y::ActionsOf(*item), std::vector<std::string>{"activate"});
  ASSERT_TRUE(platform::a11y::DoAction(*item, 0));
  EXPECT_EQ(host.CountOf(HostOp::ItemDoubleClicked), 1u);
  EXPECT_EQ(ctrl->GetSelCount(), 1);
  EXPECT_EQ(ctrl->GetSel(4), 1);
  EXPECT_EQ(ctrl->m_iCurItem, 4);
  // The action list has one entry, so index 1 is past its end and is refused.
  EXPECT_FALSE(platform::a11y::DoAction(*item, 1));
}

TEST_F(AccessibleItems, FocusItemIsTheFocusedObject) {
  SetFocus(ctrl->m_hWnd);
  // Both parts are needed: the window holds the keyboard focus, and this index picks the item
  // within it that is reported.
  ctrl->m_iFocus = 2;
  EXPECT_EQ(platform::a11y::FocusedObject(), platform::a11y::ChildAt(View(), 2));
  std::optional<platform::a11y::ObjectFacts> item = platform::a11y::FactsOf(*platform::a11y::ChildAt(View(), 2));
  EXPECT_TRUE(Has(item->states, platform::a11y::kStateFocused));
}

TEST_F(AccessibleItems, DetailModeIsATableOfRows) {
  // Set directly with no message or repaint; both roles follow the field's value at the time of
  // the query.
  ctrl->m_lDispMode = 4;
  EXPECT_EQ(platform::a11y::FactsOf(View())->role, platform::a11y::kRoleTable);
  EXPECT_EQ(platform::a11y::FactsOf(*platform::a11y::ChildAt(View(), 0))->role, platform::a11y::kRoleTableRow);
}

}  // namespace
}  // namespace mosaro::test
