// The editors against the real catalogue host: a folder of pictures shown in detail rows by a
// browsing session (the control made through the registry), an annotation typed into the comment
// editor, a keyword assigned and removed through the keyword list's menu, and a file renamed on
// disk through the rename editor.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "control/show_flags.h"
#include "host/session/browse_session.h"
#include "host/session/settle.h"
#include "platform/backend/headless/headless.h"
#include "platform/controls/api.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "platform/window/tree.h"
#include "test_pictures.h"

namespace mosaro::test {
namespace {

using platform::modal::MessageBoxRequest;
using platform::modal::PopupMenuRequest;
using platform::modal::ScopedAnswerer;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

// Each test works in a temporary folder of its own, which holds the registry file, the catalogue
// and three small pictures. SetUp goes from the backend through the frame window to the session
// and its control, and TearDown takes them apart in reverse.
class CatalogueEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("MOSARO_REGISTRY", dir.file("registry").c_str(), 1);
    ASSERT_TRUE(platform::headless::Install({.width = 800, .height = 600}));
    ::mkdir(pictures.c_str(), 0700);
    for (const char* name : {"a.png", "b.png", "c.png"}) host_test::write_png(pictures + "/" + name, 40, 30);
    WNDCLASS existing;
    // SetUp runs once per test in the same process, and registering a class name that already
    // exists fails, so the class is registered only when it is not found.
    if (!GetClassInfo(HINSTANCE(), "MosaroEditingTestFrame", &existing)) {
      WNDCLASS wc{};
      wc.lpfnWndProc = FrameProc;
      wc.lpszClassName = "MosaroEditingTestFrame";
      RegisterClass(&wc);
    }
    frame = CreateWindowEx(0, "MosaroEditingTestFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, HWND(), HMENU(),
                           HINSTANCE(), nullptr);
    ASSERT_TRUE(frame);
    host::SessionOptions options;
    options.catalogue_path = dir.file("catalogue.db");
    options.desktop_thumbnails = false;
    options.home = "/home/nobody-here";
    options.threads = 2;
    host::ViewSettings view;
    view.display_mode = 4;
    // Annotation and keywords are shown as well as the name because the tests edit all three.
    view.show_flags = SHOW_THUMBS | SHOW_NAME | SHOW_ANNOTATION | SHOW_KEYWORDS;
    auto made = host::BrowseSession::create(frame, {0, 0, 800, 600}, options, view);
    ASSERT_TRUE(made.ok()) << made.error().message;
    session = std::move(*made);
    ASSERT_TRUE(session->open_folder(pictures).ok());
    // The session works with background threads, so the tests start only once the opened folder
    // has come to rest.
    ASSERT_TRUE(host::settle(*session));
    ctl = session->control_window();
    ASSERT_TRUE(IsWindow(ctl));
  }

  // Runs even when SetUp stopped early, hence the check on frame. The session goes before the
  // frame its control lives in, and the window count is taken before the backend is reset, so a
  // leaked window is still seen.
  void TearDown() override {
    platform::modal::ClearAnswerers();
    session.reset();
    if (frame) DestroyWindow(frame);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
  }

  // Messages are pumped first, so that the input just sent is handled and its work begun before
  // the session is waited for. A failed ASSERT here leaves only this helper, and the calling test
  // goes on.
  void Settle() {
    platform::headless::PumpMessages();
    ASSERT_TRUE(host::settle(*session));
  }
  // A click on the first row's thumbnail, away from its name: it becomes current and selected.
  void ClickFirstRow() {
    platform::headless::Click(platform::headless::At(ctl, 12, 70));
    Settle();
  }
  // Keys go to the focused window, and selecting from 0 to -1 marks the whole text, so what is
  // typed replaces it.
  void TypeOver(HWND edit, const std::string& text) {
    ::SetFocus(edit);
    ::SendMessage(edit, EM_SETSEL, 0, -1);
    platform::headless::TypeText(text);
    platform::headless::PumpMessages();
  }
  // The click may open a popup menu, so the answerer for it must be installed beforehand.
  void RightClick(HWND wnd) {
    platform::headless::Click(platform::headless::At(wnd, 4, 4), platform::MouseButton::Right);
    Settle();
  }
  // Turns row 0 into an entry id. Tests take it before editing, so later checks follow the entry
  // and not whatever stands in the first row by then.
  std::int32_t FirstId() { return session->entry_at(0); }
  std::string Annotation(std::int32_t id) {
    // The length is bounded by the array, so a text that fills it without a terminator is not read
    // past its end. An unknown id gives "?", which cannot be mistaken for an empty annotation.
    const ImageInfo* info = session->table().image_info(id);
    return info ? std::string(info->szAnnotation, strnlen(info->szAnnotation, sizeof info->szAnnotation)) : "?";
  }
  std::string Keywords(std::int32_t id) {
    const ImageInfo* info = session->table().image_info(id);
    return info ? std::string(info->szKeywords, strnlen(info->szKeywords, sizeof info->szKeywords)) : "?";
  }
  bool Exists(const char* name) { return ::access((pictures + "/" + name).c_str(), F_OK) == 0; }

  host_test::TempFolder dir;
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  const std::string pictures = dir.file("pictures");
  HWND frame{};
  HWND ctl{};
  std::unique_ptr<host::BrowseSession> session;
};

TEST_F(CatalogueEditingTest, AnAnnotationTypedInTheEditorIsCatalogued) {
  ClickFirstRow();
  const HWND comment = GetDlgItem(ctl, 1002);
  ASSERT_TRUE(IsWindowVisible(comment));
  const std::int32_t id = FirstId();
  TypeOver(comment, "beach day");
  ClickFirstRow();  // a click on the view submits it
  EXPECT_EQ(Annotation(id), "beach day");
}

TEST_F(CatalogueEditingTest, KeywordsAreAssignedAndRemovedThroughTheListsMenu) {
  ClickFirstRow();
  const HWND list = GetDlgItem(ctl, 1003);
  ASSERT_TRUE(IsWindowVisible(list));
  const std::int32_t id = FirstId();
  // Stands in for the user being asked for a keyword. It has to be set before the menu command
  // that asks.
  session->callbacks().ask_keyword = [](std::int32_t) { return std::optional<std::string>("seaside"); };
  {
    // Answers the menu with the assign command, 1225, in place of a user. The block ends its life
    // before the remove command, 1226, gets an answerer of its own.
    ScopedAnswerer<PopupMenuRequest> choose([](const PopupMenuRequest&) { return 1225u; });
    RightClick(list);
  }
  EXPECT_EQ(Keywords(id), "seaside");
  ASSERT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 1) << "the row drawn again lists it";
  // The remove command needs a selected keyword, so the one row is selected first.
  SendMessage(list, LB_SETCURSEL, 0, 0);
  {
    ScopedAnswerer<PopupMenuRequest> choose([](const PopupMenuRequest&) { return 1226u; });
    RightClick(list);
  }
  EXPECT_EQ(Keywords(id), "");
}

TEST_F(CatalogueEditingTest, TheRenameEditorRenamesTheFileOnDisk) {
  ClickFirstRow();
  int boxes = 0;
  // Closes each message box with OK, which keeps its modal loop from waiting, and counts it: none
  // for the good rename, one for the refused name.
  ScopedAnswerer<MessageBoxRequest> ok([&](const MessageBoxRequest&) {
    ++boxes;
    return IDOK;
  });
  session->control().RenameSelectedFile();
  const HWND edit = GetDlgItem(ctl, 1004);
  ASSERT_TRUE(IsWindowVisible(edit));
  char text[64] = {};
  GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "a.png");
  TypeOver(edit, "renamed.png");
  platform::headless::KeyPress(VK_RETURN, '\r');
  Settle();
  EXPECT_TRUE(Exists("renamed.png"));
  EXPECT_FALSE(Exists("a.png"));
  EXPECT_EQ(boxes, 0);

  // A name that is taken is refused by the host; the file keeps its name and the user is told.
  session->control().RenameSelectedFile();
  ASSERT_TRUE(IsWindowVisible(edit));
  GetWindowText(edit, text, sizeof text);
  // Picks a name that belongs to another file, whichever one is selected now: from "renamed.png"
  // it takes "b.png", and from "b.png" it takes "c.png".
  const std::string taken = std::strcmp(text, "b.png") == 0 ? "c.png" : "b.png";
  TypeOver(edit, taken);
  platform::headless::KeyPress(VK_RETURN, '\r');
  Settle();
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(Exists(text)) << text;
  EXPECT_TRUE(Exists(taken.c_str()));
}

}  // namespace
}  // namespace mosaro::test
