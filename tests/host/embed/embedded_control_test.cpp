// MOSARO.OCX's control created by program id, activated in place in a program window, driven
// through its automation client, moved, focused, and gone without a trace.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

#include "host/embed/embedded_control.h"
#include "tests/host/embed/embed_fixture.h"

namespace embed_test {
namespace {

// GetWindowRect answers in screen coordinates. Both corners are mapped, from the null window that
// stands for the screen, into the parent's client area, because the rects given to create() and
// move() are relative to the parent.
RECT InParent(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  MapWindowPoints(HWND(), parent, corners, 2);
  return {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class EmbeddedControlTest : public EmbedTest {
 protected:
  // A failed creation is recorded here with its message and null is returned, so each test asserts
  // on the pointer before using it. The fixture's host is passed by address and outlives the
  // control, which is a local of the test body.
  std::unique_ptr<host::EmbeddedControl> Create(const RECT& rect) {
    auto made = host::EmbeddedControl::create(parent, rect, &host);
    EXPECT_TRUE(made) << (made ? "" : made.error().message);
    return made ? std::move(made.value()) : nullptr;
  }
};

TEST_F(EmbeddedControlTest, CreatedByProgramIdSitsInsideTheParentAtTheRectAndHasTheHost) {
  const RECT rect{20, 30, 420, 330};
  auto embedded = Create(rect);
  ASSERT_TRUE(embedded);
  const HWND window = embedded->window();
  ASSERT_TRUE(IsWindow(window));
  EXPECT_EQ(GetParent(window), parent);
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(InParent(window, parent), rect);
  // On activation the control asked the container for the host, kept it and read the base cell.
  EXPECT_GE(host.refs, 1u);
  // The fixture's host counts these calls, so at least one proves that the control reached the
  // host and did not merely receive a pointer.
  EXPECT_GE(host.baseWidthCalls, 1);
  EXPECT_GE(embedded->site_references(), 1u) << "the control holds its client site";
  EXPECT_EQ(platform::LoadedServerCount(), 1u);
}

TEST_F(EmbeddedControlTest, ClientCallsReachTheControl) {
  auto embedded = Create({0, 0, 400, 300});
  ASSERT_TRUE(embedded);
  host::ControlClient& control = embedded->control();
  EXPECT_EQ(control.GetWindow(), embedded->window());
  EXPECT_EQ(control.last_result(), S_OK);

  std::array<FileEntry, 3> entries{};
  EXPECT_EQ(control.GetCount(), 0);
  // The ids 10 to 12 are kept apart from the positions 0 to 2, so a call that confuses the two
  // cannot pass by chance.
  for (LONG id = 0; id < 3; ++id) EXPECT_TRUE(control.InsertThumbnail(10 + id, &entries[static_cast<std::size_t>(id)]));
  EXPECT_EQ(control.GetCount(), 3);
  EXPECT_NE(control.GetListSeq(11), -1);
  // 99 is below the list size of 100 that the host reports, so it is a permitted id that was
  // simply never inserted; the answer is -1.
  EXPECT_EQ(control.GetListSeq(99), -1);

  // Earlier calls may already have asked for the size percent, so the test looks at the increase
  // and not at the total.
  const int before = host.sizePercentCalls;
  control.SetDispMode(3);
  EXPECT_EQ(control.last_result(), S_OK);
  EXPECT_GT(host.sizePercentCalls, before) << "switching the mode reads the host's size percent";

  // Both ends belong to the range: 0 to 1 selects two items.
  control.SelItemRange(true, 0, 1);
  EXPECT_EQ(control.GetSelCount(), 2);
  // -7 is no valid position, so a slot the control left alone can be recognised afterwards.
  std::vector<LONG> selected(8, -7);
  EXPECT_EQ(control.GetSelItems(selected), 2);
  EXPECT_EQ(selected[0], 0);
  EXPECT_EQ(selected[1], 1);
  EXPECT_EQ(selected[2], -7) << "nothing written past what was selected";
  std::array<LONG, 1> one{-7};
  EXPECT_EQ(control.GetSelItems(one), 1) << "never more than the room given";

  // The argument is a position, not an id: the ids start at 10, yet 0 removes an item.
  EXPECT_TRUE(control.DeleteItem(0));
  EXPECT_EQ(control.GetCount(), 2);
  EXPECT_TRUE(control.DeleteAllItems());
  EXPECT_EQ(control.GetCount(), 0);

  control.SetContentsTitle("Holiday");
  char title[64] = {};
  GetWindowText(embedded->window(), title, sizeof title);
  EXPECT_STREQ(title, "Contents of 'Holiday'");
}

// Every call goes with the argument types the control's dispatch map converts: none is refused.
TEST_F(EmbeddedControlTest, EveryMethodIsAcceptedWithItsArgumentTypes) {
  auto embedded = Create({0, 0, 400, 300});
  ASSERT_TRUE(embedded);
  host::ControlClient& c = embedded->control();
  std::array<FileEntry, 3> entries{};
  const HDC cache = CreateCompatibleDC(HDC());
  const HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Sans");
  std::array<LONG, 4> room{};
  // The name goes into the failure message, since the check sits in one shared loop and could not
  // otherwise tell which call was refused.
  struct Step {
    const char* name;
    std::function<void()> call;
  } const steps[] = {
      {"InsertThumbnail", [&] { c.InsertThumbnail(5, &entries[0]); }},
      {"InsertThumbnail", [&] { c.InsertThumbnail(6, &entries[1]); }},
      {"GetCount", [&] { c.GetCount(); }},
      {"GetSelCount", [&] { c.GetSelCount(); }},
      {"GetSel", [&] { c.GetSel(0); }},
      {"GetSelItems", [&] { c.GetSelItems(room); }},
      {"SelItemRange", [&] { c.SelItemRange(false, 0, 1); }},
      {"GetWindow", [&] { c.GetWindow(); }},
      {"SetControlFont", [&] { c.SetControlFont(font); }},
      {"UpdateItem", [&] { c.UpdateItem(-1); }},
      {"SetSel", [&] { c.SetSel(true, 1); }},
      {"SetFirstVisible", [&] { c.SetFirstVisible(1); }},
      {"GetFirstVisible", [&] { c.GetFirstVisible(); }},
      {"GetListIndex", [&] { c.GetListIndex(0); }},
      {"GetListSeq", [&] { c.GetListSeq(5); }},
      {"SetThumbnailCache", [&] { c.SetThumbnailCache(96, 72, 8, cache); }},
      {"SetControlColor", [&] { c.SetControlColor(1, -5); }},
      {"SetDispMode", [&] { c.SetDispMode(2); }},
      {"SetArrangeMode", [&] { c.SetArrangeMode(1); }},
      {"SetShowFlags", [&] { c.SetShowFlags(0x000F); }},
      {"RenameSelectedFile", [&] { c.RenameSelectedFile(); }},
      {"SetContentsTitle", [&] { c.SetContentsTitle(""); }},
      {"SetRedraw", [&] { c.SetRedraw(true); }},
      {"DeleteItem", [&] { c.DeleteItem(0); }},
      {"DeleteAllItems", [&] { c.DeleteAllItems(); }},
  };
  // last_result() is read straight after each step because the next call replaces it. The order of
  // the table matters too: the insertions come first so that calls taking a position have an item
  // to work on, and the deletions come last.
  for (const Step& step : steps) {
    step.call();
    EXPECT_EQ(c.last_result(), S_OK) << step.name;
  }
  DeleteObject(font);
  DeleteDC(cache);
}

TEST_F(EmbeddedControlTest, SelectionAndOrderReadBackThroughTheClient) {
  auto embedded = Create({0, 0, 400, 300});
  ASSERT_TRUE(embedded);
  host::ControlClient& c = embedded->control();
  // The control is given pointers to these records and writes the selection into them, as the
  // bSelected check below shows. They must stay in place while it uses them.
  std::array<FileEntry, 3> entries{};
  for (LONG i = 0; i < 3; ++i) ASSERT_TRUE(c.InsertThumbnail(20 + i, &entries[static_cast<std::size_t>(i)]));
  // A round trip from position to id and back. It holds whatever order the control sorts the items
  // into, so no order is assumed.
  for (LONG pos = 0; pos < 3; ++pos) EXPECT_EQ(c.GetListSeq(c.GetListIndex(pos)), pos);
  EXPECT_EQ(c.GetListIndex(3), -1);
  c.SetSel(true, 2);
  EXPECT_NE(c.GetSel(2), 0);
  EXPECT_EQ(c.GetSel(0), 0);
  // GetListIndex gives the id of the item at position 2, and taking off the base of 20 gives its
  // record: id 22, for instance, is entries[2].
  EXPECT_NE(entries[static_cast<std::size_t>(c.GetListIndex(2) - 20)].bSelected, 0) << "the host's record carries it";
  c.SetContentsTitle("");
  char title[16] = {};
  GetWindowText(embedded->window(), title, sizeof title);
  // Without a title the "of" and the quotes go, but the blank after the word stays.
  EXPECT_STREQ(title, "Contents ");
}

TEST_F(EmbeddedControlTest, MovePlacesTheControlWindowAtTheNewRect) {
  auto embedded = Create({0, 0, 200, 150});
  ASSERT_TRUE(embedded);
  const RECT moved{50, 60, 610, 470};
  embedded->move(moved);
  EXPECT_EQ(InParent(embedded->window(), parent), moved);
  // The container's own idea of the place has to follow the window, or a later move could be
  // compared with a stale rect.
  EXPECT_EQ(embedded->rect(), moved);
  embedded->move({0, 0, 640, 480});
  EXPECT_EQ(InParent(embedded->window(), parent), (RECT{0, 0, 640, 480}));
}

// The control moves without repainting; the container has the control repainted whole (its grid
// follows its size) and its own window where the control was.
TEST_F(EmbeddedControlTest, MoveRepaintsTheControlAndWhatItUncovered) {
  auto embedded = Create({0, 0, 200, 150});
  ASSERT_TRUE(embedded);
  // Painting both windows now clears what their creation left pending, so an update region found
  // below can only come from the move.
  UpdateWindow(parent);
  UpdateWindow(embedded->window());
  embedded->move({100, 80, 500, 400});
  RECT update{}, client{};
  GetClientRect(embedded->window(), &client);
  // The old width was 200, so this shows that the client area already has its new size before it
  // is compared with the update region.
  ASSERT_GT(client.right, 300);
  ASSERT_TRUE(GetUpdateRect(embedded->window(), &update, FALSE));
  EXPECT_EQ(update, client) << "all of the control";
  ASSERT_TRUE(GetUpdateRect(parent, &update, FALSE));
  // Only the bounds are tested: the update rect is a bounding box and may be larger than the old
  // place, 0,0 to 200,150, but must cover it.
  EXPECT_LE(update.left, 0);
  EXPECT_LE(update.top, 0);
  EXPECT_GE(update.right, 200) << "the place it left";
  EXPECT_GE(update.bottom, 150);

  // Both regions are emptied first; otherwise the leftovers of the first move would look like a
  // repaint caused by the second.
  ValidateRect(embedded->window(), nullptr);
  ValidateRect(parent, nullptr);
  embedded->move({100, 80, 500, 400});
  EXPECT_FALSE(GetUpdateRect(embedded->window(), &update, FALSE)) << "the same place repaints nothing";
}

TEST_F(EmbeddedControlTest, FocusAndFrameActivationReachTheControl) {
  auto embedded = Create({0, 0, 200, 150});
  ASSERT_TRUE(embedded);
  // Focus starts on the parent, so finding it on the control afterwards is the work of focus()
  // alone.
  SetFocus(parent);
  ASSERT_EQ(GetFocus(), parent);
  embedded->focus();
  EXPECT_EQ(GetFocus(), embedded->window());
  // The control, UI-active since its activation, gave the frame its active object.
  EXPECT_TRUE(embedded->frame_activated(false));
  EXPECT_TRUE(embedded->frame_activated(true));
}

TEST_F(EmbeddedControlTest, DestructionLeavesNoWindowDrawingObjectOrReferenceBehind) {
  {
    auto embedded = Create({10, 10, 330, 250});
    ASSERT_TRUE(embedded);
    std::array<FileEntry, 4> entries{};
    for (LONG id = 0; id < 4; ++id) embedded->control().InsertThumbnail(id, &entries[static_cast<std::size_t>(id)]);
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Sans");
    embedded->control().SetControlFont(font);
    DeleteObject(font);  // the control took a copy
    // Painting and running the timers makes the control use its drawing objects and deferred work,
    // so the check for leftovers has something to catch.
    UpdateWindow(embedded->window());
    platform::headless::PumpMessages();
    platform::headless::Advance(1500);  // the deferred repaint after the insertions
    // Confirms that the count did rise while the control lived; without this, the comparison at
    // the end could pass on a control that never had a window.
    EXPECT_GT(platform::window::LiveWindowCount(), windows);
  }
  // The counts it compares with were taken in SetUp after the parent window was made, so the
  // parent is not a leftover.
  ExpectNothingLeft();
}

// A program may close its window before it lets go of the control.
TEST_F(EmbeddedControlTest, ParentDestroyedFirstLeavesNothingBehind) {
  auto embedded = Create({0, 0, 200, 150});
  ASSERT_TRUE(embedded);
  // The handle is kept to show that it died with the parent: destroying a window destroys its
  // children.
  const HWND window = embedded->window();
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(window));
  // Both calls must be harmless once the window is gone, because the program still holds the
  // object and may go on using it until the reset.
  embedded->move({0, 0, 100, 100});
  embedded->focus();
  embedded.reset();
  // The starting count included the parent, which is now destroyed, so one less is expected.
  // ExpectNothingLeft() would ask for the full count and does not fit here.
  EXPECT_EQ(platform::window::LiveWindowCount(), windows - 1);
  EXPECT_EQ(platform::LoadedServerCount(), 0u);
  EXPECT_EQ(host.refs, 0u);
}

TEST_F(EmbeddedControlTest, UnknownProgramIdIsAClearErrorAndLeavesNothing) {
  {
    // The block ends the life of the result before the leftovers are counted.
    auto made = host::EmbeddedControl::create(parent, {0, 0, 100, 100}, &host, "MOSARO.NoSuchThing.1");
    ASSERT_FALSE(made);
    EXPECT_NE(made.error().message.find("MOSARO.NoSuchThing.1"), std::string::npos) << made.error().message;
  }
  ExpectNothingLeft();
}

TEST_F(EmbeddedControlTest, NoParentWindowIsAnError) {
  auto made = host::EmbeddedControl::create(HWND(), {0, 0, 100, 100}, &host);
  EXPECT_FALSE(made);
  ExpectNothingLeft();
}

TEST_F(EmbeddedControlTest, ControlWithoutHostStillComesUp) {
  auto made = host::EmbeddedControl::create(parent, {0, 0, 100, 100}, nullptr);
  ASSERT_TRUE(made) << made.error().message;
  EXPECT_TRUE(IsWindow(made.value()->window()));
  // The automation calls must work with no host behind the control. The control itself goes at the
  // end of the test body, ahead of the window count in TearDown.
  EXPECT_EQ(made.value()->control().GetCount(), 0);
}

TEST_F(EmbeddedControlTest, TwoControlsInOneWindowAreIndependent) {
  auto left = Create({0, 0, 300, 480});
  auto right = Create({320, 0, 640, 480});
  ASSERT_TRUE(left && right);
  EXPECT_NE(left->window(), right->window());
  std::array<FileEntry, 2> entries{};
  left->control().InsertThumbnail(1, &entries[0]);
  EXPECT_EQ(left->control().GetCount(), 1);
  EXPECT_EQ(right->control().GetCount(), 0);
  // Releasing one control must not take the module from under the other. The count is of loaded
  // modules, not of controls, so it stays at 1 until the right one goes too.
  left.reset();
  EXPECT_TRUE(IsWindow(right->window()));
  EXPECT_EQ(platform::LoadedServerCount(), 1u) << "the module stays while a control lives";
  right.reset();
  ExpectNothingLeft();
}

}  // namespace
}  // namespace embed_test
