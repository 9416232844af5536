// Fixture for tests of the X11 backend: one private Xvfb per test program with the backend
// installed on it, a recording window class that paints each window in its own colour, and a
// probe connection that looks at the screen from outside.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/backend/x11/x11.h"
#include "platform/gdi/api.h"
#include "platform/shell/api.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "tests/support/x_session.h"

namespace xtest {

struct Logged {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

struct Log {
  std::vector<Logged> messages;
  std::map<std::uint32_t, COLORREF> colors;
  std::vector<std::string> dropped;  // names of the last WM_DROPFILES
  POINT dropPoint{};
  std::string chars;  // WM_CHAR bytes in order

  std::vector<Logged> Of(UINT msg) const {
    std::vector<Logged> out;
    for (const Logged& l : messages)
      if (l.msg == msg) out.push_back(l);
    return out;
  }
  bool Has(UINT msg) const { return !Of(msg).empty(); }
};

inline Log& TheLog() {
  static Log log;
  return log;
}

inline LRESULT CALLBACK PaintingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Log& log = TheLog();
  if (msg != WM_NCHITTEST && msg != WM_SETCURSOR) log.messages.push_back({hwnd, msg, wp, lp});
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      auto it = log.colors.find(hwnd.v);
      HBRUSH brush = CreateSolidBrush(it == log.colors.end() ? RGB(255, 255, 255) : it->second);
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_CHAR: log.chars.push_back(static_cast<char>(wp)); return 0;
    case WM_DROPFILES: {
      HDROP drop(static_cast<std::uint32_t>(wp));
      log.dropped.clear();
      UINT n = DragQueryFile(drop, platform::kDragQueryCount, nullptr, 0);
      for (UINT i = 0; i < n; ++i) {
        std::string name(DragQueryFile(drop, i, nullptr, 0) + 1, '\0');
        name.resize(DragQueryFile(drop, i, name.data(), static_cast<UINT>(name.size())));
        log.dropped.push_back(name);
      }
      DragQueryPoint(drop, &log.dropPoint);
      DragFinish(drop);
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

inline constexpr const char* kPaintingClass = "XTestPainting";

class X11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = Xvfb::Start();
    if (server_) installed_ = platform::x11::Install(server_->display().c_str());
  }
  static void TearDownTestSuite() {
    // Back to headless before the server goes.
    platform::headless::Install();
    server_.reset();
  }

  void SetUp() override {
    if (!server_) GTEST_SKIP() << "Xvfb could not start";
    ASSERT_TRUE(installed_) << "the X11 backend did not open " << server_->display();
    ASSERT_EQ(platform::GetBackend().Name(), "x11");
    probe_ = std::make_unique<Probe>(server_->display());
    ASSERT_TRUE(probe_->ok());
    static bool registered = [] {
      WNDCLASS wc{};
      wc.style = CS_DBLCLKS;
      wc.lpfnWndProc = PaintingProc;
      wc.lpszClassName = kPaintingClass;
      RegisterClass(&wc);
      return true;
    }();
    (void)registered;
    TheLog() = Log{};
  }

  void TearDown() override {
    for (HWND h : created_)
      if (IsWindow(h)) DestroyWindow(h);
    ReleaseCapture();
    ClipCursor(nullptr);
    Pump([] { return false; }, 20);
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u) << "windows left alive";
    TheLog() = Log{};
    RemoveTempFiles();
  }

  // A framed top-level window painted in `color`, shown, and its client area on the screen.
  HWND Frame(const char* title, int x, int y, int w, int h, COLORREF color, DWORD exStyle = 0) {
    HWND hwnd = CreateWindowEx(exStyle, kPaintingClass, title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, y, w, h, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    created_.push_back(hwnd);
    TheLog().colors[hwnd.v] = color;
    return hwnd;
  }
  HWND Child(HWND parent, int x, int y, int w, int h, COLORREF color) {
    HWND hwnd = CreateWindowEx(0, kPaintingClass, "child", WS_CHILD | WS_VISIBLE, x, y, w, h, parent, HMENU(),
                               HINSTANCE(), nullptr);
    created_.push_back(hwnd);
    TheLog().colors[hwnd.v] = color;
    return hwnd;
  }

  // Dispatches messages and waits for X events until `done` holds (at most timeoutMs).
  static bool Pump(const std::function<bool()>& done, int timeoutMs = 5000) { return PollUntil(done, timeoutMs, PumpOnce); }
  // Dispatches what is queued, then waits a little for X events.
  static void PumpOnce() {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    platform::GetBackend().WaitForEvents(10);
  }

  // Waits until the window is on the screen and its client area shows its colour.
  bool Shown(HWND hwnd, const char* title) {
    RECT client = ClientScreen(hwnd);
    COLORREF color = TheLog().colors[hwnd.v];
    Window xid = 0;
    return Pump([&] {
      xid = xid ? xid : probe_->FindByTitle(title);
      return xid && probe_->Viewable(xid) && probe_->PixelAt(client.left + 2, client.top + 2) == color;
    });
  }

  static RECT ClientScreen(HWND hwnd) {
    RECT r;
    platform::window::ClientScreenRect(hwnd, &r);
    return r;
  }

  static int Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return xtest::Run(argv);
  }

  static inline std::unique_ptr<Xvfb> server_;
  static inline bool installed_ = false;
  std::unique_ptr<Probe> probe_;
  std::vector<HWND> created_;
};

}  // namespace xtest
