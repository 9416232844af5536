// Fixture of the control tests: a fresh headless backend, a visible top-level parent that records
// the notifications its children send (WM_COMMAND, WM_NOTIFY, WM_HSCROLL, WM_VSCROLL), the
// fixed-metric test font, and at teardown a leak check of windows, menus and drawing objects.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/backend/headless/screen.h"
#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/gdi/font_engine.h"
#include "platform/gdi/live_objects.h"
#include "platform/gdi/png.h"
#include "platform/gdi/window_surfaces.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace ctest {

// One recorded notification, reduced to common fields. Those that do not apply to the message stay
// 0.
struct Note {
  UINT msg = 0;
  WORD id = 0;      // WM_COMMAND: control id; WM_NOTIFY: idFrom
  UINT code = 0;    // notification or SB_ code
  int pos = 0;      // scroll position (high word) or NMUPDOWN iPos
  int delta = 0;    // NMUPDOWN iDelta
  HWND from;        // lParam window (scroll bar, control)
};

struct Parent {
  std::vector<Note> notes;
  // Answer of UDN_DELTAPOS (non-zero cancels); may change iDelta.
  std::function<LRESULT(NMUPDOWN&)> onDeltaPos;
  // Runs after the note has been stored, so it may look at the notes and find the current one
  // last.
  std::function<void(const Note&)> onNote;

  // Returns copies in order of arrival, so the result stays valid while further notes come in.
  std::vector<Note> Of(UINT msg) const {
    std::vector<Note> out;
    for (const Note& n : notes)
      if (n.msg == msg) out.push_back(n);
    return out;
  }
  std::vector<UINT> Codes(UINT msg) const {
    std::vector<UINT> out;
    for (const Note& n : notes)
      if (n.msg == msg) out.push_back(n.code);
    return out;
  }
};

// The window procedure has no other link to the running test, so both share this one object. SetUp
// replaces it, which drops the notes and callbacks of the test before.
inline Parent& P() {
  static Parent p;
  return p;
}

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Parent& p = P();
  switch (msg) {
    case WM_COMMAND: {
      // The window handle travels in lParam as a 32-bit number; the low word of wParam is the
      // control id and the high word the notification code.
      Note n{msg, LOWORD(wp), HIWORD(wp), 0, 0, HWND(static_cast<std::uint32_t>(lp))};
      p.notes.push_back(n);
      if (p.onNote) p.onNote(n);
      return 0;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
      // The position is an unsigned 16-bit word in the message, so -1 would be recorded as 65535.
      Note n{msg, 0, LOWORD(wp), static_cast<int>(HIWORD(wp)), 0, HWND(static_cast<std::uint32_t>(lp))};
      p.notes.push_back(n);
      if (p.onNote) p.onNote(n);
      return 0;
    }
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lp);
      Note n{msg, static_cast<WORD>(hdr->idFrom), hdr->code, 0, 0, hdr->hwndFrom};
      LRESULT answer = 0;
      if (hdr->code == UDN_DELTAPOS) {
        auto* ud = reinterpret_cast<NMUPDOWN*>(lp);
        n.pos = ud->iPos;
        // Copied before onDeltaPos runs, so the note holds the step the control proposed, not one
        // the callback put in its place.
        n.delta = ud->iDelta;
        // Without a callback the answer stays 0, which lets the change happen.
        if (p.onDeltaPos) answer = p.onDeltaPos(*ud);
      }
      p.notes.push_back(n);
      if (p.onNote) p.onNote(n);
      return answer;
    }
    case WM_ERASEBKGND: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(HDC(static_cast<std::uint32_t>(wp)), &rc, GetSysColorBrush(COLOR_BTNFACE));
      // Non-zero tells the caller that the background is done.
      return 1;
    }
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

inline constexpr const char* kParentClass = "CTestParent";

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // A static local, so the class is registered once per process and not once per test. Later
    // tests depend on the registration outlasting headless::Reset.
    static const bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = kParentClass;
      // Win32 takes a system colour index plus one in place of a brush handle.
      wc.hbrBackground = HBRUSH(static_cast<std::uint32_t>(COLOR_BTNFACE + 1));
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    P() = Parent{};
    // Both counts are taken before the parent and the font exist. Teardown must destroy those two
    // before it compares, or they would be reported as leaks.
    menus_ = platform::controls::LiveMenuCount();
    gdi_ = platform::gdi::GetLiveCounts();
    parent_ = CreateWindowEx(0, kParentClass, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
    ASSERT_TRUE(parent_);
    font_ = CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, platform::gdi::kTestFontFace);  // 5 x 10 boxes
  }

  void TearDown() override {
    // Windows a test has listed here go before the parent, and one already closed by the test is
    // skipped. Child does not list its windows, since destroying the parent takes its children
    // along.
    for (HWND h : created_)
      if (IsWindow(h)) DestroyWindow(h);
    DestroyWindow(parent_);
    // Lets messages still waiting after the destruction run before anything is counted.
    platform::headless::PumpMessages();
    DeleteObject(font_);
    // Windows are compared with 0 and not with a starting count: none may survive a test.
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u) << "windows left alive";
    EXPECT_EQ(platform::controls::LiveMenuCount(), menus_) << "menus left alive";
    EXPECT_EQ(platform::gdi::GetLiveCounts(), gdi_) << "drawing objects left alive";
    platform::modal::ClearAnswerers();
    platform::headless::Reset();
  }

  // A child control of the parent with the test font.
  HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id, DWORD ex = 0) {
    HWND c = CreateWindowEx(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent_,
                            HMENU(static_cast<std::uint32_t>(id)), HINSTANCE(), nullptr);
    // An ASSERT cannot be used in a function that returns a value, so a failure is only noted and
    // the caller gets a null handle.
    EXPECT_TRUE(c) << cls;
    // The font is shared by the children and freed in TearDown after they are gone, so a test must
    // not delete it.
    if (c) SendMessage(c, WM_SETFONT, static_cast<WPARAM>(font_.v), FALSE);
    return c;
  }

  static POINT At(HWND h, int x, int y) { return platform::headless::At(h, x, y); }
  static void Pump() { platform::headless::PumpMessages(); }
  static void Click(HWND h, int x, int y) {
    // Coordinates are relative to the window and converted by At. The pump afterwards means the
    // notifications have arrived by the time the call returns.
    platform::headless::Click(At(h, x, y));
    Pump();
  }
  static void Type(std::string_view s) {
    platform::headless::TypeText(s);
    Pump();
  }
  static void Key(int vk) {
    platform::headless::KeyPress(vk);
    Pump();
  }
  // Presses vk while the modifier is down, and releases the modifier so it does not affect later
  // input.
  static void WithKey(int modifier, int vk) {
    platform::headless::KeyDown(modifier);
    platform::headless::KeyPress(vk);
    platform::headless::KeyUp(modifier);
    Pump();
  }

  static std::string Text(HWND h) {
    // Longer texts are cut to 511 characters plus the NUL.
    char buf[512] = {};
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }

  // Paints everything pending and writes the composed screen within `area` (screen coordinates;
  // the parent's rectangle by default) as a PNG.
  void Snapshot(const char* name, RECT area = {}) {
    Pump();
    // An empty rectangle, which is the default, stands for the parent's.
    if (IsRectEmpty(&area)) GetWindowRect(parent_, &area);
    platform::gdi::Surface out(area.right - area.left, area.bottom - area.top, 0);
    platform::headless::ComposeScreen();
    const auto screen = platform::headless::ScreenSurface();
    // Copies pixel by pixel because the area may reach beyond the screen; such pixels keep the 0
    // the surface was created with.
    for (int y = 0; y < out.Height(); ++y)
      for (int x = 0; x < out.Width(); ++x)
        if (screen->Contains(area.left + x, area.top + y)) out.Row(y)[x] = screen->At(area.left + x, area.top + y);
    // Pictures go to the directory named by the variable, or to the test framework's temporary
    // directory when it is not set. An existing directory is expected.
    const char* dir = std::getenv("MOSARO_PNG_DIR");
    const std::string path = std::string(dir ? dir : ::testing::TempDir().c_str()) + "/" + name + ".png";
    EXPECT_TRUE(platform::gdi::WriteSurfacePng(out, path.c_str())) << path;
  }

  // Bounding box of the pixels of `color` in a window's backing store (client coordinates).
  static RECT InkBox(HWND h, COLORREF color) {
    RECT rc;
    GetClientRect(h, &rc);
    // Starts inside out so that the first match sets all four sides. If the colour is not found,
    // left stays at the client width and right at -1, which a caller can recognise as empty.
    RECT box{rc.right, rc.bottom, -1, -1};
    for (int y = 0; y < rc.bottom; ++y)
      for (int x = 0; x < rc.right; ++x)
        if (platform::gdi::WindowPixel(h, x, y) == color) {
          box.left = std::min<LONG>(box.left, x);
          box.top = std::min<LONG>(box.top, y);
          // Right and bottom are exclusive, as usual for a RECT: a single match at (3, 4) gives
          // {3, 4, 4, 5}.
          box.right = std::max<LONG>(box.right, x + 1);
          box.bottom = std::max<LONG>(box.bottom, y + 1);
        }
    return box;
  }

  HWND parent_;
  HFONT font_;
  std::vector<HWND> created_;
  std::size_t menus_ = 0;
  platform::gdi::LiveCounts gdi_;
};

}  // namespace ctest
