// Windows of ours inside another client's X window (as a toolkit host makes them), driven through
// the foreign-loop calls: the descriptor, the pump. They cover the foreign window and follow its
// size and place, a click gives them the keyboard, and SetForeignFocus hands it back.
#include <poll.h>

// gtest first: Xlib's macros (None, Bool) would break it.
#include "x11_fixture.h"

#include <X11/Xlib.h>

namespace xtest {
namespace {

constexpr COLORREF kTeal = RGB(20, 150, 160);

// The other client: a plain top-level X window of its own connection, mapped where it is made
// (Xvfb has no window manager).
class ForeignClient {
 public:
  ForeignClient(const std::string& display, int x, int y, int w, int h) : dpy_(XOpenDisplay(display.c_str())) {
    if (!dpy_) return;
    window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), x, y, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h), 0, 0, 0xFFFFFF);
    XSelectInput(dpy_, window_, FocusChangeMask);
    XMapWindow(dpy_, window_);
    XSync(dpy_, False);
  }
  ~ForeignClient() {
    if (!dpy_) return;
    XDestroyWindow(dpy_, window_);
    XCloseDisplay(dpy_);
  }
  ForeignClient(const ForeignClient&) = delete;
  ForeignClient& operator=(const ForeignClient&) = delete;

  ::Window window() const { return window_; }
  void MoveResize(int x, int y, int w, int h) {
    XMoveResizeWindow(dpy_, window_, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h));
    XSync(dpy_, False);
  }
  // The window that has the keyboard now.
  ::Window Focus() {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy_, &focus, &revert);
    return focus;
  }

 private:
  Display* dpy_;
  ::Window window_ = 0;
};

class ForeignWindow : public X11Test {
 protected:
  // The foreign loop's way: wait on the descriptor (a little), then pump what is pending.
  static bool LoopUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    return PollUntil(done, timeoutMs, [] {
      pollfd p{GetEventDescriptor(), POLLIN, 0};
      poll(&p, 1, 10);
      PumpPendingMessages(nullptr);
    });
  }
  static RECT WindowRect(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return r;
  }
};

TEST_F(ForeignWindow, CoversTheForeignWindowAndFollowsItsSizeAndPlace) {
  ASSERT_GE(GetEventDescriptor(), 0);
  ForeignClient other(server_->display(), 100, 80, 300, 200);
  ASSERT_TRUE(other.window());
  TheLog().colors.clear();
  HWND inside = CreateForeignChildWindow(other.window(), kPaintingClass, "inside", WS_VISIBLE);
  ASSERT_TRUE(inside);
  created_.push_back(inside);
  TheLog().colors[inside.v] = kTeal;
  InvalidateRect(inside, nullptr, TRUE);
  EXPECT_FALSE(GetParent(inside));
  EXPECT_EQ(WindowRect(inside), (RECT{100, 80, 400, 280}));
  ASSERT_TRUE(LoopUntil([&] { return probe_->RegionIs(RECT{100, 80, 400, 280}, kTeal); }));

  // Resized and moved by its owner: the window follows, told by WM_SIZE.
  other.MoveResize(150, 120, 360, 240);
  ASSERT_TRUE(LoopUntil([&] { return WindowRect(inside) == RECT{150, 120, 510, 360}; })) << WindowRect(inside).right;
  const auto sizes = TheLog().Of(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lParam, MAKELPARAM(360, 240));
  EXPECT_TRUE(LoopUntil([&] { return probe_->RegionIs(RECT{150, 120, 510, 360}, kTeal); }));

  // A click lands at the right place of the window and gives it the keyboard; typing reaches it.
  TheLog().messages.clear();
  ASSERT_EQ(Xdotool({"mousemove", "200", "150", "click", "1"}), 0);
  ASSERT_TRUE(LoopUntil([&] { return TheLog().Has(WM_LBUTTONUP); }));
  const auto press = TheLog().Of(WM_LBUTTONDOWN);
  ASSERT_EQ(press.size(), 1u);
  EXPECT_EQ(press[0].hwnd, inside);
  EXPECT_EQ(press[0].lParam, MAKELPARAM(50, 30));
  ASSERT_TRUE(LoopUntil([&] { return GetActiveWindow() == inside; }));
  EXPECT_NE(other.Focus(), other.window());
  ASSERT_EQ(Xdotool({"type", "ok"}), 0);
  EXPECT_TRUE(LoopUntil([&] { return TheLog().chars == "ok"; })) << TheLog().chars;

  // The other client's widgets take the keyboard back.
  EXPECT_TRUE(SetForeignFocus(other.window()));
  EXPECT_TRUE(LoopUntil([&] { return GetActiveWindow() != inside && other.Focus() == other.window(); }));
  EXPECT_FALSE(SetForeignFocus(0));
}

TEST_F(ForeignWindow, RefusesWindowsThatDoNotExistAndChildStyles) {
  ForeignClient other(server_->display(), 10, 10, 50, 40);
  EXPECT_FALSE(CreateForeignChildWindow(0x7FFFFF0, kPaintingClass, "none", WS_VISIBLE));
  EXPECT_FALSE(CreateForeignChildWindow(other.window(), kPaintingClass, "child", WS_CHILD | WS_VISIBLE));
  EXPECT_FALSE(CreateForeignChildWindow(other.window(), "NoSuchClass", "x", WS_VISIBLE));
  // None of those left an embedding pending: the next window is an ordinary one.
  HWND frame = Frame("ordinary", 300, 300, 120, 90, kTeal);
  EXPECT_TRUE(Shown(frame, "ordinary"));
}

}  // namespace
}  // namespace xtest
