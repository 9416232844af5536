// The standard controls as accessible objects: roles, names (a label names the field after it),
// states, the list box's items with selection, and the cross-thread call that readers come through.
#include <atomic>
#include <thread>

#include "controls_fixture.h"
#include "platform/accessibility/accessible_tree.h"
#include "platform/accessibility/atspi_constants.h"
#include "platform/window/message.h"

namespace {

using namespace ctest;
using platform::a11y::ObjectRef;
namespace a11y = platform::a11y;

// Refers to the window itself; the last member stays 0, as no item inside it is meant.
ObjectRef Ref(HWND h) { return ObjectRef{ObjectRef::Kind::kWindow, h, 0}; }
// The state constants are bit positions, not masks: a set of 0b1000 has bit 3.
bool Has(std::uint64_t states, unsigned bit) { return (states >> bit) & 1; }

class AccessibleControls : public ControlsTest {};

// The label has to be made just before the edit, because the edit takes its name from it.
// "Fol&der:" becomes "Folder:" for the label itself and "Folder" for the field, while the edit's
// own text is reported by TextOf instead.
TEST_F(AccessibleControls, RolesNamesAndStatesFollowClassStyleAndText) {
  HWND label = Child(WC_STATIC, "Fol&der:", 0, 0, 0, 40, 12, 1);
  HWND edit = Child(WC_EDIT, "/home/ann", ES_AUTOHSCROLL, 40, 0, 100, 14, 2);
  HWND open = Child(WC_BUTTON, "&Open...", BS_DEFPUSHBUTTON, 150, 0, 60, 14, 3);
  HWND check = Child(WC_BUTTON, "Names", BS_AUTOCHECKBOX, 0, 20, 60, 14, 4);
  HWND bar = Child(WC_SCROLLBAR, "", SBS_VERT, 300, 0, 16, 200, 5);
  SendMessage(check, BM_SETCHECK, BST_CHECKED, 0);
  // The edit's row below expects the focused state, so the focus is set before the facts are read.
  SetFocus(edit);
  struct Case {
    HWND hwnd;
    std::uint32_t role;
    const char* name;
    unsigned state;
  };
  for (const Case& c : {Case{label, a11y::kRoleLabel, "Folder:", a11y::kStateVisible},
                        Case{edit, a11y::kRoleEntry, "Folder", a11y::kStateFocused},
                        Case{open, a11y::kRolePushButton, "Open...", a11y::kStateIsDefault},
                        Case{check, a11y::kRoleCheckBox, "Names", a11y::kStateChecked},
                        Case{bar, a11y::kRoleScrollBar, "", a11y::kStateVertical}}) {
    // Stops the test when there are no facts, since the lines after it read through the optional.
    std::optional<a11y::ObjectFacts> f = a11y::FactsOf(Ref(c.hwnd));
    ASSERT_TRUE(f) << c.name;
    EXPECT_EQ(f->role, c.role) << c.name;
    EXPECT_EQ(f->name, c.name);
    EXPECT_TRUE(Has(f->states, c.state)) << c.name;
    EXPECT_TRUE(Has(f->states, a11y::kStateShowing)) << c.name;
  }
  EXPECT_TRUE(Has(a11y::FactsOf(Ref(edit))->states, a11y::kStateEditable));
  EXPECT_EQ(a11y::TextOf(Ref(edit)), "/home/ann");
  EXPECT_EQ(a11y::ActionsOf(Ref(open)), std::vector<std::string>{"click"});
  EXPECT_TRUE(a11y::ActionsOf(Ref(edit)).empty());
  // The children of the parent in the order they were made, and the application above it.
  EXPECT_EQ(a11y::ChildAt(Ref(parent_), 1), Ref(edit));
  // Label, edit and button were made in this order, so the button is at index 2.
  EXPECT_EQ(a11y::IndexInParent(Ref(open)), 2);
  // An empty ObjectRef stands for the application, the same value that the "root" path gives in
  // PathsAndTextForTheBus.
  EXPECT_EQ(a11y::ParentOf(Ref(parent_)), ObjectRef{});
  EnableWindow(open, FALSE);
  EXPECT_FALSE(Has(a11y::FactsOf(Ref(open))->states, a11y::kStateSensitive));
}

TEST_F(AccessibleControls, ClickActionPressesTheButton) {
  HWND open = Child(WC_BUTTON, "Open", BS_PUSHBUTTON, 0, 0, 60, 14, 7);
  // Action 0 is the "click" that ActionsOf lists for a button. Pump then lets queued messages run
  // before the parent's record is read.
  ASSERT_TRUE(a11y::DoAction(Ref(open), 0));
  Pump();
  EXPECT_EQ(P().Codes(WM_COMMAND), std::vector<UINT>{BN_CLICKED});
}

TEST_F(AccessibleControls, ListBoxItemsAreSelectableChildren) {
  HWND list = Child(WC_LISTBOX, "", LBS_NOTIFY, 0, 0, 100, 60, 9);
  // The list has no LBS_SORT, so the items stay in the order added and "beta" is child 1.
  for (const char* s : {"alpha", "beta", "gamma"}) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  ASSERT_EQ(a11y::ChildCount(Ref(list)), 3);
  std::optional<ObjectRef> beta = a11y::ChildAt(Ref(list), 1);
  ASSERT_TRUE(beta);
  EXPECT_EQ(a11y::FactsOf(*beta)->name, "beta");
  EXPECT_EQ(a11y::FactsOf(*beta)->role, a11y::kRoleListItem);
  ASSERT_TRUE(a11y::SelectChild(Ref(list), 1, true));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  // The index here counts among the selected children, not among the items: 0 finds beta, whose
  // item index is 1.
  EXPECT_EQ(a11y::SelectedChild(Ref(list), 0), beta);
  EXPECT_TRUE(Has(a11y::FactsOf(*beta)->states, a11y::kStateSelected));
  // The selection made through the accessible object tells the parent once, as a user's choice
  // would; a plain LB_SETCURSEL message sends no such notice.
  EXPECT_EQ(P().Codes(WM_COMMAND), std::vector<UINT>{LBN_SELCHANGE});
  // The valid indexes are 0 to 2. Past the end there is no value at all, which differs from the
  // empty ObjectRef that means the application.
  EXPECT_FALSE(a11y::ChildAt(Ref(list), 3));
}

TEST_F(AccessibleControls, PathsAndTextForTheBus) {
  // Each path breaks the form in its own way: no number after the w, a letter after the number, a
  // foreign prefix, nothing after the underscore, and nothing after the last slash.
  for (const char* bad : {"/org/a11y/atspi/accessible/w", "/org/a11y/atspi/accessible/w12x", "/elsewhere/root",
                          "/org/a11y/atspi/accessible/w1_", "/org/a11y/atspi/accessible/"})
    EXPECT_FALSE(a11y::RefFromPath(bad)) << bad;
  EXPECT_EQ(a11y::RefFromPath("/org/a11y/atspi/accessible/root"), ObjectRef{});
  // Bytes that are no UTF-8 are Latin-1; a NUL never reaches the bus.
  EXPECT_EQ(a11y::ValidUtf8("caf\xE9"), "caf\xC3\xA9");
  // The three bytes of the euro sign are valid UTF-8 already and must not be converted a second
  // time.
  EXPECT_EQ(a11y::ValidUtf8("\xE2\x82\xAC ok"), "\xE2\x82\xAC ok");
  // The length 3 is given because the string would otherwise end at its NUL. The expected text is
  // split in two so that the b is not read as another digit of the \xBD escape.
  EXPECT_EQ(a11y::ValidUtf8(std::string("a\0b", 3)), "a\xEF\xBF\xBD" "b");
}

TEST_F(AccessibleControls, TasksFromOtherThreadsRunInMessageRetrieval) {
  // 0 means the task has not run, 1 that it ran and found the window, 2 that it ran and did not.
  std::atomic<int> ran{0};
  std::thread other([&] { platform::PostWindowThreadTask([&] { ran = IsWindow(parent_) ? 1 : 2; }); });
  // After the join the task has surely been posted, so a 0 below shows that posting alone does not
  // run it.
  other.join();
  EXPECT_EQ(ran, 0) << "nothing runs before the window thread looks at its queue";
  MSG msg;
  // PM_NOREMOVE takes no message out; looking at the queue is enough to run the task.
  PeekMessage(&msg, HWND(), 0, 0, PM_NOREMOVE);
  EXPECT_EQ(ran, 1);
}

}  // namespace
