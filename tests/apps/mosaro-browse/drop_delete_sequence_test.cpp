// Select all, drag the whole selection within the view, Shift+Delete, a right click: what each step
// opens (drag loop, message boxes, menus) is recorded with how deep in other modal loops it opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "platform/controls/api.h"
#include "platform/window/modal.h"

namespace browse_test {
namespace {

namespace modal = platform::modal;
using platform::headless::At;

constexpr int kCount = 40;

std::string window_text(HWND w) {
  char text[512] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

class DropDeleteSequence : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    for (int i = 0; i < kCount; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "/many-%03d.png", i);
      host_test::write_png(pictures + name, 40, 30);
    }
  }

  // Every modal loop opened, as "kind: text", and the deepest nesting seen.
  struct Seen {
    std::vector<std::string> opened;
    int depth = 0, deepest = 0;
  };
  struct Depth {
    Seen& seen;
    explicit Depth(Seen& s) : seen(s) { seen.deepest = std::max(seen.deepest, ++seen.depth); }
    ~Depth() { --seen.depth; }
  };

  std::string status() { return window_text(GetDlgItem(window->hwnd(), 4000)); }
  LONG selected() { return window->session().control().GetSelCount(); }

  void keys(std::initializer_list<int> held, int vk, char ch = 0) {
    for (int m : held) platform::headless::KeyDown(m);
    platform::headless::KeyPress(vk, ch);
    for (int m : held) platform::headless::KeyUp(m);
    pump();
  }
};

TEST_F(DropDeleteSequence, EachStepOpensOneLoopAtATimeAndTheSelectionStaysCounted) {
  start();
  const LONG total = kCount + static_cast<LONG>(std::size(kPictures));
  ASSERT_EQ(window->session().control().GetCount(), total);
  Seen seen;
  const POINT into = At(control(), 300, 200);
  modal::ScopedAnswerer<modal::DragRequest> drag([&](const modal::DragRequest& r) {
    Depth d(seen);
    seen.opened.push_back("drag of " + std::to_string(r.files.size()) + " files");
    return modal::DragRequest::Answer{.drop = true, .screenPt = into, .keyState = 0};
  });
  modal::ScopedAnswerer<modal::MessageBoxRequest> box([&](const modal::MessageBoxRequest& r) {
    Depth d(seen);
    seen.opened.push_back("box: " + r.text);
    pump();  // what the box's own loop would dispatch meanwhile
    return IDNO;
  });
  modal::ScopedAnswerer<modal::PopupMenuRequest> menu([&](const modal::PopupMenuRequest&) -> UINT {
    Depth d(seen);
    seen.opened.push_back("menu");
    pump();
    return 0;
  });

  keys({VK_CONTROL}, 'A');
  ASSERT_EQ(selected(), total);
  EXPECT_NE(status().find(std::to_string(total) + " selected"), std::string::npos) << status();

  // The whole selection dragged from the first cell to the middle of the view and dropped there.
  const POINT from = At(control(), 40, 60);
  platform::headless::MouseDown(from);
  pump();
  platform::headless::MouseMove(POINT{from.x + 30, from.y + 30});
  pump();
  pump();
  EXPECT_EQ(selected(), total) << "the drop of our own drag keeps every item selected";
  EXPECT_NE(status().find(std::to_string(total) + " selected"), std::string::npos) << status();

  keys({VK_SHIFT}, VK_DELETE);
  platform::headless::Click(At(control(), 300, 200), platform::MouseButton::Right);
  pump();

  // One drag, one question for the delete (answered No), one menu; no box naming dropped files,
  // and never a loop inside another.
  EXPECT_EQ(seen.opened, (std::vector<std::string>{"drag of " + std::to_string(total) + " files",
                                                   "box: Move " + std::to_string(total) + " files to the Trash?",
                                                   "menu"}));
  EXPECT_EQ(seen.deepest, 1);
  EXPECT_EQ(window->session().control().GetCount(), total);
  EXPECT_EQ(selected(), total);
  EXPECT_NE(status().find(std::to_string(total) + " selected"), std::string::npos) << status();
}

// Input that reached the program before a drop was posted is taken before the drop: a new drag
// can begin before the last one's drop has arrived, and that drop then comes inside the new drag.
TEST_F(DropDeleteSequence, ADropThatArrivesDuringTheNextDragIsStillOurOwn) {
  start();
  Seen seen;
  modal::ScopedAnswerer<modal::DragRequest> drag([&](const modal::DragRequest& r) {
    Depth d(seen);
    seen.opened.push_back("drag of " + std::to_string(r.files.size()) + " files");
    return modal::DragRequest::Answer{.drop = true, .screenPt = At(control(), 300, 200), .keyState = 0};
  });
  modal::ScopedAnswerer<modal::MessageBoxRequest> box([&](const modal::MessageBoxRequest& r) {
    Depth d(seen);
    seen.opened.push_back("box: " + r.text);
    return IDOK;
  });
  keys({VK_CONTROL}, 'A');
  const LONG total = selected();
  ASSERT_GT(total, 10);

  // The first drag, of everything; its drop waits behind the input that follows.
  const auto pump_input_first = [&] {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, WM_DROPFILES - 1, PM_REMOVE) ||
           PeekMessage(&msg, HWND(), WM_DROPFILES + 1, 0xFFFFFFFFu, PM_REMOVE)) {
      if (window->pre_translate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  const POINT first = At(control(), 40, 60);
  platform::headless::MouseDown(first);
  platform::headless::MouseMove(POINT{first.x + 30, first.y + 30});
  pump_input_first();
  // A click on one picture selects it alone, and the second drag, of it alone, begins.
  window->session().control().SetFirstVisible(0);
  pump_input_first();
  const POINT other = At(control(), 40, 60);
  platform::headless::Click(other);
  platform::headless::MouseDown(other);
  platform::headless::MouseMove(POINT{other.x + 30, other.y + 30});
  pump_input_first();
  pump();

  EXPECT_EQ(seen.opened, (std::vector<std::string>{"drag of " + std::to_string(total) + " files", "drag of 1 files"}));
  EXPECT_EQ(seen.deepest, 1);
}

}  // namespace
}  // namespace browse_test
