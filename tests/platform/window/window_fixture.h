// Shared fixture for the window tests: a fresh headless backend, a recording window class, and a
// leak check of windows and timers at teardown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/core/surface_provider.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"

namespace wtest {

// One message as it arrived. lParam is kept as a raw value, so a pointer in it may be dead once
// the message has been handled; compare it but do not follow it.
struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message the recording procedure sees, in order, and per-window handlers that may answer
// instead of the default procedure.
struct Recorder {
  std::vector<Logged> log;
  // Keyed by the number inside the window handle, with one handler for each window.
  std::map<std::uint32_t, std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>> handlers;
  // Queries that would only clutter the log. They are left out of it but still reach the handlers
  // and the default procedure.
  std::vector<UINT> ignored{WM_NCHITTEST, WM_SETCURSOR, WM_NCCALCSIZE, WM_GETTEXT, WM_GETTEXTLENGTH};

  std::vector<UINT> Messages(HWND hwnd) const {
    std::vector<UINT> out;
    for (const Logged& l : log)
      if (l.hwnd == hwnd) out.push_back(l.msg);
    return out;
  }
  std::vector<UINT> MessagesAll() const {
    std::vector<UINT> out;
    for (const Logged& l : log) out.push_back(l.msg);
    return out;
  }
  // The log without messages a test does not care about.
  std::vector<UINT> Only(HWND hwnd, std::initializer_list<UINT> wanted) const {
    // A null hwnd matches any window. Log order is kept, so the result proves sequence as well as
    // presence.
    std::vector<UINT> out;
    for (const Logged& l : log)
      if ((!hwnd || l.hwnd == hwnd) && std::find(wanted.begin(), wanted.end(), l.msg) != wanted.end())
        out.push_back(l.msg);
    return out;
  }
  std::vector<Logged> Of(UINT msg) const {
    std::vector<Logged> out;
    for (const Logged& l : log)
      if (l.msg == msg) out.push_back(l);
    return out;
  }
};

// One recorder for the whole process, because a window procedure is a plain function and has no
// way to reach the fixture. SetUp and TearDown replace its contents.
inline Recorder& Rec() {
  static Recorder r;
  return r;
}

// Logs first, then asks the window's handler, and falls back to the default procedure if there is
// none or it returns nullopt. As logging comes first, messages caused by a handler appear after
// the one that caused them.
inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Recorder& r = Rec();
  if (std::find(r.ignored.begin(), r.ignored.end(), msg) == r.ignored.end()) r.log.push_back({hwnd, msg, wp, lp});
  auto it = r.handlers.find(hwnd.v);
  if (it != r.handlers.end() && it->second) {
    // The copy keeps the running function alive even if it calls Handle for its own window.
    auto handler = it->second;  // may be replaced while it runs
    if (auto answer = handler(hwnd, msg, wp, lp)) return *answer;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

inline const char* kRecordingClass = "WTestRecording";
inline const char* kRecordingDblClass = "WTestRecordingDbl";

// Region objects for the tests, standing in for the drawing layer's table.
class FakeSurfaces : public platform::SurfaceProvider {
 public:
  std::map<std::uint32_t, platform::Region> regions;
  // Each DC request with its clip region, in order; this is how tests see what a paint was allowed
  // to touch.
  std::vector<std::pair<HWND, platform::Region>> acquired;
  std::vector<std::tuple<HWND, int, int, RECT, RECT>> scrolls;
  int released = 0;
  // Counts up, so each DC gets its own non-null handle, in a different range from the regions.
  std::uint32_t nextDc = 0x2000001;

  HRGN MakeRegion(const platform::Region& r = {}) {
    // The first region gets 0x3000001. Numbers stay unique only as long as entries are never
    // removed from the map, since they follow from its size.
    std::uint32_t h = 0x3000000 + static_cast<std::uint32_t>(regions.size()) + 1;
    regions[h] = r;
    return HRGN(h);
  }
  HDC AcquireWindowDC(HWND hwnd, const platform::Region& clip) override {
    acquired.emplace_back(hwnd, clip);
    return HDC(nextDc++);
  }
  void ReleaseWindowDC(HDC) override { ++released; }
  void ScrollPixels(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip) override {
    scrolls.emplace_back(hwnd, dx, dy, scroll, clip);
  }
  void WindowResized(HWND, int, int) override {}
  void WindowDestroyed(HWND) override {}
  // Returning false for an unknown handle lets callers such as InvalidateRgn refuse it.
  bool ReadRegion(HRGN rgn, platform::Region* out) override {
    auto it = regions.find(rgn.v);
    if (it == regions.end()) return false;
    *out = it->second;
    return true;
  }
  bool WriteRegion(HRGN rgn, const platform::Region& region) override {
    auto it = regions.find(rgn.v);
    if (it == regions.end()) return false;
    it->second = region;
    return true;
  }
};

// Gives each test an empty recorder and checks afterwards that no windows or timers are left.
// Windows made through Top and Child are destroyed automatically; one created directly has to be
// added to created_.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // The static initializer runs once per process, so later tests rely on the classes still being
    // registered after Reset.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = kRecordingClass;
      RegisterClass(&wc);
      // The same structure is registered again under another name, so both classes share
      // RecordingProc and differ only in receiving double clicks.
      wc.style = CS_DBLCLKS;
      wc.lpszClassName = kRecordingDblClass;
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    Rec() = Recorder{};
  }

  void TearDown() override {
    // A child goes away with its parent and some tests destroy windows themselves, so each handle
    // is checked first.
    for (HWND h : created_)
      if (IsWindow(h)) DestroyWindow(h);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u) << "windows left alive";
    EXPECT_EQ(platform::LiveTimerCount(), 0u) << "timers left alive";
    // Must happen while fake_ is still alive, or the platform would be left pointing to a
    // destroyed object.
    if (fake_) platform::SetSurfaceProvider(previousProvider_);
    // Drops the handlers, whose captures refer to locals of the finished test.
    Rec() = Recorder{};
    platform::headless::Reset();
  }

  // The default style has no frame, so the client area is as large as the window and the sizes
  // given can be used directly in region checks.
  HWND Top(int x = 100, int y = 100, int w = 200, int h = 150, DWORD style = WS_POPUP | WS_VISIBLE,
           const char* cls = kRecordingClass) {
    HWND hwnd = CreateWindowEx(0, cls, "top", style, x, y, w, h, HWND(), HMENU(), HINSTANCE(), nullptr);
    created_.push_back(hwnd);
    return hwnd;
  }
  HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
             const char* cls = kRecordingClass) {
    // For a child window the menu argument carries the control id.
    HWND hwnd = CreateWindowEx(0, cls, "child", style, x, y, w, h, parent, HMENU(static_cast<std::uint32_t>(id)),
                               HINSTANCE(), nullptr);
    created_.push_back(hwnd);
    return hwnd;
  }
  // Installs the fake on first use and returns the same one afterwards, so the provider to restore
  // is saved only once. Tests that never call it run with the provider that was already set.
  FakeSurfaces& UseFakeSurfaces() {
    if (!fake_) {
      fake_ = std::make_unique<FakeSurfaces>();
      previousProvider_ = platform::GetSurfaceProvider();
      platform::SetSurfaceProvider(fake_.get());
    }
    return *fake_;
  }
  // Replaces any earlier handler of this window. It stays installed while TearDown destroys the
  // windows, so a handler that captures locals by reference must not touch them for messages sent
  // during destruction.
  void Handle(HWND hwnd, std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> f) {
    Rec().handlers[hwnd.v] = std::move(f);
  }
  // Leaves the handlers in place, so it can be called between the steps of a test.
  static void ClearLog() { Rec().log.clear(); }

  std::vector<HWND> created_;
  std::unique_ptr<FakeSurfaces> fake_;
  platform::SurfaceProvider* previousProvider_ = nullptr;
};

}  // namespace wtest
